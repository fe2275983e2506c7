/*
 * Checks a GLB in stages: header bytes, a parse by the glTF library, feature counts, then the
 * feature id of each vertex. The number of scene nodes with geometry is the reference that the
 * file's stated count, its table rows and its outline runs must equal. A failed check ends the
 * process, so the later stages can build on what the earlier ones established.
 */
#include "GlbChecks.h"
#include "FuzzCheck.h"
#include <GlbFeatureTable.h>
#include <GltfModel.h>
#include <SceneWalk.h>
#include <cmath>
#include <cstring>
#include <exception>

namespace QuorVizFuzz {

namespace {

// The caller makes sure that four bytes exist at `at`. The cast to unsigned char keeps a byte such
// as 0x80 from being sign-extended over the higher bits.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// A missing or non-numeric field gives -1, which equals no count or running total, so the
// comparisons below fail on it.
int Number(const tinygltf::Value& value) { return value.IsNumber() ? value.GetNumberAsInt() : -1; }

} // namespace

void CheckGlb(const std::string& glb, const QELVizCore::SceneBuilder& scene) {
    // The minimum of 12 bytes also keeps the reads at offsets 4 and 8 within the string.
    Require(glb.size() >= 12 && glb.compare(0, 4, "glTF") == 0, "the GLB does not start with a GLB header");
    Require(LittleEndian32(glb, 4) == 2, "the GLB is not glTF 2.0");
    Require(LittleEndian32(glb, 8) == glb.size(), "the GLB header's length is not the file's");

    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    Require(loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(glb.data()),
                                        static_cast<unsigned>(glb.size())),
            "the glTF library cannot read the GLB");

    int holders = 0;
    QuorVizTool::WalkScene(scene.Root(), [&holders](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&,
                                                    int) { holders += node.items.empty() ? 0 : 1; });
    const tinygltf::Value& table = model.extras.Get("quorviz_features");
    const int count = Number(table.Get("count"));
    Require(count == holders, "the GLB's feature count is not the number of scene nodes with geometry");
    // Every feature's row can be read back from the runs.
    std::size_t rows = 0;
    try {
        rows = QuorVizTool::ReadFeatureTable(QuorVizTool::GlbJson(glb)).size();
    } catch (const std::exception&) {
        Require(false, "the GLB's feature runs cannot be read");
    }
    Require(static_cast<int>(rows) == count, "the GLB's feature runs do not give a row per feature");

    // `next` is the id the next run must start at: runs [0, 3] and [3, 2] take it to 3 and then 5,
    // which must be the count. A gap, an overlap or an empty run fails.
    int next = 0;
    for (const tinygltf::Node& node : model.nodes) {
        if (!node.extras.Has("features")) continue;
        const tinygltf::Value& run = node.extras.Get("features");
        Require(Number(run.Get(0)) == next && Number(run.Get(1)) > 0,
                "the outline nodes' runs of feature ids do not follow each other");
        next += Number(run.Get(1));
    }
    Require(next == count, "the outline nodes' runs of feature ids do not cover every feature");

    // A mesh's feature ids count from the first feature of the outline node that draws it
    // (none: from 0), and stay within that node's features.
    for (const tinygltf::Node& node : model.nodes) {
        if (node.mesh < 0) continue;
        const bool outline = node.extras.Has("features");
        // For a run [3, 2], ids 0 and 1 pass and name features 3 and 4, while id 2 fails.
        const int first = outline ? Number(node.extras.Get("features").Get(0)) : 0;
        const int limit = outline ? Number(node.extras.Get("features").Get(1)) : count;
        for (const tinygltf::Primitive& primitive : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
            const auto found = primitive.attributes.find("_FEATURE_ID_0");
            Require(found != primitive.attributes.end(), "a primitive of the GLB has no feature ids");
            const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(found->second)];
            const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
            const unsigned char* data = model.buffers[0].data.data() + view.byteOffset + accessor.byteOffset;
            for (std::size_t i = 0; i < accessor.count; ++i) {
                // Copied rather than dereferenced, since the byte offsets need not be aligned for
                // a float.
                float id;
                std::memcpy(&id, data + 4 * i, 4);
                // NaN fails the first comparison, and a fraction such as 1.5 fails the floor test.
                Require(id >= 0 && id < static_cast<float>(limit) && first + id < static_cast<float>(count) &&
                            std::floor(id) == id,
                        "a vertex of the GLB has a feature id that names no feature");
            }
        }
    }
}

} // namespace QuorVizFuzz
