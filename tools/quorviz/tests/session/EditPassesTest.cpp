/*
 * Drives a render session through a model's edit steps and checks what comes out of the passes:
 * whether they rendered, the scene's counts, the kernel states kept and the text of a failure. A
 * model is written as JSON text and loaded into a RenderSession, whose RunAll hands a PassResult
 * to a callback after each completed pass. The first pass draws the model as loaded and each later
 * one follows one edit step, so a model with n steps gives n + 1 passes.
 */
#include "ModelLoader.h"
#include "RenderSession.h"
#include <QELVizCore/TestKnobs.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Faults.h>
#include <QuorKernel/History.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace QuorVizTool;

namespace {

// Both arguments are pasted into the JSON as they stand. `edits` is the inside of the outer array:
// steps separated by commas, each step itself an array of operations, where [] is a step that
// changes nothing.
std::vector<PassResult> RunPasses(const std::string& source, const std::string& edits) {
    const std::string text = R"({"format": "quorviz-model/1", "source": ")" + source + R"(", "entities": [
        {"name": "blk", "kind": "block", "size": [4, 3, 2]},
        {"name": "pin", "kind": "cylinder", "radius": 1, "height": 5}], "edits": [)" +
                             edits + "]}";
    RenderSession session(LoadModelText(text, "m.json", ""), false);
    std::vector<PassResult> passes;
    session.RunAll([&passes](const PassResult& pass) { passes.push_back(pass); });
    return passes;
}

} // namespace

TEST(EditPassesTest, APartRendersAfterEachChangeAndSkipsStepsThatChangeNothing) {
    const std::vector<PassResult> passes = RunPasses("part", R"(
        [],
        [{"op": "color", "target": "blk", "color": [0, 0, 1]}],
        [{"op": "move", "target": "pin", "translate": [3, 0, 0]}],
        [],
        [{"op": "show", "target": "pin", "show": 0}],
        [{"op": "transparency", "target": "blk", "transparency": 0.5}],
        [{"op": "delete", "target": "pin"}],
        [{"op": "add", "entity": {"kind": "point", "position": [9, 9, 9]}},
         {"op": "add", "entity": {"kind": "sphere", "radius": 1}}])");
    struct Expected {
        bool rendered;
        int entities, bodies, faces, edges, points;
    };
    // The first row is the sum of the two shapes: 6 + 3 faces, 12 + 2 edges and 8 + 2 points.
    // Hiding the cylinder takes its 3, 2 and 2 away but leaves its entity and body counted;
    // deleting it lowers those two as well. In the last row the point adds an entity and a point
    // but no body, and the sphere adds an entity, a body and one face.
    const Expected expected[] = {
        {true, 2, 2, 9, 14, 10},  // block 6/12/8, cylinder 3/2/2
        {false, 2, 2, 9, 14, 10}, // empty step
        {true, 2, 2, 9, 14, 10},  // colour
        {true, 2, 2, 9, 14, 10},  // move
        {false, 2, 2, 9, 14, 10}, // empty step
        {true, 2, 2, 6, 12, 8},   // the cylinder hidden: an empty node
        {true, 2, 2, 6, 12, 8},   // transparency
        {true, 1, 1, 6, 12, 8},   // the cylinder deleted
        {true, 3, 2, 7, 12, 9},   // a free point and a sphere added
    };
    // This must stop the test on a mismatch, because the loop indexes `expected` by pass and would
    // run past its end.
    ASSERT_EQ(passes.size(), std::size(expected));
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE("pass " + std::to_string(i + 1));
        EXPECT_EQ(passes[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(passes[i].rendered, expected[i].rendered);
        EXPECT_EQ(passes[i].counts.entities, expected[i].entities);
        EXPECT_EQ(passes[i].counts.bodies, expected[i].bodies);
        EXPECT_EQ(passes[i].counts.faces, expected[i].faces);
        EXPECT_EQ(passes[i].counts.edges, expected[i].edges);
        EXPECT_EQ(passes[i].counts.points, expected[i].points);
    }
}

// The renderer compares a pass with the state it says it recorded; every older state is
// given back before the pass, and the passes still render and skip as they did.
TEST(EditPassesTest, ThePassesKeepOnlyTheStatesTheRendererStillReads) {
    const std::string text = R"({"format": "quorviz-model/1", "entities": [
        {"name": "blk", "kind": "block", "size": [4, 3, 2]}], "edits": [
        [{"op": "color", "target": "blk", "color": [0, 0, 1]}, {"op": "move", "target": "blk", "translate": [1, 0, 0]}],
        [],
        [{"op": "move", "target": "blk", "translate": [1, 0, 0]}]]})";
    RenderSession session(LoadModelText(text, "m.json", ""), false);
    std::vector<bool> rendered;
    std::vector<int> states;
    session.RunAll([&](const PassResult& pass) {
        rendered.push_back(pass.rendered);
        DELTA_STATE_LIST list;
        // The states are listed inside the callback because the next pass gives older ones back;
        // after RunAll only the last count could still be seen.
        session.Model().Stream()->list_delta_states(list);
        states.push_back(list.count());
        EXPECT_EQ(list[0]->partner(), nullptr);
        // What the renderer says it needs for the next pass is kept.
        DELTA_STATE* needed = session.Renderer().GetRecordedState();
        // Matched by pointer: the very state the renderer names must be in the stream's list, not
        // one that looks like it.
        bool kept = false;
        for (int i = 0; i < list.count(); ++i)
            kept = kept || list[i] == needed;
        EXPECT_TRUE(kept);
    });
    // The two operations of step 1 share one pass, and only the empty step 2 is skipped.
    EXPECT_EQ(rendered, (std::vector<bool>{true, true, false, true}));
    // pass 1: the load state was dropped; pass 2: the state of pass 1 and the two of step 1;
    // pass 3: the state of pass 2 (step 2 noted none); pass 4: it and the one of step 3.
    EXPECT_EQ(states, (std::vector<int>{1, 3, 1, 2}));
}

