// The pixel path as a whole: what happens without OpenGL, the program cache in a steady frame,
// copies kept in step across locks, direct memory access, lost devices, resets and 16-bit back
// buffers, and draws the fixed-function pipeline does not cover.

#include "tests/d3d8/d3d8_pixel_fixture.h"

#include "d3d8/d3d8_surface_access.h"
#include "d3dx8/d3dx8.h"
#include "win32/debug/debug.h"

#include <cstring>
#include <functional>

namespace d3d8test {
namespace {

class PixelPathTest : public PixelTest {};

// Without a context the device clears its memory, records draws and says so once.
class NoPixelsTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        previous_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { output_.push_back(text); });
        d3d8core::Set_Pixels_Off(true);
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink(previous_);
        DeviceTest::TearDown();
    }
    size_t Notices() const {
        size_t count = 0;
        for (const std::string& line : output_) {
            // Counts each line that contains the phrase once.
            count += line.find("no OpenGL context") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> output_;
    win32::DebugOutputSink previous_;
};

TEST_F(NoPixelsTest, DeviceKeepsWorkingAndSaysSoOnce) {
    D3DPRESENT_PARAMETERS p = Windowed_Parameters(8, 8);
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // Two devices are created one after the other. The notice count checked after both rounds is
    // still one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Create(p), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0), D3D_OK);
        ScreenVertex quad[3] = {
            {0, 0, 0.5f, 1, RED, 0, 0}, {4, 0, 0.5f, 1, RED, 0, 0}, {0, 4, 0.5f, 1, RED, 0, 0}};
        device->SetVertexShader(SCREEN_FVF);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(ScreenVertex)),
                  D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        // The draw is still recorded even though nothing is rasterised.
        EXPECT_EQ(d3d8core::Draws(device).size(), 1u);
        EXPECT_FALSE(d3d8core::Pixel_Stats(device).drawing);
        IDirect3DSurface8* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        D3DCOLOR first;
        // Pixel (0, 0) lies inside the red triangle. Finding the clear colour there shows that the
        // clear happened on the CPU and that no triangle was filled.
        std::memcpy(&first, locked.pBits, 4);
        EXPECT_EQ(Hex(first), Hex(0xFF123456u)) << "cleared on the CPU, the quad not drawn";
        back->UnlockRect();
        back->Release();
        device->Release();
        // Set to null after Release, so the pointer no longer names the released device.
        device = nullptr;
    }
    EXPECT_EQ(Notices(), 1u);
}

// The second frame of the same draws finds every program: no compile in a steady frame.
TEST_F(PixelPathTest, SteadyFrameCompilesNothing) {
    IDirect3DTexture8* texture = Make_Texture(1, 1, {GREEN});
    auto frame = [&] {
        Clear(BLACK);
        Screen_States();
        Screen_Quad(0, 0, 4, 4, RED);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        Screen_Quad(4, 0, 8, 4, 0xFFFFFFFFu);
        Model_States();
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        Model_Quad(-1, -1, 0, 0, 0.5f, RED);
        // Unbinding the texture at the end makes each frame start from the same state, so the
        // second frame repeats the first frame's three state sets.
        device->SetTexture(0, nullptr);
    };
    frame();
    d3d8core::PixelStats first = d3d8core::Pixel_Stats(device);
    frame();
    d3d8core::PixelStats second = d3d8core::Pixel_Stats(device);
    EXPECT_EQ(second.programs_built, first.programs_built);
    // The three draws are a plain quad, a textured quad and a lit model quad. Each looks a program
    // up once, and in the second frame all three are hits.
    EXPECT_EQ(second.program_lookups - first.program_lookups, 3u);
    EXPECT_EQ(second.program_hits - first.program_hits, 3u);
    // A 1x1 green texture modulated with a white vertex gives green.
    EXPECT_EQ(Hex(Pixel(5, 1)), Hex(GREEN));
    texture->Release();
}

