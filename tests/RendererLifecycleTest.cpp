/*
 * Checks what a renderer holds from construction to destruction: default colors, the records of
 * its last pass, the second renderer it owns, and its lock. Most tests fill a probe's records by
 * hand instead of rendering, then clear, copy or assign it and compare field by field. Counting
 * renderers report how often they were cleared and destroyed, which makes ownership visible from
 * outside. Two tests use a second thread, one to show that copies have separate locks and one to
 * show that the extent is read whole.
 */
#include "support/BoxAssertions.h"
#include "support/CountingRenderer.h"
#include "support/KernelAccounting.h"
#include "support/RendererProbe.h"
#include "support/SceneWithoutOptions.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using QELVizCore::EntityId;
using QELVizCore::RenderId;
using QELVizCore::RGBAColor;

namespace {

// Compares channel by channel, so a failure names the channel that differs.
void expectColor(const RGBAColor& actual, const RGBAColor& expected) {
    EXPECT_EQ(actual.red, expected.red);
    EXPECT_EQ(actual.green, expected.green);
    EXPECT_EQ(actual.blue, expected.blue);
    EXPECT_EQ(actual.alpha, expected.alpha);
}

// All six coordinates differ, so swapped corners or axes would show up in a comparison.
const QELbox someBox(QELposition(-1, -2, -3), QELposition(4, 5, 6));
const EntityId someBody(17, QELVizCore::ET_BODY, 17);
// Reads from the root down: scene 0, part 5, body 17. The 5 matches the part id set in fillRecords
// and the 17 matches someBody.
const RenderId someBodyPath(0, {0, 5, 17});
// A made-up address that may be stored and compared but not read through; dereferencing it would
// crash.
DELTA_STATE* const someState = reinterpret_cast<DELTA_STATE*>(0x1000);

/// Gives a renderer a record of every kind, as a pass would leave them.
void fillRecords(PartProbe& probe) {
    probe.partId = 5;
    probe.partRenderId = RenderId(0, {0, 5});
    probe.publishGeometryBox(someBox);
    probe.SetFaceOverrideColor(RGBAColor(9, 8, 7, 6));
    // These three differ from the null, -1 and 0 of a new renderer, so a copy that skips one of
    // them, or a clear that misses it, is noticed.
    probe.lastState = someState;
    probe.lastStateStamp = 42;
    probe.lastEntityCount = 3;
    probe.recordBodyRenderId(someBody, someBodyPath);
}

// The second renderer is left out on purpose: copies do not take it over, and each copy test
// checks it separately.
void expectRecordsOf(PartProbe& copy, const PartProbe& source) {
    EXPECT_EQ(copy.partId, source.partId);
    EXPECT_EQ(copy.partRenderId, source.partRenderId);
    EXPECT_TRUE(SameBox(copy.GetGeometryBox(), source.GetGeometryBox()));
    expectColor(copy.defaultFaceColor, source.defaultFaceColor);
    expectColor(copy.defaultEdgeColor, source.defaultEdgeColor);
    expectColor(copy.defaultVertexColor, source.defaultVertexColor);
    expectColor(copy.faceOverrideColor, source.faceOverrideColor);
    EXPECT_EQ(copy.hasFaceOverrideColor, source.hasFaceOverrideColor);
    EXPECT_EQ(copy.lastState, source.lastState);
    EXPECT_EQ(copy.lastStateStamp, source.lastStateStamp);
    EXPECT_EQ(copy.lastEntityCount, source.lastEntityCount);
    EXPECT_EQ(copy.bodyRenderIds, source.bodyRenderIds);
    EXPECT_EQ(copy.GetPart(), source.GetPart());
}

/// True when `renderer.ClearAll()` completes while another thread holds `held`: the two
/// renderers do not share a lock. A shared lock makes ClearAll wait until the holder gives up
/// (after a generous while), which the result then shows.
bool clearsWhileOtherLockHeld(PartProbe& renderer, CRITICAL_SECTION& held) {
    // Guards just the two flags of the handshake. It is separate from `held`, the lock under test.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool cleared = false;
    bool clearedWhileHeld = false;
    // A critical section can be entered again by the thread that owns it, so the lock has to be
    // held by a thread other than the one calling ClearAll.
    std::thread holder([&] {
        EnterCriticalSection(&held);
        std::unique_lock<std::mutex> lock(mutex);
        holding = true;
        changed.notify_all();
        // Waiting releases `mutex`, so the caller can set `cleared`. The result is the flag's
        // value on return: true if ClearAll finished within 10 seconds, false after the timeout.
        // In the second case the holder then leaves `held`, ClearAll can finish, and the test
        // fails instead of hanging.
        clearedWhileHeld = changed.wait_for(lock, std::chrono::seconds(10), [&] { return cleared; });
        lock.unlock();
        LeaveCriticalSection(&held);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Without this wait ClearAll could be over before the lock was even taken, and the result
        // would prove nothing.
        changed.wait(lock, [&] { return holding; });
    }
    renderer.ClearAll();
    {
        std::lock_guard<std::mutex> lock(mutex);
        cleared = true;
    }
    changed.notify_all();
    // The holder writes `clearedWhileHeld` and uses the locals above by reference, so it must have
    // ended before the function returns.
    holder.join();
    return clearedWhileHeld;
}

class RendererLifecycleTest : public KernelAccountedTest {
protected:
    // The probes are locals of the test bodies, so the scene they point to outlives them.
    QELVizCore::SceneBuilder scene;
};

TEST_F(RendererLifecycleTest, ConstructionTakesDefaultsOnceFromTheScene) {
    // A reference into the scene's own options, so the changes made in the loop below act on what
    // the first case's renderer was built from.
    QELVizCore::RenderingOptions& options = *scene.GetRenderingOptions();
    options.SetDefaultFaceColor(RGBAColor(10, 20, 30, 40));
    options.SetDefaultEdgeColor(RGBAColor(50, 60, 70, 80));
    options.SetDefaultVertexColor(RGBAColor(90, 100, 110, 120));
    SceneWithoutOptions withoutOptions;
    const QELVizCore::RenderingOptions fresh;
    // With no builder the face color alone gets a value of its own, (0, 1, 0, 255), while edge and
    // vertex stay at RGBAColor(). That differs from a builder without options, where all three
    // come from newly made options.
    struct Case {
        const char* name;
        QELVizCore::SceneBuilder* scene;
        RGBAColor face, edge, vertex;
    } cases[] = {
        {"with a scene builder", &scene, RGBAColor(10, 20, 30, 40), RGBAColor(50, 60, 70, 80),
         RGBAColor(90, 100, 110, 120)},
        {"without a scene builder", nullptr, RGBAColor(0, 1, 0, 255), RGBAColor(), RGBAColor()},
        {"with a scene builder that offers no options: fresh options' defaults", &withoutOptions,
         fresh.GetDefaultFaceColor(), fresh.GetDefaultEdgeColor(), fresh.GetDefaultVertexColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartProbe probe(nullptr, c.scene, nullptr);
        options.SetDefaultFaceColor(RGBAColor(1, 1, 1, 1)); // later changes do not reach the renderer
        expectColor(probe.defaultFaceColor, c.face);
        expectColor(probe.defaultEdgeColor, c.edge);
        expectColor(probe.defaultVertexColor, c.vertex);
        // Undoes the change above, so every case starts from the same options.
        options.SetDefaultFaceColor(RGBAColor(10, 20, 30, 40));

        EXPECT_EQ(probe.partId, 0u);
        EXPECT_EQ(probe.partRenderId, RenderId());
        // No box has been published yet, so both queries answer an empty box and not one of size
        // zero at the origin.
        EXPECT_TRUE(probe.GetGeometryBox().empty());
        EXPECT_TRUE(probe.GetPartBox().empty());
        expectColor(probe.faceOverrideColor, RGBAColor());
        EXPECT_FALSE(probe.hasFaceOverrideColor);
        EXPECT_EQ(probe.lastState, nullptr);
        EXPECT_EQ(probe.lastStateStamp, -1);
        EXPECT_EQ(probe.lastEntityCount, 0);
        EXPECT_EQ(probe.pmiRenderer, nullptr);
        EXPECT_TRUE(probe.bodyRenderIds.empty());
    }
}

TEST_F(RendererLifecycleTest, FaceOverrideColorIsStoredAndFlagged) {
    PartProbe probe(nullptr, &scene, nullptr);
    probe.SetFaceOverrideColor(RGBAColor(1, 2, 3, 4));
    expectColor(probe.faceOverrideColor, RGBAColor(1, 2, 3, 4));
    // The flag is stored apart from the color because a color value alone cannot tell whether an
    // override was set; a new renderer has RGBAColor() with the flag down.
    EXPECT_TRUE(probe.hasFaceOverrideColor);
}

TEST_F(RendererLifecycleTest, BothBoxQueriesAnswerThePublishedBox) {
    PartProbe probe(nullptr, &scene, nullptr);
    probe.publishGeometryBox(someBox);
    EXPECT_TRUE(SameBox(probe.GetGeometryBox(), someBox));
    EXPECT_TRUE(SameBox(probe.GetPartBox(), someBox));
}

// What the last pass recorded goes, so that the next one starts afresh. What identifies or
// configures the renderer stays: the part id, the published extent and the override color.
TEST_F(RendererLifecycleTest, ClearAllForgetsThePassAndKeepsPartIdExtentAndColors) {
    RendererCounts counts;
    // The cast gives both list elements the same type; a bare nullptr next to &scene would not
    // compile here.
    for (QELVizCore::SceneBuilder* builder : {&scene, static_cast<QELVizCore::SceneBuilder*>(nullptr)}) {
        SCOPED_TRACE(builder != nullptr ? "with a scene builder" : "without a scene builder");
        // The counts are shared by both rounds, so the second would otherwise start at the first
        // one's total.
        counts = RendererCounts();
        PartProbe probe(nullptr, builder, nullptr);
        fillRecords(probe);
        probe.SetPMIRenderer(new CountingRenderer(counts));

        probe.ClearAll();

        EXPECT_TRUE(probe.bodyRenderIds.empty());
        EXPECT_EQ(probe.partRenderId, RenderId());
        EXPECT_EQ(probe.lastState, nullptr);
        EXPECT_EQ(probe.lastStateStamp, -1);
        EXPECT_EQ(probe.lastEntityCount, 0);
        // ClearAll is passed on to the second renderer once, with or without a scene builder.
        EXPECT_EQ(counts.cleared, 1);
        EXPECT_EQ(probe.partId, 5u);
        EXPECT_TRUE(SameBox(probe.GetGeometryBox(), someBox));
        expectColor(probe.faceOverrideColor, RGBAColor(9, 8, 7, 6));
        EXPECT_TRUE(probe.hasFaceOverrideColor);
    }
}

// The scene is built by hand as ROOT with PART and a sibling under it, plus a separate top-level
// node. Clearing must take everything below ROOT, keep ROOT itself, and leave the other tree
// alone.
TEST_F(RendererLifecycleTest, ClearAllRemovesThePartNodeAndEmptiesTheBaseNode) {
    using namespace QELVizCore;
    RenderId base, part, host;
    {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        // A path can be read only while its node is the current one, so each is fetched inside the
        // scope that holds the node open.
        scene.GetCurrentRenderId(base);
        {
            ContainerContext container(&scene, 5, ToUString("PART"), CT_PART);
            scene.GetCurrentRenderId(part);
            BodyContext body(&scene, 17, ToUString("BODY"));
        }
        // Lies outside PART but under the base node, so it has to disappear too: the base node
        // belongs to the renderer as a whole.
        BodyContext sibling(&scene, 99, ToUString("HOST"));
    }
    {
        SceneContext other(&scene, 7, ToUString("HOST TOP"));
        scene.GetCurrentRenderId(host);
    }
    PartProbe probe(nullptr, &scene, nullptr);
    // Stands in for a pass: these two paths are what ClearAll goes by when it looks for nodes to
    // remove.
    probe.baseRenderId = base;
    probe.partRenderId = part;

    probe.ClearAll();

    EXPECT_EQ(scene.Find(part), nullptr);
    ASSERT_NE(scene.Find(base), nullptr);
    EXPECT_TRUE(scene.Find(base)->children.empty());
    EXPECT_NE(scene.Find(host), nullptr);
}

// A renderer that has not drawn yet has empty paths. They must be taken as "nothing to clear" and
// not as the whole scene.
TEST_F(RendererLifecycleTest, FirstClearAllLeavesTheHostsSceneAlone) {
    {
        QELVizCore::SceneContext hostNode(&scene, 3, QELVizCore::ToUString("HOST"));
        QELVizCore::BodyContext body(&scene, 4, QELVizCore::ToUString("BODY"));
    }
    const std::string before = scene.Dump();
    PartProbe probe(nullptr, &scene, nullptr);
    probe.ClearAll();
    EXPECT_EQ(scene.Dump(), before);
}

TEST_F(RendererLifecycleTest, SecondRendererIsOwnedAndDeletedExactlyOnce) {
    struct Case {
        const char* name;
        // Acts on a renderer holding the first counted renderer; may hand it the second.
        void (*act)(PartProbe& probe, CountingRenderer* second);
        // Counted while the probe is still alive, so 1 means that SetPMIRenderer itself deleted
        // the first renderer, and 0 that the probe still holds it.
        int firstDestroyedAfterAct;
    } cases[] = {
        {"deleted with the renderer", [](PartProbe&, CountingRenderer*) {}, 0},
        {"replaced by null", [](PartProbe& p, CountingRenderer*) { p.SetPMIRenderer(nullptr); }, 1},
        {"replaced by another", [](PartProbe& p, CountingRenderer* s) { p.SetPMIRenderer(s); }, 1},
        {"handed the same again", [](PartProbe& p, CountingRenderer*) { p.SetPMIRenderer(p.pmiRenderer); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererCounts first, second;
        auto* secondRenderer = new CountingRenderer(second);
        bool secondHandedOver = false;
        {
            PartProbe probe(nullptr, &scene, nullptr);
            probe.SetPMIRenderer(new CountingRenderer(first));
            c.act(probe, secondRenderer);
            // Has to be read while the probe exists. It decides who deletes the second renderer:
            // the probe if it took it over, the test if not.
            secondHandedOver = probe.pmiRenderer == secondRenderer;
            EXPECT_EQ(first.destroyed, c.firstDestroyedAfterAct);
            EXPECT_EQ(second.destroyed, 0);
        }
        if (!secondHandedOver) delete secondRenderer;
        // Exactly 1 rules out both a leak, which would give 0, and a double delete, which would
        // give 2.
        EXPECT_EQ(first.destroyed, 1);
        EXPECT_EQ(second.destroyed, 1);
    }
}

TEST_F(RendererLifecycleTest, CopyConstructionCopiesRecordsButNoSecondRenderer) {
    RendererCounts counts;
    PART part;
    // Held by pointer so that the test can end source and copy one at a time and use the survivor
    // in between.
    auto source = std::make_unique<PartProbe>(&part, &scene, nullptr);
    fillRecords(*source);
    source->SetPMIRenderer(new CountingRenderer(counts));

    auto copy = std::make_unique<PartProbe>(*source);

    expectRecordsOf(*copy, *source);
    // If the copy held the same pointer, both would delete it.
    EXPECT_EQ(copy->pmiRenderer, nullptr);
    copy.reset();
    EXPECT_EQ(counts.destroyed, 0);
    source->ClearAll(); // the source's lock survived the copy's end
    source.reset();
    EXPECT_EQ(counts.destroyed, 1);
}

TEST_F(RendererLifecycleTest, CopyAssignmentCopiesRecordsAndKeepsTheTargetsSecondRenderer) {
    RendererCounts sourceCounts, targetCounts;
    PART part;
    auto source = std::make_unique<PartProbe>(&part, &scene, nullptr);
    fillRecords(*source);
    source->SetPMIRenderer(new CountingRenderer(sourceCounts));
    // Starts with neither part nor scene, so the matching GetPart() below shows that assignment
    // copies the part pointer as well.
    auto target = std::make_unique<PartProbe>(nullptr, nullptr, nullptr);
    auto* targetSecond = new CountingRenderer(targetCounts);
    target->SetPMIRenderer(targetSecond);

    *target = *source;

    expectRecordsOf(*target, *source);
    EXPECT_EQ(target->pmiRenderer, targetSecond);
    // Reaches the target's own second renderer and not the source's, as the two counts show.
    target->ClearAll();
    EXPECT_EQ(targetCounts.cleared, 1);
    EXPECT_EQ(sourceCounts.cleared, 0);
    target.reset();
    // The source still has to work after the target's end, which it would not if the two shared a
    // lock.
    source->ClearAll();
    source.reset();
    EXPECT_EQ(sourceCounts.destroyed, 1);
    EXPECT_EQ(targetCounts.destroyed, 1);
}

TEST_F(RendererLifecycleTest, SelfAssignmentKeepsEverything) {
    RendererCounts counts;
    PartProbe probe(nullptr, &scene, nullptr);
    fillRecords(probe);
    probe.SetPMIRenderer(new CountingRenderer(counts));
    // Going through a reference avoids the warning some compilers give for a plain
    // self-assignment.
    PartProbe& alias = probe;
    probe = alias;
    EXPECT_EQ(probe.partId, 5u);
    // An assignment that emptied the target before copying would leave 0 here.
    EXPECT_EQ(probe.bodyRenderIds.size(), 1u);
    EXPECT_NE(probe.pmiRenderer, nullptr);
    EXPECT_EQ(counts.destroyed, 0);
}

// A critical section must not be copied as bytes, so a copy needs one it has initialized itself.
TEST_F(RendererLifecycleTest, CopiesDoNotShareTheLock) {
    PartProbe source(nullptr, &scene, nullptr);
    {
        SCOPED_TRACE("copy construction");
        PartProbe copy(source);
        EXPECT_TRUE(clearsWhileOtherLockHeld(copy, source.renderLock));
    }
    {
        SCOPED_TRACE("copy assignment");
        PartProbe target(nullptr, &scene, nullptr);
        target = source;
        EXPECT_TRUE(clearsWhileOtherLockHeld(target, source.renderLock));
        // Tried in the other direction too, because assignment acts on a target that already had a
        // lock of its own.
        EXPECT_TRUE(clearsWhileOtherLockHeld(source, target.renderLock));
    }
}

TEST_F(RendererLifecycleTest, ExtentQueriesNeverSeeATornBox) {
    PartProbe probe(nullptr, &scene, nullptr);
    const QELbox small(QELposition(0, 0, 0), QELposition(1, 1, 1));
    const QELbox large(QELposition(-100, -100, -100), QELposition(100, 100, 100));
    std::atomic<bool> done{false};
    // A plain int is enough: the reader alone changes it, and the test reads it after the join.
    int torn = 0;
    std::thread reader([&] {
        while (!done.load()) {
            const QELbox box = probe.GetGeometryBox();
            // The tolerance of 0 demands an exact match. A mixture such as low (0, 0, 0) with high
            // (100, 100, 100) counts as torn; an empty box is allowed, since the reader may start
            // before the first publish.
            if (!box.empty() && !SameBox(box, small, 0) && !SameBox(box, large, 0)) ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        probe.publishGeometryBox(i % 2 == 0 ? small : large);
    // The reader loops until it sees this, so it must be set before the join.
    done.store(true);
    reader.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
