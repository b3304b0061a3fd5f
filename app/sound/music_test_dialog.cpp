/*
 * Plays the tutorial music through the shared audio manager while the Music Test dialog is open,
 * and switches it when the dialog is destroyed. It does nothing when no audio instance exists.
 */
#include "app/sound/music_test_dialog.h"

#include "audio/ov_audio.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CMusicTestDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMusicTestDialog::CMusicTestDialog(CWnd* parent) : CDialog(IDD_MUSIC_TEST, parent) {}

BOOL CMusicTestDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (OVAudioClass* audio = OVAudioClass::Get_Instance()) {
        audio->Switch_Music("tutorial.mp3");
    }
    return TRUE;
}

void CMusicTestDialog::OnDestroy() {
    CDialog::OnDestroy();
    if (OVAudioClass* audio = OVAudioClass::Get_Instance()) {
        audio->Switch_Music(nullptr);
    }
}
