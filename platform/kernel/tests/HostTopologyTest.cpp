/*
 * Checks that a body built from ready-made triangles, polylines and loops keeps them as given, and
 * that faceting, boxes, transforms, attributes, ids and deletion work on it. host_body fills the
 * input data, api_make_body_from_topology turns it into entities, and the tests compare those with
 * the same data, using one set of indices for both. Those indices hold only while host_body adds
 * its items in the order of the enumerations. The expected entity, block and box figures also
 * follow from that body, so a change to it must be carried through to them. Evaluation of
 * polylines and mesh surfaces is tested on small arrays of its own.
 */
#include "FacetFixtures.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// NaN needs a case beside infinity: it compares false with every number, so a check written as
// "greater than a limit" would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The vertices and edges of the host body below, by index.
enum Vertex { kOuter0 = 0, kHole0 = 4, kSeamLow = 8, kSeamHigh = 9, kVertices = 10 };
// The seam sits between the two circles because host_body adds it while handling the lower one.
// Loops name edges by these numbers, so moving a push_back there without changing this would bind
// loops to the wrong edges.
enum Edge { kOuterEdge0 = 0, kHoleEdge0 = 4, kLowCircle = 8, kSeam = 9, kHighCircle = 10, kEdges = 11 };
// The order must be that of data.faces at the end of host_body.
enum Face { kPlate, kTube, kCap, kLoopless, kFaces };

// Positions and normals grow in step, three numbers each, so node i starts at 3 * i in both
// arrays.
void add_node(body_face_data& face, const QELposition& p, const QELvector& n) {
    face.nodes.insert(face.nodes.end(), {p.x(), p.y(), p.z()});
    face.normals.insert(face.normals.end(), {n.x(), n.y(), n.z()});
}

// The column counts quarter turns: 0 gives (6, 0), 1 gives (5, 1), 2 gives (4, 0) and 3 gives (5,
// -1), up to rounding. Callers pass k % 4, because the sine of a full turn computed this way is
// not exactly 0 and column 4 would miss column 0 by a rounding error.
QELposition tube_point(int column, double z) {
    constexpr double kQuarter = 1.5707963267948966;
    return QELposition(5 + std::cos(column * kQuarter), std::sin(column * kQuarter), z);
}

