/*
 * Checks what a renderer draws for bodies and for free entities by comparing text dumps of the
 * scene, or the colours of its nodes, with expected values. A test builds a model, gives its
 * topology predictable ids where the dump shows them, renders inside a scoped test node and
 * inspects the scene once that node is closed. Other checks look at the kernel side: facets made
 * for drawing must be gone after a pass, whether it succeeded or raised, and the earlier mesh
 * manager must be back in place.
 */
#include "support/SceneFixture.h"
#include <functional>

namespace {

using QELVizCore::RGBAColor;
using QELVizCore::SceneNode;

// Adds two checks to the shared scene fixture: one reads the colours of a group's nodes, the other
// looks for facets left behind on a body. Both are static and work only on what they are given, so
// they also serve tests that use a scene of their own.
class BodyRenderingTest : public SceneFixture {
protected:
    /// The entity-node colours of one group, in scene order, checking each node's item has it too.
    static std::vector<RGBAColor> NodeColors(const SceneNode& group) {
        std::vector<RGBAColor> colours;
        for (const auto& node : group.children) {
            colours.push_back(node->color);
            // Node and item carry the colour separately, so both are compared. `at(0)` throws on a
            // node without items, which fails the test instead of reading past the end.
            EXPECT_EQ(node->items.at(0)->GetColor(), node->color);
        }
        return colours;
    }
    /// No face of `body` holds a mesh and no edge facet points.
    static void ExpectNoFacets(BODY* body) {
        // Face meshes and edge points are stored separately, so a release that covered only one
        // kind would be caught by the other loop.
        for (FACE* face : ModelBuilder::Faces(body))
            EXPECT_EQ(GetSequentialMesh(face), nullptr);
        for (EDGE* edge : ModelBuilder::Edges(body)) {
            AF_POINT* first = nullptr;
            AF_POINT* last = nullptr;
            // The expected result 0 is the number of points found; `first` and `last` only satisfy
            // the signature and are not read.
            EXPECT_EQ(AF_POINT::find(edge, 0, first, last), 0);
        }
    }
};

// Fixes the whole scene of a plain block: group order, ids, default colours and coordinates. The
// same pass must also leave the kernel as it found it, with its mesh manager restored and no
// facets on the block.
TEST_F(BodyRenderingTest, ABlockIsFacesEdgesAndVerticesAndItsFacetsGoAfterwards) {
    BODY* block = model.Block(2, 2, 2);
    // Ids follow from the base by kind: with 100, faces start at 110, edges at 130 and vertices at
    // 160, each counting upwards, so the dump does not depend on ids handed out earlier.
    NumberTopology(block, 100);
    // Read before rendering, to be compared by pointer with the manager installed afterwards.
    MESH_MANAGER* before = nullptr;
    api_get_mesh_manager(before);
    {
        // The inner block ends the node's life before the dump is taken, so the expected text
        // describes a closed "T" node.
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderBody(block));
    }
    // A 2 x 2 x 2 block is centred on the origin, so its corners lie at -1 and 1 on each axis. It
    // gives 6 face meshes of 4 vertices and 2 triangles, 12 two-point edges and 8 vertices. Edges
    // and vertices keep their own default colours.
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  faces [group type=10002]\n"
                            "    f [entity id=110 color=192,192,192,255]\n"
                            "      - mesh id=110 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "    f [entity id=111 color=192,192,192,255]\n"
                            "      - mesh id=111 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "    f [entity id=112 color=192,192,192,255]\n"
                            "      - mesh id=112 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "    f [entity id=113 color=192,192,192,255]\n"
                            "      - mesh id=113 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "    f [entity id=114 color=192,192,192,255]\n"
                            "      - mesh id=114 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "    f [entity id=115 color=192,192,192,255]\n"
                            "      - mesh id=115 vertices=4 triangles=2 normals=yes color=192,192,192,255\n"
                            "  edges [group type=10001]\n"
                            "    e [entity id=130 color=32,32,32,255]\n"
                            "      - polyline id=130 points=2 color=32,32,32,255 (-1,-1,-1) (-1,1,-1)\n"
                            "    e [entity id=131 color=32,32,32,255]\n"
                            "      - polyline id=131 points=2 color=32,32,32,255 (-1,1,-1) (1,1,-1)\n"
                            "    e [entity id=132 color=32,32,32,255]\n"
                            "      - polyline id=132 points=2 color=32,32,32,255 (1,1,-1) (1,-1,-1)\n"
                            "    e [entity id=133 color=32,32,32,255]\n"
                            "      - polyline id=133 points=2 color=32,32,32,255 (1,-1,-1) (-1,-1,-1)\n"
                            "    e [entity id=134 color=32,32,32,255]\n"
                            "      - polyline id=134 points=2 color=32,32,32,255 (-1,-1,1) (1,-1,1)\n"
                            "    e [entity id=135 color=32,32,32,255]\n"
                            "      - polyline id=135 points=2 color=32,32,32,255 (1,-1,1) (1,1,1)\n"
                            "    e [entity id=136 color=32,32,32,255]\n"
                            "      - polyline id=136 points=2 color=32,32,32,255 (1,1,1) (-1,1,1)\n"
                            "    e [entity id=137 color=32,32,32,255]\n"
                            "      - polyline id=137 points=2 color=32,32,32,255 (-1,1,1) (-1,-1,1)\n"
                            "    e [entity id=138 color=32,32,32,255]\n"
                            "      - polyline id=138 points=2 color=32,32,32,255 (1,-1,-1) (1,-1,1)\n"
                            "    e [entity id=139 color=32,32,32,255]\n"
                            "      - polyline id=139 points=2 color=32,32,32,255 (-1,-1,1) (-1,-1,-1)\n"
                            "    e [entity id=140 color=32,32,32,255]\n"
                            "      - polyline id=140 points=2 color=32,32,32,255 (-1,1,-1) (-1,1,1)\n"
                            "    e [entity id=141 color=32,32,32,255]\n"
                            "      - polyline id=141 points=2 color=32,32,32,255 (1,1,1) (1,1,-1)\n"
                            "  vertices [group type=10000]\n"
                            "    v [entity id=160 color=0,0,255,255]\n"
                            "      - point id=160 at=(-1,-1,-1) color=0,0,255,255\n"
                            "    v [entity id=161 color=0,0,255,255]\n"
                            "      - point id=161 at=(-1,1,-1) color=0,0,255,255\n"
                            "    v [entity id=162 color=0,0,255,255]\n"
                            "      - point id=162 at=(1,1,-1) color=0,0,255,255\n"
                            "    v [entity id=163 color=0,0,255,255]\n"
                            "      - point id=163 at=(1,-1,-1) color=0,0,255,255\n"
                            "    v [entity id=164 color=0,0,255,255]\n"
                            "      - point id=164 at=(-1,-1,1) color=0,0,255,255\n"
                            "    v [entity id=165 color=0,0,255,255]\n"
                            "      - point id=165 at=(1,-1,1) color=0,0,255,255\n"
                            "    v [entity id=166 color=0,0,255,255]\n"
                            "      - point id=166 at=(1,1,1) color=0,0,255,255\n"
                            "    v [entity id=167 color=0,0,255,255]\n"
                            "      - point id=167 at=(-1,1,1) color=0,0,255,255\n");
    MESH_MANAGER* after = nullptr;
    api_get_mesh_manager(after);
    EXPECT_EQ(after, before) << "the pass's mesh manager is gone";
    ExpectNoFacets(block);
    EXPECT_EQ(debug.Text(), "");
}

