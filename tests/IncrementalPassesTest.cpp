// Incremental passes against full passes: after every step of each edit script below, the scene
// of a renderer with incremental passes on is the scene a fresh renderer draws from the model in
// one full pass, and both answer every picking question alike.
//
// One allowance: an incremental pass puts the nodes of the entities it adds after the other
// children of "PART", where a full pass puts them in the model's order. The scenes are
// therefore compared with the body-level nodes of every entity added so far moved after the
// others (SceneComparison.h); the other nodes must stand in the same order.
#include "support/CountingRenderer.h"
#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererSources.h"
#include "support/SameScene.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/EntityTag.h>
#include <SceneComparison.h>
#include <SceneText.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// What a step's pass is expected to redraw besides a number of entities.
constexpr int kAll = -1;       ///< a full pass: every shown entity
// The markers are negative because zero is a real expectation: deleting a block redraws nothing,
// so its step expects 0 and not a marker.
constexpr int kSkipped = -2;   ///< nothing changed: the pass does not run
// Such a step is still rendered and compared in full by the scene test; only the count test passes
// over it.
constexpr int kUnchecked = -3; ///< the contract leaves the count open (redraw or fall back)

/// A model under edit, with handles to what the scripts change.
struct World {
    // Owns the editing side of the run: the blocks, free geometry, collections and groups come
    // from here, and the pointers below only refer to them.
    ModelBuilder model;
    // Indexed by place in the row. Deleting or removing a block does not erase its entry, so
    // blocks[6] is the same block after block 5 has gone; a step must not use the entry of a block
    // that an earlier step deleted.
    std::vector<BODY*> blocks;
    // Entities that a script's build or an earlier step stored for later steps, such as "wcs" or
    // "new".
    std::map<std::string, ENTITY*> named;
    /// Every entity a step added to the model, in order: its node may stand elsewhere.
    std::vector<ENTITY*> added;

    /// Twenty blocks in a row along x, 3 apart.
    void PlaceBlocks(int count = 20) {
        // The blocks are 2 wide at a pitch of 3, which leaves a gap of 1 between neighbours. Block
        // 7 is shifted by 21 and block 19 by 57, so the ends of the row set its extent along x.
        for (int i = 0; i < count; ++i) {
            blocks.push_back(model.Block(2, 2, 2));
            ModelBuilder::Translate(blocks.back(), QELvector(3.0 * i, 0, 0));
        }
    }
    /// A block made by a step, at `at`.
    BODY* AddBlock(const QELvector& at) {
        // Recorded in `added` and not in `blocks`, so the indexes the scripts use stay those of
        // the built row. Steps that need the block later keep the returned pointer in `named`.
        BODY* block = model.Block(1, 1, 1);
        ModelBuilder::Translate(block, at);
        added.push_back(block);
        return block;
    }
    // Uses at(), so a misspelt or never stored name throws instead of inserting a null entity that
    // an edit would then be called with.
    ENTITY* operator[](const std::string& name) { return named.at(name); }
};

// The shift is relative and adds up: two calls leave the entity 1.0 further along y. Each call is
// therefore a real change, also when a step repeats it on the same block.
void Move(ENTITY* entity) { ModelBuilder::Translate(entity, QELvector(0, 0.5, 0)); }

// Only red varies, so painting with 1 and then 0 first gives the entity a colour and then alters
// the one it has. A kernel failure throws, since a script whose edit did not happen would compare
// two unchanged scenes and prove nothing.
void Paint(ENTITY* entity, double red) {
    if (!api_rh_set_entity_rgb(entity, rgb_color(red, 0.5, 0.25)).ok())
        throw std::runtime_error("api_rh_set_entity_rgb failed");
}

// One edit and the pass that follows it. Steps act on the World their predecessors left, so
// reordering them can change the expected counts as well as the entities that exist.
struct Step {
    const char* name;
    std::function<void(World&)> edit;
    /// Top-level entities the incremental pass redraws, or kAll, kSkipped, kUnchecked. Every expected count of the
    /// scripts is in this table.
    int redrawn;
    /// The host notes a state after the edit, as after every operation; false: the edit stays
    /// in the state the last pass recorded.
    bool noteState = true;
};

