/*
 * Drives whole render passes and checks when a pass runs, where in the host's scene its output
 * lands, and what state it leaves when something goes wrong. A probe or the fixture's own renderer
 * draws a small kernel model into a scene builder; the tests then compare the scene dump, the
 * debug text and the renderer's recorded fields. The hooked second renderer is called inside the
 * pass, which lets a test throw or start a thread in mid-walk. Kernel faults are armed by call
 * name and call number shortly before the pass they are meant for.
 */
#include "support/KernelDoubles.h"
#include "support/SceneFixture.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using QELVizCore::RenderId;

/// A second renderer that counts its passes and clears and runs a hook in each.
class HookedRenderer : public QELVizCore::ARenderer {
public:
    HookedRenderer() : ARenderer(nullptr, nullptr) {}
    // Both hooks start empty, and an empty std::function may not be called, hence the tests before
    // each call below.
    std::function<void()> onRender, onClearAll;
    int renders = 0, clears = 0;

    // The count goes up before the hook runs, so a pass whose hook throws is still counted.
    bool Render() override {
        ++renders;
        if (onRender) onRender();
        return true;
    }
    void ClearAll() override {
        ++clears;
        if (onClearAll) onClearAll();
    }
    // The conversions report no match and leave their output arguments unwritten; nothing here
    // depends on picking or extents of the second renderer.
    bool Convert(const QELVizCore::EntityId&, RenderId&) override { return false; }
    bool Convert(const RenderId&, QELVizCore::EntityId&) override { return false; }
    bool ConvertToHighlight(const RenderId&, RenderId*&, int&) override { return false; }
    void GetGeometryCenter(float*) const override {}
    float GetGeometryRadius() const override { return 0.0f; }
    void GetGeometryBox(float*) const override {}
    QELVizCore::UString GetToolTip(const RenderId&) override { return {}; }
};

class RenderDriverTest : public SceneFixture {
protected:
    // The member initializer below runs before this body, so `second` already points at a live
    // renderer when it is handed over.
    RenderDriverTest() { renderer.SetPMIRenderer(second); }
    HookedRenderer* second = new HookedRenderer(); // owned by the renderer
};

TEST_F(RenderDriverTest, TheSceneNodeIsRootInAConstructionOrQuorPartUnderTheHostsNode) {
    struct Case {
        // The length picks the kind of node: paths of length 0 and 1 open ROOT, the path {7, 8}
        // opens QUORPart.
        std::vector<std::uint64_t> parent;
        // Refusal stops the ROOT case, but the QUORPart case renders in spite of it, which shows
        // that this branch does not ask for a construction.
        bool refuseConstruction;
        bool renders;
        const char* dump;
    };
    const Case cases[] = {
        {{}, false, true, "HOST [scene id=7]\n  SUB [body id=8]\n  ROOT [scene id=0]\n    PART"},
        // The parent node is the renderer's to clear: the host's "SUB" goes with the first pass.
        {{7}, false, true, "HOST [scene id=7]\n  ROOT [scene id=0]\n    PART"},
        {{}, true, false, "HOST [scene id=7]\n  SUB [body id=8]\n"},
        {{7, 8}, true, true, "HOST [scene id=7]\n  SUB [body id=8]\n    QUORPart [scene id=0]\n      PART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent length " << c.parent.size() << " construction "
                                        << (c.refuseConstruction ? "refused" : "allowed"));
        QELVizCore::SceneBuilder host;
        host.TestKnobs().refuseConstruction = c.refuseConstruction;
        RenderId parent(0, c.parent);
        ListProbe probe(&model.List(), &host, &parent);
        const QELVizCore::SceneContext hostNode(&host, 7, QELVizCore::ToUString("HOST"));
        // A path of two ids names SUB, so that pass has to run while SUB is still open. The
        // shorter paths run after SUB has closed, with HOST as the current node.
        const bool underHostNode = c.parent.size() >= 2;
        bool rendered = false;
        {
            const QELVizCore::BodyContext sub(&host, 8, QELVizCore::ToUString("SUB"));
            if (underHostNode) rendered = probe.Render();
        }
        if (!underHostNode) rendered = probe.Render();
        EXPECT_EQ(rendered, c.renders);
        // Compares just the beginning, because the dump goes on with the part's id and contents
        // after the last word expected here.
        EXPECT_EQ(host.Dump().substr(0, std::string(c.dump).size()), c.dump);
        if (c.renders) {
            // The new node's id 0 is appended to the path of the node open at the time: {7, 8}
            // gives {7, 8, 0}, and {7} gives {7, 0}.
            const RenderId node(0,
                                underHostNode ? std::vector<std::uint64_t>{7, 8, 0} : std::vector<std::uint64_t>{7, 0});
            EXPECT_EQ(probe.baseRenderId, node);
        }
    }
}

