/*
 * Renders small models in software and checks the pixels. A model text becomes a `RenderSession`,
 * whose passes are run before its scene and renderer are handed to `RenderPicture`; the result is
 * encoded as PNG. Tests then either compare the PNG bytes of two pictures or decode them again
 * with stb_image and look at single pixels. To find the pixel of a model point, the fixture sets
 * up a camera of its own from the renderer's center and radius and the picture's size.
 */
#include "IsometricCamera.h"
#include "ModelLoader.h"
#include "PngEncoder.h"
#include "RenderSession.h"
#include "SoftwareRenderer.h"
#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

using namespace QuorVizTool;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixels lie row by row, three bytes each: in a picture 240 wide, (1, 1) starts at byte (240 +
    // 1) * 3 = 723. The coordinates are not checked, so they have to lie within the picture.
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Decoded Decode(const std::string& png) {
    Decoded out;
    int channels = 0;
    // The last argument asks for three channels whatever the PNG holds; `channels` receives the
    // file's own number and is not used. If decoding fails, `rgb` stays empty.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  static_cast<int>(png.size()), &out.width, &out.height, &channels, 3);
    if (pixels) {
        out.rgb.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height * 3);
        // stb_image allocated the pixels and the caller has to free them, which is possible here
        // since they have just been copied.
        stbi_image_free(pixels);
    }
    return out;
}

class RedBlockPicture : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<RenderSession>(LoadModelText(R"({"format": "quorviz-model/1", "entities": [
                {"kind": "block", "size": [30, 20, 10], "color": [1, 0, 0]}]})",
                                                                "m.json", ""),
                                                  false);
        session->RunAll([](const PassResult&) {});
        png = EncodePng(RenderPicture(session->Scene(), session->Renderer(), kWidth, kHeight));
        picture = Decode(png);
        float center[3];
        session->Renderer().GetGeometryCenter(center);
        // The center, radius and size have to match those the picture was drawn with, or `PixelOf`
        // would look at the wrong places.
        camera = std::make_unique<IsometricCamera>(center, session->Renderer().GetGeometryRadius(), kWidth, kHeight);
    }

    /// The picture pixel where a model point lands.
    const unsigned char* PixelOf(double x, double y, double z) const {
        const IsometricCamera::Projected p = camera->Project(x, y, z);
        // The cast cuts off the fraction, which gives the pixel that contains the point.
        return picture.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<RenderSession> session;
    std::string png;
    Decoded picture;
    std::unique_ptr<IsometricCamera> camera;
};

} // namespace

TEST_F(RedBlockPicture, RedWhereTheBlockIs) {
    // Pixel offsets depend on the width, so the size is settled before any pixel is read.
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    struct Case {
        const char* face;
        double x, y, z;
    };
    // The middles of the three faces the camera sees (top, front -Y, right +X).
    const Case cases[] = {{"top", 0, 0, 5}, {"front", 0, -10, 0}, {"right", 15, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const unsigned char* p = PixelOf(c.x, c.y, c.z);
        EXPECT_GT(p[0], 100);
        EXPECT_LT(p[1], 60);
        EXPECT_LT(p[2], 60);
        // The ratio rules out dull colours that pass the single limits: with red 101 and green 55
        // both do, but 101 is not above 110.
        EXPECT_GT(p[0], 2 * p[1]);
    }
}

TEST_F(RedBlockPicture, BackgroundElsewhere) {
    struct Case {
        int x, y;
    };
    const Case cases[] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {10, kHeight / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        std::uint8_t expected[3];
        // The background depends on the row and the picture's height, not on the column.
        BackgroundAt(c.y, kHeight, expected);
        const unsigned char* p = picture.At(c.x, c.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], expected[k], 2);
    }
}

TEST_F(RedBlockPicture, TheSameSceneGivesTheSameBytes) {
    EXPECT_EQ(EncodePng(RenderPicture(session->Scene(), session->Renderer(), kWidth, kHeight)), png);
}

// A triangle hidden behind another, or drawn twice, changes no pixel, whatever the order the
// mesh lists them in: the picture is the one of the front triangle alone.
TEST(HiddenTriangles, LeaveThePictureAsTheFrontOneMakesIt) {
    // The first three vertices lie at z = 5, the other three at z = 0, beneath the first triangle.
    const std::string front = "[0, 1, 2]", hidden = "[3, 4, 5]";
    const auto picture = [](const std::string& triangles) {
        RenderSession session(LoadModelText(R"({"format": "quorviz-model/1", "entities": [{"kind": "mesh", "faces": [
                {"vertices": [[0, 0, 5], [40, 0, 5], [0, 40, 5], [1, 1, 0], [30, 1, 0], [1, 30, 0]],
                 "triangles": [)" + triangles + "]}]}]}",
                                            "m.json", ""),
                              false);
        session.RunAll([](const PassResult&) {});
        return EncodePng(RenderPicture(session.Scene(), session.Renderer(), kWidth, kHeight));
    };
    // Front first, hidden second is the reference that the other orders and the repeated front
    // triangle are compared with.
    const std::string expected = picture(front + ", " + hidden);
    for (const std::string& order :
         {hidden + ", " + front, front + ", " + front + ", " + hidden, hidden + ", " + front + ", " + front}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(picture(order), expected);
    }
}

// Vertex dots are drawn while there is at most one per 400 pixels; more would hide the faces.
TEST(PointDots, AreDrawnOnlyWhereThePictureHasRoomForThem) {
    std::string text = R"({"format": "quorviz-model/1", "entities": [)";
    for (int i = 0; i < 100; ++i) {
        // The blocks form a 10 x 10 grid with a spacing of 2, which leaves gaps of 1 between them:
        // block 37 goes to x = 14, y = 6.
        text += std::string(i ? "," : "") + R"({"kind": "block", "size": [1, 1, 1], "color": [0.8, 0.8, 0.8],)" +
                R"( "transform": {"translate": [)" + std::to_string(i % 10 * 2) + "," + std::to_string(i / 10 * 2) +
                ", 0]}}";
    }
    RenderSession session(LoadModelText(text + "]}", "m.json", ""), false);
    session.RunAll([](const PassResult&) {});
    // 800 vertices: 320,000 pixels are enough, 240 x 180 are not.
    EXPECT_TRUE(ShowsPointDots(800, 800, 400));
    // One column less gives 319,600 pixels, room for 799 dots and not 800. Below, 240 x 180 has
    // room for 108 and 800 x 600 for 1,200.
    EXPECT_FALSE(ShowsPointDots(800, 799, 400));
    struct Case {
        int width, height;
        bool dots;
    };
    for (const Case& c : {Case{kWidth, kHeight, false}, Case{800, 600, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Decoded picture =
            Decode(EncodePng(RenderPicture(session.Scene(), session.Renderer(), c.width, c.height)));
        std::size_t blue = 0; // the default vertex colour on grey blocks
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.At(x, y);
                // A grey pixel has about equal channels, so it cannot have blue above 150 and the
                // other two below 90, however it is shaded.
                blue += p[2] > 150 && p[0] < 90 && p[1] < 90;
            }
        }
        EXPECT_EQ(blue > 0, c.dots) << blue << " blue pixels";
    }
}
