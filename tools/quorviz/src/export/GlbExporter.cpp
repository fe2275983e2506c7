/*
 * Turns a scene tree into one GLB file held in a string, merging the geometry by colour and shape
 * instead of keeping one mesh per scene node. ExportGlb walks the tree and hands each node to a
 * builder, which extends the outline, gives a node with geometry a feature number and copies its
 * vertices into the bucket for their material and shape. After the walk, Finish renumbers the
 * features, works out the exact file size, and writes the JSON and then the binary data. The JSON
 * offsets and the binary data agree because both are made from the same buckets in the same order.
 * Finish empties the builder's data as it writes, so a builder makes one file.
 */
#include "GlbExporter.h"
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
#include <type_traits>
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

/// glTF colour factors are linear; scene colours are display (sRGB) values.
double LinearChannel(unsigned short channel) {
    // Values above 255 count as 255. Channel 128 gives c = 0.502 and a linear value of about
    // 0.216; channel 10 gives c = 0.039, which takes the straight part of the curve and becomes
    // about 0.003.
    const double c = std::min(channel, static_cast<unsigned short>(255)) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// A float feature id counts exactly up to here.
constexpr std::uint32_t kMaxFeatures = 1u << 24;

/// What a merged primitive holds: curved faces (with normals), flat faces (glTF viewers
/// shade those flat), polylines, points.
enum class Shape { Smooth, Flat, Lines, Points };

// The glTF primitive mode: 1 draws separate segments from pairs of indices, 0 draws points and 4
// draws triangles. Smooth and flat faces share mode 4 and differ only in whether normals are
// written.
int Mode(Shape shape) {
    switch (shape) {
    case Shape::Lines:
        return 1;
    case Shape::Points:
        return 0;
    default:
        return 4;
    }
}

/// The geometry of one material and shape, merged.
struct Bucket {
    // Positions hold three floats a vertex and features one, so features.size() is the vertex
    // count. Normals are filled only in smooth buckets.
    std::vector<float> positions, normals, features;
    std::vector<std::uint32_t> indices;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    std::uint32_t featureCount = 0;
    // No real feature has this number, since they stay below kMaxFeatures, so the first vertex of
    // a bucket always counts a new feature.
    std::uint32_t lastFeature = std::numeric_limits<std::uint32_t>::max();

    // Adds one vertex and returns its index within the bucket. The index is read before the arrays
    // grow, so it is 0 for the first vertex.
    std::uint32_t Vertex(const float* p, std::uint32_t feature) {
        const auto index = static_cast<std::uint32_t>(features.size());
        for (int k = 0; k < 3; ++k) {
            // The first vertex replaces the initial zeros. Without that, points lying between x =
            // 10 and x = 20 would get a lower bound of 0.
            low[k] = index == 0 ? p[k] : std::min(low[k], p[k]);
            high[k] = index == 0 ? p[k] : std::max(high[k], p[k]);
        }
        positions.insert(positions.end(), p, p + 3);
        features.push_back(static_cast<float>(feature));
        // Comparing with the previous vertex is enough to count distinct features: vertices of
        // features 5, 5, 7 give 2. It would count too many if the vertices of two features were
        // interleaved in one bucket.
        if (feature != lastFeature) ++featureCount; // a feature's items are added together
        lastFeature = feature;
        return index;
    }
};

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

/// An outline node: a top node, a container or a top-level entity of the scene.
struct OutlineNode {
    // For a body, the text from the names map when its id is there; see AddOutline.
    std::string name;
    std::string extras; ///< JSON object text
    int parent = -1;    ///< outline entry
    // Positions in outline_, not glTF node numbers. Nodes translates them and drops the children
    // that were not kept.
    std::vector<int> children;
    bool always = false;   ///< top nodes and containers; entities only with geometry
    // Stays -1 for a body without geometry, which is then left out of the file.
    int index = -1;        ///< glTF node, once kept
    std::size_t depth = 0; ///< of its render id: the length of its path
    /// Its features: their numbers in the order of the walk, and their columns' JSON text.
    std::vector<std::uint32_t> features;
    // Each holds comma-separated JSON values, one for each entry of features and in the same
    // order, so the three columns stay in step.
    std::string renderIds, entityIds, tooltips;
};

class GlbBuilder {
public:
    // The renderer and the names are held by reference and must outlive the builder. The part id
    // is needed from the start, because ids are turned into text during the walk.
    GlbBuilder(QELVizCore::ARenderer& renderer, const EntityNames& names, std::uint64_t partId)
        : renderer_(renderer), names_(names), partId_(partId) {}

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
        // Must come before the binary data is written, since it changes the feature numbers stored
        // with the vertices.
        NumberFeatures();
        // Everything but the feature table's columns first: then the whole size is known, and
        // the file is made in one string without a copy of its larger parts.
        std::string head = R"({"asset":{"version":"2.0","generator":)";
        AppendJsonString(head, std::string("quorviz ") + QUORVIZ_VERSION);
        head += "}";
        if (!buckets_.empty()) head += R"(,"extensionsUsed":["EXT_mesh_features"])";
        // The geometry node comes after the outline nodes.
        std::vector<int> top;
        for (const OutlineNode& node : outline_) {
            // Only nodes without a parent are listed; the others are reached through their
            // parents' children.
            if (node.parent < 0 && node.index >= 0) top.push_back(node.index);
        }
        // Outline nodes take the numbers 0 to kept_ - 1, so kept_ is the number of the geometry
        // node, which Nodes writes last.
        if (!buckets_.empty()) top.push_back(kept_);
        head += R"(,"scene":0,"scenes":[{)";
        // glTF allows no empty arrays, so an empty scene leaves the member out; the nodes array
        // below is treated the same way.
        if (!top.empty()) head += R"("nodes":)" + IntArray(top);
        head += "}]";
        if (kept_ > 0 || !buckets_.empty()) head += R"(,"nodes":[)" + Nodes() + "]";
        const std::size_t binary = buckets_.empty() ? 0 : AppendGeometry(head);
        head += R"(,"extras":{"quorviz_features":{"count":)" + std::to_string(featureCount_) + R"(,"render_id":[)";
        const char* const middle[] = {R"(],"entity_id":[)", R"(],"tooltip":[)"};
        const std::string tail = R"(],"tooltip_templates":[)" + templateList_ + "]}}}";
        std::string OutlineNode::*const columns[] = {&OutlineNode::renderIds, &OutlineNode::entityIds,
                                                     &OutlineNode::tooltips};
        // Must count exactly what is written further down: the head, three columns, the two texts
        // between them and the tail. The JSON length goes into the file before the columns do, so
        // a text added in one place has to be added in the other.
        std::size_t json = head.size() + std::strlen(middle[0]) + std::strlen(middle[1]) + tail.size();
        for (std::string OutlineNode::*column : columns)
            json += ColumnSize(column);
        // Rounds up to a multiple of 4: 101 becomes 104, and 104 stays. The spaces appended later
        // come to the same number, because the 20 bytes before the JSON are themselves a multiple
        // of 4.
        json += (4 - json % 4) % 4;
        // The 20 bytes are the 12-byte file header and the 8-byte header of the JSON chunk. The
        // binary chunk has its own 8-byte header and is left out when there is no geometry.
        const std::size_t total = 20 + json + (binary ? 8 + binary : 0);
        // The GLB length fields have 32 bits. The check comes before the reserve, so a scene that
        // is too large fails without asking for that memory.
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
        // Swapping with an empty string gives the memory back at once, which clear() need not do.
        std::string().swap(head);
        for (int i = 0; i < 3; ++i) {
            AppendColumn(out, columns[i]);
            // The text after column i closes its array and opens the next one; after the last
            // column the tail closes the table and the whole JSON object.
            out += i < 2 ? middle[i] : tail.c_str();
        }
        while (out.size() % 4 != 0)
            out += ' ';
        if (binary) {
            AppendWord(out, static_cast<std::uint32_t>(binary));
            AppendWord(out, 0x004E4942); // BIN
            AppendBinary(out);           // every array is a multiple of 4 bytes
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

    /// Numbers the features anew, outline node after outline node, so that each node's
    /// features are one run of numbers, and puts the new numbers into the vertices.
    void NumberFeatures() {
        // Indexed by the old number, holding the new one. If a container owns walk features 0 and
        // 2 and the body between them owns 1, the container's become 0 and 1 and the body's
        // becomes 2. AddFeature keeps the owner of every feature, so no place is left unset.
        std::vector<float> renumbered(featureCount_);
        std::uint32_t next = 0;
        for (const std::size_t entry : KeptNodes()) {
            for (const std::uint32_t feature : outline_[entry].features)
                renumbered[feature] = static_cast<float>(next++);
        }
        for (auto& entry : buckets_) {
            for (float& feature : entry.second.features)
                feature = renumbered[static_cast<std::size_t>(feature)];
        }
    }

    /// The length of a column of the feature table as AppendColumn writes it.
    std::size_t ColumnSize(std::string OutlineNode::*column) const {
        // The parts' lengths plus the commas between them: parts of 5, 7 and 3 characters give 15
        // + 2 = 17. The order of the nodes doesn't matter for the sum, so outline_ is walked
        // directly.
        std::size_t size = 0, parts = 0;
        for (const OutlineNode& node : outline_) {
            if (node.index < 0 || (node.*column).empty()) continue;
            size += (node.*column).size();
            ++parts;
        }
        return size + (parts ? parts - 1 : 0);
    }

    /// Appends one column of the feature table, in the features' final order, and gives the
    /// outline nodes' parts of it back.
    void AppendColumn(std::string& out, std::string OutlineNode::*column) {
        bool first = true;
        // The same node order as in NumberFeatures, so the value at position n of a column belongs
        // to feature n.
        for (const std::size_t entry : KeptNodes()) {
            std::string& part = outline_[entry].*column;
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
        // AddFeature uses this to leave out the part of a render id that the outline node already
        // gives.
        out.depth = path.Length();
        out.always = node.kind != NodeKind::Body;
        const auto named = names_.find(node.id);
        // A body without an entry in the names map gets the scene's name and its id, such as "Body
        // 12", so that equal names can be told apart. Other kinds use the scene's name alone.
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
        const int entry = static_cast<int>(outline_.size());
        if (parent >= 0) outline_[static_cast<std::size_t>(parent)].children.push_back(entry);
        outline_.push_back(std::move(out));
        // A body waits for its first feature, when AddFeature keeps it.
        if (outline_.back().always) Keep(entry);
        return entry;
    }

    void Keep(int entry) {
        OutlineNode& out = outline_[static_cast<std::size_t>(entry)];
        // Repeated calls change nothing; the first one fixes the glTF node number.
        if (out.index < 0) out.index = kept_++;
    }

    void AddFeature(const SceneNode& node, const QELVizCore::RenderId& path, int entry) {
        // Checked before a number is given out, so the highest feature is 2^24 - 1 and its float
        // form is exact.
        if (featureCount_ == kMaxFeatures) {
            throw OutputError("cannot encode the GLB: more than 2^24 scene nodes hold geometry");
        }
        const std::uint32_t feature = featureCount_++;
        Keep(entry);
        OutlineNode& owner = outline_[static_cast<std::size_t>(entry)];
        // Taken before the feature is added, so the first value of each column gets no comma.
        const char* comma = owner.features.empty() ? "" : ",";
        owner.features.push_back(feature);
        // The render id from the outline node's on, "" for the outline node itself.
        std::string below;
        // With an owner of depth 2, a path of 1/12/5/8 is written as "5/8".
        for (std::size_t i = owner.depth; i < path.Length(); ++i)
            below += (i > owner.depth ? "/" : "") + Id(path.Path()[i]);
        owner.renderIds += comma;
        AppendJsonString(owner.renderIds, below);
        owner.entityIds += comma;
        // An empty entity id is still written, as "", because each column needs one value per
        // feature.
        const std::string entity = EntityIdText(path);
        AppendJsonString(owner.entityIds, entity);
        owner.tooltips += comma;
        owner.tooltips += TooltipValue(QELVizCore::ToUtf8(renderer_.GetToolTip(path)), entity);

        // The colour is looked up for each item, so one feature can spread over several buckets,
        // all with the same feature number.
        for (const auto& item : node.items) {
            const std::uint32_t material = Material(item->GetColor());
            switch (item->Kind()) {
            case QELVizCore::GeometryKind::Mesh:
                AddMesh(static_cast<const QELVizCore::MeshItem&>(*item), material, feature);
                break;
            case QELVizCore::GeometryKind::Polyline:
                AddPolyline(static_cast<const QELVizCore::PolylineItem&>(*item).Points(), material, feature);
                break;
            case QELVizCore::GeometryKind::Point:
                BucketFor(material, Shape::Points)
                    .Vertex(static_cast<const QELVizCore::PointItem&>(*item).Position(), feature);
                break;
            }
        }
    }

    /// Tooltips repeat but for the ids in them: a tooltip whose ids, put back into a shared
    /// template, give it again is written as the template's number; others as they are.
    std::string TooltipValue(const std::string& tooltip, const std::string& entity) {
        // For the entity "12/3/40" the tooltip "Face 12 of 40" becomes the template "Face {first}
        // of {second}". Without an entity both ids are empty and the tooltip is its own template.
        std::string first, second;
        if (!entity.empty()) {
            const std::size_t a = entity.find('/'), b = entity.rfind('/');
            first = entity.substr(0, a);
            second = entity.substr(b + 1);
        }
        const std::string shared = Substitute(Substitute(tooltip, first, "{first}"), second, "{second}");
        // The round trip fails, for example, when the tooltip itself contains the text "{first}".
        // Such a tooltip is written as a JSON string, while a template is given by a bare number,
        // so a reader can tell them apart.
        if (Substitute(Substitute(shared, "{first}", first), "{second}", second) != tooltip) {
            std::string verbatim;
            AppendJsonString(verbatim, tooltip);
            return verbatim;
        }
        const auto found = templates_.find(shared);
        if (found != templates_.end()) return std::to_string(found->second);
        // The number is the template's position in templateList_, so the map and the list must
        // grow together.
        const int number = static_cast<int>(templates_.size());
        templates_.emplace(shared, number);
        if (number > 0) templateList_ += ",";
        AppendJsonString(templateList_, shared);
        return std::to_string(number);
    }

    /// `text` with every `from` that stands alone (no digit or letter beside it) replaced.
    static std::string Substitute(const std::string& text, const std::string& from, const std::string& to) {
        if (from.empty()) return text;
        // The cast is needed because isalnum is undefined for negative values, which the bytes of
        // UTF-8 text can have where char is signed.
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        std::string out;
        std::size_t start = 0;
        // Replacing 12 in "12, 120, 12" changes the first and last but leaves 120. A skipped match
        // doesn't move start, so its text is copied with the next piece.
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

    void AddMesh(const QELVizCore::MeshItem& item, std::uint32_t material, std::uint32_t feature) {
        const std::vector<int>& indices = item.Indices();
        const std::size_t count = item.VertexCount();
        if (count == 0 || indices.empty()) return;
        // All indices are checked before a bucket is touched, so a mesh with one bad index adds
        // nothing. Its feature keeps its row in the table.
        for (const int index : indices) {
            if (index < 0 || static_cast<std::size_t>(index) >= count) return;
        }
        const std::vector<float> normals = SmoothNormals(item);
        Bucket& bucket = BucketFor(material, normals.empty() ? Shape::Flat : Shape::Smooth);
        // Taken before the vertices are added: with 100 vertices already in the bucket, the
        // triangle 0, 1, 2 becomes 100, 101, 102.
        const std::uint32_t base = static_cast<std::uint32_t>(bucket.features.size());
        const float* positions = item.Positions().data();
        for (std::size_t i = 0; i < count; ++i)
            bucket.Vertex(positions + 3 * i, feature);
        bucket.normals.insert(bucket.normals.end(), normals.begin(), normals.end());
        // One or two indices left over after the last full triangle are ignored.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k)
                bucket.indices.push_back(base + static_cast<std::uint32_t>(indices[i + k]));
        }
    }

    void AddPolyline(const std::vector<float>& points, std::uint32_t material, std::uint32_t feature) {
        const std::size_t count = points.size() / 3;
        if (count == 0) return;
        // One point makes no segment, so it is drawn as a point.
        if (count == 1) {
            BucketFor(material, Shape::Points).Vertex(points.data(), feature);
            return;
        }
        // Three points give the index pairs 0,1 and 1,2. Separate segments let many polylines
        // share a primitive without a line joining one to the next.
        Bucket& bucket = BucketFor(material, Shape::Lines);
        std::uint32_t previous = bucket.Vertex(points.data(), feature);
        for (std::size_t i = 1; i < count; ++i) {
            const std::uint32_t next = bucket.Vertex(points.data() + 3 * i, feature);
            bucket.indices.push_back(previous);
            bucket.indices.push_back(next);
            previous = next;
        }
    }

    // Makes the bucket on first use. Callers ask for one only when they have a vertex to add, so
    // an empty buckets_ means that there is no geometry at all.
    Bucket& BucketFor(std::uint32_t material, Shape shape) { return buckets_[{material, static_cast<int>(shape)}]; }

    std::uint32_t Material(const RGBAColor& color) {
        // Packs the channels, 16 bits each, as they are and not clamped: red 300 and red 255
        // become two materials with the same colour factor.
        const std::uint64_t key = (std::uint64_t(color.red) << 48) | (std::uint64_t(color.green) << 32) |
                                  (std::uint64_t(color.blue) << 16) | color.alpha;
        const auto found = materials_.find(key);
        if (found != materials_.end()) return found->second;
        const auto number = static_cast<std::uint32_t>(materials_.size());
        materials_.emplace(key, number);
        // Alpha is only scaled, as the sRGB curve applies to colour alone: 128 gives 0.502. Below
        // 255 the material is blended.
        const double alpha = std::min(color.alpha, static_cast<unsigned short>(255)) / 255.0;
        char text[512];
        std::snprintf(
            text, sizeof text,
            R"(%s{"name":"color %u,%u,%u,%u","pbrMetallicRoughness":{"baseColorFactor":[%.6g,%.6g,%.6g,%.6g],)"
            R"("metallicFactor":0,"roughnessFactor":0.6},"alphaMode":"%s","doubleSided":true})",
            number ? "," : "", color.red, color.green, color.blue, color.alpha, LinearChannel(color.red),
            LinearChannel(color.green), LinearChannel(color.blue), alpha, color.alpha < 255 ? "BLEND" : "OPAQUE");
        materialList_ += text;
        return number;
    }

    std::string Nodes() const {
        std::string json;
        // The start of the current node's run. It matches the numbers from NumberFeatures because
        // both go through KeptNodes and count the same lists.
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
            // Children inherit the turn, so giving it to them too would turn them twice.
            if (out->parent < 0) json += Rotation();
            json += R"(,"extras":)" + out->extras;
            // The extras text ends with its closing brace, which is overwritten by a comma so that
            // the new member lands inside the object. A value of [5,3] means features 5, 6 and 7.
            if (!out->features.empty()) {
                // The run of feature numbers that belong to the node.
                json.back() = ',';
                json +=
                    R"("features":[)" + std::to_string(features) + "," + std::to_string(out->features.size()) + "]}";
                features += out->features.size();
            }
            json += "}";
        }
        if (!buckets_.empty()) {
            json += json.empty() ? "" : ",";
            // The vertices are in model space and this node has no parent, so it needs the turn
            // itself.
            json += R"({"name":"geometry","mesh":0)" + Rotation() + "}";
        }
        return json;
    }

    /// Model space is +Z up, glTF is +Y up: a quarter turn about X on every top node.
    static std::string Rotation() { return R"(,"rotation":[-0.70710678,0,0,0.70710678])"; }

    /// The arrays of a bucket in the order the buffer holds them: `visit(array, data, count,
    /// components)` for the positions, the normals (curved faces), the feature ids and the
    /// indices (where there are any).
    enum class Array { Positions, Normals, Features, Indices };
    // AppendGeometry and AppendBinary both go through here, which keeps the offsets in the JSON
    // true to the bytes. A change of order or condition then reaches both.
    template <class Visit> static void VisitArrays(Bucket& bucket, Shape shape, Visit&& visit) {
        const std::size_t vertices = bucket.features.size();
        visit(Array::Positions, bucket.positions, vertices, 3);
        if (shape == Shape::Smooth) visit(Array::Normals, bucket.normals, vertices, 3);
        visit(Array::Features, bucket.features, vertices, 1);
        if (!bucket.indices.empty()) visit(Array::Indices, bucket.indices, bucket.indices.size(), 1);
    }

    /// The mesh, materials, accessors, buffer views and buffer as JSON members, appended to
    /// `json`; returns the length of the binary data.
    std::size_t AppendGeometry(std::string& json) {
        std::string primitives, accessors, views;
        std::size_t offset = 0;
        int accessor = 0;
        for (auto& entry : buckets_) {
            Bucket& bucket = entry.second;
            const auto shape = static_cast<Shape>(entry.first.second);
            std::string attributes, indices;
            // Each array gets one buffer view and one accessor with the same number. A smooth
            // bucket of 10 vertices and 12 indices, when first, puts positions at 0, normals at
            // 120, feature ids at 240 and indices at 280, and the next bucket starts at 328.
            VisitArrays(bucket, shape, [&](Array array, const auto& data, std::size_t count, int components) {
                const bool isIndices = array == Array::Indices;
                const std::size_t bytes = count * static_cast<std::size_t>(components) * sizeof(data[0]);
                views += (accessor ? "," : "") + std::string(R"({"buffer":0,"byteOffset":)") + std::to_string(offset) +
                         R"(,"byteLength":)" + std::to_string(bytes) + R"(,"target":)" +
                         (isIndices ? "34963" : "34962") + "}";
                offset += bytes;
                accessors += (accessor ? "," : "") + std::string(R"({"bufferView":)") + std::to_string(accessor) +
                             R"(,"componentType":)" + (isIndices ? "5125" : "5126") + R"(,"count":)" +
                             std::to_string(count) + R"(,"type":")" + (components == 3 ? "VEC3" : "SCALAR") + "\"";
                // glTF requires the bounds on position accessors.
                if (array == Array::Positions) {
                    accessors += R"(,"min":[)";
                    for (int k = 0; k < 3; ++k)
                        accessors += (k ? "," : "") + JsonFloat(bucket.low[k]);
                    accessors += R"(],"max":[)";
                    for (int k = 0; k < 3; ++k)
                        accessors += (k ? "," : "") + JsonFloat(bucket.high[k]);
                    accessors += "]";
                }
                accessors += "}";
                // Indexed by the Array value, so the first three enumerators must stay in this
                // order.
                const char* names[] = {"POSITION", "NORMAL", "_FEATURE_ID_0"};
                if (isIndices) {
                    indices = R"(,"indices":)" + std::to_string(accessor);
                } else {
                    attributes += std::string(attributes.empty() ? "" : ",") + "\"" + names[static_cast<int>(array)] +
                                  "\":" + std::to_string(accessor);
                }
                ++accessor;
            });
            // The featureCount is the number of features in this bucket, not in the file, and
            // attribute 0 points to _FEATURE_ID_0.
            primitives += std::string(primitives.empty() ? "" : ",") + R"({"attributes":{)" + attributes + "}" +
                          indices + R"(,"material":)" + std::to_string(entry.first.first) + R"(,"mode":)" +
                          std::to_string(Mode(shape)) +
                          R"(,"extensions":{"EXT_mesh_features":{"featureIds":[{"featureCount":)" +
                          std::to_string(bucket.featureCount) + R"(,"attribute":0}]}}})";
        }
        json += R"(,"meshes":[{"name":"geometry","primitives":[)" + primitives + R"(]}],"materials":[)" +
                materialList_ + R"(],"accessors":[)" + accessors + R"(],"bufferViews":[)" + views +
                R"(],"buffers":[{"byteLength":)" + std::to_string(offset) + "}]";
        return offset;
    }

    /// Appends the binary data, giving each array's memory back once it is written.
    void AppendBinary(std::string& out) {
        for (auto& entry : buckets_) {
            VisitArrays(entry.second, static_cast<Shape>(entry.first.second),
                        [&out](Array, auto& data, std::size_t, int) {
                            out.append(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(data[0]));
                            // The output string grows while the buckets shrink, which keeps the
                            // geometry from being held twice in full.
                            std::remove_reference_t<decltype(data)>().swap(data);
                        });
        }
    }

    static void AppendWord(std::string& out, std::uint32_t value) {
        // Lowest byte first, as GLB asks: 0x4E4F534A comes out as the letters JSON.
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>((value >> (8 * k)) & 0xff);
    }

    QELVizCore::ARenderer& renderer_;
    const EntityNames& names_;
    std::uint64_t partId_;
    std::vector<OutlineNode> outline_;
    std::vector<std::pair<int, int>> open_; ///< (depth, outline entry) of the open outline nodes
    // Both the number of kept outline nodes and the next glTF node number.
    int kept_ = 0;
    std::uint32_t featureCount_ = 0;
    std::string templateList_, materialList_;
    std::map<std::string, int> templates_;
    std::map<std::uint64_t, std::uint32_t> materials_;
    // Keyed by material and shape. The map's fixed order sets the order of the primitives and of
    // their data.
    std::map<std::pair<std::uint32_t, int>, Bucket> buckets_;
};

} // namespace

std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer,
                      const EntityNames& names) {
    // The part id is looked up before the walk, as Visit already writes "part" in its place.
    GlbBuilder builder(renderer, names, FindPartId(scene.Root()));
    WalkScene(scene.Root(), [&builder](const SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        builder.Visit(node, path, depth);
    });
    return builder.Finish();
}

} // namespace QuorVizTool
