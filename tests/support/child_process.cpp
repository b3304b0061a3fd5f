/*
 * Forks, runs the body in the child and turns the way the child ended into a ChildResult. When
 * fork fails, the default result comes back: neither exited nor signalled, exit code -1.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace vn::test {

ChildResult Run_In_Child(const std::function<int()>& body) {
    ChildResult result;
    const pid_t pid = fork();
    if (pid < 0) {
        return result;
    }
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signalled = true;
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace vn::test
