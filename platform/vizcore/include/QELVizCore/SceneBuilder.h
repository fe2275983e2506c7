#pragma once
#include "GeometryItems.h"
#include "Ids.h"
#include "RenderingOptions.h"
#include "SceneNode.h"
#include "View.h"
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QELVizCore {

class NodePool;

/// Holds the scene: a tree of nodes under an invisible root whose children are the top-level
/// nodes. Contexts (Contexts.h) open nodes under the current one and close them again. A node's
/// render id is the path of node ids from its top-level node down.
///
/// Threads: GetCurrentRenderId, HasContent, AddGeometryItem, ClearNode, RemoveNode, the two
/// Resolve calls, the Last... colours, Dump and the contexts are serialised by an internal
/// lock, so a renderer's ClearAll on one thread and a Dump on another are safe; building is
/// meant for one thread at a time. `Root()` and `Find()` hand out the tree itself, unlocked:
/// read what they give only while no other thread changes the scene. The adapter, the
/// rendering options, the factory and the test knobs are set up before the scene is shared
/// and not changed while it is used.
class SceneBuilder {
public:
    SceneBuilder(); ///< empty, with a ready view and its adapter of its own
    virtual ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    /// The path of the current node; false (out untouched) when no node is open.
    bool GetCurrentRenderId(RenderId& out);
    /// True when the tree holds any node other than scene nodes, or any item.
    bool HasContent() const;
    AView3DAdapter* GetView3DAdapter() const { return adapter_; }
    /// Replaces the adapter (not owned; null: none). The own adapter is `OwnAdapter()`.
    void SetView3DAdapter(AView3DAdapter* adapter) { adapter_ = adapter; }
    AView3DAdapter& OwnAdapter() { return ownAdapter_; }
    AView3D& OwnView() { return ownView_; }
    /// The factory that makes the items of this scene; owned by the scene builder.
    AGeometryItemFactory* GetGeometryItemFactory() { return &factory_; }

    /// The scene's default colours; owned by the scene builder, never null.
    virtual RenderingOptions* GetRenderingOptions() { return &options_; }
    /// Takes `item` into the current node and owns it; with no node open the item is freed and
    /// the result is false. Null gives false.
    virtual bool AddGeometryItem(AGeometryItem* item);
    /// Removes the children and items of the node `node` names; false when it names none (an
    /// empty id names none).
    virtual bool ClearNode(const RenderId& node);
    /// Removes the node and its subtree; false when `node` names none.
    virtual bool RemoveNode(const RenderId& node);
    /// Finds the node of `entity`: for a body the body node whose id is the body tag; otherwise
    /// the "f"/"e"/"v" entity node of id `entity.GetFirstId()` in a group of the entity's type
    /// under the body node of id `entity.GetSecondId()`; of several body nodes with that id, the
    /// first, depth first in child order, that has the node. Writes its path to `node` and
    /// returns true; false (node untouched) when there is none. Records the two colours either
    /// way. The body nodes are indexed by the first lookup after the tree changed, so lookups on
    /// an unchanged tree do not walk it.
    virtual bool ResolveRenderId(RenderId& node, const EntityId& entity, const RGBAColor& ownerColor,
                                 const RGBAColor& entityColor);
    /// From a path: an entity node gives (id, its group's type, the body id above it), a body
    /// node (id, 10003, id). False (entity untouched) for other nodes or unknown paths.
    virtual bool ResolveEntityId(const RenderId& node, EntityId& entity);

    /// The colours of the last ResolveRenderId call.
    RGBAColor LastOwnerColor() const;
    RGBAColor LastEntityColor() const;

    // Inspection.
    /// The invisible root; its children are the top-level nodes. Unlocked (see above).
    const SceneNode& Root() const { return root_; }
    /// The node a path names, or null (an empty path names none). The node belongs to the
    /// scene and goes when it is cleared or removed. Unlocked (see above).
    const SceneNode* Find(const RenderId& node) const;
    /// The text dump of the whole tree (one node a line, see SceneDump.h).
    std::string Dump() const;

    /// Test knobs (TestKnobs.h): make contexts refuse to open or GetCurrentRenderId fail.
    struct Knobs;
    Knobs& TestKnobs() { return *knobs_; }

    // Used by the contexts (hosts open nodes through them). OpenNode opens a child of the
    // current node (a top-level node when none is open) and makes it current, or with `reuse`
    // makes an existing child of the same kind, id and name current; false when a knob refuses.
    // CloseNode makes the parent current.
    bool OpenNode(NodeKind kind, std::uint64_t id, const UString& name, int type, const RGBAColor& color, bool flag,
                  bool reuse);
    void CloseNode();
    // Used by ReopenContext: ReopenNode makes the node `node` names current and remembers the
    // one it replaces (false, nothing changed, when the path names none or a knob refuses);
    // ResumeNode makes the remembered one current again.
    bool ReopenNode(const RenderId& node);
    void ResumeNode();
    bool OpenConstruction(); ///< false when the knob refuses construction batches

private:
    SceneNode* FindLocked(const RenderId& node) const;
    /// True when an open node (the current one, or one a ReopenContext goes back to) lies
    /// below `target`, or is `target` itself when `withItself`.
    bool HoldsOpenNodeLocked(const SceneNode& target, bool withItself) const;
    /// The first child of `parent` with id `id`, or null. The children of a node with many are
    /// looked up in an index of that node's.
    const SceneNode* ChildLocked(const SceneNode& parent, std::uint64_t id) const;
    /// The body nodes (id, node), sorted by id and depth first within an id.
    using BodyIndex = std::vector<std::pair<std::uint64_t, const SceneNode*>>;
    const BodyIndex& BodiesLocked() const;
    /// The tree changed: drops the body index (made again by the next lookup that needs it).
    void DropBodyIndex();
    /// `child` was made under `parent`: a child index of `parent` takes it.
    void IndexChildLocked(const SceneNode& parent, const SceneNode& child);
    /// The children of `top` are about to go, and the nodes below them: the child indexes of
    /// `top` and of those nodes go with them.
    void ForgetChildIndexesLocked(const SceneNode& top);

    mutable std::recursive_mutex mutex_;
    std::unique_ptr<NodePool> nodes_; ///< every node but the root
    SceneNode root_;
    SceneNode* current_ = nullptr;
    std::vector<SceneNode*> reopenedFrom_; ///< what was current before each open ReopenContext
    int opened_ = 0;
    RenderingOptions options_;
    AGeometryItemFactory factory_;
    AView3D ownView_;
    AView3DAdapter ownAdapter_;
    AView3DAdapter* adapter_;
    RGBAColor lastOwner_, lastEntity_;
    // Indexes of the tree for the lookups, each made by the first lookup that needs it. The
    // body index is dropped by the next change of the tree; a node's child index follows the
    // nodes made under it and goes when one of its children goes. Guarded by the lock like
    // the tree.
    mutable BodyIndex bodies_;
    mutable bool bodiesIndexed_ = false;
    mutable std::unordered_map<const SceneNode*, std::unordered_map<std::uint64_t, const SceneNode*>> wideChildren_;
    std::unique_ptr<Knobs> knobs_;
};

} // namespace QELVizCore
