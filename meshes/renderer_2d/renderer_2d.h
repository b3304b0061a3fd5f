#pragma once
// The 2D renderer's shared state: the screen rectangle that every 2D renderer maps onto. The
// device layer sets it when it starts and whenever a device or display mode is chosen.

#include "meshes/renderer_2d/rect.h"

#include <cstdint>

class Renderer2DClass {
public:
    // Stores the screen rectangle shared by every 2D renderer.
    static void Set_Screen_Rect(const RectClass& rect);
    static const RectClass& Get_Screen_Rect();

    // The 2D default render-state word: depth compare always, depth write off, alpha blending,
    // texturing on (0x984B7).
    static uint32_t Get_Default_Shader_Bits();

private:
    static RectClass ScreenRect;
};
