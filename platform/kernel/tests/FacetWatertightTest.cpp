/*
 * Checks that neighbouring faces meet without gaps because they use the very same edge points.
 * Each test facets a body, reads the chains stored on its edges, and compares them with the face
 * meshes or with the chains of another faceting run. Positions are compared exactly, with no
 * tolerance, so points that are merely close count as different.
 */
#include "FacetFixtures.h"

#include <map>
#include <tuple>

namespace {

using Key = std::tuple<double, double, double>;

// Orders positions by exact coordinates so that they can serve as map keys; like same_position, it
// treats 0.0 and -0.0 as equal.
Key key_of(const QELposition& p) { return Key(p.x(), p.y(), p.z()); }

bool has_node(const MeshData& mesh, const QELposition& p) {
    for (const QELposition& n : mesh.nodes) {
        if (same_position(n, p)) return true;
    }
    return false;
}

TEST_F(ScopedHistoryTest, BlockGetsSixMeshesAndTwelveChainsThatShareTheirPoints) {
    BODY* block = nullptr;
    ASSERT_TRUE(api_make_cuboid(2, 3, 4, block).ok());
    ASSERT_TRUE(api_facet_entity(block).ok());

    int meshes = 0;
    for (FACE* face : faces_of(block))
        meshes += GetSequentialMesh(face) != nullptr ? 1 : 0;
    EXPECT_EQ(meshes, 6);

    int chains = 0;
    for (EDGE* edge : edges_of(block)) {
        const std::vector<QELposition> chain = read_chain(edge);
        if (chain.empty()) continue;
        ++chains;
        // Each edge of a block borders two faces, and the chain's points must turn up as nodes in
        // both meshes.
        ASSERT_EQ(edge->coedges().size(), 2u);
        for (COEDGE* coedge : edge->coedges()) {
            const MeshData mesh = read_mesh(static_cast<FACE*>(coedge->owner()->owner()));
            for (const QELposition& p : chain)
                EXPECT_TRUE(has_node(mesh, p));
        }
    }
    EXPECT_EQ(chains, 12);
}

// Along every edge the chain is the boundary of each face using it, and the faces close up:
// every mesh side, taken by its end positions, is used once in each direction.
TEST_F(ScopedHistoryTest, SolidsFacetWatertightAlongTheirEdges) {
    for (const SolidCase& c : solid_cases()) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        ASSERT_TRUE(c.make(body).ok());
        ASSERT_TRUE(api_facet_entity(body).ok());

        for (EDGE* edge : edges_of(body)) {
            const std::vector<QELposition> chain = read_chain(edge);
            // Also guards front() and back() below. Where an edge starts and ends at one position,
            // the chain must repeat that point at its end.
            ASSERT_GE(chain.size(), 2u);
            EXPECT_TRUE(same_position(chain.front(), edge->start()->geometry()->coords()));
            EXPECT_TRUE(same_position(chain.back(), edge->end()->geometry()->coords()));
            for (COEDGE* coedge : edge->coedges()) {
                const MeshData mesh = read_mesh(static_cast<FACE*>(coedge->owner()->owner()));
                for (const QELposition& p : chain)
                    EXPECT_TRUE(has_node(mesh, p));
            }
        }

        // Keyed by position because each face's mesh numbers its nodes on its own, so indices
        // could not match a side across two faces.
        std::map<std::pair<Key, Key>, int> sides;
        for (FACE* face : faces_of(body)) {
            const MeshData mesh = read_mesh(face);
            ASSERT_FALSE(mesh.triangles.empty());
            for (const auto& t : mesh.triangles) {
                for (int i = 0; i < 3; ++i) {
                    const QELposition& a = mesh.nodes[static_cast<std::size_t>(t[static_cast<std::size_t>(i)])];
                    const QELposition& b =
                        mesh.nodes[static_cast<std::size_t>(t[static_cast<std::size_t>((i + 1) % 3)])];
                    ++sides[{key_of(a), key_of(b)}];
                }
            }
        }
        // Counts directed sides that lack exactly one partner running the other way. A lone
        // triangle would give 3, and a side used twice in one direction is counted even if its
        // reverse exists.
        int open = 0;
        for (const auto& [side, uses] : sides) {
            const auto reverse = sides.find({side.second, side.first});
            if (uses != 1 || reverse == sides.end() || reverse->second != 1) ++open;
        }
        EXPECT_EQ(open, 0);
    }
}

TEST_F(ScopedHistoryTest, FacetingAFaceOfABodyAloneGivesTheChainsTheWholeBodyGets) {
    BODY* cylinder = nullptr;
    ASSERT_TRUE(api_make_cylinder(2, 3, cylinder).ok());
    ASSERT_TRUE(api_facet_entity(cylinder).ok());
    std::vector<std::vector<QELposition>> whole;
    for (EDGE* edge : edges_of(cylinder))
        whole.push_back(read_chain(edge));
    // Without this, the chains read below could be left over from the first run.
    ASSERT_TRUE(api_delete_entity_facets(cylinder).ok());

    // The cap alone: its circle still gets the count the lateral face needs.
    for (FACE* face : faces_of(cylinder)) {
        if (dynamic_cast<PLANE*>(face->geometry()) == nullptr) continue;
        ASSERT_TRUE(api_facet_entity(face).ok());
    }
    const std::vector<EDGE*> edges = edges_of(cylinder);
    // Chains are paired by their place in the list, so this relies on edges_of giving the same
    // order in both calls.
    ASSERT_EQ(edges.size(), whole.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::vector<QELposition> alone = read_chain(edges[i]);
        ASSERT_EQ(alone.size(), whole[i].size());
        for (std::size_t k = 0; k < alone.size(); ++k)
            EXPECT_TRUE(same_position(alone[k], whole[i][k]));
    }
}

} // namespace
