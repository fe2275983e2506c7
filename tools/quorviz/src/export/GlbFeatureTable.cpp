/*
 * Turns the JSON chunk of a GLB back into one row per feature. ReadFeatureTable passes over the
 * outline nodes first, to learn which node and render id own each feature, and then over the runs,
 * whose rows are built from those owners, so the two passes cannot be swapped.
 */
#include "GlbFeatureTable.h"
#include <cstdint>

namespace QuorVizTool {

namespace {

/// `text` with every `from` replaced by `to`.
std::string Fill(std::string text, const std::string& from, const std::string& to) {
    // Goes on behind the inserted text, so a `to` that contains `from` is not replaced again and
    // the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// A template's number or a text as it stands.
std::string Text(const nlohmann::json& value, const nlohmann::json& templates) {
    return value.is_string() ? value.get<std::string>() : templates.at(value.get<std::size_t>()).get<std::string>();
}

} // namespace

nlohmann::json GlbJson(const std::string& glb) {
    std::uint32_t length = 0;
    // The length stands little-endian behind the 12-byte file header, so its top byte is read
    // first: bytes 10 01 00 00 (hex) give 0x110, 272. The chunk's type follows it, and the JSON
    // starts at byte 20.
    for (int k = 3; k >= 0; --k)
        length = (length << 8) | static_cast<unsigned char>(glb.at(12 + static_cast<std::size_t>(k)));
    return nlohmann::json::parse(glb.substr(20, length));
}

std::vector<FeatureRow> ReadFeatureTable(const nlohmann::json& gltf) {
    const nlohmann::json& table = gltf.at("extras").at("quorviz_features");
    std::vector<FeatureRow> rows(table.at("count").get<std::size_t>());
    // The outline node of every feature, and its render id.
    std::vector<std::string> owners(rows.size());
    const nlohmann::json nodes = gltf.value("nodes", nlohmann::json::array());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const auto extras = nodes[n].find("extras");
        if (extras == nodes[n].end() || !extras->contains("features")) continue;
        const std::size_t first = extras->at("features").at(0), count = extras->at("features").at(1);
        for (std::size_t f = first; f < first + count; ++f) {
            rows.at(f).outline = n;
            owners.at(f) = extras->at("render_id").get<std::string>();
        }
    }
    std::size_t f = 0;
    for (const nlohmann::json& run : table.at("runs")) {
        const std::size_t count = run.at(0);
        const std::string prefix = run.at(1);
        // `f` runs on from run to run while `k` restarts, so the runs have to stand in feature id
        // order. A run whose ids start at 40 gives its third feature 42.
        for (std::size_t k = 0; k < count; ++k, ++f) {
            FeatureRow& row = rows.at(f);
            const std::string& outline = owners[f];
            const std::string id =
                run.at(2).is_null() ? std::string() : std::to_string(run.at(2).get<std::uint64_t>() + k);
            const std::string below = prefix + id;
            row.renderId = below.empty() ? outline : outline + "/" + below;
            // Without a slash rfind gives npos, and npos + 1 is 0, so the whole outline id is the
            // owner.
            const std::string owner = outline.substr(outline.rfind('/') + 1);
            row.entityId = Fill(Fill(Text(run.at(3), table.at("entity_templates")), "{id}", id), "{owner}", owner);
            std::string first, second;
            if (!row.entityId.empty()) {
                first = row.entityId.substr(0, row.entityId.find('/'));
                second = row.entityId.substr(row.entityId.rfind('/') + 1);
            }
            row.tooltip =
                run.at(4).is_string()
                    ? run.at(4).get<std::string>()
                    : Fill(Fill(Text(run.at(4), table.at("tooltip_templates")), "{first}", first), "{second}", second);
        }
    }
    return rows;
}

} // namespace QuorVizTool
