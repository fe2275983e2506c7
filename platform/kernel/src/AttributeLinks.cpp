#include "AttributeLinks.h"

#include "Deletion.h"
#include "QuorKernel/Attributes.h"

#include <algorithm>

void attach_attribute(ENTITY* owner, ATTRIB* attrib) {
    attrib->set_owner(owner);
    owner->attributes_rw().push_back(attrib);
    owner->backup();
}

void remove_attribute(ATTRIB* attrib) {
    ENTITY* owner = attrib->owner();
    auto& list = owner->attributes_rw();
    list.erase(std::find(list.begin(), list.end(), attrib));
    owner->backup();
    delete_entity_tree(attrib);
}
