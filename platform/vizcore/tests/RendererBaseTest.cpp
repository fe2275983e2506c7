/*
 * Checks what the renderer base class does by itself: masking ids, holding a parent id and a
 * report, and choosing the item factory and view adapter. A stub subclass answers the virtual
 * methods with fixed values, so the tests can build renderers over a scene, or over none, and look
 * at the inherited state.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// The smallest concrete renderer: the base's own behaviour is what is under test.
class PlainRenderer : public ARenderer {
public:
    using ARenderer::ARenderer;
    bool Render() override { return false; }
    void ClearAll() override {}
    bool Convert(const EntityId&, RenderId&) override { return false; }
    bool Convert(const RenderId&, EntityId&) override { return false; }
    bool ConvertToHighlight(const RenderId&, RenderId*&, int&) override { return false; }
    void GetGeometryCenter(float*) const override {}
    float GetGeometryRadius() const override { return 0; }
    void GetGeometryBox(float*) const override {}
    UString GetToolTip(const RenderId&) override { return UString(); }
    // Gives the tests read access to the inherited id, so that they can compare it by value.
    const RenderId& Base() const { return baseRenderId; }
};

} // namespace

TEST(RendererBase, SignedIdClearsTheTopBitOnly) {
    struct Case {
        std::uint64_t value, expected;
    };
    const Case cases[] = {
        {0, 0},
        {42, 42},
        {0x8000000000000000ULL, 0},
        {0xFFFFFFFFFFFFFFFFULL, 0x7FFFFFFFFFFFFFFFULL},
        {0x7FFFFFFFFFFFFFFFULL, 0x7FFFFFFFFFFFFFFFULL},
    };
    // The top bit is masked off and the value is not negated: 0xFFFFFFFFFFFFFFFF becomes
    // 0x7FFFFFFFFFFFFFFF, and 42 passes through unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ARenderer::getSignedId(c.value), c.expected);
    }
}

TEST(RendererBase, KeepsACopyOfTheParentRenderId) {
    SceneBuilder scene;
    RenderId parent(0, {5, 6});
    PlainRenderer renderer(&scene, &parent);
    // The caller's id grows to {5, 6, 7} after construction; the renderer must still hold {5, 6}.
    parent.Append(7);
    EXPECT_EQ(renderer.Base(), RenderId(0, {5, 6}));
    // A null parent is accepted and gives an empty path.
    EXPECT_EQ(PlainRenderer(&scene, nullptr).Base().Length(), 0u);

    renderer.SetReportMode(true);
    renderer.GetReport().pointCount = 3;
    PlainRenderer copy(renderer);
    EXPECT_EQ(copy.getSceneBuilder(), &scene);
    EXPECT_EQ(copy.Base(), renderer.Base());
    EXPECT_TRUE(copy.GetReportMode());
    EXPECT_EQ(copy.GetReport().pointCount, 3u);
    // The copied report is separate, so clearing it leaves the count of 3 in the source.
    copy.ClearReport();
    EXPECT_EQ(copy.GetReport().pointCount, 0u);
    EXPECT_EQ(renderer.GetReport().pointCount, 3u);
    RenderId any(0, {1});
    EXPECT_TRUE(renderer.Activate(any));
}

TEST(RendererBase, FactoryAndAdapterComeFromTheSceneBuilder) {
    SceneBuilder scene;
    PlainRenderer withScene(&scene, nullptr);
    EXPECT_EQ(withScene.getGeometryItemFactory(), scene.GetGeometryItemFactory());
    EXPECT_EQ(withScene.getView3DAdapter(), &scene.OwnAdapter());
    // The adapter is asked for at each call, so withdrawing it from the scene also affects a
    // renderer built earlier.
    scene.SetView3DAdapter(nullptr);
    EXPECT_EQ(withScene.getView3DAdapter(), nullptr);

    // Without a scene there is still a factory, the same one for both renderers, but no adapter.
    PlainRenderer alone(nullptr, nullptr), other(nullptr, nullptr);
    ASSERT_NE(alone.getGeometryItemFactory(), nullptr);
    EXPECT_EQ(alone.getGeometryItemFactory(), other.getGeometryItemFactory());
    EXPECT_EQ(alone.getView3DAdapter(), nullptr);
}
