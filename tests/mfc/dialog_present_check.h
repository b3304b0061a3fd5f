#pragma once
// Frames presented into a dialog's window and the window's pixels checked against the back buffer
// scaled: a back buffer of a 4 x 3 grid of coloured cells, drawn by clears or by quads.

#include "d3d8/d3d8.h"
#include "tests/mfc/x_dialog_fixture.h"

#include <algorithm>

namespace mfc_test {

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
inline int Cell_Of(int at, int size, int count) {
    int cell = 0;
    while (cell + 1 < count && (cell + 1) * size / count <= at) {
        ++cell;
    }
    return cell;
}

inline uint32_t Cell_At(Size buffer, int x, int y) {
    return CELLS[Cell_Of(y, buffer.height, 3)][Cell_Of(x, buffer.width, 4)];
}

inline int Channel(uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// Window pixels that differ from the back buffer scaled (nearest sample at the pixel's centre).
// Next to a cell edge any blend of the cells around it is fine.
inline int Wrong_Pixels(const std::vector<uint32_t>& window, Size shown, Size buffer, int* first_x,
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

class DialogPresentTest : public XDialogTest {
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

    // The same frames drawn: the back buffer cleared whole, then each cell a pretransformed quad.
    void Draw_Frames(Size buffer) {
        struct Vertex {
            float x, y, z, rhw;
            DWORD colour;
        };
        ASSERT_EQ(device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3D_OK);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
            ASSERT_EQ(device->BeginScene(), D3D_OK);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 4; ++column) {
                    const float left = float(column * buffer.width / 4);
                    const float top = float(row * buffer.height / 3);
                    const float right = float((column + 1) * buffer.width / 4);
                    const float bottom = float((row + 1) * buffer.height / 3);
                    const DWORD colour = 0xFF000000u | CELLS[row][column];
                    const Vertex quad[4] = {{left, top, 0.5f, 1.0f, colour},
                                            {right, top, 0.5f, 1.0f, colour},
                                            {left, bottom, 0.5f, 1.0f, colour},
                                            {right, bottom, 0.5f, 1.0f, colour}};
                    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)),
                              D3D_OK);
                }
            }
            ASSERT_EQ(device->EndScene(), D3D_OK);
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

} // namespace mfc_test
