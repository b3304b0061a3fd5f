/*
 * Tests WorkerThreadClass, a base whose subclasses supply Thread_Function and which runs it on a
 * thread of its own. While the thread runs it is registered in the thread list under the object's
 * name, and it is unregistered when it ends. Stop ends the loop of a cooperating thread through
 * the run flag and waits up to the given milliseconds; on timeout it leaves the thread running and
 * writes a message naming it to the debug output. The fixture captures that output through
 * win32::Set_Debug_Output_Sink and resets the global flag that releases StubbornThread. Helpers
 * search the thread list and poll a condition for up to about five seconds.
 */
#include "foundation/threads/thread_list.h"
#include "foundation/threads/worker_thread.h"

#include "win32/debug/debug.h"
#include "win32/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Scans records by index until Get_Thread_Record fails, and reports the matching record's id when
// asked.
bool Is_Registered(const std::string& name, uint32_t* id = nullptr) {
    ThreadRecordStruct record{};
    for (int index = 0; Get_Thread_Record(index, &record); ++index) {
        if (name == record.Name) {
            if (id != nullptr) {
                *id = record.ThreadId;
            }
            return true;
        }
    }
    return false;
}

// Polls once a millisecond for up to 5000 tries, then checks one last time.
template <typename Condition> bool Eventually(Condition condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A worker that loops politely while its run flag is set.
class LoopingThread : public WorkerThreadClass {
public:
    explicit LoopingThread(const char* name) : WorkerThreadClass(name) {}
    // Stopping here, while the derived members still exist, ends the loop before passes and
    // started are destroyed.
    ~LoopingThread() override { Stop(3000); }
    std::atomic<int> passes{0};
    std::atomic<bool> started{false};

protected:
    int Thread_Function() override {
        started = true;
        while (Is_Run_Flag_Set()) {
            ++passes;
            Sleep_Milliseconds(1);
        }
        return 0;
    }
};

// A worker that ignores its run flag until the test lets it go.
std::atomic<bool> release_stubborn{false};
// Kept global because a StubbornThread may still be running after its object was deleted.
std::atomic<int> stubborn_work{0};

class StubbornThread : public WorkerThreadClass {
public:
    explicit StubbornThread(const char* name) : WorkerThreadClass(name) {}
    std::atomic<bool> started{false};

protected:
    int Thread_Function() override {
        started = true;
        // Ignores the run flag, so Stop cannot end it.
        while (!release_stubborn) {
            ++stubborn_work; // only shared state: the derived part may be gone
            Sleep_Milliseconds(1);
        }
        return 0;
    }
};

// Records debugger output for the length of a test.
class WorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        release_stubborn = false;
        // The sink may be called from a worker thread, so the text is appended under the mutex.
        win32::Set_Debug_Output_Sink([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            output += text;
        });
    }
    void TearDown() override {
        // Lets any stubborn thread left running finish after the test.
        release_stubborn = true;
        win32::Set_Debug_Output_Sink({});
    }
    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex);
        return output;
    }
    std::mutex mutex;
    std::string output;
};

TEST_F(WorkerThreadTest, StartRunsRegisteredAndStopEndsIt) {
    LoopingThread thread("Texture loader thread");
    EXPECT_FALSE(thread.Is_Running());
    // A new object reports THREAD_PRIORITY_NORMAL; the priority set before Start is the one the
    // running thread reports.
    EXPECT_EQ(thread.Get_Priority(), THREAD_PRIORITY_NORMAL);
    thread.Set_Priority(-4);
    ASSERT_TRUE(thread.Start());
    // A second Start while running fails.
    EXPECT_FALSE(thread.Start()) << "already running";
    EXPECT_TRUE(thread.Is_Running());
    // Waiting for a few passes shows the thread has run and registered itself.
    ASSERT_TRUE(Eventually([&] { return thread.passes > 2; }));
    uint32_t id = 0;
    EXPECT_TRUE(Is_Registered("Texture loader thread", &id));
    EXPECT_EQ(id, thread.Get_Thread_Id());
    // The registered id is the worker's own, not the test thread's.
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(thread.Get_Priority(), -4);

    EXPECT_TRUE(thread.Stop(3000));
    EXPECT_FALSE(thread.Is_Running());
    // After a clean stop the id is 0, the record is gone and no debug output was written.
    EXPECT_EQ(thread.Get_Thread_Id(), 0u);
    EXPECT_FALSE(Is_Registered("Texture loader thread"));
    EXPECT_TRUE(Output().empty());

    // It can run again.
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Stop(3000));
}