/// A body as a CAD reader would bring it, in four faces:
///  - a square plate in z = 0 (x, y in [-2, 2]) with a square hole (x, y in [-1, 1]): two loops;
///  - a tube of radius 1 about the line x = 5, y = 0, z in [0, 2], cut open along a seam edge
///    that its one loop runs twice, up and down, between its two circles;
///  - a cap on top of the tube, sharing the upper circle with it;
///  - a triangle in z = -1 bounded by no loop at all.
/// Circles are closed polylines of four segments; the seam goes from (6, 0, 0) to (6, 0, 2).
body_topology_data host_body() {
    body_topology_data data;
    const double outer[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    for (const auto& c : outer)
        data.vertices.push_back({QELposition(c[0], c[1], 0)});
    // Halving the outer corners gives the hole the same turning sense as the outer square,
    // counter-clockwise seen from above. That is why its loop has to use the edges reversed.
    for (const auto& c : outer)
        data.vertices.push_back({QELposition(c[0] / 2, c[1] / 2, 0)});
    data.vertices.push_back({tube_point(0, 0)});
    data.vertices.push_back({tube_point(0, 2)});
    for (int ring : {kOuter0, kHole0}) {
        for (int i = 0; i < 4; ++i) {
            // Edge i of a ring runs from corner i to the next, and the modulo closes the ring: the
            // last hole edge, 7, goes from vertex 7 to vertex 4.
            const int a = ring + i, b = ring + (i + 1) % 4;
            data.edges.push_back({a, b, {data.vertices[a].position, data.vertices[b].position}});
        }
    }
    for (int v : {kSeamLow, kSeamHigh}) {
        std::vector<QELposition> circle;
        // Five points for four segments: k = 4 repeats the first point exactly, which closes the
        // polyline. The edge's start and end vertex are likewise the same one.
        for (int k = 0; k <= 4; ++k)
            circle.push_back(tube_point(k % 4, v == kSeamLow ? 0 : 2));
        data.edges.push_back({v, v, circle});
        // Added in the first pass, so that it gets index 9, after the lower circle at 8 and before
        // the upper one at 10.
        if (v == kSeamLow) data.edges.push_back({kSeamLow, kSeamHigh, {tube_point(0, 0), tube_point(0, 2)}});
    }

    body_face_data plate;
    // Node i of the plate is vertex i: 0 to 3 are the outer corners and 4 to 7 the hole's. The
    // triangles below rely on this.
    for (int v = kOuter0; v < kSeamLow; ++v)
        add_node(plate, data.vertices[v].position, QELvector(0, 0, 1));
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // Two triangles fill the strip between outer side i and hole side i, eight in all. For i =
        // 0 they are (0, 1, 5) and (0, 5, 4); for i = 3, j wraps to 0 and they are (3, 0, 4) and
        // (3, 4, 7). They wind counter-clockwise, in agreement with the normal +z.
        plate.triangles.insert(plate.triangles.end(), {i, j, 4 + j, i, 4 + j, 4 + i});
    }
    plate.loops.push_back({{0, false}, {1, false}, {2, false}, {3, false}});
    // Reversed edges must also be listed backwards to join end to start: edge 7 reversed runs from
    // vertex 4 to 7, edge 6 from 7 to 6, edge 5 from 6 to 5, and edge 4 from 5 back to 4.
    plate.loops.push_back({{7, true}, {6, true}, {5, true}, {4, true}});

    body_face_data tube;
    // Two rows of five nodes: 0 to 4 at z = 0 and 5 to 9 at z = 2. The fifth column repeats the
    // position of the first, so that each side of the seam has nodes of its own, as on a surface
    // that is cut open.
    for (double z : {0.0, 2.0}) {
        for (int k = 0; k <= 4; ++k) {
            const QELposition p = tube_point(k % 4, z);
            // The offset from the axis serves as the normal without scaling, since the radius is
            // 1.
            add_node(tube, p, QELvector(p.x() - 5, p.y(), 0));
        }
    }
    // Unlike on the plate, the column does not wrap: the last strip, k = 3, uses nodes 3, 4, 9 and
    // 8 and so ends on the far side of the seam, not back at nodes 0 and 5.
    for (int k = 0; k < 4; ++k)
        tube.triangles.insert(tube.triangles.end(), {k, k + 1, 5 + k + 1, k, 5 + k + 1, 5 + k});
    // Walked through the vertices: round the lower circle at 8, up the seam to 9, round the upper
    // circle backwards, and down the seam to 8 again.
    tube.loops.push_back({{kLowCircle, false}, {kSeam, false}, {kHighCircle, true}, {kSeam, true}});

    body_face_data cap;
    // The centre is node 0 and the rim nodes are 1 to 4. The fan below wraps at the last rim node,
    // so its fourth triangle is (0, 4, 1).
    add_node(cap, QELposition(5, 0, 2), QELvector(0, 0, 1));
    for (int k = 0; k < 4; ++k)
        add_node(cap, tube_point(k, 2), QELvector(0, 0, 1));
    for (int k = 0; k < 4; ++k)
        cap.triangles.insert(cap.triangles.end(), {0, 1 + k, 1 + (k + 1) % 4});
    // The cap runs the upper circle forwards and the tube runs it backwards, so the two faces use
    // their common edge in opposite directions.
    cap.loops.push_back({{kHighCircle, false}});

    body_face_data loopless;
    for (const QELposition& p : {QELposition(0, 0, -1), QELposition(1, 0, -1), QELposition(0, 1, -1)})
        add_node(loopless, p, QELvector(0, 0, -1));
    // The order 0, 2, 1 winds clockwise seen from above, so that the triangle faces down like its
    // normals.
    loopless.triangles = {0, 2, 1};

    data.faces = {plate, tube, cap, loopless};
    return data;
}

// Regroups the flat arrays into the form the comparisons take, without any arithmetic, so the
// numbers stay exactly those given. It expects as many normals as nodes, since one index walks
// both arrays.
MeshData given_mesh(const body_face_data& face) {
    MeshData m;
    for (std::size_t i = 0; i < face.nodes.size(); i += 3) {
        m.nodes.emplace_back(face.nodes[i], face.nodes[i + 1], face.nodes[i + 2]);
        m.normals.emplace_back(face.normals[i], face.normals[i + 1], face.normals[i + 2]);
    }
    for (std::size_t i = 0; i < face.triangles.size(); i += 3)
        m.triangles.push_back({face.triangles[i], face.triangles[i + 1], face.triangles[i + 2]});
    return m;
}

void expect_same_points(const std::vector<QELposition>& got, const std::vector<QELposition>& expected) {
    // A wrong size ends only this helper, before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(same_position(got[i], expected[i])) << "point " << i;
}

