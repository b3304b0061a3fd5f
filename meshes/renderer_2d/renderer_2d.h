#pragma once
// A batch of screen-space quads, triangles, lines and rectangle outlines that share one texture
// and one render-state word. Positions go into clip space as they are added (through the
// coordinate space and the optional half-pixel bias); Render draws the whole batch with one
// indexed triangle list through the shared dynamic buffers. The first 60 entries of each array
// live inside the object. A batch holds at most 65535 vertices and 65535 indices (what one
// 16-bit reservation reaches): geometry that would pass that is dropped.
//
// The screen rectangle is shared by every 2D renderer; the device layer sets it when it starts
// and whenever a device or display mode is chosen.

#include "device/state/shader_bits.h"
#include "foundation/containers/array.h"
#include "math/vector/float2.h"
#include "meshes/renderer_2d/rect.h"

#include <cstdint>

class TextureClass;

class Renderer2DClass {
public:
    static constexpr int INLINE_ELEMENTS = 60;
    static constexpr int MAX_ENTRIES = 65535;

    explicit Renderer2DClass(TextureClass* texture = nullptr);
    virtual ~Renderer2DClass();
    Renderer2DClass(const Renderer2DClass&) = delete;
    Renderer2DClass& operator=(const Renderer2DClass&) = delete;

    // Empties the geometry (keeping its storage) and refreshes the bias; texture, render-state
    // word, scale and offsets stay.
    virtual void Reset();

    // Stores the screen rectangle shared by every 2D renderer.
    static void Set_Screen_Rect(const RectClass& rect);
    static const RectClass& Get_Screen_Rect();
    // The 2D default render-state word: depth compare always, depth write off, alpha blending,
    // texturing on (0x984B7).
    static uint32_t Get_Default_Shader_Bits();

    // Incoming coordinates inside `rect` map onto the whole screen (left to -1, right to +1,
    // top to +1, bottom to -1). Geometry already added does not move. A rectangle of zero
    // width or height leaves the mapping as it was.
    void Set_Coordinate_Space(const RectClass& rect);
    void Set_Texture(TextureClass* texture);
    // Through the asset manager: one mip level, compression allowed.
    void Set_Texture(const char* name);
    TextureClass* Peek_Texture() const { return Texture; }
    void Set_Shader(const ShaderBitsClass& shader) { Shader = shader; }
    const ShaderBitsClass& Get_Shader() const { return Shader; }
    void Set_Alpha_Blend(bool on);
    void Set_Additive_Blend(bool on);
    void Set_Texturing(bool on);

    Float2Class To_Screen(const Float2Class& point) const { return To_Screen(point.x, point.y); }
    Float2Class To_Screen(float x, float y) const {
        return Float2Class(x * ScaleX + BiasedOffsetX, y * ScaleY + BiasedOffsetY);
    }
    // Moves the stored geometry by delta (in incoming units).
    void Translate(const Float2Class& delta);
    // Alpha clamped to 0..1 (NaN gives 0) into every stored colour.
    void Set_All_Alpha(float alpha);
    void Set_All_Colors(uint32_t colour);

    // ---- Adding geometry; corner order (left, top), (left, bottom), (right, top), (right,
    // bottom); UV rectangles give their corners in the same order ----
    void Add_Quad(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                  const Float2Class& p3, const RectClass& uv, uint32_t colour);
    void Add_Quad_Reversed(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                           const Float2Class& p3, const RectClass& uv, uint32_t colour);
    void Add_Quad(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                  const Float2Class& p3, uint32_t colour);
    void Add_Quad(const RectClass& rect, const RectClass& uv, uint32_t colour);
    void Add_Quad(const RectClass& rect, uint32_t colour);
    void Add_Vertical_Gradient_Quad(const RectClass& rect, uint32_t top, uint32_t bottom);
    void Add_Horizontal_Gradient_Quad(const RectClass& rect, uint32_t left, uint32_t right);
    void Add_Triangle(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                      const Float2Class& uv0, const Float2Class& uv1, const Float2Class& uv2,
                      uint32_t colour);
    void Add_Line(const Float2Class& a, const Float2Class& b, float width, uint32_t colour);
    void Add_Line(const Float2Class& a, const Float2Class& b, float width, const RectClass& uv,
                  uint32_t colour);
    void Add_Outline(const RectClass& rect, float width, uint32_t colour);
    void Add_Outline(const RectClass& rect, float width, const RectClass& uv, uint32_t colour);
    void Add_Rect(const RectClass& rect, float border_width, uint32_t border_colour,
                  uint32_t fill_colour);

    // Draws the batch; nothing (the device untouched) when empty or hidden.
    void Render();

    bool Is_Hidden() const { return Hidden; }
    void Set_Hidden(bool hidden) { Hidden = hidden; }
    float Get_Z() const { return Z; }
    void Set_Z(float z) { Z = z; }

    // The stored batch, for tests and the text renderers.
    const GrowArrayClass<uint16_t>& Peek_Indices() const { return Indices; }
    const GrowArrayClass<Float2Class>& Peek_Positions() const { return Positions; }
    const GrowArrayClass<Float2Class>& Peek_UVs() const { return UVs; }
    const GrowArrayClass<uint32_t>& Peek_Colors() const { return Colors; }

protected:
    void Refresh_Bias();
    // False (nothing is added) when that many more vertices or indices would pass MAX_ENTRIES.
    bool Has_Room(int vertices, int indices) const {
        return Positions.Get_Count() + vertices <= MAX_ENTRIES &&
               Indices.Get_Count() + indices <= MAX_ENTRIES;
    }
    void Push_Quad_Indices(int first, bool reversed);
    void Push_Quad_Corners(const Float2Class& p0, const Float2Class& p1, const Float2Class& p2,
                           const Float2Class& p3);
    void Push_Quad_Corners(const RectClass& rect);
    void Push_Quad_UVs(const RectClass& uv);
    void Push_Quad_Colors(uint32_t colour);
    void Push_Quad_Colors(uint32_t first, uint32_t second, bool vertical);

    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    float BiasedOffsetX = 0.0f;
    float BiasedOffsetY = 0.0f;
    TextureClass* Texture = nullptr;
    ShaderBitsClass Shader;

private:
    static RectClass ScreenRect;

    uint16_t IndexBuffer[INLINE_ELEMENTS];
    Float2Class PositionBuffer[INLINE_ELEMENTS];
    Float2Class UVBuffer[INLINE_ELEMENTS];
    uint32_t ColorBuffer[INLINE_ELEMENTS];
    GrowArrayClass<uint16_t> Indices;
    GrowArrayClass<Float2Class> Positions;
    GrowArrayClass<Float2Class> UVs;
    GrowArrayClass<uint32_t> Colors;
    bool Hidden = false;
    float Z = 0.0f;
};