TEST_F(PixelPathTest, TextureChangedThroughALockIsSentAgain) {
    IDirect3DTexture8* texture = Make_Texture(2, 1, {RED, RED});
    Clear(BLACK);
    Screen_States();
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Screen_Quad(0, 0, 2, 1, 0xFFFFFFFFu);
    D3DLOCKED_RECT locked{};
    // This rect locks texel (1, 0) only, so pBits points at it and four bytes write that one
    // texel.
    RECT right{1, 0, 2, 1};
    ASSERT_EQ(texture->LockRect(0, &locked, &right, 0), D3D_OK);
    std::memcpy(locked.pBits, &BLUE, 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    Screen_Quad(0, 1, 2, 2, 0xFFFFFFFFu);
    // The first quad was drawn before the change, so row 0 stays red. Row 1 shows blue at (1, 1)
    // because the change reached the second draw.
    EXPECT_EQ(Hex(Pixel(1, 0)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(0, 1)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(BLUE));
    device->SetTexture(0, nullptr);
    texture->Release();
}

// A texture drawn frame after frame is sent to GL once; what only reads it sends nothing, and
// a write sends the written level once, before the next draw that samples it.
TEST_F(PixelPathTest, TextureIsSentAgainOnlyAfterAWrite) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // Level 0 is 2x2 and level 1 is 1x1. Rows are Pitch bytes apart.
        for (UINT y = 0; y < 2u >> level; ++y) {
            for (UINT x = 0; x < 2u >> level; ++x) {
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &RED, 4);
            }
        }
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device->CreateImageSurface(2, 2, D3DFMT_A8R8G8B8, &image), D3D_OK);
    IDirect3DSurface8* top = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &top), D3D_OK);
    // One frame drawing the top level texel for pixel at (0, 0) and the lower level in one pixel
    // at (4, 4); the uploads it made.
    auto frame = [&] {
        unsigned long long before = d3d8core::Pixel_Stats(device).uploads;
        Clear(BLACK);
        Screen_States();
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
        // The 2x2 quad maps the top level one texel per pixel. The 1x1 quad shrinks the 2x2
        // texture into one pixel, and with a point mip filter that pixel takes the lower level.
        Screen_Quad(0, 0, 2, 2, WHITE);
        Screen_Quad(4, 4, 5, 5, WHITE);
        // Ending the scene, presenting and beginning again makes each call one separate frame.
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        return d3d8core::Pixel_Stats(device).uploads - before;
    };
    EXPECT_EQ(frame(), 2u) << "both levels, once each";

    struct Step {
        const char* between;
        std::function<void()> run;
        unsigned long long uploads;
        D3DCOLOR top_right; // texel (1, 0) of the top level, as drawn after the frame
        D3DCOLOR lower;     // the lower level's texel
    };
    const Step steps[] = {
        {"nothing", [] {}, 0, RED, RED},
        {"a read-only lock",
         [&] {
             D3DLOCKED_RECT locked{};
             ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
             ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
         },
         0, RED, RED},
        {"a copy out through D3DX",
         [&] {
             ASSERT_EQ(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, top, nullptr, nullptr,
                                                  D3DX_FILTER_NONE, 0),
                       D3D_OK);
             // Index 1 of the image is texel (1, 0), which is still red at this point.
             EXPECT_EQ(Hex(Read_Surface(image).at(1)), Hex(RED));
         },
         0, RED, RED},
        {"a write through a lock",
         [&] {
             D3DLOCKED_RECT locked{};
             RECT right{1, 0, 2, 1};
             ASSERT_EQ(texture->LockRect(0, &locked, &right, 0), D3D_OK);
             std::memcpy(locked.pBits, &BLUE, 4);
             ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
         },
         1, BLUE, RED},
        {"a copy in through D3DX",
         [&] {
             D3DLOCKED_RECT locked{};
             ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
             // The image holds the top level as copied out earlier, all red. Texel (1, 0) becomes
             // green before the image is copied in.
             std::memcpy(static_cast<BYTE*>(locked.pBits) + 4, &GREEN, 4);
             ASSERT_EQ(image->UnlockRect(), D3D_OK);
             ASSERT_EQ(D3DXLoadSurfaceFromSurface(top, nullptr, nullptr, image, nullptr, nullptr,
                                                  D3DX_FILTER_NONE, 0),
                       D3D_OK);
         },
         1, GREEN, RED},
        {"the lower level filtered from the top one",
         [&] { ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), D3D_OK); }, 1,
         GREEN, 0xFFBF4000u},
        {"nothing again", [] {}, 0, GREEN, 0xFFBF4000u},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(frame(), step.uploads) << "after " << step.between;
        EXPECT_EQ(Hex(Pixel(1, 0)), Hex(step.top_right)) << "after " << step.between;
        // Texel (0, 1) is never written, so it stays red after every step.
        EXPECT_EQ(Hex(Pixel(0, 1)), Hex(RED)) << "after " << step.between;
        EXPECT_TRUE(Near(Pixel(4, 4), step.lower, 1))
            << Hex(Pixel(4, 4)) << " after " << step.between;
    }
    device->SetTexture(0, nullptr);
    top->Release();
    image->Release();
    texture->Release();
}

