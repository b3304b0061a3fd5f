#pragma once

#include <functional>

namespace vn::test {

// How a forked child ended.
struct ChildResult {
    bool exited = false; // ended through exit()
    int exit_code = -1;  // when exited
    bool signalled = false;
    int signal = 0; // when signalled
};

// Runs body in a forked child; its return value is the child's exit code. Waits for the child.
ChildResult Run_In_Child(const std::function<int()>& body);

} // namespace vn::test
