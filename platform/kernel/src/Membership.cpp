#include "Membership.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const ENTITY*, std::vector<ENTITY*>> holders;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

bool membership_add(ENTITY* holder, ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<ENTITY*>& holders = r.holders[member];
    if (std::find(holders.begin(), holders.end(), holder) != holders.end()) return false;
    holders.push_back(holder);
    return true;
}

bool membership_remove(ENTITY* holder, ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.holders.find(member);
    if (it == r.holders.end()) return false;
    std::vector<ENTITY*>& holders = it->second;
    auto pos = std::find(holders.begin(), holders.end(), holder);
    if (pos == holders.end()) return false;
    holders.erase(pos);
    if (holders.empty()) r.holders.erase(it);
    return true;
}

std::vector<ENTITY*> membership_holders(const ENTITY* member) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.holders.find(member);
    return it == r.holders.end() ? std::vector<ENTITY*>() : it->second;
}
