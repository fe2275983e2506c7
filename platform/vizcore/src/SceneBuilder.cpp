#include "NodePool.h"

#include <QELVizCore/SceneBuilder.h>
#include <QELVizCore/SceneDump.h>
#include <QELVizCore/TestKnobs.h>

#include <algorithm>

namespace QELVizCore {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Makes `out` the path of node ids from the top-level node down to `node`, in the memory `out`
// already has: a caller that asks again with the same render id allocates nothing. Paths are a
// few nodes deep, so each id is found by a walk up from `node`.
void WritePathOf(const SceneNode* node, const SceneNode* root, RenderId& out) {
    std::size_t depth = 0;
    for (const SceneNode* at = node; at != nullptr && at != root; at = at->parent)
        ++depth;
    out.SetLeading(0);
    out.Clear();
    for (std::size_t above = depth; above-- > 0;) {
        const SceneNode* at = node;
        for (std::size_t step = 0; step < above; ++step)
            at = at->parent;
        out.Append(at->id);
    }
}

// True when `ancestor` is `node` or lies above it.
bool IsSelfOrAncestor(const SceneNode* ancestor, const SceneNode* node) {
    for (; node != nullptr; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

// Children beyond which a node's children are looked up by id in an index (a part's bodies).
const std::size_t kIndexedChildren = 32;

bool HasContentBelow(const SceneNode& node) {
    if (!node.items.empty()) return true;
    for (const SceneNode* child : node.children)
        if (child->kind != NodeKind::Scene || HasContentBelow(*child)) return true;
    return false;
}

// The entity node of id `id` in a group of type `type` directly under `body`, or null.
const SceneNode* EntityInBody(const SceneNode& body, int type, std::uint64_t id) {
    for (const SceneNode* group : body.children) {
        if (group->kind != NodeKind::Group || group->type != type) continue;
        for (const SceneNode* entity : group->children)
            if (entity->kind == NodeKind::Entity && entity->id == id) return entity;
    }
    return nullptr;
}

// Depth first, in child order, the body nodes below `node`. Groups and entities hold no
// bodies, so the walk does not enter them: it stays proportional to the number of bodies, not
// to the number of faces.
void CollectBodies(const SceneNode& node, std::vector<std::pair<std::uint64_t, const SceneNode*>>& bodies) {
    for (const SceneNode* child : node.children) {
        if (child->kind == NodeKind::Group || child->kind == NodeKind::Entity) continue;
        if (child->kind == NodeKind::Body) bodies.emplace_back(child->id, child);
        CollectBodies(*child, bodies);
    }
}

} // namespace

SceneBuilder::SceneBuilder()
    : nodes_(std::make_unique<NodePool>()), ownAdapter_(&ownView_), adapter_(&ownAdapter_),
      knobs_(std::make_unique<Knobs>()) {}

SceneBuilder::~SceneBuilder() = default;

bool SceneBuilder::GetCurrentRenderId(RenderId& out) {
    Lock lock(mutex_);
    if (knobs_->failCurrentRenderId || current_ == nullptr) return false;
    WritePathOf(current_, &root_, out);
    return true;
}

bool SceneBuilder::HasContent() const {
    Lock lock(mutex_);
    return HasContentBelow(root_);
}

bool SceneBuilder::AddGeometryItem(AGeometryItem* item) {
    std::unique_ptr<AGeometryItem> owned(item);
    if (!owned) return false;
    Lock lock(mutex_);
    if (current_ == nullptr) return false;
    current_->items.push_back(std::move(owned));
    return true;
}

bool SceneBuilder::ClearNode(const RenderId& node) {
    Lock lock(mutex_);
    SceneNode* target = FindLocked(node);
    if (target == nullptr) return false;
    // An open node below the target would be destroyed while its context still refers to it.
    if (HoldsOpenNodeLocked(*target, false)) return false;
    ForgetChildIndexesLocked(*target);
    nodes_->Clear(*target, *factory_.bin_);
    DropBodyIndex();
    return true;
}

bool SceneBuilder::RemoveNode(const RenderId& node) {
    Lock lock(mutex_);
    SceneNode* target = FindLocked(node);
    if (target == nullptr || HoldsOpenNodeLocked(*target, true)) return false;
    ForgetChildIndexesLocked(*target);
    // A later sibling of the same id may be the first one now: the parent's index is made again.
    if (!wideChildren_.empty()) wideChildren_.erase(target->parent);
    auto& siblings = target->parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), target));
    nodes_->Release(target, *factory_.bin_);
    DropBodyIndex();
    return true;
}

