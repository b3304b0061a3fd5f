/*
 * Checks that the device-capability layer derives the expected vendor, chip, driver status, screen
 * limits, feature flags and report text for each of eleven adapters read from a test description
 * file. Before each test the fixture resets the d3d8core test layer, reloads adapters from that
 * file, builds the format tables and initialises the wrapper; afterwards it shuts the wrapper down
 * and reloads the default adapter sources. Helpers find a device by name and build a fresh
 * DeviceCapsClass from its caps and identifier, which each test must delete. A per-card table
 * drives the main test, and further tests pin the compressed formats, mode filtering, the exact
 * report text, the unknown-display-format case and the render states touched when caps are rebuilt
 * on a selected device.
 */
#include "d3d8/adapters/adapter_list.h"
#include "d3d8/d3d8_test_control.h"
#include "device/caps/device_caps.h"
#include "device/caps/device_caps_tables.h"
#include "device/wrapper/dx8_wrapper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every card of the description file, listed through the device layer.
class DeviceCapsCardsTest : public ::testing::Test {
protected:
    // Adapters are reloaded from the file before Init so the wrapper's device list comes from
    // those entries; the size assertion stops the test if the file yields any count but 11.
    void SetUp() override {
        d3d8core::Reset_Stand_In();
        D3D8AdapterSources sources;
        sources.description_file = std::string(VN_TEST_DATA_DIR) + "/workaround_cards.adapters";
        ASSERT_EQ(D3D8_Reload_Adapters(sources).size(), 11u);
        DX8Wrapper::Init_Format_Tables();
        // The address of Window_Marker is passed as a non-null HWND value; a failed Init aborts
        // the test before any body runs.
        ASSERT_TRUE(DX8Wrapper::Init(reinterpret_cast<HWND>(&Window_Marker)));
    }
    void TearDown() override {
        DX8Wrapper::Shutdown();
        // Reloading with no sources returns the adapter list to its defaults, so the next test
        // does not start from this file's cards.
        D3D8_Reload_Adapters();
    }

    // Only its address is used, as the window handle given to Init.
    static inline int Window_Marker = 0;

    // Linear scan over the wrapper's devices; returns the first index whose device name equals
    // name, or -1 when none does.
    static int Find_Device(const char* name) {
        for (int i = 0; i < DX8Wrapper::Get_Device_Count(); ++i) {
            if (DX8Wrapper::Get_Device_Info(i)->Get_Device_Name() == name) {
                return i;
            }
        }
        return -1;
    }

    // The adapter's capabilities judged against a 32-bit display.
    static DeviceCapsClass* Make_Caps(const char* name, TextureFormatType display = TF_X8R8G8B8) {
        // Returns nullptr for a name no device has, so callers assert before use; otherwise the
        // caller owns the new object and must delete it. Passing TF_UNKNOWN as display replaces
        // the 32-bit default.
        const int index = Find_Device(name);
        if (index < 0) {
            return nullptr;
        }
        const DisplayDeviceInfoClass* info = DX8Wrapper::Get_Device_Info(index);
        // Built from the wrapper's D3D interface plus the adapter's own caps and identifier, so no
        // device has to be selected first.
        return new DeviceCapsClass(DX8Wrapper::Peek_D3D(), info->Caps, display, info->Identifier);
    }

    // The report's CRLF is appended to the wanted text, so it only matches where that text ends a
    // line, not where it is merely the start of a longer line.
    static bool Has_Line(const DeviceCapsClass& caps, const std::string& line) {
        return std::string(caps.Get_Report().Peek_Buffer()).find(line + "\r\n") !=
               std::string::npos;
    }

    // True as soon as any format code below TF_COUNT is reported as a render target; false only
    // when every code is refused.
    static bool Any_Render_Target(const DeviceCapsClass& caps) {
        for (int code = 0; code < TF_COUNT; ++code) {
            if (caps.Support_Render_To_Texture_Format(static_cast<TextureFormatType>(code))) {
                return true;
            }
        }
        return false;
    }
};

// One row of expected results per adapter; in the table a zero Max_Width and Max_Height appears
// only on rows whose Lines hold no screen-limit line.
struct CardCase {
    const char* Name;
    int Vendor;
    int Chip;
    int Status;
    int Max_Textures;
    int Max_Width;
    int Max_Height;
    bool Workaround_Flag;
    bool Fog;
    bool Mod_Alpha_Add_Color;
    bool Anisotropic;
    bool Render_Targets;
    bool NPatches;
    bool Compression;
    // Only the workaround lines this card must print; every other line of the test's full list
    // must be absent.
    std::vector<const char*> Lines;
};

