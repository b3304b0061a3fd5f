// D3DXCreateTexture fits a request to the device: default and rounded sizes, level counts, a
// substitute for a format the device does not take, and the device's own failures unchanged.
#include "tests/d3dx8/d3dx8_device_fixture.h"

#include <gtest/gtest.h>

namespace {

using d3dxtest::D3DXDeviceTest;
using d3dxtest::Held;

// Records what the device actually built, so each case can compare it with the size, level count
// and format it asked for.
struct Made {
    UINT width = 0, height = 0, levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Runs D3DXCreateTexture against the fixture's device and reads back what came out; Use_Adapter
// swaps the device's adapter description before later calls.
class TextureCreateTest : public D3DXDeviceTest {
protected:
    // On success, fills made from level 0, the largest level. On failure, also checks that the out
    // pointer was left null. The HRESULT is returned as is, so callers can compare it with a
    // device error.
    HRESULT Create(UINT width, UINT height, UINT levels, D3DFORMAT format, Made* made,
                   DWORD usage = 0, D3DPOOL pool = D3DPOOL_MANAGED) {
        Held<IDirect3DTexture8> texture;
        const HRESULT result =
            D3DXCreateTexture(device, width, height, levels, usage, format, pool, texture.out());
        if (SUCCEEDED(result)) {
            D3DSURFACE_DESC desc;
            // Level 0 holds the full size that was fitted, since each later level is smaller.
            EXPECT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
            *made = {desc.Width, desc.Height, texture->GetLevelCount(), desc.Format};
        } else {
            EXPECT_EQ(texture.get(), nullptr);
        }
        return result;
    }

    // For cases that must succeed, such as each size case; the format defaults to A8R8G8B8, so
    // format substitution plays no part.
    Made Create_Ok(UINT width, UINT height, UINT levels, D3DFORMAT format = D3DFMT_A8R8G8B8) {
        Made made;
        EXPECT_EQ(Create(width, height, levels, format, &made), D3D_OK);
        return made;
    }

