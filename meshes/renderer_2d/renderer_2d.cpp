/*
 * Fills the batch's four parallel arrays (indices, clip-space positions, UVs, colours) one shape
 * at a time. Each add method first checks room for the whole shape, then pushes its indices based
 * on the current vertex count, then its corners, UVs and colours, so the arrays stay in step at
 * three or four vertices per shape. Positions are converted when added, through the scale from
 * Set_Coordinate_Space and the offsets Refresh_Bias derives. The texture is held by reference
 * count from construction until destruction.
 */
#include "meshes/renderer_2d/renderer_2d.h"

#include "device/textures/texture.h"
#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
#include "math/mathlib/math_lib.h"

#include <cmath>

namespace {

// The whole texture, used by every overload that takes no UV rectangle.
const RectClass DEFAULT_UV(0.0f, 0.0f, 1.0f, 1.0f);

// Appends to an array that starts in the renderer's own buffer. Growth doubles the capacity
// (at least 10 more), so a large batch does not copy itself at every tenth element.
template <typename T> void Append(GrowArrayClass<T>& array, const T& value) {
    // Only a full array changes its step: at the inline capacity of 60 the step becomes 60, so the
    // array grows to 120, then to 240.
    if (array.Get_Count() >= array.Get_Capacity()) {
        array.Set_Growth_Step(array.Get_Capacity() > 10 ? array.Get_Capacity() : 10);
    }
    // When Add_New gives no slot, the value is not written.
    if (T* slot = array.Add_New()) {
        *slot = value;
    }
}

} // namespace

// Each array starts on its inline buffer of INLINE_ELEMENTS entries, and the texture gains a
// reference here.
Renderer2DClass::Renderer2DClass(TextureClass* texture)
    : Shader(Get_Default_Shader_Bits()), Indices(INLINE_ELEMENTS, IndexBuffer),
      Positions(INLINE_ELEMENTS, PositionBuffer), UVs(INLINE_ELEMENTS, UVBuffer),
      Colors(INLINE_ELEMENTS, ColorBuffer) {
    Set_Texture(texture);
}

Renderer2DClass::~Renderer2DClass() {
    // The cast picks the pointer overload over the name overload, releasing the held reference.
    Set_Texture(static_cast<TextureClass*>(nullptr));
}

void Renderer2DClass::Reset() {
    // Counts go to zero but the storage stays, so a refilled batch does not reallocate.
    Indices.Set_Count(0);
    Positions.Set_Count(0);
    UVs.Set_Count(0);
    Colors.Set_Count(0);
    // Picks up any change of the shared screen rectangle since the bias was last computed.
    Refresh_Bias();
}

void Renderer2DClass::Set_Coordinate_Space(const RectClass& rect) {
    // Guards the divisions below.
    if (rect.Width() == 0.0f || rect.Height() == 0.0f) {
        return;
    }
    // For (0, 0, 800, 600): ScaleX 0.0025, ScaleY -1/300, OffsetX -1, OffsetY 1, so x 800 maps to
    // +1 and y 600 maps to -1.
    ScaleX = 2.0f / rect.Width();
    ScaleY = -2.0f / rect.Height();
    OffsetX = -(ScaleX * rect.Left) - 1.0f;
    OffsetY = 1.0f - rect.Top * ScaleY;
    Refresh_Bias();
}

void Renderer2DClass::Refresh_Bias() {
    BiasedOffsetX = OffsetX;
    BiasedOffsetY = OffsetY;
    // Shifts by half a screen pixel in clip units: on an 800x600 screen X moves by -0.00125 and Y
    // by +1/600.
    if (OV3D::Is_Screen_UV_Biased()) {
        const RectClass& screen = Get_Screen_Rect();
        BiasedOffsetX += -0.5f / (screen.Width() * 0.5f);
        BiasedOffsetY += -0.5f / (screen.Height() * -0.5f);
    }
}

