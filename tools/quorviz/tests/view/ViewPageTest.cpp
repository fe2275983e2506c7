/*
 * Checks the page that shows a model's passes, from the captured data up to the file the tool
 * writes. A rendered demo session is captured into a ViewScene, whose JSON and GLB are compared
 * with what the renderer itself reports. Hand-made scenes are written into a page and read back
 * out of it, and the tool is run as a child process to see its exit status, messages and output
 * file. The helpers undo the page's encodings, resolving shortened highlight ids, cutting out the
 * scenes' JSON and decoding base64, so that the tests can compare plain values.
 */
#include "ViewPage.h"
#include "DemoModel.h"
#include "GlbFeatureTable.h"
#include "InputError.h"
#include "ModelLoader.h"
#include "Picking.h"
#include "RenderIdText.h"
#include "RenderSession.h"
#include "SceneWalk.h"
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include "ViewData.h"
#include "ViewPasses.h"
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace QuorVizTool;

namespace {

// The passes have all been run, so callers see the scene as it stands after the model's last edit.
std::unique_ptr<RenderSession> RenderedDemo() {
    auto session = std::make_unique<RenderSession>(LoadDemoModel(), false);
    session->RunAll([](const PassResult&) {});
    return session;
}

/// The render ids a highlight set names for node `id`, resolved as the page resolves them.
std::vector<std::string> Resolve(const nlohmann::json& set, const std::string& id) {
    // Anything up to and including the first colon is set aside and put back in front of each
    // shortened id, so that only the path after it is cut.
    const std::size_t colon = id.find(':');
    const std::string leading = colon == std::string::npos ? "" : id.substr(0, colon + 1);
    const std::string path = id.substr(leading.size());
    std::vector<std::string> out;
    for (const nlohmann::json& entry : set) {
        // A string entry is a full render id and is taken as it is; a number says how many leading
        // parts of the node's own path to keep.
        if (!entry.is_number()) {
            out.push_back(entry.get<std::string>());
            continue;
        }
        // Each round moves `end` to the next slash. For the path a/b/c, 1 gives a, 2 gives a/b,
        // and 3 finds no further slash, so substr takes the whole path; 0 leaves only the leading
        // part. The number must not exceed the count of parts, since a search after npos would
        // begin again at the start.
        std::size_t end = 0;
        for (std::size_t k = entry.get<std::size_t>(); k > 0; --k)
            end = path.find('/', end + 1);
        out.push_back(leading + path.substr(0, end));
    }
    return out;
}

/// The render ids `quorviz pick` lists as the highlight of node `id`.
std::vector<std::string> Picked(RenderSession& session, const std::string& id) {
    const std::uint64_t partId = FindPartId(session.Scene().Root());
    // The dereference needs an id that parses; the callers pass ids read from the captured scene.
    const std::string text = DescribeNode(session.Renderer(), *ParseRenderId(id, partId), partId);
    std::vector<std::string> out;
    // 11 is the length of "highlight: ", so each entry is the rest of its line, in the order the
    // text lists them.
    for (std::size_t at = text.find("highlight: "); at != std::string::npos; at = text.find("highlight: ", at + 1))
        out.push_back(text.substr(at + 11, text.find('\n', at) - at - 11));
    return out;
}

TEST(ViewData, HighlightSetsAreTheRenderersForEveryFeatureAndOutlineNode) {
    auto session = RenderedDemo();
    const ViewScene view =
        CaptureView(session->Scene(), session->Renderer(), session->Names(), session->Placements(), "last");
    const nlohmann::json data = nlohmann::json::parse(view.data);
    const nlohmann::json glb = GlbJson(view.glb);
    const std::vector<FeatureRow> rows = ReadFeatureTable(glb);
    // Row f of the feature table and entry f of feature_highlight belong together, so their sizes
    // must agree before the loop below indexes one by the other.
    ASSERT_EQ(data["feature_highlight"].size(), rows.size());
    std::size_t outline = 0;
    for (const nlohmann::json& node : glb["nodes"]) {
        // Nodes without extras carry no render id to look up.
        if (!node.contains("extras")) continue;
        const std::string id = node["extras"]["render_id"];
        SCOPED_TRACE(id);
        // The map gives an index into the shared highlight_sets, not the set itself. The
        // comparison is of vectors, so the order of the ids counts too.
        EXPECT_EQ(Resolve(data["highlight_sets"][data["node_highlight"][id].get<std::size_t>()], id),
                  Picked(*session, id));
        ++outline;
    }
    for (std::size_t f = 0; f < rows.size(); ++f) {
        SCOPED_TRACE(rows[f].renderId);
        EXPECT_EQ(Resolve(data["highlight_sets"][data["feature_highlight"][f].get<std::size_t>()], rows[f].renderId),
                  Picked(*session, rows[f].renderId));
    }
    // Guards against a loop that passes because it found no nodes with a render id.
    EXPECT_GT(outline, 14u);
    // Alike nodes share their sets.
    EXPECT_LT(data["highlight_sets"].size(), 8u);
}

TEST(ViewData, FrameIsTheRenderersGeometryCentreAndRadius) {
    auto session = RenderedDemo();
    const nlohmann::json data = nlohmann::json::parse(
        CaptureView(session->Scene(), session->Renderer(), session->Names(), session->Placements(), "").data);
    float center[3];
    session->Renderer().GetGeometryCenter(center);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(data["center"][k].get<float>(), center[k]);
    EXPECT_FLOAT_EQ(data["radius"].get<float>(), session->Renderer().GetGeometryRadius());
}

/// The JSON of the scenes in a page.
nlohmann::json PageScenes(const std::string& page) {
    const std::string open = R"(<script id="quorviz-scenes" type="application/json">)";
    // The JSON ends at the first closing tag after the opening one, which works only while texts
    // inside the scenes have theirs escaped.
    const std::size_t from = page.find(open) + open.size();
    return nlohmann::json::parse(page.substr(from, page.find("</script>", from) - from));
}

std::string FromBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        // Each digit adds 6 bits, and a byte is taken from the top once 8 are waiting. For "YWI="
        // the count goes 6, 12 (a byte out, 4 left), 10 (a byte out, 2 left), and the padding ends
        // it with "ab". The text must hold only base64 digits, as an unknown character is not
        // detected.
        bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
        if ((count += 6) >= 8) out += static_cast<char>((bits >> (count -= 8)) & 0xff);
    }
    return out;
}

