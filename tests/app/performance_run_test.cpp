// The performance test's outside side: the video-test program run through the double, the
// result file and the status texts.
#include "app/video/performance_test.h"

#include "harness/work_folder.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace vnconfig;

// Sleep_Count counts calls to Counting_Sleep. Only the slow-program test resets it before a run,
// so its value means something only there.
int Sleep_Count = 0;
// This is the wait callback handed to Run_Test_Program. Each call checks that the poll interval is
// exactly 100 ms, counts the call, and then really sleeps so the child process has time to finish.
void Counting_Sleep(DWORD milliseconds) {
    EXPECT_EQ(milliseconds, 100u);
    ++Sleep_Count;
    Sleep(milliseconds);
}

// Each setting becomes its own element of the argument vector. The embedded quotes and the
// trailing backslash are kept verbatim, with no command-line quoting added at this level. Windowed
// is written as the text "true" or "false" and the filter as its number.
TEST(PerformanceArguments, EachValueIsOneArgument) {
    TestSettingsStruct settings{"Acme \"Fast\" 3D \\", 1024, 768, 32, true, 2};
    EXPECT_EQ(
        Performance_Test_Arguments(settings),
        (std::vector<std::string>{"-device", "Acme \"Fast\" 3D \\", "-resx", "1024", "-resy", "768",
                                  "-depth", "32", "-windowed", "true", "-filter", "2"}));
    settings.Windowed = false;
    // Index 9 is the value after "-windowed": -device is 0, the name 1, -resx 2, 1024 3, -resy 4,
    // 768 5, -depth 6, 32 7, -windowed 8.
    EXPECT_EQ(Performance_Test_Arguments(settings)[9], "false");
}

// Each case holds the setting handed to the test-program double, plus the state and exit code that
// Run_Test_Program must then report.
struct ExitCase {
    const char* setting;
    TestRunState state;
    int exit_code;
};

class TestProgramRun : public ::testing::TestWithParam<ExitCase> {};

// The recorded arguments must come back as exactly two elements, so the spaces in "name with
// spaces" must not split the name.
TEST_P(TestProgramRun, ReportsHowTheProgramEnded) {
    vn::test::WorkFolder folder;
    folder.Install_Framegauge({GetParam().setting});
    TestRunResult result =
        Run_Test_Program(FRAMEGAUGE_PROGRAM, {"-device", "name with spaces"}, Counting_Sleep);
    EXPECT_EQ(result.State, GetParam().state);
    EXPECT_EQ(result.ExitCode, GetParam().exit_code);
    EXPECT_EQ(folder.Framegauge_Arguments(),
              (std::vector<std::string>{"-device", "name with spaces"}));
}

// Negative codes come back unchanged. A crash still counts as Ended, not as a launch failure, with
// exit code 128 plus the signal; this is the 139 that the failure-text test maps to the
// missing-results message.
INSTANTIATE_TEST_SUITE_P(ExitCodes, TestProgramRun,
                         ::testing::Values(ExitCase{"exit_code=1", TestRunState::Ended, 1},
                                           ExitCase{"exit_code=-1", TestRunState::Ended, -1},
                                           ExitCase{"exit_code=-2", TestRunState::Ended, -2},
                                           ExitCase{"exit_code=-3", TestRunState::Ended, -3},
                                           ExitCase{"exit_code=7", TestRunState::Ended, 7},
                                           ExitCase{"crash=11", TestRunState::Ended,
                                                    128 + SIGSEGV}));

// The double waits 350 ms before exiting. With 100 ms per wait, the runner finds it still running
// after 100, 200 and 300 ms, so at least three waits must happen. With no exit_code setting, the
// run is expected to end with code 1.
TEST(TestProgramRunning, WaitsForASlowProgramInHundredMillisecondSteps) {
    vn::test::WorkFolder folder;
    folder.Install_Framegauge({"delay_ms=350"});
    Sleep_Count = 0;
    TestRunResult result = Run_Test_Program(FRAMEGAUGE_PROGRAM, {}, Counting_Sleep);
    EXPECT_EQ(result.State, TestRunState::Ended);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_GE(Sleep_Count, 3);
}

// Nothing is installed in the work folder, so the program cannot start. The state must then be
// LaunchFailed rather than Ended with some code.
TEST(TestProgramRunning, AMissingProgramDoesNotStart) {
    vn::test::WorkFolder folder;
    TestRunResult result = Run_Test_Program(FRAMEGAUGE_PROGRAM, {}, Counting_Sleep);
    EXPECT_EQ(result.State, TestRunState::LaunchFailed);
}

// Every budget key and both [Info] keys are present. FreeTextureRam of 268435456 bytes appears in
// the text as 268.435 MB, that is, divided by 1,000,000 and shown with three decimals.
TEST(TestResults, FullDataReplacesEveryBudget) {
    vn::test::WorkFolder folder;
    std::ofstream(folder.File("results.ini"))
        << "[Results]\nFillRateFPS=45\nPolyBudget=20000\nLandPolyBudget=15000\nLandLOD=2\n"
           "StarBudget=3000\nTextureReduction=1\n[Info]\nPeakPolyRate=1234\n"
           "FreeTextureRam=268435456\n";
    BudgetStruct budgets;
    TestResultsStruct results;
    ASSERT_TRUE(Read_Test_Results(RESULTS_FILE, budgets, results));
    EXPECT_EQ(budgets.PolyBudget, 20000);
    EXPECT_EQ(budgets.LandPolyBudget, 15000);
    EXPECT_EQ(budgets.LandLOD, 2);
    EXPECT_EQ(budgets.StarBudget, 3000);
    EXPECT_EQ(budgets.TextureReduction, 1);
    EXPECT_EQ(results.FillRate, 45);
    EXPECT_EQ(results.PeakPolyRate, 1234);
    EXPECT_EQ(Success_Status_Text(budgets, results),
              "Fill Rate FPS=45 Polygon Budget=20000 Star Budget=3000\n"
              "Land Polygon Budget =15000 Land LOD=2\n"
              "Texture Reduction = 1\n"
              "Free Texture + AGP RAM = 268.435 MB\n"
              "Peak Poly Rate = 1234 KPolys/s\n"
              "Press OK to save settings.");
}

