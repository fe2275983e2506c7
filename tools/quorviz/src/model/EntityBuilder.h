#pragma once
#include "ModelData.h"
#include <functional>
#include <stdexcept>
#include <string>

class ENTITY;

namespace QuorVizTool {

/// A kernel call that failed; `what()` names the call's purpose and the kernel's message.
class KernelRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Finds the entity a collection member's name stands for (null when there is none).
using EntityLookup = std::function<ENTITY*(const std::string& name)>;

/// Makes `data` as a top-level kernel entity in the default history stream, with its
/// transform, colour, transparency, show and id attributes and its per-face / edge / vertex
/// styles; a collection starts empty. When the kernel refuses any of it (geometry it cannot
/// build, an index beyond the faces the entity has), the partly made entity is deleted and
/// InputError "FILE: /path: message" is thrown.
/// A "cad" entity is many bodies: BuildCadBodies makes those.
ENTITY* BuildEntity(const EntityData& data, const std::string& file);

/// Puts the members that `data` names into the collection `collection`.
void AddCollectionMembers(ENTITY* collection, const EntityData& data, const EntityLookup& members);

// Changes shared by building and editing; each throws KernelRefusal when the kernel refuses.
void SetEntityColor(ENTITY* entity, const Vec3& color);
void SetEntityTransparency(ENTITY* entity, double transparency);
/// Replaces the entity's "ATTRIB_XQUOR_SHOW" value.
void SetEntityShow(ENTITY* entity, int show);
/// Applies the transform after the body's current one.
void MoveEntity(ENTITY* entity, const TransformData& transform);

} // namespace QuorVizTool
