/*
 * Implements the Video page dialog. OnInitDialog reads the stored budgets and filter, starts the
 * engine, restores the stored device values and lists each device that has modes. Select_Device
 * then runs a fixed chain: copy the device's modes, fill the depth combo, filter the modes to the
 * slider's, and place the slider at the mode nearest the current size. The slider writes its mode
 * back into Width and Height. The performance test writes measured budgets into Settings, and
 * WM_SAVE_SETTINGS stores the device values and Settings in the registry.
 */
#include "app/video/video_page.h"

#include "app/config_keys.h"
#include "app/video/video_modes.h"
#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
#include "foundation/registry/registry_key.h"
#include "resources/resource.h"
#include "win32/runtime/crt.h"
#include "win32/system/time.h"

#include <new>

BEGIN_MESSAGE_MAP(CVideoPage, CDialog)
ON_WM_DESTROY()
ON_NOTIFY(LVN_ITEMCHANGED, IDC_VIDEO_DEVICE_LIST, On_Device_Changed)
ON_CBN_SELCHANGE(IDC_VIDEO_DEPTH, On_Color_Depth_Changed)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_VIDEO_WINDOWED, On_Windowed_Clicked)
ON_BN_CLICKED(IDC_VIDEO_PERFORMANCE_TEST, Run_Performance_Test)
ON_CBN_SELCHANGE(IDC_VIDEO_FILTER, On_Filter_Changed)
END_MESSAGE_MAP()

OV3DAssetManager* CVideoPage::AssetManager = nullptr;

namespace {

// The cast assumes the control with this ID is a combo box.
CComboBox* Combo(const CWnd* page, int id) {
    return static_cast<CComboBox*>(page->GetDlgItem(id));
}

// For example "1024 x 768".
std::string Format_Size(int width, int height) {
    char text[32];
    crt::Snprintf(text, sizeof(text), "%d x %d", width, height);
    return text;
}

} // namespace

CVideoPage::CVideoPage(CWnd* parent) {
    // Modes is refilled from each device's list; Copy_Device_Modes later takes the device list's
    // growth step.
    Modes.Set_Growth_Step(10);
    Create(IDD_VIDEO_PAGE, parent);
}

void CVideoPage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIDEO_RESOLUTION, ResolutionSlider);
    DDX_Control(pDX, IDC_VIDEO_DEVICE_LIST, DeviceList);
}

