#include "ModelLoader.h"
#include "EntityReader.h"
#include "Files.h"
#include "InputError.h"
#include "JsonDocument.h"
#include "JsonValues.h"
#include "MeshFile.h"
#include "MeshLimits.h"
#include "Placement.h"
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace QuorVizTool {

namespace {

const char* const kFormat = "quorviz-model/1";

/// The entity names that exist at one point of the model file: all of "entities" first, then
/// as the edit script adds and deletes them; for bodies, also where their moves have put them.
class NameTable {
public:
    void Define(const JsonReader& reader, const EntityData& data) {
        const Entry entry{data.kind, Placement(data.transform.value_or(TransformData()))};
        if (data.cad) {
            for (const CadBody& body : data.cad->bodies) {
                const std::string name = CadBodyName(data, body);
                if (!live_.emplace(name, entry).second) {
                    reader.Fail(JsonPointerChild(data.path, "file"),
                                "its body " + Quoted(name) + " has the name of another entity");
                }
            }
            return;
        }
        if (data.name.empty()) return;
        if (!live_.emplace(data.name, entry).second) {
            reader.Fail(JsonPointerChild(data.path, "name"), "duplicate name " + Quoted(data.name));
        }
    }

    // The live names are searched first because a name stays in deleted_ even after it is defined
    // again; deleted_ only picks the clearer message. There is no return after the last Fail, so
    // this relies on Fail not returning.
    EntityKind Resolve(const JsonReader& reader, const std::string& name, const std::string& pointer) const {
        const auto found = live_.find(name);
        if (found != live_.end()) return found->second.kind;
        if (deleted_.count(name))
            reader.Fail(pointer, "unknown name " + Quoted(name) + " (deleted by an earlier edit)");
        reader.Fail(pointer, "unknown name " + Quoted(name));
    }

    /// Follows the body `name` (resolved already) through `move`; a placement out of bounds
    /// fails at `pointer`.
    void Move(const JsonReader& reader, const std::string& name, const TransformData& move,
              const std::string& pointer) {
        Entry& entry = live_.at(name);
        // The bounds apply to the transform and all moves so far taken together, so a move that is
        // modest by itself can still fail here. The new placement is stored only once both checks
        // have passed.
        const Placement next = entry.placement.Then(move);
        if (!next.ScaleInBounds()) {
            char scale[32];
            std::snprintf(scale, sizeof scale, "%g", next.Scale());
            reader.Fail(pointer, "the scale of " + Quoted(name) + " would reach " + scale +
                                     ": a body's transform and moves together scale it by 1e-6 to 1e6");
        }
        if (!next.TranslationInBounds()) {
            reader.Fail(pointer, Quoted(name) + " would move beyond +-1e12: a body's transform and moves together "
                                                "keep it within +-1e12");
        }
        entry.placement = next;
    }

    void Remove(const std::string& name) {
        live_.erase(name);
        deleted_.insert(name);
    }

    // Resolve is called for its failure alone; the kind it returns is not needed. The collection
    // must be defined already, or naming itself would be reported as an unknown name instead of by
    // the message below. An empty member name fails too, since Define never enters one.
    void CheckMembers(const JsonReader& reader, const EntityData& data) const {
        for (std::size_t i = 0; i < data.members.size(); ++i) {
            const std::string pointer = JsonPointerChild(JsonPointerChild(data.path, "members"), i);
            Resolve(reader, data.members[i], pointer);
            if (data.members[i] == data.name) reader.Fail(pointer, "a collection cannot hold itself");
        }
    }

private:
    struct Entry {
        EntityKind kind;
        Placement placement;
    };

    std::map<std::string, Entry> live_;
    std::set<std::string> deleted_;
};

/// The explicit ids of the entities that exist at one point of the model file: no two may
/// share one, or the scene would show two entities by one tag.
class IdTable {
public:
    // Entities without an explicit id are not tracked. The stored description lets a clash name
    // the other holder: if an entity at /entities/0 has id 7, a second 7 is reported as also the
    // id of /entities/0, with that entity's name if it has one.
    void Define(const JsonReader& reader, const EntityData& data) {
        if (!data.id) return;
        const auto known = live_.find(*data.id);
        if (known != live_.end()) {
            reader.Fail(JsonPointerChild(data.path, "id"),
                        "id " + std::to_string(*data.id) + " is also the id of " + known->second);
        }
        live_.emplace(*data.id, DescribeEntity(data));
        // Lets Remove find the id from the name, which is all a delete operation gives. An unnamed
        // entity cannot be deleted, so its id stays taken for the rest of the file.
        if (!data.name.empty()) byName_[data.name] = *data.id;
    }

    // Frees the id for a later add. A name without an explicit id has no entry, and nothing
    // happens.
    void Remove(const std::string& name) {
        const auto found = byName_.find(name);
        if (found == byName_.end()) return;
        live_.erase(found->second);
        byName_.erase(found);
    }

private:
    std::map<std::uint32_t, std::string> live_; ///< id -> the entity, described
    std::map<std::string, std::uint32_t> byName_;
};

/// What an entity's name and id must agree with at its point of the file.
struct Identities {
    NameTable names;
    IdTable ids;

    // Names go first: a duplicate live name fails there, before IdTable could overwrite the id it
    // keeps under that name.
    void Define(const JsonReader& reader, const EntityData& data) {
        names.Define(reader, data);
        ids.Define(reader, data);
    }
};

/// What the entities of a model hold together, in the model and added by its edits, held
/// within the limits: triangles of meshes and CAD files (MeshLimits::kTriangles) and points and vertices
/// (kModelPointLimit).
class ModelSize {
public:
    void Count(const JsonReader& reader, const EntityData& data) {
        if (data.meshFaces || data.cad) {
            if (data.meshFaces) {
                for (const facet_face_data& face : *data.meshFaces)
                    triangles_ += face.triangles.size() / 3;
            }
            if (data.cad) triangles_ += data.cad->triangles;
            if (triangles_ > MeshLimits::kTriangles) {
                reader.Fail(data.path, "the model's meshes would hold more than " +
                                           std::to_string(MeshLimits::kTriangles) + " triangles");
            }
        }
        if ((data.kind == EntityKind::Point || data.kind == EntityKind::Vertex) && ++points_ > kModelPointLimit) {
            reader.Fail(data.path,
                        "the model would hold more than " + std::to_string(kModelPointLimit) + " points and vertices");
        }
    }

private:
    std::size_t triangles_ = 0, points_ = 0;
};

/// Every field name that a model file may use somewhere (the loader's and the entity
/// reader's); fields of other names are not built when the file is parsed, only rejected.
bool IsModelField(const std::string& name) {
    // A field that any reader starts to use must be added here as well, or files using it are
    // rejected. The test knows only the name, not the place: "radius" at the top level passes here
    // and is caught by RejectUnknown on that object.
    static const std::set<std::string> kFields = {"axis",
                                                  "center",
                                                  "circle",
                                                  "closed",
                                                  "color",
                                                  "corners",
                                                  "degrees",
                                                  "edges",
                                                  "edits",
                                                  "entities",
                                                  "entity",
                                                  "faces",
                                                  "file",
                                                  "format",
                                                  "from",
                                                  "group_type",
                                                  "height",
                                                  "id",
                                                  "index",
                                                  "kind",
                                                  "major_radius",
                                                  "members",
                                                  "minor_radius",
                                                  "name",
                                                  "normal",
                                                  "op",
                                                  "origin",
                                                  "points",
                                                  "position",
                                                  "radius",
                                                  "rotate",
                                                  "scale",
                                                  "show",
                                                  "size",
                                                  "source",
                                                  "target",
                                                  "to",
                                                  "top_radius",
                                                  "transform",
                                                  "translate",
                                                  "transparency",
                                                  "triangles",
                                                  "unbounded_plane",
                                                  "vertices",
                                                  "x_axis",
                                                  "y_axis"};
    return kFields.count(name) > 0;
}

struct OpName {
    const char* name;
    EditKind kind;
};

const OpName kOps[] = {{"color", EditKind::Color},   {"transparency", EditKind::Transparency},
                       {"show", EditKind::Show},     {"move", EditKind::Move},
                       {"delete", EditKind::Delete}, {"add", EditKind::Add}};

EditOp ReadOp(const JsonReader& reader, const Json& value, const std::string& pointer, MeshFolder& meshes,
              Identities& identities, ModelSize& size) {
    NameTable& names = identities.names;
    JsonObject object(reader, value, pointer);
    EditOp op;
    op.path = pointer;
    const JsonObject::Field opField = object.Require("op");
    const std::string opName = reader.String(*opField.value, opField.pointer);
    const OpName* known = nullptr;
    for (const OpName& candidate : kOps) {
        if (opName == candidate.name) known = &candidate;
    }
    if (!known) reader.Fail(opField.pointer, "unknown op " + Quoted(opName));
    op.kind = known->kind;

    if (op.kind == EditKind::Add) {
        const JsonObject::Field entity = object.Require("entity");
        auto data = std::make_shared<EntityData>(ReadEntity(reader, *entity.value, entity.pointer, meshes));
        identities.Define(reader, *data);
        size.Count(reader, *data);
        names.CheckMembers(reader, *data);
        op.entity = std::move(data);
    } else {
        const JsonObject::Field target = object.Require("target");
        op.target = reader.String(*target.value, target.pointer);
        const EntityKind kind = names.Resolve(reader, op.target, target.pointer);
        switch (op.kind) {
        case EditKind::Color:
            op.color = object.Vector("color", kUnitRange);
            break;
        case EditKind::Transparency:
            op.transparency = object.Number("transparency", kUnitRange);
            break;
        case EditKind::Show:
            op.show = ReadShow(reader, object.Require("show"));
            break;
        case EditKind::Move:
            if (!IsBodyKind(kind)) {
                reader.Fail(target.pointer, Quoted(op.target) + " is a " + KindName(kind) + ": only bodies move");
            }
            if (!ReadTransformFields(object, op.move))
                reader.Fail(pointer, "give \"translate\", \"rotate\" or \"scale\"");
            names.Move(reader, op.target, op.move, pointer);
            break;
        case EditKind::Delete:
            names.Remove(op.target);
            identities.ids.Remove(op.target);
            break;
        case EditKind::Add:
            break;
        }
    }
    object.RejectUnknown(" for op " + Quoted(opName));
    return op;
}

/// The warning about a CAD file of `entity` that was read only in part, if any.
void WarnOfSkipped(const ModelData& model, const EntityData& entity, std::vector<std::string>& warnings) {
    if (!entity.cad || entity.cad->skipped.empty()) return;
    warnings.push_back("quorviz: warning: " + model.file + ": " + JsonPointerChild(entity.path, "file") +
                       ": CAD file " + Quoted(entity.cadFile) + " read in part (" + entity.cad->skipped +
                       "): drawing what was read");
}

/// A CAD file as a model of its own: one "cad" entity, no name, no edits.
ModelData LoadCadFile(const std::string& path, const LoadOptions& options) {
    const std::filesystem::path file(path);
    MeshFolder folder(file.parent_path().string(), false, options.cad);
    ModelData model;
    model.file = path;
    EntityData entity;
    entity.path = "/entities/0";
    entity.kind = EntityKind::Cad;
    try {
        entity.cad = folder.ReadCad(file.filename().string());
    } catch (const MeshFileError& error) {
        throw InputError::InFile(path, error.what());
    } catch (const CadFileError& error) {
        throw InputError::InFile(path, error.what());
    }
    if (!entity.cad->skipped.empty())
        model.warnings.push_back("quorviz: warning: " + path + ": read in part (" + entity.cad->skipped +
                                 "): drawing what was read");
    model.entities.push_back(std::move(entity));
    return model;
}

} // namespace

// Also becomes ModelData::file for standard input. It has no directory part, so InputFiles leaves
// relative mesh paths as they are, which matches the current directory used for loading.
const char* const kStandardInputName = "<stdin>";

ModelData LoadModelText(const std::string& text, const std::string& file, const std::string& baseDirectory,
                        const LoadOptions& options) {
    MeshFolder meshes(baseDirectory, options.meshFilesAnywhere, options.cad);
    const Json document = ParseJsonDocument(text, file, IsModelField);
    const JsonReader reader(file);
    JsonObject root(reader, document, "");
    ModelData model;
    model.file = file;

    const JsonObject::Field format = root.Require("format");
    if (reader.String(*format.value, format.pointer) != kFormat) {
        reader.Fail(format.pointer, std::string("expected \"") + kFormat + "\"");
    }
    if (const JsonObject::Field source = root.Take("source")) {
        const std::string name = reader.String(*source.value, source.pointer);
        if (name == "part") {
            model.source = ModelSource::Part;
        } else if (name == "list") {
            model.source = ModelSource::List;
        } else {
            reader.Fail(source.pointer, "expected \"part\" or \"list\"");
        }
    }

    const JsonObject::Field entities = root.Require("entities");
    const JsonObject::Field edits = root.Take("edits");
    root.RejectUnknown();

    Identities identities;
    ModelSize size;
    const NameTable& names = identities.names;
    const Json& list = reader.Array(*entities.value, entities.pointer);
    for (std::size_t i = 0; i < list.size(); ++i) {
        model.entities.push_back(ReadEntity(reader, list[i], JsonPointerChild(entities.pointer, i), meshes));
        identities.Define(reader, model.entities.back());
        size.Count(reader, model.entities.back());
        WarnOfSkipped(model, model.entities.back(), model.warnings);
    }
    for (const EntityData& data : model.entities)
        names.CheckMembers(reader, data);

    if (edits) {
        const Json& steps = reader.Array(*edits.value, edits.pointer);
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const std::string stepPointer = JsonPointerChild(edits.pointer, s);
            const Json& ops = reader.Array(steps[s], stepPointer);
            EditStep step;
            for (std::size_t o = 0; o < ops.size(); ++o) {
                step.push_back(ReadOp(reader, ops[o], JsonPointerChild(stepPointer, o), meshes, identities, size));
                if (step.back().entity) WarnOfSkipped(model, *step.back().entity, model.warnings);
            }
            model.edits.push_back(std::move(step));
        }
    }
    return model;
}

ModelData LoadModelFile(const std::string& path, const LoadOptions& options) {
    if (path == "-") {
        std::string text;
        try {
            text = ReadStandardInput(kModelFileLimit);
        } catch (const FileReadError& error) {
            throw InputError::InFile(kStandardInputName, error.Code() ? "cannot read: " + std::string(error.what())
                                                                      : std::string(error.what()));
        }
        return LoadModelText(text, kStandardInputName, "", options);
    }
    if (IsCadFileName(path)) return LoadCadFile(path, options);
    std::string text;
    try {
        InputFile file(path);
        text = file.ReadAll(kModelFileLimit);
    } catch (const FileReadError& error) {
        if (error.Code() != 0) throw InputError::InFile(path, "cannot read: " + std::string(error.what()));
        if (std::string(error.what()) == "not a regular file")
            throw InputError::InFile(path, "not a regular file (give a file, or - for standard input)");
        throw InputError::InFile(path, error.what());
    }
    return LoadModelText(text, path, std::filesystem::path(path).parent_path().string(), options);
}

} // namespace QuorVizTool