TEST_F(WorkerThreadTest, StopRightAfterStartIsNotLost) {
    for (int i = 0; i < 50; ++i) {
        LoopingThread thread("quick");
        // Stop may come before the thread function starts, yet each round must still end within
        // 3000 ms.
        ASSERT_TRUE(thread.Start());
        EXPECT_TRUE(thread.Stop(3000)) << "round " << i;
    }
}

TEST_F(WorkerThreadTest, StopWithoutAThreadReturnsAtOnce) {
    WorkerThreadClass idle(nullptr);
    // A null name becomes "No name", and stopping with no thread returns true even with no time
    // allowed.
    EXPECT_STREQ(idle.Get_Name(), "No name");
    EXPECT_TRUE(idle.Stop(0));
    EXPECT_FALSE(idle.Is_Running());
}

TEST_F(WorkerThreadTest, NullNameRegistersAsNoName) {
    struct Recorder : WorkerThreadClass {
        Recorder() : WorkerThreadClass(nullptr) {}
        std::atomic<bool> seen{false};
        int Thread_Function() override {
            // Checked from inside the thread, while it is registered.
            seen = Is_Registered("No name");
            return 0;
        }
    } recorder;
    ASSERT_TRUE(recorder.Start());
    EXPECT_TRUE(recorder.Stop(3000));
    EXPECT_TRUE(recorder.seen);
}

TEST_F(WorkerThreadTest, ThreadThatIgnoresItsStopIsLeftRunningAndReported) {
    StubbornThread thread("stubborn");
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return thread.started.load(); }));
    auto begin = std::chrono::steady_clock::now();
    // The zero timeout gives up at once and reports failure; the thread is not killed, its quoted
    // name appears in the debug output, and it stays registered.
    EXPECT_FALSE(thread.Stop(0));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_TRUE(thread.Is_Running()) << "never killed";
    EXPECT_NE(Output().find("\"stubborn\""), std::string::npos);
    EXPECT_TRUE(Is_Registered("stubborn"));

    EXPECT_FALSE(thread.Stop(30)) << "still running";
    release_stubborn = true;
    // Once the thread ends by itself, Stop succeeds and the record is removed.
    EXPECT_TRUE(thread.Stop(3000)) << "it ended after all";
    EXPECT_FALSE(thread.Is_Running());
    EXPECT_FALSE(Is_Registered("stubborn"));
}

TEST_F(WorkerThreadTest, DeletingAnObjectWhoseThreadHangsKeepsItsStorage) {
    auto* thread = new StubbornThread("hanging");
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(Eventually([&] { return thread->started.load(); }));
    delete thread; // waits 3000 ms, then leaves the thread running on kept storage
    EXPECT_NE(Output().find("\"hanging\""), std::string::npos);
    EXPECT_TRUE(Is_Registered("hanging"));
    // When it ends, the thread still writes its id and state into the object's kept storage.
    release_stubborn = true;
    // The released thread ends on its own and its record goes away.
    EXPECT_TRUE(Eventually([] { return !Is_Registered("hanging"); }));
}

TEST_F(WorkerThreadTest, ExceptionFilterAnsweringOneEndsTheThreadNormally) {
    // Static, so the lambda can write it without a capture.
    static std::atomic<uint32_t> seen_code{0};
    struct Thrower : WorkerThreadClass {
        Thrower()
            : WorkerThreadClass("thrower", [](uint32_t code, void*) {
                  seen_code = code;
                  // Returning 1 makes the thrown exception end the thread normally, so Stop
                  // succeeds, the record is removed and the id returns to 0.
                  return 1;
              }) {}
        int Thread_Function() override { throw std::runtime_error("bad data"); }
    } thrower;
    ASSERT_TRUE(thrower.Start());
    EXPECT_TRUE(thrower.Stop(3000));
    // A C++ exception reaches the filter with CPP_EXCEPTION_CODE.
    EXPECT_EQ(seen_code, WorkerThreadClass::CPP_EXCEPTION_CODE);
    EXPECT_FALSE(Is_Registered("thrower"));
    EXPECT_EQ(thrower.Get_Thread_Id(), 0u);
}

TEST_F(WorkerThreadTest, LongNamesAreCut) {
    std::string long_name(100, 'w');
    WorkerThreadClass thread(long_name.c_str());
    // A 100-character name is cut to 66 characters.
    EXPECT_EQ(std::string(thread.Get_Name()), std::string(66, 'w'));
}

TEST(SleepMilliseconds, SleepsAtLeastThatLong) {
    auto begin = std::chrono::steady_clock::now();
    Sleep_Milliseconds(10);
    // Only a lower bound is checked, so a longer sleep also passes.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(10));
}

} // namespace
