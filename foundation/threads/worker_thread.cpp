/*
 * Runs a derived class's Thread_Function on its own system thread and coordinates its end with the
 * owner through two atomics. Start sets RunFlag and Active before the thread exists. The thread
 * entry registers the thread in the thread list, runs the work (through the exception filter when
 * one is given), unregisters it and clears Active as its last touch of the object. Stop clears
 * RunFlag and polls Active until it clears or the time-out passes. When the destructor's Stop
 * fails, the object's address goes into a process-wide list that operator delete checks, so that
 * storage is never freed.
 */
#include "foundation/threads/worker_thread.h"

#include "foundation/threads/millisecond_clock.h"
#include "foundation/threads/thread_list.h"
#include "win32/debug/debug.h"
#include "win32/files/files.h"
#include "win32/system/time.h"
#include "win32/threads/threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Objects whose threads were left running in their destructor; their storage is never freed.
struct KeptObjects {
    std::mutex mutex;
    std::vector<const void*> addresses;
};

KeptObjects& Kept() {
    // The list is reached through a function-local pointer that is never deleted, so it stays
    // usable during static destruction when late deletes still look it up.
    static KeptObjects* kept = new KeptObjects;
    return *kept;
}

} // namespace

WorkerThreadClass::WorkerThreadClass(const char* name, ExceptionFilterType filter)
    : RunFlag(false), Name{}, ThreadId(0), ExceptionFilter(filter), ThreadHandle(nullptr),
      Priority(THREAD_PRIORITY_NORMAL), Active(false) {
    // Name{} zeroes the buffer and strncpy copies at most 66 characters, so the last byte stays
    // zero and Name is always terminated.
    std::strncpy(Name, name != nullptr ? name : "No name", sizeof(Name) - 1);
}

WorkerThreadClass::~WorkerThreadClass() {
    // A failed Stop means the thread still uses this object, so its address is recorded here;
    // operator delete runs after the destructor and finds it.
    if (!Stop(3000)) {
        KeptObjects& kept = Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        kept.addresses.push_back(this);
    }
}

void* WorkerThreadClass::operator new(std::size_t size) {
    return ::operator new(size);
}

void WorkerThreadClass::operator delete(void* object, std::size_t size) {
    {
        KeptObjects& kept = Kept();
        std::lock_guard<std::mutex> lock(kept.mutex);
        // An object is kept when any recorded address lies in [object, object + size), which also
        // matches a base subobject recorded at an offset inside the object.
        auto begin = static_cast<const char*>(object);
        for (const void* address : kept.addresses) {
            auto kept_address = static_cast<const char*>(address);
            if (kept_address >= begin && kept_address < begin + size) {
                return;
            }
        }
    }
    ::operator delete(object);
}

bool WorkerThreadClass::Start() {
    // A handle that Stop has not closed also blocks Start, so an ended thread must be stopped
    // before the next start.
    if (Active.load(std::memory_order_acquire) || ThreadHandle != nullptr) {
        return false;
    }
    // The run flag is set before the thread exists, so a Stop right after Start is not undone.
    RunFlag.store(true, std::memory_order_release);
    // Active is set before the thread exists, so a Stop that races the thread's start waits for it
    // instead of seeing false.
    Active.store(true, std::memory_order_release);
    HANDLE handle = win32::Begin_Thread(&WorkerThreadClass::Thread_Entry, this, Name);
    if (handle == nullptr) {
        Active.store(false, std::memory_order_release);
        RunFlag.store(false, std::memory_order_release);
        return false;
    }
    ThreadHandle = handle;
    SetThreadPriority(ThreadHandle, Priority);
    return true;
}

bool WorkerThreadClass::Stop(uint32_t timeout_ms) {
    RunFlag.store(false, std::memory_order_release);
    uint32_t noted = MillisecondClockClass::Get_Milliseconds();
    while (Active.load(std::memory_order_acquire)) {
        // The unsigned subtraction survives clock wrap: noted 4294967000 and a current reading of
        // 200 give 496 ms elapsed.
        if (MillisecondClockClass::Get_Milliseconds() - noted > timeout_ms) {
            if (ThreadHandle != nullptr) {
                win32::Detach_Thread(ThreadHandle);
                CloseHandle(ThreadHandle);
                ThreadHandle = nullptr;
            }
            char warning[160];
            std::snprintf(warning, sizeof(warning),
                          "Thread \"%s\" did not stop within %u ms and is left running.\n", Name,
                          static_cast<unsigned>(timeout_ms));
            OutputDebugStringA(warning);
            return false;
        }
        if (ThreadHandle != nullptr) {
            // Waiting on the handle returns as soon as the thread ends; without a handle the loop
            // polls every millisecond.
            WaitForSingleObject(ThreadHandle, 1);
        } else {
            Sleep(1);
        }
    }
    if (ThreadHandle != nullptr) {
        // Active is cleared just before the thread exits, so the join waits for the real end
        // before the handle is closed.
        win32::Join_Thread(ThreadHandle, INFINITE);
        CloseHandle(ThreadHandle);
        ThreadHandle = nullptr;
    }
    return true;
}

void WorkerThreadClass::Set_Priority(int priority) {
    Priority = priority;
    if (ThreadHandle != nullptr) {
        SetThreadPriority(ThreadHandle, priority);
    }
}

int WorkerThreadClass::Thread_Function() {
    return 0;
}

void WorkerThreadClass::Run_Thread_Function() {
    if (ExceptionFilter == nullptr) {
        Thread_Function();
        return;
    }
    try {
        Thread_Function();
    } catch (...) {
        // A return of 1 swallows the exception and the thread ends normally; any other value
        // rethrows it.
        if (ExceptionFilter(CPP_EXCEPTION_CODE, nullptr) != 1) {
            throw;
        }
    }
}

void WorkerThreadClass::Thread_Entry(void* object) {
    auto* self = static_cast<WorkerThreadClass*>(object);
    uint32_t id = GetCurrentThreadId();
    self->ThreadId.store(id, std::memory_order_release);
    Register_Thread(id, self->Name, false);
    self->Run_Thread_Function();
    Unregister_Thread(id, self->Name);
    self->ThreadId.store(0, std::memory_order_release);
    // Last access: the owner may free the object from here on.
    self->Active.store(false, std::memory_order_release);
}

void Sleep_Milliseconds(uint32_t ms) {
    Sleep(ms);
}
