/*
 * Checks the topology and geometry the primitive makers build. A shared table pairs each maker
 * with its expected counts, and the table-driven tests build every row afresh and examine counts
 * and ownership, loop closure and edge use, and the direction of planar faces. The later tests
 * take one shape each and pin down its exact parameter ranges, orientation and vertex positions.
 * Loop directions are worked out from the coedges' start and end points, with the sense of the
 * coedge taken into account.
 */
#include "ScopedHistory.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Maker = std::function<outcome(BODY*&)>;

// One row of the table. Zero faces marks a wire body, which the count test relies on when it
// checks is_wire_body().
struct Primitive {
    const char* name;
    Maker make;
    int faces, edges, vertices;
    bool closed_solid; // every edge used twice, in opposite senses
};

// The table is built once, on first use, and shared by the tests. A cylinder has a lateral face
// and two caps, and each of its two circles is one closed edge with one vertex. Bringing a cone to
// a point drops one cap with its circle, and the apex gets no vertex. An open wire through 3
// points has 2 edges, while a closed one through 4 points has 4, the last leading back to the
// start.
const std::vector<Primitive>& primitives() {
    static const std::vector<Primitive> list = {
        {"cuboid", [](BODY*& b) { return api_make_cuboid(1, 2, 3, b); }, 6, 12, 8, true},
        {"cylinder", [](BODY*& b) { return api_make_cylinder(1, 2, b); }, 3, 2, 2, true},
        {"frustum", [](BODY*& b) { return api_make_cone(2, 1, 3, b); }, 3, 2, 2, true},
        {"pointed cone", [](BODY*& b) { return api_make_cone(2, 0, 3, b); }, 2, 1, 1, true},
        {"cone pointing down", [](BODY*& b) { return api_make_cone(0, 2, 3, b); }, 2, 1, 1, true},
        {"sphere", [](BODY*& b) { return api_make_sphere(2, b); }, 1, 0, 0, true},
        {"torus", [](BODY*& b) { return api_make_torus(3, 1, b); }, 1, 0, 0, true},
        {"sheet", [](BODY*& b) { return api_make_planar_sheet(4, 2, b); }, 1, 4, 4, false},
        {"open wire",
         [](BODY*& b) {
             return api_make_wire({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0)}, false, b);
         },
         0, 2, 3, false},
        {"closed wire",
         [](BODY*& b) {
             return api_make_wire(
                 {QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0), QELposition(0, 1, 0)}, true, b);
         },
         0, 4, 4, false},
        {"circular wire",
         [](BODY*& b) { return api_make_circular_wire(QELposition(1, 2, 3), QELvector(1, 1, 0), 2, b); }, 0, 1, 1,
         false},
    };
    return list;
}

// A reversed coedge runs its edge backwards, so it starts at the edge's end vertex; coedge_end()
// mirrors this.
QELposition coedge_start(const COEDGE* c) {
    return (c->reversed() ? c->edge()->end() : c->edge()->start())->geometry()->coords();
}

QELposition coedge_end(const COEDGE* c) {
    return (c->reversed() ? c->edge()->start() : c->edge()->end())->geometry()->coords();
}

