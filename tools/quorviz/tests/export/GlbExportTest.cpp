/*
 * Renders small JSON models, exports their scenes as GLB bytes, loads these with tinygltf and
 * checks that the file still tells everything the scene does. ReadFeatures rebuilds, from the
 * feature table and the vertex data, what a viewer would know about each feature, and
 * ExpectEveryNodeAFeature compares that with a walk over the live scene. A session has to run its
 * passes before it is exported and has to outlive the comparison. Other tests check the outline
 * tree, how geometry is merged into few primitives, and how repeated shapes share one mesh.
 */
#include "GlbExporter.h"
#include "GlbFeatureTable.h"
#include "GltfModel.h"
#include "ModelLoader.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

using namespace QuorVizTool;

namespace {

// The entities cover the cases the tests tell apart: a large id (70000 does not fit in 16 bits), a
// transparent curved body, a hidden one, and a wire and a mesh without names. The sphere is the
// only curved shape.
const char* const kModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "red", "kind": "block", "size": [4, 3, 2], "color": [1, 0, 0], "id": 70000},
    {"name": "glass", "kind": "sphere", "radius": 1, "color": [0, 0, 1], "transparency": 0.5,
     "transform": {"translate": [5, 0, 0]}},
    {"name": "hidden", "kind": "block", "size": [1, 1, 1], "show": 0},
    {"kind": "wire", "points": [[0, 0, 3], [1, 0, 3], [1, 1, 3]]},
    {"name": "dot", "kind": "point", "position": [0, 0, 9]},
    {"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]]}]},
    {"name": "axes", "kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0], "y_axis": [0, 1, 0]}]})";

// Loads the model from text and runs all its passes, ignoring their results, so the scene is ready
// for export on return.
std::unique_ptr<RenderSession> Rendered(const std::string& text) {
    auto session = std::make_unique<RenderSession>(LoadModelText(text, "m.json", ""), false);
    session->RunAll([](const PassResult&) {});
    return session;
}

// Parses a GLB held in memory. Loader warnings are dropped; on failure the result is false and
// error holds the text for the caller to print.
bool Load(const std::string& bytes, tinygltf::Model& model, std::string& error) {
    std::string warning;
    tinygltf::TinyGLTF loader;
    return loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()));
}

/// The values of an accessor (floats, 8-, 16- or 32-bit integers; normalized ones as they
/// read back), component after component, as doubles; strided views are followed.
std::vector<double> Values(const tinygltf::Model& model, int index) {
    // An index of -1 turns into a huge unsigned number, so at() throws instead of reading
    // elsewhere; the same holds for an accessor without a buffer view.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(index));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    // The offsets of the view and of the accessor add up, since several accessors may share a
    // view.
    const unsigned char* data = model.buffers.at(0).data.data() + view.byteOffset + accessor.byteOffset;
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    // A stride of 0 means tightly packed values. Three shorts take 6 bytes, but glTF wants vertex
    // strides in multiples of 4, so such positions come with a stride of 8 and the padding has to
    // be stepped over.
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(components * size);
    std::vector<double> values;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        for (int k = 0; k < components; ++k) {
            // With shorts at a stride of 8, component 1 of element 2 lies at 2 * 8 + 1 * 2 = 18
            // bytes.
            const unsigned char* at = data + i * stride + static_cast<std::size_t>(k * size);
            double value = 0;
            switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copying the bytes avoids a read through a pointer that may not be aligned for
                // the type.
                std::memcpy(&f, at, 4);
                value = f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, at, 4);
                value = u;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, at, 2);
                // The lowest short, -32768, divides to slightly less than -1, so glTF's rule for
                // normalized values clamps it.
                value = accessor.normalized ? std::max(v / 32767.0, -1.0) : v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // The byte is read as signed first: 0xFF is -1, not 255. The clamp is for -128.
                value = accessor.normalized ? std::max(static_cast<std::int8_t>(*at) / 127.0, -1.0)
                                            : static_cast<std::int8_t>(*at);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                value = accessor.normalized ? *at / 255.0 : *at;
                break;
            default:
                // The test fails here, but a 0 is still pushed, so the result keeps components
                // values per element and callers can index it.
                ADD_FAILURE() << "component type " << accessor.componentType;
            }
            values.push_back(value);
        }
    }
    return values;
}