// A starting model and the edits made to it in turn. Every run builds a World of its own, so
// nothing carries over from one script, or one test, to another.
struct Script {
    const char* name;
    // Whether the renderers take their entities from the part or from the host's entity list.
    Source source;
    // Runs before the first pass, so what it makes is part of the model's own order and does not
    // belong in `added`.
    std::function<void(World&)> build;
    std::vector<Step> steps;
    // Gives each renderer of the run a second renderer. The script that sets it expects a full
    // pass for a single moved block, yet still a skipped one when nothing changed.
    bool secondRenderer = false;
};

// The table is built once and shared by both tests that walk it. The edits keep no state of their
// own and reach the model only through the World they are handed, which is what makes running them
// twice give the same results.
const std::vector<Script>& Scripts() {
    const auto blocks = [](World& w) { w.PlaceBlocks(); };
    static const std::vector<Script> scripts = {
        {"move one block of twenty",
         Source::Part,
         blocks,
         {{"move block 7", [](World& w) { Move(w.blocks[7]); }, 1},
          {"move block 7 again", [](World& w) { Move(w.blocks[7]); }, 1},
          {"move the first block", [](World& w) { Move(w.blocks[0]); }, 1},
          {"move the last block", [](World& w) { Move(w.blocks[19]); }, 1}}},
        {"colour of a face and of a body",
         Source::Part,
         blocks,
         {{"a new colour on a face", [](World& w) { Paint(ModelBuilder::Faces(w.blocks[3])[2], 1); }, 1},
          {"the face's colour changed", [](World& w) { Paint(ModelBuilder::Faces(w.blocks[3])[2], 0); }, 1},
          {"a new colour on a body", [](World& w) { Paint(w.blocks[4], 1); }, 1},
          {"the body's colour changed", [](World& w) { Paint(w.blocks[4], 0); }, 1},
          {"an edge's colour", [](World& w) { Paint(ModelBuilder::Edges(w.blocks[5])[0], 1); }, 1}}},
        {"delete, add, add then delete",
         Source::Part,
         blocks,
         {{"delete block 5", [](World& w) { w.model.Delete(w.blocks[5]); }, 0},
          {"add a block", [](World& w) { w.named["new"] = w.AddBlock(QELvector(0, 10, 0)); }, 1},
          {"move the added block", [](World& w) { Move(w["new"]); }, 1},
          {"move a block that was there", [](World& w) { Move(w.blocks[6]); }, 1},
          {"add a cylinder and a sphere",
           [](World& w) {
               // Both count as top-level entities of their own, hence 2. They are recorded in the
               // order they were made.
               w.added.push_back(w.model.Cylinder(1, 2));
               w.added.push_back(w.model.Sphere(1));
           },
           2},
          {"add a block and delete it: nothing names a shown entity",
           [](World& w) { w.model.Delete(w.AddBlock(QELvector(0, 20, 0))); }, kAll},
          {"delete the added block", [](World& w) { w.model.Delete(w["new"]); }, 0},
          {"take a block out of the part, not deleted", [](World& w) { w.model.RemoveFromModel(w.blocks[8]); },
           kUnchecked},
          {"put it back",
           [](World& w) {
               // The block returns to the part behind the others, while its node may stand
               // elsewhere in the incremental scene. Recording it as added makes the comparison
               // move its node last on both sides.
               w.model.AddToModel(w.blocks[8]);
               w.added.push_back(w.blocks[8]);
           },
           kUnchecked}}},
        {"several edits between passes",
         Source::Part,
         blocks,
         {{"move one block, colour another",
           [](World& w) {
               // Two different entities change by different kinds of edit before one pass, so the
               // count is the number of entities touched.
               Move(w.blocks[2]);
               Paint(w.blocks[9], 1);
           },
           2},
          {"move one block twice",
           [](World& w) {
               // The count is of entities and not of edits: block 2 changes twice and is redrawn
               // once.
               Move(w.blocks[2]);
               Move(w.blocks[2]);
           },
           1},
          {"two edits with a state noted between",
           [](World& w) {
               // RunScript notes another state after the step, so the two edits lie in different
               // states. The pass has to take in both, not just the latest, to reach the count of
               // 2.
               Move(w.blocks[11]);
               w.model.NoteState();
               Paint(w.blocks[12], 1);
           },
           2},
          {"move and delete one block",
           [](World& w) {
               // The move names a block that no longer exists when the pass runs. The expected 0
               // says that the deletion wins and nothing is drawn for it.
               Move(w.blocks[13]);
               w.model.Delete(w.blocks[13]);
           },
           0}}},
        {"edits with and without a state noted after them",
         Source::Part,
         blocks,
         {{"move, no state noted: the recorded state's board was empty", [](World& w) { Move(w.blocks[1]); }, 1, false},
          {"colour, no state noted", [](World& w) { Paint(w.blocks[1], 1); }, kAll, false},
          {"move, noted after edits left in the recorded state", [](World& w) { Move(w.blocks[2]); }, kUnchecked},
          {"move, noted", [](World& w) { Move(w.blocks[3]); }, 1}}},
        {"attributes and ids",
         Source::Part,
         blocks,
         {{"a named attribute on a block", [](World& w) { ModelBuilder::AddInteger(w.blocks[4], "note", 1); }, 1},
          {"a named attribute on a face",
           [](World& w) { ModelBuilder::AddFlag(ModelBuilder::Faces(w.blocks[4])[0], "note"); }, 1},
          {"an id attribute: the block's tag changes", [](World& w) { api_set_id_attribute(w.blocks[5], 900005); },
           kAll},
          {"an id attribute on a face: its tag changes, its body's stays",
           [](World& w) { api_set_id_attribute(ModelBuilder::Faces(w.blocks[6])[1], 900016); }, 1}}},
        {"hide and show",
         Source::Part,
         blocks,
         {{"hide a block", [](World& w) { ModelBuilder::AddInteger(w.blocks[3], "ATTRIB_XQUOR_SHOW", 0); }, kAll},
          {"move the hidden block", [](World& w) { Move(w.blocks[3]); }, kUnchecked},
          {"show it again", [](World& w) { api_remove_generic_named_attribute(w.blocks[3], "ATTRIB_XQUOR_SHOW"); },
           kAll},
          {"show 1 on a shown block", [](World& w) { ModelBuilder::AddInteger(w.blocks[4], "ATTRIB_XQUOR_SHOW", 1); },
           kUnchecked},
          {"an unbounded plane on one face",
           [](World& w) { ModelBuilder::AddFlag(ModelBuilder::Faces(w.blocks[5])[0], "QELATTRIB_UNBOUNDED_PLANE"); },
           kUnchecked}}},
        {"collections and groups",
         Source::Part,
         [](World& w) {
             w.PlaceBlocks();
             QELCOLLECTION* hiding = w.model.Collection({w.blocks[0]});
             // With this value the collection keeps its members out of the scene, so block 0 is
             // hidden from the first pass on. A later step replaces the value with 1 to end the
             // hiding.
             ModelBuilder::AddInteger(hiding, "ATTRIB_XQUOR_GROUP_TYPE", 3);
             w.named["hiding"] = hiding;
             w.named["group"] = w.model.Group({w.blocks[1]});
         },
         {{"a member joins the hiding collection",
           [](World& w) { static_cast<QELCOLLECTION*>(w["hiding"])->add(w.blocks[5]); }, kAll},
          {"a member leaves it", [](World& w) { static_cast<QELCOLLECTION*>(w["hiding"])->remove(w.blocks[0]); }, kAll},
          {"a member joins the group", [](World& w) { static_cast<QELGROUP*>(w["group"])->add(w.blocks[2]); }, kAll},
          {"the collection stops hiding",
           [](World& w) { ModelBuilder::AddInteger(w["hiding"], "ATTRIB_XQUOR_GROUP_TYPE", 1); }, kAll},
          {"move a block outside both", [](World& w) { Move(w.blocks[9]); }, 1}}},
        {"a facet body",
         Source::Part,
         [](World& w) {
             w.PlaceBlocks(5);
             // Two separate unit squares in a single body: moving or painting it counts as one
             // redrawn entity, not two.
             w.named["mesh"] =
                 w.model.FacetBody({ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh(QELvector(2, 0, 0))});
         },
         {{"move the facet body", [](World& w) { Move(w["mesh"]); }, 1},
          {"colour the facet body", [](World& w) { Paint(w["mesh"], 1); }, 1},
          {"move a block beside it", [](World& w) { Move(w.blocks[1]); }, 1},
          {"delete the facet body", [](World& w) { w.model.Delete(w["mesh"]); }, 0}}},
        {"free edges, vertices, faces and points",
         Source::Part,
         [](World& w) {
             w.PlaceBlocks(5);
             // The free entities sit at y of 5 and more, beside the row of blocks. Each is a
             // top-level entity without a body, so a change to one counts as 1 just as a block
             // does.
             w.named["edge"] = w.model.FreeEdge({0, 5, 0}, {4, 5, 0});
             w.named["vertex"] = w.model.FreeVertex({1, 6, 0});
             w.named["face"] = w.model.FreeFace({{0, 8, 0}, {2, 8, 0}, {2, 9, 0}});
             w.named["point"] = w.model.Point({3, 7, 0});
         },
         {{"an attribute on the free vertex", [](World& w) { ModelBuilder::AddInteger(w["vertex"], "note", 1); }, 1},
          {"a colour on the free face", [](World& w) { Paint(w["face"], 1); }, 1},
          {"a colour on the free edge", [](World& w) { Paint(w["edge"], 1); }, 1},
          {"delete the free edge", [](World& w) { w.model.Delete(w["edge"]); }, 0},
          {"add a point",
           [](World& w) {
               w.added.push_back(w.model.Point({1, 1, 5}));
           },
           1},
          {"add a free face",
           [](World& w) {
               w.added.push_back(w.model.FreeFace({{0, 0, 6}, {1, 0, 6}, {1, 1, 6}}));
           },
           1},
          {"delete the point", [](World& w) { w.model.Delete(w["point"]); }, 0}}},
        {"a coordinate system and the extent",
         Source::Part,
         [](World& w) {
             w.PlaceBlocks();
             // While a coordinate system is shown, its glyph depends on the extent of the model.
             // Moving block 19 by 40 changes that extent and calls for a full pass, whereas a new
             // colour leaves it alone and redraws one entity. Once the system is deleted, the very
             // same move is expected to redraw only the block.
             w.named["wcs"] = w.model.Wcs({1, 1, 1}, {1, 0, 0}, {0, 1, 0});
         },
         {{"colour a block: the extent stays", [](World& w) { Paint(w.blocks[3], 1); }, 1},
          {"move the last block out: the extent grows",
           [](World& w) { ModelBuilder::Translate(w.blocks[19], QELvector(40, 0, 0)); }, kAll},
          {"move it back: the extent shrinks",
           [](World& w) { ModelBuilder::Translate(w.blocks[19], QELvector(-40, 0, 0)); }, kAll},
          {"delete the coordinate system", [](World& w) { w.model.Delete(w["wcs"]); }, kUnchecked},
          {"move the last block out, no coordinate system shown",
           [](World& w) { ModelBuilder::Translate(w.blocks[19], QELvector(40, 0, 0)); }, 1}}},
        {"an entity list that the host changes",
         Source::List,
         blocks,
         {{"nothing changed: a list renders at every pass", [](World&) {}, kUnchecked},
          {"move a block", [](World& w) { Move(w.blocks[3]); }, 1},
          {"the host lists a new block", [](World& w) { w.AddBlock(QELvector(0, 10, 0)); }, kUnchecked},
          {"the host takes a block out of its list", [](World& w) { w.model.RemoveFromModel(w.blocks[4]); },
           kUnchecked},
          {"the host lists a face of a block",
           [](World& w) {
               // The face is then listed twice over, on its own and through its block, which stays
               // in the list. Its own node is the one that may stand elsewhere, so the face is
               // recorded as added and not the block.
               FACE* face = ModelBuilder::Faces(w.blocks[6])[0];
               w.model.AddToModel(face);
               w.added.push_back(face);
           },
           kUnchecked},
          {"colour the listed face's block", [](World& w) { Paint(w.blocks[6], 1); }, kUnchecked},
          {"delete a block", [](World& w) { w.model.Delete(w.blocks[7]); }, kUnchecked}}},
        {"a second renderer",
         Source::Part,
         blocks,
         {{"move a block", [](World& w) { Move(w.blocks[7]); }, kAll}, {"nothing changed", [](World&) {}, kSkipped}},
         true},
        {"passes where nothing changed",
         Source::Part,
         blocks,
         {{"nothing", [](World&) {}, kSkipped},
          {"nothing, no state noted", [](World&) {}, kSkipped, false},
          {"move a block", [](World& w) { Move(w.blocks[4]); }, 1},
          {"nothing again", [](World&) {}, kSkipped}}},
        {"the model emptied and filled again",
         Source::Part,
         [](World& w) { w.PlaceBlocks(2); },
         {{"delete every block",
           [](World& w) {
               // Both blocks go before the one pass, which must still run on the empty part. The
               // marker kAll then asks for the count of a fresh pass over that same empty part.
               w.model.Delete(w.blocks[0]);
               w.model.Delete(w.blocks[1]);
           },
           kAll},
          {"add a block to the empty part", [](World& w) { w.AddBlock(QELvector(1, 1, 1)); }, kAll},
          {"add another", [](World& w) { w.AddBlock(QELvector(5, 1, 1)); }, 1}}},
    };
    return scripts;
}

