/*
 * Starts one Xvfb for the test process and hands out its display name. Start_Xvfb forks a child
 * that execs Xvfb with a pipe on descriptor 3 as -displayfd. The parent reads the display number
 * from the pipe one byte at a time until a newline, end of file, an error or 20 seconds without
 * data. Test_X_Display runs this once under a mutex and gives every later caller the same cached
 * display or failure reason.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace vn::test {
namespace {

constexpr int START_TIMEOUT_MS = 20000;

// Xvfb writes the display number it chose to `-displayfd` once it accepts connections.
std::string Start_Xvfb(std::string* why) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        *why = "no pipe";
        return "";
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *why = "no fork";
        return "";
    }
    if (pid == 0) {
        // The child asks for SIGTERM when the parent dies; the getppid check covers a parent that
        // died before this took effect.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        dup2(pipe_fds[1], 3); // dup2 clears close-on-exec
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets read see end of file when Xvfb exits without writing a
    // number.
    close(pipe_fds[1]);
    std::string number;
    pollfd ready{pipe_fds[0], POLLIN, 0};
    while (poll(&ready, 1, START_TIMEOUT_MS) > 0) {
        char c = 0;
        if (read(pipe_fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(pipe_fds[0]);
    if (number.empty()) {
        *why = "Xvfb is not installed or did not start";
        // A server that wrote nothing in time is ended, so that no stray process outlives the
        // failure.
        kill(pid, SIGTERM);
        return "";
    }
    return ":" + number;
}

} // namespace

std::string Test_X_Display(std::string* why) {
    static std::mutex mutex;
    static std::string display;
    static std::string failure;
    static bool tried = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        display = Start_Xvfb(&failure);
    }
    *why = failure;
    return display;
}

} // namespace vn::test
