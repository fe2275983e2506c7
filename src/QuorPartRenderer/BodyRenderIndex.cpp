#include <QuorViz/AQuorRenderer.h>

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

// bodyRenderIndex holds, for every recorded path, the keys recorded with it; a key sits in the
// set of its current path only, and no set is left empty. The smallest key of a path's set is
// then the first entry of bodyRenderIds in key order with that path.
//
// ClearAll retires the records whole instead of freeing them, and every record made takes the
// retired node with the smallest key: a pass records its bodies in the order of the last one,
// so the node it takes mostly holds that very key and path, and a pass over a part of any size
// neither frees nor makes a node.
void AQuorRenderer::retireBodyRecords() {
    retiredRenderIds.clear();
    retiredRenderIds.swap(bodyRenderIds);
    retiredRenderIndex.clear();
    retiredRenderIndex.swap(bodyRenderIndex);
}

void AQuorRenderer::recordBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path) {
    const auto at = placeOf(bodyRenderIds, key);
    if (at == bodyRenderIds.end() || bodyRenderIds.key_comp()(key, at->first)) {
        if (retiredRenderIds.empty()) {
            bodyRenderIds.emplace_hint(at, key, path);
        } else {
            auto node = retiredRenderIds.extract(retiredRenderIds.begin());
            node.key() = key;
            node.mapped() = path;
            bodyRenderIds.insert(at, std::move(node));
        }
    } else {
        if (at->second == path) return;
        const auto previous = bodyRenderIndex.find(PathKey(at->second.Leading(), at->second.Path()));
        if (previous != bodyRenderIndex.end()) {
            previous->second.erase(key);
            if (previous->second.empty()) bodyRenderIndex.erase(previous);
        }
        at->second = path;
    }
    indexBodyRenderId(key, path);
}

void AQuorRenderer::indexBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path) {
    if (retiredRenderIndex.empty()) {
        bodyRenderIndex[PathKey(path.Leading(), path.Path())].insert(key);
        return;
    }
    // The retired node carries the path to look up, so the lookup makes no key of its own.
    auto node = retiredRenderIndex.extract(retiredRenderIndex.begin());
    node.key().first = path.Leading();
    node.key().second.assign(path.Path().begin(), path.Path().end());
    const auto at = placeOf(bodyRenderIndex, node.key());
    if (at != bodyRenderIndex.end() && !bodyRenderIndex.key_comp()(node.key(), at->first)) {
        at->second.insert(key);
        retiredRenderIndex.insert(std::move(node)); // back for a later record
        return;
    }
    std::set<QELVizCore::EntityId>& keys = node.mapped();
    if (keys.size() == 1) {
        auto only = keys.extract(keys.begin());
        only.value() = key;
        keys.insert(std::move(only));
    } else {
        keys.clear();
        keys.insert(key);
    }
    bodyRenderIndex.insert(at, std::move(node));
}

} // namespace QuorViz
