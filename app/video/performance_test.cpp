/*
 * Supplies the pieces the Video page needs for its performance test. It turns the chosen settings
 * into command-line arguments and starts the test program. It waits until that program exits, then
 * reads the budgets and measurements from its INI result file. Finally it builds the status texts
 * for success, failure and a low fill rate.
 */
#include "app/video/performance_test.h"

#include "foundation/ini/ini.h"
#include "win32/processes/process.h"
#include "win32/runtime/crt.h"

#include <cstdarg>

namespace vnconfig {

namespace {

// The attribute lets the compiler check each call's arguments against the printf-style format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Formats into a 512-byte stack buffer; a negative return falls back to the buffer's full
    // size.
    int length = crt::Vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0) {
        length = static_cast<int>(sizeof(buffer));
    }
    return std::string(buffer, static_cast<size_t>(length));
}

} // namespace

std::vector<std::string> Performance_Test_Arguments(const TestSettingsStruct& settings) {
    // Flag and value pairs, for example "-resx" followed by "1024"; Windowed becomes the word
    // "true" or "false".
    return {"-device",   settings.DeviceName,
            "-resx",     std::to_string(settings.Width),
            "-resy",     std::to_string(settings.Height),
            "-depth",    std::to_string(settings.Depth),
            "-windowed", settings.Windowed ? "true" : "false",
            "-filter",   std::to_string(settings.Filter)};
}

TestRunResult Run_Test_Program(const std::string& program,
                               const std::vector<std::string>& arguments, SleepFunction sleep) {
    TestRunResult result;
    win32::ProcessClass process;
    win32::ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    if (!process.Start(request)) {
        result.State = TestRunState::LaunchFailed;
        return result;
    }
    // Starts as STILL_ACTIVE so the loop only ends once the process reports a real exit code.
    DWORD code = STILL_ACTIVE;
    for (;;) {
        if (!process.Get_Exit_Code(&code)) {
            result.State = TestRunState::ExitCodeUnknown;
            return result;
        }
        if (code != STILL_ACTIVE) {
            break;
        }
        // The sleep is a parameter, so a caller can pass a function that does not really wait; the
        // page passes Sleep.
        sleep(100);
    }
    result.State = TestRunState::Ended;
    // DWORD to int, so the program's -1, -2 and -3 arrive as negative values.
    result.ExitCode = static_cast<int>(code);
    return result;
}

bool Read_Test_Results(const char* file_name, BudgetStruct& budgets, TestResultsStruct& results) {
    INIClass ini(file_name);
    // A missing or empty file has no sections, and then the budgets and results are left
    // untouched.
    if (!ini.Has_Sections()) {
        return false;
    }
    results.FillRate = ini.Get_Int("Results", "FillRateFPS", 0);
    // Each budget passes its current value as the default, so a key missing from Results keeps it;
    // FillRate and the Info values default to 0 instead.
    budgets.PolyBudget = ini.Get_Int("Results", "PolyBudget", budgets.PolyBudget);
    budgets.LandPolyBudget = ini.Get_Int("Results", "LandPolyBudget", budgets.LandPolyBudget);
    budgets.LandLOD = ini.Get_Int("Results", "LandLOD", budgets.LandLOD);
    budgets.StarBudget = ini.Get_Int("Results", "StarBudget", budgets.StarBudget);
    budgets.TextureReduction = ini.Get_Int("Results", "TextureReduction", budgets.TextureReduction);
    results.PeakPolyRate = ini.Get_Int("Info", "PeakPolyRate", 0);
    // Stored as a whole number of bytes; Success_Status_Text multiplies it by 0.000001 to show
    // megabytes.
    results.FreeTextureRam = static_cast<float>(ini.Get_Int("Info", "FreeTextureRam", 0));
    return true;
}

std::string Success_Status_Text(const BudgetStruct& budgets, const TestResultsStruct& results) {
    std::string text = Format("Fill Rate FPS=%d Polygon Budget=%d Star Budget=%d\n",
                              results.FillRate, budgets.PolyBudget, budgets.StarBudget);
    text +=
        Format("Land Polygon Budget =%d Land LOD=%d\n", budgets.LandPolyBudget, budgets.LandLOD);
    text += Format("Texture Reduction = %d\n", budgets.TextureReduction);
    text += Format("Free Texture + AGP RAM = %6.3f MB\n",
                   static_cast<double>(results.FreeTextureRam) * 0.000001);
    text += Format("Peak Poly Rate = %d KPolys/s\n", results.PeakPolyRate);
    // For example, a FillRate of 25 is below 30 and appends the fill-rate-limited line instead of
    // the prompt to save.
    if (results.FillRate >= MINIMUM_FILL_RATE) {
        text += "Press OK to save settings.";
    } else {
        text += "Your graphics card appears to be fill rate limited.\n";
    }
    return text;
}

std::string Failure_Status_Text(int exit_code, const BudgetStruct& budgets) {
    std::string text;
    switch (exit_code) {
    case -3:
        text = "Test aborted.";
        break;
    case -2:
        text = "Error - The animation could not be initialized.";
        break;
    case -1:
        text = "Error - Unsupported video settings.";
        break;
    // Every other code lands here, including exit code 1 when the result file could not be read.
    default:
        text = "Result file results.ini not found.";
        break;
    }
    text += "Polygon budgets left unchanged.\n";
    text += Format("Polygon Budget=%d Star Budget=%d\n", budgets.PolyBudget, budgets.StarBudget);
    text += Format("Land Budget =%d Land LOD=%d Texture Reduction = %d\n", budgets.LandPolyBudget,
                   budgets.LandLOD, budgets.TextureReduction);
    return text;
}

std::string Fill_Rate_Warning_Text() {
    return "Your graphics card appears to be fill rate limited.\n"
           "You might want to try:\n"
           "Lowering the resolution or turning off antialiasing\n"
           "or chaning texture filter to bilinear\n"
           "Running in Full Screen mode\n";
}

std::string Launch_Failure_Text(const char* program) {
    return Format("Unable to launch %s to test the chosen video settings!", program);
}

} // namespace vnconfig
