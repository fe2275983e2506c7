/*
 * Checks the attributes attached to a cuboid and to one of its faces: named values, colours,
 * render materials and ids. Each test starts from a new body with no attributes, sets values
 * through the api calls and reads them back through the lookups. Counting the attributes
 * afterwards tells a replacement from a second attribute of the same kind.
 */
#include "ScopedHistory.h"

#include <cmath>

namespace {

class AttributesTest : public ScopedHistoryTest {
protected:
    // A fatal assertion in here keeps the test body from running, so the tests can use `body_` and
    // `face_` without checking them.
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        ASSERT_TRUE(api_make_cuboid(1, 1, 1, body_).ok());
        ENTITY_LIST faces;
        ASSERT_TRUE(api_get_faces(body_, faces).ok());
        face_ = static_cast<FACE*>(faces[0]);
    }

    BODY* body_ = nullptr;
    FACE* face_ = nullptr;
};

TEST_F(AttributesTest, NamedAttributesAreFoundByNameAndReplacedByName) {
    // The type of the value argument selects the attribute class: an int, no value at all, or a
    // double. The later casts depend on these literal types.
    ASSERT_TRUE(api_add_generic_named_attribute(body_, "ATTRIB_XQUOR_SHOW", 0).ok());
    ASSERT_TRUE(api_add_generic_named_attribute(body_, "QELATTRIB_UNBOUNDED_PLANE").ok());
    ASSERT_TRUE(api_add_generic_named_attribute(body_, "weight", 2.5).ok());

    ATTRIB_GEN_NAME* found = nullptr;
    ASSERT_TRUE(api_find_named_attribute(body_, "ATTRIB_XQUOR_SHOW", found).ok());
    EXPECT_STREQ(found->type_name(), "integer attribute");
    // The cast is unchecked, which is why the type name is compared first.
    EXPECT_EQ(static_cast<ATTRIB_GEN_INTEGER*>(found)->value(), 0);
    EXPECT_EQ(found->entity(), body_);
    ASSERT_TRUE(api_find_named_attribute(body_, "weight", found).ok());
    EXPECT_EQ(static_cast<ATTRIB_GEN_REAL*>(found)->value(), 2.5);
    ASSERT_TRUE(api_find_named_attribute(body_, "QELATTRIB_UNBOUNDED_PLANE", found).ok());
    EXPECT_STREQ(found->name(), "QELATTRIB_UNBOUNDED_PLANE");

    // Adding a name again replaces the attribute.
    ASSERT_TRUE(api_add_generic_named_attribute(body_, "ATTRIB_XQUOR_SHOW", 1).ok());
    // Three names were added and one of them was set twice, so the count stays at three.
    EXPECT_EQ(body_->attributes().size(), 3u);
    ASSERT_TRUE(api_find_named_attribute(body_, "ATTRIB_XQUOR_SHOW", found).ok());
    EXPECT_EQ(static_cast<ATTRIB_GEN_INTEGER*>(found)->value(), 1);

    ASSERT_TRUE(api_remove_generic_named_attribute(body_, "weight").ok());
    // Starts out equal to `found`, so that a failed lookup that wrote null or another attribute
    // would show.
    ATTRIB_GEN_NAME* untouched = found;
    const outcome missing = api_find_named_attribute(body_, "weight", untouched);
    EXPECT_EQ(missing.error_number(), QUOR_NO_SUCH_ENTITY);
    EXPECT_EQ(untouched, found); // not written on failure
    // Removing the same name a second time reports that it is missing.
    EXPECT_EQ(api_remove_generic_named_attribute(body_, "weight").error_number(), QUOR_NO_SUCH_ENTITY);
    // The name exists on the body, but a lookup on its face does not climb to the owner.
    EXPECT_EQ(api_find_named_attribute(face_, "ATTRIB_XQUOR_SHOW", found).error_number(), QUOR_NO_SUCH_ENTITY);
}

TEST_F(AttributesTest, BadEntitiesAndNamesAreRefused) {
    ATTRIB_GEN_NAME* found = nullptr;
    // A missing entity and a missing name give different error codes.
    EXPECT_EQ(api_find_named_attribute(nullptr, "x", found).error_number(), QUOR_NULL_ENTITY);
    EXPECT_EQ(api_find_named_attribute(body_, nullptr, found).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_add_generic_named_attribute(body_, nullptr, 1).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_set_id_attribute(nullptr, 1).error_number(), QUOR_NULL_ENTITY);
    // Colours and transparencies have to be finite: a NaN component and an infinite transparency
    // are both refused.
    EXPECT_EQ(api_rh_set_entity_rgb(body_, rgb_color(0, std::nan(""), 0)).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_rh_set_material_transparency(body_, HUGE_VAL).error_number(), QUOR_BAD_ARGUMENT);
    // None of the refused calls may leave an attribute behind.
    EXPECT_TRUE(body_->attributes().empty());
}

