#pragma once
// The Video page: owns the engine, lists the render devices and their modes, runs the
// performance test through FRAMEGAUGE.EXE and saves the render settings on WM_SAVE_SETTINGS.

#include "app/settings_save.h"
#include "app/video/performance_test.h"
#include "app/video/video_settings.h"
#include "device/caps/display_device_info.h"
#include "foundation/containers/array.h"
#include "mfc/afxwin.h"

class OV3DAssetManager;

class CVideoPage : public CDialog {
public:
    // Creates the page's window as a child of the parent (the engine starts here).
    explicit CVideoPage(CWnd* parent);

    void Select_Device();
    void Fill_Color_Depths();
    void Fill_Resolutions();
    void Select_Nearest_Resolution();
    void Update_Resolution_Label();
    void Run_Performance_Test();
    // Writes the render device, the budgets and the texture filter under the Render key.
    vnconfig::SaveResultStruct Save_Settings();
    vnconfig::SaveResultStruct Run_Test_And_Save();

    // The asset manager the page made (one in the program), or null.
    static OV3DAssetManager* Peek_Asset_Manager() { return AssetManager; }

    // State, for tests.
    int Get_Width() const { return Width; }
    int Get_Height() const { return Height; }
    int Get_Color_Depth() const { return ColorDepth; }
    bool Is_Windowed() const { return Windowed; }
    int Get_Device_Index() const { return DeviceIndex; }
    int Get_Texture_Filter() const { return Settings.TextureFilter; }
    const vnconfig::BudgetStruct& Get_Budgets() const { return Settings; }
    const GrowArrayClass<ResolutionEntryClass>& Get_Modes() const { return Modes; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnDestroy();
    void On_Device_Changed(NMHDR* header, LRESULT* result);
    void On_Color_Depth_Changed();
    void OnHScroll(UINT code, UINT position, CScrollBar* scroll_bar);
    void On_Windowed_Clicked();
    void On_Filter_Changed();

    DECLARE_MESSAGE_MAP()

private:
    // The device list is empty when the device layer found no usable device.
    bool Has_Device() const;
    void Copy_Device_Modes();
    void Set_Status(const std::string& text);

    CSliderCtrl ResolutionSlider;
    CListCtrl DeviceList;
    GrowArrayClass<ResolutionEntryClass> Modes;
    int Width = 800;
    int Height = 600;
    int ColorDepth = 32;
    bool Windowed = false;
    int DeviceIndex = 0;
    vnconfig::VideoSettingsStruct Settings;

    static OV3DAssetManager* AssetManager;
};
