#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace QuorVizTool {

/// The JSON chunk of a GLB that ExportGlb made.
nlohmann::json GlbJson(const std::string& glb);

/// One feature of a GLB as a viewer reads it: the full render id, the entity id
/// ("FIRST/TYPE/SECOND", or empty), the tooltip, and the glTF node of its outline node.
struct FeatureRow {
    std::string renderId, entityId, tooltip;
    std::size_t outline = 0;
};

/// Every feature of the GLB whose JSON is `gltf`, by feature id, from its feature runs and
/// outline (the README's viewer-author section describes them). Throws nlohmann::json's
/// exceptions when the table is not of that form.
std::vector<FeatureRow> ReadFeatureTable(const nlohmann::json& gltf);

} // namespace QuorVizTool