// Direct memory access (the D3DX layer's path) sees what GL drew and sends what it writes.
TEST_F(PixelPathTest, DirectSurfaceMemoryStaysInStep) {
    Clear(GREEN);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3D8SurfaceMemory memory;
    ASSERT_TRUE(D3D8_Surface_Memory(back, &memory));
    D3DCOLOR first;
    // The first read through direct memory sees the green that GL cleared.
    std::memcpy(&first, memory.bits, 4);
    EXPECT_EQ(Hex(first), Hex(GREEN));
    // A write through direct memory is not drawn until the next draw sends the CPU copy.
    std::memcpy(memory.bits, &BLUE, 4);
    Screen_States();
    Screen_Quad(15, 15, 16, 16, RED); // a draw sends the CPU copy first
    EXPECT_EQ(Hex(Pixel(0, 0)), Hex(BLUE));
    EXPECT_EQ(Hex(Pixel(15, 15)), Hex(RED));
    back->Release();
}

// A lock reads GL's copy back only when GL drew into the surface since the CPU copy was current.
TEST_F(PixelPathTest, LocksReadBackOnlyAfterGlDrew) {
    Clear(GREEN);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    auto readbacks_of_lock = [&](DWORD flags) {
        unsigned long long before = d3d8core::Pixel_Stats(device).readbacks;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(back->LockRect(&locked, nullptr, flags), D3D_OK);
        EXPECT_EQ(back->UnlockRect(), D3D_OK);
        return d3d8core::Pixel_Stats(device).readbacks - before;
    };
    EXPECT_EQ(readbacks_of_lock(D3DLOCK_READONLY), 1u) << "after the clear";
    // The copy is current after the first lock, so a second read-only lock reads nothing back.
    EXPECT_EQ(readbacks_of_lock(D3DLOCK_READONLY), 0u);
    EXPECT_EQ(readbacks_of_lock(0), 0u);
    // The CPU's own write keeps its copy current, so there is nothing to read back.
    EXPECT_EQ(readbacks_of_lock(0), 0u) << "after the CPU's own write";
    Screen_States();
    Screen_Quad(0, 0, 1, 1, RED);
    EXPECT_EQ(readbacks_of_lock(D3DLOCK_READONLY), 1u) << "after a draw";
    back->Release();
}

TEST_F(PixelPathTest, LostDeviceDrawsNothingAndResetStartsAfresh) {
    Clear(GREEN);
    d3d8core::PixelStats before = d3d8core::Pixel_Stats(device);
    d3d8core::Lose_Device(device);
    Screen_States();
    Screen_Quad(0, 0, 4, 4, RED);
    // While the device is lost the quad adds no draw.
    EXPECT_EQ(d3d8core::Pixel_Stats(device).draws, before.draws);
    device->EndScene();
    // The test ends the scene itself and records this in in_scene_, so the fixture does not end it
    // a second time.
    in_scene_ = false;
    d3d8core::Allow_Reset(device);
    D3DPRESENT_PARAMETERS p = parameters_;
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The scene begins again after the Reset, and the flag is set back to match.
    in_scene_ = true;
    Clear(BLUE);
    Screen_States();
    Screen_Quad(0, 0, 4, 4, RED);
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(RED));
    EXPECT_EQ(Hex(Pixel(8, 8)), Hex(BLUE));
}