TEST(ViewPage, CarriesEveryScenesBytesAndTextIntact) {
    const PageScripts scripts{"var a = '</script><!-- x';", "var b = 2;", "var c = '</SCRIPT>';"};
    // The byte strings are 0, 2, 5 and 4 long, so base64 is tried empty, with one padding sign and
    // with two. Those with special bytes are given a length, without which the one starting with a
    // zero byte would come out empty.
    const std::vector<ViewScene> scenes = {
        {"pass 1", std::string(), R"({"tip":"</script>"})", std::nullopt},
        {"pass 2", std::string("\0\xff", 2), "{}", std::nullopt},
        {"pass <3> & more", std::string("abc\x80\x7f", 5), "{}", std::nullopt},
        {"pass 4", std::string("abcd"), "{}", std::nullopt},
        {"pass 5 (skipped)", std::string(), std::string(), 3},
    };
    const std::string page = WriteViewPage("a <b> & c", scenes, scripts);
    // Only the page's own elements close: the texts inside cannot end theirs early.
    std::size_t closing = 0;
    for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1))
        ++closing;
    // A closing tag left unescaped in the first script or in the tip of pass 1 would raise this
    // count.
    EXPECT_EQ(closing, 5u);
    EXPECT_EQ(page.find("<!-- x"), std::string::npos);
    EXPECT_NE(page.find("<title>a &lt;b&gt; &amp; c</title>"), std::string::npos);
    EXPECT_EQ(page.find("quorviz:"), std::string::npos) << "a marker is left";
    const nlohmann::json read = PageScenes(page);
    ASSERT_EQ(read.size(), scenes.size());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i].label);
        EXPECT_EQ(read[i]["label"], scenes[i].label);
        // A scene that shares another's content holds only the index of that scene, so there is no
        // GLB to decode and no data to parse.
        if (scenes[i].same) {
            EXPECT_EQ(read[i]["same"], *scenes[i].same);
            EXPECT_FALSE(read[i].contains("glb"));
            continue;
        }
        EXPECT_EQ(FromBase64(read[i]["glb"]), scenes[i].glb);
        EXPECT_EQ(read[i]["data"], nlohmann::json::parse(scenes[i].data));
    }
}

TEST(ViewPage, MissingScriptsAreNamedWithThePackage) {
    TemporaryFolder folder;
    // The first script is there, so the error has to name the loader, the one that is missing.
    folder.Write("three.min.js", "var THREE = {};");
    try {
        LoadPageScripts(folder.Path().string());
        FAIL() << "no error";
    } catch (const OutputError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("examples/js/loaders/GLTFLoader.js"), std::string::npos) << message;
        EXPECT_NE(message.find("libjs-three"), std::string::npos) << message;
    }
}

