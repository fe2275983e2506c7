#pragma once
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneNode.h>
#include <string>

namespace QuorVizTool {

/// Asks `a` and `b` what a visualization core asks between passes, for every node of the
/// scene `root` (the scene of either): the entity a node's path names, the path that entity
/// names back, the node's tooltip and highlight set; and the extent. The first answer in which
/// they differ, described in one line, or empty when they answer alike.
std::string FirstAnswerDifference(const QELVizCore::SceneNode& root, QELVizCore::ARenderer& a,
                                  QELVizCore::ARenderer& b);

} // namespace QuorVizTool