TEST_F(PixelPathTest, VertexShaderFunctionsAreDrawn) {
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT4),
                                 D3DVSD_REG(5, D3DVSDT_D3DCOLOR), D3DVSD_END()};
    const DWORD function[] = {D3DVS_VERSION(1, 1), 0x00000001, 0xC00F0000u, 0x90E40000u,
                              D3DVS_END()}; // mov oPos, v0
    DWORD shader = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, function, &shader, 0), D3D_OK);
    Clear(BLACK);
    Screen_States();
    device->SetVertexShader(shader);
    struct Vertex {
        float x, y, z, w;
        D3DCOLOR diffuse;
    };
    // The shader only moves v0 to oPos, so these clip points land unchanged. The triangle covers
    // the top left half, with (1, 1) inside and (14, 14) outside. The test checks only that the
    // inside pixel is not black.
    Vertex quad[3] = {{-1, 1, 0.5f, 1, RED}, {1, 1, 0.5f, 1, RED}, {-1, -1, 0.5f, 1, RED}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(d3d8core::Pixel_Stats(device).draws_skipped, 0u);
    EXPECT_EQ(d3d8core::Pixel_Stats(device).draws, 1u);
    EXPECT_NE(Hex(Pixel(1, 1)), Hex(BLACK)); // inside the triangle
    EXPECT_EQ(Hex(Pixel(14, 14)), Hex(BLACK));
    device->SetVertexShader(SCREEN_FVF);
    device->DeleteVertexShader(shader);
}

class Pixel16BitTest : public PixelTest {
protected:
    D3DFORMAT Back_Buffer_Format() const override { return D3DFMT_R5G6B5; }
    D3DFORMAT Depth_Format() const override { return D3DFMT_D16; }
};

TEST_F(Pixel16BitTest, SixteenBitBackBufferQuantises) {
    Clear(0xFF808080u);
    Screen_States();
    Screen_Quad(0, 0, 4, 4, 0xFFFF8000u);
    // R5G6B5 keeps 5, 6 and 5 bits per channel. Green 0x80 becomes 32 of 63, which is read back as
    // 0x82. Red 0xFF stays 0xFF.
    EXPECT_TRUE(Near(Pixel(1, 1), 0xFFFF8200u, 4)) << Hex(Pixel(1, 1));
    // Grey 0x80 becomes 16 of 31 in red and blue, which read back as 0x84, and 32 of 63 in green,
    // which reads back as 0x82.
    EXPECT_TRUE(Near(Pixel(8, 8), 0xFF848284u, 4)) << Hex(Pixel(8, 8));
}

// Model-space gradient: colours are sampled at integer pixel positions there too.
TEST_F(PixelPathTest, TransformedColoursAreSampledAtIntegerPositions) {
    Clear(BLACK);
    Model_States();
    ModelVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, BLACK, 0, 0},
                           {1, 1, 0.5f, 0, 0, -1, RED, 0, 0},
                           {-1, -1, 0.5f, 0, 0, -1, BLACK, 0, 0},
                           {1, -1, 0.5f, 0, 0, -1, RED, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), D3D_OK);
    for (UINT x : {0u, 3u, 8u, 15u}) {
        // Red rises from 0 at x = -1 to 255 at x = 1, across 16 pixels. At integer pixel x it is
        // 255 * x / 16, so x = 8 gives 127.5, which rounds to 128.
        D3DCOLOR expected = 0xFF000000u | (UINT(std::lround(255.0 * x / 16.0)) << 16);
        EXPECT_TRUE(Near(Pixel(x, 7), expected, 2)) << x << ": " << Hex(Pixel(x, 7));
    }
}

} // namespace
} // namespace d3d8test
