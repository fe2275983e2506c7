#pragma once
#include "JsonValues.h"
#include "MeshFolder.h"
#include "ModelData.h"
#include <string>

namespace QuorVizTool {

/// Reads one entity object (an element of "entities", or the "entity" of an "add"
/// operation) and checks everything that needs no kernel: kinds, fields, types, ranges,
/// names, mesh files (read here, through `meshes`). Collection members are read as names;
/// resolving them is the caller's job.
EntityData ReadEntity(const JsonReader& reader, const Json& value, const std::string& pointer, MeshFolder& meshes);

/// Takes "translate", "rotate" ({"axis", "degrees"}) and "scale" from `object` into
/// `transform`; returns whether any of them was there.
bool ReadTransformFields(JsonObject& object, TransformData& transform);

/// A "show" value: an integer (0 hides) or true / false.
int ReadShow(const JsonReader& reader, const JsonObject::Field& field);

/// Whether `name` can name an entity: 1 to 64 ASCII letters, digits, "_" and "-", starting
/// with a letter or "_" (so names never read as numbers and never hold ":" or ".").
bool IsValidName(const std::string& name);

} // namespace QuorVizTool
