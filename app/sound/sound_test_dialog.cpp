/*
 * Runs the Sound Test. On opening it starts a 100 ms timer, creates a 3D test sound through the
 * audio manager, and records the start time. Each tick moves the sound and the listener along the
 * Sound_Test_Pose path and updates the audio manager. The dialog closes once the sound has stopped
 * or was never created. OnDestroy kills the timer and takes the sound out of the scene before
 * releasing it.
 */
#include "app/sound/sound_test_dialog.h"

#include "app/sound/sound_test_path.h"
#include "audio/audio_scene.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/positional_sound.h"
#include "resources/resource.h"
#include "win32/system/time.h"

BEGIN_MESSAGE_MAP(CSoundTestDialog, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR TIMER_ID = 0;
constexpr const char* TEST_SOUND = "recharge_shield_untuned_on.wav";

} // namespace

CSoundTestDialog::CSoundTestDialog(CWnd* parent) : CDialog(IDD_SOUND_TEST, parent) {}

BOOL CSoundTestDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(TIMER_ID, 100, nullptr);
    OVAudioClass* audio = OVAudioClass::Get_Instance();
    Sound = audio != nullptr ? audio->Create_3D_Sound(TEST_SOUND, 2) : nullptr;
    // Without a sound (audio off) the first tick closes the dialog.
    if (Sound != nullptr) {
        // The sound has to join the scene before its distances are set and before the ticks move
        // it.
        Sound->Enter_Scene(true);
        Sound->Set_Max_Distance(100.0f);
        if (PositionalSoundClass* positional = Sound->As_Positional_Sound()) {
            positional->Set_Min_Distance(100.0f);
        }
    }
    StartTime = timeGetTime();
    if (audio != nullptr) {
        audio->Frame_Update(StartTime);
    }
    return TRUE;
}

void CSoundTestDialog::OnTimer(UINT_PTR id) {
    CDialog::OnTimer(id);
    // Unsigned subtraction keeps the elapsed time correct even if timeGetTime wraps between the
    // start and a tick.
    const uint32_t elapsed = timeGetTime() - StartTime;
    const vnconfig::SoundTestPoseStruct pose = vnconfig::Sound_Test_Pose(elapsed);
    OVAudioClass* audio = OVAudioClass::Get_Instance();
    if (Sound != nullptr) {
        Sound->Set_Transform(pose.Sound);
    }
    if (audio != nullptr) {
        if (AudioSceneClass* scene = audio->Peek_Scene()) {
            scene->Set_Listener_Transform(pose.Listener);
        }
        audio->Frame_Update(elapsed);
    }
    if (Sound == nullptr || !Sound->Is_Playing()) {
        // OnOK ends the dialog the same way the OK button would.
        OnOK();
    }
}

void CSoundTestDialog::OnDestroy() {
    KillTimer(TIMER_ID);
    if (Sound != nullptr) {
        Sound->Leave_Scene();
        // The reference from Create_3D_Sound is released, and the pointer is nulled so Peek_Sound
        // no longer returns it.
        Sound->Release_Ref();
        Sound = nullptr;
    }
    CDialog::OnDestroy();
}
