#pragma once
// Fixture for pixel tests of the device core: a small lockable back buffer drawn through
// OpenGL, quads from user memory, and pixels read back through the API. The tests skip where
// no GL context can be made, except under CI (which installs Mesa), where that fails.

#include "support/pixel_requirement.h"
#include "tests/d3d8/d3d8_device_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace d3d8test {

// A pre-transformed vertex with a colour and one set of texture coordinates.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A vertex in model space with a normal, a colour and one set of texture coordinates.
struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD MODEL_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

constexpr D3DCOLOR BLACK = 0xFF000000u;
constexpr D3DCOLOR RED = 0xFFFF0000u;
constexpr D3DCOLOR GREEN = 0xFF00FF00u;
constexpr D3DCOLOR BLUE = 0xFF0000FFu;
constexpr D3DCOLOR WHITE = 0xFFFFFFFFu;

// A colour as r, g, b, a in 0..1, for the API's formulas.
using Rgba = std::array<double, 4>;

inline Rgba Unpack(D3DCOLOR c) {
    return {double((c >> 16) & 255) / 255.0, double((c >> 8) & 255) / 255.0,
            double(c & 255) / 255.0, double(c >> 24) / 255.0};
}

inline D3DCOLOR Pack(const Rgba& c) {
    auto channel = [](double v) { return UINT(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return channel(c[3]) << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
}

// A float render or stage state value.
inline DWORD Bits(float value) {
    return DWORD(d3d8core::Float_Bits(value));
}

// Colours compare per channel with a tolerance.
inline bool Near(D3DCOLOR actual, D3DCOLOR expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 255), e = int((expected >> shift) & 255);
        if (std::abs(a - e) > tolerance) {
            return false;
        }
    }
    return true;
}

