/*
 * Tests the hue, saturation and value shift on float colours and on packed ARGB words, together
 * with the small helpers it relies on. The float table covers hue turns in degrees with
 * wrap-around, greys that ignore hue, and value and saturation kept within 0 to 1, with alpha
 * passed through untouched.
 */
#include "device/images/hsv_shift.h"

#include <gtest/gtest.h>

namespace {

constexpr float TOLERANCE = 1e-5f;

TEST(HSVShiftTest, ShiftsColoursByTable) {
    struct Row {
        const char* what;
        Float3Class colour, shift, wanted;
    } rows[] = {
        {"hue 120: red to green", {1, 0, 0}, {120, 0, 0}, {0, 1, 0}},
        {"hue 120: blue wraps to red", {0, 0, 1}, {120, 0, 0}, {1, 0, 0}},
        {"hue -120: red to blue", {1, 0, 0}, {-120, 0, 0}, {0, 0, 1}},
        {"hue 720 is a double turn", {1, 0, 0}, {720, 0, 0}, {1, 0, 0}},
        {"grey ignores hue and saturation", {0.5f, 0.5f, 0.5f}, {90, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"grey moves with value", {0.5f, 0.5f, 0.5f}, {90, 1, 0.25f}, {0.75f, 0.75f, 0.75f}},
        {"value -1 gives black", {0.2f, 0.9f, 0.4f}, {0, 0, -1}, {0, 0, 0}},
        {"value clamps at 1", {0.5f, 0.25f, 0.25f}, {0, 0, 2}, {1, 0.5f, 0.5f}},
        {"saturation -1 gives grey", {1, 0.5f, 0}, {0, -1, 0}, {1, 1, 1}},
        {"black stays black", {0, 0, 0}, {45, 0.5f, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        // Alpha 0.3 is not a colour channel, and the shift must return it unchanged.
        Float4Class colour(row.colour.x, row.colour.y, row.colour.z, 0.3f);
        Shift_HSV(colour, row.shift);
        EXPECT_NEAR(colour.x, row.wanted.x, TOLERANCE) << row.what;
        EXPECT_NEAR(colour.y, row.wanted.y, TOLERANCE) << row.what;
        EXPECT_NEAR(colour.z, row.wanted.z, TOLERANCE) << row.what;
        EXPECT_EQ(colour.w, 0.3f) << row.what;
    }
}

TEST(HSVShiftTest, WordsKeepAlphaAndTruncateChannels) {
    // Packed words keep their top byte as alpha, so red 0x7FFF0000 turned by 120 degrees becomes
    // green with its alpha of 0x7F kept.
    EXPECT_EQ(Shift_HSV_Argb(0x7FFF0000u, Float3Class(120, 0, 0)), 0x7F00FF00u);
    EXPECT_EQ(Shift_HSV_Argb(0x00808080u, Float3Class(200, 1, 0)), 0x00808080u);
    EXPECT_EQ(Shift_HSV_Argb(0xFF123456u, Float3Class(0, 0, -1)), 0xFF000000u);
    EXPECT_EQ(Shift_HSV_Argb(0x12808080u, Float3Class(0, 0, 1)), 0x12FFFFFFu);
    Float4Class colour;
    // Each channel byte is scaled by about 1/255, so 0x80 gives 128/255 and 0xFF gives 1.
    Color_To_Float4(colour, 0xFF80FF00u);
    EXPECT_FLOAT_EQ(colour.x, 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(colour.y, 255 * 0.003921569f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_FLOAT_EQ(colour.w, 255 * 0.003921569f);
    EXPECT_EQ(Clamp_Float(-1, 0, 1), 0.0f);
    EXPECT_EQ(Clamp_Float(2, 0, 1), 1.0f);
    EXPECT_EQ(Clamp_Float(0.5f, 0, 1), 0.5f);
    // Any nonzero component makes the shift active, even a value change of only 0.01.
    EXPECT_TRUE(Is_HSV_Shift_Active(Float3Class(0, 0, 0.01f)));
    EXPECT_FALSE(Is_HSV_Shift_Active(Float3Class(0, 0, 0)));
}

} // namespace