    // Applies add first and remove second, so a bit named in both ends up cleared.
    D3D8AdapterDescription Adapter_With_Texture_Caps(DWORD add, DWORD remove) {
        D3D8AdapterDescription adapter = d3d8test::Test_Adapter();
        adapter.caps.TextureCaps = (adapter.caps.TextureCaps | add) & ~remove;
        return adapter;
    }
};

// Each level halves the larger side down to 1, so 128x64 gives 8 levels (128, 64, 32, 16, 8, 4, 2,
// 1), and 256 gives 9.
TEST_F(TextureCreateTest, SizesAndLevelsFitTheDefaultDevice) {
    // The built-in adapter asks for powers of two and takes up to 2048 texels a side.
    struct SizeCase {
        UINT width, height, levels;
        Made made;
    };
    const SizeCase cases[] = {
        {256, 256, 0, {256, 256, 9}},
        {100, 60, 0, {128, 64, 8}}, // rounded up to powers of two
        {0, 0, 1, {1, 1, 1}},       // 0 is 1
        {D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, {256, 256, 9}},
        {D3DX_DEFAULT, 32, 1, {32, 32, 1}}, // a default side takes the other's
        {4096, 16, 1, {2048, 16, 1}},       // cut to the largest texture
        {8, 8, 20, {8, 8, 4}},              // no more levels than the chain has
        {8, 2, 2, {8, 2, 2}},
    };
    // The stream messages name the requested size, because several cases share the same expected
    // result.
    for (const SizeCase& c : cases) {
        const Made made = Create_Ok(c.width, c.height, c.levels);
        EXPECT_EQ(made.width, c.made.width) << c.width << "x" << c.height;
        EXPECT_EQ(made.height, c.made.height) << c.width << "x" << c.height;
        EXPECT_EQ(made.levels, c.made.levels) << c.width << "x" << c.height;
    }
}

// DXT1 is stored in 4x4 blocks, so a 2x2 request grows to 4x4. A full chain from 4 has 3 levels:
// 4, 2, 1.
TEST_F(TextureCreateTest, CompressedTexturesCoverWholeBlocks) {
    const Made made = Create_Ok(2, 2, 0, D3DFMT_DXT1);
    EXPECT_EQ(made.width, 4u);
    EXPECT_EQ(made.height, 4u);
    EXPECT_EQ(made.levels, 3u);
    EXPECT_EQ(made.format, D3DFMT_DXT1);
}

// The default adapter lacks some formats, and each case pairs the format asked for with the one
// the device provides.
TEST_F(TextureCreateTest, FormatsTheDeviceLacksGetTheClosestItTakes) {
    const std::pair<D3DFORMAT, D3DFORMAT> cases[] = {
        {D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8},     {D3DFMT_R5G6B5, D3DFMT_R5G6B5}, // taken as asked
        {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},   // same channels, one more byte
        {D3DFMT_P8, D3DFMT_A8R8G8B8},       // palette colours with alpha
        {D3DFMT_A8R3G3B2, D3DFMT_A8R8G8B8}, // keeps the 8 bits of alpha
        {D3DFMT_V16U16, D3DFMT_V8U8},       // signed stays signed
        {D3DFMT_A2B10G10R10, D3DFMT_A8R8G8B8},
    };
    for (const auto& [asked, given] : cases) {
        EXPECT_EQ(Create_Ok(16, 16, 1, asked).format, given) << "asked " << asked;
    }
    // D3DFMT_A8 is not given a plain-texture substitute here. A render target in the default pool
    // picks from the formats allowed for targets.
    Made target;
    ASSERT_EQ(Create(16, 16, 1, D3DFMT_A8, &target, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT),
              D3D_OK);
    EXPECT_EQ(target.format, D3DFMT_A8R8G8B8) << "render targets choose among target formats";
}

// Each Use_Adapter call replaces the previous one, so each block sees only its own caps change.
TEST_F(TextureCreateTest, CapsDecideRoundingSquaresAndLevels) {
    using namespace d3d8test;
    // SQUAREONLY raises the smaller side to the larger, so 64x16 becomes 64x64.
    Use_Adapter(Adapter_With_Texture_Caps(D3DPTEXTURECAPS_SQUAREONLY, 0));
    Made made = Create_Ok(64, 16, 1);
    EXPECT_EQ(made.width, 64u);
    EXPECT_EQ(made.height, 64u);

    Use_Adapter(Adapter_With_Texture_Caps(D3DPTEXTURECAPS_NONPOW2CONDITIONAL, 0));
    made = Create_Ok(100, 60, 1);
    EXPECT_EQ(made.width, 100u) << "one level may keep any size";
    made = Create_Ok(100, 60, 0);
    EXPECT_EQ(made.width, 128u) << "a mip chain needs powers of two";

    // Without POW2, 100x60 keeps its size. The larger side halves with rounding down (100, 50, 25,
    // 12, 6, 3, 1), which gives 7 levels.
    Use_Adapter(Adapter_With_Texture_Caps(0, D3DPTEXTURECAPS_POW2));
    made = Create_Ok(100, 60, 0);
    EXPECT_EQ(made.width, 100u);
    EXPECT_EQ(made.height, 60u);
    EXPECT_EQ(made.levels, 7u);

    Use_Adapter(Adapter_With_Texture_Caps(0, D3DPTEXTURECAPS_MIPMAP));
    EXPECT_EQ(Create_Ok(64, 64, 0).levels, 1u);

    // An aspect ratio of 4 lets a 64-wide texture be no shorter than 64 / 4 = 16.
    D3D8AdapterDescription narrow = Test_Adapter();
    narrow.caps.MaxTextureAspectRatio = 4;
    Use_Adapter(narrow);
    made = Create_Ok(64, 2, 1);
    EXPECT_EQ(made.height, 16u) << "kept within the aspect ratio";
}

TEST_F(TextureCreateTest, DeviceFailuresComeBackUnchanged) {
    Made made;
    // Fail_Next with a count of 1 makes only the next CreateTexture fail, so each pass through the
    // loop sees one failure with its own code.
    for (HRESULT failure : {D3DERR_OUTOFVIDEOMEMORY, D3DERR_NOTAVAILABLE}) {
        d3d8core::Fail_Next(d3d8core::FailPoint::CreateTexture, 1, failure);
        EXPECT_EQ(Create(64, 64, 0, D3DFMT_A8R8G8B8, &made), failure);
    }
    // With only two unsigned formats on offer, V8U8 has no signed format to take its place. The
    // device's NOTAVAILABLE comes back instead of an unsigned substitute.
    D3D8AdapterDescription no_bumps = d3d8test::Test_Adapter();
    no_bumps.texture_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    Use_Adapter(no_bumps);
    EXPECT_EQ(Create(64, 64, 0, D3DFMT_V8U8, &made), D3DERR_NOTAVAILABLE)
        << "no signed format to put in its place";
}

TEST_F(TextureCreateTest, MissingArgumentsAreInvalid) {
    // Starts non-null so the check below can show that the call cleared it, even though the device
    // argument is null.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(0x1);
    EXPECT_EQ(D3DXCreateTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr),
              D3DERR_INVALIDCALL);
}

} // namespace
