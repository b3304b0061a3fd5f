#pragma once
// The id and depth grids of the occlusion raster: triangles in normalised device coordinates are
// drawn into them (write mode) or only tested against them (test mode). Row 0 and column 0 are
// never drawn.
//
// Grids are row-major (column x, row y at y * width + x), row 0 at the top of the view and column
// 0 at its left. A depth cell holds 1 / d with d = (z + 1.001) * 500 for the normalised depth z:
// a larger value is nearer, and 0 (the cleared value) is farther than anything.

#include "math/vector/float3.h"

#include <cstdint>

class IdDepthBufferClass {
public:
    static constexpr int32_t WRITE_MODE = 0;
    static constexpr int32_t TEST_MODE = 1;

    IdDepthBufferClass() = default;
    ~IdDepthBufferClass() { Free(); }
    IdDepthBufferClass(const IdDepthBufferClass&) = delete;
    IdDepthBufferClass& operator=(const IdDepthBufferClass&) = delete;

    // Nothing when both equal the present ones; otherwise reallocates (contents undefined).
    void Set_Resolution(int width, int height);
    // Either pointer may be null.
    void Get_Resolution(int* width, int* height) const;
    // Frees both grids, resets the pixel count and allocates them for width x height when > 0.
    void Reallocate();
    // Frees both grids and resets the pixel count.
    void Free();
    // Zeroes every cell of both grids.
    void Clear();

    // One triangle in normalised device coordinates; true when it wrote (write mode) or found
    // (test mode) a pixel.
    bool Render_Triangle(const Float3Class& p0, const Float3Class& p1, const Float3Class& p2);

    const uint32_t* Peek_Id_Grid() const { return IdGrid; }
    const float* Peek_Depth_Grid() const { return DepthGrid; }

    // Set and read by the owner.
    uint32_t BackFaceId = 0;
    uint32_t FrontFaceId = 0;
    uint32_t CurrentId = 0;
    // Pixels written (write mode) or rows found visible (test mode).
    int32_t PixelCount = 0;
    int32_t Mode = WRITE_MODE;
    // Back-facing triangles are treated as facing the camera.
    bool TwoSided = false;

private:
    // Spans of row `row` from the left edge at x_left (value w_left) to the right edge at x_right.
    int Write_Span(int row, float x_left, float w_left, float x_right, float dw_dx);
    int Test_Span(int row, float x_left, float w_left, float x_right, float dw_dx);

    int Width = 0;
    int Height = 0;
    uint32_t* IdGrid = nullptr;
    float* DepthGrid = nullptr;
};
