/*
 * Holds the small lookups and name helpers that go with ModelData. One table, kKinds, answers
 * every question about an entity kind, in both directions between kind and name. InputFiles
 * gathers the paths a model depends on.
 */
#include "ModelData.h"
#include "InputError.h"
#include <filesystem>

namespace QuorVizTool {

namespace {

struct KindInfo {
    EntityKind kind;
    const char* name;
    bool body;
    bool subEntities;
};

// Each EntityKind needs a row here: Info falls back to the first row, so a kind without one would
// be reported as a block.
const KindInfo kKinds[] = {
    {EntityKind::Block, "block", true, true},    {EntityKind::Cylinder, "cylinder", true, true},
    {EntityKind::Cone, "cone", true, true},      {EntityKind::Sphere, "sphere", true, true},
    {EntityKind::Torus, "torus", true, true},    {EntityKind::Sheet, "sheet", true, true},
    {EntityKind::Wire, "wire", true, true},      {EntityKind::Mesh, "mesh", true, false},
    {EntityKind::Wcs, "wcs", false, false},      {EntityKind::Point, "point", false, false},
    {EntityKind::Vertex, "vertex", false, true}, {EntityKind::Edge, "edge", false, true},
    {EntityKind::Face, "face", false, true},     {EntityKind::Collection, "collection", false, false},
    {EntityKind::Cad, "cad", true, false},
};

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

// The model file comes first, then the entities' files, then those the edit steps add. A file
// named twice is listed twice. An absolute mesh or CAD path replaces the folder when joined to it.
std::vector<std::string> InputFiles(const ModelData& data) {
    std::vector<std::string> files{data.file};
    const std::filesystem::path folder = std::filesystem::path(data.file).parent_path();
    const auto add = [&](const EntityData& entity) {
        if (!entity.meshFile.empty()) files.push_back((folder / entity.meshFile).string());
        if (!entity.cadFile.empty()) files.push_back((folder / entity.cadFile).string());
    };
    for (const EntityData& entity : data.entities)
        add(entity);
    for (const EditStep& step : data.edits) {
        for (const EditOp& op : step) {
            // The pointer is null for an operation that carries no entity.
            if (op.entity) add(*op.entity);
        }
    }
    return files;
}

// The match is exact, so "Block" finds nothing.
std::optional<EntityKind> KindFromName(const std::string& name) {
    for (const KindInfo& info : kKinds) {
        if (name == info.name) return info.kind;
    }
    return std::nullopt;
}

std::string CadBodyName(const EntityData& data, const CadBody& body) {
    return data.name.empty() ? body.name : data.name + "/" + body.name;
}

std::string DescribeEntity(const EntityData& data) {
    return data.name.empty() ? data.path : data.path + " (" + Quoted(data.name) + ")";
}

} // namespace QuorVizTool
