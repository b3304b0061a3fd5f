#pragma once
// A write cut short as on a full disk: the body runs in a forked child whose files cannot grow
// past a few KiB (RLIMIT_FSIZE), with SIGXFSZ ignored so that a write past it fails with EFBIG
// rather than ending the child.

#include "support/child_process.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/resource.h>

namespace vn::test {

inline constexpr uint64_t CHILD_FILE_SIZE_LIMIT = 4096;

// The child's exit code is the body's; 1000 + the signal should the child be killed.
inline int Run_With_File_Size_Limit(const std::function<int()>& body,
                                    uint64_t limit = CHILD_FILE_SIZE_LIMIT) {
    const ChildResult result = Run_In_Child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0) {
            return 99;
        }
        return body();
    });
    return result.exited ? result.exit_code : 1000 + result.signal;
}

} // namespace vn::test
