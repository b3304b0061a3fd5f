// The Sound page inside the running program: stored settings shown and saved, the sound and
// music tests through the loopback output, the disabled categories and audio switched off.
#include "app/sound/music_test_dialog.h"
#include "app/sound/sound_page.h"
#include "app/sound/sound_test_dialog.h"
#include "audio/ov_audio.h"
#include "harness/app_session.h"
#include "resources/resource.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using vn::test::AppSession;
using vnconfig::SOUND_KEY;
using vnconfig::SOUND_TEST_KEY;

// The Sound page is tab index 1 of the configuration dialog. The Select_Tab calls below use the
// same index.
CWnd* Sound_Page(CConfigDialog& dialog) {
    return dialog.Get_Page(1);
}
// The cast is unchecked, so id must name a combo box on the page.
CComboBox* Combo(CWnd* page, int id) {
    return static_cast<CComboBox*>(page->GetDlgItem(id));
}
CListCtrl* Driver_List(CWnd* page) {
    return static_cast<CListCtrl*>(page->GetDlgItem(IDC_SOUND_DRIVER_LIST));
}

// One step of the loopback mix: 50 ms at 44100 Hz.
constexpr U32 STEP_FRAMES = 2205;
// 2205 frames at 44100 Hz is 0.05 s. This converts a count of audible steps into seconds.
constexpr double STEP_SECONDS = 0.05;

// left and right are sums of absolute sample values over every rendered step, used as a rough
// loudness per channel.
struct Loudness {
    double left = 0.0;
    double right = 0.0;
    // The largest (right - left) / (right + left) and (left - right) / (right + left) of one
    // step, over the audible steps.
    double most_right = -1.0;
    // Both balances start at -1, the lowest value the ratio can take, so the first audible step
    // always raises them.
    double most_left = -1.0;
    // This counts the steps whose combined loudness exceeds 1.0.
    int audible_steps = 0;
};

// Renders the loopback mix while the dialog runs (its timers fire between the steps) until it
// closes or the time runs out.
Loudness Play_Until_Closed(CDialog& dialog, int limit_ms) {
    Loudness loudness;
    // The buffer is interleaved stereo: frame i has its left sample at 2i and its right sample at
    // 2i+1.
    std::vector<float> frames(2 * STEP_FRAMES);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    // The loop stops once the dialog hides or the limit passes. If the dialog is already hidden,
    // the result is all zeros with both balances at -1.
    while (dialog.IsWindowVisible() && std::chrono::steady_clock::now() < end) {
        U32 rendered = MSS_Render_Loopback(frames.data(), STEP_FRAMES);
        double left = 0.0;
        double right = 0.0;
        // Only the frames actually rendered are summed, so a short render does not count stale
        // samples from the previous step.
        for (U32 i = 0; i < rendered; ++i) {
            left += std::fabs(frames[2 * i]);
            right += std::fabs(frames[2 * i + 1]);
        }
        loudness.left += left;
        loudness.right += right;
        // Near-silent steps are skipped so the ratio is not taken from tiny sums or a zero
        // denominator. For example, left 30 and right 90 give most_right 0.5 and most_left -0.5.
        if (left + right > 1.0) {
            loudness.most_right = std::max(loudness.most_right, (right - left) / (right + left));
            loudness.most_left = std::max(loudness.most_left, (left - right) / (right + left));
            ++loudness.audible_steps;
        }
        // Pumping messages here lets the dialog's timers run, which moves the sound and lets the
        // dialog close itself.
        mfc::Process_Events();
        Sleep(40);
    }
    return loudness;
}