// The direction a planar loop turns about: Newell normal of its straight sides, or the
// circle's axis (flipped for a coedge against it) for a loop of one circle.
QELvector loop_turn(const LOOP* loop) {
    const auto& cs = loop->coedges();
    // A full circle has the same start and end point, so the sum below would give zero and the
    // axis is used instead. The cast to ELLIPSE relies on callers passing loops of planar faces,
    // where a loop of one closed edge is a circle.
    if (cs.size() == 1 && cs[0]->edge()->closed()) {
        const auto* circle = static_cast<const ELLIPSE*>(cs[0]->edge()->geometry());
        return circle->normal() * (cs[0]->reversed() ? -1.0 : 1.0);
    }
    QELvector n;
    for (const COEDGE* c : cs) {
        const QELposition a = coedge_start(c), b = coedge_end(c);
        // Adds one side's share of the normal. For the unit square (0,0), (1,0), (1,1), (0,1) at z
        // = 0, the z parts are 0, 0, 2 and 0, giving +2: twice the area, and positive for a
        // counter-clockwise loop. Running it the other way gives -2.
        n = n + QELvector((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                          (a.x() - b.x()) * (a.y() + b.y()));
    }
    return n;
}

TEST_F(ScopedHistoryTest, PrimitivesHaveTheirTopologyCounts) {
    for (const Primitive& p : primitives()) {
        SCOPED_TRACE(p.name);
        BODY* body = nullptr;
        ASSERT_TRUE(p.make(body).ok());
        ENTITY_LIST faces, edges, vertices;
        ASSERT_TRUE(api_get_faces(body, faces).ok());
        ASSERT_TRUE(api_get_edges(body, edges).ok());
        ASSERT_TRUE(api_get_vertices(body, vertices).ok());
        EXPECT_EQ(faces.iteration_count(), p.faces);
        EXPECT_EQ(edges.iteration_count(), p.edges);
        EXPECT_EQ(vertices.iteration_count(), p.vertices);
        EXPECT_EQ(is_wire_body(body), p.faces == 0);
        EXPECT_TRUE(is_BODY(body));

        // Every sub-entity leads up to the body.
        for (ENTITY_LIST* list : {&faces, &edges, &vertices}) {
            // Ownership must lead from any face, edge or vertex all the way to the body, not just
            // to the next level. The loop after this asks the same of the points beneath the
            // vertices.
            for (ENTITY* e : entities_of(*list))
                EXPECT_EQ(get_owner(e), body) << e->type_name();
        }
        for (ENTITY* v : entities_of(vertices))
            EXPECT_EQ(get_owner(static_cast<VERTEX*>(v)->geometry()), body);
    }
}

TEST_F(ScopedHistoryTest, LoopsAreClosedChainsAndSolidEdgesAreUsedTwiceInOppositeSenses) {
    for (const Primitive& p : primitives()) {
        SCOPED_TRACE(p.name);
        BODY* body = nullptr;
        ASSERT_TRUE(p.make(body).ok());
        // Gathers, per edge, the reversed flag of each coedge met while walking the loops. Bodies
        // without loops, such as wires, the sphere and the torus, leave it empty, so the edge
        // checks below have nothing to visit.
        std::map<const EDGE*, std::vector<bool>> senses;
        for (FACE* face : faces_of(body)) {
            for (LOOP* loop : face->loops()) {
                EXPECT_EQ(loop->owner(), face);
                const auto& cs = loop->coedges();
                for (std::size_t i = 0; i < cs.size(); ++i) {
                    EXPECT_EQ(cs[i]->owner(), loop);
                    // The index wraps, so the last coedge is compared with the first. In a loop of
                    // one closed edge, (0 + 1) % 1 is 0 and the coedge must meet itself.
                    const QELvector gap = coedge_start(cs[(i + 1) % cs.size()]) - coedge_end(cs[i]);
                    EXPECT_LT(gap.len(), 1e-12);
                    senses[cs[i]->edge()].push_back(cs[i]->reversed());
                }
            }
        }
        for (const auto& [edge, used] : senses) {
            // The edge's own list of coedges must agree with what the walk through the loops
            // found, so the links match in both directions.
            EXPECT_EQ(static_cast<int>(edge->coedges().size()), static_cast<int>(used.size()));
            if (p.closed_solid) {
                ASSERT_EQ(used.size(), 2u);
                // Two neighbouring faces run along their shared edge in opposite directions, so
                // exactly one of the two uses is reversed. A sheet's edges border one face and are
                // used once.
                EXPECT_NE(used[0], used[1]);
            } else {
                EXPECT_EQ(used.size(), 1u);
            }
        }
    }
}

TEST_F(ScopedHistoryTest, PlanarFacesPointOutAndTheirLoopsRunCounterClockwiseSeenFromOutside) {
    for (const Primitive& p : primitives()) {
        SCOPED_TRACE(p.name);
        BODY* body = nullptr;
        ASSERT_TRUE(p.make(body).ok());
        for (FACE* face : faces_of(body)) {
            // With no face reversed, the surface normal is also the face's outward normal, and the
            // checks below may use it directly.
            ASSERT_FALSE(face->reversed());
            // Wrapped in a string because comparing two character pointers would compare
            // addresses, not text. The result also guards the cast to PLANE further down.
            const bool planar = std::string(face->geometry()->type_name()) == "plane";
            for (LOOP* loop : face->loops()) {
                for (COEDGE* c : loop->coedges())
                    EXPECT_EQ(c->geometry() != nullptr, !planar); // pcurve on curved faces
            }
            if (!planar) continue;
            const auto* plane = static_cast<const PLANE*>(face->geometry());
            ASSERT_EQ(face->loops().size(), 1u);
            // The % operator is the dot product. A positive value means that the loop turns
            // counter-clockwise about the face normal.
            EXPECT_GT(loop_turn(face->loops()[0]) % plane->normal(), 0.0);
            if (p.closed_solid) {
                // The closed solids with planar faces are built around the origin, so the origin
                // lies inside them. An outward normal therefore points the same way as the vector
                // from the origin to the plane. A sheet has no inside and is left out.
                EXPECT_GT((plane->root() - QELposition()) % plane->normal(), 0.0);
            }
        }
    }
}

TEST_F(ScopedHistoryTest, CylinderFollowsTheRevolvedFaceConventions) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cylinder(2, 6, body).ok());
    // The order matters here: the lateral face is expected first, ahead of the two caps.
    const std::vector<FACE*> faces = faces_of(body);
    ASSERT_EQ(faces.size(), 3u);

    FACE* lateral = faces[0];
    // A cylinder has no surface type of its own: it is a cone whose base and top radii are equal.
    ASSERT_STREQ(lateral->geometry()->type_name(), "cone");
    const auto* cone = static_cast<const CONE*>(lateral->geometry());
    // The body is centred on the origin, so a height of 6 puts the base at z = -3 and the top at z
    // = 3. The v range below is measured from the base and so runs from 0 to 6.
    EXPECT_EQ(cone->base_centre().z(), -3);
    EXPECT_EQ(cone->height(), 6);
    EXPECT_EQ(cone->base_radius(), 2);
    EXPECT_EQ(cone->top_radius(), 2);
    EXPECT_EQ(cone->axis().z(), 1);
    EXPECT_EQ(lateral->u_range().start_pt(), 0);
    EXPECT_NEAR(lateral->u_range().end_pt(), kTwoPi, 1e-12);
    EXPECT_EQ(lateral->v_range().start_pt(), 0);
    EXPECT_EQ(lateral->v_range().end_pt(), 6);

    // Bounded in v by the base circle (along it) then the top circle (against it).
    ASSERT_EQ(lateral->loops().size(), 2u);
    const double heights[2] = {-3, 3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "base circle" : "top circle");
        ASSERT_EQ(lateral->loops()[i]->coedges().size(), 1u);
        const COEDGE* c = lateral->loops()[i]->coedges()[0];
        // Only the top circle is run backwards here. As the edges of a solid are used in opposite
        // senses, the caps run them the other way: the base cap against its circle, the top cap
        // along it.
        EXPECT_EQ(c->reversed(), i == 1);
        EXPECT_TRUE(is_PCURVE(c->geometry()));
        const EDGE* edge = c->edge();
        EXPECT_TRUE(edge->closed());
        EXPECT_EQ(edge->start_param(), 0);
        EXPECT_NEAR(edge->end_param(), kTwoPi, 1e-12);
        ASSERT_STREQ(edge->geometry()->type_name(), "ellipse");
        const auto* circle = static_cast<const ELLIPSE*>(edge->geometry());
        EXPECT_EQ(circle->radius(), 2);
        EXPECT_EQ(circle->centre().z(), heights[i]);
        const QELposition v = edge->start()->geometry()->coords(); // the vertex sits at t = 0
        // At t = 0 a circle of radius 2 about the z axis is at (2, 0), so the one vertex marks
        // where the closed edge both starts and ends.
        EXPECT_NEAR(v.x(), 2, 1e-12);
        EXPECT_NEAR(v.y(), 0, 1e-12);
        EXPECT_NEAR(v.z(), heights[i], 1e-12);
    }
}

