#include <QuorViz/BodyRenderIds.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace QuorViz {

namespace {

/// `map.lower_bound(key)`, found without a walk down the tree when `key` comes after the last
/// key held: a pass records its bodies, and their paths, in ascending order as a rule.
template <class Map> typename Map::iterator placeOf(Map& map, const typename Map::key_type& key) {
    const auto end = map.end();
    if (map.empty() || map.key_comp()(std::prev(end)->first, key)) return end;
    return map.lower_bound(key);
}

} // namespace

// The smallest key of a path's set in index_ is the first record in key order with that path.
//
// clear() retires the records whole instead of freeing them, and every record made takes the
// retired node with the smallest key: a pass records its bodies in the order of the last one,
// so the node it takes mostly holds that very key and path, and a pass over a part of any size
// neither frees nor makes a node.

BodyRenderIds::BodyRenderIds(const BodyRenderIds& other) : records_(other.records_), index_(other.index_) {}

BodyRenderIds& BodyRenderIds::operator=(const BodyRenderIds& other) {
    if (this == &other) return *this;
    records_ = other.records_;
    index_ = other.index_;
    return *this;
}

bool BodyRenderIds::operator==(const BodyRenderIds& other) const {
    const auto same = [](const value_type& a, const value_type& b) {
        return !(a.first < b.first) && !(b.first < a.first) && a.second == b.second;
    };
    return records_.size() == other.records_.size() &&
           std::equal(records_.begin(), records_.end(), other.records_.begin(), same);
}

BodyRenderIds::Record BodyRenderIds::operator[](const key_type& key) {
    emplace(key, mapped_type());
    return Record(*this, key);
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::insert(const value_type& record) {
    return emplace(record.first, record.second);
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::emplace(const key_type& key, const mapped_type& path) {
    const auto at = placeOf(records_, key);
    if (at != records_.end() && !records_.key_comp()(key, at->first)) return {at, false};
    return insert_or_assign(key, path);
}

std::pair<BodyRenderIds::const_iterator, bool> BodyRenderIds::insert_or_assign(const key_type& key,
                                                                               const mapped_type& path) {
    auto at = placeOf(records_, key);
    const bool made = at == records_.end() || records_.key_comp()(key, at->first);
    if (made) {
        if (retiredRecords_.empty()) {
            at = records_.emplace_hint(at, key, path);
        } else {
            auto node = retiredRecords_.extract(retiredRecords_.begin());
            node.key() = key;
            node.mapped() = path;
            at = records_.insert(at, std::move(node));
        }
    } else {
        if (at->second == path) return {at, false};
        unindex(key, at->second);
        at->second = path;
    }
    index(key, path);
    return {at, made};
}

BodyRenderIds::size_type BodyRenderIds::erase(const key_type& key) {
    const auto at = records_.find(key);
    if (at == records_.end()) return 0;
    erase(at);
    return 1;
}

BodyRenderIds::const_iterator BodyRenderIds::erase(const_iterator record) {
    unindex(record->first, record->second);
    return records_.erase(record);
}

void BodyRenderIds::clear() {
    retiredRecords_.clear();
    retiredRecords_.swap(records_);
    retiredIndex_.clear();
    retiredIndex_.swap(index_);
}

bool BodyRenderIds::KeyOf(const mapped_type& path, key_type& key) const {
    const auto keys = index_.find(PathKey(path.Leading(), path.Path()));
    if (keys == index_.end()) return false;
    key = *keys->second.begin();
    return true;
}

void BodyRenderIds::unindex(const key_type& key, const mapped_type& path) {
    const auto keys = index_.find(PathKey(path.Leading(), path.Path()));
    if (keys == index_.end()) return;
    keys->second.erase(key);
    if (keys->second.empty()) index_.erase(keys);
}

void BodyRenderIds::index(const key_type& key, const mapped_type& path) {
    if (retiredIndex_.empty()) {
        index_[PathKey(path.Leading(), path.Path())].insert(key);
        return;
    }
    // The retired node carries the path to look up, so the lookup makes no key of its own.
    auto node = retiredIndex_.extract(retiredIndex_.begin());
    node.key().first = path.Leading();
    node.key().second.assign(path.Path().begin(), path.Path().end());
    const auto at = placeOf(index_, node.key());
    if (at != index_.end() && !index_.key_comp()(node.key(), at->first)) {
        at->second.insert(key);
        retiredIndex_.insert(std::move(node)); // back for a later record
        return;
    }
    std::set<key_type>& keys = node.mapped();
    if (keys.size() == 1) {
        auto only = keys.extract(keys.begin());
        only.value() = key;
        keys.insert(std::move(only));
    } else {
        keys.clear();
        keys.insert(key);
    }
    index_.insert(at, std::move(node));
}

} // namespace QuorViz
