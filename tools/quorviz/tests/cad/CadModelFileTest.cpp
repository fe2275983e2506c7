// CAD files as models and in model files: names, colours, edits on their bodies, files read
// only in part.
#include "AssemblySample.h"
#include "CadReference.h"
#include "CadTestSupport.h"
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <QuorKernel/Accounting.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Writes the sample assembly anew for each test. Where the sample files are missing the tests are
// skipped, not failed.
class CadModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (CadSampleFolder().empty())
            GTEST_SKIP() << "occt-misc's sample CAD files are not installed (scripts/setup.sh installs them)";
        ASSERT_TRUE(WriteAssemblySample(files.File("mechanism.step")));
    }

    // `files` holds the inputs the tests write, while `io` is only handed to RunTool.
    TemporaryFolder files, io;
};

// Checks the names through a set, which ignores order; the counts further down add that the names
// stand for five bodies in all.
TEST_F(CadModelFileTest, EveryInstanceIsABodyNamedByItsPath) {
    const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(files.File("mechanism.step"), 0.5, 30);
    std::set<std::string> names;
    for (const auto& named : session->Names())
        names.insert(named.second);
    EXPECT_EQ(names, (std::set<std::string>{"mechanism/rod-left", "mechanism/rod-right", "mechanism/screw-1",
                                            "mechanism/screw-2", "mechanism/screw-3"}));
    // The placements of a part are copies of one shape: two shapes for five bodies.
    std::map<std::uint64_t, int> copies;
    // Counts how many bodies carry the same shape value.
    for (const auto& shape : session->Model().Shapes())
        ++copies[shape.second];
    // Only the sizes of the groups matter, not the shape values or their order: 2 for the rod and
    // 3 for the screw.
    std::multiset<int> counts;
    for (const auto& copy : copies)
        counts.insert(copy.second);
    EXPECT_EQ(counts, (std::multiset<int>{2, 3}));
}

// Compares the colours face by face with a reference computed from the same file. Both sides use
// the same deflection and angle, and bodies and faces are matched by position, so the two must
// list them in the same order; the size checks stop the test before an index can run out of range.
TEST_F(CadModelFileTest, FaceColoursAreTheDocuments) {
    CadReference reference;
    ASSERT_TRUE(ComputeCadReference(files.File("mechanism.step"), 0.5, 30, reference));
    const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(files.File("mechanism.step"), 0.5, 30);
    const std::vector<const QELVizCore::SceneNode*> bodies = BodyNodes(session->Scene().Root());
    ASSERT_EQ(bodies.size(), reference.faceColors.size());
    // Counts the faces really compared, so the test cannot pass by skipping them all. The total
    // expected at the end is 74 + 3 + 18 = 95.
    int colored = 0;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        const std::vector<const QELVizCore::SceneNode*> faces = FaceNodes(*bodies[b]);
        ASSERT_EQ(faces.size(), reference.faceColors[b].size());
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const std::array<int, 4>& expected = reference.faceColors[b][f];
            // A negative first value marks a face without a reference colour; it is neither
            // compared nor counted.
            if (expected[0] < 0) continue;
            SCOPED_TRACE("body " + std::to_string(b) + " face " + std::to_string(f));
            const QELVizCore::RGBAColor& color = faces[f]->color;
            // A difference of 1 is allowed for rounding, as the expected channels are whole
            // numbers.
            EXPECT_NEAR(color.red, expected[0], 1);
            EXPECT_NEAR(color.green, expected[1], 1);
            EXPECT_NEAR(color.blue, expected[2], 1);
            EXPECT_NEAR(color.alpha, expected[3], 1);
            ++colored;
        }
    }
    // The rods' product colour, the screws' own face, the colours of the last two instances.
    EXPECT_EQ(colored, 2 * 37 + 3 + 9 + 9);
}

