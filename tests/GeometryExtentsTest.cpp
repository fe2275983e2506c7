/*
 * Checks the bounding box, centre and radius a renderer reports for a published double-precision
 * box. Each test publishes boxes through the probe, or publishes none, and reads the floats back.
 * The table tests go through one helper that also watches for writes past the end of the arrays,
 * while the last test has one thread publish as another reads. The radius expected here is the
 * longest side of the box, not half a diagonal.
 */
#include "support/RendererProbe.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/Values.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

using namespace QELVizCore;

namespace {

// Exactly representable as a float, so an untouched guard element compares equal, and no expected
// coordinate below has this value.
const float sentinel = -7.25f;

// The box holds the low corner's x, y, z and then the high corner's, so a 10 x 20 x 5 block at the
// origin is 0, 0, 0, 10, 20, 5.
struct Extents {
    std::array<float, 6> box;
    std::array<float, 3> centre;
    float radius;
};

/// The three queries, each into an array one element longer than it may write.
Extents query(const ListProbe& renderer) {
    float box[7], centre[4];
    std::fill(std::begin(box), std::end(box), sentinel);
    std::fill(std::begin(centre), std::end(centre), sentinel);
    renderer.GetGeometryBox(box);
    renderer.GetGeometryCenter(centre);
    EXPECT_EQ(box[6], sentinel);
    EXPECT_EQ(centre[3], sentinel);
    return {{box[0], box[1], box[2], box[3], box[4], box[5]},
            {centre[0], centre[1], centre[2]},
            renderer.GetGeometryRadius()};
}

// 1 + 3/4 of the float spacing at 1: the nearest float is the next one up, truncation gives 1.
const double aboveOne = 1.0 + 0.75 * std::ldexp(1.0, -23);
const float nextAfterOne = std::nextafter(1.0f, 2.0f);

TEST(GeometryExtents, BoxCentreAndRadius) {
    struct Case {
        const char* name;
        QELposition low, high;
        Extents expected;
    };
    // Results are compared exactly, so each expected value is the correctly rounded float. At 1e8
    // neighbouring floats are 8 apart: 1e8 + 1 narrows to 1e8 and both corners coincide, yet the
    // radius must still be 1.
    const Case cases[] = {
        {"box 10 x 20 x 5", {0, 0, 0}, {10, 20, 5}, {{0, 0, 0, 10, 20, 5}, {5, 10, 2.5f}, 20}},
        {"cube of side 4", {-2, -2, -2}, {2, 2, 2}, {{-2, -2, -2, 2, 2, 2}, {0, 0, 0}, 4}},
        {"longest side along z", {1, 1, -3}, {2, 3, 9}, {{1, 1, -3, 2, 3, 9}, {1.5f, 2, 3}, 12}},
        {"nearest float",
         {-aboveOne, 0.1, 0},
         {aboveOne, 0.3, 1.0 / 3.0},
         {{-nextAfterOne, 0.1f, 0, nextAfterOne, 0.3f, 1.0f / 3.0f}, {0, 0.2f, 1.0f / 6.0f}, 2 * nextAfterOne}},
        // The corners meet as floats; the side is measured before narrowing.
        {"side below the float spacing", {1e8, 0, 0}, {1e8 + 1, 0, 0}, {{1e8f, 0, 0, 1e8f, 0, 0}, {1e8f, 0, 0}, 1}},
        {"a single point", {4, 5, 6}, {4, 5, 6}, {{4, 5, 6, 4, 5, 6}, {4, 5, 6}, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListProbe renderer(nullptr, nullptr, nullptr);
        renderer.publishGeometryBox(QELbox(c.low, c.high));
        const Extents got = query(renderer);
        EXPECT_EQ(got.box, c.expected.box);
        EXPECT_EQ(got.centre, c.expected.centre);
        EXPECT_EQ(got.radius, c.expected.radius);
    }
}

TEST(GeometryExtents, BeforeAnyPassTheEmptyBoxReportsZeros) {
    ListProbe renderer(nullptr, nullptr, nullptr);
    const Extents got = query(renderer);
    // The extra parentheses keep the macro from splitting the initializer at its commas.
    EXPECT_EQ(got.box, (std::array<float, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(got.centre, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(got.radius, 0.0f);
}

// A box replaced while another thread asks for it is read whole: the six floats always come
// from one of the published boxes.
TEST(GeometryExtents, BoxReadWhileReplacedIsNeverTorn) {
    ListProbe renderer(nullptr, nullptr, nullptr);
    const QELbox small({0, 0, 0}, {1, 1, 1});
    const QELbox large({-50, -60, -70}, {50, 60, 70});
    const std::array<float, 6> smallFloats{0, 0, 0, 1, 1, 1};
    const std::array<float, 6> largeFloats{-50, -60, -70, 50, 60, 70};
    renderer.publishGeometryBox(small);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Even steps publish the large box and odd steps the small one, so neighbouring
        // publications differ in all six floats and a mixture matches neither array.
        for (int i = 0; i < 20000; ++i)
            renderer.publishGeometryBox(i % 2 ? small : large);
        done = true;
    });
    int torn = 0;
    while (!done) {
        std::array<float, 6> box;
        renderer.GetGeometryBox(box.data());
        if (box != smallFloats && box != largeFloats) ++torn;
    }
    // The join must come before the boxes and the flag, which the writer holds by reference, go
    // out of scope.
    writer.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
