// The Video page inside the running program, on simulated display adapters: device, depth and
// resolution rules, the texture filter, the performance test through the FRAMEGAUGE.EXE double
// and what OK saves.
#include "app/video/video_page.h"
#include "engine/ov3d.h"
#include "harness/app_session.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

namespace {

using vn::test::AppSession;
using vnconfig::RENDER_KEY;

// The Video page is tab index 0. The cast gives access to its accessors such as Get_Color_Depth
// and Get_Budgets.
CVideoPage* Video_Page(CConfigDialog& dialog) {
    return static_cast<CVideoPage*>(dialog.Get_Page(0));
}
CComboBox* Combo(CWnd* page, int id) {
    return static_cast<CComboBox*>(page->GetDlgItem(id));
}
CSliderCtrl* Slider(CWnd* page) {
    return static_cast<CSliderCtrl*>(page->GetDlgItem(IDC_VIDEO_RESOLUTION));
}
CListCtrl* Device_List(CWnd* page) {
    return static_cast<CListCtrl*>(page->GetDlgItem(IDC_VIDEO_DEVICE_LIST));
}
// Collects every combo entry in list order.
std::vector<std::string> Combo_Items(CWnd* page, int id) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo(page, id)->GetCount(); ++i) {
        items.push_back(Combo(page, id)->GetLBText(i));
    }
    return items;
}
std::string Label(CWnd* page) {
    return page->GetDlgItemText(IDC_VIDEO_RESOLUTION_LABEL);
}

// Pressing OK makes the dialog save. This function is also passed to session.Run directly as the
// whole dialog callback.
void Ok(CConfigDialog& dialog) {
    mfc::user::Click(dialog.GetDlgItem(IDOK));
}

TEST(VideoPage, StartsWithTheFirstDeviceAt800x600In32Bits) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_DEVICE_LIST), "List1");
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_RESOLUTION), "Slider1");
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_WINDOWED), "&Windowed Mode");
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_PERFORMANCE_TEST), "Performance Test");
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_STATUS), "");
        EXPECT_EQ(Combo_Items(page, IDC_VIDEO_FILTER),
                  (std::vector<std::string>{"Bilinear", "Trilinear", "Anisotropic"}));
        EXPECT_EQ(Combo(page, IDC_VIDEO_FILTER)->GetCurSel(), 0);

        CListCtrl* list = Device_List(page);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "Acme Fast 3D");
        EXPECT_EQ(list->GetItemText(1, 0), "Zenith Vision 2");
        // With nothing stored, the first device in sorted order is selected.
        EXPECT_EQ(list->GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
        // Item data is the device's index in the device layer's list, after sorting.
        EXPECT_STREQ(OV3D::Get_Device_Name(static_cast<int>(list->GetItemData(0))), "Acme Fast 3D");
        EXPECT_STREQ(OV3D::Get_Device_Name(static_cast<int>(list->GetItemData(1))),
                     "Zenith Vision 2");
        CRect client;
        list->GetClientRect(&client);
        EXPECT_EQ(list->GetColumnWidth(0), client.Width() - GetSystemMetrics(SM_CXVSCROLL));

        EXPECT_EQ(Combo_Items(page, IDC_VIDEO_DEPTH),
                  (std::vector<std::string>{"16 bit", "32 bit"}));
        EXPECT_EQ(
            Combo(page, IDC_VIDEO_DEPTH)->GetLBText(Combo(page, IDC_VIDEO_DEPTH)->GetCurSel()),
            "32 bit");
        // 32-bit modes of at least 800 x 600, sorted.
        EXPECT_EQ(Slider(page)->GetRangeMin(), 0);
        EXPECT_EQ(Slider(page)->GetRangeMax(), 2);
        EXPECT_EQ(Slider(page)->GetNumTics(), 3);
        EXPECT_EQ(Slider(page)->GetPos(), 0);
        EXPECT_EQ(Label(page), "800 x 600");
        EXPECT_FALSE(page->IsDlgButtonChecked(IDC_VIDEO_WINDOWED));
        EXPECT_EQ(page->Get_Color_Depth(), 32);
        Ok(dialog);
    });
    EXPECT_TRUE(session.boxes.empty());
}

// Each case holds the stored width and height, then the slider position and label expected. The
// label's leading number is the width expected to be saved.
struct StoredSizeCase {
    DWORD width, height;
    int position;
    const char* label;
};

class StoredSize : public ::testing::TestWithParam<StoredSizeCase> {};

