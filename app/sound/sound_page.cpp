/*
 * The Sound page creates its own child window as soon as it is constructed. Its one-time set-up
 * runs on WM_SET_UP_PAGE or the first WM_SAVE_SETTINGS. It creates an audio manager, loads the
 * Sound key's settings and fills the sliders, check boxes, lists and driver list. Saving reads the
 * controls back into a settings struct, writes it inside Save_Through_Registry, and returns the
 * error code as the message result. Each test first saves to the separate test key and applies it.
 * It opens the modal test dialog only when that category is enabled. OnDestroy shuts down and
 * deletes whatever OVAudioClass::Get_Instance returns.
 */
#include "app/sound/sound_page.h"

#include "app/config_keys.h"
#include "app/sound/music_test_dialog.h"
#include "app/sound/sound_settings.h"
#include "app/sound/sound_test_dialog.h"
#include "audio/ov_audio.h"
#include "mss/mss_providers.h"
#include "resources/resource.h"
#include "win32/runtime/crt.h"

BEGIN_MESSAGE_MAP(CSoundPage, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_SOUND_TEST_SOUND, On_Test_Sound)
ON_BN_CLICKED(IDC_SOUND_TEST_MUSIC, On_Test_Music)
END_MESSAGE_MAP()

namespace {

CComboBox* Combo(const CWnd* page, int id) {
    // Looks up the control with that id and treats it as a combo box without any type check.
    return static_cast<CComboBox*>(page->GetDlgItem(id));
}

} // namespace

CSoundPage::CSoundPage(CWnd* parent) {
    // The window exists as soon as the constructor returns, so the main dialog can position it
    // straight away.
    Create(IDD_SOUND_PAGE, parent);
}

void CSoundPage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SOUND_MUSIC_SLIDER, MusicSlider);
    DDX_Control(pDX, IDC_SOUND_EFFECTS_SLIDER, SoundSlider);
    DDX_Control(pDX, IDC_SOUND_DIALOG_SLIDER, DialogSlider);
    DDX_Control(pDX, IDC_SOUND_DRIVER_LIST, DriverList);
}

