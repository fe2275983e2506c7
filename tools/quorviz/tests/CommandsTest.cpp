/*
 * Runs the render and pick commands in process, with string streams in place of the terminal, and
 * checks their return codes, exact messages and the files left in a temporary folder. The
 * fixture's folder and streams are new for each test, but within a test the streams keep
 * collecting over several runs. A separate table-driven test covers the parsing of picture sizes.
 */
#include "Commands.h"
#include "TemporaryFolder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace QuorVizTool;

namespace {

// The one edit step is empty, which gives a second pass with nothing changed.
const char* const kGoodModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "blk", "kind": "block", "size": [4, 3, 2], "id": 40}], "edits": [[]]})";

class CommandsTest : public ::testing::Test {
protected:
    int Render(const std::string& model, const std::string& glb, const std::string& png) {
        RenderOptions options;
        options.model = model;
        options.glb = glb;
        options.png = png;
        options.size = PictureSize{64, 48};
        return RunRender(options, out, err);
    }

    TemporaryFolder folder;
    std::ostringstream out, err;
};

} // namespace

TEST_F(CommandsTest, RenderPrintsThePassesAndWritesBothFiles) {
    const std::string model = folder.Write("good.json", kGoodModel);
    ASSERT_EQ(Render(model, folder.File("s.glb"), folder.File("s.png")), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    // A block has 6 faces, 12 edges and 8 corners. The match stops at "ms=" because the time
    // varies from run to run.
    EXPECT_NE(text.find("pass 1: rendered entities=1 bodies=1 faces=6 edges=12 points=8 ms="), std::string::npos);
    EXPECT_NE(text.find("pass 2: skipped entities=1"), std::string::npos);
    // Compares the complete listing, so a leftover temporary file would fail the test too.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.json", "s.glb", "s.png"}));
}

TEST_F(CommandsTest, BadInputWritesNothing) {
    const std::string model =
        folder.Write("bad.json", R"({"format": "quorviz-model/1", "entities": [{"kind": "cube"}]})");
    // Code 2 stands for input that is refused, while the tests below expect 1 for an output that
    // cannot be written or a pick that finds nothing.
    EXPECT_EQ(Render(model, folder.File("s.glb"), folder.File("s.png")), 2);
    EXPECT_EQ(err.str(), model + ": /entities/0/kind: unknown kind \"cube\"\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.json"}));
}

TEST_F(CommandsTest, AFileThatCannotBeWrittenLeavesNoOtherFileBehind) {
    const std::string model = folder.Write("good.json", kGoodModel);
    // A directory under the picture's name makes that one output impossible while the GLB's path
    // stays writable.
    std::filesystem::create_directories(folder.Path() / "taken.png");
    EXPECT_EQ(Render(model, folder.File("s.glb"), folder.File("taken.png")), 1);
    EXPECT_EQ(err.str(), folder.File("taken.png") + ": cannot write: is a directory\n");
    // "s.glb" must be absent although nothing was wrong with its own path.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.json", "taken.png"}));
}

TEST_F(CommandsTest, PickAnswersForAnEntityAndForItsNode) {
    PickOptions options;
    options.model = folder.Write("good.json", kGoodModel);
    options.entity = "body:blk";
    ASSERT_EQ(RunPick(options, out, err), 0) << err.str();
    // The 40 is the id given in the model. Both ways of asking must end in this same text; asking
    // by entity only puts the "asked:" line before it.
    const std::string body = "render id: 0/part/40\nentity id: first=40 type=10003 second=40\n"
                             "highlight: 0/part/40\ntooltip: Body\n  target id: 40\n  owner id: 40\n";
    EXPECT_EQ(out.str(), "asked: first=40 type=10003 second=40\n" + body);

    // A stream of its own, since `out` still holds the first answer.
    std::ostringstream byNode;
    // Cleared so that the second run is asked by node alone.
    options.entity.reset();
    options.node = "0/part/40";
    ASSERT_EQ(RunPick(options, byNode, err), 0) << err.str();
    EXPECT_EQ(byNode.str(), body);
}

TEST_F(CommandsTest, PickOfSomethingThatIsNotThere) {
    PickOptions options;
    options.model = folder.Write("good.json", kGoodModel);
    options.entity = "body:999";
    EXPECT_EQ(RunPick(options, out, err), 1);
    EXPECT_NE(out.str().find("render id: none"), std::string::npos);

    options.entity.reset();
    options.node = "0/part/999";
    EXPECT_EQ(RunPick(options, out, err), 1);
    // An exact match on the shared stream, so it also shows that the first run wrote nothing to
    // `err`.
    EXPECT_EQ(err.str(), "--node: no node 0/part/999 in the scene\n");
}

TEST(PictureSizeTest, WidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Widths of 16 and heights of 4096 are still accepted, widths of 15 and 4097 are not; the
    // separator must be a lower-case "x" with a number on both sides.
    const Case cases[] = {{"800x600", true, 800, 600}, {"16x4096", true, 16, 4096}, {"15x100", false, 0, 0},
                          {"800", false, 0, 0},        {"800x", false, 0, 0},       {"x600", false, 0, 0},
                          {"-8x600", false, 0, 0},     {"4097x600", false, 0, 0},   {"800X600", false, 0, 0}};
    for (const Case& c : cases) {
        // Names the failing text in the report, as the cases share the same assertions.
        SCOPED_TRACE(c.text);
        PictureSize size;
        ASSERT_EQ(ParsePictureSize(c.text, size), c.ok);
        if (c.ok) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
    }
}
