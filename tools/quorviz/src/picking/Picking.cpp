#include "Picking.h"
#include "InputError.h"
#include "RenderIdText.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/EntityTag.h>
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace QuorVizTool {

namespace {

[[noreturn]] void Fail(const std::string& message) { throw InputError("--entity: " + message); }

// Empty parts are kept and there is always at least one, so "face:" gives "face" and "", and the
// caller may read the first part unchecked.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

QELVizCore::EntityType ParseKind(const std::string& kind) {
    if (kind == "vertex") return QELVizCore::ET_VERTEX;
    if (kind == "edge") return QELVizCore::ET_EDGE;
    if (kind == "face") return QELVizCore::ET_FACE;
    if (kind == "body") return QELVizCore::ET_BODY;
    if (kind == "part") return QELVizCore::ET_PART;
    // The sign is taken off before parsing and put back in the cast. Limiting the magnitude to
    // INT_MAX keeps both the conversion and the negation within int.
    const bool negative = !kind.empty() && kind[0] == '-';
    const std::optional<std::uint64_t> number = ParseUnsigned(negative ? kind.substr(1) : kind);
    if (!number || *number > static_cast<std::uint64_t>(INT_MAX)) {
        Fail("unknown kind " + Quoted(kind) + " (vertex, edge, face, body, part or a number)");
    }
    return static_cast<QELVizCore::EntityType>(negative ? -static_cast<int>(*number) : static_cast<int>(*number));
}

ENTITY* Named(const KernelModel& model, const std::string& name) {
    ENTITY* entity = model.Find(name);
    if (entity) return entity;
    if (const std::string* deletion = model.DeletedBy(name))
        Fail("no entity named " + Quoted(name) + " (deleted by the edit at " + *deletion + ")");
    Fail("no entity named " + Quoted(name));
}

/// A tag from a number or a name.
std::uint64_t Tag(const KernelModel& model, const std::string& text) {
    // Numbers win: an entity whose name reads as a number cannot be reached by that name here.
    if (const std::optional<std::uint64_t> number = ParseUnsigned(text)) return *number;
    return QuorViz::entityTag(Named(model, text));
}

/// "NAME.INDEX": the INDEX-th face, edge or vertex of the named entity, and the entity.
std::pair<std::uint64_t, std::uint64_t> SubEntityTags(const KernelModel& model, QELVizCore::EntityType type,
                                                      const std::string& text) {
    // The last dot separates the index, so the name may hold dots itself: "a.b.2" is index 2 of
    // "a.b". The caller has made sure that there is a dot.
    const std::size_t dot = text.rfind('.');
    ENTITY* owner = Named(model, text.substr(0, dot));
    const std::optional<std::uint64_t> index = ParseUnsigned(text.substr(dot + 1));
    if (!index) Fail(Quoted(text.substr(dot + 1)) + " is not an index");
    ENTITY_LIST parts;
    const char* singular = "face";
    const char* plural = "faces";
    if (type == QELVizCore::ET_FACE) {
        api_get_faces(owner, parts);
    } else if (type == QELVizCore::ET_EDGE) {
        api_get_edges(owner, parts);
        singular = "edge";
        plural = "edges";
    } else if (type == QELVizCore::ET_VERTEX) {
        api_get_vertices(owner, parts);
        singular = "vertex";
        plural = "vertices";
    } else {
        Fail("NAME.INDEX needs the kind vertex, edge or face");
    }
    const int count = parts.iteration_count();
    // Indices start at 0, so with 6 faces the last valid one is 5. The comparison is made in 64
    // bits, before the index is narrowed to int below.
    if (*index >= static_cast<std::uint64_t>(count)) {
        Fail("index " + std::to_string(*index) + " is out of range: " + Quoted(text.substr(0, dot)) + " has " +
             std::to_string(count) + " " + (count == 1 ? singular : plural));
    }
    return {QuorViz::entityTag(parts[static_cast<int>(*index)]), QuorViz::entityTag(owner)};
}

} // namespace

QELVizCore::EntityId ParseEntityArgument(const std::string& text, const KernelModel& model, std::uint64_t partId) {
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() > 3) Fail("expected KIND:TARGET[:OWNER]");
    const QELVizCore::EntityType type = ParseKind(parts[0]);
    if (parts.size() == 1) {
        if (type != QELVizCore::ET_PART) Fail("expected KIND:TARGET[:OWNER]");
        return QELVizCore::EntityId(partId, type, partId);
    }
    std::uint64_t target = 0, owner = 0;
    // A dot anywhere in TARGET selects the NAME.INDEX reading, which refuses kinds other than
    // vertex, edge and face.
    if (parts[1].find('.') != std::string::npos) {
        std::tie(target, owner) = SubEntityTags(model, type, parts[1]);
    } else {
        target = owner = Tag(model, parts[1]);
    }
    // A written OWNER replaces the default: "face:block.2:77" keeps the tag of the block's third
    // face but takes 77 as owner.
    if (parts.size() == 3) owner = Tag(model, parts[2]);
    return QELVizCore::EntityId(target, type, owner);
}

