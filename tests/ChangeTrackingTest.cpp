/*
 * Tests how a renderer decides whether a pass has to draw and which faces and edges changed
 * between two history states. Most tests build a small model, let preRender() and postRender()
 * record it, edit the model or its history, and then look at the answer of the next preRender()
 * and at the recorded state, stamp and entity count. The part's modified flag is set or cleared by
 * hand where it would otherwise decide the answer. The later tests hand two states directly to
 * findModifiedFacesAndEdges() and count what lands in its four lists.
 */
#include "support/CountingRenderer.h"
#include "support/KernelAccounting.h"
#include "support/KernelFaults.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include "support/RendererSources.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using QELVizCore::EntityId;
using QELVizCore::RenderId;

namespace {

/// The change tracking's part of a render pass: the test, and the record when it renders.
template <class Probe> bool pass(Probe& probe) {
    // A skipped pass must not reach postRender(), so the records of the last drawn pass stay as
    // they were.
    if (!probe.preRender()) return false;
    probe.postRender();
    return true;
}

// The body needs at least one face with a loop, since front() on an empty container is undefined.
LOOP* firstLoop(BODY* body) { return ModelBuilder::Faces(body).front()->loops().front(); }

/// The curve of the body's first edge.
CURVE* firstCurve(BODY* body) { return ModelBuilder::Edges(body).front()->geometry(); }

/// The first pcurve on a coedge of the body's faces (a curved face's coedges carry one).
PCURVE* firstPcurve(BODY* body) {
    // Coedges without a pcurve are passed over, and a body that has none at all gives null, so
    // callers use a curved body such as the cylinder.
    for (FACE* face : ModelBuilder::Faces(body))
        for (LOOP* loop : face->loops())
            for (COEDGE* coedge : loop->coedges())
                if (coedge->geometry() != nullptr) return coedge->geometry();
    return nullptr;
}

/// The four lists that findModifiedFacesAndEdges fills.
struct Lists {
    // The expected counts in the tables follow this order. A changed face counts as removed and
    // added, so it shows up in the first two numbers.
    ENTITY_LIST removedFaces, addedFaces, removedEdges, addedEdges;
    std::vector<int> counts() const {
        return {removedFaces.count(), addedFaces.count(), removedEdges.count(), addedEdges.count()};
    }
};

/// A part renderer whose change test starts a ClearAll on another thread and gives it a while
/// (a watchdog's) to end before the test goes on.
class ClearedDuringTheTest : public PartProbe {
public:
    using PartProbe::PartProbe;
    // The other thread calls ClearAll on this very object, so destruction waits here, while the
    // derived part and its members still exist.
    ~ClearedDuringTheTest() override { WaitForTheClear(); }
    // get() leaves the future invalid, so a second call, such as the destructor's after the test's
    // own, returns at once.
    void WaitForTheClear() {
        if (clearing.valid()) clearing.get();
    }

