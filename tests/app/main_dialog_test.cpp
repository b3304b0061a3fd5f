// The configuration program run as a whole: start-up, OK and Cancel, the tabs and the auto-run
// with each outcome of the video-test program.
#include "app/sound/sound_page.h"
#include "app/video/video_page.h"
#include "harness/app_session.h"
#include "resources/resource.h"
#include "win32/debug/debug.h"
#include "win32/registry/registry_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using vn::test::AppSession;
using vnconfig::RENDER_KEY;
using vnconfig::SOUND_KEY;
using vnconfig::SOUND_TEST_KEY;

// The names a save leaves under RENDER_KEY. Value_Names is compared against this whole vector, so
// a value that is added, missing or in another order fails every test that saves the Video page.
const std::vector<std::string> RENDER_VALUES = {"VNConfigVersion",
                                                "RenderDeviceName",
                                                "RenderDeviceWidth",
                                                "RenderDeviceHeight",
                                                "RenderDeviceDepth",
                                                "RenderDeviceWindowed",
                                                "RenderDeviceTextureDepth",
                                                "PolyBudget",
                                                "LandPolyBudget",
                                                "LandLOD",
                                                "StarBudget",
                                                "TextureReduction",
                                                "TextureFilter"};
// The names the Sound page's save leaves under SOUND_KEY. It is compared as a whole vector, just
// like RENDER_VALUES.
const std::vector<std::string> SOUND_VALUES = {
    "device name",   "stereo",        "bits",           "hertz",
    "music enabled", "sound enabled", "dialog enabled", "cinematic enabled",
    "music volume",  "sound volume",  "dialog volume",  "cinematic volume",
    "speaker type"};
// The arguments the double logs when the auto-run starts it with the starting video choices. They
// are the same device, 800 by 600, depth 32, not windowed and filter 0 that
// OkSavesTheVideoPageThenTheSoundPage finds saved.
const std::vector<std::string> DEFAULT_TEST_ARGUMENTS = {
    "-device", "Acme Fast 3D", "-resx",     "800",   "-resy",   "600",
    "-depth",  "32",           "-windowed", "false", "-filter", "0"};

// Index 0 is the page holding IDC_VIDEO_STATUS and IDC_VIDEO_WINDOWED, and index 1 the page
// holding IDC_SOUND_SPEAKERS.
CWnd* Page(CConfigDialog& dialog, int index) {
    return dialog.Get_Page(index);
}

// Reads the status from page 0 whichever tab is showing, so it also works after the Sound tab was
// chosen.
std::string Status(CConfigDialog& dialog) {
    return Page(dialog, 0)->GetDlgItemText(IDC_VIDEO_STATUS);
}

TEST(MainDialog, CancelWritesOnlyTheVersion) {
    AppSession session;
    // The callback runs while the dialog is shown; the code Run returns is checked once the
    // program has ended.
    int code = session.Run({}, [](CConfigDialog& dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "    Valdrenn Config Version 1.11");
        EXPECT_EQ(dialog.GetDlgItemText(IDOK), "OK");
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), "Cancel");
        EXPECT_EQ(dialog.GetDlgItemText(IDC_TAB), "Tab1");
        EXPECT_EQ(dialog.Get_Tab_Control().GetItemCount(), 2);
        EXPECT_EQ(dialog.Get_Page_Count(), 2);
        EXPECT_TRUE(Page(dialog, 0)->IsWindowVisible());
        EXPECT_FALSE(Page(dialog, 1)->IsWindowVisible());
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDCANCEL)));
    });
    EXPECT_EQ(code, 0);
    // The version 11 is stored even though Cancel was pressed. It is written when the pages are
    // set up, not by OK.
    EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), std::vector<std::string>{"VNConfigVersion"});
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "VNConfigVersion"), 11u);
    EXPECT_TRUE(AppSession::Value_Names(SOUND_KEY).empty());
    EXPECT_TRUE(AppSession::Value_Names(SOUND_TEST_KEY).empty());
}

TEST(MainDialog, EscapeAndTheCloseBoxWriteNothingEither) {
    for (bool escape : {true, false}) {
        AppSession session;
        session.Run({}, [escape](CConfigDialog& dialog) {
            // Escape goes to the Video page, not to the dialog, so the key has to reach the
            // dialog's cancel handling from a child page.
            EXPECT_TRUE(escape ? mfc::user::Press_Escape(Page(dialog, 0))
                               : mfc::user::Close_Box(&dialog));
        });
        EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), std::vector<std::string>{"VNConfigVersion"});
        EXPECT_TRUE(AppSession::Value_Names(SOUND_KEY).empty());
    }
}