/// What one step left in the incremental renderer and in a fresh renderer's full pass.
struct StepResult {
    std::string name;
    // Expected to equal fullRendered: turning the mode on may change how much a pass draws, but
    // not whether it runs.
    bool incrementalRendered = false;
    bool fullRendered = false;    ///< a renderer with the mode off, through the same passes
    std::string incrementalScene; ///< the added entities' nodes moved last
    std::string freshScene;       ///< likewise
    // Empty when both renderers answer alike, which is what the test checks for.
    std::string answerDifference; ///< the first picking answer that differs
    // A skipped pass leaves the renderer's previous count in place, so this alone does not tell
    // whether the step's pass ran.
    int redrawn = 0;              ///< the incremental renderer's count
    int shown = 0;                ///< the fresh full pass's count
};

/// The scene and answers of a fresh renderer's one full pass over the model as it is now.
void CompareWithAFreshPass(World& world, const Script& script, QELVizCore::SceneBuilder& scene,
                           QuorViz::AQuorRenderer& incremental, RendererCounts& counts, StepResult& result) {
    // A separate scene, so that the full pass leaves the scene under test untouched. It is
    // declared before the renderer that draws into it and so outlives it.
    QELVizCore::SceneBuilder freshScene;
    const std::unique_ptr<QuorViz::AQuorRenderer> fresh = MakeRenderer(script.source, world.model, freshScene);
    // The fresh renderer is set up like the one it is compared with, so its count and answers come
    // from the same arrangement.
    if (script.secondRenderer) fresh->SetPMIRenderer(new CountingRenderer(counts));
    world.model.Part().set_modified(true); // so that an empty part renders too
    fresh->Render();
    // Takes back the flag raised just above. Left set, it would reach the next step's passes as a
    // change, and a step that expects a skipped pass would render.
    world.model.Part().clear_modified();
    std::set<std::uint64_t> movable;
    // The tags are read after the edit, so they are those the entities carry in the model as both
    // renderers have just seen it.
    for (ENTITY* entity : world.added)
        movable.insert(QuorViz::entityTag(entity));
    // Both scenes get the same set, so the added nodes move to the end on both sides and any other
    // difference in order still shows.
    result.incrementalScene = QuorVizTool::SceneText(scene.Root(), movable);
    result.freshScene = QuorVizTool::SceneText(freshScene.Root(), movable);
    result.answerDifference = QuorVizTool::FirstAnswerDifference(scene.Root(), incremental, *fresh);
    // Taken from the model as it is after this step. It is the number a kAll step is measured
    // against, so the script table needs no total for each state of the model.
    result.shown = fresh->GetRedrawnCount();
}

