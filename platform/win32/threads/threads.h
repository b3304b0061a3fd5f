#pragma once
// Threads, events and mutexes with Win32 results. Their handles live in the handle table
// (win32/handles.h) and are closed with CloseHandle.

#include "win32/types.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x40;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x100;

// The kernel's thread id of the calling thread.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// Pseudo handles that stand for the calling thread and process.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();

// Priorities are remembered per thread handle and reported back, but never change scheduling
// (raising them needs privileges on Linux). Setting one always succeeds on a valid handle.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL SetPriorityClass(HANDLE process, DWORD priority_class);
DWORD GetPriorityClass(HANDLE process);

// Events. A named event is shared by every handle opened under that name in this process
// (GetLastError is ERROR_ALREADY_EXISTS when it existed).
HANDLE CreateEventA(void* security, BOOL manual_reset, BOOL initial_state, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes: recursive for the owning thread. A named mutex also excludes other processes through
// an flock on "vnconfig-mutex-<name>.lock" in $TMPDIR (else /tmp).
HANDLE CreateMutexA(void* security, BOOL initial_owner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Events, mutexes and threads (signalled when the thread's routine has returned).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

namespace win32 {

using ThreadRoutine = void (*)(void* argument);

// Starts routine(argument) on a new thread named `name` (the system shows its first 15
// characters). Returns the thread's handle, or null with GetLastError set when no thread starts.
HANDLE Begin_Thread(ThreadRoutine routine, void* argument, const char* name);
// Waits up to `milliseconds` for the thread's routine to return and reaps the thread. False when
// it still runs (the handle stays valid) or the handle is not a thread.
bool Join_Thread(HANDLE thread, DWORD milliseconds);
// Gives up on a thread: it runs on unowned and its resources go when it ends. Nothing kills it.
// The handle stays valid until closed.
bool Detach_Thread(HANDLE thread);
// True while the thread's routine has not returned.
bool Is_Thread_Active(HANDLE thread);

// Closes a handle of this header (CloseHandle does the same). A thread that still runs is
// detached, never killed.
BOOL Close_Object_Handle(HANDLE object);
// True when the handle is a live handle of this header.
bool Is_Object_Handle(HANDLE object);

} // namespace win32

namespace win32::detail {

// The object behind a handle of this header. Several handles may share one object (names).
class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual DWORD Wait(DWORD milliseconds) = 0;
};

// A time limit in milliseconds; INFINITE never expires.
class Deadline {
public:
    explicit Deadline(DWORD milliseconds)
        : infinite_(milliseconds == INFINITE),
          end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {}
    bool Expired() const { return !infinite_ && std::chrono::steady_clock::now() >= end_; }
    // Waits for a notification; false once the time is up.
    bool Wait(std::condition_variable& changed, std::unique_lock<std::mutex>& lock) const {
        if (infinite_) {
            changed.wait(lock);
            return true;
        }
        return changed.wait_until(lock, end_) == std::cv_status::no_timeout || !Expired();
    }

private:
    bool infinite_;
    std::chrono::steady_clock::time_point end_;
};

HANDLE Add_Handle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> Find_Object(HANDLE handle);

} // namespace win32::detail
