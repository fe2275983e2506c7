/*
 * Gives an entity its number: the id held by its ID attribute if it has one, or else the kernel's
 * id plus one.
 */
#include <QuorKernel/Api.h>
#include <QuorKernel/Attributes.h>
#include <QuorKernel/Entity.h>
#include <QuorViz/EntityTag.h>

namespace QuorViz {

std::uint64_t entityTag(ENTITY* entity) {
    if (const auto* idAttribute =
            dynamic_cast<const ID_ATTRIB*>(find_attrib(entity, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE, -1, -1)))
        return idAttribute->get_id();
    int kernelId = 0;
    api_get_entity_id(entity, kernelId);
    // Kernel id 0 gives 1.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kernelId)) + 1u;
}

} // namespace QuorViz
