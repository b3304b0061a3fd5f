// Presents into real X11 windows under Xvfb: what the X server holds for the window after each
// present, windowed (rectangles, stretching, resizing, hiding), full screen, and windows that go
// away while the device lives.

#include "d3d8/core/presentation.h"
#include "tests/d3d8/d3d8_window_fixture.h"
#include "win32/debug/debug.h"

namespace d3d8test {
namespace {

// The allowed difference passed to Near for each compared colour.
constexpr int TOLERANCE = 2;

struct Sample {
    // Window client coordinates.
    int x, y;
    D3DCOLOR colour;
};

// Reads each sample from the X server and keeps checking after a miss, printing both colours in
// hex.
void Expect_Pixels(vn::test::XWindows& windows, HWND window,
                   std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) {
        D3DCOLOR shown = windows.Pixel(window, s.x, s.y);
        EXPECT_TRUE(Near(shown, s.colour, TOLERANCE))
            << "at " << s.x << "," << s.y << ": " << Hex(shown) << ", expected " << Hex(s.colour);
    }
}

using WindowPresentTest = WindowTest;

TEST_F(WindowPresentTest, FrameOfKnownColoursShowsInTheWindowAndTheFrontBuffer) {
    HWND window = windows->Create(30, 40, 64, 48);
    // The back buffer matches the window's size, so nothing is stretched.
    Create_For(window, Windowed_Parameters(64, 48));
    Clear_Quadrants(64, 48);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, window, {{5, 5, RED}, {60, 5, GREEN}, {5, 44, BLUE}, {60, 44, WHITE}});
    EXPECT_EQ(d3d8core::Pixel_Stats(device).readbacks, 0u) << "the frame went through the CPU";

