/*
 * Keeps a process-wide table from each member to the set of its holders, with one mutex around
 * every access.
 */
#include "Membership.h"

#include "MemberSet.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const ENTITY*, quor_member_set> holders; // member -> its holders
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void membership_add(ENTITY* holder, ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.holders[member].insert(holder);
}

void membership_remove(const ENTITY* holder, const ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.holders.find(member);
    if (it == r.holders.end()) return;
    it->second.erase(holder);
    // Dropping the empty set keeps the table from growing with members nobody holds.
    if (it->second.size() == 0) r.holders.erase(it);
}

std::vector<ENTITY*> membership_holders(const ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.holders.find(member);
    // The list is copied under the lock, so a caller can call membership_remove while looping over
    // it.
    return it == r.holders.end() ? std::vector<ENTITY*>() : it->second.items();
}
