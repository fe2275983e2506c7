/*
 * Turns a scene tree into the bytes of a binary glTF file. ExportGlb walks the tree and hands each
 * node to one GlbBuilder, which appends nodes, meshes, accessors and materials to a single model
 * while vertex and index bytes gather in one shared buffer. These objects refer to each other by
 * index in the model's lists, so entries are appended and never reordered or removed. AddNode
 * depends on a parent being visited before its children, and Finish must come last because it
 * moves the gathered bytes out of the builder.
 */
#include "GlbExporter.h"
#include "GltfModel.h"
#include "InputError.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#ifndef QUORVIZ_VERSION
// Used when the build defines no version; the text ends up in the generator field of the asset.
#define QUORVIZ_VERSION "0"
#endif

namespace QuorVizTool {

namespace {

using QELVizCore::NodeKind;
using QELVizCore::RGBAColor;
using QELVizCore::SceneNode;
using tinygltf::Value;

const char* KindText(NodeKind kind) {
    switch (kind) {
    case NodeKind::Scene:
        return "scene";
    case NodeKind::Container:
        return "container";
    case NodeKind::Body:
        return "body";
    case NodeKind::Group:
        return "group";
    case NodeKind::Entity:
        return "entity";
    }
    // Reached just for a value outside the enumerators above, so the "kind" extra is never empty.
    return "unknown";
}

/// glTF colour factors are linear; scene colours are display (sRGB) values.
double LinearChannel(unsigned short channel) {
    // Values above 255 count as 255, so the result stays within 0 to 1. For example 128 gives c =
    // 0.502 and a linear value of about 0.216, while 10 gives c = 0.039, which takes the straight
    // part of the curve and yields about 0.003.
    const double c = std::min(channel, static_cast<unsigned short>(255)) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

class GlbBuilder {
public:
    explicit GlbBuilder(QELVizCore::ARenderer& renderer) : renderer_(renderer) {
        model_.asset.version = "2.0";
        model_.asset.generator = std::string("quorviz ") + QUORVIZ_VERSION;
        model_.scenes.emplace_back();
        model_.defaultScene = 0;
    }

    void AddNode(const SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        tinygltf::Node out;
        out.name = QELVizCore::ToUtf8(node.name);
        out.extras = Extras(node, path);
        // An index of -1, which tinygltf reads as no mesh, marks a node without drawable items.
        out.mesh = AddMesh(node);
        // The position this node takes when it is pushed below; nothing may be added to the node
        // list in between.
        const int index = static_cast<int>(model_.nodes.size());
        // Cutting the list to the depth leaves just the ancestors of this node, with its parent
        // last. With {0, 1, 2} and a node at depth 1 it becomes {0}, and {0, index} after the push
        // below. The depth may therefore grow by at most one from one call to the next; a skipped
        // level would be filled with node 0.
        parents_.resize(static_cast<std::size_t>(depth));
        // The quaternion is in x, y, z, w order and turns by -90 degrees, taking (x, y, z) to (x,
        // z, -y). Deeper nodes inherit the turn from their top-level ancestor and must not repeat
        // it.
        if (depth == 0) {
            // Model space is +Z up, glTF is +Y up: a quarter turn about X on every top-level node.
            out.rotation = {-std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5)};
            model_.scenes[0].nodes.push_back(index);
        } else {
            model_.nodes[static_cast<std::size_t>(parents_.back())].children.push_back(index);
        }
        model_.nodes.push_back(std::move(out));
        parents_.push_back(index);
    }

    std::string Finish() {
        // glTF does not allow a buffer of zero length, so a scene without geometry is written with
        // no buffer at all.
        if (!bin_.empty()) {
            tinygltf::Buffer buffer;
            buffer.data = std::move(bin_);
            // This is the one buffer of the model, which is why AddAccessor can name buffer 0
            // before it exists.
            model_.buffers.push_back(std::move(buffer));
        }
        std::ostringstream out;
        tinygltf::TinyGLTF writer;
        // The last two arguments ask for JSON without pretty printing and for the binary
        // container.
        if (!writer.WriteGltfSceneToStream(&model_, out, false, true)) throw OutputError("cannot encode the GLB");
        return out.str();
    }

private:
    Value Extras(const SceneNode& node, const QELVizCore::RenderId& path) {
        Value::Object extras;
        extras["kind"] = Value(std::string(KindText(node.kind)));
        // Ids are written as text because readers that hold JSON numbers as doubles lose exactness
        // above 2^53.
        extras["id"] = Value(std::to_string(node.id));
        if (node.kind == NodeKind::Container) extras["container_type"] = Value(node.type);
        if (node.kind == NodeKind::Body) extras["entity_type"] = Value(static_cast<int>(QELVizCore::ET_BODY));
        if (node.kind == NodeKind::Group) extras["entity_type"] = Value(node.type);
        if (node.kind == NodeKind::Entity) {
            // An entity takes its type from the group directly above it; under another kind of
            // parent the field is left out.
            if (node.parent && node.parent->kind == NodeKind::Group) extras["entity_type"] = Value(node.parent->type);
            // The channels are written as stored, neither capped at 255 nor made linear as they
            // are in Material.
            extras["color"] = Value(Value::Array{Value(int(node.color.red)), Value(int(node.color.green)),
                                                 Value(int(node.color.blue)), Value(int(node.color.alpha))});
        }
        QELVizCore::EntityId entity;
        // The answer comes back in `entity`. If its type is ET_UNKNOWN afterwards, the node gets
        // neither "entity_id" nor "tooltip".
        renderer_.Convert(path, entity);
        if (entity.GetType() != QELVizCore::ET_UNKNOWN) {
            Value::Object id;
            id["first"] = Value(std::to_string(entity.GetFirstId()));
            id["type"] = Value(static_cast<int>(entity.GetType()));
            id["second"] = Value(std::to_string(entity.GetSecondId()));
            extras["entity_id"] = Value(std::move(id));
            extras["tooltip"] = Value(QELVizCore::ToUtf8(renderer_.GetToolTip(path)));
        }
        return Value(std::move(extras));
    }

    // Makes one primitive per usable item and returns the index of the new mesh, or -1 when no
    // item was usable, since glTF does not allow a mesh without primitives.
    int AddMesh(const SceneNode& node) {
        tinygltf::Mesh mesh;
        mesh.name = QELVizCore::ToUtf8(node.name);
        for (const auto& item : node.items) {
            tinygltf::Primitive primitive;
            bool ok = false;
            // The kind decides the downcast, so it must agree with the real class of the item. A
            // kind without a case leaves `ok` false and the item is dropped.
            switch (item->Kind()) {
            case QELVizCore::GeometryKind::Mesh:
                ok = MeshPrimitive(static_cast<const QELVizCore::MeshItem&>(*item), primitive);
                break;
            case QELVizCore::GeometryKind::Polyline: {
                const auto& line = static_cast<const QELVizCore::PolylineItem&>(*item);
                ok = line.PointCount() > 0;
                if (ok) {
                    primitive.attributes["POSITION"] = Positions(line.Points());
                    // A line strip needs two vertices, so a polyline of a single point is drawn as
                    // a point.
                    primitive.mode = line.PointCount() > 1 ? TINYGLTF_MODE_LINE_STRIP : TINYGLTF_MODE_POINTS;
                }
                break;
            }
            case QELVizCore::GeometryKind::Point: {
                const float* p = static_cast<const QELVizCore::PointItem&>(*item).Position();
                primitive.attributes["POSITION"] = Positions(std::vector<float>(p, p + 3));
                primitive.mode = TINYGLTF_MODE_POINTS;
                ok = true;
                break;
            }
            }
            // Dropped items have added no accessor yet, because each case tests for emptiness
            // before it writes, so no unused bytes stay in the buffer.
            if (!ok) continue;
            primitive.material = Material(item->GetColor());
            Value::Object extras;
            extras["item_id"] = Value(std::to_string(item->Id()));
            primitive.extras = Value(std::move(extras));
            mesh.primitives.push_back(std::move(primitive));
        }
        if (mesh.primitives.empty()) return -1;
        model_.meshes.push_back(std::move(mesh));
        return static_cast<int>(model_.meshes.size()) - 1;
    }

    bool MeshPrimitive(const QELVizCore::MeshItem& item, tinygltf::Primitive& primitive) {
        if (item.VertexCount() == 0 || item.TriangleCount() == 0) return false;
        primitive.attributes["POSITION"] = Positions(item.Positions());
        // A copy, because Normalise scales in place and may give up halfway.
        std::vector<float> normals = item.Normals();
        // glTF wants as many normals as positions. When the sizes differ or one normal has no
        // direction, the attribute is left out for the whole item and the triangles are still
        // written.
        if (normals.size() == item.Positions().size() && Normalise(normals)) {
            primitive.attributes["NORMAL"] =
                AddAccessor(normals.data(), normals.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                            TINYGLTF_TYPE_VEC3, item.VertexCount(), TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        // The accessor below declares unsigned 32-bit components, so the indices are converted to
        // exactly that type first. They count from the first vertex of this item, as each item has
        // a POSITION accessor of its own.
        std::vector<std::uint32_t> indices(item.Indices().begin(), item.Indices().end());
        primitive.indices =
            AddAccessor(indices.data(), indices.size() * sizeof(std::uint32_t), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                        TINYGLTF_TYPE_SCALAR, indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        return true;
    }

    /// Unit normals, as glTF requires; false when one cannot be made unit (a zero normal).
    static bool Normalise(std::vector<float>& normals) {
        for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
            // The squares are summed in double, since a component as small as 1e-30 would square
            // to zero in float.
            const double length = std::sqrt(double(normals[i]) * normals[i] + double(normals[i + 1]) * normals[i + 1] +
                                            double(normals[i + 2]) * normals[i + 2]);
            // Written as a negated comparison so that a NaN length is refused along with a zero
            // one. A normal (0, 0, 2) passes with length 2 and becomes (0, 0, 1).
            if (!(length > 1e-12)) return false;
            for (std::size_t k = 0; k < 3; ++k)
                normals[i + k] = static_cast<float>(normals[i + k] / length);
        }
        return true;
    }

    // Stores packed x, y, z triples and records their bounds, which glTF requires on POSITION
    // accessors.
    int Positions(const std::vector<float>& points) {
        const int accessor = AddAccessor(points.data(), points.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                         TINYGLTF_TYPE_VEC3, points.size() / 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        std::vector<double> low(3, 0.0), high(3, 0.0);
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                // The first point replaces the starting zeros, which would otherwise widen the
                // box: x values 2 and 5 must give a minimum of 2, not 0.
                low[k] = i == 0 ? points[k] : std::min(low[k], double(points[i + k]));
                high[k] = i == 0 ? points[k] : std::max(high[k], double(points[i + k]));
            }
        }
        model_.accessors[static_cast<std::size_t>(accessor)].minValues = low;
        model_.accessors[static_cast<std::size_t>(accessor)].maxValues = high;
        return accessor;
    }

    /// Appends `bytes` as a buffer view of its own (4-byte aligned) and an accessor over it.
    int AddAccessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count, int target) {
        // Padding goes in before the offset is read, so it belongs to no view. Current callers
        // write whole 4-byte values, which already keep the size a multiple of 4; the loop matters
        // once a narrower type is stored.
        while (bin_.size() % 4 != 0)
            bin_.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bin_.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* begin = static_cast<const unsigned char*>(data);
        bin_.insert(bin_.end(), begin, begin + bytes);
        model_.bufferViews.push_back(view);

        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model_.bufferViews.size()) - 1;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        model_.accessors.push_back(std::move(accessor));
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    int Material(const RGBAColor& color) {
        // Each channel has 16 bits of its own, so different colours cannot share a key: (1, 2, 3,
        // 255) packs to 0x00010002000300FF.
        const std::uint64_t key = (std::uint64_t(color.red) << 48) | (std::uint64_t(color.green) << 32) |
                                  (std::uint64_t(color.blue) << 16) | color.alpha;
        const auto found = materials_.find(key);
        if (found != materials_.end()) return found->second;
        tinygltf::Material material;
        material.name = "color " + std::to_string(color.red) + "," + std::to_string(color.green) + "," +
                        std::to_string(color.blue) + "," + std::to_string(color.alpha);
        // Alpha is a plain fraction and not a display value, so it skips LinearChannel.
        const double alpha = std::min(color.alpha, static_cast<unsigned short>(255)) / 255.0;
        material.pbrMetallicRoughness.baseColorFactor = {LinearChannel(color.red), LinearChannel(color.green),
                                                         LinearChannel(color.blue), alpha};
        // Set explicitly because glTF assumes a fully metallic surface when the factor is absent.
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = 0.6;
        material.alphaMode = color.alpha < 255 ? "BLEND" : "OPAQUE";
        material.doubleSided = true;
        model_.materials.push_back(std::move(material));
        const int index = static_cast<int>(model_.materials.size()) - 1;
        materials_.emplace(key, index);
        return index;
    }

    QELVizCore::ARenderer& renderer_;
    tinygltf::Model model_;
    // Accessor bytes gathered so far. Byte offsets in the views count from its start, so bytes may
    // only be added at the end.
    std::vector<unsigned char> bin_;
    std::vector<int> parents_; ///< glTF node index by depth, along the walk
    // Material index by packed colour, which lets items of the same colour share one material.
    std::map<std::uint64_t, int> materials_;
};

} // namespace

// The builder lives for this call alone, so nothing carries over between exports. An encoding
// failure leaves as OutputError.
std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer) {
    GlbBuilder builder(renderer);
    WalkScene(scene.Root(), [&builder](const SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        builder.AddNode(node, path, depth);
    });
    return builder.Finish();
}

} // namespace QuorVizTool
