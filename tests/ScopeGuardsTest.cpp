/*
 * Tests the two scope guards that swap the kernel's default history stream and its mesh manager
 * and put the earlier ones back when they end. The tests read the kernel's setting inside and
 * after a guard's scope, and compare live manager counts, kernel blocks and captured debug text to
 * see what was freed or reported. Error paths are driven by arming a fault on a named kernel call,
 * counted from the moment of arming, so where a test arms it decides whether a guard's constructor
 * or its destructor meets it. The fixture remembers the original stream and manager, and its base
 * checks the block balance last.
 */
#include "support/KernelAccounting.h"
#include "support/KernelFaults.h"
#include <QELVizCore/Debug.h>
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <QuorViz/MeshManagerGuard.h>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

using QuorViz::HistoryStreamGuard;
using QuorViz::MeshManagerGuard;

// A copy would end a second time, restoring the default twice and deleting an owned stream twice,
// so copying has to fail at compile time.
static_assert(!std::is_copy_constructible<HistoryStreamGuard>::value, "history guards are not copyable");
static_assert(!std::is_copy_assignable<HistoryStreamGuard>::value, "history guards are not assignable");
static_assert(!std::is_copy_constructible<MeshManagerGuard>::value, "mesh manager guards are not copyable");
static_assert(!std::is_copy_assignable<MeshManagerGuard>::value, "mesh manager guards are not assignable");

namespace {

// Reads through api_get_default_history, itself a call that tests arm. Run between arming call 1
// and making the guard, this helper would take the fault in the guard's place. A failed read is
// recorded as a test failure and the test goes on.
HISTORY_STREAM* defaultStream() {
    HISTORY_STREAM* stream = nullptr;
    EXPECT_TRUE(api_get_default_history(stream).ok());
    return stream;
}

MESH_MANAGER* meshManager() {
    MESH_MANAGER* manager = nullptr;
    EXPECT_TRUE(api_get_mesh_manager(manager).ok());
    return manager;
}

// The caller must delete the stream, and only once it is no longer the default.
HISTORY_STREAM* newStream() {
    HISTORY_STREAM* stream = nullptr;
    EXPECT_TRUE(api_create_history(stream).ok());
    return stream;
}

/// Keeps the kernel's default stream and mesh manager as they were around each test, and its
/// fault injection clean.
class ScopeGuardsTest : public KernelAccountedTest {
protected:
    // Both originals are read before the member `faults` is constructed, and its constructor
    // empties the record, so these reads do not count as reached calls in a test.
    ScopeGuardsTest() : originalStream(defaultStream()), originalManager(meshManager()) {}
    ~ScopeGuardsTest() override {
        // Runs before the members and the base are destroyed, so even a test whose expectations
        // failed midway hands the original settings to the next one.
        api_set_default_history(originalStream);
        api_set_mesh_manager(originalManager);
    }