/// Runs the script: a first pass over the model as built, then one pass after each step, by a
/// renderer with incremental passes on and one with them off.
std::vector<StepResult> RunScript(const Script& script) {
    // Declared first and so destroyed last: the renderers below read from its model until they are
    // gone.
    World world;
    script.build(world);
    // Closes the state in which the model was built, so the first pass records one with an empty
    // board. The script that edits without noting a state counts on this for its first step.
    world.model.NoteState();
    RendererCounts counts; // of the second renderers, which draw nothing
    QELVizCore::SceneBuilder incrementalScene, fullScene;
    const std::unique_ptr<QuorViz::AQuorRenderer> incremental =
        MakeRenderer(script.source, world.model, incrementalScene);
    // The control for whether a pass should run at all. Its scene is not compared; the reference
    // scene comes from a fresh renderer after each step.
    const std::unique_ptr<QuorViz::AQuorRenderer> full = MakeRenderer(script.source, world.model, fullScene);
    // The only one of the renderers with the mode on, and switched before the first pass so that
    // this pass already keeps what the next one starts from.
    incremental->SetIncrementalPasses(true);
    if (script.secondRenderer) {
        incremental->SetPMIRenderer(new CountingRenderer(counts));
        full->SetPMIRenderer(new CountingRenderer(counts));
    }
    std::vector<StepResult> results;
    // Round 0 renders the model as built and round i renders after step i - 1. A script of four
    // steps therefore gives five results, and results[i] belongs to steps[i - 1].
    for (std::size_t i = 0; i <= script.steps.size(); ++i) {
        StepResult result;
        result.name = i == 0 ? "the first pass" : script.steps[i - 1].name;
        if (i > 0) {
            script.steps[i - 1].edit(world);
            // Follows the edit and precedes the passes, as a host would do it. Steps with the flag
            // off leave their changes in the state that the last pass recorded.
            if (script.steps[i - 1].noteState) world.model.NoteState();
        }
        result.incrementalRendered = incremental->Render();
        result.fullRendered = full->Render();
        // Waits until both renderers have run: clearing the flag between them would hide from the
        // second a change that the first was shown, and their answers on whether to render could
        // differ.
        world.model.Part().clear_modified();
        CompareWithAFreshPass(world, script, incrementalScene, *incremental, counts, result);
        result.redrawn = incremental->GetRedrawnCount();
        results.push_back(result);
    }
    return results;
}

