/*
 * Checks that boxes kept by a body never outlive a change to it. One test runs a table of changes,
 * from api calls to direct edits of the child lists, and compares the body's box before and after
 * each one. Another sees the kept local box indirectly, through the number of points that faceting
 * puts on a circle. The last lets several threads request the boxes of the same bodies at once.
 */
#include "EntityRecords.h"
#include "FacetFixtures.h"

#include <thread>

// A body keeps its boxes once asked for them. Its faces and wires keep none, so the union of
// their boxes is what a fresh walk of the body gives, bit for bit: every test compares the
// body's answer with that.

namespace {

QELbox box_of(ENTITY* e) {
    QELposition low, high;
    // A function that returns a value cannot use a fatal assertion, so a failed call is recorded
    // here and the test goes on.
    EXPECT_TRUE(api_get_entity_box(e, low, high).ok());
    return QELbox(low, high);
}

// Asks each face and wire for its own box and never the body, so calling this neither reads nor
// fills the body's kept box.
QELbox walked_box(BODY* body) {
    QELbox box;
    for (FACE* face : faces_of(body))
        box |= box_of(face);
    for (WIRE* wire : body->wires())
        box |= box_of(wire);
    return box;
}

void expect_same_box(const QELbox& got, const QELbox& expected) {
    const QELposition gl = got.low(), gh = got.high(), el = expected.low(), eh = expected.high();
    // Exact equality is intended: a box merely close to the walked one would mean that it was
    // computed another way.
    EXPECT_EQ(gl.x(), el.x());
    EXPECT_EQ(gl.y(), el.y());
    EXPECT_EQ(gl.z(), el.z());
    EXPECT_EQ(gh.x(), eh.x());
    EXPECT_EQ(gh.y(), eh.y());
    EXPECT_EQ(gh.z(), eh.z());
}

BODY* block(double x, double y, double z) {
    BODY* b = nullptr;
    EXPECT_TRUE(api_make_cuboid(x, y, z, b).ok());
    return b;
}

BODY* wire(const std::vector<QELposition>& points) {
    BODY* b = nullptr;
    EXPECT_TRUE(api_make_wire(points, false, b).ok());
    return b;
}

// These three follow the first entry at each level, so they need a body with a lump, a shell, a
// face and a loop. A wire body must not be passed.
SHELL* shell_of(BODY* body) { return body->lumps().front()->shells().front(); }
FACE* face_of(BODY* body) { return shell_of(body)->faces().front(); }
LOOP* loop_of(BODY* body) { return face_of(body)->loops().front(); }

} // namespace

