// Frames presented into a dialog's window: the window shows the back buffer scaled to its client
// area and nothing else, every pixel read back from the X server, for back buffers smaller,
// larger and of the window's size, after a resize between frames, and full screen.

#include "d3d8/d3d8.h"
#include "tests/mfc/x_dialog_fixture.h"

#include <algorithm>

namespace {

// The back buffer: a 4 x 3 grid of cells of distinct colours.
constexpr uint32_t CELLS[3][4] = {
    {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu},
    {0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0x808080u},
    {0x400000u, 0x004000u, 0x000040u, 0xC08040u},
};

struct Size {
    int width;
    int height;
};

// The cell of a back-buffer pixel: cell c of n covers [c * size / n, (c + 1) * size / n).
int Cell_Of(int at, int size, int count) {
    int cell = 0;
    while (cell + 1 < count && (cell + 1) * size / count <= at) {
        ++cell;
    }
    return cell;
}

uint32_t Cell_At(Size buffer, int x, int y) {
    return CELLS[Cell_Of(y, buffer.height, 3)][Cell_Of(x, buffer.width, 4)];
}

int Channel(uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// Window pixels that differ from the back buffer scaled (nearest sample at the pixel's centre).
// Next to a cell edge any blend of the cells around it is fine.
int Wrong_Pixels(const std::vector<uint32_t>& window, Size shown, Size buffer, int* first_x,
                 int* first_y) {
    auto sample = [&](int x, int y) {
        x = std::clamp(x, 0, shown.width - 1);
        y = std::clamp(y, 0, shown.height - 1);
        return Cell_At(buffer, int((x + 0.5) * buffer.width / shown.width),
                       int((y + 0.5) * buffer.height / shown.height));
    };
    // A filtered edge spreads over about one back-buffer pixel on each side.
    const int reach_x = 1 + shown.width / buffer.width;
    const int reach_y = 1 + shown.height / buffer.height;
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint32_t actual = window[size_t(y) * shown.width + x];
            bool fits = true;
            for (int shift = 0; shift < 24; shift += 8) {
                int low = 255;
                int high = 0;
                for (int dy = -reach_y; dy <= reach_y; ++dy) {
                    for (int dx = -reach_x; dx <= reach_x; ++dx) {
                        const int c = Channel(sample(x + dx, y + dy), shift);
                        low = std::min(low, c);
                        high = std::max(high, c);
                    }
                }
                const int expected = Channel(sample(x, y), shift);
                const int a = Channel(actual, shift);
                const bool edge = low != high;
                fits = fits && (edge ? a >= low - 2 && a <= high + 2 : std::abs(a - expected) <= 1);
            }
            if (!fits && wrong++ == 0) {
                *first_x = x;
                *first_y = y;
            }
        }
    }
    return wrong;
}

class DialogPresentTest : public mfc_test::XDialogTest {
protected:
    void TearDown() override {
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
        XDialogTest::TearDown();
    }

    void Create(Size buffer, bool windowed) {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = UINT(buffer.width);
        p.BackBufferHeight = UINT(buffer.height);
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = windowed ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_FLIP;
        p.hDeviceWindow = dialog.m_hWnd;
        p.Windowed = windowed ? TRUE : FALSE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, dialog.m_hWnd,
                                    D3DCREATE_MIXED_VERTEXPROCESSING, &p, &device),
                  D3D_OK);
    }

    // Draws the cells into the back buffer and presents it, a few frames over.
    void Present_Frames(Size buffer) {
        for (int frame = 0; frame < 3; ++frame) {
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 4; ++column) {
                    const D3DRECT cell = {column * buffer.width / 4, row * buffer.height / 3,
                                          (column + 1) * buffer.width / 4,
                                          (row + 1) * buffer.height / 3};
                    ASSERT_EQ(device->Clear(1, &cell, D3DCLEAR_TARGET,
                                            0xFF000000u | CELLS[row][column], 1.0f, 0),
                              D3D_OK);
                }
            }
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            Settle();
        }
    }

    void Expect_Window_Shows(Size buffer, Size shown) {
        const std::vector<uint32_t> pixels = X_Pixels(shown.width, shown.height);
        int x = 0;
        int y = 0;
        const int wrong = Wrong_Pixels(pixels, shown, buffer, &x, &y);
        EXPECT_EQ(wrong, 0) << buffer.width << " x " << buffer.height << " shown in " << shown.width
                            << " x " << shown.height << ": first at " << x << ", " << y << " is "
                            << std::hex << pixels[size_t(y) * shown.width + x];
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

TEST_F(DialogPresentTest, WindowShowsTheBackBufferScaledToItsClientArea) {
    const Size window = {Widget()->width(), Widget()->height()};
    ASSERT_EQ(X_Geometry().width, window.width);
    for (Size buffer : {Size{320, 240}, Size{40, 30}, Size{window.width, window.height}}) {
        SCOPED_TRACE(testing::Message() << buffer.width << " x " << buffer.height);
        Create(buffer, true);
        Present_Frames(buffer);
        Expect_Window_Shows(buffer, window);
        device->Release();
        device = nullptr;
        d3d->Release();
        d3d = nullptr;
    }
}

TEST_F(DialogPresentTest, EqualSizesShowTheBackBufferExactly) {
    const Size window = {Widget()->width(), Widget()->height()};
    Create(window, true);
    Present_Frames(window);
    const std::vector<uint32_t> pixels = X_Pixels(window.width, window.height);
    int wrong = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            wrong += pixels[size_t(y) * window.width + x] != Cell_At(window, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DialogPresentTest, ResizeBetweenFramesAndFullScreen) {
    const Size buffer = {320, 240};
    Create(buffer, true);
    Present_Frames(buffer);
    Widget()->setFixedSize(150, 100);
    Settle();
    Present_Frames(buffer);
    Expect_Window_Shows(buffer, Size{150, 100});
    device->Release();
    device = nullptr;
    d3d->Release();
    d3d = nullptr;

    Create(Size{640, 480}, false);
    Present_Frames(Size{640, 480});
    const mfc_test::XGeometry screen = X_Screen();
    EXPECT_EQ(X_Geometry(), screen);
    Expect_Window_Shows(Size{640, 480}, Size{screen.width, screen.height});
}

} // namespace