// An exception on the way must reach the caller of `renderBody`, and the block must still end
// without facets. The three cases raise while drawing, while releasing, and while releasing after
// the faceting has already failed.
TEST_F(BodyRenderingTest, ExceptionsPassOnAndTheFacetsGoAllTheSame) {
    struct Case {
        const char* name;
        // Sets up the fault; it receives the case's scene because the item fault is armed on that
        // scene's factory, while the kernel faults are armed globally.
        std::function<void(QELVizCore::SceneBuilder&)> arm;
        std::function<void(ListProbe&, BODY*)> draw; // throws what the case expects
    };
    const Case cases[] = {
        {"a vertex item raises: vertices do not catch",
         [](QELVizCore::SceneBuilder& s) {
             s.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Point,
                                                  QELVizCore::AGeometryItemFactory::Fault::ThrowStd);
         },
         [](ListProbe& r, BODY* b) { EXPECT_THROW(r.renderBody(b), std::runtime_error); }},
        {"the facets' release raises",
         [](QELVizCore::SceneBuilder&) { quor_fault_arm_throw("api_delete_entity_facets", 1, QUOR_INJECTED_FAULT); },
         [](ListProbe& r, BODY* b) { EXPECT_THROW(r.renderBody(b), quor_exception); }},
        {"the faceting fails, then the release raises",
         [](QELVizCore::SceneBuilder&) {
             // Both faults are armed together: the faceting reports a failure and the release then
             // throws. The failed faceting must not hide the exception from the release.
             quor_fault_arm("api_facet_entity", 1, QUOR_FACET_FAILED);
             quor_fault_arm_throw("api_delete_entity_facets", 1, QUOR_INJECTED_FAULT);
         },
         [](ListProbe& r, BODY* b) { EXPECT_THROW(r.renderBody(b), quor_exception); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* block = model.Block(1, 1, 1);
        // A scene and a probe per case keep an armed item factory, and whatever was half drawn,
        // away from the fixture's scene and from the next case.
        QELVizCore::SceneBuilder own;
        ListProbe probe(&model.List(), &own, nullptr);
        c.arm(own);
        {
            // `draw` catches the exception inside this scope, so the node is closed normally
            // afterwards.
            TestNode node(own);
            c.draw(probe, block);
        }
        // Checked after the throw was caught, and also for the cases in which the release itself
        // was made to raise.
        ExpectNoFacets(block);
        // Disarms what is left of this case's faults, so the next block is built and drawn with
        // only its own.
        quor_faults_reset();
    }
}

// A wire body has no faces to carry its colour, so its edges take it. Vertices stay at their
// default blue.
TEST_F(BodyRenderingTest, AWireBodysColorGoesToItsEdgesNotItsVertices) {
    BODY* wire = model.Wire({QELposition(0, 0, 0), QELposition(2, 0, 0), QELposition(2, 2, 0)});
    NumberTopology(wire, 100);
    // Colour components run from 0 to 1 here and from 0 to 255 in the scene, so (1, 0, 0) becomes
    // 255,0,0. The transparency of 0.5 set next does not reach the edges: their alpha stays 255.
    SetColor(wire, 1, 0, 0);
    SetTransparency(wire, 0.5);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderBody(wire));
    }
    // The faces group is expected even though a wire has nothing to put in it. Three positions
    // give two edges and three vertices; the wire is not closed back to its start.
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  faces [group type=10002]\n"
                            "  edges [group type=10001]\n"
                            "    e [entity id=130 color=255,0,0,255]\n"
                            "      - polyline id=130 points=2 color=255,0,0,255 (0,0,0) (2,0,0)\n"
                            "    e [entity id=131 color=255,0,0,255]\n"
                            "      - polyline id=131 points=2 color=255,0,0,255 (2,0,0) (2,2,0)\n"
                            "  vertices [group type=10000]\n"
                            "    v [entity id=160 color=0,0,255,255]\n"
                            "      - point id=160 at=(0,0,0) color=0,0,255,255\n"
                            "    v [entity id=161 color=0,0,255,255]\n"
                            "      - point id=161 at=(2,0,0) color=0,0,255,255\n"
                            "    v [entity id=162 color=0,0,255,255]\n"
                            "      - point id=162 at=(2,2,0) color=0,0,255,255\n");
}

