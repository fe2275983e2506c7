/*
 * Runs the render and pick commands in process, handing them option structs and string streams in
 * place of a command line, and checks the returned status, the exact text on both streams and the
 * files left in a temporary folder. The expected statuses are 0 for success, 1 for a pick that
 * finds nothing or a file that cannot be written, and 2 for a model that cannot be read. Two
 * further tests need no folder: they check the parsing of picture sizes and the warning about
 * colours without effect.
 */
#include "Commands.h"
#include "DefaultColors.h"
#include "ModelLoader.h"
#include "TemporaryFolder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using namespace QuorVizTool;

namespace {

// The single empty edit step adds a second pass in which nothing changes, which is why the render
// test expects pass 2 to be skipped. The id 40 comes back in the pick tests as node 0/part/40.
const char* const kGoodModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "blk", "kind": "block", "size": [4, 3, 2], "id": 40}], "edits": [[]]})";

class CommandsTest : public ::testing::Test {
protected:
    // Renders with the default verbosity into the fixture's streams and returns the command's
    // status. The text piles up in out and err, so a test that compares whole output calls this
    // once.
    int Render(const std::string& model, const std::string& glb, const std::string& png) {
        RenderOptions options;
        options.model = model;
        options.glb = glb;
        options.png = png;
        options.size = PictureSize{64, 48};
        return RunRender(options, out, err);
    }

    TemporaryFolder folder;
    // GoogleTest builds a new fixture for each test, so these start empty; tests that loop over
    // cases use streams of their own.
    std::ostringstream out, err;
};

} // namespace

TEST_F(CommandsTest, RenderPrintsThePassesAndWritesBothFiles) {
    const std::string model = folder.Write("good.json", kGoodModel);
    ASSERT_EQ(Render(model, folder.File("s.glb"), folder.File("s.png")), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = out.str();
    // The search text stops at "ms=" because the time differs from run to run. A block has 6
    // faces, 12 edges and 8 corner points.
    EXPECT_NE(text.find("pass 1: rendered entities=1 bodies=1 faces=6 edges=12 points=8 ms="), std::string::npos);
    EXPECT_NE(text.find("pass 2: skipped entities=1"), std::string::npos);
    // The whole folder listing is compared, so a leftover temporary file would fail the test too.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.json", "s.glb", "s.png"}));
}

TEST_F(CommandsTest, QuietSaysNothingAndProgressClearsItsLine) {
    struct Case {
        const char* name;
        Verbosity verbosity;
        bool lines;       ///< pass and "wrote" lines on out
        bool progressive; ///< progress steps on err
    };
    const Case cases[] = {
        {"default", {false, false}, true, false},
        {"quiet", {true, false}, false, false},
        {"progress", {false, true}, true, true},
    };
    const std::string model = folder.Write("good.json", kGoodModel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderOptions options;
        options.model = model;
        // No PNG path is set, so a GLB alone must be enough. Every case writes to the same path,
        // so from the second case on the command replaces an existing file.
        options.glb = folder.File("s.glb");
        options.size = PictureSize{64, 48};
        options.verbosity = c.verbosity;
        std::ostringstream caseOut, caseErr;
        ASSERT_EQ(RunRender(options, caseOut, caseErr), 0) << caseErr.str();
        EXPECT_EQ(caseOut.str().find("pass 2: skipped") != std::string::npos, c.lines);
        EXPECT_EQ(caseOut.str().find("wrote ") != std::string::npos, c.lines);
        // Quiet means no output at all, which is stricter than the absence of the two lines
        // searched for above.
        if (!c.lines) {
            EXPECT_EQ(caseOut.str(), "");
        }
        const std::string progress = caseErr.str();
        if (c.progressive) {
            for (const char* step : {"reading the model", "building the model", "pass 1 of 2", "pass 2 of 2",
                                     "making the GLB", "writing the files"}) {
                // Each step returns to the start of the line (\r) and erases it (ESC [ K) before
                // writing, so a shorter step leaves no remains of a longer one.
                EXPECT_NE(progress.find(std::string("\r\033[Kquorviz: ") + step + "..."), std::string::npos) << step;
            }
            // The erase sequence is four characters long: carriage return, ESC, [ and K.
            EXPECT_EQ(progress.substr(progress.size() - 4), "\r\033[K") << "the line is cleared at the end";
        } else {
            EXPECT_EQ(progress, "");
        }
    }
}

TEST_F(CommandsTest, BadInputWritesNothing) {
    const std::string model =
        folder.Write("bad.json", R"({"format": "quorviz-model/1", "entities": [{"kind": "cube"}]})");
    EXPECT_EQ(Render(model, folder.File("s.glb"), folder.File("s.png")), 2);
    // The message gives the model's path, then the JSON pointer of the offending field, then the
    // reason.
    EXPECT_EQ(err.str(), "quorviz: " + model + ": /entities/0/kind: unknown kind \"cube\"\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.json"}));
}

