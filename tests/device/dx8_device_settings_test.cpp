/*
 * Checks how the wrapper saves, reads and loads the chosen device and mode as six named registry
 * values, and how loading falls back when creation fails. Each test points the registry store at a
 * file in its own temporary folder through an environment variable. Saves are then checked through
 * the wrapper, through plain registry calls, and as text in that file. Loading tries the stored
 * device and mode first, then smaller windowed widths, then the first working device. The
 * simulated core's CreateDevice count shows how far it went.
 */
#include "device_test_adapters.h"

#include "foundation/registry/registry_key.h"
#include "support/temp_dir.h"
#include "win32/registry/registry.h"
#include "win32/registry/registry_store.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace device_test;

// All saves and reads in this file go under this one key.
constexpr const char* KEY = "Software\\Orvane Studios\\Valdrenn\\Render";

// Each test keeps its registry in a file of its own.
class DX8DeviceSettingsTest : public DeviceLayerTest {
protected:
    void SetUp() override {
        DeviceLayerTest::SetUp();
        // The variable points the registry store at this test's file; the reset drops any file the
        // store had already loaded, so the next access reads this one.
        setenv("VNCONFIG_REGISTRY", Folder.File("registry.reg").c_str(), 1);
        win32::Registry_Store_Reset();
    }
    void TearDown() override {
        DeviceLayerTest::TearDown();
        // Reset again after the base teardown so the next test does not find this file's contents
        // still held by the store.
        win32::Registry_Store_Reset();
    }

    // Reads the stored type through the plain registry calls rather than the wrapper. It returns
    // all ones when either the key or the value is missing.
    static DWORD Value_Type(const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return 0xFFFFFFFF;
        }
        DWORD type = 0;
        DWORD size = 0;
        const LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? type : 0xFFFFFFFF;
    }

    // Read keeps Read_Device_Settings' own return value; the name buffer starts zeroed, so a name
    // the call never writes reads as empty.
    struct Stored {
        char Name[256] = {};
        int Width = 0;
        int Height = 0;
        int Bits = 0;
        int Windowed = 0;
        int Texture_Bits = 0;
        bool Read = false;
    };

    // The values read back from the key, all six at once.
    static void Expect_Stored(const char* name, int width, int height, int bits, int windowed,
                              int texture_bits) {
        const Stored stored = Read_Back();
        EXPECT_TRUE(stored.Read);
        EXPECT_STREQ(stored.Name, name);
        EXPECT_EQ(stored.Width, width);
        EXPECT_EQ(stored.Height, height);
        EXPECT_EQ(stored.Bits, bits);
        EXPECT_EQ(stored.Windowed, windowed);
        EXPECT_EQ(stored.Texture_Bits, texture_bits);
    }

    static Stored Read_Back(const char* key = KEY) {
        Stored stored;
        stored.Read = DX8Wrapper::Read_Device_Settings(key, stored.Name, sizeof(stored.Name),
                                                       stored.Width, stored.Height, stored.Bits,
                                                       stored.Windowed, stored.Texture_Bits);
        return stored;
    }

    // Holds this test's registry file and removes it with the fixture.
    vn::test::TempDir Folder;
};

TEST_F(DX8DeviceSettingsTest, MissingValuesReadAsMinusOne) {
    Start({Standard_Adapter("Card")});
    // With nothing saved, the read still reports success: the name comes back empty and every
    // number is -1.
    Expect_Stored("", -1, -1, -1, -1, -1);
}

TEST_F(DX8DeviceSettingsTest, SixValuesWithTheirNamesAndTypes) {
    Start({Standard_Adapter("First Card"), Standard_Adapter("Second Card")});
    // Index 1 is stored by the device's name, Second Card, not by its number.
    ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 1, 1024, 768, 16, 1, 32));
    EXPECT_EQ(Value_Type("RenderDeviceName"), static_cast<DWORD>(REG_SZ));
    for (const char* name : {"RenderDeviceWidth", "RenderDeviceHeight", "RenderDeviceDepth",
                             "RenderDeviceWindowed", "RenderDeviceTextureDepth"}) {
        EXPECT_EQ(Value_Type(name), static_cast<DWORD>(REG_DWORD)) << name;
    }
    RegistryKeyClass key(KEY);
    ASSERT_TRUE(key.Is_Open());
    EXPECT_EQ(key.Read_Dword("RenderDeviceWidth", 0), 1024u);
    EXPECT_EQ(key.Read_Dword("RenderDeviceHeight", 0), 768u);
    EXPECT_EQ(key.Read_Dword("RenderDeviceDepth", 0), 16u);
    EXPECT_EQ(key.Read_Dword("RenderDeviceWindowed", 0), 1u);
    EXPECT_EQ(key.Read_Dword("RenderDeviceTextureDepth", 0), 32u);

    Expect_Stored("Second Card", 1024, 768, 16, 1, 32);

    // The file holds them in table order, as the registry editor writes them.
    const std::string text = vn::test::TempDir::Read(Folder.File("registry.reg"));
    const size_t name = text.find("\"RenderDeviceName\"=\"Second Card\"");
    // In the file, dwords are written in hex: 00000400 is 1024 and 00000020 is 32.
    const size_t width = text.find("\"RenderDeviceWidth\"=dword:00000400");
    const size_t texture = text.find("\"RenderDeviceTextureDepth\"=dword:00000020");
    ASSERT_NE(name, std::string::npos);
    ASSERT_NE(width, std::string::npos);
    ASSERT_NE(texture, std::string::npos);
    EXPECT_LT(name, width);
    EXPECT_LT(width, texture);
}

