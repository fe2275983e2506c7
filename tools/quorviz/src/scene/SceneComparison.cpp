/*
 * Turns the answers of two renderers into text and compares the texts, so that one string
 * comparison serves entities, paths, tooltips, highlight sets and the extent alike. The walk takes
 * its paths from one scene and puts the same questions to both renderers; the first mismatch is
 * kept, and later nodes are then passed over. The extent is asked once, after the walk.
 */
#include "SceneComparison.h"
#include "RenderIdText.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>
#include <ios>
#include <sstream>
#include <vector>

namespace QuorVizTool {

namespace {

using QELVizCore::EntityId;
using QELVizCore::RenderId;
using QELVizCore::SceneNode;

std::string Answer(bool found, const EntityId& entity, std::uint64_t partId) {
    return found ? FormatEntityId(entity, partId) : "none";
}

std::string Answer(bool found, const RenderId& path, std::uint64_t partId) {
    return found ? FormatRenderId(path, partId) : "none";
}

// The count goes before the colon, so two sets of different size differ even where the renderer
// leaves the array null. The array becomes this function's to free, whatever the answer was.
std::string HighlightAnswer(QELVizCore::ARenderer& renderer, const RenderId& path, std::uint64_t partId) {
    RenderId* nodes = nullptr;
    int count = 0;
    const bool found = renderer.ConvertToHighlight(path, nodes, count);
    std::string text = found ? std::to_string(count) + ":" : "none";
    for (int i = 0; found && nodes != nullptr && i < count; ++i)
        text += " " + FormatRenderId(nodes[i], partId);
    delete[] nodes;
    return text;
}

std::string ExtentAnswer(const QELVizCore::ARenderer& renderer) {
    float box[6], centre[3];
    renderer.GetGeometryBox(box);
    renderer.GetGeometryCenter(centre);
    // Exact: hexadecimal floats tell every bit apart.
    std::ostringstream text;
    text << std::hexfloat << "box";
    for (float value : box)
        text << " " << value;
    text << " centre";
    for (float value : centre)
        text << " " << value;
    text << " radius " << renderer.GetGeometryRadius();
    return text.str();
}

} // namespace

std::string FirstAnswerDifference(const SceneNode& root, QELVizCore::ARenderer& a, QELVizCore::ARenderer& b) {
    const std::uint64_t partId = FindPartId(root);
    std::string difference;
    // Keeps the first mismatch: once `difference` is set, later calls change nothing, though their
    // arguments are still evaluated.
    const auto compare = [&difference](const std::string& question, const std::string& fromA,
                                       const std::string& fromB) {
        if (difference.empty() && fromA != fromB)
            difference = question + ": \"" + fromA + "\" against \"" + fromB + "\"";
    };
    WalkScene(root, [&](const SceneNode&, const RenderId& path, int) {
        // WalkScene cannot be stopped from inside, so the remaining nodes are passed over here
        // without asking the renderers.
        if (!difference.empty()) return;
        const std::string node = FormatRenderId(path, partId);
        EntityId entityA, entityB;
        const bool foundA = a.Convert(path, entityA);
        const bool foundB = b.Convert(path, entityB);
        compare("the entity of " + node, Answer(foundA, entityA, partId), Answer(foundB, entityB, partId));
        // The way back needs an entity from both; where just one renderer found it, the comparison
        // above has already recorded "none" against an id.
        if (foundA && foundB) {
            RenderId backA, backB;
            const bool backFoundA = a.Convert(entityA, backA);
            const bool backFoundB = b.Convert(entityB, backB);
            compare("the node of " + FormatEntityId(entityA, partId), Answer(backFoundA, backA, partId),
                    Answer(backFoundB, backB, partId));
        }
        compare("the tooltip of " + node, QELVizCore::ToUtf8(a.GetToolTip(path)),
                QELVizCore::ToUtf8(b.GetToolTip(path)));
        compare("the highlight set of " + node, HighlightAnswer(a, path, partId), HighlightAnswer(b, path, partId));
    });
    compare("the extent", ExtentAnswer(a), ExtentAnswer(b));
    return difference;
}

} // namespace QuorVizTool