std::string MissingNodeReason(QELVizCore::ARenderer& renderer, const QELVizCore::EntityId& asked,
                              const KernelModel& model, const QELVizCore::SceneNode& root, std::uint64_t partId) {
    const std::string none = "the renderer finds no node for it";
    const std::uint64_t tag = asked.GetFirstId();
    ENTITY* entity = model.FindTag(tag);
    const char* kind = nullptr;
    if (asked.GetType() == QELVizCore::ET_FACE && entity && is_FACE(entity)) kind = "faces";
    if (asked.GetType() == QELVizCore::ET_EDGE && entity && is_EDGE(entity)) kind = "edges";
    if (asked.GetType() == QELVizCore::ET_VERTEX && entity && (is_VERTEX(entity) || is_APOINT(entity))) {
        kind = "vertices and points";
    }
    // Also reached when the tag belongs to no entity of the model, or to one of another sort than
    // the kind asked for.
    if (!kind) return none;
    // The free entity's node: its top-level node (the one of its tag), or below it the first
    // node that converts back to it with the kind asked for.
    std::optional<QELVizCore::RenderId> holder, found;
    int holderDepth = -1;
    WalkScene(root, [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId& path, int depth) {
        // The callback cannot end the walk, so it ignores the nodes after a result. A depth back
        // at or above the holder's means its subtree is finished without a match, and the holder
        // becomes the answer.
        if (found || (holder && depth <= holderDepth)) {
            if (holder && !found) found = holder;
            return;
        }
        if (!holder) {
            if (node.kind == QELVizCore::NodeKind::Body && node.id == tag) {
                holder = path;
                holderDepth = depth;
            }
            // The holder itself is not tested for conversion; it serves only as the fallback.
            return;
        }
        QELVizCore::EntityId converted;
        if (renderer.Convert(path, converted) && converted.GetFirstId() == tag &&
            converted.GetType() == asked.GetType()) {
            found = path;
        }
    });
    // Needed when the holder's subtree ends the walk, since no later node then settles the
    // fallback.
    if (holder && !found) found = holder;
    if (!found) return none;
    return std::string("free ") + kind + " are found from their node, not by entity: pick --node " +
           FormatRenderId(*found, partId);
}

std::string DescribeNode(QELVizCore::ARenderer& renderer, const QELVizCore::RenderId& node, std::uint64_t partId) {
    std::string out;
    QELVizCore::EntityId entity;
    renderer.Convert(node, entity);
    out += "entity id: " + FormatEntityId(entity, partId) + "\n";

    QELVizCore::RenderId* nodes = nullptr;
    int count = 0;
    renderer.ConvertToHighlight(node, nodes, count);
    // Takes over the array the renderer returned, so it is released with delete[] even if building
    // the text throws.
    const std::unique_ptr<QELVizCore::RenderId[]> owned(nodes);
    for (int i = 0; i < count; ++i)
        out += "highlight: " + FormatRenderId(nodes[i], partId) + "\n";

    std::string tooltip = QELVizCore::ToUtf8(renderer.GetToolTip(node));
    std::string indented;
    // Going byte by byte is fine in UTF-8, where a newline byte is never part of a longer
    // character.
    for (char c : tooltip)
        indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
    out += "tooltip: " + indented + "\n";
    return out;
}

} // namespace QuorVizTool
