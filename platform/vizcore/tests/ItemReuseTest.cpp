/*
 * Tests that items made from a scene's factory after the scene has freed others carry nothing over
 * from them. The first test removes a node full of red items, makes new ones of another size and
 * compares every field, then refills the scene for the next round. The second lets three threads
 * create items while the main thread builds and removes nodes, and uses ids to detect an item
 * shared by two owners.
 */
#include <QELVizCore/VizCore.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// Four corners in order, so the first 9 floats alone also make a valid triangle.
const float kSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const float kUp[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
const int kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};

// One top-level node holding a coloured item of each kind, made from the scene's factory.
void BuildColoredItems(SceneBuilder& scene, int vertices, bool normals) {
    AGeometryItemFactory& factory = *scene.GetGeometryItemFactory();
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    const RGBAColor red(255, 0, 0);
    // With 4 vertices this passes 12 floats and both triangles. With 3 it passes 9 floats and only
    // the first triangle, since the second one uses index 3. The point is the last vertex used.
    AGeometryItem* items[] = {factory.CreateMesh(1, kSquare, normals ? kUp : nullptr, kTwoTriangles, 3 * vertices,
                                                 normals ? 3 * vertices : 0, vertices == 4 ? 6 : 3, 1),
                              factory.CreatePolyline(2, kSquare, 3 * vertices),
                              factory.CreatePoint(3, kSquare + 3 * (vertices - 1))};
    for (AGeometryItem* item : items) {
        ASSERT_NE(item, nullptr);
        // Red differs from the default colour, so a colour left over in a reused item can be seen.
        item->SetColor(red);
        // From here the scene owns the item.
        ASSERT_TRUE(scene.AddGeometryItem(item));
    }
}

} // namespace

// The scene hands the items it frees back to its factory, which makes later items from them:
// each must come out as if new, whatever it held before, bigger or smaller.
TEST(ItemReuse, ItemsMadeAfterARemovalHoldOnlyWhatTheyWereGiven) {
    SceneBuilder scene;
    AGeometryItemFactory& factory = *scene.GetGeometryItemFactory();
    struct Case {
        const char* label;
        int vertices; ///< of the mesh and the polyline
        bool normals;
        int flags; ///< of the mesh
    };
    // The order matters, as each case follows items of the previous shape: the triangle comes
    // after a square with normals, so it must shrink and drop them, and the last square comes
    // after the triangle, so it must grow.
    const Case cases[] = {
        {"square with normals", 4, true, 0}, {"triangle without", 3, false, 7}, {"square again", 4, true, 1}};
    BuildColoredItems(scene, 4, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // This frees the red items, and has to happen before the creations below for the factory
        // to have something to reuse.
        ASSERT_TRUE(scene.RemoveNode(RenderId(0, {0})));
        const std::size_t floats = 3 * static_cast<std::size_t>(c.vertices);
        std::unique_ptr<AGeometryItem> mesh(factory.CreateMesh(7, kSquare, c.normals ? kUp : nullptr, kTwoTriangles,
                                                               static_cast<int>(floats),
                                                               c.normals ? static_cast<int>(floats) : 0, 3, c.flags));
        // The old polyline was built from kSquare, so using kUp here makes leftover points show.
        // The point below differs from the old one for the same reason.
        std::unique_ptr<AGeometryItem> line(factory.CreatePolyline(8, kUp, static_cast<int>(floats)));
        std::unique_ptr<AGeometryItem> point(factory.CreatePoint(9, kUp + 6));
        ASSERT_TRUE(mesh && line && point);
        EXPECT_EQ(mesh->Id(), 7u);
        EXPECT_EQ(line->Id(), 8u);
        EXPECT_EQ(point->Id(), 9u);
        for (const AGeometryItem* item : {mesh.get(), line.get(), point.get()})
            EXPECT_EQ(item->GetColor(), RGBAColor()) << "the colour of a reused item";
        const auto& m = static_cast<const MeshItem&>(*mesh);
        EXPECT_EQ(m.Positions(), std::vector<float>(kSquare, kSquare + floats));
        // A mesh made without normals must report an empty array, even if the item held normals
        // before.
        EXPECT_EQ(m.Normals(), c.normals ? std::vector<float>(kUp, kUp + floats) : std::vector<float>());
        EXPECT_EQ(m.Indices(), std::vector<int>(kTwoTriangles, kTwoTriangles + 3));
        EXPECT_EQ(m.Flags(), c.flags);
        EXPECT_EQ(static_cast<const PolylineItem&>(*line).Points(), std::vector<float>(kUp, kUp + floats));
        const float* at = static_cast<const PointItem&>(*point).Position();
        EXPECT_EQ(std::vector<float>(at, at + 3), std::vector<float>(kUp + 6, kUp + 9));
        // Refills the scene with this case's shape, which becomes the old content for the next
        // case.
        BuildColoredItems(scene, c.vertices, c.normals);
    }
}