// Taking the new reference before releasing the old keeps a texture alive when it is set again on
// itself.
void Renderer2DClass::Set_Texture(TextureClass* texture) {
    if (texture != nullptr) {
        texture->Add_Ref();
    }
    if (Texture != nullptr) {
        Texture->Release_Ref();
    }
    Texture = texture;
}

void Renderer2DClass::Set_Texture(const char* name) {
    OV3DAssetManager* assets = OV3DAssetManager::Get_Instance();
    TextureClass* texture =
        assets != nullptr ? assets->Get_Texture(name, 1, TF_UNKNOWN, true) : nullptr;
    // Set_Texture takes its own reference, so the one from the lookup is released afterwards; a
    // missing manager or texture leaves no texture.
    Set_Texture(texture);
    if (texture != nullptr) {
        texture->Release_Ref();
    }
}

void Renderer2DClass::Set_Alpha_Blend(bool on) {
    // Off means source one, destination zero: the colour replaces what is there.
    Shader.Set_Src_Blend_Func(on ? ShaderBitsClass::SRC_SRC_ALPHA : ShaderBitsClass::SRC_ONE);
    Shader.Set_Dst_Blend_Func(on ? ShaderBitsClass::DST_INV_SRC_ALPHA : ShaderBitsClass::DST_ZERO);
}

void Renderer2DClass::Set_Additive_Blend(bool on) {
    // Shares the blend functions with Set_Alpha_Blend, so whichever of the two is called last
    // decides.
    Shader.Set_Src_Blend_Func(ShaderBitsClass::SRC_ONE);
    Shader.Set_Dst_Blend_Func(on ? ShaderBitsClass::DST_ONE : ShaderBitsClass::DST_ZERO);
}

void Renderer2DClass::Set_Texturing(bool on) {
    Shader.Set_Texturing(on ? 1 : 0);
}

void Renderer2DClass::Translate(const Float2Class& delta) {
    // Only the scale applies, because a move carries no offset.
    const float dx = delta.x * ScaleX;
    const float dy = delta.y * ScaleY;
    for (int i = 0; i < Positions.Get_Count(); ++i) {
        Positions[i].x += dx;
        Positions[i].y += dy;
    }
}

void Renderer2DClass::Set_All_Alpha(float alpha) {
    // The negated test sends NaN as well as negatives to 0.
    if (!(alpha > 0.0f)) {
        alpha = 0.0f;
    } else if (alpha > 1.0f) {
        alpha = 1.0f;
    }
    // Alpha 0.5 gives 127 after truncation, so the top byte becomes 0x7F and the low 24 colour
    // bits stay.
    const uint32_t bits = uint32_t(alpha * 255.0f) << 24;
    for (int i = 0; i < Colors.Get_Count(); ++i) {
        Colors[i] = (Colors[i] & 0x00FFFFFFu) | bits;
    }
}

void Renderer2DClass::Set_All_Colors(uint32_t colour) {
    for (int i = 0; i < Colors.Get_Count(); ++i) {
        Colors[i] = colour;
    }
}

// ---- Building blocks ----

void Renderer2DClass::Push_Quad_Indices(int first, bool reversed) {
    // A positive product means the axes are not mirrored against each other (for example the
    // initial scale 1, 1), which reverses on-screen winding.
    const bool flip = ScaleX * ScaleY > 0.0f;
    const int n = first;
    // Both orders draw corners 0-1-2 and 2-1-3 of the documented corner order; order_b swaps the
    // first two indices of each triangle to reverse its winding.
    const int order_a[6] = {n, n + 1, n + 2, n + 2, n + 1, n + 3};
    const int order_b[6] = {n + 1, n, n + 2, n + 1, n + 2, n + 3};
    const int* order = reversed == flip ? order_a : order_b;
    for (int i = 0; i < 6; ++i) {
        Append(Indices, uint16_t(order[i]));
    }
}

void Renderer2DClass::Push_Quad_Corners(const Float2Class& p0, const Float2Class& p1,
                                        const Float2Class& p2, const Float2Class& p3) {
    Append(Positions, To_Screen(p0));
    Append(Positions, To_Screen(p1));
    Append(Positions, To_Screen(p2));
    Append(Positions, To_Screen(p3));
}

