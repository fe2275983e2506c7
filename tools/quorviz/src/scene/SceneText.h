#pragma once
#include <QELVizCore/SceneNode.h>
#include <cstdint>
#include <set>
#include <string>

namespace QuorVizTool {

/// The scene's text as SceneBuilder::Dump gives it, one node a line, except that
/// - every "PART" container's id is written "part": it is the address of the host's model,
///   different at every run, and every other output of the tool writes it so;
/// - in every "PART" container the body-level nodes whose ids are in `movable` are taken from
///   their places and put after the others, ordered by their own text, so two scenes that
///   differ only in where those nodes stand among their siblings give the same text.
std::string SceneText(const QELVizCore::SceneNode& root, const std::set<std::uint64_t>& movable = {});

} // namespace QuorVizTool
