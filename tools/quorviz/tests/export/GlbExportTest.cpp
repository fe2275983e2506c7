/*
 * Exports a small rendered model to GLB, reads the bytes back with tinygltf and compares them with
 * the scene they came from. The fixture renders, exports and parses kModel before its tests run,
 * and keeps the session so that a test can ask the live scene and renderer for the expected
 * values. ReadFeatures joins three sources into one Feature per row: the feature table in the
 * model's extras, the row ranges on the outline nodes and the feature ids on the vertices. The
 * tests then check the features, the outline tree, the merged primitives and an empty model.
 */
#include "GlbExporter.h"
#include "GltfModel.h"
#include "ModelLoader.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace QuorVizTool;

namespace {

// Seven entities, of which "hidden" is switched off with show 0. The expected values below rely on
// their order, on the wire and the mesh having no name, on id 70000 and on the sphere's
// transparency of 0.5, so a change here must be carried through to the tests.
const char* const kModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "red", "kind": "block", "size": [4, 3, 2], "color": [1, 0, 0], "id": 70000},
    {"name": "glass", "kind": "sphere", "radius": 1, "color": [0, 0, 1], "transparency": 0.5,
     "transform": {"translate": [5, 0, 0]}},
    {"name": "hidden", "kind": "block", "size": [1, 1, 1], "show": 0},
    {"kind": "wire", "points": [[0, 0, 3], [1, 0, 3], [1, 1, 3]]},
    {"name": "dot", "kind": "point", "position": [0, 0, 9]},
    {"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]]}]},
    {"name": "axes", "kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0], "y_axis": [0, 1, 0]}]})";

// Calls RunAll before handing the session over, so callers export and query it after rendering.
// The result of each pass is ignored.
std::unique_ptr<RenderSession> Rendered(const std::string& text) {
    auto session = std::make_unique<RenderSession>(LoadModelText(text, "m.json", ""), false);
    session->RunAll([](const PassResult&) {});
    return session;
}

// Returns false with the reason in error when tinygltf cannot parse the bytes; warnings are
// dropped.
bool Load(const std::string& bytes, tinygltf::Model& model, std::string& error) {
    std::string warning;
    tinygltf::TinyGLTF loader;
    return loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()));
}

/// The values of a SCALAR or VEC3 accessor of floats or 32-bit indices, as doubles.
std::vector<double> Values(const tinygltf::Model& model, int index) {
    // tinygltf uses -1 for a missing accessor or view. The cast turns that into a huge index, so
    // at() throws and the test fails instead of reading stray memory.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(index));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    // The offsets add up: the view's start in the buffer, then the accessor's start in the view.
    // Only buffer 0 is read and no byteStride is applied, so the components must be tightly packed
    // and 4 bytes wide.
    const unsigned char* data = model.buffers.at(0).data.data() + view.byteOffset + accessor.byteOffset;
    const std::size_t count = accessor.count * (accessor.type == TINYGLTF_TYPE_VEC3 ? 3 : 1);
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            // Copied bytewise because the buffer is plain bytes, with no promise of alignment for
            // a float.
            float value;
            std::memcpy(&value, data + 4 * i, 4);
            values[i] = value;
        } else {
            std::uint32_t value;
            std::memcpy(&value, data + 4 * i, 4);
            values[i] = value;
        }
    }
    return values;
}

/// What the GLB says about each feature, as a viewer reads it.
struct Feature {
    // renderId is the full path from the root, entityId is "" for a row without one, and outline
    // is the name of the node whose range covers the row.
    std::string renderId, entityId, tooltip, outline;
    // Elements drawn with this feature's id, counted from the primitives.
    int triangles = 0, segments = 0, points = 0;
    std::set<int> materials;
};

