/*
 * Follows who frees a geometry item once it is handed to a SceneBuilder. TrackedItem raises a
 * counter in its destructor, and the tests read that counter after a refused add, after ClearNode
 * and RemoveNode, and after the builder itself is gone.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// An item that counts its own destruction.
class TrackedItem : public AGeometryItem {
public:
    TrackedItem(std::uint64_t id, int& destroyed) : AGeometryItem(id), destroyed_(destroyed) {}
    ~TrackedItem() override { ++destroyed_; }
    // The object is not a PointItem despite this kind, so the tests use it only through the base
    // class.
    GeometryKind Kind() const override { return GeometryKind::Point; }

private:
    // A reference to the test's counter, which must outlive the item.
    int& destroyed_;
};

} // namespace

TEST(ItemOwnership, ItemWithoutAnOpenNodeIsFreedAndRefused) {
    SceneBuilder scene;
    int destroyed = 0;
    // AddGeometryItem takes the item over even when it returns false, so the caller must not
    // delete it afterwards.
    EXPECT_FALSE(scene.AddGeometryItem(new TrackedItem(1, destroyed)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(scene.AddGeometryItem(nullptr));
    EXPECT_FALSE(scene.HasContent());
}

TEST(ItemOwnership, TheNodeOwnsItsItemsUntilItGoes) {
    int destroyed = 0;
    {
        SceneBuilder scene;
        {
            SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
            ASSERT_TRUE(scene.AddGeometryItem(new TrackedItem(1, destroyed)));
            BodyContext a(&scene, 2, ToUString("A"));
            ASSERT_TRUE(scene.AddGeometryItem(new TrackedItem(2, destroyed)));
            ASSERT_TRUE(scene.AddGeometryItem(new TrackedItem(3, destroyed)));
        }
        {
            // Opening the root again by the same id keeps what it already holds, which is why the
            // counter is still 0 below.
            SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
            BodyContext b(&scene, 4, ToUString("B"));
            ASSERT_TRUE(scene.AddGeometryItem(new TrackedItem(4, destroyed)));
        }
        const SceneNode* a = scene.Find(RenderId(0, {0, 2}));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->items.size(), 2u);
        EXPECT_EQ(a->items[1]->Id(), 3u);
        EXPECT_EQ(destroyed, 0);

        // Clearing A frees items 2 and 3, and removing B frees item 4. Item 1 sits on the root and
        // lives until the builder goes.
        ASSERT_TRUE(scene.ClearNode(RenderId(0, {0, 2})));
        EXPECT_EQ(destroyed, 2);
        ASSERT_TRUE(scene.RemoveNode(RenderId(0, {0, 4})));
        EXPECT_EQ(destroyed, 3);
    }
    // The builder frees what is left with it.
    EXPECT_EQ(destroyed, 4);
}