void CSoundPage::Set_Up() {
    // A second call returns at once, so the audio manager is created only once per page.
    if (IsSetUp) {
        return;
    }
    IsSetUp = true;

    // The pointer is not kept in a field. Saving, the tests and OnDestroy reach the audio through
    // OVAudioClass::Get_Instance.
    OVAudioClass* audio = new OVAudioClass(false);
    audio->Initialize(true, 16, 44100);

    vnconfig::SoundSettingsStruct settings;
    vnconfig::Load_Sound_Settings(*audio, vnconfig::SOUND_KEY, settings);
    // The stored volumes are overwritten with 1.0, so every slider starts at 100 whatever was
    // saved.
    settings.SoundVolume = 1.0f;
    settings.MusicVolume = 1.0f;
    settings.DialogVolume = 1.0f;

    // Each row copies its volume and enabled flag but binds its slider by reference, so the loop
    // sets the real controls.
    struct {
        CSliderCtrl& slider;
        int check;
        float volume;
        bool enabled;
    } rows[] = {
        {SoundSlider, IDC_SOUND_EFFECTS_CHECK, settings.SoundVolume, settings.SoundEnabled},
        {MusicSlider, IDC_SOUND_MUSIC_CHECK, settings.MusicVolume, settings.MusicEnabled},
        {DialogSlider, IDC_SOUND_DIALOG_CHECK, settings.DialogVolume, settings.DialogEnabled}};
    for (auto& row : rows) {
        row.slider.SetRange(0, 100, FALSE);
        // The volume is scaled to a percentage and truncated: 1.0 gives 100, and 0.555 would give
        // 55.
        row.slider.SetPos(static_cast<int>(row.volume * 100.0f));
        CheckDlgButton(row.check, row.enabled ? BST_CHECKED : BST_UNCHECKED);
    }

    CheckDlgButton(IDC_SOUND_STEREO, settings.Stereo ? BST_CHECKED : BST_UNCHECKED);
    // A stored rate the list lacks shows as the last entry; for example, 48000 shows as 44100.
    Combo(this, IDC_SOUND_RATE)->SetCurSel(vnconfig::Rate_Entry(settings.Hertz));
    Combo(this, IDC_SOUND_QUALITY)->SetCurSel(vnconfig::Quality_Entry(settings.Bits));
    // The stored speaker type is used directly as the list position.
    Combo(this, IDC_SOUND_SPEAKERS)->SetCurSel(settings.SpeakerType);

    DriverList.SetExtendedStyle(DriverList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    DriverList.GetClientRect(&client);
    // The column leaves room for a vertical scroll bar, so a long list does not force horizontal
    // scrolling.
    DriverList.InsertColumn(0, "Driver Name", LVCFMT_LEFT,
                            client.Width() - GetSystemMetrics(SM_CXVSCROLL));

    // With no stored device, the first provider type found, tried in the order DirectSound, EAX,
    // Fast, becomes the name to select.
    if (settings.DeviceName.Is_Empty()) {
        for (MssProviderType type :
             {MssProviderType::DirectSound, MssProviderType::Eax, MssProviderType::Fast}) {
            if (audio->Find_3D_Provider_By_Type(type) >= 0) {
                settings.DeviceName = MSS_Provider_Name(type);
                break;
            }
        }
    }

    bool selected = false;
    for (int i = 0; i < audio->Get_3D_Provider_Count(); ++i) {
        const char* name = audio->Get_3D_Provider_Name(i);
        // Each provider is inserted at the top, so the list ends up in reverse order. The returned
        // index is the new row's position at the moment of insertion.
        int index = DriverList.InsertItem(0, name);
        if (index < 0) {
            continue;
        }
        // Each row carries its provider's handle as item data.
        DriverList.SetItemData(index, static_cast<DWORD_PTR>(audio->Get_3D_Provider_Handle(i)));
        // Names are compared without regard to case, and every matching row is selected.
        if (crt::Stricmp(name, settings.DeviceName) == 0) {
            DriverList.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
            selected = true;
        }
    }
    if (!selected) {
        // No match selects row 0, which is the provider inserted last.
        DriverList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }

    Update_Volume_Sliders();
}

void CSoundPage::Update_Volume_Sliders() {
    SoundSlider.EnableWindow(IsDlgButtonChecked(IDC_SOUND_EFFECTS_CHECK) == BST_CHECKED);
    MusicSlider.EnableWindow(IsDlgButtonChecked(IDC_SOUND_MUSIC_CHECK) == BST_CHECKED);
    DialogSlider.EnableWindow(IsDlgButtonChecked(IDC_SOUND_DIALOG_CHECK) == BST_CHECKED);
}

BOOL CSoundPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word holds the id of the control that sent the command.
    switch (LOWORD(wParam)) {
    case IDC_SOUND_EFFECTS_CHECK:
    case IDC_SOUND_MUSIC_CHECK:
    case IDC_SOUND_DIALOG_CHECK:
        Update_Volume_Sliders();
        break;
    default:
        break;
    }
    // The base class still handles the command, so the message map's test-button handlers run.
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSoundPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SET_UP_PAGE) {
        Set_Up();
        return 0;
    }
    if (message == WM_SAVE_SETTINGS) {
        // Set-up comes first so that a page never set up saves the stored values it loads, not
        // empty controls.
        Set_Up();
        // The main dialog learns from the result whether the values were written.
        const vnconfig::SaveResultStruct saved = Save_Settings(vnconfig::SOUND_KEY);
        // The base class still sees the message after the save.
        CDialog::WindowProc(message, wParam, lParam);
        // The LONG code travels back as the LRESULT that the main dialog's OnOK narrows again.
        return saved.Error;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

vnconfig::SaveResultStruct CSoundPage::Save_Settings(const char* key_path) {
    vnconfig::SoundSettingsStruct settings;
    // With no driver selected, DeviceName keeps its default.
    POSITION position = DriverList.GetFirstSelectedItemPosition();
    if (position != nullptr) {
        settings.DeviceName =
            DriverList.GetItemText(DriverList.GetNextSelectedItem(position), 0).c_str();
    }
    settings.Stereo = IsDlgButtonChecked(IDC_SOUND_STEREO) == BST_CHECKED;
    // When nothing is selected, GetCurSel gives -1, which maps to the last entry's value of 16
    // bits. The rate list works the same way and gives 44100.
    settings.Bits = vnconfig::Bits_Of_Quality_Entry(Combo(this, IDC_SOUND_QUALITY)->GetCurSel());
    settings.Hertz = vnconfig::Hertz_Of_Rate_Entry(Combo(this, IDC_SOUND_RATE)->GetCurSel());
    settings.SoundEnabled = IsDlgButtonChecked(IDC_SOUND_EFFECTS_CHECK) == BST_CHECKED;
    settings.MusicEnabled = IsDlgButtonChecked(IDC_SOUND_MUSIC_CHECK) == BST_CHECKED;
    settings.DialogEnabled = IsDlgButtonChecked(IDC_SOUND_DIALOG_CHECK) == BST_CHECKED;
    // The cinematic values have no controls on this page; they are always saved as enabled with
    // volume 40.0.
    settings.CinematicEnabled = true;
    settings.CinematicVolume = vnconfig::SAVED_CINEMATIC_VOLUME;
    settings.SpeakerType = Combo(this, IDC_SOUND_SPEAKERS)->GetCurSel();

    OVAudioClass* audio = OVAudioClass::Get_Instance();
    if (audio == nullptr) {
        // With no audio manager nothing is written, and the empty result reports success.
        return {};
    }
    return vnconfig::Save_Through_Registry(
        [&] { vnconfig::Save_Sound_Settings(*audio, key_path, settings); });
}

bool CSoundPage::Prepare_Test(bool music) {
    // The result of this save is not checked; the test goes on with whatever the test key then
    // holds.
    Save_Settings(vnconfig::SOUND_TEST_KEY);
    OVAudioClass* audio = OVAudioClass::Get_Instance();
    if (audio == nullptr) {
        return false;
    }
    // The test key's values are applied to the live audio manager before the test dialog plays
    // anything.
    audio->Apply_Registry_Settings(vnconfig::SOUND_TEST_KEY);
    vnconfig::SoundSettingsStruct settings;
    vnconfig::Load_Sound_Settings(*audio, vnconfig::SOUND_TEST_KEY, settings);
    // The answer comes from the values read back from the test key, not from the check boxes.
    return music ? settings.MusicEnabled : settings.SoundEnabled;
}

void CSoundPage::On_Test_Sound() {
    if (Prepare_Test(false)) {
        CSoundTestDialog dialog;
        dialog.DoModal();
    } else {
        MessageBox("Sound has been disabled!", "Warning", MB_OK);
    }
}

void CSoundPage::On_Test_Music() {
    if (Prepare_Test(true)) {
        CMusicTestDialog dialog;
        dialog.DoModal();
    } else {
        MessageBox("Music has been disabled!", "Warning", MB_OK);
    }
}

void CSoundPage::OnDestroy() {
    if (OVAudioClass* audio = OVAudioClass::Get_Instance()) {
        // The audio is shut down before its object is deleted, and both happen before the base
        // class destroys the window.
        audio->Shutdown();
        delete audio;
    }
    CDialog::OnDestroy();
}
