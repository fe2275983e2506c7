// Picking on parts of 10,000 placed blocks and 100,000 placed sheets: a body's render id to its
// entity id, the entity id of a face of the middle body to its render id, and the tooltip of
// that face's node.
#include "ModelScenes.h"
#include <QuorViz/HistoryStreamGuard.h>
#include <benchmark/benchmark.h>
#include <map>

namespace {

using QELVizCore::EntityId;
using QELVizCore::RenderId;

/// The middle body of a rendered part and one of its faces, given known tags, with the render
/// ids of their nodes.
struct PickTarget {
    EntityId body;
    EntityId face;
    RenderId bodyNode;
    RenderId faceNode;
};

const unsigned bodyTag = 0xF0000001u;
const unsigned faceTag = 0xF0000002u;

/// The part of `count` bodies: 10,000 blocks or 100,000 sheets.
PlacedScene& partOf(int count) { return count == 100000 ? sheetsScene() : blocksScene(count); }

/// The pick target of the part of `count` bodies, which is tagged and rendered at the first
/// call; empty paths when the renderer cannot find the nodes.
const PickTarget& pickTarget(int count) {
    static std::map<int, PickTarget> targets;
    const auto known = targets.find(count);
    if (known != targets.end()) return known->second;

    PlacedScene& scene = partOf(count);
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    BODY* middle = scene.bodies[scene.bodies.size() / 2];
    SetTag(middle, bodyTag);
    SetTag(ModelBuilder::Faces(middle).back(), faceTag);
    scene.RenderAll();
    PickTarget target{
        EntityId(bodyTag, QELVizCore::ET_BODY, bodyTag), EntityId(faceTag, QELVizCore::ET_FACE, bodyTag), {}, {}};
    scene.renderer->Convert(target.body, target.bodyNode);
    scene.renderer->Convert(target.face, target.faceNode);
    return targets.emplace(count, target).first->second;
}

/// The target of `count`, failing the benchmark when a node cannot be found or does not lead
/// back to its entity.
const PickTarget& checkedTarget(benchmark::State& state, int count) {
    const PickTarget& target = pickTarget(count);
    QuorViz::QUORPARTRenderer& renderer = *partOf(count).renderer;
    EntityId body, face;
    renderer.Convert(target.bodyNode, body);
    renderer.Convert(target.faceNode, face);
    if (target.bodyNode.Length() == 0 || target.faceNode.Length() == 0 || !(body == target.body) ||
        !(face == target.face))
        state.SkipWithError("the pick target does not convert both ways");
    state.counters["bodies"] = count;
    return target;
}

void BM_RenderIdToEntityId(benchmark::State& state) {
    const PickTarget& target = checkedTarget(state, static_cast<int>(state.range(0)));
    QuorViz::QUORPARTRenderer& renderer = *partOf(static_cast<int>(state.range(0))).renderer;
    for (auto _ : state) {
        EntityId entity;
        renderer.Convert(target.bodyNode, entity);
        benchmark::DoNotOptimize(entity);
    }
}

void BM_EntityIdToRenderId(benchmark::State& state) {
    const PickTarget& target = checkedTarget(state, static_cast<int>(state.range(0)));
    QuorViz::QUORPARTRenderer& renderer = *partOf(static_cast<int>(state.range(0))).renderer;
    for (auto _ : state) {
        RenderId node;
        renderer.Convert(target.face, node);
        benchmark::DoNotOptimize(node);
    }
}

void BM_FaceToolTip(benchmark::State& state) {
    const PickTarget& target = checkedTarget(state, static_cast<int>(state.range(0)));
    QuorViz::QUORPARTRenderer& renderer = *partOf(static_cast<int>(state.range(0))).renderer;
    if (renderer.GetToolTip(target.faceNode).empty()) state.SkipWithError("the face has no tooltip");
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.GetToolTip(target.faceNode));
}

} // namespace

BENCHMARK(BM_RenderIdToEntityId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntityIdToRenderId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FaceToolTip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
