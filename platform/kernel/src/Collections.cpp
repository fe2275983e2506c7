#include "EntityRecords.h"
#include "Membership.h"
#include "QuorKernel/Topology.h"

namespace {

// Adds `member` to the `members` of `holder` once; posts a change of the holder when it was
// added. A deleted entity is neither held nor holds: its stream frees it with no one knowing.
void add_member(ENTITY* holder, quor_member_set& members, ENTITY* member) {
    if (member == nullptr || member == holder || member->is_deleted() || holder->is_deleted()) return;
    if (!members.insert(member)) return;
    membership_add(holder, member);
    holder->backup();
}

void remove_member(ENTITY* holder, quor_member_set& members, ENTITY* member) {
    if (!members.erase(member)) return;
    membership_remove(holder, member);
    holder->backup();
}

} // namespace

QELCOLLECTION::QELCOLLECTION() { quor_records::make<quor_member_set>(room_); }

QELCOLLECTION::~QELCOLLECTION() { quor_records::end<quor_member_set>(room_); }

void QELCOLLECTION::add(ENTITY* member) { add_member(this, members_rw(*this), member); }

void QELCOLLECTION::remove(ENTITY* member) { remove_member(this, members_rw(*this), member); }

int QELCOLLECTION::member_count() const { return members_of(*this).size(); }

void QELCOLLECTION::init() const { members_of(*this).init(); }

ENTITY* QELCOLLECTION::next() const { return members_of(*this).next(); }

QELGROUP::QELGROUP() { quor_records::make<quor_member_set>(room_); }

QELGROUP::~QELGROUP() { quor_records::end<quor_member_set>(room_); }

void QELGROUP::add(ENTITY* member) { add_member(this, members_rw(*this), member); }

void QELGROUP::remove(ENTITY* member) { remove_member(this, members_rw(*this), member); }

const std::vector<ENTITY*>& QELGROUP::members() const { return members_of(*this).items(); }