void Renderer2DClass::Push_Quad_Corners(const RectClass& rect) {
    // Left-top, left-bottom, right-top, right-bottom, matching Push_Quad_UVs.
    Push_Quad_Corners(Float2Class(rect.Left, rect.Top), Float2Class(rect.Left, rect.Bottom),
                      Float2Class(rect.Right, rect.Top), Float2Class(rect.Right, rect.Bottom));
}

void Renderer2DClass::Push_Quad_UVs(const RectClass& uv) {
    Append(UVs, Float2Class(uv.Left, uv.Top));
    Append(UVs, Float2Class(uv.Left, uv.Bottom));
    Append(UVs, Float2Class(uv.Right, uv.Top));
    Append(UVs, Float2Class(uv.Right, uv.Bottom));
}

void Renderer2DClass::Push_Quad_Colors(uint32_t colour) {
    for (int i = 0; i < 4; ++i) {
        Append(Colors, colour);
    }
}

void Renderer2DClass::Push_Quad_Colors(uint32_t first, uint32_t second, bool vertical) {
    // Vertical puts first on the two top corners (0 and 2) and second on the bottom ones;
    // horizontal puts first on the left corners (0 and 1).
    if (vertical) {
        Append(Colors, first);
        Append(Colors, second);
        Append(Colors, first);
        Append(Colors, second);
    } else {
        Append(Colors, first);
        Append(Colors, first);
        Append(Colors, second);
        Append(Colors, second);
    }
}

// ---- Adding geometry ----

void Renderer2DClass::Add_Quad(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                               const Float2Class& p3, const RectClass& uv, uint32_t colour) {
    // The room check comes first so no array gains entries for a shape that is dropped.
    if (!Has_Room(4, 6)) {
        return;
    }
    // The base index is read before Push_Quad_Corners grows Positions; reversing the two calls
    // would point the indices four vertices too far.
    Push_Quad_Indices(Positions.Get_Count(), false);
    Push_Quad_Corners(p0, p1, p2, p3);
    Push_Quad_UVs(uv);
    Push_Quad_Colors(colour);
}

void Renderer2DClass::Add_Quad_Reversed(const Float2Class& p0, const Float2Class& p1,
                                        const Float2Class& p2, const Float2Class& p3,
                                        const RectClass& uv, uint32_t colour) {
    if (!Has_Room(4, 6)) {
        return;
    }
    Push_Quad_Indices(Positions.Get_Count(), true);
    Push_Quad_Corners(p0, p1, p2, p3);
    Push_Quad_UVs(uv);
    Push_Quad_Colors(colour);
}

void Renderer2DClass::Add_Quad(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                               const Float2Class& p3, uint32_t colour) {
    Add_Quad(p0, p1, p2, p3, DEFAULT_UV, colour);
}

void Renderer2DClass::Add_Quad(const RectClass& rect, const RectClass& uv, uint32_t colour) {
    if (!Has_Room(4, 6)) {
        return;
    }
    Push_Quad_Indices(Positions.Get_Count(), false);
    Push_Quad_Corners(rect);
    Push_Quad_UVs(uv);
    Push_Quad_Colors(colour);
}

void Renderer2DClass::Add_Quad(const RectClass& rect, uint32_t colour) {
    Add_Quad(rect, DEFAULT_UV, colour);
}

void Renderer2DClass::Add_Vertical_Gradient_Quad(const RectClass& rect, uint32_t top,
                                                 uint32_t bottom) {
    if (!Has_Room(4, 6)) {
        return;
    }
    Push_Quad_Indices(Positions.Get_Count(), false);
    Push_Quad_Corners(rect);
    Push_Quad_UVs(DEFAULT_UV);
    Push_Quad_Colors(top, bottom, true);
}

