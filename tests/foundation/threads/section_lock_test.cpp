/*
 * Tests SectionLockClass with its scoped SectionLockerClass, and SystemMutexClass with
 * MutexLockerClass. The section lock may be taken again by its owning thread, counting each nested
 * hold, while another thread blocks until the count is back to zero; four threads then show that
 * 80000 guarded increments all land. The mutex tests check that Wait counts nested successful
 * waits and Release undoes them, and that a locker whose timed wait failed releases nothing while
 * a successful one releases at the end of its scope.
 */
#include "foundation/threads/section_lock.h"
#include "foundation/threads/system_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(SectionLock, ReentrantForItsOwnerAndExclusiveForOthers) {
    SectionLockClass lock;
    EXPECT_EQ(lock.Get_Lock_Count(), 0);
    std::atomic<bool> other_entered{false};
    std::thread other;
    {
        SectionLockerClass outer(lock);
        SectionLockerClass inner(lock);
        EXPECT_EQ(lock.Get_Lock_Count(), 2);
        // Started while this thread holds the lock twice; the 30 ms sleep gives it time to block.
        other = std::thread([&] {
            SectionLockerClass locker(lock);
            other_entered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(other_entered);
    }
    // Both lockers left scope, so the count reached zero and the other thread could enter.
    other.join();
    EXPECT_TRUE(other_entered);
    EXPECT_EQ(lock.Get_Lock_Count(), 0);
}

TEST(SectionLock, KeepsConcurrentUpdatesWhole) {
    SectionLockClass lock;
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                SectionLockerClass locker(lock);
                ++total;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 80000);
    EXPECT_EQ(lock.Get_Lock_Count(), 0);
}

TEST(SystemMutex, WaitAndReleaseCount) {
    SystemMutexClass mutex("section_lock_test_counts");
    ASSERT_TRUE(mutex.Is_Valid());
    // Wait(0) only polls, while 0xFFFFFFFF waits with no limit; both succeed for the owner and
    // each adds one hold.
    EXPECT_TRUE(mutex.Wait(0));
    EXPECT_TRUE(mutex.Wait(0xFFFFFFFF));
    EXPECT_EQ(mutex.Get_Lock_Count(), 2);
    mutex.Release();
    mutex.Release();
    EXPECT_EQ(mutex.Get_Lock_Count(), 0);
}

TEST(SystemMutex, LockerThatTimedOutDoesNotRelease) {
    SystemMutexClass mutex(nullptr);
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread owner([&] {
        mutex.Wait(0xFFFFFFFF);
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
        mutex.Release();
    });
    // The locker below must run only once the owner thread really holds the mutex.
    while (!held) {
        std::this_thread::yield();
    }
    {
        // The owner thread keeps the mutex, so the 20 ms wait times out.
        MutexLockerClass locker(mutex, 20);
        EXPECT_TRUE(locker.Has_Failed());
    }
    // Had the locker released, the owner's own release would now fail and a wait succeed.
    EXPECT_FALSE(mutex.Wait(0));
    done = true;
    owner.join();
    {
        // The owner has released, so this locker gets the mutex.
        MutexLockerClass locker(mutex, 1000);
        EXPECT_FALSE(locker.Has_Failed());
    }
    bool other_got_it = false;
    // Checked from a new thread because nested waits by the owner succeed, so a wait on this
    // thread would pass even if the locker still held the mutex.
    std::thread([&] {
        other_got_it = mutex.Wait(0);
        if (other_got_it) {
            mutex.Release();
        }
    }).join();
    EXPECT_TRUE(other_got_it) << "the locker released at the end of its scope";
}

} // namespace
