#pragma once
class ENTITY;

namespace QuorViz {

/// The value of the named attribute `name` of `entity` when it is an integer attribute
/// (ATTRIB_GEN_INTEGER): true with `value` set. A missing attribute, a failed lookup or an
/// attribute of that name of another type all give false with `value` untouched.
bool findIntegerAttribute(ENTITY* entity, const char* name, int& value);

/// True when the model hides `entity`: its integer "ATTRIB_XQUOR_SHOW" is 0, or it has exactly
/// one face and that face carries "QELATTRIB_UNBOUNDED_PLANE" (whatever the show value says).
/// Both lookups are always made. Kernel exceptions of the lookups pass to the caller.
bool isHiddenByAttributes(ENTITY* entity);

} // namespace QuorViz
