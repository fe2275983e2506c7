#pragma once
#include "Color.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace QELVizCore {

class ItemBin;

enum class GeometryKind { Mesh, Polyline, Point };

/// A piece of geometry in a scene node: an id of the caller's choice and a colour (default
/// opaque black). Owned by the node once added (SceneBuilder::AddGeometryItem), freed with it.
class AGeometryItem {
public:
    virtual ~AGeometryItem() = default;
    virtual GeometryKind Kind() const = 0;
    std::uint64_t Id() const { return id_; }
    void SetColor(const RGBAColor& c) { color_ = c; }
    const RGBAColor& GetColor() const { return color_; }

protected:
    explicit AGeometryItem(std::uint64_t id) : id_(id) {}

private:
    friend class AGeometryItemFactory; // renames the items it reuses
    std::uint64_t id_;
    RGBAColor color_;
};

/// Triangles: positions and normals x, y, z per vertex (normals may be absent), three indices
/// per triangle, and the flags the mesh was made with (AGeometryItemFactory::CreateMesh).
class MeshItem : public AGeometryItem {
public:
    MeshItem(std::uint64_t id, std::vector<float> positions, std::vector<float> normals, std::vector<int> indices,
             int flags = 1)
        : AGeometryItem(id), positions_(std::move(positions)), normals_(std::move(normals)),
          indices_(std::move(indices)), flags_(flags) {}
    GeometryKind Kind() const override { return GeometryKind::Mesh; }
    const std::vector<float>& Positions() const { return positions_; }
    const std::vector<float>& Normals() const { return normals_; }
    const std::vector<int>& Indices() const { return indices_; }
    std::size_t VertexCount() const { return positions_.size() / 3; }
    std::size_t TriangleCount() const { return indices_.size() / 3; }
    int Flags() const { return flags_; }

private:
    friend class AGeometryItemFactory; // fills the items it reuses
    std::vector<float> positions_, normals_;
    std::vector<int> indices_;
    int flags_;
};

/// A connected line through its points, x, y, z per point.
class PolylineItem : public AGeometryItem {
public:
    PolylineItem(std::uint64_t id, std::vector<float> points) : AGeometryItem(id), points_(std::move(points)) {}
    GeometryKind Kind() const override { return GeometryKind::Polyline; }
    const std::vector<float>& Points() const { return points_; }
    std::size_t PointCount() const { return points_.size() / 3; }

private:
    friend class AGeometryItemFactory;
    std::vector<float> points_;
};

class PointItem : public AGeometryItem {
public:
    PointItem(std::uint64_t id, float x, float y, float z) : AGeometryItem(id), xyz_{x, y, z} {}
    GeometryKind Kind() const override { return GeometryKind::Point; }
    const float* Position() const { return xyz_; }

private:
    friend class AGeometryItemFactory;
    float xyz_[3];
};

/// Makes geometry items; every call copies the arrays it is given and keeps no pointer into
/// them. The items are the caller's until handed to SceneBuilder::AddGeometryItem. The factory
/// of a scene builder reuses the small items the scene frees, so a scene built again allocates
/// little; it keeps them until it goes. Making items from several threads is safe; the test
/// knobs are set while no thread makes items.
class AGeometryItemFactory {
public:
    AGeometryItemFactory();
    virtual ~AGeometryItemFactory();
    AGeometryItemFactory(const AGeometryItemFactory&) = delete;
    AGeometryItemFactory& operator=(const AGeometryItemFactory&) = delete;
    /// `positionCount`, `normalCount`, `indexCount` are element counts (3 per vertex / triangle).
    /// Null for negative or non-multiple-of-3 counts, normals whose count differs from the
    /// positions' (0 = none), or an index outside the positions. `flags` is reserved (pass 1);
    /// the item keeps it (MeshItem::Flags) and a scene dump shows any other value.
    virtual AGeometryItem* CreateMesh(const std::uint64_t& id, const float* positions, const float* normals,
                                      const int* indices, int positionCount, int normalCount, int indexCount,
                                      int flags);
    /// `count` floats, 3 per point, at least one point; null otherwise.
    virtual AGeometryItem* CreatePolyline(const std::uint64_t& id, const float* points, int count);
    /// One point of three floats; null for a null `xyz`.
    virtual AGeometryItem* CreatePoint(const std::uint64_t& id, const float* xyz);

    /// Test knobs (the faults are listed in TestKnobs.h): make every further call for a kind of
    /// item come back null, or throw, until cleared.
    enum class Fault : int;
    void SetFault(GeometryKind kind, Fault fault);
    void ClearFaults();

protected:
    /// Applies the armed fault of `kind`: returns true when the call must return null.
    bool Faulted(GeometryKind kind) const;

private:
    friend class SceneBuilder; // hands the items its scene frees to the bin
    /// A kept item of type `Item` renamed to `id` with the default colour; null when none is kept.
    template <class Item> std::unique_ptr<Item> Reuse(std::uint64_t id);

    Fault faults_[3];              ///< None until armed
    std::unique_ptr<ItemBin> bin_; ///< freed items kept for reuse
};

} // namespace QELVizCore
