// Pixels of transformed geometry: world, view and projection matrices, the viewport, culling,
// the depth test, z bias, and the draw calls with their streams, indices and base vertex.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include <cstring>

namespace d3d8test {
namespace {

class PixelGeometryTest : public PixelTest {
protected:
    // Whether the pixels of [x0, x1) x [y0, y1) are `inside` and every other pixel `outside`.
    void Expect_Rectangle(UINT x0, UINT y0, UINT x1, UINT y1, D3DCOLOR inside, D3DCOLOR outside) {
        // Reads the whole target back as rows of SIZE colours, so pixel (x, y) sits at index y *
        // SIZE + x.
        std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
        // The size check comes first so that a short read fails here rather than indexing past the
        // end in the loop below.
        ASSERT_EQ(pixels.size(), size_t(SIZE * SIZE));
        for (UINT y = 0; y < SIZE; ++y) {
            for (UINT x = 0; x < SIZE; ++x) {
                bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                // ASSERT stops at the first wrong pixel and names its coordinates, so one bad
                // rectangle reports one line, not SIZE * SIZE lines.
                ASSERT_EQ(Hex(pixels[y * SIZE + x]), Hex(in ? inside : outside))
                    << "pixel " << x << ", " << y;
            }
        }
    }
};

TEST_F(PixelGeometryTest, IdentityMatricesMapClipSpaceToTheViewport) {
    Clear(BLACK);
    Model_States();
    // With SIZE 16, as these rectangles assume, clip x in [-1, 0] maps to pixels 0..8. Clip y in
    // [0, 1] maps to rows 0..8 because screen rows grow downwards.
    Model_Quad(-1.0f, 0.0f, 0.0f, 1.0f, 0.5f, GREEN); // the top-left quarter (y points up)
    Expect_Rectangle(0, 0, 8, 8, GREEN, BLACK);
}

TEST_F(PixelGeometryTest, WorldViewAndProjectionApplyAsRowVectorsInThatOrder) {
    Clear(BLACK);
    Model_States();
    // World scales by 0.5, view moves right by 0.5: a unit square about the origin lands on
    // x in [0.25, 0.75] (pixels 10..13) only if the scale comes first.
    D3DMATRIX world = Identity_Matrix();
    // Worked example: corner -0.5 is scaled to -0.25 and then moved to 0.25, so pixel (0.25 + 1) /
    // 2 * 16 = 10. Corner 0.5 ends at 0.75, which is pixel 14. If the move came first, the quad
    // would land on pixels 8..12 instead.
    world._11 = world._22 = 0.5f;
    D3DMATRIX view = Identity_Matrix();
    // Row 4 holds the translation, because D3D multiplies row vectors on the left of the matrix.
    view._41 = 0.5f;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    Model_Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, RED);
    Expect_Rectangle(10, 6, 14, 10, RED, BLACK);
}

TEST_F(PixelGeometryTest, PerspectiveProjectionDividesByDepth) {
    Clear(BLACK);
    Model_States();
    // Every element starts at zero. The only non-zero ones are the four set below, so _44 stays 0
    // and w comes from z alone.
    D3DMATRIX projection{};
    float near_plane = 1.0f, far_plane = 10.0f;
    projection._11 = projection._22 = 1.0f;
    // _33 and _43 map view z = near to depth 0 and z = far to depth 1. At z = 2 the depth is (2 *
    // 10/9 - 10/9) / 2 = 0.556.
    projection._33 = far_plane / (far_plane - near_plane);
    // Copies view z into w, so the divide by w shrinks x and y by the distance. At z = 2, x = ±1
    // becomes ±0.5, which is pixels 4..12.
    projection._34 = 1.0f;
    projection._43 = -near_plane * far_plane / (far_plane - near_plane);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    Model_Quad(-1.0f, -1.0f, 1.0f, 1.0f, 2.0f, BLUE); // at distance 2: half the size
    Expect_Rectangle(4, 4, 12, 12, BLUE, BLACK);
}

TEST_F(PixelGeometryTest, ViewportPlacesClipSpaceInItsRectangle) {
    Clear(BLACK);
    Model_States();
    // The fields are X, Y, Width, Height, MinZ and MaxZ. Clip x [-1, 1] spreads over pixels 4..12,
    // and clip y over rows 8..12.
    D3DVIEWPORT8 viewport{4, 8, 8, 4, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    Model_Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, GREEN);
    Expect_Rectangle(4, 8, 12, 12, GREEN, BLACK);
}

TEST_F(PixelGeometryTest, ViewportDepthRangeScalesDepth) {
    // The second argument is the cleared depth. At 1.0 it lets the first quad pass LESS
    // everywhere.
    Clear(BLACK, 1.0f);
    Model_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // MaxZ 0.5 halves every depth drawn through this viewport, so z 0.9 is stored as 0.45.
    D3DVIEWPORT8 half{0, 0, SIZE, SIZE, 0.0f, 0.5f};
    ASSERT_EQ(device->SetViewport(&half), D3D_OK);
    Model_Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.9f, RED); // depth 0.45 in the left half
    // Only the red quad is drawn with the halved range. The green quad's 0.6 passes LESS on the
    // right, against the cleared 1.0, and fails on the left, against 0.45.
    D3DVIEWPORT8 full{0, 0, SIZE, SIZE, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&full), D3D_OK);
    Model_Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.6f, GREEN); // depth 0.6: behind on the left
    Expect_Rectangle(0, 0, 8, 16, RED, GREEN);
}