inline std::string Hex(D3DCOLOR colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

inline D3DMATRIX Identity_Matrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

class PixelTest : public DeviceTest {
protected:
    static constexpr UINT SIZE = 16;

    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        REQUIRE_PIXELS();
        D3DPRESENT_PARAMETERS p = Windowed_Parameters(Width(), Height(), Depth_Format());
        p.BackBufferFormat = Back_Buffer_Format();
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ASSERT_EQ(Create(p), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        in_scene_ = true;
    }

    void TearDown() override {
        if (device && in_scene_) {
            device->EndScene();
        }
        if (device) {
            for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
                device->SetTexture(stage, nullptr);
            }
            if (back_) {
                Restore_Back_Buffer();
                back_->Release();
                depth_->Release();
            }
            d3d8core::PixelStats stats = d3d8core::Pixel_Stats(device);
            EXPECT_EQ(stats.gl_errors, 0u) << "GL errors while drawing";
        }
        DeviceTest::TearDown();
    }

    virtual UINT Width() const { return SIZE; }
    virtual UINT Height() const { return SIZE; }
    virtual D3DFORMAT Back_Buffer_Format() const { return D3DFMT_A8R8G8B8; }
    virtual D3DFORMAT Depth_Format() const { return D3DFMT_D24S8; }

    void Clear(D3DCOLOR colour, float z = 1.0f, DWORD stencil = 0) {
        DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
        if (Depth_Format() == D3DFMT_D24S8) {
            flags |= D3DCLEAR_STENCIL;
        }
        ASSERT_EQ(device->Clear(0, nullptr, flags, colour, z, stencil), D3D_OK);
    }

    // Pre-transformed states: no lighting, the diffuse colour, no culling, no depth test.
    void Screen_States() { Unlit_States(SCREEN_FVF); }

    // A screen-space rectangle [x0, x1) x [y0, y1) at depth z as a triangle strip.
    void Screen_Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f,
                     float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
        ScreenVertex quad[4] = {{x0, y0, z, 1.0f, colour, u0, v0},
                                {x1, y0, z, 1.0f, colour, u1, v0},
                                {x0, y1, z, 1.0f, colour, u0, v1},
                                {x1, y1, z, 1.0f, colour, u1, v1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)),
                  D3D_OK);
    }

    // Model-space states with identity matrices: clip space is model space, so x and y in
    // [-1, 1] span the viewport (y up) and z in [0, 1] is the depth.
    void Model_States() {
        D3DMATRIX identity = Identity_Matrix();
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        Unlit_States(MODEL_FVF);
    }

    void Unlit_States(DWORD fvf) {
        device->SetVertexShader(fvf);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }

    // A model-space rectangle in the plane z facing -z (normal (0, 0, -1)).
    void Model_Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR colour) {
        ModelVertex quad[4] = {{x0, y1, z, 0, 0, -1, colour, 0, 0},
                               {x1, y1, z, 0, 0, -1, colour, 1, 0},
                               {x0, y0, z, 0, 0, -1, colour, 0, 1},
                               {x1, y0, z, 0, 0, -1, colour, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)),
                  D3D_OK);
    }

    // Draws go into `target` (without a depth surface) until Restore_Back_Buffer().
    void Render_Into(IDirect3DSurface8* target) {
        if (!back_) {
            ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back_), D3D_OK);
            ASSERT_EQ(device->GetDepthStencilSurface(&depth_), D3D_OK);
        }
        ASSERT_EQ(device->SetRenderTarget(target, nullptr), D3D_OK);
    }

    void Restore_Back_Buffer() { ASSERT_EQ(device->SetRenderTarget(back_, depth_), D3D_OK); }

    // The back buffer's pixels, read through a lock.
    std::vector<D3DCOLOR> Read_Back_Buffer() {
        std::vector<D3DCOLOR> pixels;
        IDirect3DSurface8* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        if (!back) {
            return pixels;
        }
        pixels = Read_Surface(back);
        back->Release();
        return pixels;
    }

    std::vector<D3DCOLOR> Read_Surface(IDirect3DSurface8* surface) {
        std::vector<D3DCOLOR> pixels;
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        if (!locked.pBits) {
            return pixels;
        }
        for (UINT y = 0; y < desc.Height; ++y) {
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
            for (UINT x = 0; x < desc.Width; ++x) {
                pixels.push_back(Decode(desc.Format, row, x));
            }
        }
        surface->UnlockRect();
        return pixels;
    }

    D3DCOLOR Pixel(UINT x, UINT y) {
        std::vector<D3DCOLOR> pixels = Read_Back_Buffer();
        return pixels.empty() ? 0 : pixels[size_t(y) * Width() + x];
    }

    static D3DCOLOR Decode(D3DFORMAT format, const BYTE* row, UINT x) {
        auto expand = [](uint32_t value, uint32_t max) { return (value * 255 + max / 2) / max; };
        switch (format) {
        case D3DFMT_R5G6B5: {
            uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            return 0xFF000000u | expand(v >> 11, 31) << 16 | expand((v >> 5) & 63, 63) << 8 |
                   expand(v & 31, 31);
        }
        case D3DFMT_X8R8G8B8:
            return 0xFF000000u | row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16;
        default:
            return row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 |
                   uint32_t(row[4 * x + 3]) << 24;
        }
    }

    // A managed texture of any format from its raw level bytes (rows of `row_bytes`).
    IDirect3DTexture8* Raw_Texture(D3DFORMAT format, UINT width, UINT height,
                                   const std::vector<BYTE>& bytes, UINT row_bytes) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        if (!texture) {
            return nullptr;
        }
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (size_t row = 0; row * row_bytes < bytes.size(); ++row) {
            std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch,
                        bytes.data() + row * row_bytes, row_bytes);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // An A8R8G8B8 texture of `width` x `height` from its texels, row by row.
    IDirect3DTexture8* Make_Texture(UINT width, UINT height, const std::vector<D3DCOLOR>& texels) {
        std::vector<BYTE> bytes(texels.size() * 4);
        std::memcpy(bytes.data(), texels.data(), bytes.size()); // little-endian B, G, R, A
        return Raw_Texture(D3DFMT_A8R8G8B8, width, height, bytes, width * 4);
    }

    bool in_scene_ = false;
    IDirect3DSurface8* back_ = nullptr; // while drawing elsewhere
    IDirect3DSurface8* depth_ = nullptr;
};

} // namespace d3d8test
