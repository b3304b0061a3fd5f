#pragma once
// A virtual X server (Xvfb) of the test process, on a free display number, for tests that need
// real windows. It is started on first use and ends with the process.

#include <cstdlib>
#include <string>

namespace vn::test {

// The server's display name (":N"); empty when Xvfb is missing or does not start, with the
// reason in `why`.
std::string Test_X_Display(std::string* why);

} // namespace vn::test

// Skips the test when there is no Xvfb; under CI, which installs it, fails instead.
#define REQUIRE_X_SERVER(display)                                                                  \
    do {                                                                                           \
        std::string why_;                                                                          \
        display = vn::test::Test_X_Display(&why_);                                                 \
        if (display.empty()) {                                                                     \
            if (std::getenv("CI")) {                                                               \
                FAIL() << "no X server under CI (" << why_ << "): scripts/setup installs xvfb";    \
            }                                                                                      \
            GTEST_SKIP() << "no X server for window tests: " << why_;                              \
        }                                                                                          \
    } while (false)
