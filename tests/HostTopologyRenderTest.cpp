#include "support/BoxAssertions.h"
#include "support/SceneFixture.h"

namespace {

class HostTopologyRenderTest : public SceneFixture {
protected:
    /// A three-sided tube (z in [0, 1] over the triangle (0, 0), (1, 0), (0, 1)) cut open along
    /// the seam from (0, 0, 0) to (0, 0, 1), closed on top by a cap that shares the upper ring:
    /// two faces, three edges (two closed rings, the seam used twice by the tube), two vertices.
    static body_topology_data CappedTube() {
        const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
        body_topology_data data;
        data.vertices = {{QELposition(0, 0, 0)}, {QELposition(0, 0, 1)}};
        std::vector<QELposition> rings[2];
        body_face_data tube, cap;
        for (int z = 0; z < 2; ++z) {
            for (const auto& c : corners) {
                rings[z].emplace_back(c[0], c[1], z);
                tube.nodes.insert(tube.nodes.end(), {c[0], c[1], static_cast<double>(z)});
                tube.normals.insert(tube.normals.end(), {c[0] - 0.5, c[1] - 0.5, 0.0});
            }
        }
        for (int k = 0; k < 3; ++k)
            tube.triangles.insert(tube.triangles.end(), {k, k + 1, 5 + k, k, 5 + k, 4 + k});
        data.edges = {{0, 0, rings[0]}, {0, 1, {QELposition(0, 0, 0), QELposition(0, 0, 1)}}, {1, 1, rings[1]}};
        tube.loops = {{{0, false}, {1, false}, {2, true}, {1, true}}};
        for (int k = 0; k < 3; ++k) {
            cap.nodes.insert(cap.nodes.end(), {corners[k][0], corners[k][1], 1.0});
            cap.normals.insert(cap.normals.end(), {0.0, 0.0, 1.0});
        }
        cap.triangles = {0, 1, 2};
        cap.loops = {{{2, false}}};
        data.faces = {tube, cap};
        return data;
    }
};

// The bridge knows nothing of where a body came from: a body built from a host's topology is
// drawn as every other body, its faces with the given triangles, its edges with the given
// polylines, the seam once.
TEST_F(HostTopologyRenderTest, ABodyFromAHostsTopologyRendersAsAnyOther) {
    BODY* body = nullptr;
    body_topology_entities made;
    ASSERT_TRUE(api_make_body_from_topology(CappedTube(), body, &made).ok());
    model.AddToModel(body);
    NumberTopology(body, 100);
    SetColor(made.faces[1], 1, 0, 0);
    ModelBuilder::Translate(body, QELvector(10, 0, 0));

    ASSERT_TRUE(renderer.Render());
    EXPECT_EQ(scene.Dump(),
              "ROOT [scene id=0]\n"
              "  PART [container id=" +
                  std::to_string(renderer.partId) +
                  " type=0]\n"
                  "    BODY [body id=100]\n"
                  "      faces [group type=10002]\n"
                  "        f [entity id=110 color=192,192,192,255]\n"
                  "          - mesh id=110 vertices=8 triangles=6 normals=yes color=192,192,192,255\n"
                  "        f [entity id=111 color=255,0,0,255]\n"
                  "          - mesh id=111 vertices=3 triangles=1 normals=yes color=255,0,0,255\n"
                  "      edges [group type=10001]\n"
                  "        e [entity id=130 color=32,32,32,255]\n"
                  "          - polyline id=130 points=4 color=32,32,32,255 (10,0,0) (11,0,0) (10,1,0) (10,0,0)\n"
                  "        e [entity id=131 color=32,32,32,255]\n"
                  "          - polyline id=131 points=2 color=32,32,32,255 (10,0,0) (10,0,1)\n"
                  "        e [entity id=132 color=32,32,32,255]\n"
                  "          - polyline id=132 points=4 color=32,32,32,255 (10,0,1) (11,0,1) (10,1,1) (10,0,1)\n"
                  "      vertices [group type=10000]\n"
                  "        v [entity id=160 color=0,0,255,255]\n"
                  "          - point id=160 at=(10,0,0) color=0,0,255,255\n"
                  "        v [entity id=161 color=0,0,255,255]\n"
                  "          - point id=161 at=(10,0,1) color=0,0,255,255\n");
    EXPECT_TRUE(SameBox(renderer.GetGeometryBox(), QELbox(QELposition(10, 0, 0), QELposition(11, 1, 1)), 0.0));
}

} // namespace
