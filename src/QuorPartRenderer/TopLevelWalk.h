#pragma once
#include <QuorKernel/Attributes.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Topology.h>

#include <cstddef>

namespace QuorViz {

namespace detail {

inline void prefetchBytes(const void* object, std::size_t bytes) {
    constexpr std::size_t line = 64;
    const char* at = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += line)
        __builtin_prefetch(at + offset);
}

/// First stage of asking for a top-level entity ahead of its turn: its own object, as much of
/// it as a body holds.
inline void prefetchObject(const ENTITY* entity) {
    if (entity != nullptr) prefetchBytes(entity, sizeof(BODY));
}

/// Second stage, once the object has arrived: what a pass reads of it next, its attributes
/// and the first level of its topology.
inline void prefetchParts(const ENTITY* entity) {
    if (entity == nullptr) return;
    for (const ATTRIB* attribute : entity->attributes())
        prefetchBytes(attribute, sizeof(ATTRIB));
    if (entity->entity_type() != QUOR_BODY_TYPE) return;
    for (const LUMP* lump : static_cast<const BODY*>(entity)->lumps())
        prefetchBytes(lump, sizeof(LUMP));
}

} // namespace detail

/// `visit(entity)` for each entity of `entities` in order (the list's cursor is used). The
/// entities two and one places ahead are asked for meanwhile, so that on a model larger than
/// the cache each top-level entity does not start with a chain of memory round trips.
template <class Visit> void forEachTopLevel(const ENTITY_LIST& entities, Visit&& visit) {
    entities.init();
    ENTITY* entity = entities.next();
    ENTITY* following = entities.next();
    detail::prefetchObject(following);
    while (entity != nullptr) {
        ENTITY* const afterThat = entities.next();
        detail::prefetchObject(afterThat);
        detail::prefetchParts(following);
        visit(entity);
        entity = following;
        following = afterThat;
    }
}

} // namespace QuorViz