// Covers inheritance on a solid: faces take the body's colour and transparency, each replaceable
// on its own, while edges and vertices do not inherit from the body.
TEST_F(BodyRenderingTest, ASolidsColorGoesToItsFacesAndEachEntityMayHaveItsOwn) {
    BODY* block = model.Block(1, 1, 1);
    SetColor(block, 1, 0, 0);
    SetTransparency(block, 0.5);
    const std::vector<FACE*> faces = ModelBuilder::Faces(block);
    // The first face replaces only the colour and the second only the transparency, which shows
    // that the two attributes are resolved separately.
    SetColor(faces[0], 0, 1, 0);
    SetTransparency(faces[1], 0.25);
    EDGE* edge = ModelBuilder::Edges(block)[0];
    SetColor(edge, 0, 0, 1);
    // Set so that the expected alpha of 255 proves that an edge ignores even its own transparency.
    SetTransparency(edge, 0.5);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderBody(block));
    }
    const SceneNode& body = TopNode();
    // Alpha is (1 - transparency) * 255 with the fraction dropped: 0.5 gives 127.5 and so 127, and
    // 0.25 gives 191.25 and so 191. Face 0 is therefore green with the body's 127, face 1 is the
    // body's red with its own 191, and the other four are plain `red`.
    const RGBAColor red(255, 0, 0, 127), edgeDefault(32, 32, 32, 255);
    EXPECT_EQ(NodeColors(*body.children.at(0)),
              (std::vector<RGBAColor>{RGBAColor(0, 255, 0, 127), RGBAColor(255, 0, 0, 191), red, red, red, red}));
    // A block has 12 edges; only the first, coloured above, differs from the default.
    std::vector<RGBAColor> edges(12, edgeDefault);
    edges[0] = RGBAColor(0, 0, 255, 255);
    EXPECT_EQ(NodeColors(*body.children.at(1)), edges);
    EXPECT_EQ(NodeColors(*body.children.at(2)), std::vector<RGBAColor>(8, RGBAColor(0, 0, 255, 255)));
}