// OK with nothing touched saves the starting choices: the Video page's values and then the Sound
// page's values.
TEST(MainDialog, OkSavesTheVideoPageThenTheSoundPage) {
    AppSession session;
    int code = session.Run(
        {}, [](CConfigDialog& dialog) { EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDOK))); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), RENDER_VALUES);
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Acme Fast 3D");
    const std::vector<std::pair<const char*, DWORD>> render = {{"RenderDeviceWidth", 800},
                                                               {"RenderDeviceHeight", 600},
                                                               {"RenderDeviceDepth", 32},
                                                               {"RenderDeviceWindowed", 0},
                                                               {"RenderDeviceTextureDepth", 32},
                                                               {"PolyBudget", 10000},
                                                               {"LandPolyBudget", 10000},
                                                               {"LandLOD", 1},
                                                               {"StarBudget", 2000},
                                                               {"TextureReduction", 0},
                                                               {"TextureFilter", 0}};
    // The streamed name labels which value failed, since the loop reports every mismatch under the
    // same line.
    for (const auto& [name, value] : render) {
        EXPECT_EQ(AppSession::Dword(RENDER_KEY, name), value) << name;
    }

    EXPECT_EQ(AppSession::Value_Names(SOUND_KEY), SOUND_VALUES);
    EXPECT_EQ(AppSession::String(SOUND_KEY, "device name"), "DirectSound3D Hardware Support");
    const std::vector<std::pair<const char*, DWORD>> sound = {{"stereo", 1},
                                                              {"bits", 16},
                                                              {"hertz", 44100},
                                                              {"music enabled", 1},
                                                              {"sound enabled", 1},
                                                              {"dialog enabled", 1},
                                                              {"cinematic enabled", 1},
                                                              {"music volume", 100},
                                                              {"sound volume", 100},
                                                              {"dialog volume", 100},
                                                              {"cinematic volume", 4000},
                                                              {"speaker type", 0}};
    for (const auto& [name, value] : sound) {
        EXPECT_EQ(AppSession::Dword(SOUND_KEY, name), value) << name;
    }
    // The sound-test key stays empty even after OK; only the render and sound keys are written.
    EXPECT_TRUE(AppSession::Value_Names(SOUND_TEST_KEY).empty());
}

// Reads the whole file in binary so the comparisons see its bytes exactly. A file that cannot be
// opened gives an empty string.
std::string File_Text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MainDialog, TheVersionIsReadAtOnceAndWrittenWhenTheShownWindowSetsUpItsPages) {
    AppSession session;
    // The registry store keeps its data in registry.reg inside the session's work folder, so the
    // tests can read the file and block it.
    const std::string registry = session.folder.File("registry.reg");
    const std::string written = "\"VNConfigVersion\"=dword:0000000b";
    session.Run({}, [&](CConfigDialog& dialog) {
        // The value is already readable as 11 while the file does not yet hold it: the store knows
        // it before anything is written.
        EXPECT_EQ(AppSession::Dword(RENDER_KEY, "VNConfigVersion"), 11u);
        EXPECT_EQ(File_Text(registry).find(written), std::string::npos);
        // Sending WM_SET_UP_PAGE by hand is what makes the store write the version line, which is
        // the same 11 in hex.
        dialog.SendMessage(WM_SET_UP_PAGE, 0, 0);
        EXPECT_NE(File_Text(registry).find(written), std::string::npos);
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDCANCEL)));
    });
    EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), std::vector<std::string>{"VNConfigVersion"});
}

// What the page shows after the double's default run.
const char* const SUCCESS = "Fill Rate FPS=45 Polygon Budget=20000 Star Budget=3000\n"
                            "Land Polygon Budget =15000 Land LOD=2\n"
                            "Texture Reduction = 1\n"
                            "Free Texture + AGP RAM = 268.435 MB\n"
                            "Peak Poly Rate = 1234 KPolys/s\n"
                            "Press OK to save settings.";

// Ways to make the registry store refuse the pages' writes, with the reason the player is told.
struct RefusalCase {
    // Used as the test-name suffix through PrintTo and the instantiation's name generator.
    const char* name;
    // Makes the store's writes fail. It runs in SetUp after the stored values are in place.
    void (*refuse)(const std::string& registry);
    // Undoes refuse so the file can be read and written again. It runs in TearDown and, earlier,
    // where a test needs the store working.
    void (*allow)(const std::string& registry);
    // The system text the player's failure box must carry after the fixed prefix.
    const char* reason;
};

