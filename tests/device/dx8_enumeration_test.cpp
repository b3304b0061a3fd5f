/*
 * Checks how the wrapper starts Direct3D, lists adapters as device records, and answers lookups
 * and selections by index and name. Tests give the simulated core a list of adapter descriptions
 * and start the layer. They then read back the device count, the collapsed resolution lists, the
 * record texts and the selection that follows. Failure flags on an adapter or in the library make
 * single steps of the start fail.
 */
#include "device_test_adapters.h"

#include "meshes/renderer_2d/renderer_2d.h"

namespace {

using namespace device_test;

class DX8EnumerationTest : public DeviceLayerTest {};

TEST_F(DX8EnumerationTest, LiteStartLoadsNothing) {
    D3D8_Set_Adapters({Standard_Adapter("Card")});
    const int loads = D3D8Library::Get_Load_Count();
    // With its second argument true, Init loads no library and lists nothing. It still reports
    // success and the starting mode: 800 by 600, 32 bits, full screen, no device index.
    EXPECT_TRUE(DX8Wrapper::Init(Test_Window(), true));
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Peek_D3D(), nullptr);
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 0);
    EXPECT_EQ(D3D8Library::Get_Load_Count(), loads);
    EXPECT_EQ(Renderer2DClass::Get_Screen_Rect(), RectClass(0.0f, 0.0f, 800.0f, 600.0f));
    int width = 0, height = 0, bits = 0;
    bool windowed = true;
    DX8Wrapper::Query_Resolution(width, height, bits, windowed);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(windowed);
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), -1);
}

TEST_F(DX8EnumerationTest, StartFailures) {
    D3D8_Set_Adapters({Standard_Adapter("Card")});
    DX8Wrapper::Init_Format_Tables();

    // Three ways to fail the start: no module, no create function, and a failing Direct3DCreate.
    // Each makes Init return false.
    D3D8Library::Set_Module_Present(false);
    EXPECT_FALSE(DX8Wrapper::Init(Test_Window()));
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    D3D8Library::Restore_Defaults();

    D3D8Library::Set_Create_Function(nullptr);
    EXPECT_FALSE(DX8Wrapper::Init(Test_Window()));
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    D3D8Library::Restore_Defaults();

    d3d8core::Fail_Next(d3d8core::FailPoint::Direct3DCreate, 1);
    EXPECT_FALSE(DX8Wrapper::Init(Test_Window()));
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 0);
    // After the failed create, nothing stays loaded.
    EXPECT_EQ(D3D8Library::Get_Load_Count(), 0);

    // With nothing failing, Init succeeds; Shutdown then empties the list and unloads the library.
    EXPECT_TRUE(DX8Wrapper::Init(Test_Window()));
    EXPECT_TRUE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 1);
    DX8Wrapper::Shutdown();
    EXPECT_FALSE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 0);
    EXPECT_EQ(D3D8Library::Get_Load_Count(), 0);
}

TEST_F(DX8EnumerationTest, ModesCollapseByWidthHeightAndDepth) {
    D3D8AdapterDescription card =
        Adapter("Card", {Mode(640, 480, D3DFMT_R5G6B5, 60), Mode(640, 480, D3DFMT_R5G6B5, 75),
                         Mode(640, 480, D3DFMT_X1R5G5B5, 60), Mode(640, 480, D3DFMT_A1R5G5B5),
                         Mode(640, 480, D3DFMT_P8), Mode(800, 600, D3DFMT_A8R8G8B8),
                         Mode(800, 600, D3DFMT_X8R8G8B8), Mode(800, 600, D3DFMT_R8G8B8),
                         Mode(1024, 768, D3DFMT_X8R8G8B8), Mode(1280, 1024, D3DFMT_X8R8G8B8)});
    // Mode index 8, the 1024 by 768 one, fails to enumerate and so gets no entry.
    card.failures.mode_indices = {8};
    Start({card});
    ASSERT_EQ(DX8Wrapper::Get_Device_Count(), 1);
    const auto& modes = DX8Wrapper::Get_Device_Info(0)->Resolutions;
    // Refresh rates and formats of one bit depth collapse: the 640 by 480 R5G6B5 and X1R5G5B5
    // modes give a single 16-bit entry, and the three 800 by 600 modes a single 32-bit entry. P8
    // adds nothing.
    ASSERT_EQ(modes.Get_Count(), 3);
    EXPECT_EQ(modes[0], ResolutionEntryClass(640, 480, 16));
    EXPECT_EQ(modes[1], ResolutionEntryClass(800, 600, 32));
    EXPECT_EQ(modes[2], ResolutionEntryClass(1280, 1024, 32));
    EXPECT_EQ(modes.Get_Growth_Step(), 10);
}

