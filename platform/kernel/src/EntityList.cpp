#include "QuorKernel/EntityList.h"

#include "NextHeld.h"

// The index maps each held entity to its first copy. With `check` 0 an entity can be held
// more than once; its copies are chained through `next_copy_`, so removing the first copy hands
// the index to the next one without a search. Entities are only appended and holes never fill,
// so `first_live_` only moves forward: over a list's life it steps once past each entry.

int ENTITY_LIST::add(ENTITY* e, int check) {
    if (e == nullptr) return -1;
    const auto indexed = index_.find(e);
    if (indexed != index_.end() && check != 0) return indexed->second;
    const int at = count();
    items_.push_back(e);
    ++live_;
    if (!next_copy_.empty()) next_copy_.push_back(-1);
    if (indexed == index_.end()) {
        index_.emplace(e, at);
        return at;
    }
    if (next_copy_.empty()) next_copy_.assign(items_.size(), -1);
    const auto last = last_copy_.find(e);
    const int before = last != last_copy_.end() ? last->second : indexed->second;
    next_copy_[static_cast<std::size_t>(before)] = at;
    last_copy_[e] = at;
    return at;
}

void ENTITY_LIST::add(const ENTITY_LIST& other, int check) {
    if (&other == this) return; // every entity is already held
    for (ENTITY* e : other.items_) {
        if (e != nullptr) add(e, check);
    }
}

int ENTITY_LIST::lookup(const ENTITY* e) const {
    auto it = index_.find(e);
    return it == index_.end() ? -1 : it->second;
}

int ENTITY_LIST::remove(const ENTITY* e) {
    auto it = index_.find(e);
    if (it == index_.end()) return -1;
    const int at = it->second;
    items_[static_cast<std::size_t>(at)] = nullptr;
    --live_;
    while (first_live_ < items_.size() && items_[first_live_] == nullptr)
        ++first_live_;
    const int next = next_copy_.empty() ? -1 : next_copy_[static_cast<std::size_t>(at)];
    if (next < 0) {
        index_.erase(it);
        return at;
    }
    it->second = next;
    const auto last = last_copy_.find(e);
    if (last->second == next) last_copy_.erase(last); // one copy is left
    return at;
}

ENTITY* ENTITY_LIST::next() const { return next_held(items_, cursor_); }

ENTITY* ENTITY_LIST::operator[](int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

ENTITY* ENTITY_LIST::first() const { return first_live_ < items_.size() ? items_[first_live_] : nullptr; }

void ENTITY_LIST::clear() {
    items_.clear();
    index_.clear();
    next_copy_.clear();
    last_copy_.clear();
    live_ = 0;
    cursor_ = 0;
    first_live_ = 0;
}
