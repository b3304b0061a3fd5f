#pragma once
// The performance test's outside side: the video-test program's arguments, its run, the result
// file it leaves and the status texts the Video page shows.

#include "win32/types.h"

#include <string>
#include <vector>

namespace vnconfig {

// The video-test program, taken from the working folder.
inline constexpr const char* FRAMEGAUGE_PROGRAM = "FRAMEGAUGE.EXE";
inline constexpr const char* RESULTS_FILE = "results.ini";

struct TestSettingsStruct {
    std::string DeviceName;
    int Width = 0;
    int Height = 0;
    int Depth = 0;
    bool Windowed = false;
    int Filter = 0;
};

// The budgets the test measures, with the Video page's defaults.
struct BudgetStruct {
    int PolyBudget = 10000;
    int LandPolyBudget = 10000;
    int LandLOD = 1;
    int StarBudget = 2000;
    int TextureReduction = 0;
};

// What "results.ini" reports beside the budgets.
struct TestResultsStruct {
    int FillRate = 0;
    int PeakPolyRate = 0;
    float FreeTextureRam = 0.0f;
};

// argv[1..] of the video-test program: each value a separate argument, never re-parsed.
std::vector<std::string> Performance_Test_Arguments(const TestSettingsStruct& settings);

enum class TestRunState {
    LaunchFailed,    // the program did not start
    ExitCodeUnknown, // its exit code could not be read
    Ended,
};

struct TestRunResult {
    TestRunState State = TestRunState::LaunchFailed;
    int ExitCode = 0; // when Ended; -1, -2, -3 as the program reports them
};

using SleepFunction = void (*)(DWORD milliseconds);

// Starts the program (a relative path is taken from the working folder; no search path) and
// polls its exit code, sleeping 100 ms between reads, until it ends.
TestRunResult Run_Test_Program(const std::string& program,
                               const std::vector<std::string>& arguments, SleepFunction sleep);

// Loads the result file through the current file provider. False when it holds no section;
// otherwise the budgets present replace those given and the other values fill results.
bool Read_Test_Results(const char* file_name, BudgetStruct& budgets, TestResultsStruct& results);

// The fill rate from which a card counts as fast enough.
inline constexpr int MINIMUM_FILL_RATE = 30;

// Status text after a test that produced results.
std::string Success_Status_Text(const BudgetStruct& budgets, const TestResultsStruct& results);
// Status text after a failed test (budgets unchanged).
std::string Failure_Status_Text(int exit_code, const BudgetStruct& budgets);
// The box shown when the fill rate is below MINIMUM_FILL_RATE.
std::string Fill_Rate_Warning_Text();
inline constexpr const char* FILL_RATE_WARNING_CAPTION = "Performance Warning";
std::string Launch_Failure_Text(const char* program);
inline constexpr const char* LAUNCH_FAILURE_STATUS = "Error - Unable to test video settings.";
inline constexpr const char* UNKNOWN_STATUS = "Unknown";

} // namespace vnconfig