class IncrementalPassesTest : public KernelAccountedTest {};

// Checks what a user would see and pick, whatever the pass chose to redraw, so it also covers the
// steps whose count is left open. The inner trace names the step, since one failing step can make
// the later ones fail too.
TEST_F(IncrementalPassesTest, EveryStepLeavesTheSceneAndAnswersOfAFullPass) {
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        for (const StepResult& step : RunScript(script)) {
            SCOPED_TRACE(step.name);
            EXPECT_EQ(step.incrementalRendered, step.fullRendered) << "the modes disagree on whether to render";
            EXPECT_TRUE(SameScene(step.incrementalScene, step.freshScene));
            EXPECT_EQ(step.answerDifference, "");
        }
    }
}

// Runs the scripts again to judge only the amount of work. A renderer that always drew everything
// would pass the scene test and fail here.
TEST_F(IncrementalPassesTest, APassRedrawsOnlyTheEntitiesItsStepChanged) {
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        const std::vector<StepResult> results = RunScript(script);
        // There is nothing to build on yet, so the incremental renderer must draw as much as the
        // fresh one.
        EXPECT_EQ(results.front().redrawn, results.front().shown) << "a first pass draws everything";
        for (std::size_t i = 1; i < results.size(); ++i) {
            SCOPED_TRACE(results[i].name);
            const int expected = script.steps[i - 1].redrawn;
            if (expected == kUnchecked) continue;
            if (expected == kSkipped) {
                EXPECT_FALSE(results[i].incrementalRendered);
                // Compares with the step before, whose own count may come from a full or an
                // incremental pass. The check on incrementalRendered is needed beside it, because
                // a pass that ran could happen to draw the same number.
                EXPECT_EQ(results[i].redrawn, results[i - 1].redrawn) << "a skipped pass keeps the last count";
            } else {
                EXPECT_TRUE(results[i].incrementalRendered);
                // A kAll step is held to the fresh pass's count for this step; other steps give
                // their number directly, including 0 for a pass that runs but only removes nodes.
                EXPECT_EQ(results[i].redrawn, expected == kAll ? results[i].shown : expected);
            }
        }
    }
}