bool SceneBuilder::ResolveRenderId(RenderId& node, const EntityId& entity, const RGBAColor& ownerColor,
                                   const RGBAColor& entityColor) {
    Lock lock(mutex_);
    lastOwner_ = ownerColor;
    lastEntity_ = entityColor;
    const bool isBody = entity.IsBody();
    const std::uint64_t bodyId = isBody ? entity.GetFirstId() : entity.GetSecondId();
    const auto& bodies = BodiesLocked();
    auto at = std::lower_bound(bodies.begin(), bodies.end(), bodyId,
                               [](const auto& body, std::uint64_t id) { return body.first < id; });
    const SceneNode* found = nullptr;
    for (; found == nullptr && at != bodies.end() && at->first == bodyId; ++at)
        found = isBody ? at->second : EntityInBody(*at->second, entity.GetType(), entity.GetFirstId());
    if (found == nullptr) return false;
    WritePathOf(found, &root_, node);
    return true;
}

bool SceneBuilder::ResolveEntityId(const RenderId& node, EntityId& entity) {
    Lock lock(mutex_);
    const SceneNode* target = FindLocked(node);
    if (target == nullptr) return false;
    if (target->kind == NodeKind::Body) {
        entity = EntityId(target->id, ET_BODY, target->id);
        return true;
    }
    if (target->kind != NodeKind::Entity || target->parent->kind != NodeKind::Group) return false;
    const SceneNode* group = target->parent;
    for (const SceneNode* above = group->parent; above != nullptr; above = above->parent) {
        if (above->kind == NodeKind::Body) {
            entity = EntityId(target->id, static_cast<EntityType>(group->type), above->id);
            return true;
        }
    }
    return false;
}

RGBAColor SceneBuilder::LastOwnerColor() const {
    Lock lock(mutex_);
    return lastOwner_;
}

RGBAColor SceneBuilder::LastEntityColor() const {
    Lock lock(mutex_);
    return lastEntity_;
}

const SceneNode* SceneBuilder::Find(const RenderId& node) const {
    Lock lock(mutex_);
    return FindLocked(node);
}

std::string SceneBuilder::Dump() const {
    Lock lock(mutex_);
    std::string text;
    for (const SceneNode* child : root_.children)
        text += DumpNode(*child, 0);
    return text;
}

bool SceneBuilder::OpenNode(NodeKind kind, std::uint64_t id, const UString& name, int type, const RGBAColor& color,
                            bool flag, bool reuse) {
    Lock lock(mutex_);
    if (knobs_->refuseKind == static_cast<int>(kind)) return false;
    if (!knobs_->refuseName.empty() && ToUtf8(name) == knobs_->refuseName) return false;
    if (knobs_->refuseAfter >= 0 && opened_ >= knobs_->refuseAfter) return false;
    SceneNode* parent = current_ != nullptr ? current_ : &root_;
    if (reuse) {
        for (SceneNode* child : parent->children) {
            if (child->kind == kind && child->id == id && child->name == name) {
                current_ = child;
                ++opened_;
                return true;
            }
        }
    }
    // Room for the child first, so that nothing fails once it is made. A first array of eight
    // holds a body's groups or a group of faces without growing.
    std::vector<SceneNode*>& siblings = parent->children;
    if (siblings.size() == siblings.capacity()) siblings.reserve(siblings.empty() ? 8 : 2 * siblings.size());
    SceneNode* child = nodes_->Make();
    child->kind = kind;
    child->id = id;
    child->name = name;
    child->type = type;
    child->color = color;
    child->flag = flag;
    child->parent = parent;
    siblings.push_back(child);
    IndexChildLocked(*parent, *child);
    DropBodyIndex();
    current_ = child;
    ++opened_;
    return true;
}