// A tooltip cell holds either the finished text or the index of a shared template, whose {first}
// and {second} are filled in from the entity id.
std::string Tooltip(const tinygltf::Value& table, std::size_t row, const std::string& entity) {
    const tinygltf::Value& value = table.Get("tooltip").Get(static_cast<int>(row));
    if (value.IsString()) return value.Get<std::string>();
    std::string text = table.Get("tooltip_templates").Get(value.GetNumberAsInt()).Get<std::string>();
    // The id reads first/type/second, so "7/3/9" gives "7" and "9". An empty id gives two empty
    // strings: rfind returns npos, and npos + 1 wraps to 0.
    const std::string first = entity.substr(0, entity.find('/')), second = entity.substr(entity.rfind('/') + 1);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{first}", first}, {"{second}", second}}) {
        // The search resumes behind the inserted text, so a replacement is never scanned again and
        // the loop ends.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Fills the rows in two steps: the outline nodes give each row its identity, then the mesh
// primitives add the counts and materials. A row or id outside the table makes at() throw.
std::vector<Feature> ReadFeatures(const tinygltf::Model& model) {
    const tinygltf::Value& table = model.extras.Get("quorviz_features");
    std::vector<Feature> features(static_cast<std::size_t>(table.Get("count").GetNumberAsInt()));
    for (const char* column : {"render_id", "entity_id", "tooltip"})
        EXPECT_EQ(table.Get(column).ArrayLen(), features.size()) << column << ": a row per feature";
    for (const tinygltf::Node& node : model.nodes) {
        if (!node.extras.Has("features")) continue;
        // The pair is the first row and the number of rows, so [4, 3] covers rows 4, 5 and 6.
        const int start = node.extras.Get("features").Get(0).GetNumberAsInt();
        const int count = node.extras.Get("features").Get(1).GetNumberAsInt();
        for (int f = start; f < start + count; ++f) {
            Feature& feature = features.at(static_cast<std::size_t>(f));
            const std::string below = table.Get("render_id").Get(f).Get<std::string>();
            // The table stores only the part of the path below the outline node. An empty part
            // means the row is the node itself, so no slash is added.
            feature.renderId = node.extras.Get("render_id").Get<std::string>() + (below.empty() ? "" : "/" + below);
            const tinygltf::Value& entity = table.Get("entity_id").Get(f);
            feature.entityId = entity.IsString() ? entity.Get<std::string>() : "";
            feature.tooltip = Tooltip(table, static_cast<std::size_t>(f), feature.entityId);
            feature.outline = node.name;
        }
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            const std::vector<double> ids = Values(model, primitive.attributes.at("_FEATURE_ID_0"));
            // Primitives without indices, such as the points, get an empty list here.
            const std::vector<double> indices =
                primitive.indices >= 0 ? Values(model, primitive.indices) : std::vector<double>();
            // Goes from a vertex number to its feature id and on to the row, returning a reference
            // so that the counts land in the table.
            const auto at = [&](double vertex) -> Feature& {
                return features.at(static_cast<std::size_t>(ids.at(static_cast<std::size_t>(vertex))));
            };
            if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
                for (std::size_t i = 0; i < indices.size(); i += 3) {
                    Feature& feature = at(indices[i]);
                    // Comparing addresses shows that all three corners carry the same feature id;
                    // a triangle spanning two features could not be traced back to one face.
                    EXPECT_EQ(&feature, &at(indices[i + 1]));
                    EXPECT_EQ(&feature, &at(indices[i + 2]));
                    ++feature.triangles;
                    feature.materials.insert(primitive.material);
                }
            } else if (primitive.mode == TINYGLTF_MODE_LINE) {
                for (std::size_t i = 0; i < indices.size(); i += 2) {
                    Feature& feature = at(indices[i]);
                    EXPECT_EQ(&feature, &at(indices[i + 1]));
                    ++feature.segments;
                    feature.materials.insert(primitive.material);
                }
            } else {
                EXPECT_EQ(primitive.mode, TINYGLTF_MODE_POINTS);
                // Each vertex is a point of its own, so the loop runs over the ids and not over
                // indices.
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    ++at(static_cast<double>(i)).points;
                    at(static_cast<double>(i)).materials.insert(primitive.material);
                }
            }
        }
    }
    return features;
}

class GlbExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = Rendered(kModel);
        bytes = ExportGlb(session->Scene(), session->Renderer(), session->Names());
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body, so no test works on a
        // half-read model.
        ASSERT_TRUE(Load(bytes, model, error)) << error;
        // Needed to turn paths into text and back, since the part appears as the word "part" in
        // ids such as "0/part/70000".
        partId = FindPartId(session->Scene().Root());
    }

    std::unique_ptr<RenderSession> session;
    std::string bytes;
    tinygltf::Model model;
    std::uint64_t partId = 0;
};

} // namespace