// Both "$20" and "20h" read as hexadecimal 0x20 = 32. Keys that are absent keep the BudgetStruct
// defaults (land budget 10000, LOD 1), and the results stay at zero.
TEST(TestResults, MissingKeysKeepTheirBudgetsAndHexadecimalValuesRead) {
    vn::test::WorkFolder folder;
    std::ofstream(folder.File("results.ini")) << "[Results]\nPolyBudget=$20\nStarBudget=20h\n";
    BudgetStruct budgets;
    TestResultsStruct results;
    ASSERT_TRUE(Read_Test_Results(RESULTS_FILE, budgets, results));
    EXPECT_EQ(budgets.PolyBudget, 32);
    EXPECT_EQ(budgets.StarBudget, 32);
    EXPECT_EQ(budgets.LandPolyBudget, 10000);
    EXPECT_EQ(budgets.LandLOD, 1);
    EXPECT_EQ(results.FillRate, 0);
    EXPECT_EQ(results.FreeTextureRam, 0.0f);
}

// The first call has no results.ini at all and the second has an empty file. Both return false and
// leave PolyBudget at its default of 10000.
TEST(TestResults, AFileWithoutSectionsIsNoResult) {
    vn::test::WorkFolder folder;
    BudgetStruct budgets;
    TestResultsStruct results;
    EXPECT_FALSE(Read_Test_Results(RESULTS_FILE, budgets, results));
    std::ofstream(folder.File("results.ini")) << "";
    EXPECT_FALSE(Read_Test_Results(RESULTS_FILE, budgets, results));
    EXPECT_EQ(budgets.PolyBudget, 10000);
}

// The threshold is strict. A fill rate of 29 replaces the closing "Press OK" prompt with the
// one-line warning, while 30 keeps the prompt. Fill_Rate_Warning_Text is the longer message shown
// separately.
TEST(StatusTexts, FillRateBelowThirtyWarns) {
    BudgetStruct budgets;
    TestResultsStruct results;
    results.FillRate = 29;
    std::string text = Success_Status_Text(budgets, results);
    EXPECT_TRUE(text.ends_with("KPolys/s\nYour graphics card appears to be fill rate limited.\n"));
    results.FillRate = 30;
    EXPECT_TRUE(Success_Status_Text(budgets, results).ends_with("Press OK to save settings."));
    EXPECT_EQ(Fill_Rate_Warning_Text(), "Your graphics card appears to be fill rate limited.\n"
                                        "You might want to try:\n"
                                        "Lowering the resolution or turning off antialiasing\n"
                                        "or chaning texture filter to bilinear\n"
                                        "Running in Full Screen mode\n");
}

// The byte count is held as a float. 1234567499 has no exact float; the nearest is 1234567552
// (float spacing here is 128), which gives 1234.568 MB rather than 1234.567. Zero prints as "
// 0.000", padded to six characters, hence the double space after "=".
TEST(StatusTexts, FreeMemoryIsRoundedAsASinglePrecisionValue) {
    struct Row {
        float bytes;
        const char* shown;
    };
    for (Row row :
         {Row{0.0f, "Free Texture + AGP RAM =  0.000 MB\n"},
          Row{268435456.0f, "Free Texture + AGP RAM = 268.435 MB\n"},
          Row{static_cast<float>(1234567499), "Free Texture + AGP RAM = 1234.568 MB\n"}}) {
        TestResultsStruct results;
        results.FreeTextureRam = row.bytes;
        EXPECT_NE(Success_Status_Text(BudgetStruct(), results).find(row.shown), std::string::npos)
            << row.shown;
    }
}

// Only -3, -2 and -1 have their own messages. Any other code, including 0, 1 and 139 after a
// crash, falls through to the missing-results message. Every message is followed by the unchanged
// default budgets.
TEST(StatusTexts, FailuresNameTheCauseAndTheUnchangedBudgets) {
    struct Row {
        int code;
        const char* message;
    };
    const std::string tail = "Polygon budgets left unchanged.\n"
                             "Polygon Budget=10000 Star Budget=2000\n"
                             "Land Budget =10000 Land LOD=1 Texture Reduction = 0\n";
    for (Row row :
         {Row{-3, "Test aborted."}, Row{-2, "Error - The animation could not be initialized."},
          Row{-1, "Error - Unsupported video settings."},
          Row{1, "Result file results.ini not found."},
          Row{0, "Result file results.ini not found."},
          Row{139, "Result file results.ini not found."}}) {
        EXPECT_EQ(Failure_Status_Text(row.code, BudgetStruct()), row.message + tail) << row.code;
    }
    // The launch-failure text is expected to carry the program name exactly as passed in.
    EXPECT_EQ(Launch_Failure_Text(FRAMEGAUGE_PROGRAM),
              "Unable to launch FRAMEGAUGE.EXE to test the chosen video settings!");
}

} // namespace