// A triangle that runs clockwise on the screen (y down) is the API's front face.
struct CullCase {
    // The D3DCULL_ value under test.
    DWORD mode;
    // Whether the triangle's vertices run clockwise on the screen. The same shape is drawn in both
    // orders.
    bool clockwise;
    // Whether this mode should keep the triangle.
    bool drawn;
};

class PixelCullTest : public PixelTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(PixelCullTest, CullModeDropsTheFacesItNames) {
    const CullCase& c = GetParam();
    Clear(BLACK);
    // Screen-space and model-space versions of the same triangle over pixel (2, 2).
    Screen_States();
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    // The clockwise order is (0,0), (8,0), (0,8) on screen, with y down. The other order swaps the
    // last two vertices, so the covered area stays the same and pixel (2, 2) stays inside.
    float x1 = c.clockwise ? 8.0f : 0.0f, x2 = c.clockwise ? 0.0f : 8.0f;
    ScreenVertex screen[3] = {{0, 0, 0.5f, 1, GREEN, 0, 0},
                              {x1, c.clockwise ? 0.0f : 8.0f, 0.5f, 1, GREEN, 0, 0},
                              {x2, c.clockwise ? 8.0f : 0.0f, 0.5f, 1, GREEN, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, screen, sizeof(ScreenVertex)), D3D_OK);
    // Model_States may set its own cull mode, so the mode under test is set again after it.
    Model_States();
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    // The same shape in the bottom-right quarter, in clip space (y up).
    float mx1 = c.clockwise ? 1.0f : 0.0f, my1 = c.clockwise ? 0.0f : -1.0f;
    float mx2 = c.clockwise ? 0.0f : 1.0f, my2 = c.clockwise ? -1.0f : 0.0f;
    ModelVertex model[3] = {{0, 0, 0.5f, 0, 0, -1, RED, 0, 0},
                            {mx1, my1, 0.5f, 0, 0, -1, RED, 0, 0},
                            {mx2, my2, 0.5f, 0, 0, -1, RED, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, model, sizeof(ModelVertex)), D3D_OK);
    EXPECT_EQ(Hex(Pixel(2, 2)), Hex(c.drawn ? GREEN : BLACK));
    EXPECT_EQ(Hex(Pixel(10, 10)), Hex(c.drawn ? RED : BLACK));
}

// D3DCULL_CCW removes counterclockwise faces and D3DCULL_CW removes clockwise ones. D3DCULL_NONE
// keeps both orders.
INSTANTIATE_TEST_SUITE_P(
    Modes, PixelCullTest,
    ::testing::Values(CullCase{D3DCULL_NONE, true, true}, CullCase{D3DCULL_NONE, false, true},
                      CullCase{D3DCULL_CCW, true, true}, CullCase{D3DCULL_CCW, false, false},
                      CullCase{D3DCULL_CW, true, false}, CullCase{D3DCULL_CW, false, true}));

// Each comparison against a depth of 0.5 already in the buffer, with a nearer, an equal and a
// farther quad.
struct DepthCase {
    // The D3DCMP_ function under test. The three flags give, for depths 0.25, 0.5 and 0.75,
    // whether each passes against the buffer's 0.5.
    DWORD func;
    bool nearer, equal, farther;
};

