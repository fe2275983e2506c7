// The tool's software renderer: the cost of a picture where many triangles cover the same
// pixels or long slivers cross it, and the memory a large picture takes. Run each benchmark in a process of its own
// (--benchmark_filter) for the peak figure: it is the process's high-water mark.
#include <ModelLoader.h>
#include <RenderSession.h>
#include <SoftwareRenderer.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

/// A model of one mesh face holding `count` triangles: the same triangle repeated when
/// `repeated`, else a fan of triangles turned a little each, all covering the middle of the
/// picture at different depths.
std::string OverlappingTriangles(int count, bool repeated) {
    std::string vertices = "[0, 0, 0]", triangles;
    for (int i = 0; i < count; ++i) {
        const double z = repeated ? 0.0 : 0.001 * i;
        const double turn = repeated ? 0.0 : 0.0005 * i;
        vertices += ", [" + std::to_string(100.0 - turn) + ", " + std::to_string(turn) + ", " + std::to_string(z) +
                    "], [" + std::to_string(turn) + ", " + std::to_string(100.0 - turn) + ", " + std::to_string(z) +
                    "], [" + std::to_string(-50.0) + ", " + std::to_string(-50.0 + turn) + ", " + std::to_string(z) +
                    "]";
        triangles += std::string(i ? ", " : "") + "[" + std::to_string(3 * i + 1) + ", " + std::to_string(3 * i + 2) +
                     ", " + std::to_string(3 * i + 3) + "]";
    }
    return R"({"format": "quorviz-model/1", "entities": [{"kind": "mesh", "faces": [{"vertices": [)" + vertices +
           R"(], "triangles": [)" + triangles + "]}]}]}";
}

void RenderModel(benchmark::State& state, const std::string& text, int width, int height) {
    QuorVizTool::RenderSession session(QuorVizTool::LoadModelText(text, "bench.json", ""), false);
    session.RunAll([](const QuorVizTool::PassResult&) {});
    for (auto _ : state) {
        const QuorVizTool::Image image = QuorVizTool::RenderPicture(session.Scene(), session.Renderer(), width, height);
        benchmark::DoNotOptimize(image.rgb.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_bytes"] = static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void BM_RepeatedTriangles(benchmark::State& state) {
    RenderModel(state, OverlappingTriangles(static_cast<int>(state.range(0)), true), 960, 720);
}
BENCHMARK(BM_RepeatedTriangles)->Arg(3000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_StackedTriangles(benchmark::State& state) {
    RenderModel(state, OverlappingTriangles(static_cast<int>(state.range(0)), false), 960, 720);
}
BENCHMARK(BM_StackedTriangles)->Arg(3000)->Unit(benchmark::kMillisecond);

/// A model of one long thin planar face of `corners` corners along a shallow arc, which the
/// kernel splits into a fan of slivers that each reach across the picture.
std::string ThinFace(int corners) {
    std::string points;
    for (int i = 0; i < corners; ++i) {
        const double x = 1000.0 * i / (corners - 1), y = 0.001 * std::sin(3.14159265358979 * i / (corners - 1));
        char point[64];
        std::snprintf(point, sizeof point, "%s[%.17g, %.17g, 0]", i ? ", " : "", x, y);
        points += point;
    }
    return R"({"format": "quorviz-model/1", "entities": [{"kind": "face", "corners": [)" + points + "]}]}";
}

// Time in proportion to the slivers and the picture's rows, not to their bounding boxes.
void BM_ThinFaceLargePicture(benchmark::State& state) {
    RenderModel(state, ThinFace(static_cast<int>(state.range(0))), 4096, 4096);
}
BENCHMARK(BM_ThinFaceLargePicture)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargePicture(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    RenderModel(state, OverlappingTriangles(1, true), side, side);
}
BENCHMARK(BM_LargePicture)->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
