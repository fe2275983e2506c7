/*
 * Compares the box that a renderer probe computes for a whole model with boxes obtained
 * independently, either by asking the kernel for each entity or by working them out from known
 * coordinates. Tests build a model, run computeTessParams on a probe over the model's part or over
 * a list, and read GetGeometryBox afterwards. The later tests arm kernel faults, request an
 * interrupt or break a mesh to see which entities still count. The kernel's problem list is shared
 * state, so tests that count its entries clear it after building the model and before running the
 * extent step.
 */
#include "support/BoxAssertions.h"
#include "support/HidingCases.h"
#include "support/KernelAccounting.h"
#include "support/KernelDoubles.h"
#include "support/KernelFaults.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

const char* const show = "ATTRIB_XQUOR_SHOW";

// The expected value for one entity. A failed kernel call is recorded as a test failure, but the
// function still goes on to return a box.
QELbox kernelBox(ENTITY* entity) {
    QELposition low, high;
    EXPECT_TRUE(api_get_entity_box(entity, low, high).ok());
    return QELbox(low, high);
}

// Takes `a` by value, so the union is built in the copy and the caller's box keeps its value.
QELbox unite(QELbox a, const QELbox& b) { return a |= b; }

class ModelExtentTest : public KernelAccountedTest {
protected:
    // Entries left by an earlier test would otherwise be counted in this one.
    ModelExtentTest() { problems_list_prop::clear(); }

    /// Runs the extent step over `part` and returns the published box.
    static QELbox extentOf(PART& part) {
        // The extent step has to work without a scene, so the probe gets null for it.
        PartProbe probe(&part, nullptr, nullptr);
        EXPECT_TRUE(probe.computeTessParams());
        return probe.GetGeometryBox();
    }

    KernelFaultScope faults;
    ModelBuilder model;
    QELVizCore::DebugCapture debug;
};