    // Off during the first pass, so that pass can record a state before any clear is started.
    bool armed = false;
    // Mutable, like the future, because the const change test writes it.
    mutable bool clearedWithinTheTest = false;

protected:
    bool isModifiedImpl() const override {
        // A valid future means a clear has already been started, so asking the change test again
        // does not start another one.
        if (armed && !clearing.valid()) {
            auto* self = const_cast<ClearedDuringTheTest*>(this);
            clearing = std::async(std::launch::async, [self] { self->ClearAll(); });
            // If the caller held a lock that ClearAll needs, this wait would run out after five
            // seconds and leave the flag false. The test then fails instead of hanging.
            clearedWithinTheTest = clearing.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        }
        // The real answer is taken only after the wait, so it is formed once the clear has ended
        // or the time is up.
        return PartProbe::isModifiedImpl();
    }

private:
    mutable std::future<void> clearing;
};

// Members are built in this order and destroyed in reverse. The renderer holds the address of the
// model's part, so it has to come after the model and go before it.
class ChangeTrackingTest : public KernelAccountedTest {
protected:
    KernelFaultScope faults;
    ModelBuilder model;
    PartProbe renderer{&model.Part(), nullptr, nullptr};
};

// With no recorded state, the pass renders when there is an entity or when the part is modified.
// Only the empty and unmodified part is skipped, and none of the cases may query the active state.
TEST_F(ChangeTrackingTest, FirstPassRendersByTheCountRuleWithoutAskingTheHistory) {
    struct Case {
        const char* name;
        bool withEntity;
        bool modified;
        bool renders;
    };
    const Case cases[] = {
        {"an entity, part not modified: the count rule", true, false, true},
        {"empty, part not modified: nothing to draw", false, false, false},
        {"empty, part modified", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        if (c.withEntity) scoped.Block(1, 1, 1);
        scoped.Part().set_modified(c.modified);
        PartProbe probe(&scoped.Part(), nullptr, nullptr);
        // The reset stands directly before the call under test, so that the check below speaks of
        // preRender() alone and not of building the model.
        quor_faults_reset();
        EXPECT_EQ(probe.preRender(), c.renders);
        EXPECT_FALSE(KernelFaultScope::Reached("api_get_active_state"));
    }
}

// Calls postRender() without a preRender() before it, which shows that the recording does not
// depend on the decision step.
TEST_F(ChangeTrackingTest, PostRenderRecordsTheActiveStateAndTheEntitiesToRender) {
    model.Block(1, 1, 1);
    BODY* member = model.Block(2, 2, 2);
    ModelBuilder::AddInteger(model.Collection({member}), "ATTRIB_XQUOR_GROUP_TYPE", 3);
    renderer.postRender();
    DELTA_STATE* active = model.ActiveState();
    EXPECT_EQ(renderer.lastState, active);
    EXPECT_EQ(renderer.lastStateStamp, active->stamp);
    EXPECT_EQ(renderer.lastEntityCount, 2); // the block and the collection; its member is left out
}

// Without a state to record, the state becomes null and the stamp -1, but the entity count is
// still taken.
TEST_F(ChangeTrackingTest, PostRenderWithoutAnActiveStateRecordsNothing) {
    struct Case {
        const char* name;
        std::function<void()> loseState;
    } cases[] = {
        {"no default stream", [] { api_set_default_history(nullptr); }},
        {"failing state query", [] { quor_fault_arm("api_get_active_state", 1, QUOR_INJECTED_FAULT); }},
    };
    model.Block(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Real values are put in first. Otherwise the null and the -1 expected below could simply
        // be left over from construction or from the previous case.
        renderer.lastState = model.ActiveState();
        renderer.lastStateStamp = 5;
        c.loseState();
        renderer.postRender();
        // Puts the default stream back, since the first case took it away and the next case asks
        // for the active state again.
        api_set_default_history(model.Stream());
        EXPECT_EQ(renderer.lastState, nullptr);
        EXPECT_EQ(renderer.lastStateStamp, -1);
        EXPECT_EQ(renderer.lastEntityCount, 1);
    }
}

// In the recorded state itself a new stamp is enough to render. In its direct successor the kind
// of entity changed decides: a loop, curve or pcurve renders, a body alone does not. When the
// active state is further away, only the part's modified flag counts.
TEST_F(ChangeTrackingTest, PassAfterARecordedPassRendersOnlyOnAChange) {
    // A loop change, then two new states: the active state's partner is not the recorded state.
    const auto loopChangedTwoStatesAgo = [](ModelBuilder& m, BODY* b) {
        ModelBuilder::AddFlag(firstLoop(b), "note");
        m.NoteState();
        m.NoteState();
    };
    struct Case {
        const char* name;
        std::function<void(ModelBuilder&, BODY*)> change;
        bool flagModified; // the part's modified flag at the test; cleared otherwise
        bool renders;
    } cases[] = {
        {"nothing changed", [](ModelBuilder&, BODY*) {}, false, false},
        {"only the part's modified flag", [](ModelBuilder&, BODY*) {}, true, true},
        {"same state, new stamp", [](ModelBuilder&, BODY* b) { ModelBuilder::AddInteger(b, "note", 1); }, false, true},
        {"new state after the recorded one, loop changed",
         [](ModelBuilder& m, BODY* b) {
             // One state noted after the edit makes the active state the direct successor of the
             // recorded one. The case above notes none and so stays in the recorded state.
             ModelBuilder::AddFlag(firstLoop(b), "note");
             m.NoteState();
         },
         false, true},
        {"new state after the recorded one, nothing posted", [](ModelBuilder& m, BODY*) { m.NoteState(); }, false,
         false},
        {"new state after the recorded one, only the body changed",
         [](ModelBuilder& m, BODY* b) {
             ModelBuilder::AddInteger(b, "note", 1);
             m.NoteState();
         },
         false, false},
        {"new state after the recorded one, only a curve changed",
         [](ModelBuilder& m, BODY* b) {
             ModelBuilder::AddFlag(firstCurve(b), "note");
             m.NoteState();
         },
         false, true},
        {"new state after the recorded one, only a pcurve changed",
         [](ModelBuilder& m, BODY* b) {
             ModelBuilder::AddFlag(firstPcurve(b), "note");
             m.NoteState();
         },
         false, true},
        {"partner elsewhere, loop changed, part not modified", loopChangedTwoStatesAgo, false, false},
        {"partner elsewhere, loop changed, part modified", loopChangedTwoStatesAgo, true, true},
        {"last entity removed", [](ModelBuilder& m, BODY* b) { m.Delete(b); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        BODY* cylinder = scoped.Cylinder(1, 2); // curved: its coedges carry pcurves
        scoped.NoteState();                     // the recorded state starts with an empty board
        PartProbe probe(&scoped.Part(), nullptr, nullptr);
        // The cylinder makes this first pass render by the count rule, and that leaves the records
        // every case is measured against.
        ASSERT_TRUE(pass(probe));
        c.change(scoped, cylinder);
        // Set after the change, so the case decides the flag whatever the edit did to it.
        scoped.Part().set_modified(c.flagModified);
        EXPECT_EQ(probe.preRender(), c.renders);
    }
}

// A clear that arrives while the change test runs must win over the records the pass started with.
// Nothing in the model has changed here, so only the cleared records can make the pass render.
TEST_F(ChangeTrackingTest, ClearAllFromAnotherThreadDuringTheHooksComesBeforeTheDecision) {
    model.Block(1, 1, 1);
    ClearedDuringTheTest probe(&model.Part(), nullptr, nullptr);
    ASSERT_TRUE(pass(probe));
    // With the flag still set the pass might render for that reason, and the test would prove
    // nothing about the clear.
    model.Part().clear_modified();
    probe.armed = true;

    // The hook runs under no lock, so the clear ends within it; the records are compared
    // after it, and the cleared ones make the pass render.
    EXPECT_TRUE(probe.preRender());
    // The records are read below without a lock, so the other thread has to be finished first.
    probe.WaitForTheClear();

    EXPECT_TRUE(probe.clearedWithinTheTest);
    // postRender() is not called after the clear, so the records are still empty here.
    EXPECT_EQ(probe.lastState, nullptr);
    EXPECT_EQ(probe.lastEntityCount, 0);
}

// GetRecordedState() tells the host how far back the history is still needed: null before the
// first pass and after ClearAll, otherwise the state of the last pass. Pruning up to it must leave
// the next pass able to draw the moved block.
TEST_F(ChangeTrackingTest, TheHostPrunesTheHistoryUpToTheStateTheRendererNeeds) {
    for (const bool incremental : {false, true}) {
        SCOPED_TRACE(incremental ? "incremental passes" : "full passes");
        ModelBuilder scoped;
        BODY* block = scoped.Block(1, 1, 1);
        scoped.Block(2, 2, 2);
        scoped.NoteState();
        QELVizCore::SceneBuilder scene;
        PartProbe probe(&scoped.Part(), &scene, nullptr);
        // Switched before the first Render(), because the records an incremental pass compares
        // with are kept only while the mode is on.
        probe.SetIncrementalPasses(incremental);
        EXPECT_EQ(probe.GetRecordedState(), nullptr) << "before the first pass";
        ASSERT_TRUE(probe.Render());
        scoped.Part().clear_modified();
        EXPECT_EQ(probe.GetRecordedState(), scoped.ActiveState());
        EXPECT_EQ(probe.GetRecordedState(), probe.lastState);

        // States noted since; the host gives back every one older than what the renderer needs.
        scoped.NoteState();
        // The move lies between two noted states, so the active state is two steps past the
        // recorded one when the next pass looks.
        ModelBuilder::Translate(block, QELvector(0, 0, 3));
        scoped.NoteState();
        ASSERT_TRUE(api_prune_history(probe.GetRecordedState(), scoped.Stream()).ok());
        EXPECT_TRUE(probe.Render());
        // Comparing whole scenes catches a block left at its old place, which the result of
        // Render() alone would not show.
        EXPECT_EQ(scene.Dump(), SceneOnItsOwn(Source::Part, scoped));
        EXPECT_EQ(probe.GetRecordedState(), scoped.ActiveState());
        probe.ClearAll();
        EXPECT_EQ(probe.GetRecordedState(), nullptr) << "after ClearAll";
    }
}

// The same records are checked after a skipped pass and after a rendering one, so a clear that
// comes too early and one that is left out both fail.
TEST_F(ChangeTrackingTest, PassThatRendersClearsTheRendererAndOneThatSkipsKeepsItsRecords) {
    model.Block(1, 1, 1);
    ASSERT_TRUE(pass(renderer));
    const EntityId body(9, QELVizCore::ET_BODY, 9);
    // pass() runs only the change tracking and draws nothing, so the ids are entered by hand to
    // have something that can be kept or cleared.
    renderer.recordBodyRenderId(body, RenderId(0, {0, 3, 9}));
    renderer.partRenderId = RenderId(0, {0, 3});
    DELTA_STATE* recorded = renderer.lastState;

    model.Part().clear_modified();
    EXPECT_FALSE(renderer.preRender());
    EXPECT_EQ(renderer.lastState, recorded);
    EXPECT_EQ(renderer.bodyRenderIds.count(body), 1u);

    model.Part().set_modified(true);
    EXPECT_TRUE(renderer.preRender());
    // Only preRender() has run, so these are the cleared values, before any postRender() records
    // new ones.
    EXPECT_EQ(renderer.lastState, nullptr);
    EXPECT_EQ(renderer.lastStateStamp, -1);
    EXPECT_EQ(renderer.lastEntityCount, 0);
    EXPECT_TRUE(renderer.bodyRenderIds.empty());
    EXPECT_EQ(renderer.partRenderId, RenderId());
}

// Removing the only entity takes the count from 1 to 0. The pass must still run so that the old
// drawing goes, although an empty, unmodified part is skipped on a first pass.
TEST_F(ChangeTrackingTest, LastEntityRemovedRendersAndRecordsAnEmptyModel) {
    BODY* block = model.Block(1, 1, 1);
    ASSERT_TRUE(pass(renderer));
    model.Delete(block);
    // Cleared so that the removal itself, not the flag, has to cause the pass.
    model.Part().clear_modified();
    EXPECT_TRUE(pass(renderer));
    EXPECT_EQ(renderer.lastEntityCount, 0);
}

// A renderer over an entity list has no skipping rule: the second pass renders with nothing
// changed, and so does a pass over an empty list.
TEST_F(ChangeTrackingTest, EntityListRendererRendersAtEveryPass) {
    model.Block(1, 1, 1);
    ENTITY_LIST empty;
    for (ENTITY_LIST* list : {&model.List(), &empty}) {
        ListProbe probe(list, nullptr, nullptr);
        EXPECT_TRUE(pass(probe));
        EXPECT_TRUE(pass(probe));
    }
}

TEST_F(ChangeTrackingTest, SecondRendererIsClearedAtEveryCall) {
    RendererCounts counts;
    renderer.SetPMIRenderer(new CountingRenderer(counts));
    model.Block(1, 1, 1);
    ASSERT_TRUE(renderer.preRender()); // once itself, once through the renderer's ClearAll
    EXPECT_EQ(counts.cleared, 2);
    renderer.postRender();
    model.Part().clear_modified();
    // A skipped pass clears the second renderer once and does not go through ClearAll, so the
    // count goes from 2 to 3 and not to 4.
    ASSERT_FALSE(renderer.preRender());
    EXPECT_EQ(counts.cleared, 3);
    renderer.SetPMIRenderer(nullptr); // the double reports into `counts`: delete it while that lives
}

// A block has 6 faces and 12 edges, and the counts follow from what touches the changed entity. An
// edge borders two faces, which gives 2, 2, 1, 1, and a vertex meets three faces and three edges,
// which gives 3 in each list. Created entities appear only as added and deleted ones only as
// removed.
TEST_F(ChangeTrackingTest, ChangedFacesAndEdgesBetweenTheRecordedStateAndItsSuccessor) {
    struct Case {
        const char* name;
        std::function<void(ModelBuilder&, BODY*)> change;
        std::vector<int> counts; // removed faces, added faces, removed edges, added edges
        bool prefilled = false;  // each list holds the block's first face or edge beforehand
    } cases[] = {
        {"loop changed: its face, removed and added",
         [](ModelBuilder&, BODY* b) { ModelBuilder::AddFlag(firstLoop(b), "n"); },
         {1, 1, 0, 0}},
        {"face changed",
         [](ModelBuilder&, BODY* b) { ModelBuilder::AddFlag(ModelBuilder::Faces(b).front(), "n"); },
         {1, 1, 0, 0}},
        {"edge changed: it and its two faces",
         [](ModelBuilder&, BODY* b) { ModelBuilder::AddFlag(ModelBuilder::Edges(b).front(), "n"); },
         {2, 2, 1, 1}},
        {"vertex changed: its three edges and faces",
         [](ModelBuilder&, BODY* b) {
             ENTITY_LIST vertices;
             api_get_vertices(b, vertices);
             ModelBuilder::AddFlag(vertices.first(), "n");
         },
         {3, 3, 3, 3}},
        {"body changed: neither face nor edge",
         [](ModelBuilder&, BODY* b) { ModelBuilder::AddFlag(b, "n"); },
         {0, 0, 0, 0}},
        {"block created", [](ModelBuilder& m, BODY*) { m.Block(2, 2, 2); }, {0, 6, 0, 12}},
        {"block created and one of its faces changed: added only",
         [](ModelBuilder& m, BODY*) { ModelBuilder::AddFlag(ModelBuilder::Faces(m.Block(2, 2, 2)).front(), "n"); },
         {0, 6, 0, 12}},
        {"block deleted", [](ModelBuilder& m, BODY* b) { m.Delete(b); }, {6, 0, 12, 0}},
        {"block deleted, lists already holding a face and an edge of it: each once",
         [](ModelBuilder& m, BODY* b) { m.Delete(b); },
         {6, 1, 12, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        BODY* block = scoped.Block(1, 1, 1);
        Lists lists;
        // The lists are added to, not emptied first. Deleting the block gives 6 removed faces and
        // not 7, because the one already there is not entered twice, while the added lists keep
        // their single entry.
        if (c.prefilled) {
            lists.removedFaces.add(ModelBuilder::Faces(block).front());
            lists.addedFaces.add(ModelBuilder::Faces(block).front());
            lists.removedEdges.add(ModelBuilder::Edges(block).front());
            lists.addedEdges.add(ModelBuilder::Edges(block).front());
        }
        // One state is noted before the change and one after it, so `current` directly follows
        // `recorded`, which the comparison requires.
        DELTA_STATE* recorded = scoped.NoteState();
        c.change(scoped, block);
        DELTA_STATE* current = scoped.NoteState();
        // No pass is run on this probe: both states are passed in, so the result does not depend
        // on recorded values.
        PartProbe probe(&scoped.Part(), nullptr, nullptr);
        probe.findModifiedFacesAndEdges(current, recorded, lists.removedFaces, lists.addedFaces, lists.removedEdges,
                                        lists.addedEdges);
        EXPECT_EQ(lists.counts(), c.counts);
    }
}

// Checks which face is reported, where the table above checks only how many: the owner of the
// changed loop, and nothing else.
TEST_F(ChangeTrackingTest, ChangedLoopPutsItsFaceInBothFaceLists) {
    BODY* block = model.Block(1, 1, 1);
    DELTA_STATE* recorded = model.NoteState();
    FACE* face = ModelBuilder::Faces(block).front();
    ModelBuilder::AddFlag(face->loops().front(), "n");
    DELTA_STATE* current = model.NoteState();
    Lists lists;
    renderer.findModifiedFacesAndEdges(current, recorded, lists.removedFaces, lists.addedFaces, lists.removedEdges,
                                       lists.addedEdges);
    EXPECT_EQ(ModelBuilder::Entities(lists.removedFaces), std::vector<ENTITY*>{face});
    EXPECT_EQ(ModelBuilder::Entities(lists.addedFaces), std::vector<ENTITY*>{face});
}

// Only a state and its direct successor can be compared. For any other pair the lists must be
// neither filled nor emptied.
TEST_F(ChangeTrackingTest, ListsAreLeftAloneWithoutADirectSuccessor) {
    BODY* block = model.Block(1, 1, 1);
    DELTA_STATE* recorded = model.NoteState();
    ModelBuilder::AddFlag(firstLoop(block), "n");
    model.NoteState();
    // The loop change lies between `recorded` and `later`, but a further state stands between
    // them, so it must not be reported.
    DELTA_STATE* later = model.NoteState();
    struct Case {
        const char* name;
        DELTA_STATE* current;
        DELTA_STATE* previous;
    } cases[] = {
        {"equal states", recorded, recorded},
        {"no current state", nullptr, recorded},
        {"no previous state", later, nullptr},
        {"partner elsewhere", later, recorded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists lists;
        // One entry in each list makes both mistakes visible: a cleared list would count 0, and a
        // reported loop change would raise the face lists to 2.
        for (ENTITY_LIST* list : {&lists.removedFaces, &lists.addedFaces, &lists.removedEdges, &lists.addedEdges})
            list->add(block);
        renderer.findModifiedFacesAndEdges(c.current, c.previous, lists.removedFaces, lists.addedFaces,
                                           lists.removedEdges, lists.addedEdges);
        EXPECT_EQ(lists.counts(), (std::vector<int>{1, 1, 1, 1}));
    }
}

TEST_F(ChangeTrackingTest, CurrentStateIdIsTheNameOfTheNewestState) {
    ENTITY_LIST list;
    list.add(model.Block(1, 1, 1));
    ListProbe overList(&list, nullptr, nullptr);
    ListProbe overNothing(nullptr, nullptr, nullptr);
    PartProbe overNoPart(nullptr, nullptr, nullptr);

    // A renderer with a null list or a null part answers with an empty name, the same as for a
    // state that has none.
    EXPECT_EQ(overNothing.getCurrentStateId(), "");
    EXPECT_EQ(overNoPart.getCurrentStateId(), "");
    EXPECT_EQ(renderer.getCurrentStateId(), ""); // newest state unnamed

    ASSERT_TRUE(api_name_state("after edit", model.Stream()).ok());
    // The part renderer and the list renderer must agree, since both look at entities of the same
    // model.
    EXPECT_EQ(renderer.getCurrentStateId(), "after edit");
    EXPECT_EQ(overList.getCurrentStateId(), "after edit");

    // The named state is now the one before the newest, and its name must not be carried over.
    model.NoteState();
    EXPECT_EQ(renderer.getCurrentStateId(), ""); // only the newest state counts
}

} // namespace
