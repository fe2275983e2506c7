#include "QuorKernel/EntityList.h"

#include "NextHeld.h"

#include <algorithm>
#include <cstdint>

// Most lists are short (the faces of a body, the edges of a face), so a list of up to
// kLinearAtMost entries has no index: a lookup scans it, and the first copy found is the first
// copy held, so copies need no bookkeeping either. A list that grows past that size builds its
// index once and keeps it from then on (entries are only appended, so it never shrinks back
// below the size until cleared). The index maps each held entity to its first copy; with
// `check` 0 an entity can be held more than once, and its copies are chained through
// `next_copy_`, so removing the first copy hands the index to the next one without a search.
// Holes never fill, so `first_live_` only moves forward: over a list's life it steps once past
// each entry.

namespace {

constexpr std::size_t kLinearAtMost = 16;

std::size_t home_of(const ENTITY* e, std::size_t mask) {
    const auto address = reinterpret_cast<std::uintptr_t>(e);
    return static_cast<std::size_t>((address >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

} // namespace

bool ENTITY_LIST::indexed() const { return items_.size() > kLinearAtMost; }

int ENTITY_LIST::scan(const ENTITY* e) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == e) return static_cast<int>(i);
    return -1;
}

ENTITY_LIST::Slot* ENTITY_LIST::find_slot(const ENTITY* e) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home_of(e, mask);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entity == e) return const_cast<Slot*>(&slot); // the caller owns the list
        if (slot.entity == nullptr) return nullptr;
    }
}

void ENTITY_LIST::insert_slot(const ENTITY* e, int at) {
    if (2 * (slots_used_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()), Slot{nullptr, 0});
        old.swap(slots_);
        slots_used_ = 0;
        for (const Slot& slot : old)
            if (slot.entity != nullptr) insert_slot(slot.entity, slot.at);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home_of(e, mask);
    while (slots_[i].entity != nullptr)
        i = (i + 1) & mask;
    slots_[i] = Slot{e, at};
    ++slots_used_;
}

// Linear probing: the entries after the freed slot that could sit in it move back, so every
// entry stays reachable from its home slot without markers for freed slots.
void ENTITY_LIST::erase_slot(Slot* slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = static_cast<std::size_t>(slot - slots_.data());
    for (std::size_t i = (hole + 1) & mask; slots_[i].entity != nullptr; i = (i + 1) & mask) {
        const std::size_t home = home_of(slots_[i].entity, mask);
        // The entry at i may fill the hole unless its home lies cyclically in (hole, i].
        const bool homeBetween = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (!homeBetween) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = Slot{nullptr, 0};
    --slots_used_;
}

// Chains the copy at `at` of `e`, whose first copy is at `first`, after its last copy.
void ENTITY_LIST::chain_copy(const ENTITY* e, int first, int at) {
    if (next_copy_.empty()) next_copy_.assign(items_.size(), -1);
    const auto last = last_copy_.find(e);
    const int before = last != last_copy_.end() ? last->second : first;
    next_copy_[static_cast<std::size_t>(before)] = at;
    last_copy_[e] = at;
}

void ENTITY_LIST::build_index() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ENTITY* e = items_[i];
        if (e == nullptr) continue;
        if (const Slot* held = find_slot(e))
            chain_copy(e, held->at, static_cast<int>(i));
        else
            insert_slot(e, static_cast<int>(i));
    }
}

int ENTITY_LIST::add(ENTITY* e, int check) {
    if (e == nullptr) return -1;
    if (!indexed()) {
        if (check != 0) {
            const int held = scan(e);
            if (held >= 0) return held;
        }
        if (items_.capacity() == 0) items_.reserve(kLinearAtMost); // one block for a short list
        items_.push_back(e);
        ++live_;
        if (indexed()) build_index();
        return count() - 1;
    }
    const Slot* held = find_slot(e);
    if (held != nullptr && check != 0) return held->at;
    const int at = count();
    items_.push_back(e);
    ++live_;
    if (!next_copy_.empty()) next_copy_.push_back(-1);
    if (held == nullptr) {
        insert_slot(e, at);
        return at;
    }
    chain_copy(e, held->at, at);
    return at;
}

void ENTITY_LIST::add(const ENTITY_LIST& other, int check) {
    if (&other == this) return; // every entity is already held
    // Into an empty list, a list without holes comes over as it is, index included, when its
    // copies are to be kept or it is indexed and never held any.
    if (items_.empty() && other.live_ == other.count() &&
        (check == 0 || (other.indexed() && other.next_copy_.empty()))) {
        items_ = other.items_;
        slots_ = other.slots_;
        slots_used_ = other.slots_used_;
        next_copy_ = other.next_copy_;
        last_copy_ = other.last_copy_;
        live_ = other.live_;
        first_live_ = 0;
        return;
    }
    for (ENTITY* e : other.items_) {
        if (e != nullptr) add(e, check);
    }
}

int ENTITY_LIST::lookup(const ENTITY* e) const {
    if (e == nullptr) return -1;
    if (!indexed()) return scan(e);
    const Slot* held = find_slot(e);
    return held == nullptr ? -1 : held->at;
}

int ENTITY_LIST::remove(const ENTITY* e) {
    if (e == nullptr) return -1;
    if (!indexed()) {
        const int at = scan(e);
        if (at >= 0) punch_hole(at);
        return at;
    }
    Slot* held = find_slot(e);
    if (held == nullptr) return -1;
    const int at = held->at;
    punch_hole(at);
    const int next = next_copy_.empty() ? -1 : next_copy_[static_cast<std::size_t>(at)];
    if (next < 0) {
        erase_slot(held);
        return at;
    }
    held->at = next;
    const auto last = last_copy_.find(e);
    if (last->second == next) last_copy_.erase(last); // one copy is left
    return at;
}

void ENTITY_LIST::punch_hole(int at) {
    items_[static_cast<std::size_t>(at)] = nullptr;
    --live_;
    while (first_live_ < items_.size() && items_[first_live_] == nullptr)
        ++first_live_;
}

ENTITY* ENTITY_LIST::next() const { return next_held(items_, cursor_); }

ENTITY* ENTITY_LIST::operator[](int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

ENTITY* ENTITY_LIST::first() const { return first_live_ < items_.size() ? items_[first_live_] : nullptr; }

void ENTITY_LIST::clear() {
    items_.clear();
    slots_.clear();
    slots_used_ = 0;
    next_copy_.clear();
    last_copy_.clear();
    live_ = 0;
    cursor_ = 0;
    first_live_ = 0;
}