class PixelDepthTest : public PixelTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(PixelDepthTest, DepthFunctionComparesWithTheBuffer) {
    const DepthCase& c = GetParam();
    Clear(BLACK, 0.5f);
    Screen_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // With writes off, the buffer stays at 0.5 for every quad, so each comparison is against the
    // cleared value alone.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, c.func);
    // The three quads cover x 0..4, 4..8 and 8..12 in row band 0..4. Pixels (1,1), (5,1) and (9,1)
    // each lie inside exactly one of them.
    Screen_Quad(0, 0, 4, 4, RED, 0.25f);
    Screen_Quad(4, 0, 8, 4, GREEN, 0.5f);
    Screen_Quad(8, 0, 12, 4, BLUE, 0.75f);
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(c.nearer ? RED : BLACK));
    EXPECT_EQ(Hex(Pixel(5, 1)), Hex(c.equal ? GREEN : BLACK));
    EXPECT_EQ(Hex(Pixel(9, 1)), Hex(c.farther ? BLUE : BLACK));
}

INSTANTIATE_TEST_SUITE_P(Functions, PixelDepthTest,
                         ::testing::Values(DepthCase{D3DCMP_NEVER, false, false, false},
                                           DepthCase{D3DCMP_LESS, true, false, false},
                                           DepthCase{D3DCMP_EQUAL, false, true, false},
                                           DepthCase{D3DCMP_LESSEQUAL, true, true, false},
                                           DepthCase{D3DCMP_GREATER, false, false, true},
                                           DepthCase{D3DCMP_NOTEQUAL, true, false, true},
                                           DepthCase{D3DCMP_GREATEREQUAL, false, true, true},
                                           DepthCase{D3DCMP_ALWAYS, true, true, true}));

TEST_F(PixelGeometryTest, DepthWritesFollowZWriteEnable) {
    Clear(BLACK, 1.0f);
    Screen_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Screen_Quad(0, 0, 8, 16, RED, 0.25f); // drawn, depth kept at 1
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Screen_Quad(8, 0, 16, 16, RED, 0.25f); // drawn, depth 0.25
    // On the left the stored depth is still 1, so 0.5 < 1 passes and green covers red. On the
    // right the stored depth is 0.25, so green fails and red stays.
    Screen_Quad(0, 0, 16, 16, GREEN, 0.5f);
    Expect_Rectangle(0, 0, 8, 16, GREEN, RED);
}

TEST_F(PixelGeometryTest, ZBiasDrawsCoplanarGeometryInFront) {
    Clear(BLACK, 1.0f);
    Model_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Model_Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, RED);
    // The red quad wrote 0.5, so an equal 0.5 fails the strict LESS and green leaves no pixel.
    Model_Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, GREEN); // same depth: fails LESS
    // A non-zero ZBIAS offsets the next draws' depth towards the viewer. The blue left half then
    // passes LESS against red's 0.5.
    device->SetRenderState(D3DRS_ZBIAS, 8);
    Model_Quad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, BLUE); // biased towards the viewer
    Expect_Rectangle(0, 0, 8, 16, BLUE, RED);
}

TEST_F(PixelGeometryTest, DepthSurfaceReadsBackAfterDrawing) {
    IDirect3DSurface8* depth = nullptr;
    // A lockable 16-bit depth format, so the test can read the stored depth values back on the
    // CPU.
    ASSERT_EQ(device->CreateDepthStencilSurface(SIZE, SIZE, D3DFMT_D16_LOCKABLE,
                                                D3DMULTISAMPLE_NONE, &depth),
              D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Makes the new surface the depth buffer for the back buffer, so the quad below tests and
    // writes this surface.
    ASSERT_EQ(device->SetRenderTarget(back, depth), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    Screen_States();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    Screen_Quad(0, 0, 4, 4, RED, 0.25f);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(depth->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Each depth value is two bytes, low byte first. Rows are Pitch bytes apart, and Pitch may be
    // wider than 2 * SIZE.
    auto at = [&](UINT x, UINT y) {
        const BYTE* p = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + 2 * x;
        return int(p[0] | (p[1] << 8));
    };
    // Depth 0.25 in 16 bits is about 16384. The tolerance of 2 allows for rounding in the
    // conversion.
    EXPECT_NEAR(at(1, 1), 0.25 * 65535, 2);
    // Pixel (5, 5) lies outside the 0..4 quad, so it keeps the cleared 1.0, which is 65535.
    EXPECT_EQ(at(5, 5), 65535);
    depth->UnlockRect();
    back->Release();
    depth->Release();
}

TEST_F(PixelGeometryTest, FillModesDrawEdgesOrCorners) {
    Clear(BLACK);
    Screen_States();
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // The edges run along y = 1, along x = 1 and along x + y = 14. Pixel (4, 4) lies strictly
    // inside all three.
    ScreenVertex triangle[3] = {
        {1, 1, 0.5f, 1, RED, 0, 0}, {13, 1, 0.5f, 1, RED, 0, 0}, {1, 13, 0.5f, 1, RED, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)),
              D3D_OK);
    EXPECT_EQ(Hex(Pixel(6, 1)), Hex(RED));   // on the top edge
    EXPECT_EQ(Hex(Pixel(1, 6)), Hex(RED));   // on the left edge
    EXPECT_EQ(Hex(Pixel(4, 4)), Hex(BLACK)); // inside: not filled
}

TEST_F(PixelGeometryTest, PointSizeCoversASquareAboutThePoint) {
    Clear(BLACK);
    Screen_States();
    DWORD four;
    float size = 4.0f;
    // D3DRS_POINTSIZE takes a float's bits in its DWORD. memcpy carries those bits over without
    // converting the value.
    std::memcpy(&four, &size, sizeof four);
    device->SetRenderState(D3DRS_POINTSIZE, four);
    ScreenVertex point{8, 8, 0.5f, 1, GREEN, 0, 0};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(ScreenVertex)), D3D_OK);
    // A size of 4 about centre (8, 8) covers 8 - 2 to 8 + 2, which is pixels 6..9.
    Expect_Rectangle(6, 6, 10, 10, GREEN, BLACK);
}