// Off by default; turned off again, passes are full ones.
TEST_F(IncrementalPassesTest, TheSwitchStaysWhereItIsSet) {
    ModelBuilder model;
    BODY* moved = model.Block(1, 1, 1);
    // The second block stays where it is. It is there so that a full pass, which draws 2, can be
    // told from an incremental one, which would redraw only the moved block.
    model.Block(2, 2, 2);
    model.NoteState();
    QELVizCore::SceneBuilder scene;
    const std::unique_ptr<QuorViz::AQuorRenderer> renderer = MakeRenderer(Source::Part, model, scene);
    EXPECT_FALSE(renderer->GetIncrementalPasses());
    EXPECT_EQ(renderer->GetRedrawnCount(), 0) << "before the first pass";
    renderer->SetIncrementalPasses(true);
    EXPECT_TRUE(renderer->GetIncrementalPasses());
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->GetRedrawnCount(), 2);
    // Switched off after a pass with the mode on, so the renderer does hold something an
    // incremental pass could start from and must leave it unused.
    renderer->SetIncrementalPasses(false);
    Move(moved);
    model.NoteState();
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->GetRedrawnCount(), 2) << "a full pass draws every shown entity";
    EXPECT_TRUE(SameScene(scene.Dump(), SceneOnItsOwn(Source::Part, model)));
}

} // namespace
