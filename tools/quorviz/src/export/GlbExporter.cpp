#include "GlbExporter.h"
#include "GlbGeometry.h"
#include "InputError.h"
#include "JsonText.h"
#include "RenderIdText.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#ifndef QUORVIZ_VERSION
// Used when the build gives no version; the asset's generator text is then "quorviz 0".
#define QUORVIZ_VERSION "0"
#endif

namespace QuorVizTool {

namespace {

using QELVizCore::NodeKind;
using QELVizCore::RGBAColor;
using QELVizCore::SceneNode;

const char* KindText(NodeKind kind) {
    switch (kind) {
    case NodeKind::Scene:
        return "scene";
    case NodeKind::Container:
        return "container";
    case NodeKind::Body:
        return "body";
    case NodeKind::Group:
        return "group";
    case NodeKind::Entity:
        return "entity";
    }
    // Reached only by a value outside the cases above, so the node's extras still get a kind.
    return "unknown";
}

/// A float feature id counts exactly up to here.
constexpr std::uint32_t kMaxFeatures = 1u << 24;

/// Unit normals, or empty when the item has none that can be made unit, or when all are the
/// same (a flat face).
std::vector<float> SmoothNormals(const QELVizCore::MeshItem& item) {
    std::vector<float> normals = item.Normals();
    // A missing normals array, or one that doesn't match the positions, makes the mesh flat.
    if (normals.size() != item.Positions().size()) return {};
    bool same = true;
    for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
        const double length = std::sqrt(double(normals[i]) * normals[i] + double(normals[i + 1]) * normals[i + 1] +
                                        double(normals[i + 2]) * normals[i + 2]);
        // Written as a negation so that a NaN length is turned down as well as a zero one. One
        // such normal makes the whole mesh flat.
        if (!(length > 1e-12)) return {};
        for (std::size_t k = 0; k < 3; ++k) {
            normals[i + k] = static_cast<float>(normals[i + k] / length);
            // The first normal is made unit in the first pass, so later ones are compared with a
            // unit vector. A difference of 1e-6 or more in one component is enough to make the
            // mesh smooth.
            same = same && std::fabs(normals[i + k] - normals[k]) < 1e-6f;
        }
    }
    return same ? std::vector<float>() : normals;
}

/// Text of a decimal id that JavaScript numbers hold exactly, or false.
bool SmallId(const std::string& text, double& value) {
    if (text.empty() || text.size() > 15 || (text.size() > 1 && text[0] == '0')) return false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    value = std::stod(text);
    return true;
}

/// `text` with every `from` that stands alone (no digit or letter beside it) replaced.
std::string Substitute(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
        const std::size_t end = at + from.size();
        if ((at > 0 && word(text[at - 1])) || (end < text.size() && word(text[end]))) continue;
        out.append(text, start, at - start);
        out += to;
        start = end;
    }
    out.append(text, start, std::string::npos);
    return out;
}

/// Shared texts with placeholders: a text whose values, put back into its template, give it
/// again is written as the template's number; others as they are (a JSON string).
class Templates {
public:
    /// The number of `shared`, a template.
    std::string Value(const std::string& shared) {
        const auto found = numbers_.emplace(shared, static_cast<int>(numbers_.size()));
        if (found.second) {
            if (!list_.empty()) list_ += ",";
            AppendJsonString(list_, shared);
        }
        return std::to_string(found.first->second);
    }
    /// `text` as a template in which `fields` (placeholder, value) stand for their values
    /// wherever a value stands alone, or as it is.
    std::string Value(const std::string& text, const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string shared = text;
        for (const auto& [placeholder, value] : fields)
            shared = Substitute(shared, value, placeholder);
        std::string back = shared;
        for (const auto& [placeholder, value] : fields)
            back = Substitute(back, placeholder, value);
        if (back != text) {
            std::string verbatim;
            AppendJsonString(verbatim, text);
            return verbatim;
        }
        return Value(shared);
    }
    const std::string& List() const { return list_; }

private:
    std::map<std::string, int> numbers_;
    std::string list_;
};

