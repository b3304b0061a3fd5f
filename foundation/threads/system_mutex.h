#pragma once
// A named system mutex (shared with other processes that use the same name) and its scope locker.

#include "win32/types.h"

#include <cstdint>

class SystemMutexClass {
public:
    // A null name makes a mutex of this process only.
    explicit SystemMutexClass(const char* name = nullptr);
    ~SystemMutexClass();
    SystemMutexClass(const SystemMutexClass&) = delete;
    SystemMutexClass& operator=(const SystemMutexClass&) = delete;

    // Waits up to ms milliseconds (0xFFFFFFFF: without limit); true when the mutex was obtained.
    // A time-out, an abandoned mutex and a failed wait all give false.
    bool Wait(uint32_t ms);
    void Release();
    bool Is_Valid() const { return Handle != nullptr; }
    // Successful waits minus releases.
    int32_t Get_Lock_Count() const { return LockCount; }

private:
    HANDLE Handle;
    int32_t LockCount;
};

// Waits for a SystemMutexClass and releases it at the end of the scope when it was obtained.
class MutexLockerClass {
public:
    MutexLockerClass(SystemMutexClass& mutex, uint32_t ms)
        : Mutex(mutex), Failed(!mutex.Wait(ms)) {}
    ~MutexLockerClass() {
        if (!Failed) {
            Mutex.Release();
        }
    }
    MutexLockerClass(const MutexLockerClass&) = delete;
    MutexLockerClass& operator=(const MutexLockerClass&) = delete;

    bool Has_Failed() const { return Failed; }

private:
    SystemMutexClass& Mutex;
    bool Failed;
};
