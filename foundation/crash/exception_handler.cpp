/*
 * Handles unhandled exceptions: the first entry builds the report and writes it to _except.txt,
 * the first two entries run the callback, and later ones pass the exception on. With exit on
 * exception set, the main thread gets EXCEPTION_EXECUTE_HANDLER and any other thread ends the
 * process.
 */
#include "foundation/crash/exception_report.h"
#include "foundation/crash/report_text.h"

#include "foundation/threads/thread_list.h"

#include <atomic>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

ExceptionCallback Callback = nullptr;
std::atomic<bool> ExitOnException{false};
std::atomic<bool> Exiting{false};
// Starts at -1 so the first fetch_add yields 0.
std::atomic<int> ExceptionCounter{-1};

void Write_Report_File() {
    const int fd = open("_except.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const char* text = report_text::Get();
    size_t left = report_text::Length();
    // Loops because write may take fewer bytes than asked; an error or a zero count stops it.
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0) {
            break;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
    close(fd);
}

} // namespace

void Set_Exception_Callback(ExceptionCallback callback) {
    Callback = callback;
}
void Set_Exit_On_Exception(bool exit) {
    ExitOnException.store(exit);
}
bool Is_Exiting_After_Exception() {
    return Exiting.load();
}

int Handle_Unhandled_Exception(ExceptionPointersStruct* pointers) {
    // Once exit is decided, any further exception ends the process at once.
    if (Exiting.load()) {
        _exit(EXCEPTION_EXIT_CODE);
    }
    const int counter = ExceptionCounter.fetch_add(1) + 1;
    if (counter > 1) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (counter == 0) {
        Build_Exception_Report(pointers);
        Write_Report_File();
    }
    if (Callback != nullptr) {
        Callback();
    }
    if (!ExitOnException.load()) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    Exiting.store(true);
    if (static_cast<uint32_t>(syscall(SYS_gettid)) == Get_Main_Thread_Id()) {
        return EXCEPTION_EXECUTE_HANDLER;
    }
    _exit(EXCEPTION_EXIT_CODE);
}
