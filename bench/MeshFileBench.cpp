// The tool's mesh files at the limits it sets: an OBJ of many one-triangle objects (the mesh
// library finds each object by a walk over those before it, so the time grows with the square
// of their number up to the limit of 10,000), and a glTF node tree as deep as allowed.
#include <MeshFile.h>
#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string ObjObjects(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i);
        text += "o part" + x + "\nv " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\nf -3 -2 -1\n";
    }
    return text;
}

void BM_ObjObjects(benchmark::State& state) {
    const std::string bytes = ObjObjects(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto faces = QuorVizTool::ReadMeshBytes(bytes, "bench.obj", QuorVizTool::RelatedFiles());
        benchmark::DoNotOptimize(faces.data());
    }
}
BENCHMARK(BM_ObjObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// One triangle below a chain of `depth` nodes.
std::string GltfChain(int depth) {
    std::string nodes;
    for (int n = 0; n < depth; ++n)
        nodes += R"({"children": [)" + std::to_string(n + 1) + "]}, ";
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)" + nodes +
           R"({"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "accessors": )"
           R"([{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": )"
           R"([1, 1, 0]}], "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36, "uri": )"
           R"("data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})";
}

void BM_GltfNodeChain(benchmark::State& state) {
    const std::string bytes = GltfChain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto faces = QuorVizTool::ReadMeshBytes(bytes, "bench.gltf", QuorVizTool::RelatedFiles());
        benchmark::DoNotOptimize(faces.data());
    }
}
BENCHMARK(BM_GltfNodeChain)->Arg(255)->Unit(benchmark::kMillisecond);

} // namespace