// Runs four edit steps, one each for show, color, move and delete, on bodies that come out of a
// CAD file and are addressed as entity name, then path.
TEST_F(CadModelFileTest, EditsWorkOnTheBodiesOfAPlacedFile) {
    const std::string model = files.Write("model.json", R"({"format": "quorviz-model/1", "entities": [
        {"kind": "block", "name": "base", "size": [200, 200, 5]},
        {"kind": "cad", "name": "m", "file": "mechanism.step", "transform": {"translate": [0, 0, 5]}}],
      "edits": [[{"op": "show", "target": "m/mechanism/screw-1", "show": false}],
                [{"op": "color", "target": "m/mechanism/rod-left", "color": [1, 0.5, 0]}],
                [{"op": "move", "target": "m/mechanism/screw-3", "translate": [0, 0, 50]}],
                [{"op": "delete", "target": "m/mechanism/rod-right"}]]})");
    const Outcome run = RunTool({"render", model, "--deflection", "0.5"}, io);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> bodies;
    // Collects the body count of each pass in the output. The block and the five instances make 6;
    // hiding, colouring and moving leave that number alone, and only the delete in the last step
    // brings it to 5.
    std::size_t at = 0;
    while ((at = run.out.find(" bodies=", at)) != std::string::npos) {
        // Steps over the 8 characters of " bodies=", so that `at` stands on the number, which runs
        // to the next space.
        at += 8;
        bodies.push_back(run.out.substr(at, run.out.find(' ', at) - at));
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"6", "6", "6", "6", "5"}));
    // A skipped pass would mean that an edit had found nothing to change.
    EXPECT_EQ(run.out.find("skipped"), std::string::npos) << run.out;

    // The hidden screw-1 is left out here; screw-2 is untouched by the edits, and is picked once
    // as a body and once by its face 0.
    const Outcome pick = RunTool({"pick", model, "--entity", "body:m/mechanism/screw-2"}, io);
    EXPECT_EQ(pick.status, 0) << pick.err;
    EXPECT_NE(pick.out.find("tooltip: "), std::string::npos) << pick.out;
    const Outcome face = RunTool({"pick", model, "--entity", "face:m/mechanism/screw-2.0"}, io);
    EXPECT_EQ(face.status, 0) << face.err;
}