// Columns: name, vendor, chip, driver status, textures per pass, screen limit, first workaround
// flag, fog, ModAlphaAddClr, anisotropy, any render target, N-patches, compression, report lines.
// clang-format off
const CardCase CARD_CASES[] = {
    {"Simulated GeForce4 Ti 4600", VENDOR_NVIDIA, 19, DRIVER_STATUS_OK, 4, 0, 0, true, true, true, true, true, false, true,
     {"NVidia Driver reported N-Patch support, disabling.",
      "Disabling DXT1 support on NVidia hardware."}},
    {"Simulated TNT2", VENDOR_NVIDIA, 10, DRIVER_STATUS_BAD, 4, 0, 0, true, true, true, true, true, false, false,
     {"Disabling DXT1 support on NVidia hardware."}},
    {"Simulated Matrox G400", VENDOR_MATROX, 2, DRIVER_STATUS_UNKNOWN, 4, 0, 0, true, true, false, true, true, false, true,
     {"ModAlphaAddClr disabled Matrox G400 and G550 cards (cannot put texture in 2nd arg)"}},
    {"Simulated Rage PRO", VENDOR_ATI, 14, DRIVER_STATUS_UNKNOWN, 1, 0, 0, false, true, true, true, false, false, true,
     {"Disabling multitexturing on ATI Rage Pro",
      "Disabling render-to-texture on Rage Pro"}},
    {"Simulated Rage 128 PRO GL", VENDOR_ATI, 10, DRIVER_STATUS_OK, 4, 1280, 1024, false, true, false, true, false, false, true,
     {"Disabling render-to-texture on ATI Rage 128 Pro GL",
      "Maximum screen resolution limited to 1280 x 1024 on ATI Rage 128 cards",
      "ModAlphaAddClr disabled ATI Rage 128 cards (cannot put texture in 2nd arg)"}},
    {"Simulated Radeon VE", VENDOR_ATI, 18, DRIVER_STATUS_BAD, 4, 0, 0, true, true, true, false, false, false, true,
     {"Disabling render-to-texture on Radeon",
      "Disabling anisotropic filtering on Radeon VE"}},
    {"Simulated Voodoo 3", VENDOR_3DFX, 2, DRIVER_STATUS_BAD, 1, 1280, 1024, true, true, true, true, false, false, true,
     {"Disabling multitexturing on Voodoo2/Voodoo3/Banshee",
      "Maximum screen resolution limited to 1280 x 1024 on Voodoo2/Voodoo3/Banshee",
      "Disabling render-to-texture on Voodoo3"}},
    {"Simulated Kyro", VENDOR_POWERVR, 1, DRIVER_STATUS_UNKNOWN, 4, 1280, 1024, true, false, true, true, true, false, true,
     {"Maximum screen resolution limited to 1280 x 1024 on PowerVR Kyro cards"}},
    {"Simulated Savage 4", VENDOR_S3, 2, DRIVER_STATUS_UNKNOWN, 4, 1024, 768, true, true, true, true, true, false, true,
     {"Maximum screen resolution limited to 1024 x 768 on S3 Savage 4 cards"}},
    {"Simulated Savage 2000", VENDOR_S3, 3, DRIVER_STATUS_UNKNOWN, 1, 0, 0, false, true, true, true, true, false, true,
     {"Disabling multitexturing on S3 Savage 2000"}},
    // An unknown vendor id with a driver name beginning with '3' is a 3Dfx card.
    {"Simulated unknown vendor with a 3Dfx driver", VENDOR_3DFX, 4, DRIVER_STATUS_BAD, 1, 1280, 1024, true, true, true, true, true, false, true,
     {"Disabling multitexturing on Voodoo2/Voodoo3/Banshee",
      "Maximum screen resolution limited to 1280 x 1024 on Voodoo2/Voodoo3/Banshee"}},
};
// clang-format on

