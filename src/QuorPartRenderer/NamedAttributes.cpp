#include "NamedAttributes.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/Attributes.h>
#include <QuorKernel/EntityList.h>

namespace QuorViz {

namespace {

/// Integer on an entity; 0 hides it.
const char* const showAttributeName = "ATTRIB_XQUOR_SHOW";
/// Present on the only face of a sheet; hides the sheet.
const char* const unboundedPlaneAttributeName = "QELATTRIB_UNBOUNDED_PLANE";

/// The named attribute `name` of `entity` of any type; null when it has none or the lookup fails.
ATTRIB_GEN_NAME* findNamedAttribute(ENTITY* entity, const char* name) {
    ATTRIB_GEN_NAME* attribute = nullptr;
    const outcome result = api_find_named_attribute(entity, name, attribute);
    return result.ok() ? attribute : nullptr;
}

} // namespace

bool findIntegerAttribute(ENTITY* entity, const char* name, int& value) {
    const auto* integer = dynamic_cast<const ATTRIB_GEN_INTEGER*>(findNamedAttribute(entity, name));
    if (integer == nullptr) return false;
    value = integer->value();
    return true;
}

bool isHiddenByAttributes(ENTITY* entity) {
    int show = 1;
    bool hidden = findIntegerAttribute(entity, showAttributeName, show) && show == 0;
    ENTITY_LIST faces;
    api_get_faces(entity, faces, 0, nullptr);
    if (faces.iteration_count() == 1 && findNamedAttribute(faces.first(), unboundedPlaneAttributeName) != nullptr)
        hidden = true;
    return hidden;
}

} // namespace QuorViz