const RefusalCase REFUSALS[] = {
    {"folder_in_the_way",
     // A folder where the store writes its new copy: the file cannot be replaced.
     [](const std::string& registry) {
         // A non-empty folder at registry.reg.tmp leaves the store no place to write its new copy;
         // remove_all in allow clears it.
         std::filesystem::create_directories(registry + ".tmp/blocker");
     },
     [](const std::string& registry) { std::filesystem::remove_all(registry + ".tmp"); },
     "The system cannot write to the specified device."},
    {"read_only_file",
     [](const std::string& registry) {
         // Leaves only read bits, so every write is refused; allow adds back just the owner's
         // write bit.
         std::filesystem::permissions(registry, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
     },
     [](const std::string& registry) {
         std::filesystem::permissions(registry, std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
     },
     "Access is denied."},
    {"full_registry",
     // The file may not grow: every save the pages make would pass the file's bound.
     [](const std::string& registry) {
         // The bound is set to the file's present size, so a save that makes the file any larger
         // is refused; allow sets it back to 0.
         win32::Registry_File_Bound.Set_For_Test(std::filesystem::file_size(registry));
     },
     [](const std::string&) { win32::Registry_File_Bound.Set_For_Test(0); },
     "Insufficient system resources exist to complete the requested service."},
};

// gtest prints a parameter through this, so failures name the case instead of dumping the struct's
// bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.name;
}

// For read_only_file this gives "The settings could not be saved: Access is denied." followed by
// the line about OK and Cancel.
std::string Failure_Text(const char* reason) {
    return std::string("The settings could not be saved: ") + reason +
           "\nYour choices are still shown: press OK to try again, or Cancel to leave without "
           "saving them.";
}

class RefusedSave : public ::testing::TestWithParam<RefusalCase> {
protected:
    // Stored values the dialog starts from, then a store that refuses writes.
    void SetUp() override {
        // Non-default values are stored first, so the checks can tell the kept values apart from
        // the starting defaults.
        AppSession::Set_String(RENDER_KEY, "RenderDeviceName", "Zenith Vision 2");
        AppSession::Set_Dword(SOUND_KEY, "speaker type", 2);
        // The snapshot is taken after those writes and before refuse, so it is what a refused save
        // must leave untouched.
        stored = File_Text(registry);
        GetParam().refuse(registry);
    }
    // Restores writing even when a test stops early at an ASSERT, and again after the tests that
    // already called allow.
    void TearDown() override { GetParam().allow(registry); }

    // The boxes that reported a failed save, each checked for the reason.
    size_t Failure_Boxes() const {
        // Counts only the failure boxes; each one is also checked for text, caption and type along
        // the way.
        size_t count = 0;
        for (const vn::test::MessageBoxRecord& box : session.boxes) {
            // rfind with position 0 is a prefix test: only boxes that start with that phrase
            // count, so the Resolution question is skipped.
            if (box.text.rfind("The settings could not be saved", 0) == 0) {
                EXPECT_EQ(box.text, Failure_Text(GetParam().reason));
                EXPECT_EQ(box.caption, "VNConfig");
                EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
                ++count;
            }
        }
        return count;
    }

    // session is declared before registry because members are set up in declaration order, and
    // registry's initializer uses session.folder.
    AppSession session;
    const std::string registry = session.folder.File("registry.reg");
    std::string stored;
};

TEST_P(RefusedSave, OkSaysWhyKeepsTheDialogOpenAndCancelKeepsWhatWasStored) {
    std::string debug_output;
    // Debug output is gathered to check that the store names the file. The old sink is put back
    // before the test returns, since the lambda holds a reference to a local.
    auto previous_sink = win32::Set_Debug_Output_Sink(
        [&debug_output](const std::string& text) { debug_output += text; });
    int code = session.Run({}, [&](CConfigDialog& dialog) {
        // With the store refusing, OK keeps the dialog open and shows exactly one failure box.
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDOK)));
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(Failure_Boxes(), 1u);
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDCANCEL)));
    });
    win32::Set_Debug_Output_Sink(previous_sink);
    EXPECT_EQ(code, 0);
    // Still one box after Cancel: Cancel does not try to save again.
    EXPECT_EQ(Failure_Boxes(), 1u);
    EXPECT_NE(debug_output.find(registry), std::string::npos) << debug_output;

    // The program ends while the store still refuses: what was stored stays as it was.
    win32::Registry_Store_Reset();
    // The file is byte for byte the snapshot, so nothing from the refused saves got into it.
    GetParam().allow(registry);
    EXPECT_EQ(File_Text(registry), stored);
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Zenith Vision 2");
    EXPECT_EQ(AppSession::Dword(SOUND_KEY, "speaker type"), 2u);
}