// A save the registry file does not take says so, and the values read back are the stored ones.
TEST_F(DX8DeviceSettingsTest, ARefusedSaveReturnsFalse) {
    Start({Standard_Adapter("A"), Standard_Adapter("B")});
    const std::string file = Folder.File("registry.reg");
    ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 0, 800, 600, 32, 0, 16));
    // A non-empty directory at the '.tmp' path beside the registry file is what makes the next
    // save fail here.
    const std::filesystem::path blocker = file + ".tmp/blocker";
    std::filesystem::create_directories(blocker);
    EXPECT_FALSE(DX8Wrapper::Save_Device_Settings(KEY, 1, 1024, 768, 16, 1, 32));
    // The file keeps the last saved values; the refused ones stay pending until a write succeeds.
    const std::string text = vn::test::TempDir::Read(file);
    EXPECT_NE(text.find("\"RenderDeviceName\"=\"A\""), std::string::npos) << text;
    // 00000320 is 800, the width from the first, accepted save.
    EXPECT_NE(text.find("\"RenderDeviceWidth\"=dword:00000320"), std::string::npos) << text;
    std::filesystem::remove_all(blocker.parent_path());
    EXPECT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 1, 1024, 768, 16, 1, 32));
    Expect_Stored("B", 1024, 768, 16, 1, 32);
}

TEST_F(DX8DeviceSettingsTest, NameIsCutToTheBuffer) {
    Start({Standard_Adapter("A rather long card name")});
    ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 0, 800, 600, 32, 0, 16));
    // Eight bytes for a 23-character name: the read still succeeds, and the name comes back cut
    // short and terminated inside the buffer.
    char name[8] = "xxxxxxx";
    int width = 0, height = 0, bits = 0, windowed = 0, texture_bits = 0;
    EXPECT_TRUE(DX8Wrapper::Read_Device_Settings(KEY, name, sizeof(name), width, height, bits,
                                                 windowed, texture_bits));
    EXPECT_LT(std::strlen(name), sizeof(name));
    EXPECT_EQ(width, 800);
}

// Without a device list, or before any selection, there is no current name to store: the name
// is empty and the mode is the one the layer starts with.
TEST_F(DX8DeviceSettingsTest, NoCurrentDeviceSavesAnEmptyName) {
    struct EmptyCase {
        const char* What;
        std::vector<D3D8AdapterDescription> Adapters;
        const char* Name_Of_Index_5; // an explicit index wraps round the list
    };
    const EmptyCase cases[] = {
        {"no device", {}, ""},
        {"no selection", {Standard_Adapter("A"), Standard_Adapter("B")}, "B"},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.What);
        Start(c.Adapters);
        ASSERT_EQ(DX8Wrapper::Get_Device_Index(), -1);
        // Index 5 over two devices wraps to 1, which is B. With no devices, the name is empty.
        EXPECT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 5, 640, 480, 16, 1, 32));
        EXPECT_STREQ(Read_Back().Name, c.Name_Of_Index_5);
        EXPECT_TRUE(DX8Wrapper::Save_Current_Device_Settings(KEY));
        // These are the values the layer starts with: 800 by 600, 32 bits, full screen, 16-bit
        // textures.
        Expect_Stored("", 800, 600, 32, 0, 16);
        DX8Wrapper::Shutdown();
    }
}

TEST_F(DX8DeviceSettingsTest, CurrentSettingsAreTheSelectedMode) {
    Start({Standard_Adapter("A"), Standard_Adapter("B")});
    ASSERT_TRUE(DX8Wrapper::Select_Device(1, 1024, 768, 32, 0, false));
    // The texture depth is set apart from the mode but saved with it.
    DX8Wrapper::Set_Texture_Bit_Depth(32);
    EXPECT_TRUE(DX8Wrapper::Save_Current_Device_Settings(KEY));
    Expect_Stored("B", 1024, 768, 32, 0, 32);
}

