// Started without any display, the program says so plainly instead of failing inside Qt.
#include "app/config_app.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(NoDisplay, TheProgramSaysSoAndFails) {
    vn::test::TempDir folder;
    const std::string log = folder.File("stderr.txt");
    // This runs in a child process, so clearing the display variables and the failed start cannot
    // affect the test process.
    vn::test::ChildResult result = vn::test::Run_In_Child([&log] {
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // stderr goes to the log file. Exit code 100 separates a failed redirect from the
        // program's own exit code 1.
        if (std::freopen(log.c_str(), "w", stderr) == nullptr) {
            return 100;
        }
        char program[] = "VNConfig";
        char* argv[] = {program, nullptr};
        return vnconfig::Run_Program(1, argv);
    });
    // A child killed by a signal counts as a failure, not as a wrong exit code.
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 1);
    const std::string text = vn::test::TempDir::Read(log);
    EXPECT_NE(text.find("VNConfig: no display"), std::string::npos) << text;
}

} // namespace
