/*
 * Renders a scene node and everything below it as indented plain text, with a line for each node
 * and each item. DumpNode starts an empty string and DumpInto appends to it depth first: the
 * node's own line, then its items, then its children one level deeper. NodeLabel and ItemLine
 * choose the fields to print by kind.
 */
#include <QELVizCore/SceneDump.h>

#include <cstdio>

namespace QELVizCore {

namespace {

std::string Float(float value) {
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros, so 0.5 prints as 0.5 and 1234567
    // as 1.23457e+06. Values that differ only beyond the sixth digit print alike.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Triple(const float* xyz) { return "(" + Float(xyz[0]) + "," + Float(xyz[1]) + "," + Float(xyz[2]) + ")"; }

std::string ColorText(const RGBAColor& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
           std::to_string(c.alpha);
}

// Polylines longer than this are summarised by their point count alone.
const std::size_t kListedPoints = 8;

std::string ItemLine(const AGeometryItem& item) {
    const std::string head = std::to_string(item.Id());
    const std::string colour = " color=" + ColorText(item.GetColor());
    // The casts below are unchecked, so Kind() must agree with the item's concrete class.
    switch (item.Kind()) {
    case GeometryKind::Mesh: {
        const auto& mesh = static_cast<const MeshItem&>(item);
        return "- mesh id=" + head + " vertices=" + std::to_string(mesh.VertexCount()) +
               " triangles=" + std::to_string(mesh.TriangleCount()) +
               " normals=" + (mesh.Normals().empty() ? "no" : "yes") +
               (mesh.Flags() != 1 ? " flags=" + std::to_string(mesh.Flags()) : std::string()) + colour;
    }
    case GeometryKind::Polyline: {
        const auto& line = static_cast<const PolylineItem&>(item);
        std::string text = "- polyline id=" + head + " points=" + std::to_string(line.PointCount()) + colour;
        // Points are stored as three floats each, so point i starts at float 3 * i.
        if (line.PointCount() <= kListedPoints)
            for (std::size_t i = 0; i < line.PointCount(); ++i)
                text += " " + Triple(&line.Points()[3 * i]);
        return text;
    }
    case GeometryKind::Point:
        return "- point id=" + head + " at=" + Triple(static_cast<const PointItem&>(item).Position()) + colour;
    }
    return std::string();
}

std::string NodeLabel(const SceneNode& node) {
    const std::string id = " id=" + std::to_string(node.id);
    switch (node.kind) {
    case NodeKind::Scene:
        return "scene" + id;
    case NodeKind::Container:
        return "container" + id + " type=" + std::to_string(node.type);
    case NodeKind::Body:
        return "body" + id;
    case NodeKind::Group:
        return "group type=" + std::to_string(node.type);
    case NodeKind::Entity:
        return "entity" + id + " color=" + ColorText(node.color) + (node.flag ? "" : " flag=false");
    }
    return std::string();
}

void DumpInto(std::string& out, const SceneNode& node, int depth) {
    // Two spaces per level: a node at depth 2 is indented by four, and its items and children by
    // six.
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    out += indent + ToUtf8(node.name) + " [" + NodeLabel(node) + "]\n";
    for (const auto& item : node.items)
        out += indent + "  " + ItemLine(*item) + "\n";
    for (const auto& child : node.children)
        DumpInto(out, *child, depth + 1);
}

} // namespace

std::string DumpNode(const SceneNode& node, int depth) {
    std::string out;
    // A negative depth must be clamped here, because DumpInto's cast to size_t would turn it into
    // a huge indent length.
    DumpInto(out, node, depth < 0 ? 0 : depth);
    return out;
}

} // namespace QELVizCore
