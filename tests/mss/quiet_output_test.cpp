// Without an output device: one line on the debugger output says sound is off, and the sound
// libraries' own messages stay off the terminal unless their environment variables ask for them.
// Each case runs in a child of its own, since OpenAL reads its log level once per process.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "mss/mss.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "win32/debug/debug.h"

namespace {

constexpr int HAS_A_DEVICE = 99;

struct Outcome {
    int exit_code = -1;
    std::string terminal; // what reached standard error
};

// Runs `body` in a child whose standard error goes to a file; `lines` collects the debugger
// output.
Outcome Run_Captured(const std::function<int(const std::vector<std::string>& lines)>& body) {
    vn::test::TempDir dir;
    const std::string path = dir.File("stderr.txt");
    auto result = vn::test::Run_In_Child([&] {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
            return 90;
        }
        std::vector<std::string> lines;
        win32::Set_Debug_Output_Sink([&](const std::string& text) { lines.push_back(text); });
        return body(lines);
    });
    EXPECT_TRUE(result.exited);
    return {result.exit_code, vn::test::TempDir::Read(path)};
}

// Tries the opens the audio manager makes (halving the rate); 0 when none opened.
int Try_Opens() {
    for (U32 rate : {44100u, 22050u, 11025u}) {
        const MSS_WAVEFORMAT format = MSS_Pcm_Format(rate, 2, 16);
        HDIGDRIVER driver = nullptr;
        if (AIL_waveOutOpen(&driver, nullptr, 0, &format) == 0) {
            AIL_waveOutClose(driver);
            return HAS_A_DEVICE;
        }
    }
    return 0;
}

bool One_Line_Saying_Sound_Is_Off(const std::vector<std::string>& lines) {
    return lines.size() == 1 && lines[0].find("sound is off") != std::string::npos &&
           lines[0].back() == '\n' && lines[0].find('\n') == lines[0].size() - 1;
}

TEST(QuietOutput, NoDeviceSaysSoOnceAndNothingElse) {
    struct Case {
        const char* what;
        const char* device; // null: the default device
        const char* backends;
    } cases[] = {
        {"a device that does not exist", "no such device", nullptr},
        // ALSA's default device: without a card, ALSA itself would print a dozen lines per open.
        {"ALSA's default device", nullptr, "alsa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome out = Run_Captured([&](const std::vector<std::string>& lines) {
            unsetenv("ALSOFT_LOGLEVEL");
            unsetenv("LIBASOUND_DEBUG");
            if (c.backends != nullptr) {
                setenv("ALSOFT_DRIVERS", c.backends, 1);
            }
            AIL_startup();
            MSS_Use_Device_Output();
            MSS_Set_Output_Device(c.device);
            if (Try_Opens() == HAS_A_DEVICE) {
                return HAS_A_DEVICE;
            }
            if (!One_Line_Saying_Sound_Is_Off(lines)) {
                return 2;
            }
            // The user's environment is as it was.
            if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
                return 3;
            }
            // ALSA's messages go nowhere.
            snd_lib_error(__FILE__, __LINE__, __func__, 0, "a message from the test");
            AIL_shutdown();
            return 0;
        });
        if (out.exit_code == HAS_A_DEVICE) {
            continue; // this machine has a card: nothing to be quiet about
        }
        EXPECT_EQ(out.exit_code, 0);
        EXPECT_EQ(out.terminal, "");
    }
}

TEST(QuietOutput, LibrariesSpeakWhenTheUserAsks) {
    Outcome out = Run_Captured([](const std::vector<std::string>& lines) {
        setenv("ALSOFT_LOGLEVEL", "3", 1);
        setenv("LIBASOUND_DEBUG", "1", 1);
        AIL_startup();
        MSS_Use_Device_Output();
        MSS_Set_Output_Device("no such device");
        if (Try_Opens() == HAS_A_DEVICE) {
            return 1;
        }
        if (!One_Line_Saying_Sound_Is_Off(lines)) {
            return 2;
        }
        if (std::getenv("ALSOFT_LOGLEVEL") != std::string("3")) {
            return 3;
        }
        snd_lib_error(__FILE__, __LINE__, __func__, 0, "a message from the test");
        AIL_shutdown();
        return 0;
    });
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_NE(out.terminal.find("AL lib:"), std::string::npos) << out.terminal;
    EXPECT_NE(out.terminal.find("a message from the test"), std::string::npos) << out.terminal;
}

} // namespace