// Items are made on other threads while the scene frees and rebuilds its items: the factory's
// reuse must neither race (under the thread sanitizer) nor hand one item out twice.
TEST(ItemReuse, ItemsMadeOnOtherThreadsWhileTheSceneFreesItems) {
    SceneBuilder scene;
    AGeometryItemFactory& factory = *scene.GetGeometryItemFactory();
    std::atomic<bool> stop{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
        makers.emplace_back([&factory, &stop, t] {
            // Each maker marks its items with its own number, 0 to 2, as id and x coordinate. The
            // scene's ids start at 100, so an item given to two owners shows a foreign id.
            const float xyz[3] = {static_cast<float>(t), 0, 0};
            std::vector<std::unique_ptr<AGeometryItem>> held;
            while (!stop.load()) {
                held.emplace_back(factory.CreatePoint(static_cast<std::uint64_t>(t), xyz));
                held.emplace_back(factory.CreatePolyline(static_cast<std::uint64_t>(t), kSquare, 6));
                // Two items are added per pass, so the check runs after 32 passes. Holding 64
                // items alive together gives a double hand-out time to be noticed.
                if (held.size() < 64) continue;
                for (const auto& item : held) {
                    ASSERT_NE(item, nullptr);
                    ASSERT_EQ(item->Id(), static_cast<std::uint64_t>(t));
                    if (item->Kind() == GeometryKind::Point) {
                        ASSERT_EQ(static_cast<const PointItem&>(*item).Position()[0], xyz[0]);
                    }
                }
                // Frees the items on the maker's own thread, while the scene may be freeing
                // others.
                held.clear();
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        {
            SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
            for (std::uint64_t k = 0; k < 20; ++k) {
                // The entity and both its items share the id 100 + k, which the check after the
                // build relies on.
                EntityContext entity(&scene, 100 + k, ToUString("v"), true, RGBAColor());
                const float xyz[3] = {static_cast<float>(k), 0, 0};
                ASSERT_TRUE(scene.AddGeometryItem(factory.CreatePoint(100 + k, xyz)));
                ASSERT_TRUE(scene.AddGeometryItem(factory.CreatePolyline(100 + k, kSquare, 6)));
            }
        }
        const SceneNode* root = scene.Find(RenderId(0, {0}));
        ASSERT_NE(root, nullptr);
        // Checked before the removal, while the makers are still running and could have
        // overwritten an item they were wrongly given.
        for (const SceneNode* entity : root->children)
            for (const auto& item : entity->items)
                ASSERT_EQ(item->Id(), entity->id) << "an item handed out twice";
        // Each round frees 40 items, two for each of 20 entities, for the next round or the makers
        // to pick up.
        ASSERT_TRUE(scene.RemoveNode(RenderId(0, {0})));
    }
    // The makers loop until this is set, so it must come before the joins. They use the scene's
    // factory by reference and must end before the scene does.
    stop = true;
    for (std::thread& maker : makers)
        maker.join();
}
