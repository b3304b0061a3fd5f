/*
 * Keeps one screen rectangle shared by all renderers, and builds the default shader word from the
 * global defaults.
 */
#include "meshes/renderer_2d/renderer_2d.h"

RectClass Renderer2DClass::ScreenRect;

void Renderer2DClass::Set_Screen_Rect(const RectClass& rect) {
    ScreenRect = rect;
}

const RectClass& Renderer2DClass::Get_Screen_Rect() {
    return ScreenRect;
}

uint32_t Renderer2DClass::Get_Default_Shader_Bits() {
    return (ShaderBitsClass::DEFAULT_BITS & ~uint32_t{0x5B48}) | uint32_t{0x184A7};
}