TEST_F(ScopedHistoryTest, StraightEdgesAreParametrisedByArcLength) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(2, 4, 6, body).ok());
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(body, edges).ok());
    for (ENTITY* e : entities_of(edges)) {
        const auto* edge = static_cast<const EDGE*>(e);
        ASSERT_STREQ(edge->geometry()->type_name(), "straight");
        const auto* line = static_cast<const STRAIGHT*>(edge->geometry());
        const QELposition a = edge->start()->geometry()->coords(), b = edge->end()->geometry()->coords();
        EXPECT_EQ(edge->start_param(), 0);
        // The parameter runs from 0 to the edge's length, so 2, 4 or 6 for this cuboid. Together
        // with a unit direction and a root at the start vertex, the point at parameter t is root +
        // t * direction, and t is a true distance.
        EXPECT_NEAR(edge->end_param(), (b - a).len(), 1e-12);
        EXPECT_NEAR(line->direction().len(), 1, 1e-12);
        EXPECT_LT((line->root() - a).len(), 1e-12);
    }
}

TEST_F(ScopedHistoryTest, SphereAndTorusAreSingleParameterRectangles) {
    BODY* sphere = nullptr;
    BODY* torus = nullptr;
    ASSERT_TRUE(api_make_sphere(5, sphere).ok());
    ASSERT_TRUE(api_make_torus(5, 1, torus).ok());
    const FACE* s = faces_of(sphere)[0];
    // With no loops, the face is bounded by its parameter ranges alone.
    EXPECT_TRUE(s->loops().empty());
    // On the sphere v is the latitude, from minus to plus a quarter turn, pole to pole.
    EXPECT_NEAR(s->v_range().start_pt(), -kTwoPi / 4, 1e-12);
    EXPECT_NEAR(s->v_range().end_pt(), kTwoPi / 4, 1e-12);
    EXPECT_EQ(static_cast<const SPHERE*>(s->geometry())->radius(), 5);
    const FACE* t = faces_of(torus)[0];
    EXPECT_TRUE(t->loops().empty());
    // On the torus v goes once round the tube, so its length is a full turn; the check leaves open
    // where the range begins.
    EXPECT_NEAR(t->v_range().length(), kTwoPi, 1e-12);
    EXPECT_EQ(static_cast<const TORUS*>(t->geometry())->minor_radius(), 1);
}

} // namespace
