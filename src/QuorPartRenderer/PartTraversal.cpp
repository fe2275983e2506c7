/*
 * Walks the model's top-level entities and draws each into its own body-level node under one
 * "PART" container. renderQUORPart opens the container, lists the entities and hands them one by
 * one to drawTopLevel, which tags and classifies the entity, opens its node and lets drawContent
 * pick the drawing step. The contexts are scoped objects, so the order of their declarations
 * decides where content lands. With incremental passes on, the walk also gathers records, which
 * replace the old ones only if every node opened.
 */
#include "NamedAttributes.h"
#include "RendererPrivate.h"
#include "SceneText.h"
#include "TopLevelRecords.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/SceneBuilder.h>
#include <QELVizCore/View.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

void AQuorRenderer::Private::flagView(QELVizCore::SceneBuilder* scene) {
    QELVizCore::AView3DAdapter* adapter = scene != nullptr ? scene->GetView3DAdapter() : nullptr;
    QELVizCore::AView3D* view = adapter != nullptr ? adapter->GetView() : nullptr;
    if (view != nullptr) view->SetViewFlag(true);
}

bool AQuorRenderer::Private::drawTopLevel(AQuorRenderer& renderer, ENTITY* entity, bool keep, TopLevelRecord& record) {
    QELVizCore::SceneBuilder* scene = renderer.getSceneBuilder();
    record.entity = entity;
    record.tag = renderer.tagEntity(entity);
    record.shown = !isHiddenByAttributes(entity);
    record.kind = bodyKindOf(entity);
    // Everything up to here is filled in before the node opens, because the node takes its id from
    // the tag and its name from the kind.
    record.container = is_QELCOLLECTION(entity) || is_QELGROUP(entity);
    const QELVizCore::BodyContext node(scene, record.tag, sceneText(nodeNameOf(record.kind)));
    if (!node.IsOK()) return false;
    // Taken before the shown test, so a hidden entity's record gets its part of the extent too.
    if (keep) record.extent = takeExtentPart(renderer, entity);
    // A hidden entity still has its node, left empty, and counts as success, so it does not make
    // the walk incomplete.
    if (!record.shown) {
        if (keep) scene->GetCurrentRenderId(record.path);
        return true;
    }
    // A walk that keeps nothing reads every path into one buffer, which the scene refills in
    // place and the records copy from.
    QELVizCore::RenderId& path = keep ? record.path : renderer.internals->walkPath;
    // When the path cannot be read the entity is drawn all the same, but not recorded for the
    // conversions.
    if (scene->GetCurrentRenderId(path)) recordDrawn(renderer, entity, record, path);
    drawContent(renderer, entity, record.kind);
    return true;
}

// The casts rely on `kind` being bodyKindOf of this same entity; an Owned entity gets a node
// without content.
void AQuorRenderer::Private::drawContent(AQuorRenderer& renderer, ENTITY* entity, BodyKind kind) {
    switch (kind) {
    case BodyKind::FacetBody:
        renderer.renderFacetBody(*static_cast<FACET_BODY*>(entity));
        break;
    case BodyKind::Body:
        renderer.renderBody(static_cast<BODY*>(entity));
        break;
    case BodyKind::Wcs:
        renderer.renderWCS(static_cast<WCS*>(entity));
        break;
    case BodyKind::Free:
        renderer.renderFreeEntity(entity);
        break;
    case BodyKind::Owned:
        break;
    }
}

// False only when the container does not open; a body node that fails to open still gives true.
bool AQuorRenderer::renderQUORPart() {
    QELVizCore::SceneBuilder* scene = getSceneBuilder();
    Private::flagView(scene);
    if (partId == 0 && scene != nullptr && !scene->HasContent()) recordPart(getPartIDImpl(), partRenderId);

    // Starts as null because a getHistoryStreamImpl may leave it untouched, as QuorRenderer's does
    // for a list without a first entity.
    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard history(stream);

    const QELVizCore::ContainerContext container(scene, partId, sceneText("PART"), QELVizCore::CT_PART);
    if (!container.IsOK()) return false;
    QELVizCore::RenderId partPath;
    if (scene->GetCurrentRenderId(partPath)) recordPart(partId, partPath);

    // With incremental passes on, what is drawn is kept for the next pass to compare with.
    const bool keep = internals->incremental;
    // Emptied before the walk, so a walk that fails or throws midway leaves no records of the
    // earlier pass behind.
    internals->topLevel.clear();
    Private::beginFullWalk(*this);
    std::vector<TopLevelRecord> kept;
    bool complete = true;
    int drawn = 0;
    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    entities.init();
    while (ENTITY* entity = entities.next()) {
        TopLevelRecord record;
        if (!Private::drawTopLevel(*this, entity, keep, record)) {
            // One failed node does not stop the walk, but its records are then discarded: of three
            // entities with the second failing and the third hidden, `drawn` is 1 and nothing is
            // kept.
            complete = false;
            continue;
        }
        if (record.shown) ++drawn;
        if (keep) kept.push_back(std::move(record));
    }
    internals->redrawn = drawn;
    if (keep && complete) {
        internals->topLevel.assign(std::move(kept));
        internals->topLevel.secondRendererDrew = pmiRenderer != nullptr; // renderPMI follows
    }
    // The swap also frees the table's storage, which clear() may hold on to.
    std::unordered_map<const ENTITY*, ExtentPart>().swap(internals->extentParts); // all taken or stale
    return true;
}

bool AQuorRenderer::renderPMI() { return pmiRenderer == nullptr || pmiRenderer->Render(); }

} // namespace QuorViz
