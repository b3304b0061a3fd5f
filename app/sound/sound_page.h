#pragma once
// The Sound page: owns the audio manager, shows the 3D providers and the stored audio settings,
// saves them on WM_SAVE_SETTINGS and runs the sound and music tests. The audio starts and the
// controls are filled on WM_SET_UP_PAGE or the first save, so that the dialog shows first.

#include "app/settings_save.h"
#include "mfc/afxwin.h"

class CSoundPage : public CDialog {
public:
    // Creates the page's window as a child of the parent.
    explicit CSoundPage(CWnd* parent);

    // Starts the audio and fills the controls from the stored settings, once.
    void Set_Up();

    // Writes the controls' values under the key.
    vnconfig::SaveResultStruct Save_Settings(const char* key_path);
    void Update_Volume_Sliders();
    void On_Test_Sound();
    void On_Test_Music();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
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
    bool IsSetUp = false;
};