TEST_F(CadModelFileTest, AFileReadInPartIsDrawnWithAWarning) {
    // The end of one of the rod's entities spoilt: the reader skips two entities and one face,
    // and draws the other 36.
    std::ifstream sample(CadSampleFolder() + "/step/linkrods.step");
    std::string text, line;
    // Lines are counted from 1 and the 5000th is swapped for an entity whose brackets never close.
    // getline drops the line end, so it is added back.
    for (int number = 1; std::getline(sample, line); ++number)
        text += (number == 5000 ? "#99999 = ADVANCED_FACE(((((;" : line) + "\n";
    const std::string spoilt = files.Write("spoilt.step", text);
    const Outcome run = RunTool({"render", spoilt}, io);
    EXPECT_EQ(run.status, 0);
    // Compares only the text before the first bracket, because the numbers of entities follow it;
    // the next check covers the wording behind them.
    EXPECT_EQ(run.err.substr(0, run.err.find('(')), "quorviz: warning: " + spoilt + ": read in part ");
    EXPECT_NE(run.err.find(" entities could not be read): drawing what was read\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("pass 1: rendered entities=1 bodies=1 faces=36 "), std::string::npos) << run.out;

    // The same file inside a model: the warning now leads with the model's path and the place of
    // the entity in it, so the reader can tell which entry is meant.
    const std::string model = files.Write(
        "spoilt.json", R"({"format": "quorviz-model/1", "entities": [{"kind": "cad", "file": "spoilt.step"}]})");
    const Outcome placed = RunTool({"render", model}, io);
    EXPECT_EQ(placed.status, 0);
    EXPECT_EQ(placed.err.substr(0, placed.err.find('(')),
              "quorviz: warning: " + model + ": /entities/0/file: CAD file \"spoilt.step\" read in part ");
}

// Renders a second time and compares the kernel's block counters around that pass alone.
TEST_F(CadModelFileTest, APassOverCadBodiesGivesBackWhatItAllocated) {
    const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(files.File("mechanism.step"), 0.5, 30);
    session->Renderer().ClearAll(); // the next pass draws everything again
    // Read after ClearAll, so that blocks freed by the clearing do not hide blocks the pass fails
    // to give back.
    const long long live = quor_get_memory_stats().live_blocks;
    const long long allocated = quor_get_memory_stats().total_blocks;
    ASSERT_TRUE(session->Renderer().Render());
    // Without this check, a pass that allocated nothing would satisfy the next one trivially.
    EXPECT_GT(quor_get_memory_stats().total_blocks, allocated) << "the pass allocated arrays";
    EXPECT_EQ(quor_get_memory_stats().live_blocks, live) << "and gave every one back";
}

// The limit applies to the sum over the model, and repeated placements of one file each count in
// full: 27 hold 3,927,366 triangles and 28 hold 4,072,824.
TEST_F(CadModelFileTest, CadMeshesCountAgainstTheModelsTriangles) {
    // 145,458 triangles a placement: the 28th placement passes the 4,000,000 of a model.
    std::string entities;
    for (int i = 0; i < 30; ++i) {
        entities += std::string(i ? ", " : "") + R"({"kind": "cad", "name": "b)" + std::to_string(i) +
                    R"(", "file": ")" + CadSampleFolder() + R"(/occ/Bottom.brep"})";
    }
    const std::string model =
        files.Write("many.json", R"({"format": "quorviz-model/1", "entities": [)" + entities + "]}");
    // The deflection sets how fine the mesh is, and so the triangles per placement. Changing it
    // moves the entity at which the limit is passed.
    const Outcome run = RunTool({"render", model, "--any-mesh-path", "--deflection", "0.01"}, io);
    EXPECT_EQ(run.status, 2);
    // Entities are numbered from 0 in the message, so the 28th is /entities/27.
    EXPECT_EQ(run.err,
              "quorviz: " + model + ": /entities/27: the model's meshes would hold more than 4000000 triangles\n");
    EXPECT_EQ(run.out, "");
}

// Tries both sides of the nesting limit of 64: a file 70 levels deep is refused with status 2 and
// no output, and one of 10 levels is drawn.
TEST_F(CadModelFileTest, AssembliesNestedTooDeepAreRefused) {
    const std::string deep = files.File("deep.step"), nested = files.File("nested.step");
    ASSERT_TRUE(WriteNestedAssembly(deep, 70));
    ASSERT_TRUE(WriteNestedAssembly(nested, 10));
    const Outcome refused = RunTool({"render", deep}, io);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quorviz: " + deep + ": nests assemblies more than 64 deep\n");
    EXPECT_EQ(refused.out, "");
    // Ten levels are drawn, the screw placed by all ten locations.
    const std::unique_ptr<QuorVizTool::RenderSession> session = RenderCadFile(nested, 0.5, 30);
    // Nesting adds no bodies of its own: the ten assemblies show only as parts of the one screw's
    // name.
    ASSERT_EQ(session->Names().size(), 1u);
    EXPECT_EQ(session->Names().begin()->second,
              "level-1/level-2/level-3/level-4/level-5/level-6/level-7/level-8/level-9/level-10/screw");
    CadReference reference;
    ASSERT_TRUE(ComputeCadReference(nested, 0.5, 30, reference));
    // Each level shifts the screw by 1 along x, so a location left out or applied twice would move
    // the box by 1, far beyond the tolerance of 1e-6.
    const QELbox box = static_cast<QuorViz::AQuorRenderer&>(session->Renderer()).GetGeometryBox();
    EXPECT_NEAR(box.low().x(), reference.low[0], 1e-6);
    EXPECT_NEAR(box.high().x(), reference.high[0], 1e-6);
}

} // namespace