TEST_F(RenderDriverTest, NoPassWithoutAReadyView) {
    struct Case {
        const char* name;
        std::function<void(QELVizCore::SceneBuilder&)> breakView;
    };
    // An adapter that exists but wraps no view. The third case captures it by reference, so it has
    // to outlive the loop.
    QELVizCore::AView3DAdapter noView(nullptr);
    const Case cases[] = {
        {"not ready", [](QELVizCore::SceneBuilder& s) { s.OwnView().SetReady(false); }},
        {"no adapter", [](QELVizCore::SceneBuilder& s) { s.SetView3DAdapter(nullptr); }},
        {"no view", [&](QELVizCore::SceneBuilder& s) { s.SetView3DAdapter(&noView); }},
    };
    // With a point in the model there is something to draw, so an empty dump comes from the view
    // check and not from an empty model.
    model.Point(QELposition(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its builder's view, so each gets a new one.
        QELVizCore::SceneBuilder quiet;
        c.breakView(quiet);
        auto* counting = new HookedRenderer();
        ListProbe probe(&model.List(), &quiet, nullptr);
        probe.SetPMIRenderer(counting);
        EXPECT_FALSE(probe.Render());
        EXPECT_EQ(counting->clears, 0) << "the change test did not run";
        EXPECT_EQ(quiet.Dump(), "");
    }
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(RenderDriverTest, APartRendersAgainOnlyWhenTheModelChanged) {
    BODY* block = model.Block(1, 1, 1);
    SetId(block, 1);
    PartProbe probe(&model.Part(), &scene, nullptr);
    ASSERT_TRUE(probe.Render());
    const std::string drawn = scene.Dump();

    // With the flag down and the first pass recorded, nothing tells the renderer that the model
    // changed.
    model.Part().clear_modified();
    // A box no pass over this unit block could compute. If the declined pass recomputed the
    // extent, high x would fall from 9 to 0.5.
    const QELbox sentinel(QELposition(-1, -1, -1), QELposition(9, 9, 9));
    probe.publishGeometryBox(sentinel);
    EXPECT_FALSE(probe.Render());
    EXPECT_EQ(scene.Dump(), drawn) << "the scene is not touched";
    EXPECT_EQ(probe.GetGeometryBox().high().x(), 9.0) << "the extent is not recomputed";

    // Moving the block is enough to count as a change; the test does not set the modified flag
    // itself.
    ModelBuilder::Translate(block, QELvector(5, 0, 0));
    EXPECT_TRUE(probe.Render());
    // The unit block is centred on the origin and reaches x = 0.5, so a shift by 5 puts its high
    // side at 5.5.
    EXPECT_EQ(probe.GetGeometryBox().high().x(), 5.5);
}

// Render() has to catch whatever the walk throws, write one line, release its lock and still
// return true. Since nothing is recorded, the following pass must render even though the model is
// unchanged.
TEST_F(RenderDriverTest, AnExceptionInTheWalkIsOneLineAndThePassCountsAsDone) {
    model.Block(1, 1, 1);
    PartProbe probe(&model.Part(), &scene, nullptr);
    auto* hooked = new HookedRenderer();
    probe.SetPMIRenderer(hooked);
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::string lines;
    };
    const Case cases[] = {
        {"kernel error", [] { quor_fault_arm_throw("api_facet_entity", 1, QUOR_INJECTED_FAULT); },
         std::string("Exception in AQuorRenderer::Render(): ") + find_err_mess(QUOR_INJECTED_FAULT) + "\n"},
        {"non-standard exception", [hooked] { hooked->onRender = [] { throw 42; }; },
         "Unhandled Exception in AQuorRenderer::Render()\n"},
        {"kernel error releasing a body's facets",
         [] { quor_fault_arm_throw("api_delete_entity_facets", 1, QUOR_INJECTED_FAULT); },
         std::string("Exception in AQuorRenderer::Render(): ") + find_err_mess(QUOR_INJECTED_FAULT) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.Reset();
        // From the second case on, the previous pass has completed and been recorded, so the flag
        // is needed to make this one walk at all.
        model.Part().set_modified(true);
        c.arm();
        EXPECT_TRUE(probe.Render());
        EXPECT_EQ(debug.Text(), c.lines);
        EXPECT_EQ(probe.lastEntityCount, 0) << "nothing recorded";

        // The hook would throw again in the next pass if it stayed.
        hooked->onRender = nullptr;
        // Takes away the other reason to render: the next pass may run just because the failed one
        // recorded nothing.
        model.Part().clear_modified();
        bool rendered = false;
        // On another thread: it would wait for ever if the lock were still held.
        std::thread next([&] { rendered = probe.Render(); });
        // The thread writes `rendered`, so it may be read only after the join.
        next.join();
        EXPECT_TRUE(rendered) << "the next pass renders again";
        EXPECT_EQ(probe.lastEntityCount, 1);
    }
}

// Two kinds of failure in one walk: a faceting error that is returned is logged and the walk goes
// on, while a raised kernel error is logged and stops it. Render() returns true either way.
TEST_F(RenderDriverTest, AFacetingFailureLeavesAnEmptyBodyAndAKernelErrorEndsTheWalk) {
    BODY* block = model.Block(1, 1, 1);
    SetId(block, 1);
    FACET_BODY* facets = model.FacetBody(
        {ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh()});
    SetId(facets, 2);
    // One mesh of three gets into the dump. The broken face ends the walk, so neither the
    // remaining face nor the point with id 3 is drawn.
    BreakFaceMesh(facets, 1);
    SetId(model.Point(QELposition(0, 0, 0)), 3);
    // The block comes first in the walk, so it takes this fault and leaves a BODY node without
    // children.
    quor_fault_arm("api_facet_entity", 1, QUOR_FACET_FAILED);

    EXPECT_TRUE(renderer.Render());
    EXPECT_EQ(debug.Text(), std::string("AQuorRenderer::renderBody failed :") + find_err_mess(QUOR_FACET_FAILED) +
                                "\nAQuorRenderer::renderEdge failed : " + find_err_mess(QUOR_INJECTED_FAULT) +
                                "\nException in AQuorRenderer::Render(): " + find_err_mess(QUOR_INJECTED_FAULT) + "\n");
    // The part id is given at run time and has to be spliced into the expected text.
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=" +
                                std::to_string(renderer.partId) +
                                " type=0]\n"
                                "    BODY [body id=1]\n"
                                "    FACET_BODY [body id=2]\n"
                                "      faces [group type=10002]\n"
                                "        - mesh id=1 vertices=4 triangles=2 normals=no color=192,192,192,255\n");
}

TEST_F(RenderDriverTest, ASceneNodeOrPartThatDoesNotOpenIsNotAPass) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> parent;
        const char* refused;
        // Refusing either scene node leaves the path empty. When PART is refused, ROOT is already
        // open and its one-element path has been stored, hence 1.
        std::size_t baseLength; // of baseRenderId after the refused pass
    };
    const Case cases[] = {
        {"ROOT", {}, "ROOT", 0},
        {"QUORPart", {7, 8}, "QUORPart", 0},
        {"PART", {}, "PART", 1},
    };
    model.Point(QELposition(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QELVizCore::SceneBuilder host;
        RenderId parent(0, c.parent);
        PartProbe probe(&model.Part(), &host, &parent);
        host.TestKnobs().refuseName = c.refused;
        EXPECT_FALSE(probe.Render());
        EXPECT_EQ(probe.lastStateStamp, -1) << "nothing recorded";
        EXPECT_EQ(probe.lastEntityCount, 0);
        EXPECT_EQ(probe.baseRenderId.Length(), c.baseLength);

        host.TestKnobs().refuseName.clear();
        // The retry must come from the missing record, not from a modified flag left over from
        // building the model.
        model.Part().clear_modified();
        EXPECT_TRUE(probe.Render()) << "the next pass renders";
        // The text is 17 characters long. It also holds for the QUORPart case, because the refused
        // pass left an empty path behind.
        EXPECT_EQ(host.Dump().substr(0, 17), "ROOT [scene id=0]") << "an empty parent path opens ROOT";
    }
}

