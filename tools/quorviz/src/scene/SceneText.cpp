#include "SceneText.h"
#include <QELVizCore/SceneDump.h>
#include <QELVizCore/UString.h>
#include <algorithm>
#include <vector>

namespace QuorVizTool {

namespace {

using QELVizCore::SceneNode;

bool IsPartContainer(const SceneNode& node) {
    return node.kind == QELVizCore::NodeKind::Container && QELVizCore::ToUtf8(node.name) == "PART";
}

bool HoldsPartContainer(const SceneNode& node) {
    if (IsPartContainer(node)) return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [](const SceneNode* child) { return HoldsPartContainer(*child); });
}

/// The node's own lines (itself and its items) without its children.
std::string OwnLines(const SceneNode& node, int depth) {
    std::size_t childText = 0;
    for (const SceneNode* child : node.children)
        childText += QELVizCore::DumpNode(*child, depth + 1).size();
    const std::string all = QELVizCore::DumpNode(node, depth);
    return all.substr(0, all.size() - childText);
}

/// A part container's own lines with its id written "part" (on its first line, the node's).
std::string PartLines(const SceneNode& node, int depth) {
    std::string lines = OwnLines(node, depth);
    const std::string id = "id=" + std::to_string(node.id);
    const std::size_t at = lines.find(id);
    if (at != std::string::npos && at < lines.find('\n')) lines.replace(at, id.size(), "id=part");
    return lines;
}

/// Only the nodes on the way to a "PART" container are taken apart; every other subtree is
/// dumped whole, so the recursion is as deep as the renderer's few levels above its part.
void DumpInto(std::string& out, const SceneNode& node, int depth, const std::set<std::uint64_t>& movable) {
    if (!HoldsPartContainer(node)) {
        out += QELVizCore::DumpNode(node, depth);
        return;
    }
    if (!IsPartContainer(node)) {
        out += OwnLines(node, depth);
        for (const SceneNode* child : node.children)
            DumpInto(out, *child, depth + 1, movable);
        return;
    }
    out += PartLines(node, depth);
    std::vector<std::string> moved;
    for (const SceneNode* child : node.children) {
        std::string text = QELVizCore::DumpNode(*child, depth + 1);
        if (movable.count(child->id) != 0) {
            moved.push_back(std::move(text));
        } else {
            out += text;
        }
    }
    std::sort(moved.begin(), moved.end());
    for (const std::string& text : moved)
        out += text;
}

} // namespace

std::string SceneText(const SceneNode& root, const std::set<std::uint64_t>& movable) {
    std::string out;
    for (const SceneNode* child : root.children)
        DumpInto(out, *child, 0, movable);
    return out;
}

} // namespace QuorVizTool