void expect_same_mesh(const MeshData& got, const MeshData& expected) {
    expect_same_points(got.nodes, expected.nodes);
    ASSERT_EQ(got.normals.size(), expected.normals.size());
    for (std::size_t i = 0; i < got.normals.size(); ++i) {
        // Compared with == and no tolerance: the normals must come back as given, and a change in
        // the last bit already fails.
        EXPECT_TRUE(got.normals[i].x() == expected.normals[i].x() && got.normals[i].y() == expected.normals[i].y() &&
                    got.normals[i].z() == expected.normals[i].z())
            << "normal " << i;
    }
    EXPECT_EQ(got.triangles, expected.triangles);
    EXPECT_EQ(got.other_polygons, 0);
}

// A small tolerance is needed here, unlike in the mesh comparison, because tube points and rotated
// boxes come from sines and cosines that are not exact.
void expect_box(ENTITY* e, const QELposition& low, const QELposition& high) {
    QELposition got_low, got_high;
    ASSERT_TRUE(api_get_entity_box(e, got_low, got_high).ok());
    for (int k = 0; k < 3; ++k) {
        const double gl[3] = {got_low.x(), got_low.y(), got_low.z()};
        const double gh[3] = {got_high.x(), got_high.y(), got_high.z()};
        const double el[3] = {low.x(), low.y(), low.z()};
        const double eh[3] = {high.x(), high.y(), high.z()};
        EXPECT_NEAR(gl[k], el[k], 1e-12) << "low " << k;
        EXPECT_NEAR(gh[k], eh[k], 1e-12) << "high " << k;
    }
}

class HostTopologyTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        data_ = host_body();
        // A failed assertion here keeps the test body from running, so the tests may use body_ and
        // made_ without checking them again.
        ASSERT_TRUE(api_make_body_from_topology(data_, body_, &made_).ok());
    }

    // Kept after the body is made, as the expected values: entry i of each list here corresponds
    // to entry i of the matching list in made_.
    body_topology_data data_;
    BODY* body_ = nullptr;
    body_topology_entities made_;
};

TEST_F(HostTopologyTest, TopologyFollowsTheDataWithEdgesAndVerticesShared) {
    ASSERT_EQ(made_.faces.size(), std::size_t{kFaces});
    ASSERT_EQ(made_.edges.size(), std::size_t{kEdges});
    ASSERT_EQ(made_.vertices.size(), std::size_t{kVertices});
    EXPECT_EQ(faces_of(body_), made_.faces);
    // The loops hold 13 coedges over 11 edges, so this count shows that an edge used twice is
    // listed once.
    EXPECT_EQ(edges_of(body_).size(), std::size_t{kEdges});
    EXPECT_EQ(queried<VERTEX>(&api_get_vertices, body_).size(), std::size_t{kVertices});
    ASSERT_EQ(body_->lumps().size(), 1u);
    ASSERT_EQ(body_->lumps()[0]->shells().size(), 1u);
    EXPECT_EQ(body_->lumps()[0]->shells()[0]->faces().size(), std::size_t{kFaces});

    // The plate: an outer loop and a hole, the hole run against its edges.
    FACE* plate = made_.faces[kPlate];
    ASSERT_EQ(plate->loops().size(), 2u);
    // The loop was given as edges 7, 6, 5, 4, so its first coedge must lie on edge 7. This shows
    // that the given order is kept.
    EXPECT_EQ(plate->loops()[1]->coedges()[0]->edge(), made_.edges[kHoleEdge0 + 3]);
    EXPECT_TRUE(plate->loops()[1]->coedges()[0]->reversed());
    EXPECT_EQ(edges_of(plate).size(), 8u);

    // The tube's loop runs the seam up and down: one edge, two coedges of one loop.
    FACE* tube = made_.faces[kTube];
    ASSERT_EQ(tube->loops().size(), 1u);
    const auto coedges = tube->loops()[0]->coedges();
    ASSERT_EQ(coedges.size(), 4u);
    EDGE* seam = made_.edges[kSeam];
    EXPECT_EQ(coedges[1]->edge(), seam);
    EXPECT_EQ(coedges[3]->edge(), seam);
    EXPECT_FALSE(coedges[1]->reversed());
    EXPECT_TRUE(coedges[3]->reversed());
    EXPECT_EQ(seam->coedges().size(), 2u);
    // Four coedges but three edges: the seam counts once.
    EXPECT_EQ(edges_of(tube).size(), 3u);
    EXPECT_EQ(seam->start(), made_.vertices[kSeamLow]);
    EXPECT_EQ(seam->end(), made_.vertices[kSeamHigh]);

    // The upper circle is closed, and shared by the tube and the cap.
    EDGE* high = made_.edges[kHighCircle];
    EXPECT_TRUE(high->closed());
    ASSERT_EQ(high->coedges().size(), 2u);
    // From coedge to loop to face. The tube comes first because its face precedes the cap in the
    // data.
    EXPECT_EQ(high->coedges()[0]->owner()->owner(), tube);
    EXPECT_EQ(high->coedges()[1]->owner()->owner(), made_.faces[kCap]);
    // The circle both starts and ends at this vertex, yet must be listed once.
    EXPECT_EQ(made_.vertices[kSeamHigh]->edges().size(), 2u); // the seam and the upper circle

    EXPECT_TRUE(made_.faces[kLoopless]->loops().empty());
    EXPECT_TRUE(edges_of(made_.faces[kLoopless]).empty());

    for (FACE* face : made_.faces)
        EXPECT_EQ(get_owner(face), body_);
    // An edge may border two faces, so its owner is the body and not one of the faces.
    for (EDGE* edge : made_.edges)
        EXPECT_EQ(edge->owner(), body_);
    for (VERTEX* vertex : made_.vertices)
        EXPECT_EQ(vertex->owner(), body_);
}