using Rgba = std::array<int, 4>;

/// What the GLB says about each feature, as a viewer reads it.
struct Feature {
    std::string renderId, entityId, tooltip, outline;
    int triangles = 0, segments = 0, points = 0;
    std::set<Rgba> colours; ///< linear RGBA of its vertices, rounded to bytes
    // The bounds start inside out, so the first vertex replaces both ends. A feature that no
    // vertex refers to keeps these values and fails the position check.
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300}; ///< model coordinates
};

// Creates one feature per table row, in row order, so that a vertex's feature id is an index into
// the result; then goes through the geometry and adds counts, colours and bounds to the features
// it names.
std::vector<Feature> ReadFeatures(const tinygltf::Model& model, const std::string& bytes) {
    std::vector<Feature> features;
    for (const FeatureRow& row : ReadFeatureTable(GlbJson(bytes))) {
        Feature feature;
        feature.renderId = row.renderId;
        feature.entityId = row.entityId;
        feature.tooltip = row.tooltip;
        // The row holds the index of its outline node; the node's name is easier to compare.
        feature.outline = model.nodes.at(row.outline).name;
        features.push_back(feature);
    }
    for (const tinygltf::Node& node : model.nodes) {
        // Nodes without a mesh are outline entries and add no geometry.
        if (node.mesh < 0) continue;
        // The geometry node maps its mesh's frame to glTF space: translation T, the quarter
        // turn R about X and a uniform scale s, so a model point is R^-1 T + s q. A copy's
        // outline node maps it into the model with its matrix, and counts its feature ids
        // from its first.
        const auto place = [&node](const double* q, std::size_t k) {
            if (node.matrix.empty()) {
                // Undoes the quarter turn for the translation: glTF (x, y, z) is model (x, -z, y).
                // A translation of (5, 2, -3) is the model point (5, 3, 2).
                const double origin[3] = {node.translation.at(0), -node.translation.at(2), node.translation.at(1)};
                return origin[k] + node.scale.at(k) * q[k];
            }
            const std::vector<double>& m = node.matrix;
            // glTF matrices are stored column by column, so row k takes elements k, 4 + k and 8 +
            // k, and the translation is in 12 to 14.
            return m[k] * q[0] + m[4 + k] * q[1] + m[8 + k] * q[2] + m[12 + k];
        };
        // The extras hold the first feature id and the number of features. With a first id of 30,
        // local id 2 means row 32. The merged geometry node has no such entry, so its ids count
        // from 0.
        const double first = node.extras.Has("features") ? node.extras.Get("features").Get(0).GetNumberAsDouble() : 0;
        for (const tinygltf::Primitive& primitive : model.meshes.at(static_cast<std::size_t>(node.mesh)).primitives) {
            const std::vector<double> positions = Values(model, primitive.attributes.at("POSITION"));
            std::vector<double> ids = Values(model, primitive.attributes.at("_FEATURE_ID_0"));
            for (double& id : ids)
                id += first;
            std::vector<double> indices =
                primitive.indices >= 0 ? Values(model, primitive.indices) : std::vector<double>();
            // A primitive without indices uses its vertices in order; writing out 0, 1, 2 and so
            // on lets one loop serve both forms.
            if (primitive.indices < 0) {
                for (std::size_t i = 0; i < ids.size(); ++i)
                    indices.push_back(static_cast<double>(i));
            }
            const auto colour = primitive.attributes.find("COLOR_0");
            const std::vector<double> colours =
                colour == primitive.attributes.end() ? std::vector<double>() : Values(model, colour->second);
            // glTF multiplies the material's base colour with the vertex colour, so the colour may
            // sit in either one, and a missing COLOR_0 counts as 1.
            const std::vector<double>& base =
                model.materials.at(static_cast<std::size_t>(primitive.material)).pbrMetallicRoughness.baseColorFactor;
            // Adds one vertex to the feature it belongs to and returns that feature. Indexed
            // vertices come by more than once, which does no harm to a set or to minimum and
            // maximum. The returned reference stays valid because features no longer grows.
            const auto at = [&](double vertex) -> Feature& {
                Feature& feature = features.at(static_cast<std::size_t>(ids.at(static_cast<std::size_t>(vertex))));
                Rgba rgba;
                for (std::size_t k = 0; k < 4; ++k) {
                    // Vertex colours are taken to have four components, alpha included.
                    const double value =
                        base[k] * (colours.empty() ? 1.0 : colours[4 * static_cast<std::size_t>(vertex) + k]);
                    rgba[k] = static_cast<int>(std::lround(value * 255));
                }
                feature.colours.insert(rgba);
                for (std::size_t k = 0; k < 3; ++k) {
                    const double p = place(&positions[3 * static_cast<std::size_t>(vertex)], k);
                    feature.low[k] = std::min(feature.low[k], p);
                    feature.high[k] = std::max(feature.high[k], p);
                }
                return feature;
            };
            // The number of indices per shape: 36 indices are 12 triangles, 18 separate line
            // segments or 36 points.
            const std::size_t step = primitive.mode == TINYGLTF_MODE_TRIANGLES ? 3
                                     : primitive.mode == TINYGLTF_MODE_LINE    ? 2
                                                                               : 1;
            // Adding step on the left avoids subtracting from an unsigned size, which would wrap
            // around for an empty list.
            for (std::size_t i = 0; i + step <= indices.size(); i += step) {
                Feature& feature = at(indices[i]);
                // Comparing addresses tells whether two vertices lead to the same feature; the
                // call to at() also records the colour and position of the remaining vertices.
                for (std::size_t k = 1; k < step; ++k)
                    EXPECT_EQ(&feature, &at(indices[i + k])) << "a primitive's vertices share their feature";
                // The conditional yields the counter itself, not a copy, so the increment lands in
                // the feature.
                ++(step == 3 ? feature.triangles : step == 2 ? feature.segments : feature.points);
            }
        }
    }
    return features;
}

