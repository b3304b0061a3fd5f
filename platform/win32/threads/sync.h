/*
 * Critical sections are a recursive mutex, so the owning thread may enter again and must leave
 * once per entry. Initialize and Delete do nothing because the mutex is built and destroyed with
 * the structure itself.
 */
#pragma once
// Critical sections: re-entrant per thread, as on Windows.

#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION*) {}
inline void DeleteCriticalSection(CRITICAL_SECTION*) {}
inline void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.lock();
}
inline void LeaveCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.unlock();
}
inline bool TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return section->mutex.try_lock();
}