// The GLB path is writable and only the PNG path is blocked, yet s.glb must not remain: the two
// outputs appear together or not at all.
TEST_F(CommandsTest, AFileThatCannotBeWrittenLeavesNoOtherFileBehind) {
    const std::string model = folder.Write("good.json", kGoodModel);
    // A directory in the way stops the write for every user, whereas file permissions would not
    // stop root.
    std::filesystem::create_directories(folder.Path() / "taken.png");
    EXPECT_EQ(Render(model, folder.File("s.glb"), folder.File("taken.png")), 1);
    EXPECT_EQ(err.str(), "quorviz: " + folder.File("taken.png") + ": cannot write: is a directory\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.json", "taken.png"}));
}

TEST_F(CommandsTest, PickAnswersForAnEntityAndForItsNode) {
    PickOptions options;
    options.model = folder.Write("good.json", kGoodModel);
    options.entity = "body:blk";
    ASSERT_EQ(RunPick(options, out, err), 0) << err.str();
    // Both ways of asking must give this same answer; asking by entity only puts an "asked:" line
    // before it.
    const std::string body = "render id: 0/part/40\nentity id: first=40 type=10003 second=40\n"
                             "highlight: 0/part/40\ntooltip: Body\n  target id: 40\n  owner id: 40\n";
    EXPECT_EQ(out.str(), "asked: first=40 type=10003 second=40\n" + body);

    std::ostringstream byNode;
    // Clearing the entity leaves the node as the only question.
    options.entity.reset();
    options.node = "0/part/40";
    ASSERT_EQ(RunPick(options, byNode, err), 0) << err.str();
    EXPECT_EQ(byNode.str(), body);
}

TEST_F(CommandsTest, ThePartIsNamedPartNotByItsAddress) {
    PickOptions options;
    options.model = folder.Write("good.json", kGoodModel);
    options.entity = "part";
    ASSERT_EQ(RunPick(options, out, err), 0) << err.str();
    // A memory address would change between runs, so this exact text can match only if the word
    // "part" stands in for it, in the ids as well as in the render id.
    EXPECT_EQ(out.str(), "asked: first=part type=40000 second=part\nrender id: 0/part\n"
                         "entity id: first=part type=40000 second=part\nhighlight: 0/part\ntooltip: Unknown\n");
}

TEST_F(CommandsTest, EveryMissIsNoneWithItsReasonAndStatusOne) {
    // One free entity of each kind, with ids that return in the node paths of the expected hints,
    // for example 50 in 0/part/50.
    const std::string model = folder.Write("free.json", R"({"format": "quorviz-model/1", "entities": [
        {"name": "blk", "kind": "block", "size": [4, 3, 2], "id": 40},
        {"name": "ff", "kind": "face", "corners": [[0, 0, 0], [5, 0, 0], [5, 5, 0]], "id": 50},
        {"name": "fe", "kind": "edge", "from": [0, 0, 0], "to": [5, 0, 0], "id": 60},
        {"name": "fv", "kind": "vertex", "position": [1, 2, 3], "id": 70},
        {"name": "fp", "kind": "point", "position": [4, 5, 6], "id": 80}]})");
    struct Case {
        std::optional<std::string> entity, node;
        std::string line;
    };
    // Three kinds of miss: ids or nodes that do not exist (999), free geometry that has a node but
    // can be reached only through it, and a block asked for as an edge.
    const Case cases[] = {
        {"body:999", {}, "render id: none (the renderer finds no node for it)"},
        {"face:ff", {}, "render id: none (free faces are found from their node, not by entity: pick --node 0/part/50)"},
        {"edge:fe", {}, "render id: none (free edges are found from their node, not by entity: pick --node 0/part/60)"},
        {"vertex:fv",
         {},
         "render id: none (free vertices and points are found from their node, not by entity: pick --node "
         "0/part/70/10000/70)"},
        {"vertex:fp",
         {},
         "render id: none (free vertices and points are found from their node, not by entity: pick --node "
         "0/part/80/10000/80)"},
        {"edge:blk", {}, "render id: none (the renderer finds no node for it)"},
        {{}, "0/part/999", "render id: none (no node 0/part/999 in the scene)"},
    };
    for (const Case& c : cases) {
        // Each case sets exactly one of the two, so node holds a value whenever entity does not.
        SCOPED_TRACE(c.entity ? *c.entity : *c.node);
        PickOptions options;
        options.model = model;
        options.entity = c.entity;
        options.node = c.node;
        std::ostringstream caseOut, caseErr;
        EXPECT_EQ(RunPick(options, caseOut, caseErr), 1);
        const std::string text = caseOut.str();
        // Comparing from "render id:" to the end skips the "asked:" line and also proves that
        // nothing follows the reason.
        EXPECT_EQ(text.substr(text.find("render id:")), c.line + "\n");
        // A miss is an answer on out, not an error on err.
        EXPECT_EQ(caseErr.str(), "");
    }
    // The node the reason names is the one to pick.
    PickOptions byNode;
    byNode.model = model;
    byNode.node = "0/part/70/10000/70";
    EXPECT_EQ(RunPick(byNode, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("entity id: first=70 type=10000 second=70\n"), std::string::npos) << out.str();
}