// Each change is made after the body was boxed; what is borrowed from a larger donor body (a
// lump, a face, a loop, ...) is given back afterwards, so the stream deletes everything once.
TEST_F(ScopedHistoryTest, KeptBodyBoxFollowsEveryChange) {
    // The donors reach beyond the bodies under test, so borrowing from them can enlarge the box.
    // The block spans x from -5 to 5, against -1 to 1 for the body it lends to.
    BODY* donor = block(10, 1, 1);
    BODY* donor_wire = wire({QELposition(0, 0, 0), QELposition(20, 5, 0), QELposition(20, 5, 7)});
    struct Case {
        const char* name;
        bool wire_body;
        // `prepare` runs before the first boxing, `change` while a box is kept, and `restore` once
        // the result has been compared.
        std::function<void(BODY*)> prepare, change, restore;
    };
    // Fills the steps a case does not need, because calling an empty std::function would throw.
    const auto nothing = [](BODY*) {};
    // The list edits go through the `_rw` accessors at each level from lump down to coedge, since
    // a change deep in the structure has to reach the box kept at the top. The second transform
    // starts from a body that has already been scaled, and the colour case changes no geometry at
    // all.
    const Case cases[] = {
        {"transform", false, nothing,
         [](BODY* b) {
             const QELtransf t =
                 QELtransf::rotation(0.4, QELvector(1, 2, 3)) * QELtransf::translation(QELvector(5, 0, 1));
             EXPECT_TRUE(api_transform_entity(b, t).ok());
         },
         nothing},
        {"second transform", false, [](BODY* b) { EXPECT_TRUE(api_transform_entity(b, QELtransf::scaling(2)).ok()); },
         [](BODY* b) { EXPECT_TRUE(api_transform_entity(b, QELtransf::translation(QELvector(0, 3, 0))).ok()); },
         nothing},
        {"moved vertex point", false, nothing,
         [](BODY* b) { queried<VERTEX>(&api_get_vertices, b).front()->geometry()->set_coords(QELposition(7, 8, 9)); },
         nothing},
        {"colour", false, nothing, [](BODY* b) { EXPECT_TRUE(api_rh_set_entity_rgb(b, rgb_color(1, 0, 0)).ok()); },
         nothing},
        {"lump added", false, nothing, [&](BODY* b) { lumps_rw(*b).push_back(donor->lumps().front()); },
         [](BODY* b) { lumps_rw(*b).pop_back(); }},
        {"lump removed", false, [&](BODY* b) { lumps_rw(*b).push_back(donor->lumps().front()); },
         [](BODY* b) { lumps_rw(*b).pop_back(); }, nothing},
        {"shell added", false, nothing, [&](BODY* b) { shells_rw(*b->lumps().front()).push_back(shell_of(donor)); },
         [](BODY* b) { shells_rw(*b->lumps().front()).pop_back(); }},
        {"face added", false, nothing, [&](BODY* b) { faces_rw(*shell_of(b)).push_back(face_of(donor)); },
         [](BODY* b) { faces_rw(*shell_of(b)).pop_back(); }},
        {"loop added", false, nothing, [&](BODY* b) { loops_rw(*face_of(b)).push_back(loop_of(donor)); },
         [](BODY* b) { loops_rw(*face_of(b)).pop_back(); }},
        {"coedge added", false, nothing,
         [&](BODY* b) { coedges_rw(*loop_of(b)).push_back(loop_of(donor)->coedges()[1]); },
         [](BODY* b) { coedges_rw(*loop_of(b)).pop_back(); }},
        {"wire added", false, nothing, [&](BODY* b) { wires_rw(*b).push_back(donor_wire->wires().front()); },
         [](BODY* b) { wires_rw(*b).pop_back(); }},
        {"coedge added to a wire", true, nothing,
         [&](BODY* b) { coedges_rw(*b->wires().front()).push_back(donor_wire->wires().front()->coedges()[1]); },
         [](BODY* b) { coedges_rw(*b->wires().front()).pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new body, so no kept box carries over from the case before.
        BODY* body = c.wire_body ? wire({QELposition(0, 0, 0), QELposition(1, 1, 1)}) : block(2, 2, 2);
        c.prepare(body);
        // Boxing before the change is essential: without a kept box there would be nothing to go
        // stale.
        const QELbox before = box_of(body);
        expect_same_box(before, walked_box(body));
        c.change(body);
        const QELbox after = box_of(body);
        expect_same_box(after, walked_box(body));
        expect_same_box(box_of(body), after); // and kept again
        // Giving the part back is itself a change to a boxed body, so the box is compared once
        // more.
        c.restore(body);
        expect_same_box(box_of(body), walked_box(body));
    }
}

// Faceting takes its relative tolerance from the body's local box, which it keeps as well.
TEST_F(ScopedHistoryTest, FacetingFollowsAChangedLocalBox) {
    BODY* cylinder = nullptr;
    ASSERT_TRUE(api_make_cylinder(1, 2, cylinder).ok());
    // Raises the box diagonal from about 3.46 (2 by 2 by 2) to about 100.04 (100 by 2 by 2), so
    // the permitted chordal error grows about 29 times.
    BODY* donor = block(100, 1, 1);
    EDGE* circle = edges_of(cylinder).front();
    facet_options_visualization relative;
    relative.set_normal_tolerance(90); // the chordal tolerance decides
    ASSERT_TRUE(api_facet_entity(cylinder, &relative).ok());
    // The number of points on the circle stands in for the tolerance that faceting used.
    const std::size_t small_box_points = read_chain(circle).size();

    lumps_rw(*cylinder).push_back(donor->lumps().front());
    ASSERT_TRUE(api_facet_entity(cylinder, &relative).ok());
    const std::size_t large_box_points = read_chain(circle).size();
    const QELbox local = walked_box(cylinder); // the cylinder is not placed: local is model
    facet_options_visualization absolute;
    absolute.set_normal_tolerance(90);
    // Works out the same tolerance by hand as the relative tolerance times the diagonal of the
    // walked box, and passes it as an absolute one.
    absolute.set_surface_tolerance(relative.relative_tolerance() * (local.high() - local.low()).len());
    ASSERT_TRUE(api_facet_entity(cylinder, &absolute).ok());
    EXPECT_EQ(large_box_points, read_chain(circle).size());
    // Without this the equality above could hold even if the tolerance had no effect on the
    // circle.
    EXPECT_LT(large_box_points, small_box_points);
    // The donor still lists this lump, so it must not stay in both bodies.
    lumps_rw(*cylinder).pop_back();
}

// Threads boxing the same fresh bodies race to fill their kept boxes; all see the walked box.
TEST_F(ScopedHistoryTest, ConcurrentReadersAllSeeTheWalkedBox) {
    std::vector<BODY*> bodies;
    std::vector<QELbox> expected;
    for (int i = 0; i < 64; ++i) {
        BODY* b = block(1 + i % 3, 2, 1 + i % 5);
        ASSERT_TRUE(api_transform_entity(b, QELtransf::rotation(0.1 * i, QELvector(1, i % 4, 2))).ok());
        bodies.push_back(b);
        // Taken from the faces alone, so the bodies still have no kept box of their own when the
        // threads start.
        expected.push_back(walked_box(b));
    }
    constexpr int kThreads = 4;
    // Sized before any thread starts, and each thread writes only to its own row, so the results
    // need no lock.
    std::vector<std::vector<QELbox>> seen(kThreads, std::vector<QELbox>(bodies.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it. The rest may be captured
        // by reference, since the threads are joined before those variables go away.
        threads.emplace_back([&, t] {
            // The first round races to fill the boxes; the later rounds mostly read what was kept.
            for (int round = 0; round < 3; ++round) {
                for (std::size_t k = 0; k < bodies.size(); ++k) {
                    // Half the threads walk backwards, so some meet a box another is filling.
                    const std::size_t i = t % 2 == 0 ? k : bodies.size() - 1 - k;
                    QELposition low, high;
                    // A failed call leaves the empty box in place. Its corners read as default
                    // positions, so the comparison after the join fails.
                    if (api_get_entity_box(bodies[i], low, high).ok()) seen[t][i] = QELbox(low, high);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "thread " << t << ", body " << i);
            expect_same_box(seen[t][i], expected[i]);
        }
    }
}
