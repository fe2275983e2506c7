/*
 * Walks scene trees depth first with a stack of its own instead of recursion. WalkScene also
 * rebuilds the id path of each node it visits; VisitScene skips that work and lets the visitor
 * prune subtrees. FindPartId is a search on top of WalkScene.
 */
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <vector>

namespace QuorVizTool {

namespace {

/// Iterative, so that a deep tree cannot exhaust the stack.
struct Pending {
    const QELVizCore::SceneNode* node;
    int depth;
};

} // namespace

void WalkScene(const QELVizCore::SceneNode& root,
               const std::function<void(const QELVizCore::SceneNode&, const QELVizCore::RenderId&, int)>& visit) {
    std::vector<Pending> stack;
    // Pushed in reverse, so that the first child is on top of the stack and is visited first.
    for (auto child = root.children.rbegin(); child != root.children.rend(); ++child)
        stack.push_back({*child, 0});
    std::vector<std::uint64_t> path;
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        // Cuts the path back to the node's ancestors: after a node at depth 4 (five ids), a node
        // at depth 2 keeps two ids and adds its own as the third.
        path.resize(static_cast<std::size_t>(next.depth));
        path.push_back(next.node->id);
        visit(*next.node, QELVizCore::RenderId(0, path), next.depth);
        for (auto child = next.node->children.rbegin(); child != next.node->children.rend(); ++child) {
            stack.push_back({*child, next.depth + 1});
        }
    }
}

void VisitScene(const QELVizCore::SceneNode& root, const std::function<bool(const QELVizCore::SceneNode&)>& visit) {
    std::vector<const QELVizCore::SceneNode*> stack(root.children.rbegin(), root.children.rend());
    while (!stack.empty()) {
        const QELVizCore::SceneNode* next = stack.back();
        stack.pop_back();
        if (visit(*next)) stack.insert(stack.end(), next->children.rbegin(), next->children.rend());
    }
}

std::uint64_t FindPartId(const QELVizCore::SceneNode& root) {
    std::uint64_t id = 0;
    bool found = false;
    WalkScene(root, [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        // The walk runs on to its end; `found` keeps a later "PART" from replacing the first.
        if (!found && node.kind == QELVizCore::NodeKind::Container && QELVizCore::ToUtf8(node.name) == "PART") {
            id = node.id;
            found = true;
        }
    });
    return id;
}

} // namespace QuorVizTool