TEST_F(HostTopologyTest, GeometryKeepsTheGivenArraysExactly) {
    for (int f = 0; f < kFaces; ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const auto* surface = dynamic_cast<const MESH_SURFACE*>(made_.faces[f]->geometry());
        ASSERT_NE(surface, nullptr);
        EXPECT_STREQ(surface->type_name(), "mesh surface");
        const MeshData given = given_mesh(data_.faces[f]);
        ASSERT_EQ(surface->node_count(), static_cast<int>(given.nodes.size()));
        EXPECT_EQ(surface->normal_count(), surface->node_count());
        ASSERT_EQ(surface->triangle_count(), static_cast<int>(given.triangles.size()));
        MeshData kept;
        kept.nodes.assign(surface->nodes(), surface->nodes() + surface->node_count());
        kept.normals.assign(surface->normals(), surface->normals() + surface->node_count());
        for (int t = 0; t < surface->triangle_count(); ++t) {
            // Corner indices lie flat, three to a triangle, so triangle t starts at 3 * t.
            const int* c = surface->triangles() + 3 * t;
            kept.triangles.push_back({c[0], c[1], c[2]});
        }
        expect_same_mesh(kept, given);
    }
    for (int e = 0; e < kEdges; ++e) {
        SCOPED_TRACE(testing::Message() << "edge " << e);
        const auto* polyline = dynamic_cast<const POLYLINE*>(made_.edges[e]->geometry());
        ASSERT_NE(polyline, nullptr);
        EXPECT_STREQ(polyline->type_name(), "polyline");
        expect_same_points({polyline->points(), polyline->points() + polyline->point_count()}, data_.edges[e].points);
        EXPECT_EQ(made_.edges[e]->start_param(), 0.0);
        // The parameter is the arc length along the chords, not an angle: a circle edge here ends
        // at four times the square root of 2, about 5.657, and not at 2 pi.
        EXPECT_DOUBLE_EQ(made_.edges[e]->end_param(), polyline->length());
    }
}

