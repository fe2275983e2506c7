#pragma once
#include "ItemBin.h"

#include <QELVizCore/SceneNode.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace QELVizCore {

/// The nodes of one scene builder, made in chunks and reused. A released node goes to a free
/// list with its children and items emptied but their small capacity kept, so building the
/// same shape of tree again allocates nothing for its nodes, and a subtree is released with
/// one walk instead of a destructor and a free per node. The items of released nodes go to an
/// item bin, which keeps or frees them. Nodes never move: a node's address stays valid until
/// it is released. The chunks are freed with the pool. Not locked: the scene builder
/// serialises the calls.
class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    /// A node with no children and no items; its other fields are left for the caller to set.
    SceneNode* Make();
    /// Releases `node`, which the caller has taken out of its parent's children, and every node
    /// below it; their items go to `bin`.
    void Release(SceneNode* node, ItemBin& bin);
    /// Releases every node below `node`; its items and theirs go to `bin`. `node` itself stays.
    void Clear(SceneNode& node, ItemBin& bin);

private:
    /// Releases the nodes of the list `pending` (linked through `parent`) and all below them.
    void Drain(SceneNode* pending, ItemBin::Return& items);
    /// Puts the children of `node` on the list `pending`, the first child at its head.
    static void PushChildren(const SceneNode& node, SceneNode*& pending);
    /// Gives the items of `node` to `items`.
    static void GiveItems(SceneNode& node, ItemBin::Return& items);

    std::vector<std::unique_ptr<SceneNode[]>> chunks_;
    std::size_t usedInLastChunk_ = 0;
    SceneNode* free_ = nullptr; ///< released nodes, linked through `parent`
};

} // namespace QELVizCore
