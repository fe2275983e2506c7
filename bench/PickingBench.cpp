// Picking on parts of 10,000 and 100,000 placed blocks: the entity id of the middle block and
// of one of its faces, edges and vertices to its render id, the render ids of the block's and
// the face's nodes to their entity ids, and the tooltip of the face's node.
#include "ModelScenes.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/EntityList.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <benchmark/benchmark.h>
#include <map>

namespace {

using QELVizCore::EntityId;
using QELVizCore::RenderId;

/// What is picked, by the entity type of its id.
enum Kind { Body, Face, Edge, Vertex };
constexpr int kinds = 4;

/// The middle body of a rendered part and one of its faces, edges and vertices, given known
/// tags (id attributes, which the kernel's ids do not lead to), with the render ids of their
/// nodes.
struct PickTarget {
    EntityId entity[kinds];
    RenderId node[kinds];
};

constexpr unsigned bodyTag = 0xF0000001u;
constexpr unsigned tags[kinds] = {bodyTag, 0xF0000002u, 0xF0000003u, 0xF0000004u};
constexpr QELVizCore::EntityType types[kinds] = {QELVizCore::ET_BODY, QELVizCore::ET_FACE, QELVizCore::ET_EDGE,
                                                 QELVizCore::ET_VERTEX};

/// The last vertex of `body` in the kernel's listing order.
ENTITY* lastVertexOf(BODY* body) {
    ENTITY_LIST vertices;
    api_get_vertices(body, vertices);
    return vertices[vertices.count() - 1];
}

/// The pick target of the part of `count` blocks, which is tagged and rendered at the first
/// call; empty paths when the renderer cannot find the nodes.
const PickTarget& pickTarget(int count) {
    static std::map<int, PickTarget> targets;
    const auto known = targets.find(count);
    if (known != targets.end()) return known->second;

    PlacedScene& scene = blocksScene(count);
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    BODY* middle = scene.bodies[scene.bodies.size() / 2];
    ENTITY* picked[kinds] = {middle, ModelBuilder::Faces(middle).back(), ModelBuilder::Edges(middle).back(),
                             lastVertexOf(middle)};
    for (int kind = 0; kind < kinds; ++kind)
        SetTag(picked[kind], tags[kind]);
    scene.RenderAll();
    PickTarget target;
    for (int kind = 0; kind < kinds; ++kind) {
        target.entity[kind] = EntityId(tags[kind], types[kind], bodyTag);
        scene.renderer->Convert(target.entity[kind], target.node[kind]);
    }
    return targets.emplace(count, target).first->second;
}

/// The target of `count`, failing the benchmark when a node cannot be found or does not lead
/// back to its entity.
const PickTarget& checkedTarget(benchmark::State& state, int count) {
    const PickTarget& target = pickTarget(count);
    QuorViz::QUORPARTRenderer& renderer = *blocksScene(count).renderer;
    for (int kind = 0; kind < kinds; ++kind) {
        EntityId back;
        renderer.Convert(target.node[kind], back);
        if (target.node[kind].Length() == 0 || !(back == target.entity[kind]))
            state.SkipWithError("a pick target does not convert both ways");
    }
    state.counters["bodies"] = count;
    return target;
}

/// The render id of the target of kind `Picked`, from its entity id.
template <Kind Picked> void BM_EntityIdToRenderId(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const PickTarget& target = checkedTarget(state, count);
    QuorViz::QUORPARTRenderer& renderer = *blocksScene(count).renderer;
    for (auto _ : state) {
        RenderId node;
        renderer.Convert(target.entity[Picked], node);
        benchmark::DoNotOptimize(node);
    }
}

/// The entity id of the node of the target of kind `Picked`.
template <Kind Picked> void BM_RenderIdToEntityId(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const PickTarget& target = checkedTarget(state, count);
    QuorViz::QUORPARTRenderer& renderer = *blocksScene(count).renderer;
    for (auto _ : state) {
        EntityId entity;
        renderer.Convert(target.node[Picked], entity);
        benchmark::DoNotOptimize(entity);
    }
}

void BM_FaceToolTip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const PickTarget& target = checkedTarget(state, count);
    QuorViz::QUORPARTRenderer& renderer = *blocksScene(count).renderer;
    if (renderer.GetToolTip(target.node[Face]).empty()) state.SkipWithError("the face has no tooltip");
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.GetToolTip(target.node[Face]));
}

} // namespace

BENCHMARK_TEMPLATE(BM_EntityIdToRenderId, Body)->Name("BM_BodyToRenderId")->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_EntityIdToRenderId, Face)->Name("BM_FaceToRenderId")->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_EntityIdToRenderId, Edge)->Name("BM_EdgeToRenderId")->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_EntityIdToRenderId, Vertex)->Name("BM_VertexToRenderId")->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_RenderIdToEntityId, Body)->Name("BM_BodyNodeToEntityId")->Arg(10000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_RenderIdToEntityId, Face)->Name("BM_FaceNodeToEntityId")->Arg(10000)->Arg(100000);
BENCHMARK(BM_FaceToolTip)->Arg(10000)->Arg(100000);