// The control texts, combo entries and provider list are checked exactly as the page shows them
// with nothing stored.
TEST(SoundPage, ShowsItsTextsAndTheProvidersSorted) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        CWnd* page = Sound_Page(dialog);
        // Texts such as "List1" and "Slider1" are the resource defaults, left in place by the
        // page.
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_DRIVER_LIST), "List1");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_EFFECTS_CHECK), "Sound &Effects");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_MUSIC_CHECK), "&Music");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_DIALOG_CHECK), "&Dialog");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_STEREO), "&Enable Stereo");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_TEST_SOUND), "&Test Sound");
        EXPECT_EQ(page->GetDlgItemText(IDC_SOUND_TEST_MUSIC), "Test M&usic");
        // All three volume sliders are hidden but enabled, with range 0 to 100 and position 100.
        for (int slider :
             {IDC_SOUND_EFFECTS_SLIDER, IDC_SOUND_MUSIC_SLIDER, IDC_SOUND_DIALOG_SLIDER}) {
            auto* control = static_cast<CSliderCtrl*>(page->GetDlgItem(slider));
            EXPECT_EQ(control->GetWindowText(), "Slider1");
            EXPECT_FALSE(control->IsWindowVisible());
            EXPECT_TRUE(control->IsWindowEnabled());
            EXPECT_EQ(control->GetRangeMin(), 0);
            EXPECT_EQ(control->GetRangeMax(), 100);
            EXPECT_EQ(control->GetPos(), 100);
        }
        const std::vector<std::pair<int, std::vector<std::string>>> combos = {
            {IDC_SOUND_QUALITY, {"8 Bit", "16 Bit"}},
            {IDC_SOUND_RATE, {"11 kHz", "22 kHz", "44 kHz"}},
            {IDC_SOUND_SPEAKERS, {"2 Speakers", "Headphones", "Surround", "4 Speakers"}}};
        for (const auto& [id, items] : combos) {
            CComboBox* combo = Combo(page, id);
            ASSERT_EQ(combo->GetCount(), static_cast<int>(items.size()));
            for (int i = 0; i < combo->GetCount(); ++i) {
                EXPECT_EQ(combo->GetLBText(i), items[static_cast<size_t>(i)]);
            }
        }
        CListCtrl* list = Driver_List(page);
        // Three providers are listed, sorted by name. With no stored device name, row 1 is
        // selected.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 0), "Creative Labs EAX (TM)");
        EXPECT_EQ(list->GetItemText(1, 0), "DirectSound3D Hardware Support");
        EXPECT_EQ(list->GetItemText(2, 0), "Miles Fast 2D Positional Audio");
        EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
        CRect client;
        list->GetClientRect(&client);
        // The single column fills the client width minus room for a vertical scroll bar.
        EXPECT_EQ(list->GetColumnWidth(0), client.Width() - GetSystemMetrics(SM_CXVSCROLL));
        // Each entry carries its provider's handle.
        OVAudioClass* audio = OVAudioClass::Get_Instance();
        ASSERT_NE(audio, nullptr);
        // Rows are matched by name rather than by position, because the audio layer's provider
        // order need not match the sorted list.
        for (int i = 0; i < audio->Get_3D_Provider_Count(); ++i) {
            for (int row = 0; row < 3; ++row) {
                if (list->GetItemText(row, 0) == audio->Get_3D_Provider_Name(i)) {
                    EXPECT_EQ(list->GetItemData(row),
                              static_cast<DWORD_PTR>(audio->Get_3D_Provider_Handle(i)));
                }
            }
        }
        // Cancel closes the dialog so session.Run can return.
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