// The adapter lists its modes out of order, plus one 16-bit mode. The 32-bit ones sort to 800 x
// 600, 1024 x 768 and 1280 x 1024.
TEST_P(StoredSize, SelectsTheNearestMode) {
    AppSession session("[Adapter]\nDescription=Card\nMode=800x600 X8R8G8B8 60\n"
                       "Mode=1280x1024 X8R8G8B8 60\nMode=1024x768 X8R8G8B8 60\n"
                       "Mode=1024x768 R5G6B5 60\n");
    AppSession::Set_Dword(RENDER_KEY, "RenderDeviceWidth", GetParam().width);
    AppSession::Set_Dword(RENDER_KEY, "RenderDeviceHeight", GetParam().height);
    session.Run({}, [](CConfigDialog& dialog) {
        EXPECT_EQ(Slider(Video_Page(dialog))->GetPos(), GetParam().position);
        EXPECT_EQ(Label(Video_Page(dialog)), GetParam().label);
        Ok(dialog);
    });
    // std::atoi reads the label's leading digits, so "1024 x 768" gives 1024.
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceWidth"),
              static_cast<DWORD>(std::atoi(GetParam().label)));
}

// A stored 1000 x 700 lands on 1024 x 768, and an exact match stays as it is. A stored 0 x 0
// selects the largest mode, position 2.
INSTANTIATE_TEST_SUITE_P(Sizes, StoredSize,
                         ::testing::Values(StoredSizeCase{1000, 700, 1, "1024 x 768"},
                                           StoredSizeCase{1280, 1024, 2, "1280 x 1024"},
                                           StoredSizeCase{800, 600, 0, "800 x 600"},
                                           StoredSizeCase{0, 0, 2, "1280 x 1024"}));

// A stored 24 is not offered, so the first entry, 16, is used with no box. Both the depth and the
// texture depth are then saved as 16.
TEST(VideoPage, AStoredDepthNotOfferedTakesTheFirstEntryWithoutAWarning) {
    AppSession session;
    AppSession::Set_Dword(RENDER_KEY, "RenderDeviceDepth", 24);
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        EXPECT_EQ(Combo(page, IDC_VIDEO_DEPTH)->GetCurSel(), 0);
        EXPECT_EQ(page->Get_Color_Depth(), 16);
        // Only 800 x 600 of the 16-bit modes reaches the slider; 640 x 480 does not.
        EXPECT_EQ(Slider(page)->GetRangeMax(), 0);
        EXPECT_EQ(Label(page), "800 x 600");
        Ok(dialog);
    });
    EXPECT_TRUE(session.Boxes("Warning").empty());
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceDepth"), 16u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceTextureDepth"), 16u);
}

// Only the user choosing 16 bits brings up the box. Switching back to 32 adds no second box and
// restores the three 32-bit modes.
TEST(VideoPage, ChoosingSixteenBitsWarns) {
    AppSession session;
    session.Run({}, [&session](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        ASSERT_TRUE(mfc::user::Choose_Combo_Item(Combo(page, IDC_VIDEO_DEPTH), 0));
        EXPECT_EQ(page->Get_Color_Depth(), 16);
        EXPECT_EQ(Slider(page)->GetRangeMax(), 0);
        ASSERT_EQ(session.boxes.size(), 1u);
        EXPECT_EQ(session.boxes[0].text, "We strongly recommend not running the game in 16-bit "
                                         "mode since it will cause significant graphics glitches");
        EXPECT_EQ(session.boxes[0].caption, "Warning");
        EXPECT_EQ(session.boxes[0].type, static_cast<UINT>(MB_OK));
        // Back to 32 bits: no box.
        ASSERT_TRUE(mfc::user::Choose_Combo_Item(Combo(page, IDC_VIDEO_DEPTH), 1));
        EXPECT_EQ(session.boxes.size(), 1u);
        EXPECT_EQ(Slider(page)->GetRangeMax(), 2);
        Ok(dialog);
    });
}