/// The linear RGBA a scene colour becomes, rounded to bytes, as ReadFeatures gives it.
Rgba Linear(const QELVizCore::RGBAColor& c) {
    Rgba rgba;
    std::size_t k = 0;
    // Scene colours are sRGB and glTF colours are linear. A channel of 128 is 0.502, which becomes
    // about 0.216 and rounds to 55; the low end of the curve is a straight line.
    for (const unsigned short channel : {c.red, c.green, c.blue}) {
        const double v = channel / 255.0;
        rgba[k++] =
            static_cast<int>(std::lround((v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4)) * 255));
    }
    // Alpha is not gamma coded, so it is only limited to 255.
    rgba[3] = std::min<int>(c.alpha, 255);
    return rgba;
}

/// The largest 16-bit quantum of the file's meshes, in model units.
double QuantumOf(const tinygltf::Model& model) {
    double quantum = 0;
    for (const tinygltf::Node& node : model.nodes) {
        if (node.mesh < 0) continue;
        // One step of a stored integer moves a point by the node's scale. For a matrix that scale
        // is the length of its first column, which a rotation leaves unchanged.
        quantum = std::max(quantum, node.matrix.empty()
                                        ? node.scale.at(0)
                                        : std::sqrt(node.matrix[0] * node.matrix[0] + node.matrix[1] * node.matrix[1] +
                                                    node.matrix[2] * node.matrix[2]));
    }
    return quantum;
}

class GlbExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = Rendered(kModel);
        // No placements are passed, so the tests of this fixture see all geometry merged into one
        // mesh.
        bytes = ExportGlb(session->Scene(), session->Renderer(), session->Names());
        std::string error;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a half-loaded model.
        ASSERT_TRUE(Load(bytes, model, error)) << error;
        partId = FindPartId(session->Scene().Root());
    }

    std::unique_ptr<RenderSession> session;
    std::string bytes;
    tinygltf::Model model;
    std::uint64_t partId = 0;
};

} // namespace