// Points, vertices, hidden bodies, collections and groups add nothing to the extent, so the result
// must equal a default-constructed box.
TEST_F(ModelExtentTest, ModelsWithoutExtentLeaveTheBoxEmpty) {
    struct Case {
        const char* name;
        std::function<void(ModelBuilder&)> build;
    } cases[] = {
        {"empty model", [](ModelBuilder&) {}},
        {"one free point", [](ModelBuilder& m) { m.Point(QELposition(1, 2, 3)); }},
        {"one free vertex", [](ModelBuilder& m) { m.FreeVertex(QELposition(1, 2, 3)); }},
        {"one hidden body", [](ModelBuilder& m) { ModelBuilder::AddInteger(m.Block(1, 1, 1), show, 0); }},
        {"a collection and a group",
         [](ModelBuilder& m) {
             BODY* member = m.Block(1, 1, 1);
             // With the block itself out of the model, a box that is not empty could come only
             // from following the collection or the group to its member.
             m.RemoveFromModel(member);
             m.Group({m.Collection({member})});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A builder for each case keeps the entities of earlier cases out of this extent.
        ModelBuilder scoped;
        c.build(scoped);
        EXPECT_TRUE(SameBox(extentOf(scoped.Part()), QELbox()));
    }
}

TEST_F(ModelExtentTest, OneBodyGivesExactlyTheKernelsBox) {
    BODY* block = model.Block(10, 20, 30);
    ModelBuilder::Translate(block, QELvector(5, -7, 1));
    // The last argument is a tolerance of 0: a single body's box must come through unchanged.
    EXPECT_TRUE(SameBox(extentOf(model.Part()), kernelBox(block), 0));
}

TEST_F(ModelExtentTest, EntitiesHiddenByTheirAttributesAreLeftOut) {
    for (const HidingCase& c : HidingCases()) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        BODY* shown = scoped.Block(1, 1, 1);
        BODY* other = c.Make(scoped);
        // Moved 50 along x, the second body widens the box visibly if it is counted, so a wrong
        // hiding decision cannot go unnoticed.
        ModelBuilder::Translate(other, QELvector(50, 0, 0));
        const QELbox expected = c.shown ? unite(kernelBox(shown), kernelBox(other)) : kernelBox(shown);
        EXPECT_TRUE(SameBox(extentOf(scoped.Part()), expected));
    }
}

TEST_F(ModelExtentTest, FacetBodyCountsEveryVertexMovedByItsOwnersTransform) {
    // Each axis has its own range, its low and high at different vertices, and the last vertex
    // of the last mesh holds every high.
    const facet_face_data first{{1, -20, 300, -4, 10, 100, 2, 30, -50}, {0, 1, 2}};
    // The lows -4, -20 and -50 come from three different vertices of the first mesh, and the highs
    // 7, 45 and 650 from this mesh, so dropping either mesh changes the box. Moved by (100, -7,
    // 3), the expected box runs from (96, -27, -47) to (107, 38, 653).
    const facet_face_data second{{0, 0, 0, 3, 3, 3, 7, 45, 650}, {0, 1, 2}};
    struct Case {
        const char* name;
        QELvector placed; // the owner transform's translation
    };
    const Case cases[] = {
        {"no owner transform", QELvector(0, 0, 0)},
        {"moved along every axis", QELvector(100, -7, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        FACET_BODY* body = scoped.FacetBody({first, second});
        // For the zero vector the call is left out altogether, so that case covers a body this
        // test has given no transform, not one moved by nothing.
        if (c.placed.len() > 0) ModelBuilder::Translate(body, c.placed);
        EXPECT_TRUE(SameBox(extentOf(scoped.Part()),
                            QELbox(QELposition(-4, -20, -50) + c.placed, QELposition(7, 45, 650) + c.placed)));
    }
    FACET_BODY* squares =
        model.FacetBody({ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh(QELvector(0, 0, 5))});
    // The squares lie at z 0 and z 5. If the second mesh were missed, the high z would be 0 and
    // not 5.
    ModelBuilder::Translate(squares, QELvector(100, 0, 0));
    EXPECT_TRUE(SameBox(extentOf(model.Part()), QELbox(QELposition(100, 0, 0), QELposition(101, 1, 5))))
        << "every face mesh counts";
}

TEST_F(ModelExtentTest, AttributesCollectionsAndGroupsAreSkippedBeforeAnyKernelCall) {
    BODY* block = model.Block(1, 1, 1);
    ModelBuilder::AddInteger(block, show, 1);
    ATTRIB_GEN_NAME* attribute = nullptr;
    // Fetches the attribute itself, so that it can stand in the list as an entity of its own.
    ASSERT_TRUE(api_find_named_attribute(block, show, attribute).ok());
    ENTITY_LIST list;
    list.add(attribute);
    list.add(model.Collection({block}));
    list.add(model.Group({block}));
    ListProbe probe(&list, nullptr, nullptr);
    // Building the model may already have reached the calls checked below. Resetting here makes
    // Reached answer for the extent step alone.
    quor_faults_reset();

    EXPECT_TRUE(probe.computeTessParams());

    // The block is held by the collection and the group but is not in the list, so its box must
    // not appear.
    EXPECT_TRUE(probe.GetGeometryBox().empty());
    EXPECT_FALSE(KernelFaultScope::Reached("api_get_faces"));
    EXPECT_FALSE(KernelFaultScope::Reached("api_get_entity_box"));
}

// Each fault is armed for the first matching call, which falls on the first body, so that body
// alone is lost. A call that returns a failed outcome adds no problem entry, while a kernel error
// that is raised adds one.
TEST_F(ModelExtentTest, FailuresInOneEntityLeaveTheOthersCounted) {
    struct Case {
        const char* name;
        std::function<void()> arm;
        int problems; // entries the kernel's problem list gains
    } cases[] = {
        {"failing box call", [] { quor_fault_arm("api_get_entity_box", 1, QUOR_INJECTED_FAULT); }, 0},
        {"kernel error in the box call", [] { quor_fault_arm_throw("api_get_entity_box", 1, QUOR_INJECTED_FAULT); }, 1},
        {"kernel error in the show lookup",
         [] { quor_fault_arm_throw("api_find_named_attribute", 1, QUOR_INJECTED_FAULT); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        // The bodies lie in different directions: the first at y 50, the others at x 10 and x -10.
        // Counting the first or losing one of the others changes the box.
        ModelBuilder::Translate(scoped.Block(1, 1, 1), QELvector(0, 50, 0));
        BODY* second = scoped.Block(2, 2, 2);
        ModelBuilder::Translate(second, QELvector(10, 0, 0));
        BODY* third = scoped.Block(3, 3, 3);
        ModelBuilder::Translate(third, QELvector(-10, 0, 0));
        // Clearing and arming come after the model is built, so the fault strikes in the extent
        // step and not in the setup.
        problems_list_prop::clear();
        c.arm();

        const QELbox box = extentOf(scoped.Part());

        // kernelBox uses the same call that two of the cases arm, so this line relies on the fault
        // having been used up inside extentOf.
        EXPECT_TRUE(SameBox(box, unite(kernelBox(second), kernelBox(third))));
        EXPECT_EQ(problems_list_prop::problem_count(), c.problems);
        EXPECT_EQ(debug.Text(), "");
        // Leaves no fault armed for the next case.
        quor_faults_reset();
    }
}

// The interrupt costs no entity its box. With a shown entity first, both bodies count and one
// problem is recorded; with a hidden one first, the second body's box remains and no problem is
// recorded.
TEST_F(ModelExtentTest, APendingInterruptEndsTheBlockOfTheFirstEntityThatClosesOne) {
    struct Case {
        const char* name;
        bool firstHidden;
        int problems; // a hidden entity's block takes the request but hands nothing on
    } cases[] = {
        {"shown entity first", false, 1},
        {"hidden entity first", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        BODY* first = scoped.Block(1, 1, 1);
        if (c.firstHidden) ModelBuilder::AddInteger(first, show, 0);
        BODY* second = scoped.Block(2, 2, 2);
        ModelBuilder::Translate(second, QELvector(10, 0, 0));
        problems_list_prop::clear();
        // The mark must be the same after the extent step, which shows that each error block
        // opened there was closed again, even when interrupted.
        const int mark = get_error_mark();
        quor_request_interrupt();

        const QELbox box = extentOf(scoped.Part());

        EXPECT_TRUE(SameBox(box, c.firstHidden ? kernelBox(second) : unite(kernelBox(first), kernelBox(second))));
        EXPECT_EQ(problems_list_prop::problem_count(), c.problems);
        EXPECT_FALSE(quor_interrupted()) << "the first block took the request";
        EXPECT_EQ(get_error_mark(), mark);
        EXPECT_EQ(debug.Text(), "");
    }
}

TEST_F(ModelExtentTest, FacetBodyThatFailsPartWayContributesNothing) {
    FACET_BODY* body = model.FacetBody(
        {ModelBuilder::UnitSquareMesh(QELvector(50, 0, 0)), ModelBuilder::UnitSquareMesh(QELvector(60, 0, 0))});
    // The squares lie at x 50 and x 60. If points from the first mesh were kept after the second
    // fails, the box would reach x 51 instead of matching the block's.
    BreakFaceMesh(body, 1); // the first mesh is read, the second raises a kernel error
    BODY* block = model.Block(1, 1, 1);
    problems_list_prop::clear();

    EXPECT_TRUE(SameBox(extentOf(model.Part()), kernelBox(block)));
    EXPECT_EQ(problems_list_prop::problem_count(), 1);
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(ModelExtentTest, EveryCallRebuildsTheBoxFromEmpty) {
    BODY* kept = model.Block(1, 1, 1);
    BODY* removed = model.Block(1, 1, 1);
    ModelBuilder::Translate(removed, QELvector(40, 0, 0));
    // One probe serves both calls here, because extentOf makes a new probe each time and could not
    // show a box carried over from an earlier call.
    PartProbe probe(&model.Part(), nullptr, nullptr);
    ASSERT_TRUE(probe.computeTessParams());
    EXPECT_TRUE(SameBox(probe.GetGeometryBox(), unite(kernelBox(kept), kernelBox(removed))));

    // If the second call added to the old box, the result would still take in the deleted body at
    // x 40.
    model.Delete(removed);
    ASSERT_TRUE(probe.computeTessParams());
    EXPECT_TRUE(SameBox(probe.GetGeometryBox(), kernelBox(kept)));
}

} // namespace