void Renderer2DClass::Add_Horizontal_Gradient_Quad(const RectClass& rect, uint32_t left,
                                                   uint32_t right) {
    if (!Has_Room(4, 6)) {
        return;
    }
    Push_Quad_Indices(Positions.Get_Count(), false);
    Push_Quad_Corners(rect);
    Push_Quad_UVs(DEFAULT_UV);
    Push_Quad_Colors(left, right, false);
}

void Renderer2DClass::Add_Triangle(const Float2Class& p0, const Float2Class& p1,
                                   const Float2Class& p2, const Float2Class& uv0,
                                   const Float2Class& uv1, const Float2Class& uv2,
                                   uint32_t colour) {
    if (!Has_Room(3, 3)) {
        return;
    }
    // Same base rule as the quads, taken before any position is appended.
    const int n = Positions.Get_Count();
    Append(Indices, uint16_t(n));
    Append(Indices, uint16_t(n + 1));
    Append(Indices, uint16_t(n + 2));
    Append(Positions, To_Screen(p0));
    Append(Positions, To_Screen(p1));
    Append(Positions, To_Screen(p2));
    Append(UVs, uv0);
    Append(UVs, uv1);
    Append(UVs, uv2);
    Append(Colors, colour);
    Append(Colors, colour);
    Append(Colors, colour);
}

void Renderer2DClass::Add_Line(const Float2Class& a, const Float2Class& b, float width,
                               uint32_t colour) {
    Add_Line(a, b, width, DEFAULT_UV, colour);
}

void Renderer2DClass::Add_Line(const Float2Class& a, const Float2Class& b, float width,
                               const RectClass& uv, uint32_t colour) {
    // (a.y - b.y, b.x - a.x) is perpendicular to the segment; a zero-length line keeps a zero
    // offset and gives a degenerate quad.
    float dx = a.y - b.y;
    float dy = b.x - a.x;
    const float length_squared = dx * dx + dy * dy;
    if (length_squared != 0.0f) {
        const float k = MathLibClass::Fast_Reciprocal_Sqrt(length_squared);
        dx *= k;
        dy *= k;
    }
    // For a (0,0) to b (10,0) with width 4: the unit normal is (0,1), so the corners are (0,-2),
    // (0,2), (10,-2), (10,2).
    const float ox = dx * (width * 0.5f);
    const float oy = dy * (width * 0.5f);
    Add_Quad(Float2Class(a.x - ox, a.y - oy), Float2Class(a.x + ox, a.y + oy),
             Float2Class(b.x - ox, b.y - oy), Float2Class(b.x + ox, b.y + oy), uv, colour);
}

void Renderer2DClass::Add_Outline(const RectClass& rect, float width, uint32_t colour) {
    Add_Outline(rect, width, DEFAULT_UV, colour);
}

void Renderer2DClass::Add_Outline(const RectClass& rect, float width, const RectClass& uv,
                                  uint32_t colour) {
    // Each edge is a line centred on the rectangle's border; the left edge runs one unit past the
    // top and the bottom edge one unit past the left.
    Add_Line(Float2Class(rect.Left, rect.Bottom), Float2Class(rect.Left, rect.Top - 1.0f), width,
             uv, colour);
    Add_Line(Float2Class(rect.Left, rect.Top), Float2Class(rect.Right, rect.Top), width, uv,
             colour);
    Add_Line(Float2Class(rect.Right, rect.Top), Float2Class(rect.Right, rect.Bottom), width, uv,
             colour);
    Add_Line(Float2Class(rect.Right, rect.Bottom), Float2Class(rect.Left - 1.0f, rect.Bottom),
             width, uv, colour);
}

void Renderer2DClass::Add_Rect(const RectClass& rect, float border_width, uint32_t border_colour,
                               uint32_t fill_colour) {
    Add_Outline(rect, border_width, border_colour);
    // Only the right and bottom sides move in by the border width; the fill is added after the
    // outline.
    Add_Quad(RectClass(rect.Left, rect.Top, rect.Right - border_width, rect.Bottom - border_width),
             fill_colour);
}
