/*
 * Checks the screen rectangle that Renderer2DClass keeps as static state: it reads as all zeros
 * before anything sets it, each Set_Screen_Rect reads back unchanged with matching width and
 * height, and the default shader word is fixed.
 */
#include "meshes/renderer_2d/renderer_2d.h"

#include <gtest/gtest.h>

namespace {

TEST(Renderer2DScreenRect, StartsEmptyAndKeepsWhatIsSet) {
    EXPECT_EQ(Renderer2DClass::Get_Screen_Rect(), RectClass(0.0f, 0.0f, 0.0f, 0.0f));
    const RectClass rects[] = {
        {0.0f, 0.0f, 800.0f, 600.0f}, {0.0f, 0.0f, 1024.0f, 768.0f}, {10.5f, -2.0f, 30.25f, 40.0f}};
    for (const RectClass& rect : rects) {
        Renderer2DClass::Set_Screen_Rect(rect);
        const RectClass& stored = Renderer2DClass::Get_Screen_Rect();
        EXPECT_EQ(stored, rect);
        EXPECT_FLOAT_EQ(stored.Width(), rect.Right - rect.Left);
        EXPECT_FLOAT_EQ(stored.Height(), rect.Bottom - rect.Top);
    }
}

TEST(Renderer2DScreenRect, DefaultShaderWord) {
    EXPECT_EQ(Renderer2DClass::Get_Default_Shader_Bits(), 0x984B7u);
}

} // namespace
