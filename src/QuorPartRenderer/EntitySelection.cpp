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

    // One walk collects every exclusion and, while there is none, the result: a model without
    // excluding collections, the usual one, is walked once.
    ENTITY_LIST excluded;
    result.clear();
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (excludesMembers(entity)) {
            const auto* collection = static_cast<const QELCOLLECTION*>(entity);
            collection->init();
            while (ENTITY* member = collection->next())
                excluded.add(member, 1);
        }
        result.add(entity, 1);
    }
    if (excluded.iteration_count() == 0) return;

    // All exclusions are known only now, so a member listed before its collection is left out
    // too: the result is made again.
    result.clear();
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (excluded.lookup(entity) < 0) result.add(entity, 1);
    }
}

} // namespace QuorViz
