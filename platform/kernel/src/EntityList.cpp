#include "QuorKernel/EntityList.h"

// The index maps each held entity to its first position. With `check` 0 an entity can be held
// twice; such a duplicate is not indexed until the indexed copy is removed.

int ENTITY_LIST::add(ENTITY* e, int check) {
    if (e == nullptr) return -1;
    if (check != 0) {
        auto it = index_.find(e);
        if (it != index_.end()) return it->second;
    }
    const int at = count();
    items_.push_back(e);
    index_.emplace(e, at); // keeps an existing first position
    ++live_;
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
    index_.erase(it);
    --live_;
    // More held entries than indexed ones means duplicates exist: index the next copy of `e`.
    if (static_cast<std::size_t>(live_) > index_.size()) {
        for (std::size_t i = static_cast<std::size_t>(at) + 1; i < items_.size(); ++i) {
            if (items_[i] == e) {
                index_.emplace(e, static_cast<int>(i));
                break;
            }
        }
    }
    return at;
}

ENTITY* ENTITY_LIST::next() const {
    while (cursor_ < items_.size()) {
        ENTITY* e = items_[cursor_++];
        if (e != nullptr) return e;
    }
    return nullptr;
}

ENTITY* ENTITY_LIST::operator[](int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

ENTITY* ENTITY_LIST::first() const {
    for (ENTITY* e : items_) {
        if (e != nullptr) return e;
    }
    return nullptr;
}

void ENTITY_LIST::clear() {
    items_.clear();
    index_.clear();
    live_ = 0;
    cursor_ = 0;
}
