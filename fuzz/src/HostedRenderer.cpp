/*
 * Places a renderer at one of three depths in a scene of its own and renders it with the matching
 * host nodes open. The path chosen at construction decides both the parent id given to the
 * renderer and how many contexts Render opens, so the two agree.
 */
#include "HostedRenderer.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/UString.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <QuorViz/QuorRenderer.h>
#include <vector>

namespace QuorVizFuzz {

namespace {

constexpr std::uint64_t kHostNode = 7;
constexpr std::uint64_t kSubNode = 8;

std::vector<std::uint64_t> ParentPath(std::size_t placement) {
    switch (placement) {
    case 0:
        return {};
    case 1:
        return {kHostNode};
    // Any placement above 1 lands here, not just 2.
    default:
        return {kHostNode, kSubNode};
    }
}

} // namespace

HostedRenderer::HostedRenderer(RandomModel& model, std::size_t placement) : parent_(0, ParentPath(placement)) {
    // The top level is passed as a null parent, not as an empty id.
    QELVizCore::RenderId* parent = placement == 0 ? nullptr : &parent_;
    if (PART* part = model.Part()) {
        renderer_.reset(QuorViz::QUORPARTRenderer::MakeRenderer(part, &scene_, parent));
    } else {
        renderer_.reset(QuorViz::QuorRenderer::MakeRenderer(model.List(), &scene_, parent));
    }
}

bool HostedRenderer::Render() {
    if (parent_.Length() == 0) return renderer_->Render();
    const QELVizCore::SceneContext host(&scene_, kHostNode, QELVizCore::ToUString("HOST"));
    if (parent_.Length() == 1) return renderer_->Render();
    // Opened inside `host` and, as a later local, closed before it, once the pass has returned.
    const QELVizCore::SceneContext sub(&scene_, kSubNode, QELVizCore::ToUString("SUB"));
    return renderer_->Render();
}

} // namespace QuorVizFuzz
