// Pixels of clears and pre-transformed quads: coverage and the pixel-centre convention, row
// order of read-backs, clears of rectangles and the front buffer after Present.

#include "tests/d3d8/d3d8_pixel_fixture.h"

namespace d3d8test {
namespace {

class PixelRasterTest : public PixelTest {};

TEST_F(PixelRasterTest, ClearFillsTheBackBufferReadThroughALock) {
    Clear(0xFF336699u);
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    ASSERT_EQ(pixels.size(), size_t(SIZE * SIZE));
    for (D3DCOLOR pixel : pixels) {
        ASSERT_EQ(pixel, 0xFF336699u);
    }
    EXPECT_TRUE(d3d8core::Pixel_Stats(device).drawing);
}

TEST_F(PixelRasterTest, ClearOfRectanglesKeepsTheRest) {
    Clear(0xFF000000u);
    D3DRECT rects[2] = {{0, 0, 4, 4}, {8, 12, 16, 16}};
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(Pixel(4, 3), 0xFF000000u);
    EXPECT_EQ(Pixel(8, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(7, 12), 0xFF000000u);
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
}

// A quad from (0, 0) to (4, 4) covers exactly pixels 0..3 in both directions: pixel centres sit
// on integer coordinates and row 0 is the top row.
TEST_F(PixelRasterTest, ScreenQuadCoversItsPixelsExactly) {
    Clear(0xFF000000u);
    Screen_States();
    Screen_Quad(0.0f, 0.0f, 4.0f, 4.0f, 0xFF00FF00u);
    Screen_Quad(8.0f, 2.0f, 12.0f, 3.0f, 0xFF0000FFu);
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    for (UINT y = 0; y < SIZE; ++y) {
        for (UINT x = 0; x < SIZE; ++x) {
            D3DCOLOR expected = 0xFF000000u;
            if (x < 4 && y < 4) {
                expected = 0xFF00FF00u;
            }
            if (x >= 8 && x < 12 && y == 2) {
                expected = 0xFF0000FFu;
            }
            ASSERT_EQ(pixels[y * SIZE + x], expected) << "pixel " << x << ", " << y;
        }
    }
}

// Vertices at half-pixel positions: the API samples colours at integer positions, so a
// horizontal gradient from x = 0 (black) to x = 16 (red 255) gives red 255 * x / 16 at pixel x.
TEST_F(PixelRasterTest, ColoursAreSampledAtIntegerPositions) {
    Clear(0xFF000000u);
    Screen_States();
    ScreenVertex quad[4] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFF000000u, 0, 0},
                            {16.0f, 0.0f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0},
                            {0.0f, 16.0f, 0.5f, 1.0f, 0xFF000000u, 0, 0},
                            {16.0f, 16.0f, 0.5f, 1.0f, 0xFFFF0000u, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    for (UINT x : {0u, 1u, 5u, 15u}) {
        D3DCOLOR expected = 0xFF000000u | (UINT(std::lround(255.0 * x / 16.0)) << 16);
        EXPECT_TRUE(Near(Pixel(x, 7), expected, 2)) << x << ": " << Hex(Pixel(x, 7));
    }
}

TEST_F(PixelRasterTest, PresentCopiesTheDrawnFrameToTheFrontBuffer) {
    Clear(0xFF204060u);
    Screen_States();
    Screen_Quad(2.0f, 2.0f, 6.0f, 6.0f, 0xFFFFFFFFu);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    in_scene_ = false;
    d3d8core::Set_Window_Origin(Fake_Window(), 10, 20);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3DSurface8* front = nullptr;
    ASSERT_EQ(device->CreateImageSurface(1024, 768, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(front), D3D_OK);
    std::vector<D3DCOLOR> screen = Read_Surface(front);
    front->Release();
    EXPECT_EQ(screen[size_t(20) * 1024 + 10], 0xFF204060u);
    EXPECT_EQ(screen[size_t(22) * 1024 + 12], 0xFFFFFFFFu);
    EXPECT_EQ(screen[size_t(25) * 1024 + 15], 0xFFFFFFFFu);
    EXPECT_EQ(screen[size_t(26) * 1024 + 16], 0xFF204060u);
}

} // namespace
} // namespace d3d8test
