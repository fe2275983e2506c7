/*
 * Checks the exact text GetToolTip returns by scripting which entity id a picked node converts to.
 * A table runs through entity types, in and out of the known range, with or without a second
 * renderer that holds annotation text. The remaining tests cover the hand-over to that second
 * renderer, a node that does not convert, and nodes resolved through recorded ids and the scene.
 * The scripted answer has to be set before the tooltip is asked for, because an unset one makes
 * the conversion fail.
 */
#include "support/RendererProbe.h"
#include "support/ScriptedRenderer.h"
#include <QELVizCore/VizCore.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace QELVizCore;

namespace {

/// A renderer whose reverse conversion answers from a script, so that a tooltip can be asked
/// for any kind of entity id. Nothing answers (false) while `answer` is empty.
class ScriptedConversion : public ListProbe {
public:
    explicit ScriptedConversion(SceneBuilder* scene) : ListProbe(nullptr, scene, nullptr) {}
    using ListProbe::Convert;
    // Ignores the node it is asked about, so tests may pass any RenderId, such as {1, 2}. Only
    // this overload is replaced; the using declaration keeps the inherited ones visible, which a
    // Convert declared here would otherwise hide. On false, `entity` is left untouched.
    bool Convert(const RenderId&, EntityId& entity) override {
        if (!answer) return false;
        entity = *answer;
        return true;
    }
    std::optional<EntityId> answer;
};

std::string toolTipOf(ARenderer& renderer, const RenderId& node) { return ToUtf8(renderer.GetToolTip(node)); }

// Top of the unsigned 64-bit range: an id printed as signed would read -1, and one cut to 32 bits
// would read 4294967295.
const std::uint64_t largest = UINT64_MAX;

TEST(Tooltips, TextOfEveryKind) {
    struct Case {
        // A plain int, so that rows can hold values that no named kind has, such as -1 or 40000.
        int type;
        std::uint64_t target, owner;
        bool secondRenderer;
        const char* expected;
    };
    const Case cases[] = {
        // Model kinds: label, target id and owner id, each on a line of its own.
        {10000, 12, 3, false, "Vertex\ntarget id: 12\nowner id: 3"},
        {10001, 13, 3, false, "Edge\ntarget id: 13\nowner id: 3"},
        {10002, 12, 3, false, "Face\ntarget id: 12\nowner id: 3"},
        {10003, 3, 3, false, "Body\ntarget id: 3\nowner id: 3"},
        {10002, 0, 0, false, "Face\ntarget id: 0\nowner id: 0"},
        {10002, largest, largest - 1, false, "Face\ntarget id: 18446744073709551615\nowner id: 18446744073709551614"},
        // Other kinds: label and target id; the owner is never printed.
        {10004, 5, 9, false, "Cloud\ntarget id: 5\nsource id: unavailable"},
        {10005, 5, 9, false, "PMI\ntarget id: 5\nsource id: unavailable"},
        {10005, 5, 9, true, "PMI\ntarget id: 5\nsource id: unavailable"},
        {10006, 5, 9, false, "Vis\ntarget id: 5\nsource id: unavailable"},
        {10007, 5, 9, false, "Group\ntarget id: 5\nsource id: unavailable"},
        {10008, 5, 9, false, "Link\ntarget id: 5\nsource id: unavailable"},
        {10009, 5, 9, false, "Text\ntarget id: 5\nsource id: unavailable"},
        {10010, 5, 9, false, "Views\ntarget id: 5\nsource id: unavailable"},
        {10012, 5, 9, false, "Captures\ntarget id: 5\nsource id: unavailable"},
        {11000, 5, 9, false, "KVT Geometry\ntarget id: 5\nsource id: unavailable"},
        {11000, largest, 9, false, "KVT Geometry\ntarget id: 18446744073709551615\nsource id: unavailable"},
        // Annotation kinds: the second renderer's text unchanged, else the bare label.
        {10100, 5, 9, false, "Unknown PMI"},
        {10101, 5, 9, false, "Note"},
        {10102, 5, 9, false, "Datum"},
        {10103, 5, 9, false, "Dimension"},
        {10104, 5, 9, false, "GeomTol"},
        {10105, 5, 9, false, "Roughness"},
        {10100, 5, 9, true, "annotation text"},
        {10102, 5, 9, true, "annotation text"},
        {10105, 5, 9, true, "annotation text"},
        // Every kind without a row of its own.
        {-1, 5, 9, false, "Unknown"},
        {0, 5, 9, false, "Unknown"},
        {9999, 5, 9, false, "Unknown"},
        {10011, 5, 9, false, "Unknown"},
        {10013, 5, 9, false, "Unknown"},
        {10099, 5, 9, false, "Unknown"},
        {10106, 5, 9, true, "Unknown"},
        {10999, 5, 9, false, "Unknown"},
        {11001, 5, 9, false, "Unknown"},
        {40000, 5, 9, false, "Unknown"},
    };
    SceneBuilder scene;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.secondRenderer ? " with a second renderer" : ""));
        // Made anew for each row, so a second renderer set by one row cannot supply the text of
        // the next.
        ScriptedConversion renderer(&scene);
        ScriptedRenderer* second = nullptr;
        if (c.secondRenderer) {
            second = new ScriptedRenderer;
            // Rows 10005 and 10106 also get this text but expect a different one, which shows that
            // the second renderer is consulted for the annotation kinds and not for their
            // neighbours.
            second->toolTip = ToUString("annotation text");
            renderer.SetPMIRenderer(second);
        }
        // EntityId takes target, type, owner, while a row lists type, target, owner: {10000, 12,
        // 3} becomes EntityId(12, 10000, 3) and must read "Vertex", 12, 3.
        renderer.answer = EntityId(c.target, static_cast<EntityType>(c.type), c.owner);
        EXPECT_EQ(toolTipOf(renderer, RenderId(0, {1, 2})), c.expected);
    }
}

