/*
 * Checks the answers of a renderer against the scene it drew. CheckScene walks the tree and hands
 * each node with its path to CheckNode, which converts the path to an entity and back, then
 * compares the tooltip and the highlight set. The small predicates sort nodes by their place under
 * the "PART" container, because the strict identity checks hold for some kinds of node and need
 * unique tags. The extent is checked once, after the walk.
 */
#include "SceneChecks.h"
#include "FuzzCheck.h"
#include <QELVizCore/UString.h>
#include <SceneWalk.h>
#include <cmath>
#include <cstdio>
#include <string>

namespace QuorVizFuzz {

namespace {

using QELVizCore::EntityId;
using QELVizCore::NodeKind;
using QELVizCore::RenderId;
using QELVizCore::SceneNode;

// Accepts null, so callers can pass a parent without testing it first.
bool Named(const SceneNode* node, NodeKind kind, const char* name) {
    return node != nullptr && node->kind == kind && QELVizCore::ToUtf8(node->name) == name;
}

bool IsPartContainer(const SceneNode& node) { return Named(&node, NodeKind::Container, "PART"); }

bool IsBodyLevel(const SceneNode& node) {
    return node.kind == NodeKind::Body && node.parent != nullptr && IsPartContainer(*node.parent);
}

/// A face, edge or vertex node in a group of a "BODY" node.
bool IsBodyTopology(const SceneNode& node) {
    // Expects the chain "PART" container, "BODY" node, group, entity. Matching the name leaves out
    // the nodes inside "FACET_BODY", "WCS" and "NOBODY". Named also rejects a null body before it
    // is dereferenced.
    const SceneNode* group = node.parent;
    if (node.kind != NodeKind::Entity || group == nullptr || group->kind != NodeKind::Group) return false;
    const SceneNode* body = group->parent;
    return Named(body, NodeKind::Body, "BODY") && IsBodyLevel(*body);
}

// Null means the type has no fixed tooltip form here, and CheckNode then asks just for a tooltip
// that is not empty.
const char* ModelLabel(QELVizCore::EntityType type) {
    switch (type) {
    case QELVizCore::ET_VERTEX:
        return "Vertex";
    case QELVizCore::ET_EDGE:
        return "Edge";
    case QELVizCore::ET_FACE:
        return "Face";
    case QELVizCore::ET_BODY:
        return "Body";
    default:
        return nullptr;
    }
}

// Gives the path as ids from the root side down, then the entity as first id, type and second id,
// so a failure can be matched with the scene dump.
std::string Describe(const SceneNode& node, const RenderId& path, const EntityId& entity) {
    std::string text = "node \"" + QELVizCore::ToUtf8(node.name) + "\" path";
    for (std::uint64_t id : path.Path())
        text += " " + std::to_string(id);
    text += ", entity (" + std::to_string(entity.GetFirstId()) + ", " + std::to_string(entity.GetType()) + ", " +
            std::to_string(entity.GetSecondId()) + ")";
    return text;
}

void CheckNode(const QELVizCore::SceneBuilder& scene, QuorViz::AQuorRenderer& renderer, const SceneNode& node,
               const RenderId& path, bool tagsUnique) {
    EntityId entity;
    const bool converted = renderer.Convert(path, entity);
    // Captures by reference, so the message shows the entity as the conversion left it.
    const auto fail = [&](const char* what) {
        FailCheck(std::string(what) + ": " + Describe(node, path, entity) + "\nscene:\n" + scene.Dump());
    };
    if (!converted) fail("Convert(RenderId, EntityId) returned false");

    const bool bodyLevel = IsBodyLevel(node);
    const bool topology = IsBodyTopology(node);
    // Two entities of one tag give sibling nodes of one id, and a path then names the first.
    if (tagsUnique && (bodyLevel || topology) && entity.GetFirstId() != node.id) {
        fail("a node converts to another entity");
    }
    if (tagsUnique && bodyLevel && !entity.IsBody()) fail("a body-level node does not convert to a body");

    // A hidden entity keeps an empty body-level node without a record; a shown one that draws
    // nothing is empty too. Nodes with content were shown and recorded.
    const bool shown = !node.children.empty() || !node.items.empty();
    RenderId back;
    // Asked for every node, also where the answer is not compared, so the lookup runs for hidden
    // and ambiguous entities too.
    const bool found = renderer.Convert(entity, back);
    if (tagsUnique && ((bodyLevel && shown) || topology || IsPartContainer(node)) && !(found && back == path)) {
        fail("a node does not convert back to its own path");
    }

    const QELVizCore::UString tip = renderer.GetToolTip(path);
    if (tip.empty()) fail("empty tooltip");
    if (const char* label = ModelLabel(entity.GetType())) {
        // The longest text is 69 characters: 6 for "Vertex", 12 and 11 for the two captions with
        // their line breaks, and 20 digits for each 64-bit id. The casts give the varargs call the
        // exact type that %llu expects.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%s\ntarget id: %llu\nowner id: %llu", label,
                      static_cast<unsigned long long>(entity.GetFirstId()),
                      static_cast<unsigned long long>(entity.GetSecondId()));
        if (tip != QELVizCore::ToUString(expected)) fail("wrong tooltip");
    }

    RenderId* nodes = nullptr;
    int count = 0;
    const bool highlighted = renderer.ConvertToHighlight(path, nodes, count);
    // The count and null tests come before nodes[0] is read, and the result is kept in a bool
    // because the caller must free the array before it reports.
    const bool justThisNode = highlighted && count == 1 && nodes != nullptr && nodes[0] == path;
    delete[] nodes;
    if (!justThisNode) fail("the highlight set is not the node alone");
}

void CheckExtent(const QuorViz::AQuorRenderer& renderer) {
    float box[6], centre[3];
    renderer.GetGeometryBox(box);
    renderer.GetGeometryCenter(centre);
    const float radius = renderer.GetGeometryRadius();
    bool finite = std::isfinite(radius);
    for (float value : box)
        finite = finite && std::isfinite(value);
    // Values that are infinite or NaN have no order to check, and extreme sizes in the input can
    // lead to them.
    if (!finite) return;
    for (int axis = 0; axis < 3; ++axis) {
        // Low corners are at 0 to 2 and high corners at 3 to 5, so axis 1 compares box[1] with
        // box[4].
        Require(box[axis] <= box[axis + 3], "the extent box has low > high");
        Require(box[axis] <= centre[axis] && centre[axis] <= box[axis + 3], "the extent centre is outside its box");
    }
    Require(radius >= 0.0f, "the extent radius is negative");
}

} // namespace

// Expects the scene this renderer drew. Pass tagsUnique as false when two entities may share a
// tag, since a path or an id could then stand for either one.
void CheckScene(const QELVizCore::SceneBuilder& scene, QuorViz::AQuorRenderer& renderer, bool tagsUnique) {
    QuorVizTool::WalkScene(scene.Root(), [&](const SceneNode& node, const RenderId& path, int) {
        CheckNode(scene, renderer, node, path, tagsUnique);
    });
    CheckExtent(renderer);
}

} // namespace QuorVizFuzz