/// An outline node: a top node, a container or a top-level entity of the scene.
struct OutlineNode {
    std::string name;
    std::string extras; ///< JSON object text
    int parent = -1;    ///< outline entry
    std::vector<int> children;
    bool always = false;   ///< top nodes and containers; entities only with geometry
    int index = -1;        ///< glTF node, once kept
    std::size_t depth = 0; ///< of its render id: the length of its path
    std::string owner;     ///< the last id of its render id
    /// Its features: their numbers in the order of the walk, and their runs' JSON text.
    std::vector<std::uint32_t> features;
    std::string runs;
    /// The run being extended: its fields but the count, and where its count stands in `runs`.
    std::string runPrefix, runEntity, runTooltip;
    double runNext = -1;
    std::size_t runCount = 0, runAt = 0;
    /// A placed copy of a shape: its placement, the inverse that takes its geometry into its
    /// own frame, and that geometry, feature ids counted from its first feature.
    const BodyPlacement* placement = nullptr;
    double inverse[12] = {};
    std::unique_ptr<GlbGeometry> local;
    int mesh = -1;           ///< the glTF mesh it draws, once its geometry is written once for all
    int representative = -1; ///< the outline entry whose geometry that mesh is
};

/// The inverse of an affine map (columns: x, y, z, origin); false where it has none.
bool Invert(const double m[12], double out[12]) {
    const double det =
        m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) + m[6] * (m[1] * m[5] - m[4] * m[2]);
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return false;
    // The inverse of the linear part, column-major: the adjugate over the determinant.
    out[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    out[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    out[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    out[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    out[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    out[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    out[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    out[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    out[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    for (int k = 0; k < 3; ++k)
        out[9 + k] = -(out[k] * m[9] + out[3 + k] * m[10] + out[6 + k] * m[11]);
    return true;
}

class GlbBuilder {
public:
    GlbBuilder(QELVizCore::ARenderer& renderer, const EntityNames& names, const BodyPlacements& placements,
               std::uint64_t partId)
        : renderer_(renderer), names_(names), placements_(placements), partId_(partId) {}

    // Expects parents before their children. The stack open_ holds the outline nodes above the
    // current one: with depths 0, 1, 2 open, a node at depth 1 first pops 2 and 1, leaving depth 0
    // as its parent. A group gets no outline entry, so its geometry goes to the nearest outline
    // node above it.
    void Visit(const SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        while (!open_.empty() && open_.back().first >= depth)
            open_.pop_back();
        // Every top node is in the outline, so every feature has an outline node.
        if (depth == 0 || node.kind == NodeKind::Container || node.kind == NodeKind::Body) {
            const int parent = open_.empty() ? -1 : open_.back().second;
            open_.emplace_back(depth, AddOutline(node, path, parent));
        }
        if (!node.items.empty()) AddFeature(node, path, open_.back().second);
    }

    /// The GLB: header, JSON chunk (padded with spaces), binary chunk.
    std::string Finish() {
        WriteOnce();
        NumberFeatures();
        // Everything but the feature runs first: then the whole size is known, and the file
        // is made in one string without a copy of its larger parts.
        std::string head = R"({"asset":{"version":"2.0","generator":)";
        AppendJsonString(head, std::string("quorviz ") + QUORVIZ_VERSION);
        head += "}";
        const bool quantized = geometry_.Quantized() ||
                               std::any_of(outline_.begin(), outline_.end(),
                                           [](const auto& node) { return node.local && node.local->Quantized(); });
        if (meshes_ > 0) {
            head += quantized ? R"(,"extensionsUsed":["EXT_mesh_features","KHR_mesh_quantization"],)"
                                R"("extensionsRequired":["KHR_mesh_quantization"])"
                              : R"(,"extensionsUsed":["EXT_mesh_features"])";
        }
        // The geometry node comes after the outline nodes.
        std::vector<int> top;
        for (const OutlineNode& node : outline_) {
            if (node.parent < 0 && node.index >= 0) top.push_back(node.index);
        }
        if (!geometry_.Empty()) top.push_back(kept_);
        head += R"(,"scene":0,"scenes":[{)";
        if (!top.empty()) head += R"("nodes":)" + IntArray(top);
        head += "}]";
        if (kept_ > 0 || !geometry_.Empty()) head += R"(,"nodes":[)" + Nodes() + "]";
        GlbEncoder encoder;
        if (!geometry_.Empty()) geometry_.Encode(encoder, "geometry");
        for (OutlineNode& node : outline_) {
            if (node.local && node.mesh >= 0) node.local->Encode(encoder, node.name);
        }
        const std::size_t binary = encoder.offset;
        if (encoder.meshCount > 0) head += encoder.Members();
        head += R"(,"extras":{"quorviz_features":{"count":)" + std::to_string(featureCount_) + R"(,"runs":[)";
        const std::string tail =
            R"(],"entity_templates":[)" + entities_.List() + R"(],"tooltip_templates":[)" + tooltips_.List() + "]}}}";
        std::size_t json = head.size() + tail.size() + RunsSize();
        json += (4 - json % 4) % 4;
        const std::size_t total = 20 + json + (binary ? 8 + binary : 0);
        if (total > std::numeric_limits<std::uint32_t>::max()) {
            throw OutputError("cannot encode the GLB: it would exceed 4 GiB");
        }
        std::string out;
        out.reserve(total);
        out += "glTF";
        AppendWord(out, 2);
        AppendWord(out, static_cast<std::uint32_t>(total));
        AppendWord(out, static_cast<std::uint32_t>(json));
        AppendWord(out, 0x4E4F534A); // JSON
        out += head;
        std::string().swap(head);
        AppendRuns(out);
        out += tail;
        while (out.size() % 4 != 0)
            out += ' ';
        if (binary) {
            AppendWord(out, static_cast<std::uint32_t>(binary));
            AppendWord(out, 0x004E4942); // BIN
            encoder.AppendBinary(out);   // every array is a multiple of 4 bytes
        }
        return out;
    }

private:
    static std::string IntArray(const std::vector<int>& values) {
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "") + std::to_string(values[i]);
        return out + "]";
    }

    /// The kept outline nodes in the order of their glTF nodes.
    std::vector<std::size_t> KeptNodes() const {
        // The reverse of OutlineNode::index. Keep hands out the numbers without gaps, so every
        // place in the vector is filled.
        std::vector<std::size_t> byIndex(static_cast<std::size_t>(kept_));
        for (std::size_t entry = 0; entry < outline_.size(); ++entry) {
            if (outline_[entry].index >= 0) byIndex[static_cast<std::size_t>(outline_[entry].index)] = entry;
        }
        return byIndex;
    }

    /// Bodies that are copies of one shape with enough geometry, and the same geometry in
    /// their frames, share one mesh, the first one's; the others are merged with the rest.
    void WriteOnce() {
        std::map<std::uint64_t, std::vector<std::size_t>> copies; // by shape
        for (std::size_t entry = 0; entry < outline_.size(); ++entry) {
            if (outline_[entry].local) copies[outline_[entry].placement->shape].push_back(entry);
        }
        std::map<std::size_t, int> users; // by representative
        for (const auto& copy : copies) {
            const std::vector<std::size_t>& entries = copy.second;
            std::vector<std::size_t> representatives;
            for (const std::size_t entry : entries) {
                OutlineNode& node = outline_[entry];
                if (entries.size() < 2 || node.local->VertexCount() < kInstanceVertices) continue;
                double center[3], scale;
                node.local->Frame(center, scale);
                const auto same = std::find_if(representatives.begin(), representatives.end(), [&](std::size_t r) {
                    return outline_[r].local->SameAs(*node.local, 0.25 * scale);
                });
                node.representative = static_cast<int>(same != representatives.end() ? *same : entry);
                if (same == representatives.end()) representatives.push_back(entry);
                ++users[static_cast<std::size_t>(node.representative)];
            }
        }
        // Copies like no other, and small ones, join the merged geometry.
        for (OutlineNode& node : outline_) {
            if (!node.local) continue;
            if (node.representative >= 0 && users[static_cast<std::size_t>(node.representative)] > 1) continue;
            node.local->MergeInto(geometry_, node.placement->matrix, node.features);
            node.local.reset();
            node.representative = -1;
        }
        int next = geometry_.Empty() ? 0 : 1;
        for (std::size_t entry = 0; entry < outline_.size(); ++entry) {
            if (outline_[entry].representative == static_cast<int>(entry)) outline_[entry].mesh = next++;
        }
        meshes_ = next;
        for (OutlineNode& node : outline_) {
            if (node.representative < 0) continue;
            OutlineNode& representative = outline_[static_cast<std::size_t>(node.representative)];
            node.mesh = representative.mesh;
            if (&node != &representative) node.local.reset();
        }
    }

    /// Numbers the features anew, outline node after outline node, so that each node's
    /// features are one run of numbers, and puts the new numbers into the vertices.
    void NumberFeatures() {
        std::vector<float> renumbered(featureCount_);
        std::uint32_t next = 0;
        for (const std::size_t entry : KeptNodes()) {
            for (const std::uint32_t feature : outline_[entry].features)
                renumbered[feature] = static_cast<float>(next++);
        }
        geometry_.Renumber(renumbered);
    }

    /// The length of the runs as AppendRuns writes them.
    std::size_t RunsSize() const {
        std::size_t size = 0, parts = 0;
        for (const OutlineNode& node : outline_) {
            if (node.index < 0 || node.runs.empty()) continue;
            size += node.runs.size();
            ++parts;
        }
        return size + (parts ? parts - 1 : 0);
    }

    /// Appends the runs in the features' final order, and gives the outline nodes' parts back.
    void AppendRuns(std::string& out) {
        bool first = true;
        for (const std::size_t entry : KeptNodes()) {
            std::string& part = outline_[entry].runs;
            if (part.empty()) continue;
            if (!first) out += ",";
            first = false;
            out += part;
            std::string().swap(part);
        }
    }

    // A part id of 0 means there is none, and id 0 is then written as a plain number.
    std::string Id(std::uint64_t id) const { return id == partId_ && partId_ != 0 ? "part" : std::to_string(id); }

    /// The entity id as "FIRST/TYPE/SECOND", or empty when the node converts to none.
    std::string EntityIdText(const QELVizCore::RenderId& path) {
        // Type 3 with the ids 12 and 40 gives "12/3/40". TooltipValue takes the two ids back out
        // of this text by its first and last slash.
        QELVizCore::EntityId entity;
        renderer_.Convert(path, entity);
        if (entity.GetType() == QELVizCore::ET_UNKNOWN) return std::string();
        return Id(entity.GetFirstId()) + "/" + std::to_string(static_cast<int>(entity.GetType())) + "/" +
               Id(entity.GetSecondId());
    }

    int AddOutline(const SceneNode& node, const QELVizCore::RenderId& path, int parent) {
        OutlineNode out;
        out.parent = parent;
        out.depth = path.Length();
        out.owner = path.Length() ? Id(path.Path()[path.Length() - 1]) : std::string();
        out.always = node.kind != NodeKind::Body;
        const auto named = names_.find(node.id);
        out.name = node.kind == NodeKind::Body && named != names_.end()
                       ? named->second
                       : QELVizCore::ToUtf8(node.name) + (node.kind == NodeKind::Body ? " " + Id(node.id) : "");
        out.extras = R"({"kind":")" + std::string(KindText(node.kind)) + R"(","render_id":)";
        AppendJsonString(out.extras, FormatRenderId(path, partId_));
        const std::string entity = EntityIdText(path);
        if (!entity.empty()) {
            out.extras += R"(,"entity_id":)";
            AppendJsonString(out.extras, entity);
            out.extras += R"(,"tooltip":)";
            AppendJsonString(out.extras, QELVizCore::ToUtf8(renderer_.GetToolTip(path)));
        }
        out.extras += "}";
        const auto placed = node.kind == NodeKind::Body ? placements_.find(node.id) : placements_.end();
        if (placed != placements_.end() && placed->second.shape != 0 && Invert(placed->second.matrix, out.inverse)) {
            out.placement = &placed->second;
            out.local = std::make_unique<GlbGeometry>();
        }
        const int entry = static_cast<int>(outline_.size());
        if (parent >= 0) outline_[static_cast<std::size_t>(parent)].children.push_back(entry);
        outline_.push_back(std::move(out));
        if (outline_.back().always) Keep(entry);
        return entry;
    }

    void Keep(int entry) {
        OutlineNode& out = outline_[static_cast<std::size_t>(entry)];
        // Repeated calls change nothing; the first one fixes the glTF node number.
        if (out.index < 0) out.index = kept_++;
    }

    void AddFeature(const SceneNode& node, const QELVizCore::RenderId& path, int entry) {
        if (featureCount_ == kMaxFeatures) {
            throw OutputError("cannot encode the GLB: more than 2^24 scene nodes hold geometry");
        }
        const std::uint32_t feature = featureCount_++;
        Keep(entry);
        OutlineNode& owner = outline_[static_cast<std::size_t>(entry)];
        owner.features.push_back(feature);
        // The render id from the outline node's on, "" for the outline node itself.
        std::string prefix, last;
        for (std::size_t i = owner.depth; i < path.Length(); ++i) {
            prefix += last.empty() ? "" : last + "/";
            last = Id(path.Path()[i]);
        }
        double number = -1;
        if (!SmallId(last, number)) {
            prefix += last;
            last.clear();
        }
        const std::string entity = EntityIdText(path);
        std::string first, second;
        if (!entity.empty()) {
            first = entity.substr(0, entity.find('/'));
            second = entity.substr(entity.rfind('/') + 1);
        }
        std::string entityValue = "\"\"";
        if (!entity.empty()) {
            // Most entity ids are the node's own id, a type and the outline node's id.
            const std::string type = entity.substr(first.size() + 1, entity.size() - first.size() - second.size() - 2);
            entityValue = entities_.Value((first == last ? "{id}" : first) + "/" + type + "/" +
                                          (second == owner.owner ? "{owner}" : second));
        }
        const std::string tooltipValue =
            tooltips_.Value(QELVizCore::ToUtf8(renderer_.GetToolTip(path)), {{"{first}", first}, {"{second}", second}});
        AddToRun(owner, prefix, last.empty() ? -1 : number, entityValue, tooltipValue);

        // A placed copy's geometry goes into its own frame, its features counted from its first.
        const Target target{owner.local ? owner.local.get() : &geometry_, owner.local ? owner.inverse : nullptr,
                            owner.local ? static_cast<std::uint32_t>(owner.features.size() - 1) : feature};
        for (const auto& item : node.items) {
            switch (item->Kind()) {
            case QELVizCore::GeometryKind::Mesh:
                AddMesh(static_cast<const QELVizCore::MeshItem&>(*item), target);
                break;
            case QELVizCore::GeometryKind::Polyline:
                AddPolyline(static_cast<const QELVizCore::PolylineItem&>(*item).Points(), item->GetColor(), target);
                break;
            case QELVizCore::GeometryKind::Point:
                Put(target, Shape::Points, item->GetColor(),
                    static_cast<const QELVizCore::PointItem&>(*item).Position(), nullptr);
                break;
            }
        }
    }

    /// Where a feature's geometry goes: the geometry, the map into its frame (null: none) and
    /// the feature id there.
    struct Target {
        GlbGeometry* geometry;
        const double* inverse;
        std::uint32_t feature;
    };

    static std::uint32_t Put(const Target& target, Shape shape, const RGBAColor& color, const float* position,
                             const float* normal) {
        if (!target.inverse) return target.geometry->Vertex(shape, color, position, normal, target.feature);
        const double* m = target.inverse;
        float p[3], n[3] = {0, 0, 0};
        double length = 0;
        for (int k = 0; k < 3; ++k) {
            p[k] = static_cast<float>(m[k] * position[0] + m[3 + k] * position[1] + m[6 + k] * position[2] + m[9 + k]);
            if (normal) {
                n[k] = static_cast<float>(m[k] * normal[0] + m[3 + k] * normal[1] + m[6 + k] * normal[2]);
                length += double(n[k]) * n[k];
            }
        }
        for (float& value : n)
            value = length > 0 ? static_cast<float>(value / std::sqrt(length)) : 0.0f;
        return target.geometry->Vertex(shape, color, p, normal ? n : nullptr, target.feature);
    }

    /// Extends the outline node's last run with one feature, or starts a run: [COUNT, PREFIX,
    /// FIRST, ENTITY, TOOLTIP], FIRST being null where the feature's render id does not end in
    /// a number.
    static void AddToRun(OutlineNode& owner, const std::string& prefix, double number, const std::string& entity,
                         const std::string& tooltip) {
        if (owner.runCount > 0 && number >= 0 && number == owner.runNext && prefix == owner.runPrefix &&
            entity == owner.runEntity && tooltip == owner.runTooltip) {
            const std::string count = std::to_string(++owner.runCount);
            const std::size_t end = owner.runs.find(',', owner.runAt);
            owner.runs.replace(owner.runAt, end - owner.runAt, count);
            owner.runNext = number + 1;
            return;
        }
        if (!owner.runs.empty()) owner.runs += ",";
        owner.runs += "[";
        owner.runAt = owner.runs.size();
        owner.runs += "1,";
        AppendJsonString(owner.runs, prefix);
        char first[32];
        std::snprintf(first, sizeof first, "%.0f", number);
        owner.runs += std::string(",") + (number >= 0 ? first : "null") + "," + entity + "," + tooltip + "]";
        owner.runCount = 1;
        owner.runNext = number >= 0 ? number + 1 : -1;
        owner.runPrefix = prefix;
        owner.runEntity = entity;
        owner.runTooltip = tooltip;
    }

    static void AddMesh(const QELVizCore::MeshItem& item, const Target& target) {
        const std::vector<int>& indices = item.Indices();
        const std::size_t count = item.VertexCount();
        if (count == 0 || indices.empty()) return;
        for (const int index : indices) {
            if (index < 0 || static_cast<std::size_t>(index) >= count) return;
        }
        const std::vector<float> normals = SmoothNormals(item);
        const Shape shape = normals.empty() ? Shape::Flat : Shape::Smooth;
        const RGBAColor& color = item.GetColor();
        const std::uint32_t base = target.geometry->NextVertex(shape, color);
        const float* positions = item.Positions().data();
        for (std::size_t i = 0; i < count; ++i)
            Put(target, shape, color, positions + 3 * i, normals.empty() ? nullptr : normals.data() + 3 * i);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            target.geometry->Indices(shape, color,
                                     {base + static_cast<std::uint32_t>(indices[i]),
                                      base + static_cast<std::uint32_t>(indices[i + 1]),
                                      base + static_cast<std::uint32_t>(indices[i + 2])});
        }
    }

    static void AddPolyline(const std::vector<float>& points, const RGBAColor& color, const Target& target) {
        const std::size_t count = points.size() / 3;
        if (count == 0) return;
        if (count == 1) {
            Put(target, Shape::Points, color, points.data(), nullptr);
            return;
        }
        std::uint32_t previous = Put(target, Shape::Lines, color, points.data(), nullptr);
        for (std::size_t i = 1; i < count; ++i) {
            const std::uint32_t next = Put(target, Shape::Lines, color, points.data() + 3 * i, nullptr);
            target.geometry->Indices(Shape::Lines, color, {previous, next});
            previous = next;
        }
    }

    /// The node members that map a mesh's frame into its parent's space: `placement` (none for
    /// the top-level geometry node) after the frame's centre and scale.
    static std::string MeshTransform(const GlbGeometry& geometry, const double* placement) {
        double center[3], scale;
        geometry.Frame(center, scale);
        if (!placement) {
            // Model +Z up is glTF +Y up: a quarter turn about X, which takes the centre along.
            const auto f = [](double v) { return JsonFloat(static_cast<float>(v)); };
            return R"(,"translation":[)" + f(center[0]) + "," + f(center[2]) + "," + f(-center[1]) + "]" + Rotation() +
                   R"(,"scale":[)" + f(scale) + "," + f(scale) + "," + f(scale) + "]";
        }
        // Column-major 4 x 4: the placement's axes times the scale, and the placed centre.
        const double* m = placement;
        std::string json = R"(,"matrix":[)";
        char number[40];
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                double value = row == 3 ? (column == 3 ? 1.0 : 0.0)
                               : column < 3
                                   ? m[3 * column + row] * scale
                                   : m[9 + row] + m[row] * center[0] + m[3 + row] * center[1] + m[6 + row] * center[2];
                std::snprintf(number, sizeof number, "%.9g", value);
                json += (column || row ? "," : "") + std::string(number);
            }
        }
        return json + "]";
    }

    std::string Nodes() const {
        std::string json;
        std::size_t features = 0;
        for (const std::size_t entry : KeptNodes()) {
            const OutlineNode* out = &outline_[entry];
            json += json.empty() ? "{" : ",{";
            json += R"("name":)";
            AppendJsonString(json, out->name);
            std::vector<int> children;
            for (int child : out->children) {
                const int index = outline_[static_cast<std::size_t>(child)].index;
                if (index >= 0) children.push_back(index);
            }
            if (!children.empty()) json += R"(,"children":)" + IntArray(children);
            if (out->parent < 0) json += Rotation();
            if (out->mesh >= 0) {
                const OutlineNode& representative = outline_[static_cast<std::size_t>(out->representative)];
                json += R"(,"mesh":)" + std::to_string(out->mesh) +
                        MeshTransform(*representative.local, out->placement->matrix);
            }
            json += R"(,"extras":)" + out->extras;
            if (!out->features.empty()) {
                // The run of feature numbers that belong to the node.
                json.back() = ',';
                json +=
                    R"("features":[)" + std::to_string(features) + "," + std::to_string(out->features.size()) + "]}";
                features += out->features.size();
            }
            json += "}";
        }
        if (!geometry_.Empty()) {
            json += json.empty() ? "" : ",";
            json += R"({"name":"geometry","mesh":0)" + MeshTransform(geometry_, nullptr) + "}";
        }
        return json;
    }

    /// Model space is +Z up, glTF is +Y up: a quarter turn about X on every top node.
    static std::string Rotation() { return R"(,"rotation":[-0.70710678,0,0,0.70710678])"; }

    static void AppendWord(std::string& out, std::uint32_t value) {
        // Lowest byte first, as GLB asks: 0x4E4F534A comes out as the letters JSON.
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>((value >> (8 * k)) & 0xff);
    }

    QELVizCore::ARenderer& renderer_;
    const EntityNames& names_;
    const BodyPlacements& placements_;
    std::uint64_t partId_;
    int meshes_ = 0;
    std::vector<OutlineNode> outline_;
    std::vector<std::pair<int, int>> open_; ///< (depth, outline entry) of the open outline nodes
    int kept_ = 0;
    std::uint32_t featureCount_ = 0;
    Templates entities_, tooltips_;
    GlbGeometry geometry_;
};

} // namespace

std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
                      const BodyPlacements& placements) {
    GlbBuilder builder(renderer, names, placements, FindPartId(scene.Root()));
    WalkScene(scene.Root(), [&builder](const SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        builder.Visit(node, path, depth);
    });
    return builder.Finish();
}

} // namespace QuorVizTool
