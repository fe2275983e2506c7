/*
 * Turns caller-supplied float and index arrays into mesh, polyline and point items, returning null
 * for input it rejects. Each create call first consults the fault set for its kind, then validates
 * its arguments, and only then asks the bin for a kept item, making a new one when there is none.
 * The result is a raw pointer that the caller owns; SceneBuilder::AddGeometryItem takes that
 * ownership over.
 */
#include "ItemBin.h"

#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/TestKnobs.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace QELVizCore {

namespace {

// A count of floats or indices that can stand for whole triples.
bool IsTripleCount(int count) { return count >= 0 && count % 3 == 0; }

// Whether `count` elements can be read from `data`.
bool Readable(const void* data, int count) { return count == 0 || data != nullptr; }

const char* CallName(GeometryKind kind) {
    switch (kind) {
    case GeometryKind::Mesh:
        return "CreateMesh";
    case GeometryKind::Polyline:
        return "CreatePolyline";
    case GeometryKind::Point:
        return "CreatePoint";
    }
    return "Create";
}

// True when every one of the `count` indices names one of `vertexCount` vertices. One pass
// without an early exit, so that it vectorises; a negative index is a huge unsigned one.
bool IndicesWithin(const int* indices, int count, int vertexCount) {
    // With 4 vertices, indices 0 to 3 pass, while 4 and -1 (converted to the largest unsigned
    // value) set `outside`. With no vertices, any index fails, but an empty index list still
    // passes.
    const auto vertices = static_cast<unsigned>(vertexCount);
    unsigned outside = 0;
    for (int i = 0; i < count; ++i)
        outside |= static_cast<unsigned>(static_cast<unsigned>(indices[i]) >= vertices);
    return outside == 0;
}

// The kind of each plain item type, for the bin of its kind.
template <class Item> GeometryKind KindOf();
template <> GeometryKind KindOf<MeshItem>() { return GeometryKind::Mesh; }
template <> GeometryKind KindOf<PolylineItem>() { return GeometryKind::Polyline; }
template <> GeometryKind KindOf<PointItem>() { return GeometryKind::Point; }

} // namespace

AGeometryItemFactory::AGeometryItemFactory()
    : faults_{Fault::None, Fault::None, Fault::None}, bin_(std::make_unique<ItemBin>()) {}

AGeometryItemFactory::~AGeometryItemFactory() = default;

// The downcast holds because the bin keeps only items whose exact type matches their kind. Only
// the id and colour are reset here; a reused item still carries its former geometry, so the caller
// must overwrite every other field.
template <class Item> std::unique_ptr<Item> AGeometryItemFactory::Reuse(std::uint64_t id) {
    std::unique_ptr<AGeometryItem> kept = bin_->Take(KindOf<Item>());
    if (!kept) return nullptr;
    kept->id_ = id;
    kept->color_ = RGBAColor();
    return std::unique_ptr<Item>(static_cast<Item*>(kept.release()));
}

AGeometryItem* AGeometryItemFactory::CreateMesh(const std::uint64_t& id, const float* positions, const float* normals,
                                                const int* indices, int positionCount, int normalCount, int indexCount,
                                                int flags) {
    // Tested before the arguments, so a set fault shows even when the input would be rejected
    // anyway.
    if (Faulted(GeometryKind::Mesh)) return nullptr;
    if (!IsTripleCount(positionCount) || !IsTripleCount(normalCount) || !IsTripleCount(indexCount)) return nullptr;
    // Normals are optional, but when present there must be one per position.
    if (normalCount != 0 && normalCount != positionCount) return nullptr;
    if (!Readable(positions, positionCount) || !Readable(normals, normalCount) || !Readable(indices, indexCount))
        return nullptr;
    // Reads the indices, so it must follow the null checks. Counts are in floats: 12 position
    // floats make 4 vertices.
    if (!IndicesWithin(indices, indexCount, positionCount / 3)) return nullptr;
    std::unique_ptr<MeshItem> mesh = Reuse<MeshItem>(id);
    if (!mesh) mesh.reset(new MeshItem(id, {}, {}, {}));
    // Replaces the old contents within the kept capacity where they fit. Should an allocation
    // throw, `mesh` still owns the item and frees it.
    mesh->positions_.assign(positions, positions + positionCount);
    mesh->normals_.assign(normals, normals + normalCount);
    mesh->indices_.assign(indices, indices + indexCount);
    mesh->flags_ = flags;
    return mesh.release();
}

AGeometryItem* AGeometryItemFactory::CreatePolyline(const std::uint64_t& id, const float* points, int count) {
    if (Faulted(GeometryKind::Polyline)) return nullptr;
    // Unlike a mesh, a polyline may not be empty: 3 floats, a single point, is the least accepted.
    if (!IsTripleCount(count) || count == 0 || points == nullptr) return nullptr;
    std::unique_ptr<PolylineItem> line = Reuse<PolylineItem>(id);
    if (!line) line.reset(new PolylineItem(id, {}));
    line->points_.assign(points, points + count);
    return line.release();
}

AGeometryItem* AGeometryItemFactory::CreatePoint(const std::uint64_t& id, const float* xyz) {
    if (Faulted(GeometryKind::Point)) return nullptr;
    if (xyz == nullptr) return nullptr;
    std::unique_ptr<PointItem> point = Reuse<PointItem>(id);
    if (!point) return new PointItem(id, xyz[0], xyz[1], xyz[2]);
    std::copy(xyz, xyz + 3, point->xyz_);
    return point.release();
}

void AGeometryItemFactory::SetFault(GeometryKind kind, Fault fault) { faults_[static_cast<int>(kind)] = fault; }

void AGeometryItemFactory::ClearFaults() {
    for (Fault& fault : faults_)
        fault = Fault::None;
}

// Returns true only for ReturnNull; the throwing faults leave through the create call before it
// has taken anything from the bin.
bool AGeometryItemFactory::Faulted(GeometryKind kind) const {
    switch (faults_[static_cast<int>(kind)]) {
    case Fault::None:
        return false;
    case Fault::ReturnNull:
        return true;
    case Fault::ThrowStd:
        throw std::runtime_error(std::string(CallName(kind)) + " failed");
    case Fault::ThrowOther:
        throw static_cast<int>(kind);
    }
    return false;
}

} // namespace QELVizCore
