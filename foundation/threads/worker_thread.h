#pragma once
// A named worker thread with a priority and an optional exception filter. Derived classes put
// their work in Thread_Function and loop while Is_Run_Flag_Set() is true.
//
// A thread that does not end within its stop time-out is never killed: the stop reports failure,
// the thread runs on detached, and a warning goes to the debugger output. When that happens in the
// destructor of a heap object, the object's storage is kept (never freed) so that the thread still
// works on valid memory. Objects that are not on the heap cannot be kept; give their threads time.

#include "win32/types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class WorkerThreadClass {
public:
    // Code reported to the exception filter for a C++ exception.
    static constexpr uint32_t CPP_EXCEPTION_CODE = 0xE06D7363;
    // Returns 1 to end the thread function and the thread normally, 0 to pass the exception on
    // (the process's own handling then ends the program). -1 (resume) cannot be honoured for a
    // C++ exception and is treated as 0.
    using ExceptionFilterType = int (*)(uint32_t code, void* exception_pointers);

    explicit WorkerThreadClass(const char* name = nullptr, ExceptionFilterType filter = nullptr);
    // Stops the thread with a time-out of 3000 ms.
    virtual ~WorkerThreadClass();
    WorkerThreadClass(const WorkerThreadClass&) = delete;
    WorkerThreadClass& operator=(const WorkerThreadClass&) = delete;

    // Starts the thread and applies the stored priority. False when a thread already runs or the
    // system cannot start one.
    bool Start();
    // Clears the run flag and waits for the thread to end. True once it has ended (or none ran);
    // false when it was still running after more than timeout_ms: it is then left running.
    bool Stop(uint32_t timeout_ms = 3000);
    bool Is_Running() const { return Active.load(std::memory_order_acquire); }

    void Set_Priority(int priority);
    int Get_Priority() const { return Priority; }
    const char* Get_Name() const { return Name; }
    // The thread's id while it runs, else 0.
    uint32_t Get_Thread_Id() const { return ThreadId.load(std::memory_order_acquire); }

    // Keeps the storage of an object whose thread was left running.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size);

protected:
    // The thread's work; the base version returns 0 at once.
    virtual int Thread_Function();
    bool Is_Run_Flag_Set() const { return RunFlag.load(std::memory_order_acquire); }

private:
    static void Thread_Entry(void* object);
    void Run_Thread_Function();

    std::atomic<bool> RunFlag;
    char Name[67];
    std::atomic<uint32_t> ThreadId;
    ExceptionFilterType ExceptionFilter;
    HANDLE ThreadHandle;
    int Priority;
    // Set by Start, cleared by the thread as its last access to the object.
    std::atomic<bool> Active;
};

// Suspends the calling thread for ms milliseconds.
void Sleep_Milliseconds(uint32_t ms);
