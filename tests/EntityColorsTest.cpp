/*
 * Checks how an entity's colour and transparency attributes become an RGBA colour.
 * getEntityRGBAColor refines a base colour passed in by reference, while the renderer's
 * getObjectRGBAColor takes the entity's rgb alone and makes it opaque. Both return whether an rgb
 * was found, and what the entity does not supply stays as the caller set it.
 */
#include "support/SceneFixture.h"
#include <QuorViz/EntityColors.h>
#include <optional>

namespace {

using QELVizCore::RGBAColor;

struct Rgb {
    double red, green, blue;
};

class EntityColorsTest : public SceneFixture {
protected:
    // An empty optional leaves the attribute off the point altogether, which is not the same as
    // setting it to zero.
    APOINT* PointWith(std::optional<Rgb> rgb, std::optional<double> transparency) {
        APOINT* point = model.Point(QELposition(0, 0, 0));
        if (rgb) SetColor(point, rgb->red, rgb->green, rgb->blue);
        if (transparency) SetTransparency(point, *transparency);
        return point;
    }
};

TEST_F(EntityColorsTest, RefinesTheBaseWithTheEntitysColorAndTransparency) {
    struct Case {
        const char* name;
        std::optional<Rgb> rgb;
        std::optional<double> transparency;
        RGBAColor expected;
        // The result speaks of rgb only: an entity with just a transparency gives false although
        // its alpha was changed.
        bool hasRgb;
        bool entity = true;   // false: asked about no entity at all
        bool refused = false; // the kernel refuses the colour query
    };
    // Alpha is (1 - transparency) * 255 with the fraction dropped: 0.25 gives 191.25, so 191, and
    // 0.5 gives 127. Colour components scale the same way, and values outside 0..1 end at 0 or
    // 255.
    const Case cases[] = {
        {"rgb only keeps the base alpha", Rgb{1, 0, 0}, std::nullopt, RGBAColor(255, 0, 0, 255), true},
        {"transparency only keeps the base rgb", std::nullopt, 0.25, RGBAColor(200, 200, 200, 191), false},
        {"both", Rgb{0, 0, 1}, 0.5, RGBAColor(0, 0, 255, 127), true},
        {"halves truncate", Rgb{0.5, 0.5, 0.5}, std::nullopt, RGBAColor(127, 127, 127, 255), true},
        {"neither leaves the base", std::nullopt, std::nullopt, RGBAColor(200, 200, 200, 255), false},
        {"components beyond 0..1 saturate", Rgb{1.5, -0.5, 2.0}, std::nullopt, RGBAColor(255, 0, 255, 255), true},
        {"transparency above 1 is invisible", std::nullopt, 1.5, RGBAColor(200, 200, 200, 0), false},
        {"transparency below 0 is opaque", std::nullopt, -0.5, RGBAColor(200, 200, 200, 255), false},
        {"no entity leaves the base", std::nullopt, std::nullopt, RGBAColor(200, 200, 200, 255), false, false},
        {"a refused query counts as no colour", Rgb{1, 0, 0}, std::nullopt, RGBAColor(200, 200, 200, 255), false, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, since the call changes it in place.
        RGBAColor color(200, 200, 200, 255);
        ENTITY* entity = c.entity ? PointWith(c.rgb, c.transparency) : nullptr;
        if (c.refused) quor_fault_arm("api_rh_get_entity_rgb", 1, QUOR_INJECTED_FAULT);
        EXPECT_EQ(QuorViz::getEntityRGBAColor(entity, color), c.hasRgb);
        EXPECT_EQ(color, c.expected);
    }
}

TEST_F(EntityColorsTest, ObjectColorIsTheOwnRgbMadeOpaque) {
    struct Case {
        const char* name;
        ENTITY* entity;
        bool hasRgb;
        RGBAColor expected;
    };
    // The first point has transparency 0.5, which the other function would turn into alpha 127;
    // here 255 is expected. The base alpha of 4 shows that without an rgb not even the alpha is
    // touched.
    const Case cases[] = {
        {"rgb and transparency", PointWith(Rgb{0, 1, 0}, 0.5), true, RGBAColor(0, 255, 0, 255)},
        {"transparency only: untouched", PointWith(std::nullopt, 0.5), false, RGBAColor(1, 2, 3, 4)},
        {"no entity: untouched", nullptr, false, RGBAColor(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RGBAColor color(1, 2, 3, 4);
        // Starts as true so that the check below proves the call wrote it; false is expected even
        // without an entity.
        bool isDefault = true;
        EXPECT_EQ(renderer.getObjectRGBAColor(c.entity, color, isDefault), c.hasRgb);
        EXPECT_EQ(color, c.expected);
        EXPECT_FALSE(isDefault);
    }
}

} // namespace