// Vertex and index buffers: base vertex index, min index, start index, lists, strips, fans.
class PixelBufferTest : public PixelGeometryTest {
protected:
    void SetUp() override {
        PixelGeometryTest::SetUp();
        // If the base SetUp skipped or failed, the device may be missing, so no buffer is made or
        // bound.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                             SCREEN_FVF, D3DPOOL_MANAGED, &vertices),
                  D3D_OK);
        // Three 4x4 squares in a row (strip order), red, green, blue.
        ScreenVertex* v = nullptr;
        ASSERT_EQ(vertices->Lock(0, 0, reinterpret_cast<BYTE**>(&v), 0), D3D_OK);
        D3DCOLOR colours[3] = {RED, GREEN, BLUE};
        for (int q = 0; q < 3; ++q) {
            float x0 = 4.0f * float(q), x1 = x0 + 4.0f;
            // Square q covers x 4q..4q+4 and y 0..4. Its four vertices follow strip order: top
            // left, top right, bottom left, bottom right. Vertices 4q..4q+3 therefore draw square
            // q as a two-triangle strip.
            v[4 * q + 0] = {x0, 0, 0.5f, 1, colours[q], 0, 0};
            v[4 * q + 1] = {x1, 0, 0.5f, 1, colours[q], 0, 0};
            v[4 * q + 2] = {x0, 4, 0.5f, 1, colours[q], 0, 0};
            v[4 * q + 3] = {x1, 4, 0.5f, 1, colours[q], 0, 0};
        }
        ASSERT_EQ(vertices->Unlock(), D3D_OK);
        Clear(BLACK);
        Screen_States();
        // The stride is one ScreenVertex. Each test starts with this buffer bound to stream 0 and
        // a black target.
        ASSERT_EQ(device->SetStreamSource(0, vertices, sizeof(ScreenVertex)), D3D_OK);
    }

    void TearDown() override {
        // Unbinds the stream and indices before releasing them, so the device no longer refers to
        // them. The device check covers a SetUp that returned early.
        if (device) {
            device->SetStreamSource(0, nullptr, 0);
            device->SetIndices(nullptr, 0);
        }
        if (indices) {
            indices->Release();
        }
        if (vertices) {
            vertices->Release();
        }
        PixelGeometryTest::TearDown();
    }

    void Make_Indices(std::initializer_list<WORD> values) {
        // Two bytes per index, to match D3DFMT_INDEX16. The buffer goes into the member, and
        // TearDown releases it.
        ASSERT_EQ(device->CreateIndexBuffer(UINT(values.size() * 2), D3DUSAGE_WRITEONLY,
                                            D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
                  D3D_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, std::data(values), values.size() * 2);
        ASSERT_EQ(indices->Unlock(), D3D_OK);
    }

    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
};

TEST_F(PixelBufferTest, DrawPrimitiveStartsAtItsVertex) {
    // Start vertex 4 with two triangles uses vertices 4..7, which is the green square alone.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    Expect_Rectangle(4, 0, 8, 4, GREEN, BLACK);
}