TEST_P(RefusedSave, OkAgainSavesThePlayersChoicesOnceTheStoreWorks) {
    int code = session.Run({}, [&](CConfigDialog& dialog) {
        // The windowed box starts cleared, so this click is what later shows as
        // RenderDeviceWindowed 1.
        ASSERT_TRUE(mfc::user::Click(Page(dialog, 0)->GetDlgItem(IDC_VIDEO_WINDOWED)));
        ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
        // Item 3 is chosen; the later check expects speaker type 3 to be stored.
        ASSERT_TRUE(
            mfc::user::Choose_Combo_Item(Page(dialog, 1)->GetDlgItem(IDC_SOUND_SPEAKERS), 3));
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDOK)));
        EXPECT_TRUE(dialog.IsWindowVisible());
        // The refused OK left the file exactly as the snapshot.
        EXPECT_EQ(File_Text(registry), stored);

        // The store works again while the dialog is still open, so this second OK saves the
        // choices and ends the program with code 0.
        GetParam().allow(registry);
        EXPECT_TRUE(mfc::user::Click(dialog.GetDlgItem(IDOK)));
    });
    EXPECT_EQ(code, 0);
    // Only the first, refused OK produced a failure box.
    EXPECT_EQ(Failure_Boxes(), 1u);
    win32::Registry_Store_Reset();
    // The device name kept from SetUp, the changed checkbox and speaker type, and defaults such as
    // PolyBudget all come from the one successful save.
    EXPECT_EQ(AppSession::String(RENDER_KEY, "RenderDeviceName"), "Zenith Vision 2");
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "RenderDeviceWindowed"), 1u);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "PolyBudget"), 10000u);
    EXPECT_EQ(AppSession::Dword(SOUND_KEY, "speaker type"), 3u);
    EXPECT_EQ(AppSession::Dword(SOUND_KEY, "cinematic volume"), 4000u);
}

