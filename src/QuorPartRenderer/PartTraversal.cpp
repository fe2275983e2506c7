#include "NamedAttributes.h"
#include "RendererPrivate.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/SceneBuilder.h>
#include <QELVizCore/View.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

namespace {

/// What the body-level node of an entity is called and who draws into it.
enum class BodyKind { FacetBody, Body, Wcs, Free, Owned };

BodyKind bodyKindOf(ENTITY* entity) {
    if (is_FACET_BODY(entity)) return BodyKind::FacetBody;
    if (is_BODY(entity)) return BodyKind::Body;
    if (is_WCS(entity)) return BodyKind::Wcs;
    return get_owner(entity) == entity ? BodyKind::Free : BodyKind::Owned;
}

const char* nodeNameOf(BodyKind kind) {
    switch (kind) {
    case BodyKind::FacetBody:
        return "FACET_BODY";
    case BodyKind::Body:
        return "BODY";
    case BodyKind::Wcs:
        return "WCS";
    case BodyKind::Free:
    case BodyKind::Owned:
        break;
    }
    return "NOBODY";
}

/// Tells the host's view that a pass is filling the scene.
void flagView(QELVizCore::SceneBuilder* scene) {
    QELVizCore::AView3DAdapter* adapter = scene != nullptr ? scene->GetView3DAdapter() : nullptr;
    QELVizCore::AView3D* view = adapter != nullptr ? adapter->GetView() : nullptr;
    if (view != nullptr) view->SetViewFlag(true);
}

} // namespace

bool AQuorRenderer::renderQUORPart() {
    QELVizCore::SceneBuilder* scene = getSceneBuilder();
    flagView(scene);
    if (partId == 0 && scene != nullptr && !scene->HasContent()) recordPart(getPartIDImpl(), partRenderId);

    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard history(stream);

    const QELVizCore::ContainerContext container(scene, partId, sceneText("PART"), QELVizCore::CT_PART);
    if (!container.IsOK()) return false;
    QELVizCore::RenderId partPath;
    if (scene->GetCurrentRenderId(partPath)) recordPart(partId, partPath);

    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    int drawn = 0;
    entities.init();
    while (ENTITY* entity = entities.next()) {
        const std::uint64_t tag = tagEntity(entity);
        const bool shown = !isHiddenByAttributes(entity);
        const BodyKind kind = bodyKindOf(entity);
        const QELVizCore::BodyContext node(scene, tag, sceneText(nodeNameOf(kind)));
        if (!node.IsOK() || !shown) continue;
        ++drawn;

        QELVizCore::RenderId path;
        if (scene->GetCurrentRenderId(path))
            recordBodyRenderId(QELVizCore::EntityId(tag, QELVizCore::ET_BODY, tag), path);
        switch (kind) {
        case BodyKind::FacetBody:
            renderFacetBody(*static_cast<FACET_BODY*>(entity));
            break;
        case BodyKind::Body:
            renderBody(static_cast<BODY*>(entity));
            break;
        case BodyKind::Wcs:
            renderWCS(static_cast<WCS*>(entity));
            break;
        case BodyKind::Free:
            renderFreeEntity(entity);
            break;
        case BodyKind::Owned:
            break;
        }
    }
    internals->redrawn = drawn;
    return true;
}

bool AQuorRenderer::renderPMI() { return pmiRenderer == nullptr || pmiRenderer->Render(); }

} // namespace QuorViz
