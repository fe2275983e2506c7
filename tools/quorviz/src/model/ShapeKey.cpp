#include "ShapeKey.h"
#include <cstdio>

namespace QuorVizTool {

namespace {

/// Exact text of a number (hexadecimal floating point), and a separator.
void Add(std::string& key, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a,", value);
    key += text;
}

void Add(std::string& key, const Vec3& v) {
    Add(key, v.x);
    Add(key, v.y);
    Add(key, v.z);
}

} // namespace

std::string ShapeKey(const EntityData& data) {
    // A CAD file's bodies have a key each (CadBodyShapeKey).
    if (!IsBodyKind(data.kind) || data.kind == EntityKind::Cad) return std::string();
    std::string key = std::string(KindName(data.kind)) + ":";
    Add(key, data.size);
    for (const double value : {data.radius, data.topRadius, data.height, data.majorRadius, data.minorRadius})
        Add(key, value);
    for (const Vec3& point : data.points)
        Add(key, point);
    key += data.closed ? "closed," : ",";
    key += data.circle ? "circle," : ",";
    Add(key, data.center);
    Add(key, data.normal);
    key += data.unboundedPlane ? "unbounded," : ",";
    // A mesh file named by several entities is read once: its faces are one object.
    if (data.meshFaces) {
        char address[32];
        std::snprintf(address, sizeof address, "%p", static_cast<const void*>(data.meshFaces.get()));
        key += address;
    }
    return key;
}

std::string CadBodyShapeKey(const CadBody& body) {
    // A CAD file is read once, and every placement of a part holds that part's one shape.
    char address[32];
    std::snprintf(address, sizeof address, "cad:%p", static_cast<const void*>(body.shape.get()));
    return address;
}

} // namespace QuorVizTool
