/*
 * Gives an entity's tag: its id attribute if present, otherwise the kernel's id plus one, so an id
 * of -1 becomes 0.
 */
#include "EntityTags.h"
#include <QuorKernel/QuorKernel.h>

namespace QuorVizTool {

std::uint64_t EntityTag(ENTITY* entity) {
    if (const ATTRIB* attribute = find_attrib(entity, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE)) {
        return static_cast<const ID_ATTRIB*>(attribute)->get_id();
    }
    int id = -1;
    api_get_entity_id(entity, id);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(id) + 1);
}

} // namespace QuorVizTool
