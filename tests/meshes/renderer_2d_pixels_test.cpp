// The 2D renderer seen in pixels on the software card (800 x 600, screen rectangle set by the
// device layer): quads, lines, outlines and rectangles fill exactly the pixels whose centres the
// coordinate space puts inside them, the half-pixel bias moves them, and large batches draw whole.

#include "mesh_pixel_fixture.h"

#include "meshes/renderer_2d/renderer_2d.h"

#include <string>

using namespace meshpixels;

namespace {

constexpr uint32_t OPAQUE_RED = 0xFFFF0000u;
constexpr uint32_t OPAQUE_GREEN = 0xFF00FF00u;
constexpr uint32_t OPAQUE_BLUE = 0xFF0000FFu;

// Pixel rows and columns of one colour: the box [left, right) x [top, bottom) of every pixel of
// that colour, or all -1.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Box&) const = default;
};

std::string Text_Of(const Box& box) {
    return std::to_string(box.left) + "," + std::to_string(box.top) + " - " +
           std::to_string(box.right) + "," + std::to_string(box.bottom);
}

class Renderer2DPixels : public MeshPixelTest {
protected:
    void TearDown() override {
        OV3D::Set_Screen_UV_Biased(false);
        MeshPixelTest::TearDown();
    }

    // A renderer in screen pixels, untextured.
    static void Prepare(Renderer2DClass& renderer) {
        renderer.Set_Coordinate_Space(Renderer2DClass::Get_Screen_Rect());
        renderer.Set_Texturing(false);
    }

    static void Frame(Renderer2DClass& renderer) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        renderer.Render();
        DX8Wrapper::End_Scene(true);
    }

    // The box of the pixels of that colour inside [x0, x1) x [y0, y1).
    static Box Box_Of(D3DCOLOR colour, int x0 = 0, int y0 = 0, int x1 = 400, int y1 = 300) {
        Box box;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Pixel(UINT(x), UINT(y)) != colour) {
                    continue;
                }
                if (box.left < 0) {
                    box = Box{x, y, x + 1, y + 1};
                }
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.bottom = y + 1;
            }
        }
        return box;
    }
};

TEST_F(Renderer2DPixels, AQuadCoversThePixelsWhoseCentresItHoldsAndTheBiasMovesItHalfAPixel) {
    ASSERT_EQ(Renderer2DClass::Get_Screen_Rect(), RectClass(0, 0, 800, 600));
    Renderer2DClass renderer;
    Prepare(renderer);
    // Pixel centres lie on whole coordinates; a quarter pixel past them misses the first row
    // and column and takes one more at the far edges.
    renderer.Add_Quad(RectClass(10.25f, 20.25f, 30.25f, 40.25f), OPAQUE_RED);
    Frame(renderer);
    EXPECT_EQ(Text_Of(Box_Of(0xFF0000)), Text_Of(Box{11, 21, 31, 41}));

    // Biased, everything moves half a pixel left and up: 9.75 to 29.75 holds centres 10 to 29.
    OV3D::Set_Screen_UV_Biased(true);
    renderer.Reset();
    renderer.Add_Quad(RectClass(10.25f, 20.25f, 30.25f, 40.25f), OPAQUE_RED);
    Frame(renderer);
    EXPECT_EQ(Text_Of(Box_Of(0xFF0000)), Text_Of(Box{10, 20, 30, 40}));
}

TEST_F(Renderer2DPixels, ACoordinateSpaceMapsItsRectangleOntoTheScreen) {
    Renderer2DClass renderer;
    renderer.Set_Texturing(false);
    // A 100 x 100 space: each unit is 8 x 6 pixels.
    renderer.Set_Coordinate_Space(RectClass(0, 0, 100, 100));
    renderer.Add_Quad(RectClass(1, 2, 3, 4), OPAQUE_GREEN);
    // Mirrored vertically: quads keep facing the viewer.
    Renderer2DClass mirrored;
    mirrored.Set_Texturing(false);
    mirrored.Set_Coordinate_Space(RectClass(0, 100, 100, 0));
    mirrored.Add_Quad(RectClass(10, 10, 20, 20), OPAQUE_BLUE);
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
    renderer.Render();
    mirrored.Render();
    DX8Wrapper::End_Scene(true);
    EXPECT_EQ(Text_Of(Box_Of(0x00FF00)), Text_Of(Box{8, 12, 24, 24}));
    EXPECT_EQ(Text_Of(Box_Of(0x0000FF, 0, 0, 800, 600)), Text_Of(Box{80, 480, 160, 540}));
}

