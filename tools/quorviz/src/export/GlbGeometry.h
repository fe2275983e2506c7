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

/// The arrays of a GLB's meshes as they are encoded, one mesh after another: the JSON members
/// and the binary data they describe.
struct GlbEncoder {
    std::string meshes, materials, accessors, views;
    std::vector<std::string> binary; ///< encoded arrays in buffer order
    std::size_t offset = 0;          ///< bytes so far
    int accessorCount = 0, materialCount = 0, meshCount = 0;

    /// Adds one array: its buffer view and accessor; `extra` ends the accessor's JSON. Returns
    /// the accessor's number.
    int Add(std::string bytes, int componentType, bool normalized, const char* type, std::size_t count, int stride,
            bool indices, const std::string& extra);
    /// The members "meshes", "materials", "accessors", "bufferViews", "buffers", each with a
    /// leading comma.
    std::string Members() const;
    /// Appends the binary data and gives it back.
    void AppendBinary(std::string& out);
};

/// The geometry of one GLB mesh: vertices merged per opacity and shape, so that a model
/// keeps a handful of primitives whatever its colours. Colours go per vertex (COLOR_0) where a
/// primitive holds several, else into its material. Positions of faces and lines are written
/// as 16-bit integers and normals as bytes (KHR_mesh_quantization) in a frame that the mesh's
/// node maps back (Frame); points keep float positions in that frame, so a vertex reads back
/// at single precision.
class GlbGeometry {
public:
    /// Adds one vertex of `shape` in `color`, with its feature id; returns its index in its
    /// primitive. `normal` (unit) is read for smooth faces only.
    std::uint32_t Vertex(Shape shape, const QELVizCore::RGBAColor& color, const float* position, const float* normal,
                         std::uint32_t feature);
    /// Adds the indices of one triangle or segment of `shape` in `color`.
    void Indices(Shape shape, const QELVizCore::RGBAColor& color, std::initializer_list<std::uint32_t> indices);
    /// The index the next vertex of `shape` in `color` gets.
    std::uint32_t NextVertex(Shape shape, const QELVizCore::RGBAColor& color);

    bool Empty() const { return buckets_.empty(); }
    std::size_t VertexCount() const;
    bool Quantized() const;
    /// Puts new feature numbers into every vertex: `renumbered[old]`.
    void Renumber(const std::vector<float>& renumbered);
    /// Whether `other` holds the same primitives, vertices, colours, feature ids and indices,
    /// its positions within `tolerance` and its normals within a thousandth.
    bool SameAs(const GlbGeometry& other, double tolerance) const;
    /// Adds every vertex to `target`, placed by `matrix` (columns: x, y, z axes and origin)
    /// and with feature `features[id]` for feature id `id`.
    void MergeInto(GlbGeometry& target, const double matrix[12], const std::vector<std::uint32_t>& features) const;

    /// The frame of the encoded positions: a point p is written as (p - center) / scale.
    void Frame(double center[3], double& scale) const;
    /// Encodes the mesh, named `name`, into `encoder`, and gives the vertices back.
    void Encode(GlbEncoder& encoder, const std::string& name);

private:
    struct Bucket {
        std::vector<float> positions, normals, features;
        std::vector<std::uint8_t> colors; ///< display (sRGB) RGB, one per vertex
        std::vector<std::uint32_t> indices;
        QELVizCore::RGBAColor first;
        bool mixed = false; ///< vertices of more than one colour
        std::uint32_t featureCount = 0;
        std::uint32_t lastFeature = UINT32_MAX;
    };
    Bucket& BucketFor(Shape shape, const QELVizCore::RGBAColor& color);

    std::map<std::pair<int, int>, Bucket> buckets_; ///< by (alpha, shape)
};

} // namespace QuorVizTool
