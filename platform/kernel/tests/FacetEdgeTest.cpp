/*
 * Checks api_facet_edge, which turns an edge into a linked chain of points that belongs to the
 * caller and is not stored on the edge. The tests measure the chain against the edge's curve: its
 * ends, its distance from the curve, segment lengths and turns. They also cover the frame of the
 * points and refused arguments. A chain is released through api_delete_all_AF_POINTs, given its
 * head.
 */
#include "FacetFixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<QELposition> chain_from(AF_POINT* head) {
    std::vector<QELposition> out;
    for (AF_POINT* p = head; p != nullptr; p = p->next(0))
        out.push_back(p->get_position());
    return out;
}

/// Distance of `p` from the curve of `edge` (a line or a circle).
double curve_distance(const EDGE* edge, const QELposition& p) {
    if (const auto* circle = dynamic_cast<const ELLIPSE*>(edge->geometry())) {
        const QELvector rel = p - circle->centre();
        const double along = rel % circle->normal();
        // Joins the miss in the circle's plane with the height above it. For radius 2, a point 5
        // from the axis and 4 above the plane gives hypot(3, 4) = 5.
        return std::hypot((rel - circle->normal() * along).len() - circle->radius(), along);
    }
    // Whatever is not an ELLIPSE is taken for a straight line, so other curves must not come here.
    // The cross product's length is the distance, given a direction of length 1.
    const auto* line = static_cast<const STRAIGHT*>(edge->geometry());
    return ((p - line->root()) * line->direction()).len();
}