// The audio instance must be created after the dialog first draws, even though tab 1 is never
// selected. The loop polls for up to 10 seconds while pumping messages.
TEST(SoundPage, AudioStartsOnceTheDialogIsDrawnWithoutAnyoneAskingForThePage) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        // The dialog shows first: nothing has been drawn when it starts running.
        EXPECT_EQ(OVAudioClass::Get_Instance(), nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (OVAudioClass::Get_Instance() == nullptr && std::chrono::steady_clock::now() < end) {
            mfc::Process_Events();
            Sleep(10);
        }
        EXPECT_NE(OVAudioClass::Get_Instance(), nullptr);
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

// Each case holds a value name under SOUND_KEY, the value written before the run, and the value
// expected after OK.
struct StoredCase {
    const char* name;
    DWORD stored;
    DWORD saved;
};

TEST(SoundPage, StoredValuesAreShownAndSavedByTheirRules) {
    // These rows are the rules. A rate other than 11025, 22050 or 44100 saves as 44100. Bits other
    // than 8 or 16 save as 16. A speaker type above 3 saves as 0xFFFFFFFF. A dialog-enabled value
    // of 2 saves as 0. The volumes save as 100, and cinematic volume as 4000, whatever was stored.
    const std::vector<StoredCase> rows = {{"hertz", 11025, 11025},
                                          {"hertz", 22050, 22050},
                                          {"hertz", 44100, 44100},
                                          {"hertz", 32000, 44100},
                                          {"bits", 8, 8},
                                          {"bits", 16, 16},
                                          {"bits", 24, 16},
                                          {"speaker type", 0, 0},
                                          {"speaker type", 1, 1},
                                          {"speaker type", 2, 2},
                                          {"speaker type", 3, 3},
                                          {"speaker type", 7, 0xFFFFFFFF},
                                          {"stereo", 0, 0},
                                          {"stereo", 1, 1},
                                          {"sound enabled", 0, 0},
                                          {"music enabled", 0, 0},
                                          {"dialog enabled", 0, 0},
                                          {"dialog enabled", 2, 0},
                                          {"music volume", 50, 100},
                                          {"sound volume", 0, 100},
                                          {"dialog volume", 7, 100},
                                          {"cinematic volume", 30, 4000}};
    // Each row gets its own AppSession, so the row's single stored value is the only one in play.
    for (const StoredCase& row : rows) {
        AppSession session;
        AppSession::Set_Dword(SOUND_KEY, row.name, row.stored);
        session.Run({}, [](CConfigDialog& dialog) { mfc::user::Click(dialog.GetDlgItem(IDOK)); });
        EXPECT_EQ(AppSession::Dword(SOUND_KEY, row.name), row.saved)
            << row.name << " stored " << row.stored;
    }
}

TEST(SoundPage, ControlsShowTheStoredValues) {
    AppSession session;
    AppSession::Set_Dword(SOUND_KEY, "hertz", 22050);
    AppSession::Set_Dword(SOUND_KEY, "bits", 8);
    AppSession::Set_Dword(SOUND_KEY, "speaker type", 7);
    AppSession::Set_Dword(SOUND_KEY, "stereo", 0);
    AppSession::Set_Dword(SOUND_KEY, "music enabled", 0);
    session.Run({}, [](CConfigDialog& dialog) {
        CWnd* page = Sound_Page(dialog);
        // 22050 selects index 1 and 8 bits selects index 0. Speaker type 7 has no entry, so
        // nothing is selected (-1).
        EXPECT_EQ(Combo(page, IDC_SOUND_RATE)->GetCurSel(), 1);
        EXPECT_EQ(Combo(page, IDC_SOUND_QUALITY)->GetCurSel(), 0);
        EXPECT_EQ(Combo(page, IDC_SOUND_SPEAKERS)->GetCurSel(), -1);
        EXPECT_EQ(page->IsDlgButtonChecked(IDC_SOUND_STEREO), 0u);
        EXPECT_EQ(page->IsDlgButtonChecked(IDC_SOUND_MUSIC_CHECK), 0u);
        // "sound enabled" was not stored, so the effects box starts checked.
        EXPECT_EQ(page->IsDlgButtonChecked(IDC_SOUND_EFFECTS_CHECK), 1u);
        // A slider is enabled exactly while its check box is checked.
        EXPECT_FALSE(page->GetDlgItem(IDC_SOUND_MUSIC_SLIDER)->IsWindowEnabled());
        EXPECT_TRUE(page->GetDlgItem(IDC_SOUND_EFFECTS_SLIDER)->IsWindowEnabled());
        // The tab is selected first so the clicks land on the visible Sound page.
        ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_SOUND_EFFECTS_CHECK)));
        EXPECT_FALSE(page->GetDlgItem(IDC_SOUND_EFFECTS_SLIDER)->IsWindowEnabled());
        ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(IDC_SOUND_MUSIC_CHECK)));
        EXPECT_TRUE(page->GetDlgItem(IDC_SOUND_MUSIC_SLIDER)->IsWindowEnabled());
        EXPECT_FALSE(page->GetDlgItem(IDC_SOUND_MUSIC_SLIDER)->IsWindowVisible());
        mfc::user::Click(dialog.GetDlgItem(IDOK));
    });
    // Each click toggles its box. Effects goes from checked to unchecked and saves 0; music goes
    // from unchecked to checked and saves 1.
    EXPECT_EQ(AppSession::Dword(SOUND_KEY, "sound enabled"), 0u);
    EXPECT_EQ(AppSession::Dword(SOUND_KEY, "music enabled"), 1u);
}