TEST_F(AttributesTest, ColorsAreOwnOrInherited) {
    ASSERT_TRUE(api_rh_set_entity_rgb(body_, rgb_color(1, 0, 0)).ok());
    struct Case {
        const char* name;
        ENTITY* entity;
        // With 0 the lookup stops at the entity itself; with 1 it goes on to the entity's owners.
        int inherit;
        int found;
        double red;
    };
    const Case cases[] = {
        {"own colour", body_, 0, 1, 1},
        {"no own colour", face_, 0, 0, 0},
        {"inherited from the body", face_, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rgb_color colour;
        // Set to -1 so that a call which never writes the flag is told apart from one that reports
        // 0.
        int found = -1;
        // The call succeeds even when there is no colour, and only `found` tells the two outcomes
        // apart. In that case `colour` still has red 0.
        ASSERT_TRUE(api_rh_get_entity_rgb(c.entity, colour, c.inherit, found).ok());
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(colour.red(), c.red);
    }
    // Setting again changes the colour in place; components out of 0..1 are kept as given.
    ASSERT_TRUE(api_rh_set_entity_rgb(body_, rgb_color(0.5, 1.5, 0.25)).ok());
    EXPECT_EQ(body_->attributes().size(), 1u);
    rgb_color colour;
    int found = 0;
    ASSERT_TRUE(api_rh_get_entity_rgb(body_, colour, 0, found).ok());
    // Green 1.5 would come back as 1 if components were clamped.
    EXPECT_EQ(colour.green(), 1.5);
    EXPECT_EQ(colour.blue(), 0.25);
}

TEST_F(AttributesTest, TransparencyIsReadThroughTheRenderMaterial) {
    double t = -1;
    EXPECT_EQ(find_attrib(body_, ATTRIB_RH_TYPE, ATTRIB_RENDER_TYPE, -1, -1), nullptr);
    // A null material is answered with 0, like one that has no transparency.
    EXPECT_EQ(rh_get_material_transparency(nullptr, t), 0);

    ASSERT_TRUE(api_rh_set_material_transparency(body_, 0.25).ok());
    auto* render = static_cast<ATTRIB_RENDER*>(find_attrib(body_, ATTRIB_RH_TYPE, ATTRIB_RENDER_TYPE, -1, -1));
    ASSERT_NE(render, nullptr);
    ASSERT_EQ(rh_get_material_transparency(render->material(), t), 1);
    EXPECT_EQ(t, 0.25);

    ASSERT_TRUE(api_rh_set_material_transparency(body_, 0.5).ok());
    EXPECT_EQ(find_attrib(body_, ATTRIB_RH_TYPE, ATTRIB_RENDER_TYPE, -1, -1), render); // same attribute
    ASSERT_EQ(rh_get_material_transparency(render->material(), t), 1);
    EXPECT_EQ(t, 0.5);

    // Colour and material are both rendering attributes; the subtype tells them apart.
    ASSERT_TRUE(api_rh_set_entity_rgb(body_, rgb_color(0, 0, 1)).ok());
    // With the subtype left open as -1, the render attribute is returned, which was attached
    // before the colour.
    EXPECT_EQ(find_attrib(body_, ATTRIB_RH_TYPE, -1, -1, -1), render);
    EXPECT_STREQ(find_attrib(body_, ATTRIB_RH_TYPE, ATTRIB_RGB_TYPE, -1, -1)->type_name(), "rgb attribute");
}

TEST_F(AttributesTest, MaterialWithoutTransparencyReportsNone) {
    material m;
    // The 7 must survive the first call, which shows that the output is left alone when there is
    // nothing to report.
    double t = 7;
    EXPECT_EQ(rh_get_material_transparency(&m, t), 0);
    EXPECT_EQ(t, 7);
    // Fully opaque still counts as a transparency once it has been set, so the answer changes from
    // 0 to 1.
    m.set_transparency(0);
    EXPECT_EQ(rh_get_material_transparency(&m, t), 1);
    EXPECT_EQ(t, 0);
}

TEST_F(AttributesTest, IdAttributeIsFoundBySystemTypeAndReplaced) {
    EXPECT_EQ(find_attrib(face_, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE, -1, -1), nullptr);
    ASSERT_TRUE(api_set_id_attribute(face_, 42).ok());
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so an id kept as a signed
    // int would come back negative.
    ASSERT_TRUE(api_set_id_attribute(face_, 4000000000u).ok());
    EXPECT_EQ(face_->attributes().size(), 1u);
    auto* id = static_cast<ID_ATTRIB*>(find_attrib(face_, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE, -1, -1));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->get_id(), 4000000000u);
    EXPECT_TRUE(is_ATTRIB(id));
    // The attribute sits on the face, yet its owner is the topmost entity, the body.
    EXPECT_EQ(get_owner(id), body_);
    EXPECT_EQ(find_attrib(face_, ATTRIB_GEN_TYPE, -1, -1, -1), nullptr);
}

} // namespace
