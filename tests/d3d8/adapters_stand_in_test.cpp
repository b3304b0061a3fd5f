// The ready-made description files as the Direct3D 8 stand-in answers them: what a per-card test
// reads through IDirect3D8 is what the file says.
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/d3d8.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test points the adapter list at one description file, opens an IDirect3D8 over it and
// checks the answers; debug output is muted for the test and restored afterwards.
class AdapterStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Debug output is dropped while the test runs; the sink that was set before is kept so
        // TearDown can put it back.
        previous_ = win32::Set_Debug_Output_Sink([](const std::string&) {});
    }
    void TearDown() override {
        if (d3d_ != nullptr) {
            d3d_->Release();
        }
        // An empty list replaces the adapters read from the file, so the next test does not start
        // with them.
        D3D8_Set_Adapters({});
        win32::Set_Debug_Output_Sink(previous_);
    }

    IDirect3D8* Open(const char* file) {
        D3D8AdapterSources sources;
        // Data files live under VN_TEST_DATA_DIR/adapters; the name passed in is the file inside
        // that folder.
        sources.description_file = std::string(VN_TEST_DATA_DIR) + "/adapters/" + file;
        D3D8_Reload_Adapters(sources);
        // EXPECT rather than ASSERT because the helper returns a value; the check shows the
        // adapters came from the description file and from no other origin.
        EXPECT_EQ(D3D8_Adapters_Origin(), D3D8AdapterOrigin::DescriptionFile);
        // Kept in d3d_ so TearDown releases it even when an assertion ends the test early.
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        return d3d_;
    }

    // Probes a texture format on the HAL device with X8R8G8B8 as the adapter format; a usage of 0
    // asks about a plain texture.
    HRESULT Texture_Format(UINT adapter, D3DFORMAT format, DWORD usage = 0) {
        return d3d_->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage,
                                       D3DRTYPE_TEXTURE, format);
    }

    IDirect3D8* d3d_ = nullptr;
    win32::DebugOutputSink previous_;
};

TEST_F(AdapterStandInTest, SeveralAdaptersAreListedInFileOrder) {
    IDirect3D8* d3d = Open("several_adapters.ini");
    ASSERT_NE(d3d, nullptr);
    // The file lists three adapters; ordinals 0 to 2 follow their order in the file.
    ASSERT_EQ(d3d->GetAdapterCount(), 3u);
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, D3DENUM_NO_WHQL_LEVEL, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Simulated ATI Radeon 8500");
    EXPECT_EQ(id.VendorId, 0x1002u);
    EXPECT_EQ(id.DeviceId, 0x514Cu);
    // Adapter 0 lists 13 modes; mode 1 is 640 wide at 75 Hz, exactly as written in the file.
    EXPECT_EQ(d3d->GetAdapterModeCount(0), 13u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(2, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    D3DCAPS8 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_NPATCHES);
    // The caps report the ordinal they were asked for, so each adapter's caps block is answered
    // separately.
    EXPECT_EQ(caps.AdapterOrdinal, 0u);
    ASSERT_EQ(d3d->GetDeviceCaps(2, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.AdapterOrdinal, 2u);
}

TEST_F(AdapterStandInTest, FormatTablesAnswerTheCapsProbes) {
    IDirect3D8* d3d = Open("nvidia_dxt1_only.ini");
    ASSERT_NE(d3d, nullptr);
    // The file allows DXT1 but not DXT3, A8R8G8B8 as a render target and D16 but not D32 as a
    // depth buffer; each probe answers from those tables.
    EXPECT_EQ(Texture_Format(0, D3DFMT_DXT1), D3D_OK);
    EXPECT_NE(Texture_Format(0, D3DFMT_DXT3), D3D_OK);
    EXPECT_EQ(Texture_Format(0, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET), D3D_OK);
    EXPECT_EQ(Texture_Format(0, D3DFMT_D16, D3DUSAGE_DEPTHSTENCIL), D3D_OK);
    EXPECT_NE(Texture_Format(0, D3DFMT_D32, D3DUSAGE_DEPTHSTENCIL), D3D_OK);
}

TEST_F(AdapterStandInTest, NoAdapters) {
    IDirect3D8* d3d = Open("no_adapters.ini");
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 0u);
}

TEST_F(AdapterStandInTest, InjectedEnumerationFailures) {
    IDirect3D8* d3d = Open("enumeration_edge_cases.ini");
    ASSERT_NE(d3d, nullptr);
    // Each adapter from 1 to 4 carries one failure: adapter 1 enumerates mode 1 but not mode 2,
    // adapter 2 refuses its identifier, adapter 3 refuses its caps and adapter 4 has no modes.
    ASSERT_EQ(d3d->GetAdapterCount(), 5u);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d->EnumAdapterModes(1, 1, &mode), D3D_OK);
    EXPECT_NE(d3d->EnumAdapterModes(1, 2, &mode), D3D_OK);
    D3DADAPTER_IDENTIFIER8 id{};
    EXPECT_NE(d3d->GetAdapterIdentifier(2, D3DENUM_NO_WHQL_LEVEL, &id), D3D_OK);
    D3DCAPS8 caps{};
    EXPECT_NE(d3d->GetDeviceCaps(3, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(d3d->GetAdapterModeCount(4), 0u);
}

} // namespace