// Walks the live scene and looks up each node with geometry in the features read from the GLB,
// then compares identity, tooltip, element counts and colours.
TEST_F(GlbExportTest, EveryFaceEdgeAndVertexLeadsBackToItsNode) {
    const std::vector<Feature> features = ReadFeatures(model);
    std::size_t row = 0;
    WalkScene(session->Scene().Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId& path, int) {
        if (node.items.empty()) return;
        const std::string renderId = FormatRenderId(path, partId);
        SCOPED_TRACE(renderId);
        const auto found = std::find_if(features.begin(), features.end(),
                                        [&](const Feature& feature) { return feature.renderId == renderId; });
        // Inside the lambda a failed ASSERT leaves only this call, so the walk goes on to the next
        // node. The row is then not counted, and the total at the end fails too.
        ASSERT_NE(found, features.end());
        ++row;
        const std::optional<QELVizCore::RenderId> parsed = ParseRenderId(found->renderId, partId);
        ASSERT_TRUE(parsed);
        // The opposite direction: the exported text, parsed again, must lead to this very node and
        // not just to an equal one.
        EXPECT_EQ(session->Scene().Find(*parsed), &node);

        QELVizCore::EntityId entity;
        session->Renderer().Convert(path, entity);
        EXPECT_EQ(found->entityId, entity.GetType() == QELVizCore::ET_UNKNOWN
                                       ? ""
                                       : std::to_string(entity.GetFirstId()) + "/" +
                                             std::to_string(static_cast<int>(entity.GetType())) + "/" +
                                             std::to_string(entity.GetSecondId()));
        EXPECT_EQ(found->tooltip, QELVizCore::ToUtf8(session->Renderer().GetToolTip(path)));

        int triangles = 0, segments = 0, points = 0;
        std::set<std::string> colours;
        for (const auto& item : node.items) {
            if (item->Kind() == QELVizCore::GeometryKind::Mesh) {
                triangles += static_cast<int>(static_cast<const QELVizCore::MeshItem&>(*item).TriangleCount());
            } else if (item->Kind() == QELVizCore::GeometryKind::Polyline) {
                // A polyline of n points has n - 1 segments, so 3 points give 2.
                segments += static_cast<int>(static_cast<const QELVizCore::PolylineItem&>(*item).PointCount()) - 1;
            } else {
                ++points;
            }
            const QELVizCore::RGBAColor& c = item->GetColor();
            colours.insert(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
                           std::to_string(c.alpha));
        }
        EXPECT_EQ(found->triangles, triangles);
        EXPECT_EQ(found->segments, segments);
        EXPECT_EQ(found->points, points);
        std::set<std::string> materials;
        // Material names start with "color ", 6 characters, so "color 0,0,255,127" leaves
        // "0,0,255,127", the form built for the items above.
        for (int material : found->materials)
            materials.insert(model.materials.at(static_cast<std::size_t>(material)).name.substr(6));
        EXPECT_EQ(materials, colours);
    });
    // Catches rows that match no scene node, as well as a render id listed twice, since each node
    // counts one row.
    EXPECT_EQ(row, features.size());
}