TEST(ViewCommand, WritesOnePageWithEveryPassOrNothing) {
    TemporaryFolder io;
    const std::string model = QUORVIZ_EXAMPLES_DIR "/demo.json";
    const Outcome done = RunTool({"view", model, "-o", io.File("demo.html")}, io);
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("pass 4: rendered"), std::string::npos) << done.out;
    const std::string page = ReadFile(io.File("demo.html"));
    const nlohmann::json scenes = PageScenes(page);
    ASSERT_EQ(scenes.size(), 4u);
    // Labels count from 1 and `same` from 0: scenes[2] is pass 3, and its 1 points to pass 2.
    EXPECT_EQ(scenes[2]["label"], "pass 3 (skipped)");
    EXPECT_EQ(scenes[2]["same"], 1) << "a skipped pass shares the scene before it";
    EXPECT_NE(page.find("REVISION=\"111\""), std::string::npos);

    // The tool inherits the folder it reads three.js from.
    ::setenv("QUORVIZ_THREE_DIR", io.File("none").c_str(), 1);
    const Outcome missing = RunTool({"view", model, "-o", io.File("other.html")}, io);
    ::unsetenv("QUORVIZ_THREE_DIR");
    // A plain exit status: a tool ended by a signal would give 128 or more.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("libjs-three"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(io.File("other.html")));
}

// Neither waits for a writer nor reads without end.
TEST(ViewCommand, ScriptsMustBeRegularFilesOfBoundedSize) {
    // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero has no end, so a
    // tool that simply read them would hang until the run's time limit killed it.
    struct Case {
        const char* what;
        std::string three; ///< what stands at three.min.js: "fifo", "zero" or "large"
        std::string reason;
    };
    const Case cases[] = {
        {"a FIFO", "fifo", "not a regular file"},
        {"an endless device", "zero", "not a regular file"},
        {"a file larger than the limit", "large", "is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder io, scripts;
        const std::string three = scripts.File("three.min.js");
        if (c.three == "fifo") {
            ASSERT_EQ(::mkfifo(three.c_str(), 0600), 0);
        }
        if (c.three == "zero") std::filesystem::create_symlink("/dev/zero", three);
        if (c.three == "large") {
            // truncate does not create a file, so an empty one is written first. It is then
            // stretched to 16777217 bytes, one more than 16 MiB, without writing that much data.
            scripts.Write("three.min.js", "");
            ASSERT_EQ(::truncate(three.c_str(), (off_t(16) << 20) + 1), 0);
        }
        ::setenv("QUORVIZ_THREE_DIR", scripts.Path().c_str(), 1);
        const Outcome outcome = RunTool({"view", QUORVIZ_EXAMPLES_DIR "/demo.json", "-o", io.File("d.html")}, io);
        ::unsetenv("QUORVIZ_THREE_DIR");
        EXPECT_EQ(outcome.status, 1);
        // Only the text before the " (three.js" hint is compared, so the wording of the hint may
        // change.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find(" (three.js")),
                  "quorviz: view: cannot read " + three + ": " + c.reason);
        EXPECT_FALSE(std::filesystem::exists(io.File("d.html")));
    }
}

// Scenes that a pass did not change are shared; a page that would pass the limit is refused
// with the figure.
TEST(ViewPasses, ShareUnchangedScenesAndStayWithinTheLimit) {
    auto session = RenderedDemo();
    ViewPasses passes;
    for (const bool rendered : {true, false, true})
        passes.Add(session->Scene(), session->Renderer(), session->Names(), session->Placements(), "pass", rendered);
    const std::vector<ViewScene> scenes = passes.Release();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_FALSE(scenes[0].same);
    EXPECT_EQ(scenes[1].same, std::optional<std::size_t>(0));
    // The third pass was rendered but came out equal, so it is shared too, and it points at scene
    // 0, which holds the content, rather than at scene 1, which is itself a reference.
    EXPECT_EQ(scenes[2].same, std::optional<std::size_t>(0)) << "drawn again the same";

    // The limit is in bytes, and 4096 is the 4 KiB of the message. The loop is bounded so that a
    // limit that never takes effect ends in a failure instead of running on.
    ViewPasses small(4096);
    try {
        for (int pass = 0; pass < 1000; ++pass)
            small.Add(session->Scene(), session->Renderer(), session->Names(), session->Placements(), "pass", false);
        FAIL() << "no error";
    } catch (const InputError& error) {
        // rfind from position 0 tests for a prefix, which leaves open at which pass the limit is
        // met.
        EXPECT_EQ(std::string(error.what()).rfind("view: the page would pass 4 KiB at pass ", 0), 0u) << error.what();
    }
}

} // namespace
