/*
 * Turns one drawn scene into GLB bytes and the JSON text that goes with them. CaptureView exports
 * the GLB first, and Highlights then reads the outline nodes and the feature table back out of
 * those same bytes, so the ids it asks about are the ones the GLB holds. For each id HighlightSets
 * asks the renderer what would light up, writes the answer as text and numbers the distinct texts
 * in the order they first appear.
 */
#include "ViewData.h"
#include "GlbFeatureTable.h"
#include "JsonText.h"
#include "RenderIdText.h"
#include "SceneWalk.h"
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace QuorVizTool {

namespace {

/// Distinct highlight sets, each written relative to the node they were asked for where the
/// set is that node or one above it, so that the many nodes that highlight alike share one.
class HighlightSets {
public:
    // Holds the renderer by reference, so it must not outlive it. The one `partId` serves both to
    // read ids and to write them.
    HighlightSets(QELVizCore::ARenderer& renderer, std::uint64_t partId) : renderer_(renderer), partId_(partId) {}

    /// The number of the set of the node with render id `text`.
    std::size_t Of(const std::string& text) {
        // An id that does not parse gets the empty set "[]", which is numbered like any other, so
        // the caller still receives a valid index.
        const std::optional<QELVizCore::RenderId> node = ParseRenderId(text, partId_);
        std::string set = "[";
        if (node) {
            QELVizCore::RenderId* nodes = nullptr;
            int count = 0;
            renderer_.ConvertToHighlight(*node, nodes, count);
            // Takes over the array at once, so it is freed even if building the text throws.
            const std::unique_ptr<QELVizCore::RenderId[]> owned(nodes);
            for (int i = 0; i < count; ++i) {
                if (i > 0) set += ",";
                // Picking a node with path 4,7,9 that lights up 4,7 writes 2. Its sibling 4,7,12
                // also writes 2, so both share the set "[2]". A node elsewhere in the tree is
                // written as its full id.
                const std::size_t above = Above(nodes[i], *node);
                if (above > 0) {
                    set += std::to_string(above);
                } else {
                    AppendJsonString(set, FormatRenderId(nodes[i], partId_));
                }
            }
        }
        set += "]";
        // The size before the insertion becomes the number: 0 for the first set, 1 for the next
        // new one. A known text leaves the map alone and returns its old number.
        const auto found = numbers_.emplace(set, numbers_.size());
        // Appending only new sets keeps a set's position in the list equal to its number.
        if (found.second) list_ += (list_.empty() ? "" : ",") + set;
        return found.first->second;
    }

    const std::string& List() const { return list_; }

private:
    /// The length of `high` when it is `node` or a node above it, else 0.
    static std::size_t Above(const QELVizCore::RenderId& high, const QELVizCore::RenderId& node) {
        // 0 is free to mean "not above", because an empty id is turned away here. The length test
        // also keeps the loop below inside the path of `node`.
        if (high.Length() == 0 || high.Length() > node.Length() || high.Leading() != node.Leading()) {
            return 0;
        }
        for (std::size_t i = 0; i < high.Length(); ++i) {
            if (high.Path()[i] != node.Path()[i]) return 0;
        }
        return high.Length();
    }

    QELVizCore::ARenderer& renderer_;
    std::uint64_t partId_;
    std::map<std::string, std::size_t> numbers_;
    std::string list_;
};

std::string Highlights(const std::string& glb, QELVizCore::ARenderer& renderer, std::uint64_t partId) {
    const nlohmann::json json = GlbJson(glb);
    HighlightSets sets(renderer, partId);
    std::string nodes;
    for (const nlohmann::json& node : json.value("nodes", nlohmann::json::array())) {
        const auto extras = node.find("extras");
        if (extras == node.end() || !extras->contains("render_id")) continue;
        const std::string id = (*extras)["render_id"].get<std::string>();
        nodes += nodes.empty() ? "" : ",";
        AppendJsonString(nodes, id);
        nodes += ":" + std::to_string(sets.Of(id));
    }
    // One number per row, in table order and without keys, so a feature's index finds its set.
    std::string features;
    for (const FeatureRow& row : ReadFeatureTable(json))
        features += (features.empty() ? "" : ",") + std::to_string(sets.Of(row.renderId));
    // The list is read only here, after both loops, because the features may add sets the nodes
    // did not.
    return R"("highlight_sets":[)" + sets.List() + R"(],"feature_highlight":[)" + features + R"(],"node_highlight":{)" +
           nodes + "}";
}

} // namespace

ViewScene CaptureView(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
                      const BodyPlacements& placements, std::string label) {
    ViewScene view;
    view.label = std::move(label);
    view.glb = ExportGlb(scene, renderer, names, placements);
    float center[3] = {0.0f, 0.0f, 0.0f};
    renderer.GetGeometryCenter(center);
    // Highlights returns bare members without braces, so they continue this object and the brace
    // after them closes it.
    view.data = R"({"center":[)" + JsonFloat(center[0]) + "," + JsonFloat(center[1]) + "," + JsonFloat(center[2]) +
                R"(],"radius":)" + JsonFloat(renderer.GetGeometryRadius()) + "," +
                Highlights(view.glb, renderer, FindPartId(scene.Root())) + "}";
    return view;
}

} // namespace QuorVizTool