TEST(HostGeometryTest, EvaluationFollowsArcLengthAndTriangleWeights) {
    // The repeated point makes a piece of length zero, which evaluation has to pass without
    // dividing by its length. The total is 3 + 0 + 4 = 7, and parameter 5 lies 2 into the last
    // piece, at (3, 2, 0).
    const QELposition bend[] = {QELposition(0, 0, 0), QELposition(3, 0, 0), QELposition(3, 0, 0), QELposition(3, 4, 0)};
    const POLYLINE polyline(bend, 4);
    const double nodes[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0};
    const double normals[] = {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0};
    // The whole part of u picks the triangle; its fraction weighs the second node and v the third,
    // with the rest left to the first. So (1, 1) is triangle 1 with all weight on its third node,
    // node 2 at (0, 2, 0). At u = 2, one past the last triangle, the last one is used with full
    // weight on its second node, node 3 at (2, 2, 0).
    const int triangles[] = {0, 1, 2, 1, 3, 2};
    const MESH_SURFACE surface(nodes, normals, 4, triangles, 2);
    struct Case {
        const char* name;
        QELposition got, expected;
    };
    const Case cases[] = {
        {"polyline start", polyline.eval(0), QELposition(0, 0, 0)},
        {"polyline within the first piece", polyline.eval(1.5), QELposition(1.5, 0, 0)},
        {"polyline past a repeated point", polyline.eval(5), QELposition(3, 2, 0)},
        {"polyline beyond its end", polyline.eval(99), QELposition(3, 4, 0)},
        {"polyline before its start", polyline.eval(-1), QELposition(0, 0, 0)},
        {"first triangle's first node", surface.eval(0, 0), QELposition(0, 0, 0)},
        {"first triangle's middle", surface.eval(1.0 / 3, 1.0 / 3), QELposition(2.0 / 3, 2.0 / 3, 0)},
        {"second triangle's third node", surface.eval(1, 1), QELposition(0, 2, 0)},
        {"the top end: the last triangle's second node", surface.eval(2, 0), QELposition(2, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR((c.got - c.expected).len(), 0.0, 1e-12);
    }
    EXPECT_DOUBLE_EQ(polyline.length(), 7.0);
    // Triangle 0 with weights 0, 0.5 and 0.5: the mix of (0, 0, 1) and (1, 0, 0) is (0.5, 0, 0.5),
    // which scaled to unit length has the square root of 0.5 in x and z.
    const QELunit_vector between = surface.eval_normal(0.5, 0.5); // halfway from +z to +x
    EXPECT_NEAR(between.x(), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(between.z(), std::sqrt(0.5), 1e-12);
}

TEST_F(HostTopologyTest, CreationPostsEveryEntityAsCreated) {
    int creates = 0;
    for (BULLETIN* b = active()->bb()->start_bulletin(); b != nullptr; b = b->next()) {
        EXPECT_EQ(b->type(), CREATE_BULLETIN);
        ++creates;
    }
    // body, lump, shell; faces and surfaces; 2 + 1 + 1 loops with 8 + 4 + 1 coedges; edges and
    // curves; vertices and points.
    EXPECT_EQ(creates, 3 + 2 * kFaces + 4 + 13 + 2 * kEdges + 2 * kVertices);
}

TEST_F(HostTopologyTest, FacetingHandsBackTheTriangulationAndPolylinesWhateverTheTolerances) {
    struct Case {
        const char* name;
        double relative, normal_degrees;
    };
    const Case cases[] = {{"fine", 1e-6, 0.5}, {"coarse", 0.5, 90}};
    // Taken after the body exists, so that the differences below count facet data alone.
    const long long bare = quor_get_memory_stats().live_blocks;
    long long points = 0;
    // Eight straight edges and the seam have two points each and the two circles five each: 18 +
    // 10 = 28.
    for (const body_edge_data& edge : data_.edges)
        points += static_cast<long long>(edge.points.size());
    // The second round facets a body that already has facets. The same block count must come out
    // again, 4 + 28 = 32, which shows that old facets are replaced and not added to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        facet_options_visualization options;
        options.set_relative_tolerance(c.relative);
        options.set_normal_tolerance(c.normal_degrees);
        const int stamp = active()->stamp;
        ASSERT_TRUE(api_facet_entity(body_, &options).ok());
        EXPECT_EQ(active()->stamp, stamp); // derived data, not a change
        for (int f = 0; f < kFaces; ++f) {
            SCOPED_TRACE(testing::Message() << "face " << f);
            expect_same_mesh(read_mesh(made_.faces[f]), given_mesh(data_.faces[f]));
        }
        for (int e = 0; e < kEdges; ++e) {
            SCOPED_TRACE(testing::Message() << "edge " << e);
            expect_same_points(read_chain(made_.edges[e]), data_.edges[e].points);
            int npts = 0;
            AF_POINT* head = nullptr;
            // This call hands the caller a separate chain of points, which the test has to delete
            // itself; otherwise its points would upset the block count after the loop.
            ASSERT_TRUE(api_facet_edge(made_.edges[e], c.relative, c.normal_degrees, 0.01, npts, head).ok());
            EXPECT_EQ(npts, static_cast<int>(data_.edges[e].points.size()));
            std::vector<QELposition> chain;
            // The walk ends at null even on a closed circle, whose chain holds the repeated point
            // at its end instead of linking back to its head.
            for (AF_POINT* p = head; p != nullptr; p = p->next(0))
                chain.push_back(p->get_position());
            expect_same_points(chain, data_.edges[e].points);
            ASSERT_TRUE(api_delete_all_AF_POINTs(head).ok());
        }
        // One block a face, whatever its size, and one a facet point.
        EXPECT_EQ(quor_get_memory_stats().live_blocks - bare, kFaces + points);
    }
    ASSERT_TRUE(api_delete_entity_facets(body_).ok());
    EXPECT_EQ(GetSequentialMesh(made_.faces[kPlate]), nullptr);
    EXPECT_EQ(quor_get_memory_stats().live_blocks, bare);
}

TEST_F(HostTopologyTest, FacetCursorsStopAtTheEndsWithoutReadingOutside) {
    // The cap suits this test: its nodes all have x of at least 4 and its normals z = 1, so a zero
    // read below cannot come from a real node.
    ASSERT_TRUE(api_facet_entity(made_.faces[kCap]).ok());
    const SEQUENTIAL_MESH* mesh = GetSequentialMesh(made_.faces[kCap]);
    ASSERT_NE(mesh, nullptr);
    MESH_NODE node;
    EXPECT_EQ(mesh->node_position(node).x(), 0.0); // never set
    node.index = mesh->node_count() - 1;
    // A step returns 1 when the cursor stood on an item, even if it thereby leaves the last one;
    // only a step from outside returns 0. Hence a corner cursor on a triangle gives 1 three times
    // and then 0.
    EXPECT_EQ(mesh->next_node(node), 1); // off the last node
    EXPECT_EQ(mesh->next_node(node), 0); // past the end
    EXPECT_EQ(mesh->node_normal(node).z(), 0.0);
    MESH_POLYGON polygon;
    MESH_POLYNODE corner;
    EXPECT_EQ(mesh->polygon_node_count(polygon), 0);
    EXPECT_EQ(mesh->first_polynode(polygon, corner), 0);
    polygon.index = mesh->polygon_count() - 1;
    ASSERT_EQ(mesh->first_polynode(polygon, corner), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mesh->next_polynode(corner), 1);
    EXPECT_EQ(mesh->next_polynode(corner), 0);
    EXPECT_EQ(mesh->polynode_node_index(corner), -1);
    EXPECT_EQ(mesh->next_polygon(polygon), 1);
    EXPECT_EQ(mesh->next_polygon(polygon), 0);
}

TEST_F(HostTopologyTest, BoxesComeFromNodesAndPointsUnderTheTransform) {
    // The parts that reach furthest set the body's box: the plate gives the low x and both y
    // limits, the loopless triangle the low z, and the tube the high x and high z.
    expect_box(body_, QELposition(-2, -2, -1), QELposition(6, 2, 2));
    expect_box(made_.faces[kPlate], QELposition(-2, -2, 0), QELposition(2, 2, 0));
    expect_box(made_.faces[kTube], QELposition(4, -1, 0), QELposition(6, 1, 2));
    expect_box(made_.faces[kLoopless], QELposition(0, 0, -1), QELposition(1, 1, -1));
    expect_box(made_.edges[kSeam], QELposition(6, 0, 0), QELposition(6, 0, 2));
    expect_box(made_.vertices[kHole0], QELposition(-1, -1, 0), QELposition(-1, -1, 0));

    // A quarter turn about z, doubled, then moved up by 10: x' = -2y, y' = 2x, z' = 2z + 10.
    ASSERT_TRUE(api_transform_entity(body_, QELtransf::rotation(1.5707963267948966, QELvector(0, 0, 1)) *
                                                QELtransf::scaling(2) * QELtransf::translation(QELvector(0, 0, 10)))
                    .ok());
    // The factors of the product act from left to right. With the translation before the scaling,
    // the seam would run from z = 20 to 24 instead of 10 to 14.
    expect_box(body_, QELposition(-4, -4, 8), QELposition(4, 12, 14));
    expect_box(made_.edges[kSeam], QELposition(0, 12, 10), QELposition(0, 12, 14));
    // Facets stay in the local frame.
    ASSERT_TRUE(api_facet_entity(body_).ok());
    expect_same_mesh(read_mesh(made_.faces[kTube]), given_mesh(data_.faces[kTube]));
}

TEST_F(HostTopologyTest, AttributesAndIdsWorkOnEveryMadeEntity) {
    // One entity of each kind: body, face, edge and vertex.
    const std::vector<ENTITY*> entities = {body_, made_.faces[kTube], made_.edges[kSeam], made_.vertices[kSeamLow]};
    unsigned int host_id = 100;
    for (ENTITY* e : entities) {
        SCOPED_TRACE(e->type_name());
        ASSERT_TRUE(api_rh_set_entity_rgb(e, rgb_color(1, 0.5, 0)).ok());
        ASSERT_TRUE(api_rh_set_material_transparency(e, 0.25).ok());
        ASSERT_TRUE(api_add_generic_named_attribute(e, "name", 7).ok());
        // Every entity gets a different number, 101 to 104, so an id read from the wrong entity
        // would not match.
        ASSERT_TRUE(api_set_id_attribute(e, ++host_id).ok());
        const auto* rgb = static_cast<const ATTRIB_RGB*>(find_attrib(e, ATTRIB_RH_TYPE, ATTRIB_RGB_TYPE));
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->color().green(), 0.5);
        ATTRIB_GEN_NAME* name = nullptr;
        EXPECT_TRUE(api_find_named_attribute(e, "name", name).ok());
        const auto* id = static_cast<const ID_ATTRIB*>(find_attrib(e, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE));
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->get_id(), host_id);
    }
    int first = 0, second = 0, again = 0;
    // These ids are asked for, not set: the plate was given none above. Asking twice must give the
    // same number, and the number must lead back to its entity.
    ASSERT_TRUE(api_get_entity_id(made_.faces[kPlate], first).ok());
    ASSERT_TRUE(api_get_entity_id(made_.edges[kSeam], second).ok());
    ASSERT_TRUE(api_get_entity_id(made_.faces[kPlate], again).ok());
    EXPECT_NE(first, second);
    EXPECT_EQ(first, again);
    ENTITY* found = nullptr;
    ASSERT_TRUE(api_get_entity_from_id(second, found).ok());
    EXPECT_EQ(found, made_.edges[kSeam]);
}

