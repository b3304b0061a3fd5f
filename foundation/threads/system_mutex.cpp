/*
 * Wraps a CreateMutexA handle; a failed creation leaves a null handle, so every Wait returns
 * false.
 */
#include "foundation/threads/system_mutex.h"

#include "win32/files/files.h"
#include "win32/threads/threads.h"

SystemMutexClass::SystemMutexClass(const char* name)
    : Handle(CreateMutexA(nullptr, FALSE, name)), LockCount(0) {}

SystemMutexClass::~SystemMutexClass() {
    if (Handle != nullptr) {
        CloseHandle(Handle);
    }
}

bool SystemMutexClass::Wait(uint32_t ms) {
    if (Handle == nullptr || WaitForSingleObject(Handle, ms) != WAIT_OBJECT_0) {
        return false;
    }
    // Only an owned wait counts.
    ++LockCount;
    return true;
}

void SystemMutexClass::Release() {
    --LockCount;
    ReleaseMutex(Handle);
}
