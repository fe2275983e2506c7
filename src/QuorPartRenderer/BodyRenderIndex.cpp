#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

// bodyRenderIndex holds, for every recorded path, the keys recorded with it; a key sits in the
// set of its current path only, and no set is left empty. The smallest key of a path's set is
// then the first entry of bodyRenderIds in key order with that path.
void AQuorRenderer::recordBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path) {
    const auto recorded = bodyRenderIds.find(key);
    if (recorded == bodyRenderIds.end()) {
        bodyRenderIds.emplace(key, path);
    } else {
        if (recorded->second == path) return;
        const auto previous = bodyRenderIndex.find(PathKey(recorded->second.Leading(), recorded->second.Path()));
        if (previous != bodyRenderIndex.end()) {
            previous->second.erase(key);
            if (previous->second.empty()) bodyRenderIndex.erase(previous);
        }
        recorded->second = path;
    }
    bodyRenderIndex[PathKey(path.Leading(), path.Path())].insert(key);
}

} // namespace QuorViz
