/*
 * Tests SpinLockClass and its scoped SpinLockerClass: Try_Lock fails while the held bit is set, a
 * locker holds the lock for its scope, four threads lose no increments of a plain counter, a
 * thread blocked in Lock proceeds once the holder unlocks, and Pause_One_Millisecond waits at
 * least 900 microseconds.
 */
#include "foundation/strings/spin_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(SpinLock, TryLockSeesTheHeldBit) {
    SpinLockClass lock;
    EXPECT_FALSE(lock.Is_Locked());
    EXPECT_TRUE(lock.Try_Lock());
    EXPECT_TRUE(lock.Is_Locked());
    // A second Try_Lock from the same thread also fails: the lock does not count nested holds.
    EXPECT_FALSE(lock.Try_Lock());
    lock.Unlock();
    EXPECT_FALSE(lock.Is_Locked());
    {
        SpinLockerClass locker(lock);
        EXPECT_TRUE(lock.Is_Locked());
    }
    EXPECT_FALSE(lock.Is_Locked());
}

TEST(SpinLock, GuardsAPlainCounter) {
    SpinLockClass lock;
    long counter = 0;
    constexpr int Threads = 4;
    constexpr int Rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < Rounds; ++i) {
                SpinLockerClass locker(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Four threads of 20000 rounds each: any lost update would leave the total below 80000.
    EXPECT_EQ(counter, long(Threads) * Rounds);
}

TEST(SpinLock, WaiterGetsTheLockAfterRelease) {
    SpinLockClass lock;
    lock.Lock();
    bool taken = false;
    std::thread waiter([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    // The sleep gives the waiter time to block in Lock before the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.Unlock();
    waiter.join();
    // The waiter's write is read only after join, which orders it.
    EXPECT_TRUE(taken);
}

TEST(SpinLock, PauseWaitsAboutOneMillisecond) {
    auto start = std::chrono::steady_clock::now();
    Pause_One_Millisecond();
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Only a lower bound is checked, so a longer wait also passes.
    EXPECT_GE(elapsed, std::chrono::microseconds(900));
}

} // namespace
