/*
 * Checks how entity arguments and render id texts are turned into ids, and what is printed for a
 * picked node. The fixture loads a block with id 40 and a point, renders them once, and keeps the
 * part's id and the tag of the block's second face. The tests build their expected values from
 * these two, because the model text does not fix them.
 */
#include "Picking.h"
#include "InputError.h"
#include "ModelLoader.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneWalk.h"
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/EntityTag.h>
#include <gtest/gtest.h>

using namespace QuorVizTool;

namespace {

class PickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<RenderSession>(LoadModelText(R"({"format": "quorviz-model/1", "entities": [
                {"name": "blk", "kind": "block", "size": [4, 3, 2], "id": 40},
                {"name": "dot", "kind": "point", "position": [1, 2, 3]}]})",
                                                                "m.json", ""),
                                                  false);
        session->RunAll([](const PassResult&) {});
        // The part id is looked up in the scene, so the passes must have run before this line.
        partId = FindPartId(session->Scene().Root());
        ENTITY_LIST faces;
        api_get_faces(session->Model().Find("blk"), faces);
        // The list counts from zero, so faces[1] is the face that "blk.1" names.
        secondFace = QuorViz::entityTag(faces[1]);
    }

    std::unique_ptr<RenderSession> session;
    std::uint64_t partId = 0;
    std::uint64_t secondFace = 0;
};

} // namespace

TEST_F(PickingTest, EntityArguments) {
    struct Case {
        std::string text;
        QELVizCore::EntityId expected;
    };
    // A name and an id reach the same body. A face has its body, 40, as owner, whether that comes
    // from NAME.INDEX or from an explicit ":blk". Without an owner the target stands for both, so
    // "10004:5" gives 5 twice.
    const Case cases[] = {
        {"body:blk", {40, QELVizCore::ET_BODY, 40}},
        {"body:40", {40, QELVizCore::ET_BODY, 40}},
        {"face:blk.1", {secondFace, QELVizCore::ET_FACE, 40}},
        {"face:" + std::to_string(secondFace) + ":blk", {secondFace, QELVizCore::ET_FACE, 40}},
        {"part", {partId, QELVizCore::ET_PART, partId}},
        {"10004:5", {5, QELVizCore::ET_CLOUD, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseEntityArgument(c.text, session->Model(), partId), c.expected);
    }
}

TEST_F(PickingTest, BadEntityArguments) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The block's faces have the indices 0 to 5, so 6 is the first one refused. "face:1:2:3" has
    // one field more than KIND:TARGET:OWNER.
    const Case cases[] = {
        {"shape:blk", "--entity: unknown kind \"shape\" (vertex, edge, face, body, part or a number)"},
        {"body", "--entity: expected KIND:TARGET[:OWNER]"},
        {"body:nobody", "--entity: no entity named \"nobody\""},
        {"face:blk.6", "--entity: index 6 is out of range: \"blk\" has 6 faces"},
        {"body:blk.0", "--entity: NAME.INDEX needs the kind vertex, edge or face"},
        {"face:1:2:3", "--entity: expected KIND:TARGET[:OWNER]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseEntityArgument(c.text, session->Model(), partId);
            // Reached when nothing was thrown; it does not end the loop, so the remaining texts
            // are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(PickingTest, RenderIdsPrintWithThePartAndReadBack) {
    QELVizCore::RenderId body;
    ASSERT_TRUE(session->Renderer().Convert(QELVizCore::EntityId(40, QELVizCore::ET_BODY, 40), body));
    const std::string text = FormatRenderId(body, partId);
    // The part's numeric id is written as the word "part", so the text stays the same whatever tag
    // the part got.
    EXPECT_EQ(text, "0/part/40");
    EXPECT_EQ(ParseRenderId(text, partId), body);
    EXPECT_EQ(ParseRenderId("/" + text, partId), body);
    // The last text has a number above 18446744073709551615, the largest 64-bit value, and must be
    // refused rather than wrapped.
    for (const char* bad : {"", "0//40", "0/x/40", "0/part/99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseRenderId(bad, partId));
    }
}

TEST_F(PickingTest, DescribesAPickedFace) {
    QELVizCore::RenderId node;
    ASSERT_TRUE(session->Renderer().Convert(QELVizCore::EntityId(secondFace, QELVizCore::ET_FACE, 40), node));
    const std::string face = std::to_string(secondFace);
    EXPECT_EQ(DescribeNode(session->Renderer(), node, partId), "entity id: first=" + face +
                                                                   " type=10002 second=40\n"
                                                                   "highlight: " +
                                                                   FormatRenderId(node, partId) +
                                                                   "\n"
                                                                   "tooltip: Face\n  target id: " +
                                                                   face + "\n  owner id: 40\n");
}
