#include <QuorViz/BodyRenderIds.h>

#include <algorithm>
#include <iterator>

namespace QuorViz {

// Of the records the probe for a path's hash meets, the one with that path and the smallest key
// is the first record in key order with that path.

BodyRenderIds::BodyRenderIds(const BodyRenderIds& other) : records_(other.records_) {
    for (const value_type& record : records_)
        index(record);
}

BodyRenderIds& BodyRenderIds::operator=(const BodyRenderIds& other) {
    if (this != &other) *this = BodyRenderIds(other);
    return *this;
}

bool BodyRenderIds::operator==(const BodyRenderIds& other) const {
    // Keys count as equal when neither is less than the other. index_ is not compared, as it
    // follows from the records.
    const auto same = [](const value_type& a, const value_type& b) {
        return !(a.first < b.first) && !(b.first < a.first) && a.second == b.second;
    };
    return records_.size() == other.records_.size() &&
           std::equal(records_.begin(), records_.end(), other.records_.begin(), same);
}

// An absent key is added with a default path, even if the caller only reads. A plain reference to
// the path would let a write bypass index_.
BodyRenderIds::Record BodyRenderIds::operator[](const key_type& key) {
    emplace(key, mapped_type());
    return Record(*this, key);
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::insert(const value_type& record) {
    return emplace(record.first, record.second);
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::emplace(const key_type& key, const mapped_type& path) {
    const auto made = place(key, path);
    if (made.second) index(*made.first);
    return made;
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::insert_or_assign(const key_type& key,
                                                                               const mapped_type& path) {
    const auto made = place(key, path);
    if (!made.second) {
        if (made.first->second == path) return made;
        unindex(*made.first);
        made.first->second = path;
    }
    index(*made.first);
    return made;
}

BodyRenderIds::size_type BodyRenderIds::erase(const key_type& key) {
    const auto at = records_.find(key);
    if (at == records_.end()) return 0;
    erase(at);
    return 1;
}

BodyRenderIds::const_iterator BodyRenderIds::erase(const_iterator record) {
    unindex(*record);
    return records_.erase(record);
}

void BodyRenderIds::clear() {
    kept_.clear(); // what the records since the last clear did not take again
    kept_.swap(records_);
    std::fill(slots_.begin(), slots_.end(), Slot());
    indexed_ = 0;
}

bool BodyRenderIds::KeyOf(const mapped_type& path, key_type& key) const {
    if (slots_.empty()) return false;
    const std::uint64_t hash = hashOf(path);
    const std::size_t mask = slots_.size() - 1;
    const value_type* first = nullptr;
    for (std::size_t at = hash & mask; slots_[at].record != nullptr; at = (at + 1) & mask) {
        const value_type* record = slots_[at].record;
        if (slots_[at].hash == hash && record->second == path && (first == nullptr || record->first < first->first))
            first = record;
    }
    if (first == nullptr) return false;
    key = first->first;
    return true;
}

std::uint64_t BodyRenderIds::hashOf(const mapped_type& path) {
    // FNV-1a over the leading value and the node ids, folded so that the low bits see them all.
    std::uint64_t hash = 0xcbf29ce484222325ull ^ path.Leading();
    for (const std::uint64_t id : path.Path())
        hash = (hash ^ id) * 0x100000001b3ull;
    return hash ^ (hash >> 32);
}

std::pair<BodyRenderIds::Map::iterator, bool> BodyRenderIds::place(const key_type& key, const mapped_type& path) {
    // A pass records its bodies in ascending key order as a rule: a key after the last one is
    // placed at the end without a walk down the tree.
    auto at = records_.end();
    if (!records_.empty() && !(std::prev(at)->first < key)) {
        at = records_.lower_bound(key);
        if (at != records_.end() && !(key < at->first)) return {at, false};
    }
    if (kept_.empty()) return {records_.emplace_hint(at, key, path), true};
    // A kept node mostly held this very key and path in the last pass: taking it over copies
    // the path into memory it already has.
    Map::node_type node = kept_.extract(kept_.begin());
    node.key() = key;
    node.mapped() = path;
    return {records_.insert(at, std::move(node)), true};
}

void BodyRenderIds::index(const value_type& record) {
    if (2 * (indexed_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.record == nullptr) continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].record != nullptr)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }
    const std::uint64_t hash = hashOf(record.second);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].record != nullptr)
        at = (at + 1) & mask;
    slots_[at] = Slot{hash, &record};
    ++indexed_;
}

void BodyRenderIds::unindex(const value_type& record) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = hashOf(record.second) & mask;
    for (; slots_[hole].record != &record; hole = (hole + 1) & mask) {
        if (slots_[hole].record == nullptr) return;
    }
    // Backward-shift deletion: each later slot of the run whose home lies at or before the hole
    // (cyclically) moves into it, so that no probe finds an empty slot before its record.
    for (std::size_t next = (hole + 1) & mask; slots_[next].record != nullptr; next = (next + 1) & mask) {
        const std::size_t home = slots_[next].hash & mask;
        const bool homeBetween = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (homeBetween) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = Slot();
    --indexed_;
}

} // namespace QuorViz