// The stored name is matched without regard to case and saved in the list's own spelling. A name
// that matches no provider falls back to the first row.
TEST(SoundPage, StoredProviderNamesMatchWithoutCase) {
    struct Row {
        const char* stored;
        const char* saved;
    };
    for (Row row : {Row{"creative labs eax (tm)", "Creative Labs EAX (TM)"},
                    Row{"MILES FAST 2D POSITIONAL AUDIO", "Miles Fast 2D Positional Audio"},
                    Row{"Some Other Card", "Creative Labs EAX (TM)"}}) {
        AppSession session;
        AppSession::Set_String(SOUND_KEY, "device name", row.stored);
        session.Run({}, [](CConfigDialog& dialog) { mfc::user::Click(dialog.GetDlgItem(IDOK)); });
        EXPECT_EQ(AppSession::String(SOUND_KEY, "device name"), row.saved) << row.stored;
    }
}

TEST(SoundPage, TestSoundPlaysACirclingSoundUntilItEnds) {
    AppSession session;
    bool ran = false;
    Loudness loudness;
    session.Run(
        {},
        [](CConfigDialog& dialog) {
            ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
            ASSERT_TRUE(mfc::user::Click(Sound_Page(dialog)->GetDlgItem(IDC_SOUND_TEST_SOUND)));
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        },
        [&](CDialog& nested) {
            // The nested callback runs inside each dialog opened from the page. The cast confirms
            // it is the sound test dialog.
            auto* test = dynamic_cast<CSoundTestDialog*>(&nested);
            ASSERT_NE(test, nullptr);
            ran = true;
            EXPECT_EQ(nested.GetWindowText(), "Sound Test");
            EXPECT_EQ(nested.GetDlgItemText(IDOK), "OK");
            EXPECT_NE(test->Peek_Sound(), nullptr);
            EXPECT_TRUE(mfc::Save_Screenshot(&nested, vn::test::Screenshot_Path("sound_test")));
            // The limit is 5 seconds. The dialog is expected to close itself when the sound ends,
            // well before that.
            loudness = Play_Until_Closed(nested, 5000);
            EXPECT_FALSE(nested.IsWindowVisible())
                << "the dialog did not close when the sound ended";
        });
    EXPECT_TRUE(ran);
    // A total above 1.0 shows that something audible reached the loopback output.
    EXPECT_GT(loudness.left + loudness.right, 1.0);
    // Half a second in, the sound is on the listener's right; a second and a half in, on the
    // left: it lasts long enough to be heard going round.
    EXPECT_GT(loudness.most_right, 0.2);
    EXPECT_GT(loudness.most_left, 0.2);
    // Steps times 0.05 s of at least 2.5 means at least 50 audible steps.
    EXPECT_GE(loudness.audible_steps * STEP_SECONDS, 2.5);
    // No message box appeared during the whole run.
    EXPECT_TRUE(session.boxes.empty());
    // The test dialog writes 13 values under SOUND_TEST_KEY. SOUND_KEY stays empty because the
    // main dialog was cancelled.
    EXPECT_EQ(AppSession::Value_Names(SOUND_TEST_KEY).size(), 13u);
    EXPECT_TRUE(AppSession::Value_Names(SOUND_KEY).empty());
}

TEST(SoundPage, TestMusicPlaysUntilOk) {
    AppSession session;
    bool ran = false;
    session.Run(
        {},
        [](CConfigDialog& dialog) {
            ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
            ASSERT_TRUE(mfc::user::Click(Sound_Page(dialog)->GetDlgItem(IDC_SOUND_TEST_MUSIC)));
            // This runs after the nested music dialog has been closed with OK, so the music must
            // already be released.
            EXPECT_EQ(OVAudioClass::Get_Instance()->Peek_Music(), nullptr);
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        },
        [&](CDialog& nested) {
            ASSERT_NE(dynamic_cast<CMusicTestDialog*>(&nested), nullptr);
            ran = true;
            EXPECT_EQ(nested.GetWindowText(), "Music Test");
            EXPECT_EQ(nested.GetDlgItemText(IDOK), "OK");
            EXPECT_NE(OVAudioClass::Get_Instance()->Peek_Music(), nullptr);
            EXPECT_STREQ(OVAudioClass::Get_Instance()->Get_Music_File_Name(), "tutorial.mp3");
            EXPECT_TRUE(mfc::Save_Screenshot(&nested, vn::test::Screenshot_Path("music_test")));
            // After 600 ms both channels carry sound, and the dialog is still open because only OK
            // ends the music test.
            Loudness loudness = Play_Until_Closed(nested, 600);
            EXPECT_GT(loudness.left, 1.0);
            EXPECT_GT(loudness.right, 1.0);
            EXPECT_TRUE(nested.IsWindowVisible()) << "music keeps the dialog open";
            EXPECT_TRUE(mfc::user::Click(nested.GetDlgItem(IDOK)));
        });
    EXPECT_TRUE(ran);
    EXPECT_EQ(AppSession::Value_Names(SOUND_TEST_KEY).size(), 13u);
}

