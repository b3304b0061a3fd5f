/*
 * Starts another program with posix_spawn and tracks it by pid until it ends. Start sets the
 * child's folder, closed descriptors and signal state, then opens a pidfd. Poll reaps the child
 * through waitpid and caches its exit code. Wait, Get_Exit_Code, Terminate and the destructor all
 * go through Poll.
 */
#include "win32/processes/process.h"

#include "win32/threads/threads.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The child inherits the caller's whole environment.
extern char** environ;

namespace win32 {

namespace {

constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// posix_spawn returns its error number instead of setting errno, and this turns it into the
// Windows code; anything not listed becomes ERROR_INVALID_PARAMETER.
DWORD Error_From_Errno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The child changes folder before exec, so a relative program is first resolved against the
// caller's folder: "tools/run" with the caller in /work becomes "/work/tools/run". An empty result
// means getcwd failed.
std::string Absolute_Path(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof(folder)) == nullptr) {
        return std::string();
    }
    std::string absolute = folder;
    if (absolute.empty() || absolute.back() != '/') {
        absolute += '/';
    }
    return absolute + path;
}

// Owns the spawn attributes and file actions for the length of one start.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

DWORD Exit_Code_From_Status(int status) {
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        // A Windows program's negative exit codes arrive truncated to one byte.
        if (code >= 253) {
            // With code 255 this gives -1, stored as the DWORD 0xFFFFFFFF; codes of 252 and below
            // pass unchanged.
            return static_cast<DWORD>(code - 256);
        }
        return static_cast<DWORD>(code);
    }
    if (WIFSIGNALED(status)) {
        // A child killed by SIGKILL (9) reads as 137.
        return static_cast<DWORD>(128 + WTERMSIG(status));
    }
    return static_cast<DWORD>(status);
}

ProcessClass::~ProcessClass() {
    // Poll(false) reaps a child that has already ended; only one still running is left to the
    // detached waiter.
    if (pid_ > 0 && !ended_ && !Poll(false)) {
        // Not ours to end: reap it whenever it ends so that it leaves no zombie behind.
        pid_t pid = pid_;
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    if (pid_fd_ >= 0) {
        close(pid_fd_);
    }
}

bool ProcessClass::Start(const ProcessRequest& request) {
    // One object starts at most one program; a second Start fails.
    if (pid_ > 0 || request.program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string program = Absolute_Path(request.program);
    if (program.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    SpawnSetup setup;
    if (!request.working_directory.empty()) {
        struct stat info {};
        if (stat(request.working_directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return false;
        }
        posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_directory.c_str());
    }
    // Descriptors 3 and above are closed in the child, so only standard input, output and error
    // pass through.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    sigset_t all_signals;
    sigset_t no_signals;
    sigfillset(&all_signals);
    sigemptyset(&no_signals);
    // Without this, signals the caller ignores or blocks would carry over into the child.
    posix_spawnattr_setsigdefault(&setup.attributes, &all_signals);
    posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 2);
    argv.push_back(program.data());
    // The arguments are copied because argv needs writable char pointers; the copy and program
    // must both outlive the posix_spawn call.
    std::vector<std::string> arguments = request.arguments;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    int result =
        posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (result != 0) {
        SetLastError(Error_From_Errno(result));
        return false;
    }
    pid_ = pid;
    ended_ = false;
    exit_code_ = STILL_ACTIVE;
    // A failed pidfd_open leaves -1, and Wait then sleeps in 1 ms steps instead of polling.
    pid_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return true;
}

bool ProcessClass::Poll(bool block) {
    if (ended_) {
        return true;
    }
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid_) {
        ended_ = true;
        exit_code_ = Exit_Code_From_Status(status);
        return true;
    }
    if (result < 0) {
        // Reaped elsewhere (SIGCHLD ignored): ended, with its code lost.
        ended_ = true;
        exit_code_ = static_cast<DWORD>(-1);
        return true;
    }
    return false;
}

DWORD ProcessClass::Wait(DWORD milliseconds) {
    if (pid_ <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (Poll(false)) {
        return WAIT_OBJECT_0;
    }
    if (milliseconds == INFINITE) {
        // A blocking Poll returns only once the child is reaped or waitpid fails, and both count
        // as ended.
        Poll(true);
        return WAIT_OBJECT_0;
    }
    detail::Deadline deadline(milliseconds);
    while (!deadline.Expired()) {
        if (pid_fd_ >= 0) {
            pollfd entry{pid_fd_, POLLIN, 0};
            // The pidfd turns readable when the child ends; the 10 ms limit bounds each step so
            // that the deadline is checked often.
            poll(&entry, 1, 10);
        } else {
            usleep(1000);
        }
        if (Poll(false)) {
            return WAIT_OBJECT_0;
        }
    }
    // One last look after the deadline, so a child that ended during the final step is not
    // reported as timed out.
    return Poll(false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool ProcessClass::Get_Exit_Code(DWORD* code) {
    if (pid_ <= 0 || code == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // The exit code is refreshed without blocking before it is read.
    Poll(false);
    *code = ended_ ? exit_code_ : STILL_ACTIVE;
    return true;
}

bool ProcessClass::Terminate() {
    // An ended program gets no signal, and Terminate reports false for it.
    if (pid_ <= 0 || Poll(false)) {
        return false;
    }
    return kill(pid_, SIGKILL) == 0;
}

} // namespace win32