/// Every scene node with geometry is one feature of the GLB, with the node's render id, entity
/// id, tooltip, triangles, segments, points, colours and positions.
void ExpectEveryNodeAFeature(RenderSession& session, const tinygltf::Model& model, const std::string& bytes) {
    const std::uint64_t partId = FindPartId(session.Scene().Root());
    const std::vector<Feature> features = ReadFeatures(model, bytes);
    std::size_t row = 0;
    WalkScene(session.Scene().Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId& path, int) {
        // Nodes that only group others have no items and get no feature.
        if (node.items.empty()) return;
        const std::string renderId = FormatRenderId(path, partId);
        SCOPED_TRACE(renderId);
        const auto found = std::find_if(features.begin(), features.end(),
                                        [&](const Feature& feature) { return feature.renderId == renderId; });
        // A fatal assertion returns from the lambda only: the walk goes on to the next node, and
        // the missing one is absent from row.
        ASSERT_NE(found, features.end());
        ++row;
        const std::optional<QELVizCore::RenderId> parsed = ParseRenderId(found->renderId, partId);
        ASSERT_TRUE(parsed);
        // The text must lead back to this very node, not just to one with equal contents, so the
        // addresses are compared.
        EXPECT_EQ(session.Scene().Find(*parsed), &node);

        QELVizCore::EntityId entity;
        session.Renderer().Convert(path, entity);
        // An entity of unknown type must be written as empty text; any other as first id, type and
        // second id, such as 70000/10003/70000.
        EXPECT_EQ(found->entityId, entity.GetType() == QELVizCore::ET_UNKNOWN
                                       ? ""
                                       : std::to_string(entity.GetFirstId()) + "/" +
                                             std::to_string(static_cast<int>(entity.GetType())) + "/" +
                                             std::to_string(entity.GetSecondId()));
        EXPECT_EQ(found->tooltip, QELVizCore::ToUtf8(session.Renderer().GetToolTip(path)));

        // The same totals as in Feature, now worked out from the scene's own items, so the two
        // sides share no code path through the GLB.
        int triangles = 0, segments = 0, points = 0;
        std::set<Rgba> colours;
        double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
        const auto extend = [&](const float* p) {
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], double(p[k]));
                high[k] = std::max(high[k], double(p[k]));
            }
        };
        for (const auto& item : node.items) {
            // Whatever is neither a mesh nor a polyline is cast to a point, here and in the count
            // below; a new geometry kind would need its own branch in both.
            if (item->Kind() == QELVizCore::GeometryKind::Mesh) {
                const auto& mesh = static_cast<const QELVizCore::MeshItem&>(*item);
                for (std::size_t i = 0; i < mesh.VertexCount(); ++i)
                    extend(mesh.Positions().data() + 3 * i);
            } else if (item->Kind() == QELVizCore::GeometryKind::Polyline) {
                const auto& line = static_cast<const QELVizCore::PolylineItem&>(*item);
                for (std::size_t i = 0; i < line.PointCount(); ++i)
                    extend(line.Points().data() + 3 * i);
            } else {
                extend(static_cast<const QELVizCore::PointItem&>(*item).Position());
            }
            if (item->Kind() == QELVizCore::GeometryKind::Mesh) {
                triangles += static_cast<int>(static_cast<const QELVizCore::MeshItem&>(*item).TriangleCount());
            } else if (item->Kind() == QELVizCore::GeometryKind::Polyline) {
                // A polyline of n points has n - 1 segments: 3 points make 2.
                segments += static_cast<int>(static_cast<const QELVizCore::PolylineItem&>(*item).PointCount()) - 1;
            } else {
                ++points;
            }
            // Items of equal colour fall together in the set, just as equal vertex colours do on
            // the GLB side.
            colours.insert(Linear(item->GetColor()));
        }
        EXPECT_EQ(found->triangles, triangles);
        EXPECT_EQ(found->segments, segments);
        EXPECT_EQ(found->points, points);
        // Positions: faces and lines to half a quantum of the 16-bit frame, points to float.
        const double quantum = QuantumOf(model);
        for (std::size_t k = 0; k < 3; ++k) {
            // Only a feature made purely of points gets the tight tolerance. The others are
            // allowed the largest quantum of the file, whichever mesh they come from, so the check
            // is looser for finely scaled meshes.
            const double tolerance = found->points > 0 && found->triangles + found->segments == 0 ? 1e-5 : quantum;
            EXPECT_NEAR(found->low[k], low[k], tolerance) << "axis " << k;
            EXPECT_NEAR(found->high[k], high[k], tolerance) << "axis " << k;
        }
        // Colours per vertex, or in the material where a primitive has one; byte rounding
        // of the two ways may differ by one.
        ASSERT_EQ(found->colours.size(), colours.size());
        // Both sets are sorted the same way, so their colours pair up by position. The loop tests
        // only the first set's end, and the size check above keeps b within its own.
        for (auto a = found->colours.begin(), b = colours.begin(); a != found->colours.end(); ++a, ++b) {
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_LE(std::abs((*a)[k] - (*b)[k]), 1) << "channel " << k;
        }
    });
    // The walk proves that every node has a feature; equal counts prove that the GLB has no
    // feature beyond those.
    EXPECT_EQ(row, features.size());
}

