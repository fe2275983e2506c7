#include "NodePool.h"

namespace QELVizCore {

namespace {

// Nodes made per chunk (about 60 KB).
const std::size_t kChunkNodes = 512;

// Capacity a released node keeps in its children or items. Beyond it the storage is freed, so
// that one wide node (a part with thousands of bodies) does not leave its array to whichever
// node reuses the slot.
const std::size_t kKeptCapacity = 64;

template <class T> void Empty(std::vector<T>& v) {
    v.clear();
    if (v.capacity() > kKeptCapacity) std::vector<T>().swap(v);
}

} // namespace

SceneNode* NodePool::Make() {
    if (free_ != nullptr) {
        SceneNode* node = free_;
        free_ = node->parent;
        node->parent = nullptr;
        return node;
    }
    if (chunks_.empty() || usedInLastChunk_ == kChunkNodes) {
        chunks_.push_back(std::make_unique<SceneNode[]>(kChunkNodes));
        usedInLastChunk_ = 0;
    }
    return &chunks_.back()[usedInLastChunk_++];
}

void NodePool::Release(SceneNode* node, ItemBin& bin) {
    ItemBin::Return items(bin);
    node->parent = nullptr;
    Drain(node, items);
}

void NodePool::Clear(SceneNode& node, ItemBin& bin) {
    ItemBin::Return items(bin);
    SceneNode* pending = nullptr;
    PushChildren(node, pending);
    Empty(node.children);
    GiveItems(node, items);
    Drain(pending, items);
}

void NodePool::GiveItems(SceneNode& node, ItemBin::Return& items) {
    for (auto& item : node.items)
        items.Give(std::move(item));
    Empty(node.items);
}

// The lists are linked through `parent`, which a node on its way out no longer needs: the walk
// takes no memory of its own. Children are pushed last first, so nodes are visited in the order
// they were opened and go to the front of the free list in that order: building the same shape
// again gives every node the slot, and the array capacity, it had before. A node's children
// array is emptied when the node is visited, so the wide array at the top goes first: a large
// free after many small ones makes the heap merge them all.
void NodePool::Drain(SceneNode* pending, ItemBin::Return& items) {
    SceneNode* released = nullptr;
    SceneNode** end = &released;
    while (pending != nullptr) {
        SceneNode* at = pending;
        pending = at->parent;
        PushChildren(*at, pending);
        Empty(at->children);
        GiveItems(*at, items);
        *end = at;
        end = &at->parent;
    }
    *end = free_;
    free_ = released;
}

void NodePool::PushChildren(const SceneNode& node, SceneNode*& pending) {
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
        (*child)->parent = pending;
        pending = *child;
    }
}

} // namespace QELVizCore