TEST_F(Renderer2DPixels, LinesOutlinesAndRectanglesLandWhereTheirEdgesSay) {
    Renderer2DClass renderer;
    Prepare(renderer);
    // A horizontal line 2 wide at y = 50: rows 49 and 50.
    renderer.Add_Line(Float2Class(10, 50), Float2Class(50, 50), 2.0f, OPAQUE_RED);
    // A vertical one 4 wide at x = 70, drawn upwards: columns 68 to 71.
    renderer.Add_Line(Float2Class(70, 80), Float2Class(70, 60), 4.0f, OPAQUE_RED);
    Frame(renderer);
    EXPECT_EQ(Text_Of(Box_Of(0xFF0000, 0, 0, 60, 56)), Text_Of(Box{10, 49, 50, 51}));
    EXPECT_EQ(Text_Of(Box_Of(0xFF0000, 60, 56, 100, 100)), Text_Of(Box{68, 60, 72, 80}));

    // An outline of width 2 centred on the edges of (100, 100, 140, 130), corners closed.
    renderer.Reset();
    renderer.Add_Outline(RectClass(100, 100, 140, 130), 2.0f, OPAQUE_GREEN);
    Frame(renderer);
    EXPECT_EQ(Text_Of(Box_Of(0x00FF00)), Text_Of(Box{99, 99, 141, 131}));
    for (auto [x, y] : {std::pair{99, 99},
                        {99, 130},
                        {120, 99},
                        {120, 100},
                        {120, 129},
                        {120, 130},
                        {99, 115},
                        {100, 115},
                        {139, 115},
                        {140, 115}}) {
        EXPECT_EQ(Pixel(UINT(x), UINT(y)), 0x00FF00u) << x << "," << y;
    }
    // Inside, and the two right-hand corners, which the extra unit on the left edge and on the
    // bottom edge does not close.
    for (auto [x, y] :
         {std::pair{120, 101}, {120, 128}, {101, 115}, {138, 115}, {140, 99}, {140, 130}}) {
        EXPECT_EQ(Pixel(UINT(x), UINT(y)), 0u) << x << "," << y;
    }

    // A rectangle: the outline, then a fill of (left, top, right - 2, bottom - 2) drawn over
    // the outline's left and top halves.
    renderer.Reset();
    renderer.Add_Rect(RectClass(200, 100, 240, 130), 2.0f, OPAQUE_GREEN, OPAQUE_BLUE);
    Frame(renderer);
    EXPECT_EQ(Text_Of(Box_Of(0x0000FF)), Text_Of(Box{200, 100, 238, 128}));
    EXPECT_EQ(Pixel(239, 115), 0x00FF00u);
    EXPECT_EQ(Pixel(220, 129), 0x00FF00u);
}

TEST_F(Renderer2DPixels, ABatchPastItsInlineStorageDrawsEveryQuadInOneCall) {
    Renderer2DClass renderer;
    Prepare(renderer);
    // 300 quads of 2 x 2 pixels: 1800 indices, far past the 60 kept inside the object.
    for (int i = 0; i < 300; ++i) {
        const float x = float(4 * (i % 50));
        const float y = float(4 * (i / 50));
        renderer.Add_Quad(RectClass(x, y, x + 2, y + 2), OPAQUE_RED);
    }
    ASSERT_EQ(renderer.Peek_Indices().Get_Count(), 1800);
    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
    DX8Wrapper::Begin_Statistics_Frame();
    renderer.Render();
    DX8Wrapper::End_Statistics_Frame();
    DX8Wrapper::End_Scene(true);
    EXPECT_EQ(DX8Wrapper::Get_Last_Frame_Draw_Calls(), 1);
    for (int i = 0; i < 300; ++i) {
        const UINT x = UINT(4 * (i % 50));
        const UINT y = UINT(4 * (i / 50));
        ASSERT_EQ(Pixel(x + 1, y + 1), 0xFF0000u) << i;
        ASSERT_EQ(Pixel(x + 2, y + 2), 0u) << i;
    }
}

TEST_F(Renderer2DPixels, AnEmptyOrHiddenBatchLeavesTheDeviceAlone) {
    Renderer2DClass renderer;
    Prepare(renderer);
    const DWORD dirty = DX8Wrapper::Get_Pending_Dirty_Bits();
    renderer.Render();
    renderer.Add_Quad(RectClass(0, 0, 10, 10), OPAQUE_RED);
    renderer.Set_Hidden(true);
    renderer.Render();
    EXPECT_EQ(DX8Wrapper::Get_Pending_Dirty_Bits(), dirty);
}

} // namespace