BOOL CVideoPage::OnInitDialog() {
    CDialog::OnInitDialog();

    RegistryKeyClass key(vnconfig::RENDER_KEY, true);
    vnconfig::Read_Video_Settings(key, Settings);

    // Static and shared through Peek_Asset_Manager; it is freed in OnDestroy, and a failed
    // allocation leaves it null.
    AssetManager = new (std::nothrow) OV3DAssetManager();
    OV3D::Init(m_hWnd, nullptr, false);

    char stored_name[256] = {};
    int width = 0;
    int height = 0;
    int depth = 0;
    int windowed = 0;
    int texture_depth = 0;
    // Each value read as -1 leaves the page's default in place, for example 800 x 600 at 32 bits.
    if (OV3D::Load_Device_From_Registry(vnconfig::RENDER_KEY, stored_name, sizeof(stored_name),
                                        &width, &height, &depth, &windowed, &texture_depth)) {
        if (width != -1) {
            Width = width;
        }
        if (height != -1) {
            Height = height;
        }
        if (depth != -1) {
            ColorDepth = depth;
        }
        if (windowed != -1) {
            Windowed = windowed == 1;
        }
    }

    DeviceList.SetExtendedStyle(DeviceList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    DeviceList.InsertColumn(0, "Device Name", LVCFMT_LEFT);

    bool found = false;
    for (int i = 0; i < OV3D::Get_Device_Count(); ++i) {
        const DisplayDeviceInfoClass* record = OV3D::Get_Device_Record(i);
        if (record == nullptr || record->Resolutions.Get_Count() <= 0) {
            continue;
        }
        std::string text = static_cast<const char*>(record->Get_Device_Name());
        if (!record->Get_Device_Description().Is_Empty()) {
            text += " - ";
            text += static_cast<const char*>(record->Get_Device_Description());
        }
        // Inserting at index 0 puts each device at the top, so the list runs opposite to device
        // order; the item data maps a row back to its device index.
        int index = DeviceList.InsertItem(0, text.c_str());
        if (index < 0) {
            continue;
        }
        DeviceList.SetItemData(index, static_cast<DWORD_PTR>(i));
        const char* name = OV3D::Get_Device_Name(i);
        // The stored name is compared case-insensitively.
        if (name != nullptr && crt::Stricmp(stored_name, name) == 0) {
            DeviceList.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
            found = true;
        }
    }

    CheckDlgButton(IDC_VIDEO_WINDOWED, Windowed ? BST_CHECKED : BST_UNCHECKED);

    CComboBox* filter = Combo(this, IDC_VIDEO_FILTER);
    filter->ResetContent();
    filter->AddString("Bilinear");
    filter->AddString("Trilinear");
    filter->AddString("Anisotropic");
    // Clamps the stored filter to the combo's three entries, so SetCurSel gets a valid index and a
    // saved value stays in 0..2.
    if (Settings.TextureFilter < 0) {
        Settings.TextureFilter = 0;
    } else if (Settings.TextureFilter > 2) {
        Settings.TextureFilter = 2;
    }
    filter->SetCurSel(Settings.TextureFilter);

    if (!found) {
        // Falls back to the top row, which is the last device listed.
        DeviceList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }

    CRect client;
    DeviceList.GetClientRect(&client);
    // Leaves room for a vertical scroll bar so the one column fits without a horizontal one.
    DeviceList.SetColumnWidth(0, client.Width() - GetSystemMetrics(SM_CXVSCROLL));

    // Fills depths, modes and the slider for whichever row is now selected.
    Select_Device();
    key.Close();
    return TRUE;
}

LRESULT CVideoPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SAVE_SETTINGS) {
        // The main dialog learns from the result whether the values were written.
        const vnconfig::SaveResultStruct saved = Save_Settings();
        // The message still reaches the dialog's default handling, but the save's Error is what
        // the sender gets back.
        CDialog::WindowProc(message, wParam, lParam);
        return saved.Error;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

bool CVideoPage::Has_Device() const {
    return DeviceList.GetItemCount() > 0;
}

void CVideoPage::Copy_Device_Modes() {
    Modes.Clear();
    const DisplayDeviceInfoClass* record = OV3D::Get_Device_Record(DeviceIndex);
    if (record == nullptr) {
        return;
    }
    // Copies every mode unfiltered; Fill_Color_Depths needs all depths, while Fill_Resolutions
    // filters the copy in place.
    Modes.Set_Growth_Step(record->Resolutions.Get_Growth_Step());
    for (int i = 0; i < record->Resolutions.Get_Count(); ++i) {
        Modes.Add(record->Resolutions[i]);
    }
}

void CVideoPage::Select_Device() {
    POSITION position = DeviceList.GetFirstSelectedItemPosition();
    if (position == nullptr) {
        // No device at all: no mode to offer, the chosen size is shown as it is.
        if (!Has_Device()) {
            // With no rows at all, this disables the slider and shows Width and Height as they
            // are.
            Select_Nearest_Resolution();
        }
        return;
    }
    // Item data holds the device index, because the rows are in reverse order.
    DeviceIndex =
        static_cast<int>(DeviceList.GetItemData(DeviceList.GetNextSelectedItem(position)));
    Copy_Device_Modes();
    // Must run before Fill_Resolutions, which filters by the ColorDepth chosen here.
    Fill_Color_Depths();
    Fill_Resolutions();
    Select_Nearest_Resolution();
}

void CVideoPage::Fill_Color_Depths() {
    CComboBox* depths = Combo(this, IDC_VIDEO_DEPTH);
    depths->ResetContent();
    bool found = false;
    for (int i = 0; i < Modes.Get_Count(); ++i) {
        char text[32];
        crt::Snprintf(text, sizeof(text), "%d bit", Modes[i].BitDepth);
        // Modes repeat a depth across sizes, so an exact text match skips depths already listed.
        if (depths->FindStringExact(-1, text) != CB_ERR) {
            continue;
        }
        int index = depths->AddString(text);
        depths->SetItemData(index, static_cast<DWORD_PTR>(Modes[i].BitDepth));
        if (Modes[i].BitDepth == ColorDepth) {
            depths->SetCurSel(index);
            found = true;
        }
    }
    // When the stored depth is not offered, the first entry is taken; a non-positive item value,
    // as from an empty combo, becomes 16.
    if (!found) {
        depths->SetCurSel(0);
        ColorDepth = static_cast<int>(depths->GetItemData(0));
        if (ColorDepth <= 0) {
            ColorDepth = 16;
        }
    }
}

void CVideoPage::Fill_Resolutions() {
    // Recopies first, because the previous call's Keep_Slider_Modes already removed the other
    // depths from Modes.
    Copy_Device_Modes();
    vnconfig::Keep_Slider_Modes(Modes, ColorDepth);
    ResolutionSlider.ClearTics();
    // One tick per kept mode; with no modes the range is (0, -1), and Select_Nearest_Resolution
    // then disables the slider.
    ResolutionSlider.SetRange(0, Modes.Get_Count() - 1, FALSE);
    for (int i = 0; i < Modes.Get_Count(); ++i) {
        ResolutionSlider.SetTic(i);
    }
}

void CVideoPage::Select_Nearest_Resolution() {
    // No mode to offer: the chosen size stays and is shown as it is.
    ResolutionSlider.EnableWindow(Modes.Get_Count() > 0);
    if (Modes.Get_Count() == 0) {
        SetDlgItemText(IDC_VIDEO_RESOLUTION_LABEL, Format_Size(Width, Height).c_str());
        return;
    }
    // Nearest_Mode_Index returns 0 for a size with no close match, so the smallest mode is picked
    // then.
    ResolutionSlider.SetPos(vnconfig::Nearest_Mode_Index(Modes, Width, Height));
    Update_Resolution_Label();
}

void CVideoPage::Update_Resolution_Label() {
    int position = ResolutionSlider.GetPos();
    // Guards against a slider position outside the filtered list.
    if (position < 0 || position >= Modes.Get_Count()) {
        return;
    }
    SetDlgItemText(IDC_VIDEO_RESOLUTION_LABEL,
                   Format_Size(Modes[position].Width, Modes[position].Height).c_str());
    // The shown mode becomes the chosen size, so a slider move changes what Save_Settings writes.
    Width = Modes[position].Width;
    Height = Modes[position].Height;
}

void CVideoPage::On_Device_Changed(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only state changes, such as selection, reload the device; other item changes are ignored.
    if ((change->uChanged & LVIF_STATE) != 0) {
        Select_Device();
    }
}

void CVideoPage::On_Color_Depth_Changed() {
    CComboBox* depths = Combo(this, IDC_VIDEO_DEPTH);
    int selected = depths->GetCurSel();
    if (selected < 0) {
        return;
    }
    ColorDepth = static_cast<int>(depths->GetItemData(selected));
    // The same fallback as Fill_Color_Depths, so an empty item value never becomes the depth.
    if (ColorDepth <= 0) {
        ColorDepth = 16;
    }
    if (ColorDepth == 16) {
        MessageBox("We strongly recommend not running the game in 16-bit mode since it will cause "
                   "significant graphics glitches",
                   "Warning", MB_OK);
    }
    // Refilters for the new depth and re-seeks the nearest size, since the slider positions now
    // point to other modes.
    Fill_Resolutions();
    Select_Nearest_Resolution();
}

void CVideoPage::OnHScroll(UINT code, UINT position, CScrollBar* scroll_bar) {
    CDialog::OnHScroll(code, position, scroll_bar);
    // Reads the slider after the base handling, so the label and Width and Height follow the new
    // position.
    Update_Resolution_Label();
}

void CVideoPage::On_Windowed_Clicked() {
    Windowed = IsDlgButtonChecked(IDC_VIDEO_WINDOWED) == BST_CHECKED;
}

void CVideoPage::On_Filter_Changed() {
    // The combo's index is the stored value: 0 bilinear, 1 trilinear, 2 anisotropic.
    Settings.TextureFilter = Combo(this, IDC_VIDEO_FILTER)->GetCurSel();
}

void CVideoPage::Set_Status(const std::string& text) {
    SetDlgItemText(IDC_VIDEO_STATUS, text.c_str());
}

void CVideoPage::Run_Performance_Test() {
    // Without a device there is no name to test with.
    if (!Has_Device()) {
        Set_Status(vnconfig::LAUNCH_FAILURE_STATUS);
        return;
    }
    vnconfig::TestSettingsStruct test;
    const char* name = OV3D::Get_Device_Name(DeviceIndex);
    // An unknown name is passed as an empty argument rather than skipped.
    test.DeviceName = name != nullptr ? name : "";
    test.Width = Width;
    test.Height = Height;
    test.Depth = ColorDepth;
    test.Windowed = Windowed;
    test.Filter = Settings.TextureFilter;

    // Blocks the page's thread until the test program exits, polling every 100 ms.
    vnconfig::TestRunResult run = vnconfig::Run_Test_Program(
        vnconfig::FRAMEGAUGE_PROGRAM, vnconfig::Performance_Test_Arguments(test), Sleep);
    switch (run.State) {
    case vnconfig::TestRunState::LaunchFailed:
        MessageBox(vnconfig::Launch_Failure_Text(vnconfig::FRAMEGAUGE_PROGRAM).c_str(), nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        Set_Status(vnconfig::LAUNCH_FAILURE_STATUS);
        return;
    case vnconfig::TestRunState::ExitCodeUnknown:
        Set_Status(vnconfig::UNKNOWN_STATUS);
        return;
    case vnconfig::TestRunState::Ended:
        break;
    }

    vnconfig::TestResultsStruct results;
    // Only exit code 1 reads the result file; the measured budgets are written into Settings and
    // are saved with it later.
    if (run.ExitCode == 1 &&
        vnconfig::Read_Test_Results(vnconfig::RESULTS_FILE, Settings, results)) {
        std::string status = vnconfig::Success_Status_Text(Settings, results);
        // The warning box comes up before the status text is set.
        if (results.FillRate < vnconfig::MINIMUM_FILL_RATE) {
            MessageBox(vnconfig::Fill_Rate_Warning_Text().c_str(),
                       vnconfig::FILL_RATE_WARNING_CAPTION, MB_OK);
        }
        Set_Status(status);
        return;
    }
    // Also reached when the program ended with 1 but the result file had no sections.
    Set_Status(vnconfig::Failure_Status_Text(run.ExitCode, Settings));
}

vnconfig::SaveResultStruct CVideoPage::Save_Settings() {
    // Save_Through_Registry runs the lambda and reports the result.
    return vnconfig::Save_Through_Registry([this] {
        // Without a device the stored device values stay as they are.
        if (Has_Device()) {
            // Passes ColorDepth both as the colour depth and as the texture depth.
            OV3D::Save_Device_To_Registry(vnconfig::RENDER_KEY, DeviceIndex, Width, Height,
                                          ColorDepth, Windowed ? 1 : 0, ColorDepth);
        }
        RegistryKeyClass key(vnconfig::RENDER_KEY, true);
        vnconfig::Write_Video_Settings(key, Settings);
        key.Close();
    });
}

vnconfig::SaveResultStruct CVideoPage::Run_Test_And_Save() {
    // Saves whatever the test left in Settings, whether the test succeeded or not.
    Run_Performance_Test();
    return Save_Settings();
}

void CVideoPage::OnDestroy() {
    OV3D::Shutdown();
    // Clearing the pointer makes Peek_Asset_Manager return null once the page is gone.
    delete AssetManager;
    AssetManager = nullptr;
    CDialog::OnDestroy();
}
