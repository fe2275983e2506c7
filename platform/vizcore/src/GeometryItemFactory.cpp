#include <QELVizCore/GeometryItems.h>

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

} // namespace

AGeometryItem* AGeometryItemFactory::CreateMesh(const std::uint64_t& id, const float* positions, const float* normals,
                                                const int* indices, int positionCount, int normalCount, int indexCount,
                                                int /*flags*/) {
    if (Faulted(GeometryKind::Mesh)) return nullptr;
    if (!IsTripleCount(positionCount) || !IsTripleCount(normalCount) || !IsTripleCount(indexCount)) return nullptr;
    if (normalCount != 0 && normalCount != positionCount) return nullptr;
    if (!Readable(positions, positionCount) || !Readable(normals, normalCount) || !Readable(indices, indexCount))
        return nullptr;
    // Copied first, then checked in one pass without an early exit, so the check runs on whole
    // vectors; a negative index is a huge unsigned one.
    std::vector<int> copied(indices, indices + indexCount);
    const auto vertexCount = static_cast<unsigned>(positionCount / 3);
    unsigned outside = 0;
    for (int index : copied)
        outside |= static_cast<unsigned>(static_cast<unsigned>(index) >= vertexCount);
    if (outside != 0) return nullptr;
    return new MeshItem(id, std::vector<float>(positions, positions + positionCount),
                        std::vector<float>(normals, normals + normalCount), std::move(copied));
}

AGeometryItem* AGeometryItemFactory::CreatePolyline(const std::uint64_t& id, const float* points, int count) {
    if (Faulted(GeometryKind::Polyline)) return nullptr;
    if (!IsTripleCount(count) || count == 0 || points == nullptr) return nullptr;
    return new PolylineItem(id, std::vector<float>(points, points + count));
}

AGeometryItem* AGeometryItemFactory::CreatePoint(const std::uint64_t& id, const float* xyz) {
    if (Faulted(GeometryKind::Point)) return nullptr;
    if (xyz == nullptr) return nullptr;
    return new PointItem(id, xyz[0], xyz[1], xyz[2]);
}

void AGeometryItemFactory::SetFault(GeometryKind kind, Fault fault) { faults_[static_cast<int>(kind)] = fault; }

void AGeometryItemFactory::ClearFaults() {
    for (Fault& fault : faults_)
        fault = Fault::None;
}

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