// Entities that belong to no body get groups named for their kind, followed by groups for their
// lower topology: a free face also brings its edges and vertices. The free edge or face itself
// sits directly in its group, without an entity node. A collection and a coordinate system draw
// nothing and still count as success.
TEST_F(BodyRenderingTest, FreeEntitiesAreDrawnInGroupsOfTheirOwn) {
    struct Case {
        const char* name;
        std::function<ENTITY*(ModelBuilder&)> make;
        const char* dump;
    };
    const Case cases[] = {
        {"vertex", [](ModelBuilder& m) { return m.FreeVertex(QELposition(1, 2, 3)); },
         "T [body id=1]\n"
         "  FREEVERTICES [group type=10000]\n"
         "    v [entity id=65 color=0,0,255,255]\n"
         "      - point id=65 at=(1,2,3) color=0,0,255,255\n"},
        {"point", [](ModelBuilder& m) { return m.Point(QELposition(1, 2, 3)); },
         "T [body id=1]\n"
         "  FREEVERTICES [group type=10000]\n"
         "    v [entity id=5 color=0,0,255,255]\n"
         "      - point id=5 at=(1,2,3) color=0,0,255,255\n"},
        {"edge", [](ModelBuilder& m) { return m.FreeEdge(QELposition(0, 0, 0), QELposition(1, 0, 0)); },
         "T [body id=1]\n"
         "  FREE_EDGES [group type=10001]\n"
         "    - polyline id=35 points=2 color=32,32,32,255 (0,0,0) (1,0,0)\n"
         "  FREE_EDGES_VERTICES [group type=10000]\n"
         "    v [entity id=65 color=0,0,255,255]\n"
         "      - point id=65 at=(0,0,0) color=0,0,255,255\n"
         "    v [entity id=66 color=0,0,255,255]\n"
         "      - point id=66 at=(1,0,0) color=0,0,255,255\n"},
        {"face",
         [](ModelBuilder& m) {
             return m.FreeFace({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(0, 1, 0)});
         },
         "T [body id=1]\n"
         "  FREE_FACES [group type=10002]\n"
         "    - mesh id=15 vertices=3 triangles=1 normals=yes color=192,192,192,255\n"
         "  FREE_FACES_EDGES [group type=10001]\n"
         "    e [entity id=35 color=32,32,32,255]\n"
         "      - polyline id=35 points=2 color=32,32,32,255 (0,0,0) (1,0,0)\n"
         "    e [entity id=36 color=32,32,32,255]\n"
         "      - polyline id=36 points=2 color=32,32,32,255 (1,0,0) (0,1,0)\n"
         "    e [entity id=37 color=32,32,32,255]\n"
         "      - polyline id=37 points=2 color=32,32,32,255 (0,1,0) (0,0,0)\n"
         "  FREE_FACES_VERTICES [group type=10000]\n"
         "    v [entity id=65 color=0,0,255,255]\n"
         "      - point id=65 at=(0,0,0) color=0,0,255,255\n"
         "    v [entity id=66 color=0,0,255,255]\n"
         "      - point id=66 at=(1,0,0) color=0,0,255,255\n"
         "    v [entity id=67 color=0,0,255,255]\n"
         "      - point id=67 at=(0,1,0) color=0,0,255,255\n"},
        {"collection", [](ModelBuilder& m) { return m.Collection(); }, "T [body id=1]\n"},
        {"coordinate system",
         [](ModelBuilder& m) { return m.Wcs(QELposition(0, 0, 0), QELvector(1, 0, 0), QELvector(0, 1, 0)); },
         "T [body id=1]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTITY* entity = c.make(model);
        // With base 5 a point gets 5, a face 15, edges start at 35 and vertices at 65, which are
        // the ids in the dumps above.
        NumberTopology(entity, 5);
        QELVizCore::SceneBuilder own;
        ListProbe probe(&model.List(), &own, nullptr);
        {
            TestNode node(own);
            EXPECT_TRUE(probe.renderFreeEntity(entity));
        }
        // Each case has its own scene, so the dump holds this one entity's groups and nothing from
        // earlier cases.
        EXPECT_EQ(own.Dump(), c.dump);
    }
}

} // namespace
