/*
 * Runs threads as kernel objects in the shared handle table, and answers the current-thread and
 * current-process queries. Begin_Thread makes a ThreadObject, starts a pthread that holds its own
 * shared reference, and registers a handle. Trampoline runs the routine, then marks it finished
 * under the object's mutex and wakes every waiter. Waiting, joining and Is_Thread_Active all read
 * that flag. An atomic reaped_ flag lets exactly one of Join, Detach or the destructor hand the
 * pthread back to the system. Priorities are only stored and reported.
 */
#include "win32/threads/threads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

using win32::detail::Deadline;
using win32::detail::KernelObject;

// Fixed pseudo-handle values, compared directly before any handle-table lookup, so the calling
// thread and process need no table entry.
HANDLE const current_thread_handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
HANDLE const current_process_handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Priority set through the pseudo handle is kept per OS thread, apart from ThreadObject::priority.
// A thread's real handle does not report what the thread set on itself.
thread_local int current_thread_priority = THREAD_PRIORITY_NORMAL;
std::atomic<DWORD> process_priority_class{NORMAL_PRIORITY_CLASS};

class ThreadObject final : public KernelObject {
public:
    ThreadObject(win32::ThreadRoutine routine, void* argument, const char* name)
        : routine_(routine), argument_(argument), name_(name != nullptr ? name : "") {}

    // Runs when the last shared reference goes. That may be on the thread itself, when Trampoline
    // drops its reference after the routine. A thread cannot join itself, so that case and the
    // unfinished case detach; only a finished thread seen from another thread is joined.
    ~ThreadObject() override {
        if (started_ && !reaped_.exchange(true)) {
            if (finished_ && !pthread_equal(pthread_self(), thread_)) {
                pthread_join(thread_, nullptr);
            } else {
                pthread_detach(thread_);
            }
        }
    }

    // Starts the thread; the thread holds its own reference until its routine has returned.
    bool Start(const std::shared_ptr<ThreadObject>& self) {
        // A heap copy of the shared_ptr travels through the void* argument and is owned by
        // Trampoline from then on. If pthread_create fails, the thread never runs, so the copy is
        // freed here.
        auto* reference = new std::shared_ptr<ThreadObject>(self);
        int result = pthread_create(&thread_, nullptr, &ThreadObject::Trampoline, reference);
        if (result != 0) {
            delete reference;
            return false;
        }
        // Set only after creation succeeds, so the destructor never joins or detaches an unset
        // pthread_t.
        started_ = true;
        return true;
    }

    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock<std::mutex> lock(mutex_);
        Deadline deadline(milliseconds);
        while (!finished_) {
            // Loops because a wakeup does not prove finished_ is set; Deadline::Wait returns false
            // only once the time is up.
            if (!deadline.Wait(changed_, lock)) {
                return WAIT_TIMEOUT;
            }
        }
        return WAIT_OBJECT_0;
    }

    bool Join(DWORD milliseconds) {
        if (Wait(milliseconds) != WAIT_OBJECT_0) {
            return false;
        }
        // The exchange lets only the first of Join, Detach and the destructor call pthread_join or
        // pthread_detach. A second call on the same pthread would be invalid.
        if (!reaped_.exchange(true)) {
            pthread_join(thread_, nullptr);
        }
        return true;
    }

    bool Detach() {
        if (!reaped_.exchange(true)) {
            pthread_detach(thread_);
        }
        return true;
    }

    bool Is_Active() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !finished_;
    }

    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

private:
    static void* Trampoline(void* raw) {
        std::unique_ptr<std::shared_ptr<ThreadObject>> reference(
            static_cast<std::shared_ptr<ThreadObject>*>(raw));
        ThreadObject& self = **reference;
        // Linux thread names hold at most 15 characters plus the terminator. For example,
        // "AudioStreamWorker" (17 characters) is shown as "AudioStreamWork".
        char short_name[16] = {};
        std::strncpy(short_name, self.name_.c_str(), sizeof(short_name) - 1);
        if (short_name[0] != '\0') {
            pthread_setname_np(pthread_self(), short_name);
        }
        // The routine runs without mutex_ held, so Wait and Is_Active stay usable meanwhile.
        self.routine_(self.argument_);
        {
            std::lock_guard<std::mutex> lock(self.mutex_);
            // Set under mutex_ so a waiter cannot test finished_ and then start waiting after the
            // notification has already passed.
            self.finished_ = true;
        }
        self.changed_.notify_all();
        // Returning destroys `reference`. If the handle was already closed, that is the last
        // reference, and the destructor runs on this thread.
        return nullptr;
    }

    win32::ThreadRoutine routine_;
    void* argument_;
    std::string name_;
    pthread_t thread_{};
    bool started_ = false;
    std::atomic<bool> reaped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
};

// Null when the handle is not live or its object is not a thread.
std::shared_ptr<ThreadObject> Thread_Of(HANDLE handle) {
    return std::dynamic_pointer_cast<ThreadObject>(win32::detail::Find_Object(handle));
}

} // namespace

DWORD GetCurrentThreadId() {
    // The kernel's thread id from gettid, not the pthread_t.
    return static_cast<DWORD>(gettid());
}
DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
HANDLE GetCurrentThread() {
    return current_thread_handle;
}
HANDLE GetCurrentProcess() {
    return current_process_handle;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread == current_thread_handle) {
        current_thread_priority = priority;
        return TRUE;
    }
    auto object = Thread_Of(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only recorded; any int is accepted on a live thread handle.
    object->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    if (thread == current_thread_handle) {
        return current_thread_priority;
    }
    auto object = Thread_Of(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0x7FFFFFFF; // THREAD_PRIORITY_ERROR_RETURN
    }
    return object->priority;
}

BOOL SetPriorityClass(HANDLE process, DWORD priority_class) {
    // Only the pseudo handle from GetCurrentProcess is accepted.
    if (process != current_process_handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Only these four classes are stored; any other value, such as 0x4000, fails with
    // ERROR_INVALID_PARAMETER.
    switch (priority_class) {
    case NORMAL_PRIORITY_CLASS:
    case IDLE_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
        process_priority_class = priority_class;
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

DWORD GetPriorityClass(HANDLE process) {
    if (process != current_process_handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return process_priority_class;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    // Find_Object returns a shared reference, so the object outlives this wait even if its handle
    // is closed meanwhile.
    auto found = win32::detail::Find_Object(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return found->Wait(milliseconds);
}

namespace win32 {

HANDLE Begin_Thread(ThreadRoutine routine, void* argument, const char* name) {
    if (routine == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(routine, argument, name);
    // The object is passed as its own reference, which keeps it alive for the thread's whole run.
    if (!object->Start(object)) {
        // Every pthread_create failure is reported as out of memory.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The handle table takes a second reference alongside the running thread's.
    return detail::Add_Handle(object);
}

bool Join_Thread(HANDLE thread, DWORD milliseconds) {
    auto object = Thread_Of(thread);
    return object && object->Join(milliseconds);
}

bool Detach_Thread(HANDLE thread) {
    auto object = Thread_Of(thread);
    return object && object->Detach();
}

bool Is_Thread_Active(HANDLE thread) {
    auto object = Thread_Of(thread);
    return object && object->Is_Active();
}

} // namespace win32
