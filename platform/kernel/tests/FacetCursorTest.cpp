/*
 * Checks reading an INDEXED_MESH through its node, polygon and corner cursors, adding polygons,
 * and who owns a mesh once attached to a face. The cursor calls return nonzero on success: a first
 * call places a cursor, next calls move it, and the step off the last element still succeeds while
 * one more gives 0. Cursors that point at nothing read as zero, or as index -1, instead of
 * failing.
 */
#include "FacetFixtures.h"

#include <memory>

namespace {

/// Four nodes, a triangle and a quad.
INDEXED_MESH* small_mesh() {
    // The caller owns the result until a face takes it over.
    auto* mesh = new INDEXED_MESH;
    // Node i lies at (i, 2i, 3i), so a position tells which node was read.
    for (int i = 0; i < 4; ++i)
        mesh->add_node(QELposition(i, 2 * i, 3 * i), QELunit_vector(0, 0, 1));
    mesh->add_polygon({0, 1, 2});
    // Runs backwards, so a node index here differs from the corner's place in the polygon.
    mesh->add_polygon({3, 2, 1, 0});
    return mesh;
}

TEST(FacetCursorTest, CursorsVisitEveryElementAndStepPastTheEndOnce) {
    std::unique_ptr<INDEXED_MESH> mesh(small_mesh());
    ASSERT_EQ(mesh->node_count(), 4);
    ASSERT_EQ(mesh->polygon_count(), 2);

    MESH_NODE node;
    ASSERT_NE(mesh->first_node(node), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->node_position(node).y(), 2.0 * i);
        EXPECT_NE(mesh->next_node(node), 0); // the last step goes past the end and still succeeds
    }
    EXPECT_EQ(mesh->next_node(node), 0);
    EXPECT_EQ(mesh->node_position(node).x(), 0.0); // past the end: a zero position, no crash

    MESH_POLYGON polygon;
    ASSERT_NE(mesh->first_polygon(polygon), 0);
    const std::vector<std::vector<int>> expected = {{0, 1, 2}, {3, 2, 1, 0}};
    for (const std::vector<int>& corners : expected) {
        ASSERT_EQ(mesh->polygon_node_count(polygon), static_cast<int>(corners.size()));
        MESH_POLYNODE corner;
        ASSERT_NE(mesh->first_polynode(polygon, corner), 0);
        for (int index : corners) {
            EXPECT_EQ(mesh->polynode_node_index(corner), index);
            EXPECT_NE(mesh->next_polynode(corner), 0);
        }
        EXPECT_EQ(mesh->next_polynode(corner), 0);
        EXPECT_EQ(mesh->polynode_node_index(corner), -1);
        EXPECT_NE(mesh->next_polygon(polygon), 0);
    }
    EXPECT_EQ(mesh->next_polygon(polygon), 0);
    EXPECT_EQ(mesh->polygon_node_count(polygon), 0);
    MESH_POLYNODE corner;
    // polygon now stands past the end, so it has no first corner.
    EXPECT_EQ(mesh->first_polynode(polygon, corner), 0);
}

TEST(FacetCursorTest, CursorsThatPointNowhereReadZeroAndCannotStep) {
    std::unique_ptr<INDEXED_MESH> mesh(small_mesh());
    const MESH_NODE unset;
    const MESH_NODE beyond{99};
    for (const MESH_NODE& node : {unset, beyond}) {
        const QELposition& p = mesh->node_position(node);
        // A sum of squares is zero only if all three coordinates are.
        EXPECT_EQ(p.x() * p.x() + p.y() * p.y() + p.z() * p.z(), 0.0);
        EXPECT_EQ(mesh->node_normal(node).len(), 0.0);
        // The step needs a cursor it can change; the loop's is const.
        MESH_NODE copy = node;
        EXPECT_EQ(mesh->next_node(copy), 0);
    }
    MESH_POLYGON unset_polygon;
    MESH_POLYNODE corner;
    EXPECT_EQ(mesh->polygon_node_count(unset_polygon), 0);
    EXPECT_EQ(mesh->first_polynode(unset_polygon, corner), 0);
    EXPECT_EQ(mesh->polynode_node_index(MESH_POLYNODE{}), -1);

    INDEXED_MESH empty;
    MESH_NODE node;
    MESH_POLYGON polygon;
    EXPECT_NE(empty.first_node(node), 0); // an empty mesh is readable: its first cursor is past the end
    EXPECT_NE(empty.first_polygon(polygon), 0);
    EXPECT_EQ(empty.next_node(node), 0);
    EXPECT_EQ(empty.polygon_count(), 0);
}

TEST(FacetCursorTest, PolygonOutsideTheNodesIsRefusedAndLeavesTheMeshAsItWas) {
    std::unique_ptr<INDEXED_MESH> mesh(small_mesh());
    // With four nodes, 4 is the first index too high and -1 the first too low.
    for (const std::vector<int>& bad : {std::vector<int>{0, 1, 4}, std::vector<int>{-1, 0, 1}}) {
        try {
            mesh->add_polygon(bad);
            ADD_FAILURE() << "accepted an index outside the nodes";
        } catch (const quor_exception& e) {
            EXPECT_EQ(e.error_number(), QUOR_INDEX_RANGE);
        }
    }
    EXPECT_EQ(mesh->polygon_count(), 2);
    // The last polygon is still the quad with 4 corners, so no part of a refused one was added.
    MESH_POLYGON polygon{1};
    EXPECT_EQ(mesh->polygon_node_count(polygon), 4);
}

TEST_F(ScopedHistoryTest, AttachedMeshIsOwnedByTheFaceAndFreedWhenReplaced) {
    FACE* face = nullptr;
    ASSERT_TRUE(
        api_make_free_planar_face({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(0, 1, 0)}, face).ok());
    EXPECT_EQ(GetSequentialMesh(face), nullptr);
    EXPECT_EQ(GetSequentialMesh(nullptr), nullptr);

    const long long before = quor_get_memory_stats().live_blocks;
    INDEXED_MESH* first = small_mesh();
    attach_sequential_mesh(face, first);
    EXPECT_EQ(GetSequentialMesh(face), first);
    // Treating this as a replacement would free the mesh that is being attached.
    attach_sequential_mesh(face, first); // the same mesh again stays
    EXPECT_EQ(GetSequentialMesh(face), first);
    attach_sequential_mesh(face, small_mesh());
    // A mesh counts as one block here: 1 means the second is held and the first is gone.
    EXPECT_EQ(quor_get_memory_stats().live_blocks - before, 1);
    attach_sequential_mesh(nullptr, small_mesh()); // nobody to own it: freed
    EXPECT_EQ(quor_get_memory_stats().live_blocks - before, 1);
    face->set_mesh(nullptr);
    EXPECT_EQ(quor_get_memory_stats().live_blocks, before);
}

} // namespace
