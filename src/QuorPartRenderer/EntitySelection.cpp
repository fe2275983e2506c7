#include "NamedAttributes.h"
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

namespace {

/// Named integer attribute of a collection: its group type.
const char* const groupTypeAttributeName = "ATTRIB_XQUOR_GROUP_TYPE";
/// Group type whose collections keep their members out of the scene.
const int manufacturingGroupType = 3;

bool excludesMembers(ENTITY* entity) {
    if (!is_QELCOLLECTION(entity)) return false;
    int groupType = 0;
    return findIntegerAttribute(entity, groupTypeAttributeName, groupType) && groupType == manufacturingGroupType;
}

} // namespace

void AQuorRenderer::getEntitiesToRender(ENTITY_LIST& result) {
    ENTITY_LIST entities;
    getEntitiesImpl(entities);

    // Collect every exclusion first, so a member listed before its collection is left out too.
    ENTITY_LIST excluded;
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (!excludesMembers(entity)) continue;
        const auto* collection = static_cast<const QELCOLLECTION*>(entity);
        collection->init();
        while (ENTITY* member = collection->next())
            excluded.add(member, 1);
    }

    result.clear();
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (excluded.lookup(entity) < 0) result.add(entity, 1);
    }
}

} // namespace QuorViz