TEST_F(DX8EnumerationTest, DeviceRecordTexts) {
    D3D8AdapterDescription card = Standard_Adapter("Simulated Card");
    std::strcpy(card.identifier.Driver, "card.dll");
    // The version is shown as four 16-bit parts: 6 and 14 from the high word, 10 and 2240 from the
    // low, giving 6.14.10.2240.
    card.identifier.DriverVersion.HighPart = (6 << 16) | 14;
    card.identifier.DriverVersion.LowPart = (10u << 16) | 2240;
    Start({card});
    const DisplayDeviceInfoClass* info = DX8Wrapper::Get_Device_Info(0);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->Get_Text(0), "Simulated Card");
    EXPECT_STREQ(info->Get_Text(3), "card.dll");
    EXPECT_STREQ(info->Get_Text(5), "6.14.10.2240");
    for (int text : {1, 2, 4, 6, 7, 8}) {
        EXPECT_STREQ(info->Get_Text(text), "") << text;
    }
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(0), "Simulated Card");
    EXPECT_EQ(info->Identifier.DriverVersion.LowPart, card.identifier.DriverVersion.LowPart);
    // A copy compares equal but owns a resolutions array of its own.
    DisplayDeviceInfoClass copy(*info);
    EXPECT_TRUE(copy == *info);
    EXPECT_NE(copy.Resolutions.Peek_Items(), info->Resolutions.Peek_Items());
}

TEST_F(DX8EnumerationTest, SkippedAdaptersKeepTheirOwnOrdinal) {
    D3D8AdapterDescription no_modes =
        Adapter("Palette only", {Mode(640, 480, D3DFMT_A1R5G5B5), Mode(640, 480, D3DFMT_P8)});
    D3D8AdapterDescription broken = Standard_Adapter("Broken identifier");
    broken.failures.identifier = true;
    // The first adapter has only A1R5G5B5 and P8 modes, and the second cannot report its
    // identifier. Both are dropped, leaving one device.
    Start({no_modes, broken, Standard_Adapter("Working")});
    ASSERT_EQ(DX8Wrapper::Get_Device_Count(), 1);
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(0), "Working");
    EXPECT_EQ(DX8Wrapper::Get_Device_Info(0)->Adapter_Ordinal, 2);
    // Device 0 is the third adapter: selection and creation reach that one.
    ASSERT_TRUE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    const d3d8core::DeviceState* state = d3d8core::State(DX8Wrapper::Peek_D3D_Device());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->creation.AdapterOrdinal, 2u);
    EXPECT_STREQ(DX8Wrapper::Get_Current_Adapter_Identifier().Description, "Working");
}

TEST_F(DX8EnumerationTest, DeviceInfoAndNames) {
    Start({Standard_Adapter("First"), Standard_Adapter("Second"), Standard_Adapter("Third")});
    ASSERT_EQ(DX8Wrapper::Get_Device_Count(), 3);
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), -1);
    // Asking for the current record with nothing selected selects device 0 as a side effect.
    const DisplayDeviceInfoClass* current = DX8Wrapper::Get_Device_Info(-1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 0);
    EXPECT_EQ(current, DX8Wrapper::Get_Device_Info(0));
    // Names wrap, so 4 over three devices is 1, which is Second, while -1 gives an empty name.
    // Device info does not wrap: 3 and -2 give null.
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(4), "Second");
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(-1), "");
    EXPECT_EQ(DX8Wrapper::Get_Device_Info(3), nullptr);
    EXPECT_EQ(DX8Wrapper::Get_Device_Info(-2), nullptr);
}

TEST_F(DX8EnumerationTest, NoAdapterAtAll) {
    Start({});
    // No adapter is not a start failure: the wrapper is up with an empty list, and every lookup
    // and selection comes back empty or false.
    EXPECT_TRUE(DX8Wrapper::Is_Initialized());
    EXPECT_EQ(DX8Wrapper::Get_Device_Count(), 0);
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(0), "");
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(-1), "");
    EXPECT_STREQ(DX8Wrapper::Get_Device_Name(7), "");
    EXPECT_EQ(DX8Wrapper::Get_Device_Info(-1), nullptr);
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), -1);
    EXPECT_EQ(DX8Wrapper::Get_Device_Info(0), nullptr);
    EXPECT_FALSE(DX8Wrapper::Select_Next_Device());
    EXPECT_FALSE(DX8Wrapper::Select_First_Working_Device());
    EXPECT_FALSE(DX8Wrapper::Select_Device(0, 800, 600, 32, 0, false));
    EXPECT_EQ(DX8Wrapper::Peek_D3D_Device(), nullptr);
}

TEST_F(DX8EnumerationTest, SelectByNameIsExactAndCaseSensitive) {
    Start({Standard_Adapter("Card A"), Standard_Adapter("Card B")});
    // Lowercase and a bare prefix both fail to match.
    EXPECT_FALSE(DX8Wrapper::Select_Device_By_Name("card b", 800, 600, 32, 0, false));
    EXPECT_FALSE(DX8Wrapper::Select_Device_By_Name("Card", 800, 600, 32, 0, false));
    EXPECT_TRUE(DX8Wrapper::Select_Device_By_Name("Card B", 800, 600, 32, 0, false));
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 1);
    // Next wraps from the last device, 1, back to 0.
    EXPECT_TRUE(DX8Wrapper::Select_Next_Device());
    EXPECT_EQ(DX8Wrapper::Get_Device_Index(), 0);
}

} // namespace
