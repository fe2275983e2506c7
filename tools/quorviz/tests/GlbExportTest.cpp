/*
 * Exports a small model to binary glTF in memory, parses the bytes again with tinygltf and
 * compares the outcome with the scene they came from. The fixture makes that round trip before
 * each test and leaves two results for the tests to share: the session, whose scene gives the
 * expected side, and the parsed model. Node order, primitive counts and colours are expected as a
 * walk of the scene reports them, while the extras are held against fixed values that follow from
 * the model text.
 */
#include "GlbExporter.h"
#include "GltfModel.h"
#include "ModelLoader.h"
#include "RenderSession.h"
#include "SceneCounts.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace QuorVizTool;

namespace {

class GlbExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The block is the one entity with an id and the sphere the one with transparency. Tests
        // below count on both: a second transparent colour here would change the number of blended
        // materials.
        session = std::make_unique<RenderSession>(LoadModelText(R"({"format": "quorviz-model/1", "entities": [
                {"name": "red", "kind": "block", "size": [4, 3, 2], "color": [1, 0, 0], "id": 7},
                {"name": "glass", "kind": "sphere", "radius": 1, "color": [0, 0, 1], "transparency": 0.5,
                 "transform": {"translate": [5, 0, 0]}},
                {"kind": "wire", "points": [[0, 0, 3], [1, 0, 3], [1, 1, 3]]},
                {"kind": "point", "position": [0, 0, 9]},
                {"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]]}]},
                {"kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0], "y_axis": [0, 1, 0]}]})",
                                                                "m.json", ""),
                                                  false);
        session->RunAll([](const PassResult&) {});
        const std::string bytes = ExportGlb(session->Scene(), session->Renderer());
        std::string error, warning;
        tinygltf::TinyGLTF loader;
        const bool loaded =
            loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned>(bytes.size()));
        // A fatal failure in SetUp makes googletest skip the test body, so no test reads a model
        // that did not load.
        ASSERT_TRUE(loaded) << error;
    }

    /// Index of the first glTF node named `name`, or -1.
    int NodeNamed(const std::string& name) const {
        // When names repeat, the lowest index wins. Callers test for -1 before casting to size_t,
        // where it would become a huge index.
        for (std::size_t i = 0; i < model.nodes.size(); ++i) {
            if (model.nodes[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    std::unique_ptr<RenderSession> session;
    tinygltf::Model model;
};

} // namespace

// Order counts as well: glTF node i must be the i-th node that WalkScene visits.
TEST_F(GlbExportTest, NodesFollowTheSceneTree) {
    std::vector<std::string> names;
    std::vector<std::size_t> childCounts;
    WalkScene(session->Scene().Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        names.push_back(QELVizCore::ToUtf8(node.name));
        childCounts.push_back(node.children.size());
    });
    // Fatal, because the loop below indexes model.nodes by positions in `names`.
    ASSERT_EQ(model.nodes.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(model.nodes[i].name, names[i]);
        EXPECT_EQ(model.nodes[i].children.size(), childCounts[i]);
    }
    ASSERT_EQ(model.scenes.size(), 1u);
    ASSERT_EQ(model.scenes[0].nodes.size(), 1u);
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(model.scenes[0].nodes[0])].name, "ROOT");
    // tinygltf leaves `rotation` empty when a node has none, so four values mean that the root
    // carries a quaternion.
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(model.scenes[0].nodes[0])].rotation.size(), 4u);
}

TEST_F(GlbExportTest, PrimitivesMatchTheSceneItems) {
    const SceneCounts counts = CountScene(session->Scene().Root());
    // operator[] yields 0 for a mode that never occurred, so a missing kind of primitive shows up
    // as a wrong count.
    std::map<int, int> modes;
    int withNormals = 0;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            ++modes[primitive.mode];
            if (primitive.attributes.count("NORMAL")) ++withNormals;
            EXPECT_TRUE(primitive.attributes.count("POSITION"));
            // tinygltf reports a primitive without a material as -1.
            EXPECT_GE(primitive.material, 0);
        }
    }
    EXPECT_EQ(modes[TINYGLTF_MODE_TRIANGLES], counts.faces);
    EXPECT_EQ(modes[TINYGLTF_MODE_LINE_STRIP], counts.edges);
    EXPECT_EQ(modes[TINYGLTF_MODE_POINTS], counts.points);
    // Faceted faces carry normals; the facet body's raw mesh has none.
    EXPECT_EQ(withNormals, counts.faces - 1);
}

TEST_F(GlbExportTest, OneMaterialPerColourAndBlendWhereTransparent) {
    std::set<std::string> colours;
    WalkScene(session->Scene().Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        for (const auto& item : node.items) {
            const QELVizCore::RGBAColor& c = item->GetColor();
            colours.insert(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
                           std::to_string(c.alpha));
        }
    });
    ASSERT_EQ(model.materials.size(), colours.size());
    int blended = 0;
    for (const tinygltf::Material& material : model.materials) {
        SCOPED_TRACE(material.name);
        // The name must be "color " followed by the same comma-separated key as built above;
        // cutting off those six characters leaves the key.
        EXPECT_TRUE(colours.count(material.name.substr(std::string("color ").size())));
        const bool transparent = material.pbrMetallicRoughness.baseColorFactor[3] < 1.0;
        EXPECT_EQ(material.alphaMode, transparent ? "BLEND" : "OPAQUE");
        blended += transparent;
    }
    EXPECT_EQ(blended, 1); // the sphere's face
}

TEST_F(GlbExportTest, ExtrasCarryIdsAndTooltips) {
    const int body = NodeNamed("BODY");
    ASSERT_GE(body, 0);
    const tinygltf::Value& extras = model.nodes[static_cast<std::size_t>(body)].extras;
    EXPECT_EQ(extras.Get("kind").Get<std::string>(), "body");
    EXPECT_EQ(extras.Get("id").Get<std::string>(), "7");
    EXPECT_EQ(extras.Get("entity_type").Get<int>(), 10003);
    // Ids are expected as strings and entity types as integers; the 7 is the block's id from the
    // model text.
    EXPECT_EQ(extras.Get("entity_id").Get("first").Get<std::string>(), "7");
    EXPECT_EQ(extras.Get("entity_id").Get("type").Get<int>(), 10003);
    EXPECT_EQ(extras.Get("tooltip").Get<std::string>(), "Body\ntarget id: 7\nowner id: 7");

    const int face = NodeNamed("f");
    ASSERT_GE(face, 0);
    const tinygltf::Value& faceExtras = model.nodes[static_cast<std::size_t>(face)].extras;
    EXPECT_EQ(faceExtras.Get("kind").Get<std::string>(), "entity");
    EXPECT_EQ(faceExtras.Get("entity_type").Get<int>(), 10002);
    EXPECT_EQ(faceExtras.Get("entity_id").Get("second").Get<std::string>(), "7");
    // rfind with position 0 matches at the start only, so this asks whether the tooltip begins
    // with "Face".
    EXPECT_EQ(faceExtras.Get("tooltip").Get<std::string>().rfind("Face\n", 0), 0u);
    EXPECT_EQ(faceExtras.Get("color").ArrayLen(), 4u);
}
