#pragma once
// A critical-section lock (re-entrant for its owning thread) and its scope locker.

#include "win32/threads/sync.h"

#include <cstdint>

class SectionLockClass {
public:
    SectionLockClass();
    ~SectionLockClass();
    SectionLockClass(const SectionLockClass&) = delete;
    SectionLockClass& operator=(const SectionLockClass&) = delete;

    void Enter();
    void Leave();
    // Entries minus leaves; read it only while holding the lock.
    int32_t Get_Lock_Count() const { return LockCount; }

private:
    CRITICAL_SECTION* Section;
    int32_t LockCount;
};

// Holds a SectionLockClass for one scope.
class SectionLockerClass {
public:
    explicit SectionLockerClass(SectionLockClass& lock) : Lock(lock) { Lock.Enter(); }
    ~SectionLockerClass() { Lock.Leave(); }
    SectionLockerClass(const SectionLockerClass&) = delete;
    SectionLockerClass& operator=(const SectionLockerClass&) = delete;

private:
    SectionLockClass& Lock;
};
