/*
 * Keeps the name and traits of the entity kinds in one table and answers lookups from it in both
 * directions, kind to row and name to kind, so both directions use the same names. Describing an
 * entity for messages uses only its own path and name.
 */
#include "ModelData.h"
#include "InputError.h"

namespace QuorVizTool {

namespace {

struct KindInfo {
    EntityKind kind;
    const char* name;
    bool body;
    bool subEntities;
};

const KindInfo kKinds[] = {
    {EntityKind::Block, "block", true, true},    {EntityKind::Cylinder, "cylinder", true, true},
    {EntityKind::Cone, "cone", true, true},      {EntityKind::Sphere, "sphere", true, true},
    {EntityKind::Torus, "torus", true, true},    {EntityKind::Sheet, "sheet", true, true},
    {EntityKind::Wire, "wire", true, true},      {EntityKind::Mesh, "mesh", true, false},
    {EntityKind::Wcs, "wcs", false, false},      {EntityKind::Point, "point", false, false},
    {EntityKind::Vertex, "vertex", false, true}, {EntityKind::Edge, "edge", false, true},
    {EntityKind::Face, "face", false, true},     {EntityKind::Collection, "collection", false, false},
};

// A kind without a row gets the first one, block, so the reference returned is valid for the whole
// run and callers have no failure to test for.
const KindInfo& Info(EntityKind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) return info;
    }
    return kKinds[0];
}

} // namespace

const char* KindName(EntityKind kind) { return Info(kind).name; }
bool IsBodyKind(EntityKind kind) { return Info(kind).body; }
bool HasSubEntities(EntityKind kind) { return Info(kind).subEntities; }

// The match is exact and case-sensitive: "mesh" gives Mesh, while "Mesh" gives no value.
std::optional<EntityKind> KindFromName(const std::string& name) {
    for (const KindInfo& info : kKinds) {
        if (name == info.name) return info.kind;
    }
    return std::nullopt;
}

std::string DescribeEntity(const EntityData& data) {
    return data.name.empty() ? data.path : data.path + " (" + Quoted(data.name) + ")";
}

} // namespace QuorVizTool