TEST_F(GlbExportTest, EveryFaceEdgeAndVertexLeadsBackToItsNode) { ExpectEveryNodeAFeature(*session, model, bytes); }

TEST_F(GlbExportTest, TheOutlineHasOneNodePerShownTopLevelEntityNamedAsInTheModel) {
    ASSERT_EQ(model.scenes.size(), 1u);
    std::vector<std::string> top;
    for (int node : model.scenes[0].nodes) {
        top.push_back(model.nodes.at(static_cast<std::size_t>(node)).name);
        // tinygltf leaves rotation empty when a node has none, so four values mean that a
        // quaternion is present. Both top nodes need one, as neither is a child of the other.
        EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(node)).rotation.size(), 4u) << "+Z up becomes +Y up";
    }
    EXPECT_EQ(top, (std::vector<std::string>{"ROOT", "geometry"}));
    const tinygltf::Node& root = model.nodes.at(static_cast<std::size_t>(model.scenes[0].nodes[0]));
    ASSERT_EQ(root.children.size(), 1u);
    const tinygltf::Node& part = model.nodes.at(static_cast<std::size_t>(root.children[0]));
    EXPECT_EQ(part.name, "PART");
    EXPECT_EQ(part.extras.Get("render_id").Get<std::string>(), "0/part");
    std::vector<std::string> names;
    for (int child : part.children)
        names.push_back(model.nodes.at(static_cast<std::size_t>(child)).name);
    // Six of the seven entities remain. This check is fatal because the lines below index up to
    // names[5].
    ASSERT_EQ(names.size(), 6u) << "the hidden block has no node";
    EXPECT_EQ(names[0], "red");
    EXPECT_EQ(names[1], "glass");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the tag after it open.
    EXPECT_EQ(names[2].rfind("BODY ", 0), 0u) << "an unnamed wire: its scene name and tag";
    EXPECT_EQ(names[3], "dot");
    EXPECT_EQ(names[4].rfind("FACET_BODY ", 0), 0u);
    EXPECT_EQ(names[5], "axes");

    const tinygltf::Node& red = model.nodes.at(static_cast<std::size_t>(part.children[0]));
    EXPECT_EQ(red.extras.Get("kind").Get<std::string>(), "body");
    EXPECT_EQ(red.extras.Get("render_id").Get<std::string>(), "0/part/70000");
    EXPECT_EQ(red.extras.Get("entity_id").Get<std::string>(), "70000/10003/70000");
    EXPECT_EQ(red.extras.Get("tooltip").Get<std::string>(), "Body\ntarget id: 70000\nowner id: 70000");
    // The second number is the count of features under the node: 6 faces, 12 edges and 8 vertices
    // make 26.
    EXPECT_EQ(red.extras.Get("features").Get(1).GetNumberAsInt(), 6 + 12 + 8);
    EXPECT_EQ(red.mesh, -1) << "outline nodes hold no geometry";
}