TEST(Tooltips, AnnotationNodeIsHandedToTheSecondRendererAsPicked) {
    SceneBuilder scene;
    ScriptedConversion renderer(&scene);
    auto* second = new ScriptedRenderer;
    // A line break and a multi-byte UTF-8 character would reveal any reformatting or lossy
    // conversion on the way through. The space after \x96 also ends the hex escape, which would
    // otherwise swallow a following digit.
    second->toolTip = ToUString("Datum A\n\xE2\x8C\x96 0.1");
    renderer.SetPMIRenderer(second);
    renderer.answer = EntityId(5, ET_DATUM, 9);
    EXPECT_EQ(toolTipOf(renderer, RenderId(0, {1, 2})), "Datum A\n\xE2\x8C\x96 0.1");
    // Exactly one question: the text is fetched once and not asked for again.
    EXPECT_EQ(second->toolTipQuestions, 1);
}

TEST(Tooltips, NodeThatDoesNotConvertGivesAnEmptyText) {
    SceneBuilder scene;
    // `answer` stays empty, so Convert returns false; the result must be an empty string, not the
    // "Unknown" of an unlisted type.
    ScriptedConversion renderer(&scene);
    EXPECT_TRUE(renderer.GetToolTip(RenderId(0, {1, 2})).empty());
}

// Without a scripted conversion: the renderer's own records and the scene builder name the node.
TEST(Tooltips, NodesNamedByTheRecordsAndTheScene) {
    SceneBuilder scene;
    RenderId bodyNode, vertexNode;
    {
        BodyContext body(&scene, 3, ToUString("BODY"));
        // Must be read while the body context is the innermost open one; once the vertex contexts
        // below are open, the current id is the vertex's.
        scene.GetCurrentRenderId(bodyNode);
        EntityTypeContext vertices(&scene, ET_VERTEX, ToUString("vertices"));
        // Only the vertex id 12 is given here; the owner id 3 expected below comes from the
        // enclosing body context.
        EntityContext vertex(&scene, 12, ToUString("v"), false, RGBAColor());
        scene.GetCurrentRenderId(vertexNode);
    }
    // Created after the contexts have closed, so the saved ids are looked up in the finished
    // scene.
    ListProbe renderer(nullptr, &scene, nullptr);
    const RenderId recordedBody(0, {900, 7});
    // No context produced this id, so only the record can link it to body 7.
    renderer.recordBodyRenderId(EntityId(7, ET_BODY, 7), recordedBody);

    EXPECT_EQ(toolTipOf(renderer, recordedBody), "Body\ntarget id: 7\nowner id: 7");
    EXPECT_EQ(toolTipOf(renderer, bodyNode), "Body\ntarget id: 3\nowner id: 3");
    EXPECT_EQ(toolTipOf(renderer, vertexNode), "Vertex\ntarget id: 12\nowner id: 3");
    // An id that is neither recorded nor in the scene still gets a text.
    EXPECT_EQ(toolTipOf(renderer, RenderId(0, {404, 405})), "Unknown");
}

} // namespace