TEST_F(PixelBufferTest, IndexedDrawAddsTheBaseVertexIndex) {
    Make_Indices({0, 1, 2, 3});
    // Base vertex 8 is added to every index, so indices 0..3 fetch vertices 8..11, the blue square
    // at x 8..12.
    ASSERT_EQ(device->SetIndices(indices, 8), D3D_OK);
    // The arguments are: minimum index 0, four vertices, start index 0, two triangles.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 0, 2), D3D_OK);
    Expect_Rectangle(8, 0, 12, 4, BLUE, BLACK);
}

TEST_F(PixelBufferTest, IndexedListAndFanFromAStartIndex) {
    // A list of the first square, then a fan over the third one (1, 3, 2 around 0).
    Make_Indices({0, 1, 2, 2, 1, 3, 8, 9, 11, 10});
    ASSERT_EQ(device->SetIndices(indices, 0), D3D_OK);
    // Indices 0..5 form the triangles (0,1,2) and (2,1,3), which cover the red square.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Start index 6 begins at the 8 in the list. The fan about vertex 8 makes (8,9,11) and
    // (8,11,10), which cover the blue square. Min index 8 and four vertices bound the range 8..11.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, 8, 4, 6, 2), D3D_OK);
    std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
    for (UINT x = 0; x < 12; ++x) {
        for (UINT y = 0; y < 4; ++y) {
            // The green square at x 4..8 is never drawn, so it stays black.
            ASSERT_EQ(Hex(pixels[y * SIZE + x]), Hex(x < 4   ? RED
                                                     : x < 8 ? BLACK
                                                             : BLUE))
                << x << ", " << y;
        }
    }
}

TEST_F(PixelBufferTest, UnlockSendsTheChangedVertices) {
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ScreenVertex* v = nullptr;
    // Locks only the first four vertices, the red square, and turns them blue.
    ASSERT_EQ(vertices->Lock(0, 4 * sizeof(ScreenVertex), reinterpret_cast<BYTE**>(&v), 0), D3D_OK);
    for (int i = 0; i < 4; ++i) {
        v[i].diffuse = BLUE;
    }
    ASSERT_EQ(vertices->Unlock(), D3D_OK);
    // Redrawing the same square after Unlock must show blue. This shows that the changed bytes
    // reach the next draw even though the buffer was drawn before.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    Expect_Rectangle(0, 0, 4, 4, BLUE, BLACK);
}

TEST_F(PixelBufferTest, DeclarationReadsRegistersFromTwoStreams) {
    // Positions in stream 0 (model space), colours in stream 1.
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
                                 D3DVSD_STREAM(1), D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
                                 D3DVSD_END()};
    DWORD shader = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, nullptr, &shader, 0), D3D_OK);
    float positions[4][3] = {{0, 1, 0.5f}, {1, 1, 0.5f}, {0, 0, 0.5f}, {1, 0, 0.5f}};
    D3DCOLOR colours[4] = {GREEN, GREEN, GREEN, GREEN};
    IDirect3DVertexBuffer8* position_buffer = nullptr;
    IDirect3DVertexBuffer8* colour_buffer = nullptr;
    // FVF 0: the layout comes from the declaration, not from an FVF code.
    ASSERT_EQ(device->CreateVertexBuffer(sizeof positions, 0, 0, D3DPOOL_MANAGED, &position_buffer),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(sizeof colours, 0, 0, D3DPOOL_MANAGED, &colour_buffer),
              D3D_OK);
    BYTE* data = nullptr;
    position_buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, positions, sizeof positions);
    position_buffer->Unlock();
    colour_buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, colours, sizeof colours);
    colour_buffer->Unlock();
    Model_States();
    // This comes after Model_States, so the declaration replaces whatever vertex shader
    // Model_States set.
    device->SetVertexShader(shader);
    // The strides are 12 bytes for three floats and 4 bytes for one D3DCOLOR. Element i of each
    // stream makes up vertex i.
    device->SetStreamSource(0, position_buffer, 12);
    device->SetStreamSource(1, colour_buffer, 4);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // In strip order the clip points (0,1), (1,1), (0,0) and (1,0) cover the top right quarter,
    // pixels x 8..16 and y 0..8.
    Expect_Rectangle(8, 0, 16, 8, GREEN, BLACK);
    // Stream 1 is unbound and SCREEN_FVF is restored before the shader is deleted, so the device
    // is not left on a deleted handle.
    device->SetStreamSource(1, nullptr, 0);
    device->SetVertexShader(SCREEN_FVF);
    device->DeleteVertexShader(shader);
    position_buffer->Release();
    colour_buffer->Release();
}

} // namespace
} // namespace d3d8test
