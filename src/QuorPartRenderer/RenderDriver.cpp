#include "CriticalSectionScope.h"
#include "FailureLines.h"
#include "RendererPrivate.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/SceneBuilder.h>
#include <QELVizCore/View.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

namespace {

constexpr const char* renderFailurePrefix = "Exception in AQuorRenderer::Render(): ";
constexpr const char* renderFailureOther = "Unhandled Exception in AQuorRenderer::Render()";

/// A pass needs a view that is ready; no adapter, or an adapter without a view, counts as not ready.
bool viewIsReady(const QELVizCore::ARenderer& renderer) {
    const QELVizCore::AView3DAdapter* adapter = renderer.getView3DAdapter();
    const QELVizCore::AView3D* view = adapter != nullptr ? adapter->GetView() : nullptr;
    return view != nullptr && view->IsReady();
}

/// Opens the node the renderer's content goes under and runs `walk` inside it: "QUORPart"
/// under the host's node when the parent path has 2 or more elements and the renderer has not
/// taken "ROOT" before (`atRoot`), otherwise "ROOT" inside a construction context; `parent`
/// becomes the opened node's path. False, with the model not
/// walked, when a context does not open ("QUORPart" then leaves `parent` empty) or the node's
/// path cannot be read: what the walk built there could never be cleared again. Otherwise
/// what `walk` returns.
template <class Walk>
bool inSceneNode(QELVizCore::SceneBuilder* scene, QELVizCore::RenderId& parent, bool& atRoot, Walk&& walk) {
    using QELVizCore::Node;
    // Walks in the node just opened, once its path is known.
    const auto walkHere = [&] {
        QELVizCore::RenderId opened;
        if (!scene->GetCurrentRenderId(opened)) return false;
        parent = opened;
        return walk();
    };
    if (!atRoot && parent.Length() >= 2) {
        const QELVizCore::SceneContext node(scene, Node::RootNodeId, sceneText("QUORPart"));
        if (node.IsOK()) return walkHere();
        parent = QELVizCore::RenderId();
        return false;
    }
    const QELVizCore::ConstructionContext construction(scene);
    if (!construction.IsOK()) return false;
    const QELVizCore::SceneContext node(scene, Node::RootNodeId, sceneText("ROOT"));
    if (!node.IsOK()) return false;
    atRoot = true;
    return walkHere();
}

} // namespace

bool AQuorRenderer::Render() {
    if (!viewIsReady(*this)) return false;
    if (!preRender()) return false;
    if (!computeTessParams()) return false;

    const CriticalSectionScope lock(renderLock);
    bool drawn = true; // also when the walk ends in an exception: the pass ran
    reportEscapingExceptions(renderFailurePrefix, renderFailureOther, [&] {
        ClearReport();
        if (internals->incremental) {
            const Private::Redraw redraw = Private::redrawChanges(*this);
            if (redraw == Private::Redraw::Done) postRender();
            if (redraw != Private::Redraw::Full) return;
        }
        drawn = inSceneNode(getSceneBuilder(), baseRenderId, internals->rendersAtRoot, [this] {
            if (!renderQUORPart()) return false; // no "PART" container: nothing drawn
            renderPMI();
            return true;
        });
        if (drawn) postRender();
    });
    return drawn;
}

} // namespace QuorViz
