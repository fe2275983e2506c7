#pragma once
#include "ModelData.h"
#include <string>
#include <utility>
#include <vector>

class ENTITY;

namespace QuorVizTool {

/// A body of a "cad" entity, its name in the model (CadBodyName) and its shape's key
/// (CadBodyShapeKey).
struct NamedBody {
    std::string name;
    ENTITY* body = nullptr;
    std::string shapeKey;
};

/// Makes the kernel bodies of a "cad" entity in the default history stream, in the file's
/// order: each from its topology, with the document's colours and transparencies on the body
/// and on the faces that have their own, placed by its assembly location and then by the
/// entity's transform; the entity's colour, transparency and show, when given, apply to every
/// body. When the kernel refuses any of it, the bodies made so far are deleted and InputError
/// "FILE: /path: message" is thrown.
std::vector<NamedBody> BuildCadBodies(const EntityData& data, const std::string& file);

} // namespace QuorVizTool
