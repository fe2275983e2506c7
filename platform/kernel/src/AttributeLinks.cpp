/*
 * Keeps an attribute's owner pointer and the owner's attribute list in step as attributes come and
 * go.
 */
#include "AttributeLinks.h"

#include "Deletion.h"
#include "EntityRecords.h"
#include "QuorKernel/Attributes.h"

#include <algorithm>

void attach_attribute(ENTITY* owner, ATTRIB* attrib) {
    attrib->set_owner(owner);
    attributes_rw(*owner).push_back(attrib);
    owner->backup();
}

void remove_attribute(ATTRIB* attrib) {
    ENTITY* owner = attrib->owner();
    auto& list = attributes_rw(*owner);
    // `attrib` must be in the list, since erasing end() is undefined.
    list.erase(std::find(list.begin(), list.end(), attrib));
    owner->backup();
    delete_entity_tree(attrib);
}
