#pragma once
#include <QELVizCore/Color.h>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QuorVizTool {

/// What a merged primitive holds: curved faces (with normals), flat faces (glTF viewers
/// shade those flat), polylines, points.
enum class Shape { Smooth, Flat, Lines, Points };

/// The geometry of a GLB's one mesh: vertices merged per opacity and shape, so that a model
/// keeps a handful of primitives whatever its colours. Colours go per vertex (COLOR_0) where a
/// primitive holds several, else into its material. Positions of faces and lines are written
/// as 16-bit integers and normals as bytes (KHR_mesh_quantization) in a frame that the mesh's
/// node maps back to model coordinates; points keep float positions in that frame, so a
/// vertex reads back at single precision.
class GlbGeometry {
public:
    /// Adds one vertex (model coordinates) of `shape` in `color`, with its feature id; returns
    /// its index in its primitive. `normal` is read for smooth faces only.
    std::uint32_t Vertex(Shape shape, const QELVizCore::RGBAColor& color, const float* position, const float* normal,
                         std::uint32_t feature);
    /// Adds the indices of one triangle or segment of `shape` in `color`.
    void Indices(Shape shape, const QELVizCore::RGBAColor& color, std::initializer_list<std::uint32_t> indices);
    /// The index the next vertex of `shape` in `color` gets.
    std::uint32_t NextVertex(Shape shape, const QELVizCore::RGBAColor& color);

    bool Empty() const { return buckets_.empty(); }
    bool Quantized() const;
    /// Puts new feature numbers into every vertex: `renumbered[old]`.
    void Renumber(const std::vector<float>& renumbered);

    /// The node members (translation, rotation, scale) that map the mesh's frame to glTF
    /// space, the model's +Z up turned to glTF's +Y up.
    std::string NodeTransform() const;
    /// Encodes the mesh and gives the float arrays back: the JSON members "meshes",
    /// "materials", "accessors", "bufferViews", "buffers" (each with a leading comma); returns
    /// the length of the binary data, which AppendBinary then writes.
    std::size_t Encode(std::string& json);
    void AppendBinary(std::string& out);

private:
    struct Bucket {
        std::vector<float> positions, normals, features;
        std::vector<std::uint8_t> colors; ///< linear RGBA, one per vertex
        std::vector<std::uint32_t> indices;
        QELVizCore::RGBAColor first;
        bool mixed = false; ///< vertices of more than one colour
        std::uint32_t featureCount = 0;
        std::uint32_t lastFeature = UINT32_MAX;
    };
    Bucket& BucketFor(Shape shape, const QELVizCore::RGBAColor& color);
    /// The frame: model point p is centre + scale * q.
    void Frame(double center[3], double& scale) const;

    std::map<std::pair<int, int>, Bucket> buckets_; ///< by (alpha, shape)
    std::vector<std::string> binary_;               ///< encoded arrays in buffer order
};

} // namespace QuorVizTool