    HISTORY_STREAM* const originalStream;
    MESH_MANAGER* const originalManager;
    KernelFaultScope faults;
    QELVizCore::DebugCapture debug;
};

TEST_F(ScopeGuardsTest, HistoryGuardsNestAndRestoreInReverseOrder) {
    HISTORY_STREAM* first = newStream();
    HISTORY_STREAM* second = newStream();
    {
        HistoryStreamGuard outer(first);
        EXPECT_EQ(defaultStream(), first);
        EXPECT_EQ(outer.GetCurrent(), first);
        // Each guard remembers the default it found when it was made: the original for `outer`,
        // `first` for `inner`. That chain is what lets the scopes unwind one step at a time.
        EXPECT_EQ(outer.GetPrevious(), originalStream);
        {
            HistoryStreamGuard inner(second);
            EXPECT_EQ(defaultStream(), second);
            EXPECT_EQ(inner.GetPrevious(), first);
            {
                HistoryStreamGuard none(nullptr); // a null stream is installed like any other
                EXPECT_EQ(defaultStream(), nullptr);
            }
            EXPECT_EQ(defaultStream(), second);
        }
        EXPECT_EQ(defaultStream(), first);
    }
    EXPECT_EQ(defaultStream(), originalStream);
    // The kernel refuses to delete its default stream, so both streams can go only after the
    // guards have ended.
    EXPECT_TRUE(api_delete_history(first).ok());
    EXPECT_TRUE(api_delete_history(second).ok());
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ScopeGuardsTest, HistoryGuardOverTheDefaultChangesNothing) {
    {
        HistoryStreamGuard guard(originalStream);
        EXPECT_EQ(guard.GetPrevious(), originalStream);
    }
    // Neither the constructor nor the destructor may call the setter when the stream is already
    // the default. Comparing the default alone could not show this, since setting the same stream
    // again looks identical. The check has to come before the fixture's destructor, which calls
    // the setter itself.
    EXPECT_FALSE(KernelFaultScope::Reached("api_set_default_history"));
    EXPECT_EQ(defaultStream(), originalStream);
}

TEST_F(ScopeGuardsTest, DefaultMadeHistoryGuardLeavesItsStreamToTheCaller) {
    HISTORY_STREAM* made = nullptr;
    {
        HistoryStreamGuard guard;
        // Copied out because the stream is inspected and deleted after the guard is gone; without
        // SetOwnership(true) the guard must leave it alive.
        made = guard.GetCurrent();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(defaultStream(), made);
        EXPECT_EQ(guard.GetPrevious(), originalStream);
        EXPECT_EQ(made->get_distribute_flag(), 1);
    }
    EXPECT_EQ(defaultStream(), originalStream);
    DELTA_STATE_LIST states;
    made->list_delta_states(states);
    EXPECT_EQ(states.count(), 2); // the first state, closed by one note, and the active one
    EXPECT_TRUE(api_delete_history(made).ok());
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ScopeGuardsTest, OwningHistoryGuardDeletesItsStreamAfterRestoring) {
    {
        HistoryStreamGuard guard;
        guard.SetOwnership(true);
    }
    EXPECT_TRUE(KernelFaultScope::Reached("api_delete_history"));
    EXPECT_EQ(defaultStream(), originalStream);
    EXPECT_EQ(debug.Text(), ""); // deleting the default stream would have been refused
}

TEST_F(ScopeGuardsTest, DefaultMadeHistoryGuardWithoutAStreamChangesNothing) {
    // Makes the guard's own stream creation fail. Unlike a null stream passed in on purpose, which
    // is installed, the null left by a failed creation must not become the default, and ownership
    // of it must not lead to a delete call.
    quor_fault_arm("api_create_history", 1, QUOR_INJECTED_FAULT);
    {
        HistoryStreamGuard guard;
        guard.SetOwnership(true);
        EXPECT_EQ(guard.GetCurrent(), nullptr);
        EXPECT_EQ(defaultStream(), originalStream);
    }
    EXPECT_FALSE(KernelFaultScope::Reached("api_set_default_history"));
    EXPECT_FALSE(KernelFaultScope::Reached("api_delete_history"));
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ScopeGuardsTest, FailedRestoreAndDeleteAreWrittenNotRaised) {
    const std::string restoreLine =
        std::string("*** ERROR ~HistoryStreamGuard : ") + find_err_mess(QUOR_INJECTED_FAULT);
    const std::string deleteLine = "*** ERROR ~QuorVizPartContainer : ";
    // The two lines carry different messages: the restore reports the injected fault, while the
    // delete that follows reports the kernel's own refusal to delete a stream that is still the
    // default.
    const std::string bothLines = restoreLine + "\n" + deleteLine + find_err_mess(QUOR_BAD_ARGUMENT) + "\n";
    const std::string deleteOnly = deleteLine + find_err_mess(QUOR_INJECTED_FAULT) + "\n";
    struct Case {
        const char* name;
        const char* failingCall;
        bool raises; // the call raises the kernel error instead of returning it
        std::string expected;
        // Whether the original stream is the default again once the guard has ended; if not, the
        // guard's stream still is.
        bool restored;
    } cases[] = {
        // The stream stays the default, so the kernel refuses to delete it: both lines, in order.
        {"restore fails", "api_set_default_history", false, bothLines, false},
        {"restore raises", "api_set_default_history", true, bothLines, false},
        {"delete fails", "api_delete_history", false, deleteOnly, true},
        {"delete raises", "api_delete_history", true, deleteOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the text of the previous row, which would otherwise be compared together with this
        // one's.
        debug.Reset();
        HISTORY_STREAM* made = nullptr;
        {
            HistoryStreamGuard guard;
            guard.SetOwnership(true);
            made = guard.GetCurrent();
            // Armed only after the guard is made, because its constructor also calls
            // api_set_default_history to install the stream. From here, call 1 is the one made by
            // the destructor.
            if (c.raises)
                quor_fault_arm_throw(c.failingCall, 1, QUOR_INJECTED_FAULT);
            else
                quor_fault_arm(c.failingCall, 1, QUOR_INJECTED_FAULT);
        }
        EXPECT_EQ(debug.Text(), c.expected);
        EXPECT_EQ(defaultStream(), c.restored ? originalStream : made);
        // Must come before the deletion: in the two restore rows `made` is still the default and
        // the kernel would refuse to delete it.
        api_set_default_history(originalStream);
        EXPECT_TRUE(api_delete_history(made).ok()); // the failed end left the stream alive
    }
}

TEST_F(ScopeGuardsTest, MeshManagerGuardRestoresTheEarlierManagerBeforeDeletingItsOwn) {
    auto* earlier = new INDEXED_MESH_MANAGER;
    // The null round covers a kernel without a manager, where restoring means installing none
    // again.
    for (MESH_MANAGER* before : {static_cast<MESH_MANAGER*>(earlier), static_cast<MESH_MANAGER*>(nullptr)}) {
        SCOPED_TRACE(before != nullptr ? "with an earlier manager" : "without one");
        api_set_mesh_manager(before);
        const int managers = INDEXED_MESH_MANAGER::live_count();
        // Started after `earlier` was made and installed, so the balance covers just what the two
        // guards allocate and must return to 0.
        const KernelAccounting accounting;
        {
            MeshManagerGuard outer;
            MESH_MANAGER* outerManager = meshManager();
            EXPECT_NE(outerManager, before);
            EXPECT_NE(dynamic_cast<INDEXED_MESH_MANAGER*>(outerManager), nullptr);
            EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers + 1);
            EXPECT_GT(accounting.LiveBlocksSinceStart(), 0); // made by the kernel's allocator
            {
                MeshManagerGuard inner;
                EXPECT_NE(meshManager(), outerManager);
            }
            EXPECT_EQ(meshManager(), outerManager);
        }
        EXPECT_EQ(meshManager(), before); // none at all when there was none: no deleted manager left
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers);
        EXPECT_EQ(accounting.LiveBlocksSinceStart(), 0);
    }
    api_set_mesh_manager(originalManager);
    delete earlier;
}