// The node opens but its path cannot be read back. The pass must then undo what it opened and keep
// the parent path, so that a retry gives the same scene as a pass that never failed.
TEST_F(RenderDriverTest, ASceneNodeWhosePathCannotBeReadIsNotAPass) {
    // One path for each kind of scene node: the empty one leads to ROOT, {7, 8} to QUORPart.
    const std::vector<std::uint64_t> parents[] = {{}, {7, 8}};
    model.Block(1, 1, 1);
    for (const std::vector<std::uint64_t>& parentPath : parents) {
        SCOPED_TRACE(testing::Message() << "parent length " << parentPath.size());
        QELVizCore::SceneBuilder clean, host;
        RenderId cleanParent(0, parentPath), parent(0, parentPath);
        PartProbe reference(&model.Part(), &clean, &cleanParent);
        ASSERT_TRUE(reference.Render());

        PartProbe probe(&model.Part(), &host, &parent);
        host.TestKnobs().failCurrentRenderId = true;
        EXPECT_FALSE(probe.Render());
        EXPECT_EQ(probe.lastStateStamp, -1) << "nothing recorded";
        EXPECT_EQ(probe.baseRenderId, RenderId(0, parentPath)) << "the next pass opens the same node";

        host.TestKnobs().failCurrentRenderId = false;
        EXPECT_TRUE(probe.Render()) << "the next pass renders";
        EXPECT_EQ(host.Dump(), clean.Dump()) << "and nothing of the failed pass is left over";
    }
}

