#pragma once
#include "GlbExporter.h"
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <cstddef>
#include <optional>
#include <string>

namespace QuorVizTool {

/// One scene as the view page shows it: the GLB and what the page cannot work out from it,
/// computed through the renderer.
struct ViewScene {
    std::string label; ///< e.g. the pass line
    std::string glb;   ///< ExportGlb's bytes
    /// JSON object text: "center" [x, y, z] and "radius" of the renderer's geometry (model
    /// coordinates), and the highlight sets: "highlight_sets", a list of distinct sets, each a
    /// list whose entries are a number K (the picked node's render id cut to its first K ids)
    /// or a render id; "feature_highlight", per feature of the GLB the number of its set; and
    /// "node_highlight", per outline node's render id the number of its set.
    std::string data;
    /// The number of the earlier scene this one is the same as; glb and data are then empty.
    std::optional<std::size_t> same;
};

/// The scene as it stands after a pass.
ViewScene CaptureView(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
                      const BodyPlacements& placements, std::string label);

} // namespace QuorVizTool
