#pragma once
#include "GlbExporter.h"
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <string>

namespace QuorVizTool {

/// A screenful about the scene: the totals, the extent the renderer reports, one row per
/// body-level node that draws something (its name in `names` or its tag, node name, tag, its
/// face, edge and point items, the colour of its first item; at most `maxRows` rows), and one
/// line naming the body-level nodes that draw nothing (hidden entities, collections; the first
/// eight, then how many more).
std::string SummariseScene(const QELVizCore::SceneBuilder& scene, const QELVizCore::ARenderer& renderer,
                           const EntityNames& names, int maxRows = 18);

} // namespace QuorVizTool