TEST_F(RenderDriverTest, ThePointCounterHoldsTheCountOfThisPassAlone) {
    model.Block(1, 1, 1);
    model.Point(QELposition(0, 0, 0));
    renderer.SetReportMode(true);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(renderer.Render());
        // The block's 8 vertices and the free point make 9. A counter carried over between passes
        // would show 18 the second time.
        EXPECT_EQ(renderer.GetReport().pointCount, 9u);
    }
}

TEST_F(RenderDriverTest, ClearAllFromAnotherThreadWaitsForTheWalk) {
    for (int i = 0; i < 20; ++i)
        model.Block(1, 1, 1 + i);
    std::mutex eventsLock;
    std::vector<std::string> events;
    auto note = [&](const char* event) {
        std::lock_guard<std::mutex> hold(eventsLock);
        events.push_back(event);
    };
    // Lives outside the hook because it cannot be joined there: ClearAll waits for the lock that
    // the running pass holds, so a join inside the walk would never return.
    std::thread clearer;
    // Besides telling the hook that the thread has started, this keeps any clear made before the
    // walk out of the event list.
    std::atomic<bool> clearing{false};
    second->onRender = [&] {
        note("walk");
        clearer = std::thread([&] {
            clearing = true;
            renderer.ClearAll();
        });
        while (!clearing)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it reach the lock
        note("walk done");
    };
    second->onClearAll = [&] {
        if (clearing) note("cleared");
    };

    EXPECT_TRUE(renderer.Render());
    // Has to come before the events are read, and before `clearer` is destroyed, since destroying
    // a joinable thread ends the program.
    clearer.join();
    EXPECT_EQ(events, (std::vector<std::string>{"walk", "walk done", "cleared"}));
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n") << "cleared as a whole after the pass";
    EXPECT_TRUE(renderer.bodyRenderIds.empty());
}

TEST_F(RenderDriverTest, APassGivesBackEveryArrayItAllocated) {
    // One entity of each of several kinds, so that a single pass allocates along many different
    // paths.
    model.Block(1, 2, 3);
    model.Cylinder(1, 2);
    model.Wire({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0)});
    model.FreeEdge(QELposition(0, 0, 0), QELposition(0, 0, 1));
    model.FreeVertex(QELposition(2, 0, 0));
    model.Point(QELposition(3, 0, 0));
    model.FacetBody({ModelBuilder::UnitSquareMesh()});
    model.Wcs(QELposition(0, 0, 0), QELvector(1, 0, 0), QELvector(0, 1, 0));
    renderer.Render(); // the first pass also gives every entity its kernel id
    const KernelAccounting accounting;
    // total_blocks keeps growing with allocations. Its rise proves that the pass used the
    // allocator, without which the zero live blocks below would mean little.
    const long long allocatedBefore = quor_get_memory_stats().total_blocks;
    ASSERT_TRUE(renderer.Render());
    EXPECT_GT(quor_get_memory_stats().total_blocks, allocatedBefore) << "the pass allocated arrays";
    EXPECT_EQ(accounting.LiveBlocksSinceStart(), 0) << "and gave every one back";
}

} // namespace
