/*
 * Checks the glyph that renderWCS draws for a coordinate system: three coloured axis polylines
 * whose length follows the published extent box. A test publishes a box first, because the length
 * is taken from it, then calls renderWCS inside a TestNode and reads the result from the scene. A
 * null coordinate system must leave the node empty.
 */
#include "support/SceneFixture.h"

namespace {

using QELVizCore::PolylineItem;

class CoordinateSystemGlyphTest : public SceneFixture {
protected:
    /// An extent box from the origin along x, of the given diagonal.
    void ExtentOfDiagonal(double diagonal) {
        // The box has no size in y and z, so its diagonal is exactly its x size.
        renderer.publishGeometryBox(QELbox(QELposition(0, 0, 0), QELposition(diagonal, 0, 0)));
    }
};

TEST_F(CoordinateSystemGlyphTest, ThreeColoredAxesFromTheOrigin) {
    WCS* wcs = model.Wcs(QELposition(10, 0, 0), QELvector(1, 0, 0), QELvector(0, 1, 0));
    // A diagonal of 200 gives axes of 200 / 100 = 2, so the X axis runs from 10 to 12.
    ExtentOfDiagonal(200);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderWCS(wcs));
    }
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  X [entity id=1 color=255,0,0,255]\n"
                            "    - polyline id=1 points=2 color=255,0,0,255 (10,0,0) (12,0,0)\n"
                            "  Y [entity id=2 color=0,255,0,255]\n"
                            "    - polyline id=1 points=2 color=0,255,0,255 (10,0,0) (10,2,0)\n"
                            "  Z [entity id=3 color=0,0,255,255]\n"
                            "    - polyline id=1 points=2 color=0,0,255,255 (10,0,0) (10,0,2)\n");
}

TEST_F(CoordinateSystemGlyphTest, AxesAreAHundredthOfTheExtentAndAtLeastOneLong) {
    struct Case {
        double diagonal;
        float length;
    };
    // 500 / 100 gives 5, while 50 / 100 = 0.5 and 0 are raised to 1.
    const Case cases[] = {{500, 5}, {100, 1}, {50, 1}, {0, 1}};
    // Unnormalised axes: their directions count, not their lengths.
    WCS* wcs = model.Wcs(QELposition(0, 0, 0), QELvector(3, 0, 0), QELvector(0, 0.5, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagonal);
        ExtentOfDiagonal(c.diagonal);
        TestNode node(scene);
        renderer.renderWCS(wcs);
        // Each round adds a node to the same scene, so the last child is this round's glyph.
        const QELVizCore::SceneNode& glyph = *scene.Root().children.back();
        // Points() is a flat x, y, z list, so 3, 4 and 5 are the coordinates of the second point.
        // With the origin at zero, the one along the axis equals its length.
        EXPECT_EQ(ItemOf<PolylineItem>(*glyph.children.at(0)).Points()[3], c.length);
        EXPECT_EQ(ItemOf<PolylineItem>(*glyph.children.at(1)).Points()[4], c.length);
        EXPECT_EQ(ItemOf<PolylineItem>(*glyph.children.at(2)).Points()[5], c.length);
    }
}

TEST_F(CoordinateSystemGlyphTest, ANullCoordinateSystemDrawsNothing) {
    TestNode node(scene);
    EXPECT_FALSE(renderer.renderWCS(nullptr));
    EXPECT_TRUE(TopNode().children.empty());
}

} // namespace
