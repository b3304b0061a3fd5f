#pragma once
// The Sound page: owns the audio manager, shows the 3D providers and the stored audio settings,
// saves them on WM_SAVE_SETTINGS and runs the sound and music tests.

#include "app/settings_save.h"
#include "mfc/afxwin.h"

class CSoundPage : public CDialog {
public:
    // Creates the page's window as a child of the parent (the audio starts here).
    explicit CSoundPage(CWnd* parent);

    // Writes the controls' values under the key.
    vnconfig::SaveResultStruct Save_Settings(const char* key_path);
    void Update_Volume_Sliders();
    void On_Test_Sound();
    void On_Test_Music();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Saves to the test key, applies it to the audio manager and reads it back; true when the
    // category (music or sound effects) is enabled there.
    bool Prepare_Test(bool music);

    CSliderCtrl MusicSlider;
    CSliderCtrl SoundSlider;
    CSliderCtrl DialogSlider;
    CListCtrl DriverList;
};
