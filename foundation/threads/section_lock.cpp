/*
 * Wraps a heap-allocated critical section; the count is raised after entering and lowered before
 * leaving, so it changes only while the section is held.
 */
#include "foundation/threads/section_lock.h"

SectionLockClass::SectionLockClass() : Section(new CRITICAL_SECTION), LockCount(0) {
    InitializeCriticalSection(Section);
}

SectionLockClass::~SectionLockClass() {
    DeleteCriticalSection(Section);
    delete Section;
}

void SectionLockClass::Enter() {
    EnterCriticalSection(Section);
    ++LockCount;
}

void SectionLockClass::Leave() {
    --LockCount;
    LeaveCriticalSection(Section);
}
