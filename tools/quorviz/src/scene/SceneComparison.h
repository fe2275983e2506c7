#pragma once
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneNode.h>
#include <cstdint>
#include <set>
#include <string>

namespace QuorVizTool {

/// The scene's text as SceneBuilder::Dump gives it, except that in every "PART" container the
/// body-level nodes whose ids are in `movable` are taken from their places and put after the
/// others, ordered by their own text. Two scenes that differ only in where those nodes stand
/// among their siblings give the same text.
std::string DumpWithNodesLast(const QELVizCore::SceneNode& root, const std::set<std::uint64_t>& movable);

/// Asks `a` and `b` what a visualization core asks between passes, for every node of the
/// scene `root` (the scene of either): the entity a node's path names, the path that entity
/// names back, the node's tooltip and highlight set; and the extent. The first answer in which
/// they differ, described in one line, or empty when they answer alike.
std::string FirstAnswerDifference(const QELVizCore::SceneNode& root, QELVizCore::ARenderer& a,
                                  QELVizCore::ARenderer& b);

} // namespace QuorVizTool
