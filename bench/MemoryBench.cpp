// Peak memory of one render pass over the 1M-triangle models, beside the bytes the scene and the
// model hold; and what a renderer keeps between passes over 10,000 blocks. Each benchmark builds its model itself: run
// each in a fresh process
// (--benchmark_filter), so that nothing before it raised the process's peak.
#include "ModelScenes.h"
#include <QuorViz/HistoryStreamGuard.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

/// A "Vm...:  N kB" field of /proc/self/status in bytes; -1 when it cannot be read.
long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atoll(line.c_str() + length + 1) * 1024;
    }
    return -1;
}

/// Lowers the process's recorded peak (VmHWM) to its current size; false when the kernel refuses.
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

/// Builds the model of `Scene`, then runs one pass over it and reports, in bytes, the peak of
/// the process above its size before the model was made, the scene's holdings and the
/// model's (the process's growth from building it, with freed memory given back).
template <class Scene> void measurePass(benchmark::State& state) {
    const long long before = statusBytes("VmRSS");
    const auto scene = std::make_unique<Scene>();
    malloc_trim(0);
    const long long modelBytes = statusBytes("VmRSS") - before;
    const bool reset = resetPeak();
    const QuorViz::HistoryStreamGuard history(scene->model.Stream());
    for (auto _ : state) {
        if (!scene->RenderAll()) state.SkipWithError("the pass did not render");
    }
    const long long peak = statusBytes("VmHWM") - before;
    const SceneTally tally = scene->Tally();
    if (before < 0 || peak < 0) state.SkipWithError("/proc/self/status cannot be read");
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["scene_bytes"] = static_cast<double>(tally.bytes);
    state.counters["model_bytes"] = static_cast<double>(modelBytes);
    state.counters["peak_reset"] = reset ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(tally.triangles);
}

/// What a renderer itself keeps between passes over `count` blocks, with incremental passes
/// on (which keep the most): its records, indexes and buffers, told by the live heap bytes its
/// deletion gives back (the scene and the model are the host's and stay). Two passes, so that
/// the memory a full pass keeps for the next one is counted.
void BM_BlocksRendererKeeps(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PlacedScene scene(Shape::Block, count);
    scene.renderer->SetIncrementalPasses(true);
    const QuorViz::HistoryStreamGuard history(scene.model.Stream());
    for (auto _ : state) {
        if (!scene.RenderAll()) state.SkipWithError("the pass did not render");
    }
    const std::size_t held = mallinfo2().uordblks;
    scene.renderer.reset();
    const std::size_t left = mallinfo2().uordblks;
    state.counters["kept_bytes_per_block"] = held > left ? static_cast<double>(held - left) / count : 0.0;
}

} // namespace

BENCHMARK(BM_BlocksRendererKeeps)->Arg(10000)->Iterations(2);
BENCHMARK_TEMPLATE(measurePass, FacetBodyScene)->Name("BM_FacetBodyPeakMemory")->Iterations(1);
BENCHMARK_TEMPLATE(measurePass, SphereScene)->Name("BM_SpherePeakMemory")->Iterations(1);
