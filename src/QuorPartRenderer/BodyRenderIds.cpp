/*
 * Maps body keys to render paths and keeps a reverse index from each path to its keys, so that
 * KeyOf needs no scan of the records. Changes to records_ must be mirrored in index_, which is why
 * they go through index and unindex. The old path is needed to find its index entry, so unindex
 * runs before a path is overwritten or erased.
 */
#include <QuorViz/BodyRenderIds.h>

#include <algorithm>

namespace QuorViz {

// The smallest key of a path's set in index_ is the first record in key order with that path.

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

// A key already present keeps its path, so the index is touched only for a new record.
std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::emplace(const key_type& key, const mapped_type& path) {
    const auto made = records_.try_emplace(key, path);
    if (made.second) index(key, path);
    return made;
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::insert_or_assign(const key_type& key,
                                                                               const mapped_type& path) {
    const auto made = records_.try_emplace(key, path);
    if (!made.second) {
        if (made.first->second == path) return made;
        // Moving a key from path P to Q takes it out of P's set first; otherwise KeyOf(P) could
        // still return it.
        unindex(key, made.first->second);
        made.first->second = path;
    }
    index(key, path);
    return made;
}

BodyRenderIds::size_type BodyRenderIds::erase(const key_type& key) {
    const auto at = records_.find(key);
    if (at == records_.end()) return 0;
    erase(at);
    return 1;
}

BodyRenderIds::const_iterator BodyRenderIds::erase(const_iterator record) {
    // Must come first: erasing the record destroys the key and path read here.
    unindex(record->first, record->second);
    return records_.erase(record);
}

void BodyRenderIds::clear() {
    records_.clear();
    index_.clear();
}

// Several keys may share a path; the smallest wins. `key` stays unchanged when nothing is found.
bool BodyRenderIds::KeyOf(const mapped_type& path, key_type& key) const {
    const auto keys = index_.find(PathKey(path.Leading(), path.Path()));
    if (keys == index_.end()) return false;
    key = *keys->second.begin();
    return true;
}

void BodyRenderIds::index(const key_type& key, const mapped_type& path) {
    index_[PathKey(path.Leading(), path.Path())].insert(key);
}

void BodyRenderIds::unindex(const key_type& key, const mapped_type& path) {
    const auto keys = index_.find(PathKey(path.Leading(), path.Path()));
    if (keys == index_.end()) return;
    keys->second.erase(key);
    // Dropping the empty set lets KeyOf dereference begin() without a check.
    if (keys->second.empty()) index_.erase(keys);
}

} // namespace QuorViz