    // The front buffer is the desktop, the window's client area where it sits.
    IDirect3DSurface8* front = nullptr;
    // 1024 x 768 is the size of the desktop that the front buffer copies.
    ASSERT_EQ(device->CreateImageSurface(1024, 768, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(front), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto at = [&](int x, int y) {
        // Pitch is in bytes; dividing it by 4 gives a D3DCOLOR index.
        return static_cast<const D3DCOLOR*>(locked.pBits)[size_t(y) * locked.Pitch / 4 + x];
    };
    // The window sits at (30, 40), so client pixel (5, 5) is desktop pixel (35, 45).
    EXPECT_TRUE(Near(at(30 + 5, 40 + 5), RED, TOLERANCE)) << Hex(at(35, 45));
    EXPECT_TRUE(Near(at(30 + 60, 40 + 44), WHITE, TOLERANCE)) << Hex(at(90, 84));
    // (10, 10) lies outside the window, where the desktop holds black.
    EXPECT_EQ(at(10, 10), BLACK);
    front->UnlockRect();
    front->Release();
}

struct RectCase {
    const char* name;
    int window_width, window_height;
    // A null source or dest means the whole back buffer or the whole client area.
    const RECT* source;
    const RECT* dest;
    std::vector<Sample> samples;
};

// Lets gtest print a case by its name.
void PrintTo(const RectCase& c, std::ostream* out) {
    *out << c.name;
}

// The top-left quadrant of the 64 x 48 back buffer.
const RECT TOP_LEFT_QUADRANT = {0, 0, 32, 24};
// A 64 x 48 area inside the 96 x 64 window, the back buffer's own size, so no scaling.
const RECT INSET = {16, 8, 80, 56};

class WindowRectTest : public WindowTest, public ::testing::WithParamInterface<RectCase> {};

// Back buffer 64 x 48 in quadrants; the window black before the present.
TEST_P(WindowRectTest, PresentCopiesSourceIntoDestination) {
    const RectCase& c = GetParam();
    HWND window = windows->Create(0, 0, c.window_width, c.window_height);
    Create_For(window, Windowed_Parameters(64, 48));
    // The window is presented black first, so pixels outside a destination rectangle stay black.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Clear_Quadrants(64, 48);
    ASSERT_EQ(device->Present(c.source, c.dest, nullptr, nullptr), D3D_OK);
    for (const Sample& s : c.samples) {
        Expect_Pixels(*windows, window, {s});
    }
}

// In the stretched cases, 128 x 96 doubles each quadrant, and the quadrant case spreads red over
// the whole window.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowRectTest,
    ::testing::Values(RectCase{"WholeIntoSameSize",
                               64,
                               48,
                               nullptr,
                               nullptr,
                               {{1, 1, RED}, {62, 1, GREEN}, {1, 46, BLUE}, {62, 46, WHITE}}},
                      RectCase{"WholeStretchedOverLargerWindow",
                               128,
                               96,
                               nullptr,
                               nullptr,
                               {{4, 4, RED}, {124, 4, GREEN}, {4, 92, BLUE}, {124, 92, WHITE}}},
                      RectCase{"WholeIntoDestination",
                               96,
                               64,
                               nullptr,
                               &INSET,
                               {{18, 10, RED},
                                {78, 10, GREEN},
                                {18, 54, BLUE},
                                {78, 54, WHITE},
                                {8, 4, BLACK},
                                {90, 60, BLACK}}},
                      RectCase{"QuadrantStretchedOverWindow",
                               64,
                               48,
                               &TOP_LEFT_QUADRANT,
                               nullptr,
                               {{1, 1, RED}, {62, 1, RED}, {1, 46, RED}, {62, 46, RED}}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST_F(WindowPresentTest, ResizedWindowGetsTheNextFrameAtItsNewSize) {
    HWND window = windows->Create(0, 0, 64, 48);
    Create_For(window, Windowed_Parameters(64, 48));
    // Created before the resizes and locked after them, to show that resources survive.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    Clear_Quadrants(64, 48);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // 160 x 120 is 2.5 times the back buffer, and the next present stretches to it.
    windows->Resize(window, 160, 120);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, window,
                  {{4, 4, RED}, {156, 4, GREEN}, {4, 116, BLUE}, {156, 116, WHITE}});

    // Shrinking to 40 x 30 likewise takes effect on the next frame.
    windows->Resize(window, 40, 30);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, window, {{2, 2, RED}, {38, 28, WHITE}});

    // The device kept its resources and draws on.
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    texture->UnlockRect(0);
    texture->Release();
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(WindowPresentTest, HiddenWindowPresentsWithoutWaitingAndShowsLaterFrames) {
    HWND window = windows->Create(0, 0, 64, 48);
    Create_For(window, Windowed_Parameters(64, 48));
    windows->Show(window, false);
    // Cleared only once: the final present after the window is shown still holds the quadrants
    // drawn before the three hidden presents.
    Clear_Quadrants(64, 48);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    windows->Show(window, true);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, window, {{1, 1, RED}, {62, 46, WHITE}});
}

TEST_F(WindowPresentTest, FullScreenCoversTheScreenAndGivesTheWindowBack) {
    HWND window = windows->Create(50, 60, 100, 80);
    Create_For(window, Full_Screen_Parameters(640, 480));
    // Going full screen moves and sizes the window over the whole 1024 x 768 screen.
    RECT covered = windows->Geometry(window);
    EXPECT_EQ(covered.left, 0);
    EXPECT_EQ(covered.top, 0);
    EXPECT_EQ(covered.right, 1024);
    EXPECT_EQ(covered.bottom, 768);

    Clear_Quadrants(640, 480);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The 640 x 480 back buffer is scaled up to the screen, so samples near the screen's corners
    // read the quadrants.
    Expect_Pixels(*windows, window,
                  {{8, 8, RED}, {1015, 8, GREEN}, {8, 759, BLUE}, {1015, 759, WHITE}});

    // The front buffer has the mode's size.
    IDirect3DSurface8* front = nullptr;
    ASSERT_EQ(device->CreateImageSurface(640, 480, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(device->GetFrontBuffer(front), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* pixels = static_cast<const D3DCOLOR*>(locked.pBits);
    // (5, 5) and (635, 475) are near the corners of the 640 x 480 mode.
    EXPECT_TRUE(Near(pixels[5 * locked.Pitch / 4 + 5], RED, TOLERANCE));
    EXPECT_TRUE(Near(pixels[475 * locked.Pitch / 4 + 635], WHITE, TOLERANCE));
    front->UnlockRect();
    front->Release();

    D3DPRESENT_PARAMETERS windowed = Windowed_Parameters(100, 80);
    windowed.hDeviceWindow = window;
    // Back to windowed on the same window, which regains its place at (50, 60) and its 100 x 80
    // size.
    ASSERT_EQ(device->Reset(&windowed), D3D_OK);
    RECT back = windows->Geometry(window);
    EXPECT_EQ(back.left, 50);
    EXPECT_EQ(back.top, 60);
    EXPECT_EQ(back.right - back.left, 100);
    EXPECT_EQ(back.bottom - back.top, 80);
}

class WindowFormatTest : public WindowTest, public ::testing::WithParamInterface<D3DFORMAT> {};

TEST_P(WindowFormatTest, FullScreenBackBufferShowsItsColours) {
    HWND window = windows->Create(0, 0, 64, 48);
    Create_For(window, Full_Screen_Parameters(640, 480, GetParam()));
    Clear_Quadrants(640, 480);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, window,
                  {{8, 8, RED}, {1015, 8, GREEN}, {8, 759, BLUE}, {1015, 759, WHITE}});
}

// Three back-buffer formats, one of them 16-bit with no alpha.
INSTANTIATE_TEST_SUITE_P(Formats, WindowFormatTest,
                         ::testing::Values(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5));

TEST_F(WindowPresentTest, WindowDestroyedBeforeTheDeviceIsReleased) {
    HWND window = windows->Create(0, 0, 64, 48);
    Create_For(window, Windowed_Parameters(64, 48));
    Clear_Quadrants(64, 48);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    windows->Destroy(window);

    // Frames go on into the in-memory screen; the device keeps working.
    Clear_Quadrants(64, 48);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The in-memory screen still receives the frame after the window is gone.
    EXPECT_TRUE(Near(d3d8core::Screen(device)->At(1, 1), RED, TOLERANCE));
    IDirect3DSurface8* front = nullptr;
    ASSERT_EQ(device->CreateImageSurface(1024, 768, D3DFMT_A8R8G8B8, &front), D3D_OK);
    EXPECT_EQ(device->GetFrontBuffer(front), D3D_OK);
    front->Release();
    // The device is released with its window already destroyed, and the pointer is then cleared.
    device->Release();
    device = nullptr;
}

TEST_F(WindowPresentTest, SwapChainPresentsIntoItsOwnWindow) {
    HWND first = windows->Create(0, 0, 64, 48);
    HWND second = windows->Create(100, 0, 32, 24);
    Create_For(first, Windowed_Parameters(64, 48));
    D3DPRESENT_PARAMETERS p = Windowed_Parameters(32, 24);
    p.hDeviceWindow = second;
    IDirect3DSwapChain8* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&p, &chain), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DSurface8* own = nullptr;
    // GetRenderTarget adds a reference, which is released after the device's own target is put
    // back.
    ASSERT_EQ(device->GetRenderTarget(&own), D3D_OK);
    // The clear fills the chain's 32 x 24 back buffer green, and the chain presents it into the
    // second window.
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, GREEN, 1.0f, 0), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Expect_Pixels(*windows, second, {{1, 1, GREEN}, {30, 22, GREEN}});

    // The device's own target is restored before the chain and its back buffer are released.
    ASSERT_EQ(device->SetRenderTarget(own, nullptr), D3D_OK);
    own->Release();
    back->Release();
    chain->Release();
}

// Without a window system description the device keeps the in-memory screen and says so once.
using WindowlessPresentTest = DeviceTest;

TEST_F(WindowlessPresentTest, FakeWindowsKeepTheScreenAndSayItOnce) {
    std::string output;
    // Collects the debug output of both devices.
    win32::Set_Debug_Output_Sink([&](const std::string& text) { output += text; });
    for (int i = 0; i < 2; ++i) {
        // Two devices one after the other; the notice must appear for the first only.
        Create_Windowed(16, 16);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, RED, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(d3d8core::Screen(device)->At(0, 0), RED);
        device->Release();
        device = nullptr;
    }
    // The sink is removed before the output is checked.
    win32::Set_Debug_Output_Sink(nullptr);
    const std::string notice = "frames go to the in-memory screen";
    size_t first = output.find(notice);
    ASSERT_NE(first, std::string::npos) << output;
    // A second search from just past the first match must find nothing.
    EXPECT_EQ(output.find(notice, first + 1), std::string::npos) << output;
}

struct IntervalCase {
    BOOL windowed;
    D3DSWAPEFFECT effect;
    UINT interval;
    int waits;
};

TEST(SwapIntervalTest, PresentationIntervalPicksTheVerticalBlanksWaited) {
    const IntervalCase cases[] = {
        {TRUE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_DEFAULT, 0},
        {TRUE, D3DSWAPEFFECT_COPY, D3DPRESENT_INTERVAL_DEFAULT, 0},
        {TRUE, D3DSWAPEFFECT_COPY_VSYNC, D3DPRESENT_INTERVAL_DEFAULT, 1},
        {FALSE, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_DEFAULT, 1},
        {FALSE, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_ONE, 1},
        {FALSE, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_TWO, 2},
        {FALSE, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_THREE, 3},
        {FALSE, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_FOUR, 4},
        {FALSE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_IMMEDIATE, 0},
    };
    for (const IntervalCase& c : cases) {
        // Zero-initialised, so only the three tested fields matter.
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = c.windowed;
        p.SwapEffect = c.effect;
        p.FullScreen_PresentationInterval = c.interval;
        // Windowed DISCARD or COPY waits 0 and COPY_VSYNC waits 1. Full screen DEFAULT and ONE
        // wait 1, TWO to FOUR wait 2 to 4, and IMMEDIATE waits 0.
        EXPECT_EQ(d3d8core::Swap_Interval(p), c.waits)
            << "windowed " << c.windowed << " effect " << c.effect << " interval " << c.interval;
    }
}

} // namespace
} // namespace d3d8test