// In a stream of its own, so that deleting the stream shows that everything went back.
TEST(HostTopologyMemoryTest, DeletionPostsEveryEntityAndGivesBackEveryBlock) {
    // Read before the stream is made, so that the stream's own blocks must be given back too.
    const long long before = quor_get_memory_stats().live_blocks;
    HISTORY_STREAM* previous = nullptr;
    HISTORY_STREAM* own = nullptr;
    ASSERT_TRUE(api_get_default_history(previous).ok());
    ASSERT_TRUE(api_create_history(own).ok());
    ASSERT_TRUE(api_set_default_history(own).ok());
    {
        BODY* body = nullptr;
        body_topology_entities made;
        ASSERT_TRUE(api_make_body_from_topology(host_body(), body, &made).ok());
        ASSERT_TRUE(api_facet_entity(body).ok());
        ASSERT_TRUE(api_set_id_attribute(made.faces[kTube], 5).ok());
        int id = 0;
        ASSERT_TRUE(api_get_entity_id(made.edges[kSeam], id).ok());
        DELTA_STATE* noted = nullptr;
        // Closes the state that holds the creations, so that the deletions are posted on a
        // bulletin board of the next one.
        ASSERT_TRUE(api_note_state(noted).ok());
        ASSERT_TRUE(api_del_entity(body).ok());
        int deletes = 0;
        for (BULLETIN* b = own->active_state()->bb()->start_bulletin(); b != nullptr; b = b->next())
            deletes += b->type() == DELETE_BULLETIN ? 1 : 0;
        // The 70 entities of the creation test and the id attribute make 71. Asking for the seam's
        // id adds nothing to be deleted.
        EXPECT_EQ(deletes, 3 + 2 * kFaces + 4 + 13 + 2 * kEdges + 2 * kVertices + 1); // and the id attribute
        // A deleted entity can still be read here, because the stream keeps it until the stream
        // itself is deleted.
        EXPECT_TRUE(made.edges[kSeam]->is_deleted());
        EXPECT_EQ(GetSequentialMesh(made.faces[kTube]), nullptr); // facets go with the face
        EXPECT_EQ(made.edges[kSeam]->af_first(), nullptr);
    }
    // The default has to move back before the stream is deleted, or it would refer to a stream
    // that is gone.
    ASSERT_TRUE(api_set_default_history(previous).ok());
    ASSERT_TRUE(api_delete_history(own).ok());
    EXPECT_EQ(quor_get_memory_stats().live_blocks, before);
}

