/*
 * Writes a scene as a short text table: totals and extent first, then a row for each body-level
 * node that has geometry below it, up to a limit. The nodes are collected in scene order, and the
 * first item found below one decides whether it gets a row or joins the closing line of those that
 * draw nothing. What exceeds either limit is counted instead of listed.
 */
#include "SceneSummary.h"
#include "SceneCounts.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <cstdarg>
#include <cstdio>

namespace QuorVizTool {

namespace {

/// The line about nodes that draw nothing names this many and counts the rest, so that a
/// model of many hidden entities still gets a screenful.
const int kMaxEmptyNames = 8;

/// The first item below a body-level node, or null; its colour stands for the node's.
const QELVizCore::AGeometryItem* FirstItem(const QELVizCore::SceneNode& body) {
    const QELVizCore::AGeometryItem* first = nullptr;
    VisitScene(body, [&first](const QELVizCore::SceneNode& node) {
        // Returning false only stops the descent; siblings already waiting are still visited, so
        // the test of `first` keeps a later item from replacing it.
        if (!first && !node.items.empty()) first = node.items.front().get();
        return first == nullptr;
    });
    return first;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer text is cut to 511 characters. The list of empty nodes can outgrow that, so it is
    // joined as strings below.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

} // namespace

std::string SummariseScene(const QELVizCore::SceneBuilder& scene, const QELVizCore::ARenderer& renderer,
                           const EntityNames& names, int maxRows) {
    const SceneCounts totals = CountScene(scene.Root());
    float center[3];
    renderer.GetGeometryCenter(center);
    std::string out = Format("scene: %d entities, %d bodies, %d faces, %d edges, %d points\n", totals.entities,
                             totals.bodies, totals.faces, totals.edges, totals.points);
    out += Format("extent: centre (%g, %g, %g), longest side %g\n", center[0], center[1], center[2],
                  renderer.GetGeometryRadius());
    out += Format("  %-14s %-10s %10s %5s %5s %6s  %s\n", "name", "node", "tag", "faces", "edges", "points", "color");

    std::vector<const QELVizCore::SceneNode*> bodies;
    VisitScene(scene.Root(), [&bodies](const QELVizCore::SceneNode& node) {
        if (node.kind != QELVizCore::NodeKind::Body) return true;
        bodies.push_back(&node);
        // A body-level node nested in another gets no row of its own, although the totals count
        // it.
        return false;
    });
    std::string empty;
    int emptyNamed = 0, emptyMore = 0;
    int rows = 0, more = 0;
    const auto label = [&names](const QELVizCore::SceneNode& body) {
        const auto name = names.find(body.id);
        // An entity without a name is shown by its id.
        return name == names.end() ? std::to_string(body.id) : name->second;
    };
    for (const QELVizCore::SceneNode* body : bodies) {
        const QELVizCore::AGeometryItem* first = FirstItem(*body);
        if (!first) {
            // With eleven empty nodes, eight are named and the line ends in " and 3 more".
            if (emptyNamed == kMaxEmptyNames) {
                ++emptyMore;
            } else {
                ++emptyNamed;
                empty += (empty.empty() ? "" : ", ") + label(*body) + " (" + QELVizCore::ToUtf8(body->name) + ")";
            }
            continue;
        }
        // Nodes that draw nothing do not use up rows, as they were dealt with above. A negative
        // `maxRows` is never equal to `rows`, so it sets no limit.
        if (rows == maxRows) {
            ++more;
            continue;
        }
        ++rows;
        const SceneCounts counts = CountScene(*body);
        const QELVizCore::RGBAColor& c = first->GetColor();
        out += Format("  %-14s %-10s %10llu %5d %5d %6d  %u,%u,%u,%u\n", label(*body).c_str(),
                      QELVizCore::ToUtf8(body->name).c_str(), static_cast<unsigned long long>(body->id), counts.faces,
                      counts.edges, counts.points, c.red, c.green, c.blue, c.alpha);
    }
    if (more > 0) out += Format("  ... and %d more\n", more);
    if (emptyMore > 0) empty += Format(" and %d more", emptyMore);
    if (!empty.empty()) out += "  nothing drawn: " + empty + "\n";
    return out;
}

} // namespace QuorVizTool