TEST(PictureSizeTest, WidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // The accepted range includes both ends: 16 and 4096 pass, 15 and 4097 fail. Both numbers are
    // needed, without a sign, and the separator is a lower-case x.
    const Case cases[] = {{"800x600", true, 800, 600}, {"16x4096", true, 16, 4096}, {"15x100", false, 0, 0},
                          {"800", false, 0, 0},        {"800x", false, 0, 0},       {"x600", false, 0, 0},
                          {"-8x600", false, 0, 0},     {"4097x600", false, 0, 0},   {"800X600", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PictureSize size;
        ASSERT_EQ(ParsePictureSize(c.text, size), c.ok);
        if (c.ok) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
    }
}

TEST(DefaultColorWarningTest, ColorsThatTheRendererDoesNotUseAreNamedOnce) {
    struct Case {
        const char* name;
        std::string entities, edits;
        std::string warning; ///< empty: none
    };
    // The object is left open so that a case can add fields before closing it, or close it at once
    // with "}".
    const std::string face = R"({"name": "ff", "kind": "face", "corners": [[0, 0, 0], [1, 0, 0], [1, 1, 0]])";
    const std::string tail = " is drawn in the renderer's default colours; its colour and transparency have no effect";
    // Only the first field without effect is named and the others are counted, as in "and 1 more
    // such fields". In the last case ff is a block by the time it is coloured, so the first step
    // gives no warning; the path /edits/1/1 counts from zero and means the second operation of the
    // second step.
    const Case cases[] = {
        {"styled sub-entities and points are drawn as styled",
         face + R"(, "edges": [{"index": 0, "color": [0, 1, 0]}]}, {"kind": "point", "position": [0, 0, 0],
          "color": [1, 0, 0]}, {"name": "b", "kind": "block", "size": [1, 1, 1], "color": [1, 0, 0]})",
         R"([{"op": "color", "target": "b", "color": [0, 0, 1]}])", ""},
        {"a free face's colour", face + R"(, "color": [1, 0, 0]})", "",
         "m.json: /entities/0/color: a free face" + tail},
        {"a free edge's and a coordinate system's",
         R"({"kind": "edge", "from": [0, 0, 0], "to": [1, 0, 0], "transparency": 0.5},
           {"kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0], "y_axis": [0, 1, 0], "color": [1, 0, 0]})",
         "", "m.json: /entities/0/transparency: a free edge" + tail + " (and 1 more such fields)"},
        {"an edit step's, followed through a delete and an add", face + "}",
         R"([{"op": "delete", "target": "ff"}, {"op": "add", "entity": {"name": "ff", "kind": "block",
           "size": [1, 1, 1]}}, {"op": "color", "target": "ff", "color": [0, 0, 1]}],
           [{"op": "add", "entity": {"name": "w", "kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0],
           "y_axis": [0, 1, 0]}}, {"op": "transparency", "target": "w", "transparency": 0.5}])",
         "m.json: /edits/1/1/transparency: a coordinate system" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is only loaded, never rendered: the warning comes from the data alone, and
        // "m.json" is the name it shows for the source.
        const ModelData data = LoadModelText(R"({"format": "quorviz-model/1", "entities": [)" + c.entities +
                                                 R"(], "edits": [)" + c.edits + "]}",
                                             "m.json", "");
        EXPECT_EQ(DefaultColorWarning(data), c.warning.empty() ? "" : "quorviz: warning: " + c.warning);
    }
}
