// The delayed-release service, driven by a test clock and single passes (no sleeping).
#include "audio/delayed_release.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/threads/millisecond_clock.h"
#include "mss/mss.h"
#include "support/child_process.h"
#include "win32/system/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Atomic because a pass can run on another thread while the test moves the time, as in the lock
// test below.
std::atomic<DWORD> Fake_Now{100000};

class Counted : public RefCountedClass {
public:
    static inline std::atomic<int> Deleted{0};
    ~Counted() override { ++Deleted; }
};

class DelayedRelease : public ::testing::Test {
protected:
    // Routes the time to Fake_Now and resets MillisecondClockClass so it counts from its next
    // reading. TearDown puts the previous time source back.
    void SetUp() override {
        delayed_release::Reset_For_Test();
        Fake_Now = 100000;
        previous = win32::Set_Time_Source([] { return Fake_Now.load(); });
        MillisecondClockClass::Reset();
        Counted::Deleted = 0;
    }
    void TearDown() override {
        delayed_release::Reset_For_Test();
        win32::Set_Time_Source(previous);
    }
    win32::MillisecondSource previous;
};

TEST_F(DelayedRelease, NothingIsReleasedBeforeItsDelay) {
    auto* object = new Counted();
    Release_Later(object, 2000);
    EXPECT_TRUE(delayed_release::Is_Thread_Running());
    struct Step {
        DWORD advance;
        int released;
    };
    // An object goes when the elapsed time reaches its delay. Nothing goes after 0 or 1999 ms, and
    // the object is deleted at exactly 2000 ms; the streamed value is the elapsed time.
    for (Step s : {Step{0, 0}, Step{1999, 0}, Step{1, 1}}) {
        Fake_Now += s.advance;
        delayed_release::Run_One_Pass();
        EXPECT_EQ(Counted::Deleted, s.released) << Fake_Now - 100000;
    }
    EXPECT_EQ(delayed_release::Queued_Count(), 0);
}

TEST_F(DelayedRelease, DueTimePastTheClocksWrapIsWaitedFor) {
    MillisecondClockClass::Get_Milliseconds(); // the clock starts at its first reading
    Fake_Now += 0xFFFFFFFFu - 999u;            // 1000 ms before the clock wraps to 0
    ASSERT_EQ(MillisecondClockClass::Get_Milliseconds(), 0xFFFFFFFFu - 999u);
    auto* object = new Counted();
    Release_Later(object, 2000); // due at 1000 after the wrap
    struct Step {
        DWORD advance;
        int released;
    };
    // The due time 1000 is numerically below the hand-over time 0xFFFFFC18, so a plain comparison
    // would release at once. Instead the object waits until the clock passes 0 and reads 1000.
    for (Step s : {Step{0, 0}, Step{1000, 0}, Step{999, 0}, Step{1, 1}}) {
        Fake_Now += s.advance;
        delayed_release::Run_One_Pass();
        EXPECT_EQ(Counted::Deleted, s.released) << MillisecondClockClass::Get_Milliseconds();
    }
}

TEST_F(DelayedRelease, OnlyDueObjectsGoAndOtherReferencesKeepThemAlive) {
    auto* early = new Counted();
    auto* late = new Counted();
    auto* shared = new Counted();
    shared->Add_Ref();
    Release_Later(early, 2000);
    Release_Later(shared, 2000);
    Fake_Now += 1500;
    Release_Later(late, 2000);
    Release_Later(nullptr, 2000);
    Fake_Now += 500;
    // early and shared are due after 2000 ms, so the pass handles 2, but only early is deleted
    // because the test holds a second reference on shared. late and the null hand-over make up the
    // 2 still queued.
    EXPECT_EQ(delayed_release::Run_One_Pass(), 2);
    EXPECT_EQ(Counted::Deleted, 1);
    EXPECT_EQ(shared->Num_Refs(), 1);
    EXPECT_EQ(delayed_release::Queued_Count(), 2);
    Fake_Now += 1500;
    EXPECT_EQ(delayed_release::Run_One_Pass(), 2);
    EXPECT_EQ(Counted::Deleted, 2);
    shared->Release_Ref();
}

TEST_F(DelayedRelease, StopReleasesTheRestAndLaterHandOversAtOnce) {
    auto* queued = new Counted();
    Release_Later(queued, 2000);
    const auto start = std::chrono::steady_clock::now();
    // Stopping releases what is queued without waiting out its 2000 ms delay or the 20000
    // argument, as the one-second bound checks. Afterwards each hand-over is released at once and
    // nothing is queued.
    Stop_Release_Thread(20000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(delayed_release::Is_Stopped());
    EXPECT_FALSE(delayed_release::Is_Thread_Running());
    EXPECT_EQ(Counted::Deleted, 1);
    Release_Later(new Counted(), 2000);
    EXPECT_EQ(Counted::Deleted, 2);
    EXPECT_EQ(delayed_release::Queued_Count(), 0);
}

TEST_F(DelayedRelease, ReleaseAllNowStopsTheService) {
    Release_Later(new Counted(), 2000);
    Release_Later(new Counted(), 2000);
    // Releases both queued objects and stops the service, so the third hand-over is deleted during
    // the call.
    Release_All_Now();
    EXPECT_EQ(Counted::Deleted, 2);
    Release_Later(new Counted(), 2000);
    EXPECT_EQ(Counted::Deleted, 3);
}

// An object whose destructor takes the sound system's lock.
class LockingObject : public RefCountedClass {
public:
    static inline std::atomic<bool> InDestructor{false};
    ~LockingObject() override {
        // Set before taking the lock so the main thread can see that the pass has reached the
        // point where it blocks.
        InDestructor = true;
        AIL_lock();
        AIL_unlock();
    }
};

TEST_F(DelayedRelease, ReleasingDoesNotHoldTheQueueAgainstTheSoundSystemLock) {
    vn::test::ChildResult result = vn::test::Run_In_Child([] {
        // A deadlock ends with SIGALRM after 10 seconds instead of hanging; result.exited is then
        // false and the signal is reported.
        alarm(10);
        Release_Later(new LockingObject(), 2000);
        Fake_Now += 2000;
        AIL_lock();
        // The pass runs elsewhere and its release waits for the lock held here...
        std::thread pass([] { delayed_release::Run_One_Pass(); });
        // Once the pass is inside the destructor it is blocked on the lock held here. If it also
        // held the queue, the next hand-over would wait on it and neither thread could go on.
        while (!LockingObject::InDestructor) {
            std::this_thread::yield();
        }
        // ...while this thread hands over another object.
        Release_Later(new Counted(), 2000);
        AIL_unlock();
        pass.join();
        // Exit 0 only when exactly the Counted handed over during the blocked pass is still
        // queued.
        return delayed_release::Queued_Count() == 1 ? 0 : 2;
    });
    EXPECT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_code, 0);
}

} // namespace