// Empty steps, which a part model skips, are drawn for a list: passes 2 and 4 follow a [] and
// still render.
TEST(EditPassesTest, AnEntityListRendersAtEveryPass) {
    const std::vector<PassResult> passes =
        RunPasses("list", R"([], [{"op": "color", "target": "blk", "color": [0, 0, 1]}], [])");
    ASSERT_EQ(passes.size(), 4u);
    for (const PassResult& pass : passes) {
        SCOPED_TRACE(pass.number);
        EXPECT_TRUE(pass.rendered);
        EXPECT_EQ(pass.counts.entities, 2);
    }
}

TEST(EditPassesTest, PassLineFormat) {
    PassResult pass;
    pass.number = 3;
    pass.rendered = false;
    pass.counts = SceneCounts{5, 4, 3, 2, 1};
    pass.milliseconds = 1.234;
    EXPECT_EQ(FormatPassLine(pass), "pass 3: skipped entities=5 bodies=4 faces=3 edges=2 points=1 ms=1.23");
    // Zero is not the same as unset: the line above had no redrawn field, and setting 0 makes it
    // appear.
    pass.redrawn = 0; // incremental passes on
    EXPECT_EQ(FormatPassLine(pass), "pass 3: skipped entities=5 bodies=4 faces=3 edges=2 points=1 redrawn=0 ms=1.23");
}

TEST(EditPassesTest, APassInWhichTheRendererReportsAFailureFails) {
    using Fault = QELVizCore::AGeometryItemFactory::Fault;
    struct Case {
        const char* name;
        std::function<void(RenderSession&)> arm;
        std::string line;
    };
    const Case cases[] = {
        {"kernel exception in the walk",
         [](RenderSession&) { quor_fault_arm_throw("api_facet_entity", 1, QUOR_INJECTED_FAULT); },
         std::string("pass 1 failed: Exception in AQuorRenderer::Render(): ") + find_err_mess(QUOR_INJECTED_FAULT)},
        {"standard exception making a face",
         [](RenderSession& s) {
             s.Scene().GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Mesh, Fault::ThrowStd);
         },
         "pass 1 failed: AQuorRenderer::renderFace failed : CreateMesh failed"},
        {"other exception making a face",
         [](RenderSession& s) {
             s.Scene().GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Mesh, Fault::ThrowOther);
         },
         "pass 1 failed: AQuorRenderer::renderFace failed : Unhandled error from face face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSession session(
            LoadModelText(R"({"format": "quorviz-model/1", "entities": [{"kind": "block", "size": [1, 1, 1]}]})",
                          "m.json", ""),
            false);
        // The fault is armed after the load and before the first pass, so it is the pass that
        // meets it and not the loader.
        c.arm(session);
        int seen = 0;
        try {
            session.RunAll([&seen](const PassResult&) { ++seen; });
            // Unlike FAIL(), this does not return from the test, so the reset after the try block
            // is still reached.
            ADD_FAILURE() << "the pass did not fail";
        } catch (const PassFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), c.line);
        }
        // The kernel fault is armed by a call that takes no session, so a new session alone is not
        // relied on to clear it before the next case.
        quor_faults_reset();
        // The failing pass throws before its result is handed on, so the callback has not run even
        // once.
        EXPECT_EQ(seen, 0);
    }
}