// Unchecking a category and then pressing its test button shows one warning box and opens no test
// dialog. The test key is still written with its 13 values, and that category's enabled value is
// 0.
TEST(SoundPage, ADisabledCategoryWarnsButStillAppliesTheTestKey) {
    struct Row {
        int check;
        int button;
        const char* text;
        const char* value;
    };
    for (Row row : {Row{IDC_SOUND_EFFECTS_CHECK, IDC_SOUND_TEST_SOUND, "Sound has been disabled!",
                        "sound enabled"},
                    Row{IDC_SOUND_MUSIC_CHECK, IDC_SOUND_TEST_MUSIC, "Music has been disabled!",
                        "music enabled"}}) {
        AppSession session;
        bool nested_ran = false;
        session.Run(
            {},
            [&](CConfigDialog& dialog) {
                CWnd* page = Sound_Page(dialog);
                ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
                ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(row.check)));
                ASSERT_TRUE(mfc::user::Click(page->GetDlgItem(row.button)));
                OVAudioClass* audio = OVAudioClass::Get_Instance();
                // The audio layer's own permission for the unchecked category is off.
                EXPECT_FALSE(row.check == IDC_SOUND_EFFECTS_CHECK
                                 ? audio->Are_Sound_Effects_Allowed()
                                 : audio->Is_Music_Allowed());
                mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
            },
            [&](CDialog&) { nested_ran = true; });
        EXPECT_FALSE(nested_ran);
        ASSERT_EQ(session.boxes.size(), 1u);
        EXPECT_EQ(session.boxes[0].text, row.text);
        EXPECT_EQ(session.boxes[0].caption, "Warning");
        EXPECT_EQ(session.boxes[0].type, static_cast<UINT>(MB_OK));
        std::vector<std::string> names = AppSession::Value_Names(SOUND_TEST_KEY);
        EXPECT_EQ(names.size(), 13u);
        EXPECT_EQ(AppSession::Dword(SOUND_TEST_KEY, row.value), 0u);
        EXPECT_TRUE(AppSession::Value_Names(SOUND_KEY).empty());
    }
}

// The audio layer's disable value is set in the registry. Reset_Disable_Test before the run makes
// the instance read the value again, and the call after the run makes later runs read it again
// too.
TEST(SoundPage, WithAudioSwitchedOffTheSoundTestClosesAtOnce) {
    AppSession session;
    AppSession::Set_Dword("SOFTWARE\\Orvane\\OVAudio", "Disabled", 1);
    OVAudioClass::Reset_Disable_Test();
    bool ran = false;
    session.Run(
        {},
        [](CConfigDialog& dialog) {
            // With audio disabled, the provider list is empty.
            EXPECT_EQ(Driver_List(Sound_Page(dialog))->GetItemCount(), 0);
            ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
            ASSERT_TRUE(mfc::user::Click(Sound_Page(dialog)->GetDlgItem(IDC_SOUND_TEST_SOUND)));
            mfc::user::Click(dialog.GetDlgItem(IDOK));
        },
        [&](CDialog& nested) {
            auto* test = dynamic_cast<CSoundTestDialog*>(&nested);
            ASSERT_NE(test, nullptr);
            ran = true;
            // No sound object exists, so the dialog should close on its own within the 2 seconds
            // allowed.
            EXPECT_EQ(test->Peek_Sound(), nullptr);
            Play_Until_Closed(nested, 2000);
            EXPECT_FALSE(nested.IsWindowVisible());
        });
    OVAudioClass::Reset_Disable_Test();
    EXPECT_TRUE(ran);
    // Pressing OK with no provider rows saves an empty device name.
    EXPECT_EQ(AppSession::String(SOUND_KEY, "device name"), "");
}

} // namespace
