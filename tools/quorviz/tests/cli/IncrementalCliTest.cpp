// `render --incremental`: the same passes, scene and files as without it, and a count of what
// each pass redrew on its line.
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// Blocks and a cylinder edited in every way a model file can, except adding.
const char* const kEdited = R"({"format": "quorviz-model/1", "entities": [
    {"name": "a", "kind": "block", "size": [2, 2, 2]},
    {"name": "b", "kind": "block", "size": [2, 2, 2], "transform": {"translate": [3, 0, 0]}},
    {"name": "c", "kind": "block", "size": [2, 2, 2], "transform": {"translate": [6, 0, 0]}},
    {"name": "pin", "kind": "cylinder", "radius": 1, "height": 3, "transform": {"translate": [9, 0, 0]}}],
  "edits": [
    [{"op": "move", "target": "b", "translate": [0, 1, 0]}],
    [],
    [{"op": "color", "target": "c", "color": [0, 0, 1]}],
    [{"op": "transparency", "target": "a", "transparency": 0.5}, {"op": "move", "target": "pin", "translate": [0, 0, 1]}],
    [{"op": "show", "target": "b", "show": 0}],
    [{"op": "show", "target": "b", "show": 1}],
    [{"op": "delete", "target": "c"}]]})";

/// The same model with entities added between passes.
const char* const kAdding = R"({"format": "quorviz-model/1", "entities": [
    {"name": "a", "kind": "block", "size": [2, 2, 2]},
    {"name": "b", "kind": "block", "size": [2, 2, 2], "transform": {"translate": [3, 0, 0]}}],
  "edits": [
    [{"op": "add", "entity": {"name": "s", "kind": "sphere", "radius": 1, "transform": {"translate": [0, 4, 0]}}}],
    [{"op": "move", "target": "a", "translate": [0, 0, 1]}],
    [{"op": "add", "entity": {"kind": "point", "position": [9, 9, 9]}}, {"op": "delete", "target": "b"}],
    [{"op": "move", "target": "s", "translate": [1, 0, 0]}]]})";

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

/// The pass lines of a run's output, without their times and redrawn counts.
std::vector<std::string> PassLines(const std::string& out) {
    std::vector<std::string> passes;
    for (const std::string& line : Split(out, '\n')) {
        if (line.rfind("pass ", 0) != 0) continue;
        std::string kept;
        for (const std::string& word : Split(line, ' ')) {
            if (word.rfind("redrawn=", 0) != 0 && word.rfind("ms=", 0) != 0) kept += (kept.empty() ? "" : " ") + word;
        }
        passes.push_back(kept);
    }
    return passes;
}

/// The scene's text that `--tree` prints (up to the lines about written files).
std::string Tree(const std::string& out) {
    const std::size_t start = out.find("ROOT [");
    return out.substr(start, out.find("wrote ", start) - start);
}

/// Both runs of one model file.
struct Runs {
    Outcome full, incremental;
};

class IncrementalCliTest : public ::testing::Test {
protected:
    /// Writes `text` as the model file, then renders it with the GLB, the picture and the tree,
    /// without and with `--incremental`; fails the test unless both runs succeed.
    Runs RenderBoth(const char* text) {
        const std::string model = folder.Write("m.json", text);
        Runs runs;
        for (const bool incremental : {false, true}) {
            const std::string prefix = incremental ? "incremental" : "full";
            std::vector<std::string> arguments{
                "render", model,  "--tree", "--glb", File(prefix, "glb"), "--png", File(prefix, "png"),
                "--size", "64x48"};
            if (incremental) arguments.push_back("--incremental");
            Outcome& outcome = incremental ? runs.incremental : runs.full;
            outcome = RunTool(arguments, io);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        }
        return runs;
    }
    std::string File(const std::string& prefix, const char* extension) const {
        return folder.File(prefix + "." + extension);
    }

    TemporaryFolder folder, io;
};

} // namespace

TEST_F(IncrementalCliTest, TheSameFilesAndPassesAsFullPasses) {
    const Runs runs = RenderBoth(kEdited);
    EXPECT_EQ(PassLines(runs.incremental.out), PassLines(runs.full.out));
    EXPECT_EQ(PassLines(runs.full.out).size(), 8u);
    EXPECT_EQ(Tree(runs.incremental.out), Tree(runs.full.out));
    EXPECT_EQ(ReadFile(File("incremental", "glb")), ReadFile(File("full", "glb")));
    EXPECT_EQ(ReadFile(File("incremental", "png")), ReadFile(File("full", "png")));
}

TEST_F(IncrementalCliTest, AddedEntitiesGiveTheSamePassesAndPicture) {
    const Runs runs = RenderBoth(kAdding);
    EXPECT_EQ(PassLines(runs.incremental.out), PassLines(runs.full.out));
    EXPECT_EQ(PassLines(runs.full.out).size(), 5u);
    // The picture does not depend on the order of the nodes; the tree and the GLB may.
    EXPECT_EQ(ReadFile(File("incremental", "png")), ReadFile(File("full", "png")));
}

TEST_F(IncrementalCliTest, OnlyIncrementalPassLinesSayWhatTheyRedrew) {
    const Runs runs = RenderBoth(kEdited);
    for (const std::string& line : Split(runs.full.out, '\n'))
        EXPECT_EQ(line.find("redrawn="), std::string::npos) << line;
    const std::vector<std::string> keys = {"entities", "bodies", "faces", "edges", "points", "redrawn", "ms"};
    int passes = 0;
    for (const std::string& line : Split(runs.incremental.out, '\n')) {
        if (line.rfind("pass ", 0) != 0) continue;
        SCOPED_TRACE(line);
        // pass N: rendered|skipped entities=E bodies=B faces=F edges=D points=P redrawn=R ms=T
        const std::vector<std::string> words = Split(line, ' ');
        ASSERT_EQ(words.size(), 3 + keys.size());
        std::map<std::string, std::string> values;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string& word = words[3 + i];
            ASSERT_EQ(word.substr(0, keys[i].size() + 1), keys[i] + "=");
            values[keys[i]] = word.substr(keys[i].size() + 1);
        }
        ++passes;
        const int redrawn = std::stoi(values["redrawn"]);
        const int entities = std::stoi(values["entities"]);
        if (words[2] == "skipped") {
            EXPECT_EQ(redrawn, 0);
        } else {
            EXPECT_EQ(words[2], "rendered");
        }
        if (words[1] == "1:") {
            EXPECT_EQ(redrawn, entities) << "the first pass draws every entity";
        }
        EXPECT_LE(redrawn, entities);
    }
    EXPECT_EQ(passes, 8);
}
