#pragma once
// Fixture for pixel tests of mesh materials and mappers: the device layer on the stand-in's
// software card, states sent through DX8Wrapper, a full-view quad drawn straight on the device
// with identity transforms (clip space is model space), and the presented screen read back.
// The tests skip where no GL context can be made, except under CI.

#include "software_card_device.h"
#include "support/pixel_requirement.h"

#include "d3d8/d3d8_test_control.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "meshes/mesh_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace meshpixels {

constexpr UINT VIEW_WIDTH = 800;
constexpr UINT VIEW_HEIGHT = 600;

// A model-space vertex with a normal, a colour and one set of texture coordinates.
struct QuadVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD QUAD_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class MeshPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PIXELS();
        ASSERT_TRUE(
            Start_Software_Card_Device(reinterpret_cast<HWND>(&Window), VIEW_WIDTH, VIEW_HEIGHT));
        started_ = true;
        DX8Wrapper::Invalidate_State_Caches();
        OV3D::Set_Sync_Time(1000);
        IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        DX8Wrapper::Set_Vertex_Shader(QUAD_FVF);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_CULLMODE, D3DCULL_NONE);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_ZENABLE, D3DZB_FALSE);
        DX8Wrapper::Set_DX8_Render_State(D3DRS_LIGHTING, FALSE);
        Stage_Zero(D3DTA_DIFFUSE);
    }

    void TearDown() override {
        if (started_) {
            DX8Wrapper::Clear_Stage_Texture(0);
            if (texture_ != nullptr) {
                texture_->Release();
            }
            DX8Wrapper::Shutdown();
        }
        d3d8core::Reset_Stand_In();
        D3D8_Reload_Adapters();
    }

    // Stage 0 passes `argument` through; stage 1 is off.
    static void Stage_Zero(DWORD argument) {
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_COLORARG1, argument);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ALPHAARG1, argument);
        DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }

    // A point-sampled, wrapping A8R8G8B8 texture on stage 0 from its texels, row by row.
    void Bind_Texture(UINT width, UINT height, const std::vector<D3DCOLOR>& texels) {
        IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
        ASSERT_EQ(
            device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_),
            D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT row = 0; row < height; ++row) {
            std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(row) * locked.Pitch,
                        texels.data() + size_t(row) * width, width * 4);
        }
        texture_->UnlockRect(0);
        DX8Wrapper::Set_DX8_Texture(0, texture_);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        DX8Wrapper::Set_DX8_Texture_Stage_State(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        Stage_Zero(D3DTA_TEXTURE);
    }

    // Clears to black and draws the quad over the whole view at depth 0.5: texture (0, 0) at
    // the top left, (1, 1) at the bottom right; every vertex has `normal` and `colour`.
    static void Draw_Quad(float nx, float ny, float nz, D3DCOLOR colour) {
        DX8Wrapper::Begin_Scene();
        DX8Wrapper::Clear(true, true, Float3Class(0, 0, 0));
        const QuadVertex quad[4] = {{-1, 1, 0.5f, nx, ny, nz, colour, 0, 0},
                                    {1, 1, 0.5f, nx, ny, nz, colour, 1, 0},
                                    {-1, -1, 0.5f, nx, ny, nz, colour, 0, 1},
                                    {1, -1, 0.5f, nx, ny, nz, colour, 1, 1}};
        ASSERT_EQ(DX8Wrapper::Peek_D3D_Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad,
                                                                 sizeof(QuadVertex)),
                  D3D_OK);
        DX8Wrapper::End_Scene(true);
    }

    // The presented pixel (RGB) at view position x, y.
    static D3DCOLOR Pixel(UINT x, UINT y) {
        const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
        if (screen == nullptr || screen->width < VIEW_WIDTH || screen->height < VIEW_HEIGHT) {
            ADD_FAILURE() << "no screen";
            return 0;
        }
        return screen->At(x, y) & 0xFFFFFFu;
    }

    int Window = 0;
    bool started_ = false;
    IDirect3DTexture8* texture_ = nullptr;
};

} // namespace meshpixels