TEST_F(DX8DeviceSettingsTest, NothingStoredSelectsTheFirstWorkingDevice) {
    Start({Standard_Adapter("A"), Standard_Adapter("B")});
    // With nothing stored, loading falls to the first working device, which is adapter 0 in full
    // screen.
    EXPECT_TRUE(DX8Wrapper::Load_Device_Settings(KEY, false));
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 0);
    EXPECT_FALSE(DX8Wrapper::Is_Windowed());
}

TEST_F(DX8DeviceSettingsTest, StoredDeviceAndModeAreSelected) {
    Start({Standard_Adapter("A"), Standard_Adapter("B")});
    ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 1, 1024, 768, 16, 0, 24));
    EXPECT_TRUE(DX8Wrapper::Load_Device_Settings(KEY, false));
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 1);
    int width = 0, height = 0, bits = 0;
    bool windowed = true;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(bits, 16);
    EXPECT_FALSE(windowed);
    // A texture depth other than 16 or 32 becomes 16.
    EXPECT_EQ(DX8Wrapper::Get_Texture_Bit_Depth(), 16);
}

// Windowed on a 32-bit desktop: one creation per attempt, so the attempt that succeeds shows
// where the fall-back ladder stood.
TEST_F(DX8DeviceSettingsTest, FallbackLadder) {
    struct LadderCase {
        int Stored_Width;
        int Failures;
        int Width;
        bool Windowed;
    };
    // Each width takes two creations, so two failures at 1280 move down to 1024 and four to 800.
    // After the 640 step, eight failures end on the first working device in full screen. A stored
    // 640 steps to 800 first. Widths above the ladder start at a smaller one: 2560 at 2048, 1700
    // at 1600.
    const LadderCase cases[] = {
        {1280, 0, 1280, true}, {1280, 1, 1280, true}, {1280, 2, 1024, true}, {1280, 3, 1024, true},
        {1280, 4, 800, true},  {1280, 6, 640, true},  {1280, 8, 640, false}, {640, 2, 800, true},
        {640, 4, 640, true},   {640, 6, 640, false},  {2560, 2, 2048, true}, {1700, 2, 1600, true},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.Stored_Width);
        SCOPED_TRACE(c.Failures);
        D3D8AdapterDescription card = Standard_Adapter("Card");
        card.failures.create_device_count = c.Failures;
        card.failures.create_device_result = D3DERR_NOTAVAILABLE;
        Start({card});
        ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 0, c.Stored_Width, 480, 32, 1, 32));
        d3d8core::Clear_Call_Counts();
        EXPECT_TRUE(DX8Wrapper::Load_Device_Settings(KEY, false));
        // One creation per failure, plus the one that succeeds.
        EXPECT_EQ(d3d8core::Call_Count("CreateDevice"), static_cast<unsigned>(c.Failures + 1));
        int width = 0, height = 0, bits = 0;
        bool windowed = false;
        DX8Wrapper::Query_Resolution(width, height, bits, windowed);
        EXPECT_EQ(width, c.Width);
        EXPECT_EQ(windowed, c.Windowed);
        DX8Wrapper::Shutdown();
    }
}

TEST_F(DX8DeviceSettingsTest, OnlyTheFirstDeviceWithTheStoredNameIsTried) {
    D3D8AdapterDescription broken = Standard_Adapter("Same name");
    broken.failures.create_device_count = -1;
    broken.failures.create_device_result = D3DERR_NOTAVAILABLE;
    // Both cards have the same name, and only device 0, the broken one, is matched by it.
    Start({broken, Standard_Adapter("Same name")});
    ASSERT_TRUE(DX8Wrapper::Save_Device_Settings(KEY, 0, 1280, 1024, 32, 1, 32));
    d3d8core::Clear_Call_Counts();
    EXPECT_TRUE(DX8Wrapper::Load_Device_Settings(KEY, false));
    // Two depths at 1280, three ladder steps with both depths, then the first working device:
    // device 0 full screen fails, device 1 full screen works.
    EXPECT_EQ(d3d8core::Call_Count("CreateDevice"), 10u);
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 1);
    // Adapter ordinal 1 matches device 1 here because no adapter was skipped.
    EXPECT_EQ(d3d8core::State(DX8Wrapper::Peek_D3D_Device())->creation.AdapterOrdinal, 1u);
}

TEST_F(DX8DeviceSettingsTest, UnknownNameFallsThroughToTheFirstWorkingDevice) {
    Start({Standard_Adapter("A")});
    // Written by hand: a name no card has, and only the width, so the other values read as
    // missing.
    RegistryKeyClass key(KEY, true);
    key.Write_String("RenderDeviceName", "Gone");
    key.Write_Dword("RenderDeviceWidth", 1024);
    EXPECT_TRUE(DX8Wrapper::Load_Device_Settings(KEY, false));
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 0);
}

} // namespace