TEST_F(GlbExportTest, GeometryIsMergedPerOpacityAndShapeWithNormalsOnlyWhereFacesAreCurved) {
    ASSERT_EQ(model.meshes.size(), 1u);
    // Counts primitives by what is allowed to keep them apart; two with the same key could have
    // been merged.
    std::map<std::tuple<double, int, bool>, int> primitives; // (alpha, mode, normals)
    std::set<int> materials;
    for (const tinygltf::Primitive& primitive : model.meshes[0].primitives) {
        const tinygltf::Material& material = model.materials.at(static_cast<std::size_t>(primitive.material));
        SCOPED_TRACE(material.name);
        // Inserting reports false for an index already present, which would mean that two
        // primitives share a material.
        EXPECT_TRUE(materials.insert(primitive.material).second) << "a material per primitive";
        const double alpha = material.pbrMetallicRoughness.baseColorFactor[3];
        const bool normals = primitive.attributes.count("NORMAL") > 0;
        // A new key starts at 0, so the first primitive of a kind gives 1 and a second one would
        // give 2.
        EXPECT_EQ(++primitives[std::make_tuple(alpha, primitive.mode, normals)], 1) << "one primitive per kind";
        EXPECT_EQ(material.alphaMode, alpha < 1.0 ? "BLEND" : "OPAQUE");
        if (normals) {
            // A transparency of 0.5 leaves half of 255, expected here as 127.
            EXPECT_EQ(material.name, "curved faces, alpha 127") << "only the sphere is curved";
        }
        EXPECT_TRUE(primitive.extensions.count("EXT_mesh_features"));
        // Faces and lines quantized; points keep floats.
        const tinygltf::Accessor& position =
            model.accessors.at(static_cast<std::size_t>(primitive.attributes.at("POSITION")));
        EXPECT_EQ(position.componentType, primitive.mode == TINYGLTF_MODE_POINTS ? TINYGLTF_COMPONENT_TYPE_FLOAT
                                                                                 : TINYGLTF_COMPONENT_TYPE_SHORT);
    }
    // Opaque faces, edges, points; the sphere's faces blended.
    EXPECT_EQ(primitives.size(), 4u);
    // Core glTF does not allow shorts as positions, so a loader must know this extension. The
    // feature ids are not listed as required, so a viewer that ignores them can still draw the
    // model.
    EXPECT_EQ(model.extensionsRequired, std::vector<std::string>{"KHR_mesh_quantization"});
}

TEST_F(GlbExportTest, ThousandsOfColoursKeepAHandfulOfPrimitives) {
    std::string text = R"({"format": "quorviz-model/1", "entities": [)";
    for (int i = 0; i < 1000; ++i) {
        // The three digits of i give the colour, so all 1000 differ: 237 becomes 0.7, 0.3, 0.2.
        // Unit blocks placed 2 apart do not touch.
        text += std::string(i ? "," : "") + R"({"kind": "block", "size": [1, 1, 1], "color": [)" +
                std::to_string(i % 10 / 10.0) + "," + std::to_string(i / 10 % 10 / 10.0) + "," +
                std::to_string(i / 100 / 10.0) + R"(], "transform": {"translate": [)" + std::to_string(2 * i) +
                ", 0, 0]}}";
    }
    const std::unique_ptr<RenderSession> many = Rendered(text + "]}");
    tinygltf::Model glb;
    std::string error;
    ASSERT_TRUE(Load(ExportGlb(many->Scene(), many->Renderer(), many->Names()), glb, error)) << error;
    ASSERT_EQ(glb.meshes.size(), 1u);
    EXPECT_EQ(glb.meshes[0].primitives.size(), 3u) << "faces, edges, vertices";
    EXPECT_EQ(glb.materials.size(), 3u);
    // With only three materials the 1000 colours cannot be in them, so the faces must carry
    // colours per vertex.
    EXPECT_EQ(glb.meshes[0].primitives[0].attributes.count("COLOR_0"), 1u);
}

/// Tori placed as copies (one turned and moved, one scaled, one of another colour) and a block.
std::string Wheels(int copies) {
    // The base and the odd torus are always there, and each wheel brings its own leading comma, so
    // the text is valid JSON for zero copies as well.
    std::string text = R"({"format": "quorviz-model/1", "entities": [
        {"name": "base", "kind": "block", "size": [60, 60, 2]},
        {"name": "odd", "kind": "torus", "major_radius": 10, "minor_radius": 3, "color": [0.9, 0.4, 0.2]})";
    for (int i = 0; i < copies; ++i) {
        // Wheels stand in rows of ten, 30 apart, each turned 17 degrees further than the one
        // before, and only number 1 has scale 2. Wheel 12, for example, is at (60, 30, 5), turned
        // by 204 degrees.
        text += R"(, {"name": "wheel)" + std::to_string(i) +
                R"(", "kind": "torus", "major_radius": 10, "minor_radius": 3, "color": [0.2, 0.4, 0.9],)" +
                R"( "transform": {"translate": [)" + std::to_string(30 * (i % 10)) + "," +
                std::to_string(30 * (i / 10)) + R"(, 5], "rotate": {"axis": [1, 0.5, 0], "degrees": )" +
                std::to_string(17 * i) + R"(}, "scale": )" + (i == 1 ? "2" : "1") + "}}";
    }
    return text + "]}";
}

