#include <QuorKernel/Api.h>
#include <QuorKernel/Attributes.h>
#include <QuorKernel/Entity.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityTag.h>

namespace QuorViz {

namespace {

/// The rule of entityTag, compiled into both ways of asking for it: a pass asks for the tag
/// of every node it makes, and a call through the exported function costs a jump more.
std::uint64_t tagOf(ENTITY* entity) {
    if (const auto* idAttribute =
            dynamic_cast<const ID_ATTRIB*>(find_attrib(entity, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE, -1, -1)))
        return idAttribute->get_id();
    int kernelId = 0;
    api_get_entity_id(entity, kernelId);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kernelId)) + 1u;
}

} // namespace

std::uint64_t entityTag(ENTITY* entity) { return tagOf(entity); }

std::uint64_t AQuorRenderer::tagEntity(ENTITY* entity) const { return tagOf(entity); }

} // namespace QuorViz