TEST_F(ScopeGuardsTest, GuardsThatCannotReadTheKernelsSettingInstallNothing) {
    HISTORY_STREAM* other = newStream();
    {
        SCOPED_TRACE("history guard over a stream");
        quor_fault_arm("api_get_default_history", 1, QUOR_INJECTED_FAULT);
        HistoryStreamGuard guard(other);
        EXPECT_EQ(defaultStream(), originalStream);
        // With the read failed there is no known earlier stream, and the guard is expected to
        // report the stream it was given as the previous one.
        EXPECT_EQ(guard.GetPrevious(), other);
    }
    EXPECT_EQ(defaultStream(), originalStream);
    {
        SCOPED_TRACE("history guard making its own stream");
        {
            quor_fault_arm("api_get_default_history", 1, QUOR_INJECTED_FAULT);
            HistoryStreamGuard guard;
            guard.SetOwnership(true);
            EXPECT_NE(guard.GetCurrent(), nullptr);
            EXPECT_EQ(defaultStream(), originalStream);
        }
        EXPECT_EQ(defaultStream(), originalStream);
        // The record can only come from the guard here, as `other` is not deleted until the end of
        // the test.
        EXPECT_TRUE(KernelFaultScope::Reached("api_delete_history")) << "the owned stream is still deleted";
    }
    auto* earlier = new INDEXED_MESH_MANAGER;
    api_set_mesh_manager(earlier);
    {
        SCOPED_TRACE("mesh manager guard");
        const int managers = INDEXED_MESH_MANAGER::live_count();
        {
            // Only the guard's own read fails; the meshManager() call below is the second one and
            // reads normally.
            quor_fault_arm("api_get_mesh_manager", 1, QUOR_INJECTED_FAULT);
            MeshManagerGuard guard;
            EXPECT_EQ(meshManager(), earlier);
        }
        EXPECT_EQ(meshManager(), earlier);
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers);
    }
    api_set_mesh_manager(originalManager);
    delete earlier;
    EXPECT_TRUE(api_delete_history(other).ok());
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ScopeGuardsTest, MeshManagerGuardWhoseRestoreIsRefusedLeavesNoDeletedManagerInstalled) {
    auto* earlier = new INDEXED_MESH_MANAGER;
    // How the kernel answers the guard's end: call 1 is the restore, call 2 the fallback to none.
    enum class Answer { Accepts, Refuses, Raises };
    // Accepts arms nothing, so that call reaches the kernel as usual.
    const auto arm = [](int call, Answer answer) {
        if (answer == Answer::Refuses) quor_fault_arm("api_set_mesh_manager", call, QUOR_INJECTED_FAULT);
        if (answer == Answer::Raises) quor_fault_arm_throw("api_set_mesh_manager", call, QUOR_INJECTED_FAULT);
    };
    struct Case {
        const char* name;
        Answer restore, none;
        // True when both calls fail. The guard's manager is then still installed, and deleting it
        // would leave the kernel pointing at freed memory, so the guard must let it live.
        bool managerKept;
    } cases[] = {
        {"restore refused: none installed", Answer::Refuses, Answer::Accepts, false},
        {"restore raises: none installed", Answer::Raises, Answer::Accepts, false},
        {"restore and none refused: the guard's manager stays alive and installed", Answer::Refuses, Answer::Refuses,
         true},
        {"restore raises, none refused: the guard's manager stays", Answer::Raises, Answer::Refuses, true},
        {"restore refused, none raises: the guard's manager stays", Answer::Refuses, Answer::Raises, true},
        {"restore and none raise: the guard's manager stays", Answer::Raises, Answer::Raises, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api_set_mesh_manager(earlier);
        const int managers = INDEXED_MESH_MANAGER::live_count();
        MESH_MANAGER* guards = nullptr;
        {
            MeshManagerGuard guard;
            // Read while the guard is alive and before arming, to recognise the same manager after
            // the guard has ended.
            guards = meshManager();
            arm(1, c.restore);
            arm(2, c.none);
        }
        MESH_MANAGER* now = meshManager();
        EXPECT_EQ(now, c.managerKept ? guards : nullptr);
        // The baseline already includes `earlier`. A kept manager adds exactly one: with a
        // baseline of 1, the first two rows end at 1 and the other four at 2.
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers + (c.managerKept ? 1 : 0));
        if (c.managerKept) {
            // The test now has to free the kept manager, and must install another first. This is
            // the third call since arming, so neither fault armed for calls 1 and 2 hits it.
            api_set_mesh_manager(earlier);
            delete now;
        }
        // Clears whatever is still armed, so that it cannot hit the api_set_mesh_manager calls of
        // the next row or of the cleanup below.
        quor_faults_reset();
    }
    api_set_mesh_manager(originalManager);
    delete earlier;
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ScopeGuardsTest, MeshManagerGuardThatCannotInstallGivesItsManagerBack) {
    for (const char* failingCall : {"api_get_mesh_manager", "api_set_mesh_manager"}) {
        SCOPED_TRACE(failingCall);
        const int managers = INDEXED_MESH_MANAGER::live_count();
        quor_fault_arm_throw(failingCall, 1, QUOR_INJECTED_FAULT);
        // The destructor of an object whose constructor throws does not run, so the constructor
        // itself must free the manager it made before the error leaves it. The unchanged live
        // count shows that it did.
        EXPECT_THROW(MeshManagerGuard guard, quor_exception);
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), managers);
        EXPECT_EQ(meshManager(), originalManager);
    }
}

} // namespace
