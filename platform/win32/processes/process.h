#pragma once
// Running another program: posix_spawn, never a shell, never a PATH search. The child gets only
// descriptors 0-2, default signal handlers and an empty signal mask.

#include "win32/types.h"

#include <string>
#include <sys/types.h>
#include <vector>

constexpr DWORD STILL_ACTIVE = 259;

namespace win32 {

struct ProcessRequest {
    // The program's path. A relative path is taken from the caller's working directory (it is
    // made absolute before the child changes folder); no PATH search.
    std::string program;
    // argv[1..]; argv[0] is the program path.
    std::vector<std::string> arguments;
    // Folder the child starts in; empty keeps the caller's.
    std::string working_directory;
};

// One started program. Destroying the object does not end the program; it is reaped in the
// background when it ends.
class ProcessClass {
public:
    ProcessClass() = default;
    ~ProcessClass();
    ProcessClass(const ProcessClass&) = delete;
    ProcessClass& operator=(const ProcessClass&) = delete;

    // False with GetLastError set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
    // ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER) when no program starts.
    bool Start(const ProcessRequest& request);
    bool Is_Started() const { return pid_ > 0; }
    pid_t Get_Process_Id() const { return pid_; }

    // WAIT_OBJECT_0 once the program has ended, WAIT_TIMEOUT, or WAIT_FAILED when none was
    // started. INFINITE waits without limit.
    DWORD Wait(DWORD milliseconds);
    // As GetExitCodeProcess: STILL_ACTIVE while the program runs. Exit statuses 255, 254 and 253
    // read back as -1, -2 and -3 (as DWORD); a program ended by signal N reads back as 128 + N.
    // False when none was started.
    bool Get_Exit_Code(DWORD* code);
    // Sends SIGKILL to a running program (it still has to be waited for).
    bool Terminate();

private:
    bool Poll(bool block);

    pid_t pid_ = -1;
    int pid_fd_ = -1;
    bool ended_ = false;
    DWORD exit_code_ = STILL_ACTIVE;
};

// Maps a wait status to the exit code a Windows parent would see.
DWORD Exit_Code_From_Status(int status);

// Windows command-line text for logs: each argument quoted when it holds a space, a tab, a quote
// or is empty, by the rules Split_Command_Line reverses.
std::string Format_Command_Line(const std::vector<std::string>& arguments);
// Splits a Windows command line into arguments (backslashes before a quote, "" inside quotes).
std::vector<std::string> Split_Command_Line(const std::string& command_line);

} // namespace win32