// At 16 bits the only mode is 640 x 480, below the 800 x 600 floor, so the mode list empties and
// the slider is disabled. The label and the saved width stay at 1024 x 768 while the depth is
// saved as 16.
TEST(VideoPage, ADepthWithoutLargeEnoughModesLeavesTheSizeAsItWas) {
    AppSession session("[Adapter]\nDescription=Card\nMode=640x480 R5G6B5 60\n"
                       "Mode=1024x768 X8R8G8B8 60\n");
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        EXPECT_EQ(Combo_Items(page, IDC_VIDEO_DEPTH),
                  (std::vector<std::string>{"16 bit", "32 bit"}));
        EXPECT_EQ(Label(page), "1024 x 768");
        ASSERT_TRUE(mfc::user::Choose_Combo_Item(Combo(page, IDC_VIDEO_DEPTH), 0));
        EXPECT_EQ(page->Get_Modes().Get_Count(), 0);
        EXPECT_FALSE(Slider(page)->IsWindowEnabled());
        EXPECT_EQ(Label(page), "1024 x 768");
        Ok(dialog);
    });
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceWidth"), 1024u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceDepth"), 16u);
}

// Slider position 2 is 1280 x 1024, the click turns windowed on, and filter index 2 is saved as
// TextureFilter 2.
TEST(VideoPage, MovingTheSliderChangesTheSize) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        ASSERT_TRUE(mfc::user::Move_Slider(Slider(page), 2));
        EXPECT_EQ(Label(page), "1280 x 1024");
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_WINDOWED)));
        ASSERT_TRUE(mfc::user::Choose_Combo_Item(Combo(page, IDC_VIDEO_FILTER), 2));
        Ok(dialog);
    });
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceWidth"), 1280u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceHeight"), 1024u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceWindowed"), 1u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "TextureFilter"), 2u);
}

// The second device offers only 32 bit, with two modes (range 0 to 1). OK saves its name.
TEST(VideoPage, ChoosingAnotherDeviceListsItsModes) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        ASSERT_TRUE(mfc::user::Select_List_Item(Device_List(page), 1));
        EXPECT_STREQ(OV3D::Get_Device_Name(page->Get_Device_Index()), "Zenith Vision 2");
        EXPECT_EQ(Combo_Items(page, IDC_VIDEO_DEPTH), std::vector<std::string>{"32 bit"});
        EXPECT_EQ(Slider(page)->GetRangeMax(), 1);
        Ok(dialog);
    });
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Zenith Vision 2");
}

// These rows are the rules. A TextureFilter above 2 saves as 2, 0xFFFFFFFD saves as 0, and 1 is
// kept. A windowed value of 2 saves as 0. The budgets and the LOD are saved unchanged.
TEST(VideoPage, StoredValuesAreReadBack) {
    struct Row {
        const char* name;
        DWORD stored;
        DWORD saved;
    };
    for (Row row :
         {Row{"TextureFilter", 7, 2}, Row{"TextureFilter", 0xFFFFFFFD, 0},
          Row{"TextureFilter", 1, 1}, Row{"RenderDeviceWindowed", 1, 1},
          Row{"RenderDeviceWindowed", 2, 0}, Row{"PolyBudget", 123, 123}, Row{"LandLOD", 3, 3}}) {
        AppSession session;
        AppSession::Set_Dword(RENDER_KEY, row.name, row.stored);
        session.Run({}, Ok);
        EXPECT_EQ(AppSession::Dword(RENDER_KEY, row.name), row.saved) << row.name;
    }
}

// The stored name matches without regard to case and selects row 1. It is saved back in the device
// layer's spelling.
TEST(VideoPage, AStoredDeviceNameInOtherCaseSelectsItsDevice) {
    AppSession session;
    AppSession::Set_String(RENDER_KEY, "RenderDeviceName", "zenith VISION 2");
    session.Run({}, [](CConfigDialog& dialog) {
        EXPECT_EQ(Device_List(Video_Page(dialog))->GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_EQ(Device_List(Video_Page(dialog))->GetItemState(0, LVIS_SELECTED), 0u);
        Ok(dialog);
    });
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Zenith Vision 2");
}

// The double writes a results file holding only the fill rate. At 29 the status ends with the
// warning line and a separate "Performance Warning" box appears; at 30 the status ends with the
// prompt and no box appears.
TEST(VideoPage, FillRateBelowThirtyWarnsAndThirtyDoesNot) {
    for (int fill_rate : {29, 30}) {
        AppSession session;
        session.folder.Install_Framegauge(
            {"results_text=[Results]\\nFillRateFPS=" + std::to_string(fill_rate) + "\\n"});
        std::string status;
        session.Run({}, [&status](CConfigDialog& dialog) {
            CVideoPage* page = Video_Page(dialog);
            ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_PERFORMANCE_TEST)));
            status = page->GetDlgItemText(IDC_VIDEO_STATUS);
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        });
        const std::string head = "Fill Rate FPS=" + std::to_string(fill_rate) +
                                 " Polygon Budget=10000 Star Budget=2000\n"
                                 "Land Polygon Budget =10000 Land LOD=1\n"
                                 "Texture Reduction = 0\n"
                                 "Free Texture + AGP RAM =  0.000 MB\n"
                                 "Peak Poly Rate = 0 KPolys/s\n";
        // Boxes filters the recorded message boxes by caption.
        auto warnings = session.Boxes("Performance Warning");
        if (fill_rate == 29) {
            EXPECT_EQ(status, head + "Your graphics card appears to be fill rate limited.\n");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].text, "Your graphics card appears to be fill rate limited.\n"
                                        "You might want to try:\n"
                                        "Lowering the resolution or turning off antialiasing\n"
                                        "or chaning texture filter to bilinear\n"
                                        "Running in Full Screen mode\n");
            EXPECT_EQ(warnings[0].type, static_cast<UINT>(MB_OK));
        } else {
            EXPECT_EQ(status, head + "Press OK to save settings.");
            EXPECT_TRUE(warnings.empty());
        }
        // The test alone writes nothing.
        EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), std::vector<std::string>{"VNConfigVersion"});
    }
}

