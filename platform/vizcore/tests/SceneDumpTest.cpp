/*
 * Pins the text that Dump and DumpNode produce by comparing it with complete literal strings. Each
 * test opens nested contexts in a block, adds items to the node opened last, and dumps once the
 * block has closed them. Between them the tests cover scene, container, body, group and entity
 * nodes, as well as mesh, polyline and point items.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

TEST(SceneDump, HandBuiltSceneMatchesTheDocumentedText) {
    SceneBuilder scene;
    {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        ContainerContext part(&scene, 94012, ToUString("PART"), CT_PART);
        BodyContext body(&scene, 1, ToUString("BODY"));
        EntityTypeContext faces(&scene, ET_FACE, ToUString("faces"));
        const RGBAColor red(255, 0, 0, 255);
        EntityContext face(&scene, 2, ToUString("f"), true, red);
        const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        // The lengths count array elements, not vertices: 12 floats make 4 vertices and 6 indices
        // make 2 triangles.
        AGeometryItem* mesh = scene.GetGeometryItemFactory()->CreateMesh(2, positions, normals, indices, 12, 12, 6, 1);
        ASSERT_NE(mesh, nullptr);
        // Node and item have separate colours: the entity gets its own through the context, the
        // mesh gets one here, and each has its own place in the dump.
        mesh->SetColor(red);
        ASSERT_TRUE(scene.AddGeometryItem(mesh));
    }
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=94012 type=0]\n"
                            "    BODY [body id=1]\n"
                            "      faces [group type=10002]\n"
                            "        f [entity id=2 color=255,0,0,255]\n"
                            "          - mesh id=2 vertices=4 triangles=2 normals=yes color=255,0,0,255\n");
}

TEST(SceneDump, ItemsAndFloatsAsDocumented) {
    SceneBuilder scene;
    AGeometryItemFactory& factory = *scene.GetGeometryItemFactory();
    {
        // The non-ASCII name must come through the string conversion and the dump unchanged.
        SceneContext root(&scene, 3, ToUString("Grüße"));
        ContainerContext assembly(&scene, 4, ToUString("ASM"), CT_ASSEMBLY);
        // Eight points are still written out one by one. The first also shows the number format:
        // 0.5 has no trailing zeros and 1e6 becomes 1e+06.
        const float eight[24] = {0.5f, -2, 1e6f, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7};
        ASSERT_TRUE(scene.AddGeometryItem(factory.CreatePolyline(5, eight, 24)));
        // One point more than above, and the dump gives just the count, without coordinates.
        float nine[27] = {};
        ASSERT_TRUE(scene.AddGeometryItem(factory.CreatePolyline(6, nine, 27)));
        const float at[3] = {0.125f, 1e-7f, -3};
        AGeometryItem* point = factory.CreatePoint(7, at);
        point->SetColor(RGBAColor(1, 2, 3, 128));
        ASSERT_TRUE(scene.AddGeometryItem(point));
        const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const int indices[3] = {0, 1, 2};
        ASSERT_TRUE(scene.AddGeometryItem(factory.CreateMesh(8, triangle, nullptr, indices, 9, 0, 3, 1)));
        // Differs from mesh 8 in the id and the last argument: 1 leaves no mark in the dump, while
        // 0 prints flags=0.
        ASSERT_TRUE(scene.AddGeometryItem(factory.CreateMesh(9, triangle, nullptr, indices, 9, 0, 3, 0)));
        EntityTypeContext points(&scene, ET_VERTEX, ToUString("FREEVERTICES"));
        // The largest 64-bit id shows that ids print as unsigned. The false flag is printed,
        // whereas the true one of the next entity is not. This context is still open then, so
        // entity 20 becomes its child.
        EntityContext v(&scene, 18446744073709551615ULL, ToUString("v"), false, RGBAColor(0, 0, 255, 7));
        EntityContext flagged(&scene, 20, ToUString("v"), true, RGBAColor(0, 0, 255, 7));
    }
    // Each level indents by two spaces, and an item's line starts with a dash one level below its
    // node.
    EXPECT_EQ(scene.Dump(),
              "Grüße [scene id=3]\n"
              "  ASM [container id=4 type=1]\n"
              "    - polyline id=5 points=8 color=0,0,0,255 (0.5,-2,1e+06) (1,1,1) (2,2,2) (3,3,3) (4,4,4) (5,5,5) "
              "(6,6,6) (7,7,7)\n"
              "    - polyline id=6 points=9 color=0,0,0,255\n"
              "    - point id=7 at=(0.125,1e-07,-3) color=1,2,3,128\n"
              "    - mesh id=8 vertices=3 triangles=1 normals=no color=0,0,0,255\n"
              "    - mesh id=9 vertices=3 triangles=1 normals=no flags=0 color=0,0,0,255\n"
              "    FREEVERTICES [group type=10000]\n"
              "      v [entity id=18446744073709551615 color=0,0,255,7 flag=false]\n"
              "        v [entity id=20 color=0,0,255,7]\n");
    // A subtree dumped on its own starts at the depth asked for.
    EXPECT_EQ(DumpNode(*scene.Root().children[0]->children[0]->children[0], 1),
              "  FREEVERTICES [group type=10000]\n"
              "    v [entity id=18446744073709551615 color=0,0,255,7 flag=false]\n"
              "      v [entity id=20 color=0,0,255,7]\n");
}