TEST_F(DeviceCapsCardsTest, WorkaroundFamilies) {
    // The union of every row's Lines, sixteen in all. Each card is checked against all of them, so
    // a workaround line must appear on exactly the cards that list it and on no other.
    const char* all_lines[] = {
        "NVidia Driver reported N-Patch support, disabling.",
        "Disabling DXT1 support on NVidia hardware.",
        "ModAlphaAddClr disabled Matrox G400 and G550 cards (cannot put texture in 2nd arg)",
        "Disabling multitexturing on ATI Rage Pro",
        "Disabling render-to-texture on Rage Pro",
        "Disabling render-to-texture on ATI Rage 128 Pro GL",
        "Maximum screen resolution limited to 1280 x 1024 on ATI Rage 128 cards",
        "ModAlphaAddClr disabled ATI Rage 128 cards (cannot put texture in 2nd arg)",
        "Disabling render-to-texture on Radeon",
        "Disabling anisotropic filtering on Radeon VE",
        "Disabling multitexturing on Voodoo2/Voodoo3/Banshee",
        "Maximum screen resolution limited to 1280 x 1024 on Voodoo2/Voodoo3/Banshee",
        "Disabling render-to-texture on Voodoo3",
        "Maximum screen resolution limited to 1280 x 1024 on PowerVR Kyro cards",
        "Maximum screen resolution limited to 1024 x 768 on S3 Savage 4 cards",
        "Disabling multitexturing on S3 Savage 2000",
    };
    // SCOPED_TRACE tags every failure with the card name; an ASSERT failure still ends the whole
    // test, not just this row.
    for (const CardCase& c : CARD_CASES) {
        SCOPED_TRACE(c.Name);
        DeviceCapsClass* caps = Make_Caps(c.Name);
        ASSERT_NE(caps, nullptr);
        EXPECT_EQ(caps->Get_Vendor_Index(), c.Vendor);
        EXPECT_EQ(caps->Get_Chip(), c.Chip);
        EXPECT_EQ(caps->Get_Driver_Status(), c.Status);
        EXPECT_EQ(caps->Get_Max_Textures_Per_Pass(), c.Max_Textures);
        EXPECT_EQ(caps->Get_Max_Screen_Width(), c.Max_Width);
        EXPECT_EQ(caps->Get_Max_Screen_Height(), c.Max_Height);
        EXPECT_EQ(caps->Support_Workaround_Flag(), c.Workaround_Flag);
        EXPECT_EQ(caps->Support_Fog(), c.Fog);
        EXPECT_EQ(caps->Support_ModAlphaAddClr(), c.Mod_Alpha_Add_Color);
        EXPECT_EQ(caps->Support_Anisotropic_Filtering(), c.Anisotropic);
        // Render_Targets is a single yes or no over all formats, not a per-format check.
        EXPECT_EQ(Any_Render_Target(*caps), c.Render_Targets);
        EXPECT_EQ(caps->Support_NPatches(), c.NPatches);
        EXPECT_EQ(caps->Support_Texture_Compression(), c.Compression);
        // expected is found by comparing text, not pointers. For the Rage PRO row, its two listed
        // lines must be present and the other fourteen absent.
        for (const char* line : all_lines) {
            bool expected = false;
            for (const char* wanted : c.Lines) {
                expected = expected || std::string(wanted) == line;
            }
            EXPECT_EQ(Has_Line(*caps, line), expected) << line;
        }
        // Deleted per row, since Make_Caps hands ownership to the caller.
        delete caps;
    }
}

// The first table row has DXT1 reported as disabled yet compression still true; here DXT1 alone is
// refused while DXT2 to DXT5 stay supported.
TEST_F(DeviceCapsCardsTest, NVidiaKeepsCompressionFromTheOtherDxtFormats) {
    DeviceCapsClass* caps = Make_Caps("Simulated GeForce4 Ti 4600");
    ASSERT_NE(caps, nullptr);
    EXPECT_FALSE(caps->Support_Texture_Format(TF_DXT1));
    for (TextureFormatType format : {TF_DXT2, TF_DXT3, TF_DXT4, TF_DXT5}) {
        EXPECT_TRUE(caps->Support_Texture_Format(format));
    }
    delete caps;
}