TEST_F(ScopedHistoryTest, HostTopologyRefusesBadDataAndMakesNothing) {
    struct Case {
        const char* name;
        // Spoils one thing in otherwise good data, so the error can only come from that.
        std::function<void(body_topology_data&)> spoil;
        err_mess_type error;
    };
    // Malformed arrays and numbers that are not finite give QUOR_BAD_ARGUMENT; a well-formed index
    // that points at nothing gives QUOR_INDEX_RANGE. The bad indices sit just outside the range:
    // -1, or the count itself, such as 3 for a face with nodes 0 to 2. The shortened normals lose
    // a whole triple, so they are still in threes and only a comparison with the node count can
    // find them.
    const Case cases[] = {
        {"no faces", [](body_topology_data& d) { d.faces.clear(); }, QUOR_BAD_ARGUMENT},
        {"nodes not in threes", [](body_topology_data& d) { d.faces[kCap].nodes.pop_back(); }, QUOR_BAD_ARGUMENT},
        {"triangles not in threes", [](body_topology_data& d) { d.faces[kTube].triangles.push_back(0); },
         QUOR_BAD_ARGUMENT},
        {"normals not matching nodes",
         [](body_topology_data& d) { d.faces[kPlate].normals.resize(d.faces[kPlate].normals.size() - 3); },
         QUOR_BAD_ARGUMENT},
        {"an edge of one point", [](body_topology_data& d) { d.edges[kSeam].points.pop_back(); }, QUOR_BAD_ARGUMENT},
        {"a node that is NaN", [](body_topology_data& d) { d.faces[kCap].nodes[4] = kNaN; }, QUOR_BAD_ARGUMENT},
        {"a normal that is infinite", [](body_topology_data& d) { d.faces[kLoopless].normals[0] = kInf; },
         QUOR_BAD_ARGUMENT},
        {"an edge point that is NaN",
         [](body_topology_data& d) { d.edges[kLowCircle].points[2] = QELposition(0, kNaN, 0); }, QUOR_BAD_ARGUMENT},
        {"a vertex at infinity", [](body_topology_data& d) { d.vertices[kHole0].position = QELposition(0, 0, -kInf); },
         QUOR_BAD_ARGUMENT},
        {"an empty loop", [](body_topology_data& d) { d.faces[kPlate].loops.emplace_back(); }, QUOR_BAD_ARGUMENT},
        {"a triangle past the nodes", [](body_topology_data& d) { d.faces[kLoopless].triangles[1] = 3; },
         QUOR_INDEX_RANGE},
        {"a negative triangle index", [](body_topology_data& d) { d.faces[kCap].triangles[0] = -1; }, QUOR_INDEX_RANGE},
        {"an edge starting past the vertices", [](body_topology_data& d) { d.edges[kSeam].start = kVertices; },
         QUOR_INDEX_RANGE},
        {"an edge without an end vertex", [](body_topology_data& d) { d.edges[kOuterEdge0].end = -1; },
         QUOR_INDEX_RANGE},
        {"a coedge past the edges", [](body_topology_data& d) { d.faces[kTube].loops[0][2].edge = kEdges; },
         QUOR_INDEX_RANGE},
    };
    BODY* untouched = nullptr; // what the out-argument holds before the call
    ASSERT_TRUE(api_make_sphere(1, untouched).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body_topology_data data = host_body();
        c.spoil(data);
        BODY* body = untouched;
        body_topology_entities made;
        // A marker: if the size is still 1 after the call, the refused call has neither cleared
        // nor filled the lists.
        made.faces.push_back(nullptr);
        // Read after the data is built and just before the call, so that a difference can only
        // come from the call.
        const long long blocks = quor_get_memory_stats().live_blocks;
        const int stamp = active()->stamp;
        EXPECT_EQ(api_make_body_from_topology(data, body, &made).error_number(), c.error);
        EXPECT_EQ(body, untouched);
        EXPECT_EQ(made.faces.size(), 1u);
        EXPECT_TRUE(made.edges.empty());
        EXPECT_EQ(active()->stamp, stamp);
        EXPECT_EQ(quor_get_memory_stats().live_blocks, blocks);
    }

    // The data is good this time, so the error can only be the armed one. It fires once: the same
    // call succeeds right afterwards.
    quor_fault_arm("api_make_body_from_topology", 1, QUOR_FACET_FAILED);
    BODY* body = untouched;
    EXPECT_EQ(api_make_body_from_topology(host_body(), body).error_number(), QUOR_FACET_FAILED);
    EXPECT_EQ(body, untouched);
    EXPECT_TRUE(api_make_body_from_topology(host_body(), body).ok()); // without `made`
    EXPECT_EQ(faces_of(body).size(), std::size_t{kFaces});
}

} // namespace
