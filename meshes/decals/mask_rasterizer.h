#pragma once
// Clears the pixels that projected triangles cover in a square 8-bit mask. Vertices come in the
// range -1..1 and are mapped to 0..size in place. A 3-pixel band along every edge is never
// written: rows and columns below 3 or at or above size - 3 (a span's end also stops at
// size - 4, exclusive). Only triangles that face the expected way are filled, and the last row
// of a triangle is not. Triangles with a coordinate that is not finite are skipped, and rows are
// walked only inside the window, so points far off the mask cost nothing.

#include "engine/scene/visibility_mask.h"

#include <cstdint>

class MaskRasterizerClass : public VisibilityMaskClass {
public:
    static constexpr int GUARD_BAND = 3;

    // The mask (size x size bytes, rows of size bytes) is not owned.
    MaskRasterizerClass(uint8_t* mask, int size);

    void Fill(uint8_t value);
    // Clears columns x0 to x1 - 1 of row y inside the window.
    void Clear_Span(int x0, int x1, int y);
    // Keeps the array (not owned) and maps its 2 x count floats to v x size / 2 + size / 2.
    void Set_Vertices(float* pairs, int count) override;
    // 16-bit indices, three per triangle; only triangles with a negative cross product are filled.
    void Rasterize_Triangles(const uint16_t* triangles, int index_count) override;
    // A strip of 32-bit indices; the expected winding alternates from one triangle to the next.
    void Rasterize_Strip(const uint32_t* indices, int index_count);

    int Get_Size() const { return Size; }
    int Get_Clip_Min() const { return Clip_Min; }
    int Get_Clip_Max() const { return Clip_Max; }

private:
    // odd: a strip's odd triangle, filled when its cross product is not negative.
    void Fill_Triangle(int i0, int i1, int i2, bool odd);
    // Clears the rows first to last - 1 (whole numbers) inside the window between two edges that
    // start there and move by their steps per row. False when the window ends above last;
    // otherwise left and right come back as the edges at last.
    bool Walk_Part(float first, float last, float& left, float& right, float left_step,
                   float right_step);
    // A whole row clamped to the window; a column clamped to just outside the mask.
    int Clamp_Row(float row) const;
    int Round_Column(float x) const;

    uint8_t* Mask;
    int Size;
    int Clip_Min;
    int Clip_Max;
    const float* Vertices = nullptr;
    int Vertex_Count = 0;
};
