#pragma once
// A one-word lock: bit 0 set means held. Waiters pause up to 1 ms between attempts instead of
// spinning hot. Not re-entrant: a thread that takes a lock it holds waits for ever.

#include <atomic>
#include <cstdint>

// Waits up to one millisecond.
void Pause_One_Millisecond();

class SpinLockClass {
public:
    constexpr SpinLockClass() : Word(0) {}
    SpinLockClass(const SpinLockClass&) = delete;
    SpinLockClass& operator=(const SpinLockClass&) = delete;

    void Lock() {
        while ((Word.fetch_or(1u, std::memory_order_acquire) & 1u) != 0) {
            Pause_One_Millisecond();
        }
    }
    bool Try_Lock() { return (Word.fetch_or(1u, std::memory_order_acquire) & 1u) == 0; }
    void Unlock() { Word.store(0u, std::memory_order_release); }
    bool Is_Locked() const { return (Word.load(std::memory_order_relaxed) & 1u) != 0; }

    // Start-up only: clears the word, whoever holds it.
    void Reset() { Word.store(0u, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> Word;
};

// Holds a spin lock for its scope.
class SpinLockerClass {
public:
    explicit SpinLockerClass(SpinLockClass& lock) : Lock(lock) { Lock.Lock(); }
    ~SpinLockerClass() { Lock.Unlock(); }
    SpinLockerClass(const SpinLockerClass&) = delete;
    SpinLockerClass& operator=(const SpinLockerClass&) = delete;

private:
    SpinLockClass& Lock;
};