class GlbInstanceTest : public ::testing::Test {
protected:
    // With placed set, the session's placements tell the exporter which bodies are copies of one
    // shape; with empty placements everything is merged, which gives the size to compare with.
    std::string Export(RenderSession& rendered, bool placed) {
        return ExportGlb(rendered.Scene(), rendered.Renderer(), rendered.Names(),
                         placed ? rendered.Placements() : BodyPlacements());
    }
    tinygltf::Model Read(const std::string& glb) {
        tinygltf::Model out;
        std::string error;
        // A fatal assertion needs a function that returns nothing, so a failed load is only
        // recorded here and the caller goes on with what was read.
        EXPECT_TRUE(Load(glb, out, error)) << error;
        return out;
    }
};

TEST_F(GlbInstanceTest, CopiesOfAShapeAreWrittenOnceAndStillNameTheirOwnEntities) {
    const std::unique_ptr<RenderSession> session = Rendered(Wheels(4));
    const std::string bytes = Export(*session, true);
    const tinygltf::Model model = Read(bytes);
    // Copies share one mesh whose ids are local, so this passes only if each copy's first id leads
    // to its own rows and its matrix to its own place.
    ExpectEveryNodeAFeature(*session, model, bytes);
    std::map<std::string, int> meshOf;
    // Looking up a name that the file lacks would give 0, which the checks on the base, the odd
    // torus and the wheels all reject.
    for (const tinygltf::Node& node : model.nodes)
        meshOf[node.name] = node.mesh;
    EXPECT_EQ(model.meshes.size(), 2u) << "the merged geometry, the wheel";
    EXPECT_EQ(meshOf["geometry"], 0);
    EXPECT_EQ(meshOf["base"], -1) << "too small to be written once";
    EXPECT_EQ(meshOf["odd"], -1) << "another colour: merged";
    EXPECT_GT(meshOf["wheel0"], 0);
    EXPECT_EQ(meshOf["wheel2"], meshOf["wheel0"]);
    EXPECT_EQ(meshOf["wheel3"], meshOf["wheel0"]);
    EXPECT_EQ(meshOf["wheel1"], meshOf["wheel0"]) << "scaled, the same geometry in its frame";
    // Sharing the wheel must save more than a quarter of the file, although each copy still adds
    // its outline nodes and table rows.
    EXPECT_LT(bytes.size(), Export(*session, false).size() * 3 / 4);
}

TEST_F(GlbInstanceTest, AHundredCopiesTakeTheGeometryOfOne) {
    // Three copies already include the scaled one, so both files hold the same variety of shapes
    // and differ only in how many wheels there are.
    const std::unique_ptr<RenderSession> one = Rendered(Wheels(3)), hundred = Rendered(Wheels(100));
    const tinygltf::Model a = Read(Export(*one, true)), b = Read(Export(*hundred, true));
    ASSERT_EQ(a.buffers.size(), 1u);
    ASSERT_EQ(b.buffers.size(), 1u);
    // The merged geometry and the wheel's in each: the same bytes, whatever the number of copies.
    EXPECT_EQ(a.meshes.size(), b.meshes.size());
    // Only the binary buffer has to match; the JSON part still grows with the nodes and feature
    // rows of each copy.
    EXPECT_EQ(a.buffers[0].data.size(), b.buffers[0].data.size());
}

TEST(GlbExportEmptyTest, AnEmptyModelGivesAGlbWithAnEmptyOutline) {
    const std::unique_ptr<RenderSession> session = Rendered(R"({"format": "quorviz-model/1", "entities": []})");
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(Load(ExportGlb(session->Scene(), session->Renderer(), session->Names()), model, error)) << error;
    EXPECT_TRUE(model.meshes.empty());
    // Without geometry there must be no buffer at all, not one of length zero, while the feature
    // table is still present with a count of 0.
    EXPECT_TRUE(model.buffers.empty());
    EXPECT_EQ(model.extras.Get("quorviz_features").Get("count").GetNumberAsInt(), 0);
}