bool SceneBuilder::HoldsOpenNodeLocked(const SceneNode& target, bool withItself) const {
    const auto holds = [&](const SceneNode* open) {
        return open != nullptr && (withItself || open != &target) && IsSelfOrAncestor(&target, open);
    };
    return holds(current_) || std::any_of(reopenedFrom_.begin(), reopenedFrom_.end(), holds);
}

bool SceneBuilder::ReopenNode(const RenderId& node) {
    Lock lock(mutex_);
    if (knobs_->refuseAfter >= 0 && opened_ >= knobs_->refuseAfter) return false;
    SceneNode* target = FindLocked(node);
    if (target == nullptr) return false;
    reopenedFrom_.push_back(current_);
    current_ = target;
    ++opened_;
    return true;
}

void SceneBuilder::ResumeNode() {
    Lock lock(mutex_);
    if (reopenedFrom_.empty()) return;
    current_ = reopenedFrom_.back();
    reopenedFrom_.pop_back();
}

void SceneBuilder::CloseNode() {
    Lock lock(mutex_);
    if (current_ == nullptr) return;
    current_ = current_->parent == &root_ ? nullptr : current_->parent;
}

bool SceneBuilder::OpenConstruction() {
    Lock lock(mutex_);
    return !knobs_->refuseConstruction;
}

void SceneBuilder::DropBodyIndex() {
    if (!bodiesIndexed_) return;
    BodyIndex().swap(bodies_);
    bodiesIndexed_ = false;
}

void SceneBuilder::IndexChildLocked(const SceneNode& parent, const SceneNode& child) {
    if (wideChildren_.empty()) return; // checked first: every node made comes here
    const auto index = wideChildren_.find(&parent);
    if (index != wideChildren_.end()) index->second.emplace(child.id, &child); // keeps the first of an id
}

void SceneBuilder::ForgetChildIndexesLocked(const SceneNode& top) {
    if (wideChildren_.empty()) return;
    wideChildren_.erase(&top);
    for (const SceneNode* child : top.children)
        ForgetChildIndexesLocked(*child);
}

const SceneBuilder::BodyIndex& SceneBuilder::BodiesLocked() const {
    if (!bodiesIndexed_) {
        CollectBodies(root_, bodies_);
        // Stable: the bodies of one id stay in walk order, and the first that matches wins.
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        bodiesIndexed_ = true;
    }
    return bodies_;
}

const SceneNode* SceneBuilder::ChildLocked(const SceneNode& parent, std::uint64_t id) const {
    if (parent.children.size() <= kIndexedChildren) {
        for (const SceneNode* child : parent.children)
            if (child->id == id) return child;
        return nullptr;
    }
    auto& children = wideChildren_[&parent];
    if (children.empty()) {
        children.reserve(parent.children.size());
        for (const SceneNode* child : parent.children)
            children.emplace(child->id, child); // keeps the first child of an id
    }
    const auto found = children.find(id);
    return found != children.end() ? found->second : nullptr;
}

SceneNode* SceneBuilder::FindLocked(const RenderId& node) const {
    if (node.Length() == 0) return nullptr;
    const SceneNode* at = &root_;
    for (std::uint64_t id : node.Path()) {
        at = ChildLocked(*at, id);
        if (at == nullptr) return nullptr;
    }
    // The tree is ours to change; the const of the lookup only says it changes nothing itself.
    return const_cast<SceneNode*>(at);
}

} // namespace QELVizCore
