// Render passes against their floors: the facet-body and sphere passes beside a bare memcpy of
// the bytes they move and beside the kernel's faceting, passes over 1,000 and 10,000 placed
// blocks, full and over the unchanged model, and passes after one of 10,000 blocks was moved
// or coloured, incremental and full (a move also of 100,000 blocks, incremental).
#include "ModelScenes.h"
#include <QuorViz/HistoryStreamGuard.h>
#include <QuorViz/MeshManagerGuard.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

/// Fails the benchmark unless the scene holds what a full pass of the model draws (a pass
/// that ends in an exception still returns true).
void requireScene(benchmark::State& state, const RenderedPart& scene, long long items, long long triangles) {
    const SceneTally tally = scene.Tally();
    if (tally.items != items || tally.triangles != triangles)
        state.SkipWithError("the scene does not hold what the pass should have drawn");
    state.counters["triangles"] = static_cast<double>(tally.triangles);
}

/// Full passes over `scene`, checked afterwards.
void renderAll(benchmark::State& state, RenderedPart& scene, long long items, long long triangles) {
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    for (auto _ : state) {
        if (!scene.RenderAll()) {
            state.SkipWithError("the pass did not render");
            return;
        }
    }
    requireScene(state, scene, items, triangles);
}

/// The faceting of a render pass: a fresh mesh manager installed, the visualization options,
/// the facets removed again.
void facetAndRelease(benchmark::State& state, BODY* body) {
    {
        const QuorViz::MeshManagerGuard manager;
        facet_options_visualization options;
        if (!api_facet_entity(body, &options).ok()) state.SkipWithError("faceting failed");
    }
    if (!api_delete_entity_facets(body).ok()) state.SkipWithError("removing the facets failed");
}