// The double waits 350 ms before writing its results. The run is expected to yield PolyBudget
// 20000 and StarBudget 3000, which OK then saves.
TEST(VideoPage, ASlowTestProgramIsWaitedFor) {
    AppSession session;
    session.folder.Install_Framegauge({"delay_ms=350"});
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_PERFORMANCE_TEST)));
        EXPECT_EQ(page->Get_Budgets().PolyBudget, 20000);
        Ok(dialog);
    });
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "PolyBudget"), 20000u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "StarBudget"), 3000u);
}

// The parameter becomes the adapter description, which must reach the program as the single
// element after -device.
class DeviceNameArgument : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceNameArgument, ReachesTheTestProgramIntact) {
    AppSession session(std::string("[Adapter]\nDescription=") + GetParam() +
                       "\nMode=1024x768 X8R8G8B8 60\n");
    session.folder.Install_Framegauge();
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        ASSERT_EQ(Device_List(page)->GetItemCount(), 1);
        EXPECT_EQ(Device_List(page)->GetItemText(0, 0), GetParam());
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_WINDOWED)));
        ASSERT_TRUE(mfc::user::Choose_Combo_Item(Combo(page, IDC_VIDEO_FILTER), 1));
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_PERFORMANCE_TEST)));
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
    // The recorded arguments show the one 1024 x 768 32-bit mode, windowed turned on by the click,
    // and filter index 1.
    EXPECT_EQ(session.folder.Framegauge_Arguments(),
              (std::vector<std::string>{"-device", GetParam(), "-resx", "1024", "-resy", "768",
                                        "-depth", "32", "-windowed", "true", "-filter", "1"}));
}

// The names contain quotes, an argument-like "-resx", trailing and doubled backslashes, non-ASCII
// bytes and shell characters.
INSTANTIATE_TEST_SUITE_P(Names, DeviceNameArgument,
                         ::testing::Values("Acme Fast 3D", "He said \"hi\" -resx 1", "C:\\path\\",
                                           "a\\\\\"b", "Grafik \xC3\xBC", "semi;colon & $(id)"));

// An adapter with no modes gives no device rows. The label shows 800 x 600, the slider is
// disabled, the test program never runs and the status shows an error. OK leaves the stored name
// and budgets as they were and saves TextureFilter 0.
TEST(VideoPage, WithoutADeviceNothingIsTestedAndTheDeviceValuesStay) {
    AppSession session("[Adapter]\nDescription=Empty Card\n");
    session.folder.Install_Framegauge();
    AppSession::Set_String(RENDER_KEY, "RenderDeviceName", "Old Card");
    session.Run({}, [](CConfigDialog& dialog) {
        CVideoPage* page = Video_Page(dialog);
        EXPECT_EQ(Device_List(page)->GetItemCount(), 0);
        EXPECT_EQ(Label(page), "800 x 600");
        EXPECT_FALSE(Slider(page)->IsWindowEnabled());
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_VIDEO_PERFORMANCE_TEST)));
        EXPECT_EQ(page->GetDlgItemText(IDC_VIDEO_STATUS), "Error - Unable to test video settings.");
        Ok(dialog);
    });
    EXPECT_FALSE(session.folder.Framegauge_Ran());
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Old Card");
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "PolyBudget"), 10000u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "TextureFilter"), 0u);
}

} // namespace
