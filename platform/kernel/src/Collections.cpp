#include "Membership.h"
#include "QuorKernel/Topology.h"

#include <algorithm>

namespace {

// Adds `member` to `members` of `holder` once; posts a change of the holder when it was added.
void add_member(ENTITY* holder, std::vector<ENTITY*>& members, ENTITY* member) {
    if (member == nullptr || member == holder || !membership_add(holder, member)) return;
    members.push_back(member);
    holder->backup();
}

void remove_member(ENTITY* holder, std::vector<ENTITY*>& members, ENTITY* member) {
    if (member == nullptr || !membership_remove(holder, member)) return;
    members.erase(std::find(members.begin(), members.end(), member));
    holder->backup();
}

} // namespace

void QELCOLLECTION::add(ENTITY* member) { add_member(this, members_, member); }

void QELCOLLECTION::remove(ENTITY* member) { remove_member(this, members_, member); }

ENTITY* QELCOLLECTION::next() const { return cursor_ < members_.size() ? members_[cursor_++] : nullptr; }

void QELGROUP::add(ENTITY* member) { add_member(this, members_, member); }

void QELGROUP::remove(ENTITY* member) { remove_member(this, members_, member); }