/// Copies `sources` (pointer, bytes) back to back into `out` at every iteration.
void copyFloor(benchmark::State& state, const std::vector<std::pair<const void*, std::size_t>>& sources) {
    std::size_t bytes = 0;
    for (const auto& source : sources)
        bytes += source.second;
    std::vector<unsigned char> out(bytes);
    for (auto _ : state) {
        unsigned char* at = out.data();
        for (const auto& source : sources) {
            std::memcpy(at, source.first, source.second);
            at += source.second;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_FacetBodyPass(benchmark::State& state) {
    renderAll(state, facetBodyScene(), FacetBodyScene::faces, FacetBodyScene::triangles);
}

// The bytes the facet-body pass must move: every face's coordinates (doubles) and indices.
void BM_FacetBodyMemcpyFloor(benchmark::State& state) {
    const FACET_BODY& body = *facetBodyScene().body;
    std::vector<std::pair<const void*, std::size_t>> sources;
    for (int i = 0; i < body.num_faces(); ++i) {
        const Qel_raw_mesh& mesh = body.get_face_mesh(i);
        sources.emplace_back(mesh.vertex_coordinates(), sizeof(double) * 3 * mesh.vertex_count());
        sources.emplace_back(mesh.triangle_indices(), sizeof(int) * 3 * mesh.triangle_count());
    }
    copyFloor(state, sources);
    state.counters["triangles"] = static_cast<double>(FacetBodyScene::triangles);
}

void BM_SphereFaceting(benchmark::State& state) {
    SphereScene& scene = sphereScene();
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    for (auto _ : state)
        facetAndRelease(state, scene.sphere);
    state.counters["triangles"] = static_cast<double>(scene.facets.triangles);
}

void BM_SpherePass(benchmark::State& state) {
    SphereScene& scene = sphereScene();
    renderAll(state, scene, 1, scene.facets.triangles);
}

// The bytes the sphere pass must move: positions and normals (doubles) and indices.
void BM_SphereMemcpyFloor(benchmark::State& state) {
    const FacetCounts facets = sphereScene().facets;
    const std::vector<double> nodes(static_cast<std::size_t>(facets.nodes) * 6, 1.0);
    const std::vector<int> indices(static_cast<std::size_t>(facets.triangles) * 3, 1);
    copyFloor(state, {{nodes.data(), nodes.size() * sizeof(double)}, {indices.data(), indices.size() * sizeof(int)}});
    state.counters["triangles"] = static_cast<double>(facets.triangles);
}

void BM_BlocksPass(benchmark::State& state) {
    PlacedScene& scene = blocksScene(static_cast<int>(state.range(0)));
    const long long blocks = static_cast<long long>(scene.bodies.size());
    renderAll(state, scene, blocks * PlacedScene::itemsPerBlock, blocks * 12);
    state.counters["blocks"] = static_cast<double>(blocks);
}

void BM_BlocksFaceting(benchmark::State& state) {
    PlacedScene& scene = blocksScene(static_cast<int>(state.range(0)));
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    for (auto _ : state) {
        for (BODY* block : scene.bodies)
            facetAndRelease(state, block);
    }
    state.counters["blocks"] = static_cast<double>(scene.bodies.size());
}

/// Passes over the placed blocks (100,000 sheets for that size) after a first one, with nothing
/// changed in between.
void unchangedPasses(benchmark::State& state, bool incremental) {
    const int count = static_cast<int>(state.range(0));
    PlacedScene& scene = count == 100000 ? sheetsScene() : blocksScene(count);
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    scene.renderer->SetIncrementalPasses(incremental);
    if (!scene.RenderAll()) {
        state.SkipWithError("the first pass did not render");
        return;
    }
    for (auto _ : state) {
        if (scene.renderer->Render()) {
            state.SkipWithError("a pass over the unchanged model rendered");
            break;
        }
    }
    scene.renderer->SetIncrementalPasses(false);
    state.counters["blocks"] = static_cast<double>(scene.bodies.size());
}

void BM_BlocksUnchangedPass(benchmark::State& state) { unchangedPasses(state, false); }

/// The same with incremental passes on: the change test does not list an unchanged model.
void BM_UnchangedIncrementalPass(benchmark::State& state) { unchangedPasses(state, true); }

enum class BlockEdit { Move, Color };

/// A pass over the placed blocks (10,000 or 100,000) after the host changed one of them (the next block at
/// each pass: moved up or down by 0.01, or given a new colour) and noted a state, with
/// incremental passes on or off. Only the pass is timed; between passes the host clears the
/// part's modified flag and gives back the history the renderer no longer reads.
void BM_OneBlockEdited(benchmark::State& state, BlockEdit edit, bool incremental) {
    PlacedScene& scene = blocksScene(static_cast<int>(state.range(0)));
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    scene.renderer->SetIncrementalPasses(incremental);
    scene.model.NoteState(); // the first pass's state holds none of the model's making
    if (!scene.RenderAll()) {
        state.SkipWithError("the first pass did not render");
        return;
    }
    const std::size_t blocks = scene.bodies.size();
    std::size_t pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.model.Part().clear_modified();
        api_prune_history(scene.model.ActiveState(), scene.model.Stream());
        BODY* block = scene.bodies[pass % blocks];
        const bool even = (pass / blocks) % 2 == 0;
        const outcome edited =
            edit == BlockEdit::Move
                ? api_transform_entity(block, QELtransf::translation(QELvector(0, 0, even ? 0.01 : -0.01)))
                : api_rh_set_entity_rgb(block, rgb_color(even ? 0.9 : 0.1, 0.5, 0.25));
        ++pass;
        scene.model.NoteState();
        state.ResumeTiming();
        if (!edited.ok() || !scene.renderer->Render()) {
            state.SkipWithError("the pass after the edit did not render");
            break;
        }
    }
    state.counters["redrawn"] = scene.renderer->GetRedrawnCount();
    scene.renderer->SetIncrementalPasses(false);
    requireScene(state, scene, static_cast<long long>(blocks) * PlacedScene::itemsPerBlock,
                 static_cast<long long>(blocks) * 12);
}

} // namespace

BENCHMARK(BM_FacetBodyPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacetBodyMemcpyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereFaceting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpherePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereMemcpyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksFaceting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksUnchangedPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedIncrementalPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBlockEdited, move_full, BlockEdit::Move, false)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneBlockEdited, move_incremental, BlockEdit::Move, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBlockEdited, color_full, BlockEdit::Color, false)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneBlockEdited, color_incremental, BlockEdit::Color, true)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