// Each device's Resolutions list is compared exactly, in order. Limited cards keep no mode past
// their limit: the 1024 x 768 card lists only two 16-bit modes, while the card with no limit keeps
// 1600 x 1200.
TEST_F(DeviceCapsCardsTest, ScreenLimitFiltersTheModeList) {
    struct ModeCase {
        const char* Name;
        std::vector<ResolutionEntryClass> Modes;
    };
    const ModeCase cases[] = {
        {"Simulated Savage 4", {{800, 600, 16}, {1024, 768, 16}}},
        {"Simulated Rage 128 PRO GL", {{1024, 768, 32}, {1280, 1024, 32}}},
        {"Simulated Voodoo 3", {{1024, 768, 32}, {1280, 1024, 32}}},
        {"Simulated Kyro", {{1024, 768, 32}}},
        {"Simulated GeForce4 Ti 4600", {{640, 480, 16}, {1024, 768, 32}, {1600, 1200, 32}}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int index = Find_Device(c.Name);
        ASSERT_GE(index, 0);
        const auto& modes = DX8Wrapper::Get_Device_Info(index)->Resolutions;
        // The count is checked first so the indexed loop cannot run past the list.
        ASSERT_EQ(modes.Get_Count(), static_cast<int>(c.Modes.size()));
        for (size_t i = 0; i < c.Modes.size(); ++i) {
            EXPECT_EQ(modes[static_cast<int>(i)], c.Modes[i]) << i;
        }
    }
    DeviceCapsClass* savage = Make_Caps("Simulated Savage 4");
    ASSERT_NE(savage, nullptr);
    // The limit is inclusive: 1024 x 768 equals it and passes, while 1152 x 864 and 1280 x 960
    // exceed it and fail.
    EXPECT_TRUE(savage->Is_Resolution_Allowed(1024, 768));
    EXPECT_FALSE(savage->Is_Resolution_Allowed(1152, 864));
    EXPECT_FALSE(savage->Is_Resolution_Allowed(1280, 960));
    delete savage;
    DeviceCapsClass* kyro = Make_Caps("Simulated Kyro");
    // 1600 x 1200 exceeds the 1280 x 1024 limit on both axes, while the limit itself is accepted.
    EXPECT_FALSE(kyro->Is_Resolution_Allowed(1600, 1200));
    EXPECT_TRUE(kyro->Is_Resolution_Allowed(1280, 1024));
    delete kyro;
    DeviceCapsClass* geforce = Make_Caps("Simulated GeForce4 Ti 4600");
    // A card with zero limits accepts the largest mode of its list.
    EXPECT_TRUE(geforce->Is_Resolution_Allowed(1600, 1200));
    delete geforce;
}

// The whole report for one card, in order: identification, capability answers, supported texture,
// render-target and depth formats, compression and bumpmap lines, shader versions, driver status,
// textures per pass, and finally the workaround lines.
TEST_F(DeviceCapsCardsTest, ReportTextWordForWord) {
    DeviceCapsClass* caps = Make_Caps("Simulated GeForce4 Ti 4600");
    ASSERT_NE(caps, nullptr);
    const char* expected =
        "Video Card: Simulated GeForce4 Ti 4600\r\n"
        "Driver: nv4_disp.dll\r\n"
        "Product=6, Version=14, SubVersion=10, Build=2240\r\n"
        "Video Card Chip Vendor: NVidia\r\n"
        "Type of chip: GeForce4 Ti 4600\r\n"
        "Vendor id: 0x10de\r\n"
        "Device id: 0x250\r\n"
        "SubSys id: 0x51043\r\n"
        "Revision: 163\r\n"
        "GUID = {0x564e4346, 0x4350, 0x0}, {0x53, 0x49, 0x4d, 0x55, 0x4c, 0x41, 0x54, "
        "0x45}\r\n"
        "Hardware T&L support: Yes\r\n"
        "NPatch support: Yes\r\n"
        "ZBias support: Yes\r\n"
        "Gamma support: Yes\r\n"
        "ModAlphaAddClr support: Yes\r\n"
        "Dot3 support: Yes\r\n"
        "Anisotropic filtering support: Yes\r\n"
        "Supports texture format: A8R8G8B8\r\n"
        "Supports texture format: X8R8G8B8\r\n"
        "Supports texture format: R5G6B5\r\n"
        "Supports texture format: DXT1\r\n"
        "Supports texture format: DXT2\r\n"
        "Supports texture format: DXT3\r\n"
        "Supports texture format: DXT4\r\n"
        "Supports texture format: DXT5\r\n"
        "Supports render-to-texture format: A8R8G8B8\r\n"
        "Supports render-to-texture format: R5G6B5\r\n"
        "Supports depth stencil format: D24S8\r\n"
        "Texture compression support: Yes\r\n"
        "Bumpmap support: Yes\r\n"
        "Bumpmap luminance support: Yes\r\n"
        "Vertex shader version: 1.1, pixel shader version: 1.1\r\n"
        "Driver version status: OK (No known problems)\r\n"
        "Max textures per pass: 4\r\n"
        "NVidia Driver reported N-Patch support, disabling.\r\n"
        "Disabling DXT1 support on NVidia hardware.\r\n";
    // Comparing the full text makes any added, dropped, reworded or reordered line a failure.
    EXPECT_EQ(std::string(caps->Get_Report().Peek_Buffer()), expected);
    // Vendor name, chip name and driver build, each followed by a tab, including the last.
    EXPECT_STREQ(caps->Get_Summary().Peek_Buffer(), "NVidia\tGeForce4 Ti 4600\t2240\t");
    EXPECT_STREQ(caps->Get_Driver_Name().Peek_Buffer(), "nv4_disp.dll");
    // The build is read back as a number, matching the Build field of the report.
    EXPECT_EQ(caps->Get_Driver_Build(), 2240);
    delete caps;
}

// With TF_UNKNOWN as the display format no texture, render-target or depth format is reported, no
// line containing "Supports" is written, and compression reads false.
TEST_F(DeviceCapsCardsTest, UnknownDisplayFormatProbesNothing) {
    DeviceCapsClass* caps = Make_Caps("Simulated GeForce4 Ti 4600", TF_UNKNOWN);
    ASSERT_NE(caps, nullptr);
    int flags = 0;
    for (int code = 0; code < TF_COUNT; ++code) {
        // Each bool adds 0 or 1, so a single supported format anywhere makes flags non-zero.
        flags += caps->Support_Texture_Format(static_cast<TextureFormatType>(code));
        flags += caps->Support_Render_To_Texture_Format(static_cast<TextureFormatType>(code));
    }
    for (int code = 0; code < DF_COUNT; ++code) {
        flags += caps->Support_Depth_Stencil_Format(static_cast<DepthFormatType>(code));
    }
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(std::string(caps->Get_Report().Peek_Buffer()).find("Supports"), std::string::npos);
    EXPECT_FALSE(caps->Support_Texture_Compression());
    delete caps;
}

// A real device is selected at 1024 x 768 with 32 bits, then only the calls made by Rebuild_Caps
// are counted.
TEST_F(DeviceCapsCardsTest, DeviceConstructorLeavesHardwareVertexProcessingOn) {
    const int index = Find_Device("Simulated GeForce4 Ti 4600");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(DX8Wrapper::Select_Device(index, 1024, 768, 32, 1, false));
    IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device();
    ASSERT_NE(device, nullptr);
    // Recording starts before the clear, so calls made while selecting the device are discarded
    // and only the rebuild's calls remain.
    d3d8core::Set_Recording(true);
    d3d8core::Clear_Calls();
    DX8Wrapper::Rebuild_Caps(TF_X8R8G8B8);
    // The rebuild sets software vertex processing once to TRUE and once to FALSE, and reads the
    // device caps twice; the device's own state ends at FALSE.
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_SOFTWAREVERTEXPROCESSING, TRUE}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("SetRenderState", {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE}), 1u);
    EXPECT_EQ(d3d8core::Count_Calls("GetDeviceCaps"), 2u);
    EXPECT_EQ(d3d8core::State(device)->render_states[D3DRS_SOFTWAREVERTEXPROCESSING],
              static_cast<DWORD>(FALSE));
    // Straight to the device: the render-state cache does not learn these values.
    EXPECT_EQ(DX8Wrapper::Get_DX8_Render_State(D3DRS_SOFTWAREVERTEXPROCESSING),
              DX8Wrapper::STATE_UNKNOWN);
    // The rebuilt caps agree with the table row for this card: hardware T&L and chip 19.
    ASSERT_NE(DX8Wrapper::Peek_Current_Caps(), nullptr);
    EXPECT_TRUE(DX8Wrapper::Get_Current_Caps().Support_TnL());
    EXPECT_EQ(DX8Wrapper::Get_Current_Caps().Get_Chip(), 19);
}

} // namespace