TEST_F(ScopedHistoryTest, FacetEdgeGivesATemporaryChainWithinItsLimits) {
    struct Case {
        const char* name;
        std::function<EDGE*()> make;
        double tol, angle_degrees, max_len;
        int points; ///< expected count, 0: not fixed
    };
    const auto line = [] {
        EDGE* e = nullptr;
        api_make_free_line_edge(QELposition(0, 0, 0), QELposition(3, 4, 0), e);
        return e;
    };
    const auto quarter = [] {
        EDGE* e = nullptr;
        api_make_free_arc_edge(QELposition(1, 1, 1), QELvector(0, 0, 1), 2, 0, kPi / 2, e);
        return e;
    };
    const auto circle = [] {
        BODY* wire = nullptr;
        api_make_circular_wire(QELposition(1, 2, 3), QELvector(1, 1, 0), 2, wire);
        return edges_of(wire).front();
    };
    // The line is 5 long, so segments of at most 1 make 5 of them and 6 points. The quarter arc
    // turns 90 degrees, so 5 degree steps make 18 segments and 19 points; its tolerance of 10 is
    // too loose on a radius of 2 to add more.
    const Case cases[] = {
        {"line", line, 1e-5, 0, 0, 2},           {"line, longest segment 1", line, 1e-5, 0, 1, 6},
        {"quarter arc", quarter, 1e-3, 0, 0, 0}, {"quarter arc, 5 degrees", quarter, 10, 5, 0, 19},
        {"full circle", circle, 1e-4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDGE* edge = c.make();
        ASSERT_NE(edge, nullptr);
        const long long before = quor_get_memory_stats().live_blocks;
        int npts = 0;
        AF_POINT* head = nullptr;
        ASSERT_TRUE(api_facet_edge(edge, c.tol, c.angle_degrees, c.max_len, npts, head).ok());
        const std::vector<QELposition> chain = chain_from(head);
        ASSERT_EQ(static_cast<int>(chain.size()), npts);
        if (c.points > 0) {
            EXPECT_EQ(npts, c.points);
        }
        EXPECT_TRUE(same_position(chain.front(), edge->start()->geometry()->coords()));
        EXPECT_TRUE(same_position(chain.back(), edge->end()->geometry()->coords()));
        for (std::size_t i = 1; i < chain.size(); ++i) {
            EXPECT_LT(curve_distance(edge, chain[i]), 1e-12);
            // On an arc the middle of a chord lies farthest from the curve, so this one point
            // tests the whole segment.
            EXPECT_LE(curve_distance(edge, chain[i - 1] + (chain[i] - chain[i - 1]) * 0.5), c.tol);
            if (c.max_len > 0) {
                EXPECT_LE((chain[i] - chain[i - 1]).len(), c.max_len + 1e-12);
            }
        }
        if (c.angle_degrees > 0) {
            for (std::size_t i = 2; i < chain.size(); ++i) {
                const double turn = normalise(chain[i - 1] - chain[i - 2]) % normalise(chain[i] - chain[i - 1]);
                // The dot product of two unit directions is the cosine of the turn, and a smaller
                // turn has a larger cosine, hence GE.
                EXPECT_GE(turn, std::cos(c.angle_degrees * kPi / 180.0) - 1e-12);
            }
        }
        // Linked both ways, and not stored on the edge.
        AF_POINT* tail = head;
        while (tail->next(0) != nullptr)
            tail = tail->next(0);
        // Counts the tail itself, as the loop adds one only when there is a point before it.
        int backwards = 1;
        for (AF_POINT* p = tail; p->next(1) != nullptr; p = p->next(1))
            ++backwards;
        EXPECT_EQ(backwards, npts);
        EXPECT_TRUE(read_chain(edge).empty());

        EXPECT_TRUE(api_delete_all_AF_POINTs(head).ok());
        EXPECT_EQ(quor_get_memory_stats().live_blocks, before);
    }
}

TEST_F(ScopedHistoryTest, FacetEdgePointsAreInTheBodysLocalFrame) {
    BODY* wire = nullptr;
    ASSERT_TRUE(api_make_circular_wire(QELposition(0, 0, 0), QELvector(0, 0, 1), 2, wire).ok());
    ASSERT_TRUE(api_transform_entity(wire, QELtransf::translation(QELvector(100, 0, 0))).ok());
    int npts = 0;
    AF_POINT* head = nullptr;
    ASSERT_TRUE(api_facet_edge(edges_of(wire).front(), 1e-3, 0, 0, npts, head).ok());
    // In world coordinates the points would be at least 98 from the origin.
    for (const QELposition& p : chain_from(head))
        EXPECT_NEAR((p - QELposition()).len(), 2.0, 1e-12);
    EXPECT_TRUE(api_delete_all_AF_POINTs(head).ok());
}

TEST_F(ScopedHistoryTest, FacetEdgeRefusesBadArgumentsAndWritesNothing) {
    EDGE* edge = nullptr;
    ASSERT_TRUE(api_make_free_line_edge(QELposition(0, 0, 0), QELposition(1, 0, 0), edge).ok());
    struct Case {
        const char* name;
        EDGE* edge;
        double tol, angle, max_len;
        err_mess_type err;
    };
    // Ordered comparisons with NaN are false, so a plain test for tol <= 0 would let it through.
    const double nan = std::nan("");
    const Case cases[] = {
        {"null edge", nullptr, 1e-3, 0, 0, QUOR_NULL_ENTITY},
        {"zero tolerance", edge, 0, 0, 0, QUOR_BAD_ARGUMENT},
        {"NaN tolerance", edge, nan, 0, 0, QUOR_BAD_ARGUMENT},
        {"negative angle", edge, 1e-3, -1, 0, QUOR_BAD_ARGUMENT},
        {"negative length", edge, 1e-3, 0, -1, QUOR_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No count can be -7, so finding it unchanged shows that nothing was written.
        int npts = -7;
        AF_POINT* head = nullptr;
        EXPECT_EQ(api_facet_edge(c.edge, c.tol, c.angle, c.max_len, npts, head).error_number(), c.err);
        EXPECT_EQ(npts, -7);
        EXPECT_EQ(head, nullptr);
    }
    EXPECT_TRUE(api_delete_all_AF_POINTs(nullptr).ok());
}

} // namespace