TEST_F(GlbExportTest, TheOutlineHasOneNodePerShownTopLevelEntityNamedAsInTheModel) {
    ASSERT_EQ(model.scenes.size(), 1u);
    std::vector<std::string> top;
    for (int node : model.scenes[0].nodes) {
        top.push_back(model.nodes.at(static_cast<std::size_t>(node)).name);
        EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(node)).rotation.size(), 4u) << "+Z up becomes +Y up";
    }
    // The scene has two roots, the outline tree and the geometry, so each needs its own rotation.
    EXPECT_EQ(top, (std::vector<std::string>{"ROOT", "geometry"}));
    const tinygltf::Node& root = model.nodes.at(static_cast<std::size_t>(model.scenes[0].nodes[0]));
    ASSERT_EQ(root.children.size(), 1u);
    const tinygltf::Node& part = model.nodes.at(static_cast<std::size_t>(root.children[0]));
    EXPECT_EQ(part.name, "PART");
    EXPECT_EQ(part.extras.Get("render_id").Get<std::string>(), "0/part");
    std::vector<std::string> names;
    for (int child : part.children)
        names.push_back(model.nodes.at(static_cast<std::size_t>(child)).name);
    // Must stop the test on a mismatch, because the fixed indices below would read past the end.
    ASSERT_EQ(names.size(), 6u) << "the hidden block has no node";
    EXPECT_EQ(names[0], "red");
    EXPECT_EQ(names[1], "glass");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(names[2].rfind("BODY ", 0), 0u) << "an unnamed wire: its scene name and tag";
    EXPECT_EQ(names[3], "dot");
    EXPECT_EQ(names[4].rfind("FACET_BODY ", 0), 0u);
    EXPECT_EQ(names[5], "axes");

    const tinygltf::Node& red = model.nodes.at(static_cast<std::size_t>(part.children[0]));
    EXPECT_EQ(red.extras.Get("kind").Get<std::string>(), "body");
    EXPECT_EQ(red.extras.Get("render_id").Get<std::string>(), "0/part/70000");
    EXPECT_EQ(red.extras.Get("entity_id").Get<std::string>(), "70000/10003/70000");
    EXPECT_EQ(red.extras.Get("tooltip").Get<std::string>(), "Body\ntarget id: 70000\nowner id: 70000");
    // Rows belong to nodes with geometry: the block's 6 faces, 12 edges and 8 vertices, 26 in all.
    EXPECT_EQ(red.extras.Get("features").Get(1).GetNumberAsInt(), 6 + 12 + 8);
    EXPECT_EQ(red.mesh, -1) << "outline nodes hold no geometry";
}

TEST_F(GlbExportTest, GeometryIsMergedPerMaterialWithNormalsOnlyWhereFacesAreCurved) {
    ASSERT_EQ(model.meshes.size(), 1u);
    std::set<std::pair<int, int>> kinds; // (material, mode) with normals
    std::map<std::pair<int, int>, int> primitives;
    for (const tinygltf::Primitive& primitive : model.meshes[0].primitives) {
        const bool normals = primitive.attributes.count("NORMAL") > 0;
        // Packs mode and normals into one number: triangles are mode 4, so flat ones give 8 and
        // curved ones 9. A material may therefore have one primitive of each.
        const std::pair<int, int> kind{primitive.material, primitive.mode * 2 + normals};
        EXPECT_EQ(++primitives[kind], 1) << "one primitive per kind";
        const std::string& colour = model.materials.at(static_cast<std::size_t>(primitive.material)).name;
        if (normals) {
            kinds.insert({primitive.material, primitive.mode});
            // Blue at transparency 0.5 is stored with alpha 127, half of 255 rounded down.
            EXPECT_EQ(colour, "color 0,0,255,127") << "only the sphere is curved";
        }
        EXPECT_TRUE(primitive.extensions.count("EXT_mesh_features"));
    }
    EXPECT_EQ(kinds.size(), 1u);
    int blended = 0;
    for (const tinygltf::Material& material : model.materials) {
        SCOPED_TRACE(material.name);
        const bool transparent = material.pbrMetallicRoughness.baseColorFactor[3] < 1.0;
        EXPECT_EQ(material.alphaMode, transparent ? "BLEND" : "OPAQUE");
        blended += transparent;
    }
    EXPECT_EQ(blended, 1); // the sphere's face
}

// With nothing to draw the file must still parse and keep its feature table, with a count of 0, so
// a reader need not treat it specially.
TEST(GlbExportEmptyTest, AnEmptyModelGivesAGlbWithAnEmptyOutline) {
    const std::unique_ptr<RenderSession> session = Rendered(R"({"format": "quorviz-model/1", "entities": []})");
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(Load(ExportGlb(session->Scene(), session->Renderer(), session->Names()), model, error)) << error;
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.buffers.empty());
    EXPECT_EQ(model.extras.Get("quorviz_features").Get("count").GetNumberAsInt(), 0);
}