TEST_P(RefusedSave, AutoRunThatCannotSaveSaysSoAndAsksNothing) {
    // The double is installed with no settings, so its default run gives the SUCCESS status.
    session.folder.Install_Framegauge();
    std::string status;
    // -AUTORUN runs the test and the refused save before the callback sees the dialog.
    int code = session.Run({"-AUTORUN"}, [&](CConfigDialog& dialog) {
        EXPECT_TRUE(dialog.IsWindowVisible());
        status = Status(dialog);
        EXPECT_EQ(Failure_Boxes(), 1u);
        // No EXPECT here: only the closing matters, and it is checked through the exit code.
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(session.folder.Framegauge_Ran());
    // The measured values stay on the page; the question would have closed the dialog.
    EXPECT_EQ(status, SUCCESS);
    // A refused save asks no Resolution question, while a successful auto-run asks exactly one.
    EXPECT_TRUE(session.Boxes("Resolution").empty());
    win32::Registry_Store_Reset();
    GetParam().allow(registry);
    // The measured budgets never reached the file.
    EXPECT_EQ(File_Text(registry), stored);
}

// Case names come from RefusalCase::name, for example
// Stores/RefusedSave.OkAgainSavesThePlayersChoicesOnceTheStoreWorks/read_only_file.
INSTANTIATE_TEST_SUITE_P(Stores, RefusedSave, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MainDialog, TabsShowOnePageAtATheTopLeftOfTheTabArea) {
    AppSession session;
    session.Run({}, [](CConfigDialog& dialog) {
        CRect area;
        dialog.Get_Tab_Control().GetWindowRect(&area);
        // AdjustRect with FALSE shrinks the tab control's screen rectangle to its display area.
        // Each page's top-left corner must sit exactly there.
        dialog.Get_Tab_Control().AdjustRect(FALSE, &area);
        for (int i = 0; i < 2; ++i) {
            CRect page;
            Page(dialog, i)->GetWindowRect(&page);
            EXPECT_EQ(page.left, area.left) << i;
            EXPECT_EQ(page.top, area.top) << i;
        }
        EXPECT_TRUE(mfc::Save_Screenshot(&dialog, vn::test::Screenshot_Path("main_dialog_video")));

        // Choosing tab 1 has to change both the dialog's current tab and which page is visible.
        EXPECT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
        EXPECT_EQ(dialog.Get_Current_Tab(), 1);
        EXPECT_FALSE(Page(dialog, 0)->IsWindowVisible());
        EXPECT_TRUE(Page(dialog, 1)->IsWindowVisible());
        EXPECT_TRUE(mfc::Save_Screenshot(&dialog, vn::test::Screenshot_Path("main_dialog_sound")));

        // Choosing the current tab again changes nothing.
        mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1);
        // Choosing the tab that is already current leaves the dialog's current tab and the visible
        // page as they were.
        EXPECT_EQ(dialog.Get_Current_Tab(), 1);
        EXPECT_TRUE(Page(dialog, 1)->IsWindowVisible());

        EXPECT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 0));
        EXPECT_TRUE(Page(dialog, 0)->IsWindowVisible());
        EXPECT_FALSE(Page(dialog, 1)->IsWindowVisible());
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
}

// arguments is the command line without the program name; auto_run says whether the test should
// start.
struct CommandLineCase {
    std::vector<std::string> arguments;
    bool auto_run;
};

class AutoRunCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(AutoRunCommandLine, StartsTheTestOnlyForTheExactWord) {
    AppSession session;
    session.folder.Install_Framegauge();
    session.Run(GetParam().arguments, [](CConfigDialog& dialog) {
        // The Cancel click is made only when the dialog is still shown, because after a No answer
        // the auto-run closes it on its own.
        if (dialog.IsWindowVisible()) {
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        }
    });
    EXPECT_EQ(session.folder.Framegauge_Ran(), GetParam().auto_run);
    // Each auto-run asks the Resolution question once, and a run without auto-run asks it never.
    EXPECT_EQ(session.Boxes("Resolution").size(), GetParam().auto_run ? 1u : 0u);
}

// The matching is case-sensitive and works within one argument at any position. So "x-AUTORUNy"
// and a second "-AUTORUN" start the test, while "-autorun" and "-AUTO" "RUN" do not.
INSTANTIATE_TEST_SUITE_P(Arguments, AutoRunCommandLine,
                         ::testing::Values(CommandLineCase{{"-AUTORUN"}, true},
                                           CommandLineCase{{"x-AUTORUNy"}, true},
                                           CommandLineCase{{"first", "-AUTORUN"}, true},
                                           CommandLineCase{{"-autorun"}, false},
                                           CommandLineCase{{"-AUTO", "RUN"}, false},
                                           CommandLineCase{{}, false}));

// The tail shown after every failure reason; the budgets it lists are the starting defaults, which
// stay stored.
const char* const UNCHANGED = "Polygon budgets left unchanged.\n"
                              "Polygon Budget=10000 Star Budget=2000\n"
                              "Land Budget =10000 Land LOD=1 Texture Reduction = 0\n";

// One outcome of the video test, paired with the expected status text and the PolyBudget saved
// afterwards.
struct AutoRunCase {
    const char* name;
    std::vector<std::string> double_settings; // empty first entry: no program at all
    std::string status;
    // 20000 only when the results were read; otherwise the default 10000 stays.
    DWORD poly_budget;
};

// The bool is the answer to the Resolution question: true for Yes, false for No.
class AutoRun : public ::testing::TestWithParam<std::tuple<AutoRunCase, bool>> {};

TEST_P(AutoRun, ReportsTheTestAndSavesAsAnswered) {
    const AutoRunCase& row = std::get<0>(GetParam());
    const bool pick_resolution = std::get<1>(GetParam());
    AppSession session;
    // The double is left out only when the first setting is "missing"; empty settings install it
    // with its defaults.
    const bool installed = row.double_settings.empty() || row.double_settings[0] != "missing";
    if (installed) {
        session.folder.Install_Framegauge(row.double_settings);
    }
    // Resolution gets Yes or No as the parameter says; any other box, such as the launch error, is
    // answered OK.
    session.answer = [pick_resolution](const vn::test::MessageBoxRecord& box) {
        if (box.caption == "Resolution") {
            return pick_resolution ? IDYES : IDNO;
        }
        return IDOK;
    };
    bool open_after_question = false;
    std::string status;
    int code = session.Run({"-AUTORUN"}, [&](CConfigDialog& dialog) {
        status = Status(dialog);
        // This is recorded for both answers, because with No the dialog closes on its own after
        // the callback.
        open_after_question = dialog.IsWindowVisible();
        // The values the test measured are saved already, before the dialog closes.
        EXPECT_EQ(AppSession::Dword(RENDER_KEY, "PolyBudget"), row.poly_budget);
        // Yes leaves the dialog open for the player, so the test cancels it; No goes on to OK
        // without a click.
        if (pick_resolution) {
            mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, row.status);
    EXPECT_TRUE(open_after_question);

    auto question = session.Boxes("Resolution");
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].text, "Do you wish to pick the resolution your game runs at?");
    EXPECT_EQ(question[0].type, static_cast<UINT>(MB_YESNO));

    if (installed) {
        // The logged arguments must match exactly, in order, one per line.
        EXPECT_EQ(session.folder.Framegauge_Arguments(), DEFAULT_TEST_ARGUMENTS);
    } else {
        // Without the program there are exactly two boxes: the launch error, then the Resolution
        // question.
        ASSERT_EQ(session.boxes.size(), 2u);
        EXPECT_EQ(session.boxes[0].text,
                  "Unable to launch FRAMEGAUGE.EXE to test the chosen video settings!");
        // Only the exclamation bits are checked, so other type flags are allowed.
        EXPECT_EQ(session.boxes[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
        EXPECT_EQ(session.boxes[0].caption, "VNConfig");
    }
    // The auto-run saves the Video page either way; only "No" goes on to OK.
    EXPECT_EQ(AppSession::Value_Names(RENDER_KEY), RENDER_VALUES);
    EXPECT_EQ(AppSession::Dword(RENDER_KEY, "PolyBudget"), row.poly_budget);
    // The Sound key is empty exactly when the answer was Yes. Yes then Cancel keeps only the
    // auto-run's Video save, while No's OK saves the Sound page too.
    EXPECT_EQ(AppSession::Value_Names(SOUND_KEY).empty(), pick_resolution);
}

// Nine outcomes times two answers gives eighteen cases.
INSTANTIATE_TEST_SUITE_P(
    ExitCodes, AutoRun,
    ::testing::Combine(
        ::testing::Values(
            AutoRunCase{"data", {}, SUCCESS, 20000},
            AutoRunCase{"empty_results",
                        {"results=empty"},
                        std::string("Result file results.ini not found.") + UNCHANGED,
                        10000},
            AutoRunCase{"no_results",
                        {"results=delete"},
                        std::string("Result file results.ini not found.") + UNCHANGED,
                        10000},
            AutoRunCase{"unsupported",
                        {"exit_code=-1"},
                        std::string("Error - Unsupported video settings.") + UNCHANGED,
                        10000},
            AutoRunCase{"no_animation",
                        {"exit_code=-2"},
                        std::string("Error - The animation could not be initialized.") + UNCHANGED,
                        10000},
            AutoRunCase{
                "aborted", {"exit_code=-3"}, std::string("Test aborted.") + UNCHANGED, 10000},
            AutoRunCase{"other_code",
                        {"exit_code=0"},
                        std::string("Result file results.ini not found.") + UNCHANGED,
                        10000},
            AutoRunCase{"crash",
                        {"crash=11"},
                        std::string("Result file results.ini not found.") + UNCHANGED,
                        10000},
            AutoRunCase{"missing", {"missing"}, "Error - Unable to test video settings.", 10000}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<AutoRunCase, bool>>& info) {
        // This produces names such as data_yes or crash_no.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_yes" : "_no");
    });

TEST(MainDialog, AutoRunFromTheSoundTabShowsTheVideoPage) {
    AppSession session;
    session.folder.Install_Framegauge();
    // Yes keeps the dialog open after the auto-run, so the callback can still inspect it.
    session.answer = [](const vn::test::MessageBoxRecord&) { return IDYES; };
    session.Run({}, [](CConfigDialog& dialog) {
        ASSERT_TRUE(mfc::user::Select_Tab(&dialog.Get_Tab_Control(), 1));
        // WM_AUTO_RUN is sent directly while the Sound tab is showing, with no command line.
        dialog.SendMessage(WM_AUTO_RUN, 0, 0);
        EXPECT_EQ(dialog.Get_Current_Tab(), 0);
        // The dialog's own current tab and the tab control's selection must both switch back to 0.
        EXPECT_EQ(dialog.Get_Tab_Control().GetCurSel(), 0);
        EXPECT_TRUE(Page(dialog, 0)->IsWindowVisible());
        EXPECT_FALSE(Page(dialog, 1)->IsWindowVisible());
        EXPECT_EQ(Status(dialog), SUCCESS);
        mfc::user::Click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_TRUE(session.folder.Framegauge_Ran());
}

} // namespace
