/*
 * Tests a Win32-style threading layer built on pthreads, where threads come from
 * win32::Begin_Thread and events and mutexes come from the usual Win32 calls. The tests cover
 * thread names and ids, join, detach and close, and thread and process priorities. They also cover
 * auto- and manual-reset events, recursive mutexes and named mutexes that another process sees
 * through a lock file. Each test creates and closes its own handles, and only the named objects
 * are shared beyond one handle.
 */
#include "win32/files/files.h"
#include "win32/threads/threads.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Filled in on the new thread by Record_Name and read only after a successful join. The 32-byte
// buffer is larger than a Linux thread name can be, so any shortening seen comes from the layer.
struct NameProbe {
    char name[32] = {};
    DWORD id = 0;
};

void Record_Name(void* argument) {
    auto* probe = static_cast<NameProbe*>(argument);
    // Reads back the name the thread really carries, so the test checks what Begin_Thread set
    // rather than what it was asked for.
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    probe->id = GetCurrentThreadId();
}

// Keeps a thread running until the test stores true. The atomic must outlive the thread, and the 1
// ms sleep keeps the loop from spinning.
void Wait_For_Flag(void* argument) {
    auto* release = static_cast<std::atomic<bool>*>(argument);
    while (!release->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(Threads, StartWithAShortenedNameAndAnIdOfTheirOwn) {
    NameProbe probe;
    HANDLE thread = win32::Begin_Thread(&Record_Name, &probe, "Texture loader thread");
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(win32::Join_Thread(thread, 5000));
    // The 21-character name is cut to its first 15 characters, trailing space included, because
    // the 16th byte of a Linux thread name is the terminator.
    EXPECT_STREQ(probe.name, "Texture loader ");
    EXPECT_NE(probe.id, 0u);
    EXPECT_NE(probe.id, GetCurrentThreadId());
    // Thread ids are the kernel ids from gettid.
    EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid()));
    // A joined thread's handle stays valid and signaled until CloseHandle, after which waits on it
    // fail.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_EQ(win32::Begin_Thread(nullptr, nullptr, "x"), nullptr);
}

TEST(Threads, JoinTimesOutWhileTheThreadRunsAndDetachLeavesItRunning) {
    std::atomic<bool> release{false};
    HANDLE thread = win32::Begin_Thread(&Wait_For_Flag, &release, "waiter");
    ASSERT_NE(thread, nullptr);
    // A 20 ms join fails while the thread waits for release, and the handle stays usable, as the
    // next wait shows.
    EXPECT_FALSE(win32::Join_Thread(thread, 20));
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(win32::Is_Thread_Active(thread));
    // Detaching neither ends the thread nor invalidates the handle: it still reports active and
    // can still be waited on and closed.
    EXPECT_TRUE(win32::Detach_Thread(thread));
    EXPECT_TRUE(win32::Is_Thread_Active(thread));
    release = true;
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_FALSE(win32::Is_Thread_Active(thread));
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, ClosingTheHandleOfARunningThreadDoesNotEndIt) {
    // Static because the lambda captures nothing, and these flags must stay valid for a thread
    // whose handle is closed while it runs.
    static std::atomic<bool> release{false};
    static std::atomic<bool> finished{false};
    HANDLE thread = win32::Begin_Thread(
        [](void*) {
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            finished = true;
        },
        nullptr, "orphan");
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    release = true;
    // The handle is already closed and cannot be waited on, so the test polls up to 5000 times at
    // 1 ms, about 5 s.
    for (int i = 0; i < 5000 && !finished; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(finished);
}

TEST(Threads, PrioritiesAreRememberedAndAlwaysAccepted) {
    std::atomic<bool> release{false};
    HANDLE thread = win32::Begin_Thread(&Wait_For_Flag, &release, "priority");
    ASSERT_NE(thread, nullptr);
    // New threads start at normal priority, and a set value such as -4 is read back unchanged.
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, -4));
    EXPECT_EQ(GetThreadPriority(thread), -4);
    release = true;
    EXPECT_TRUE(win32::Join_Thread(thread, 5000));
    CloseHandle(thread);

    // The current thread and process values are each put back to normal, so later tests start from
    // the defaults.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), REALTIME_PRIORITY_CLASS);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(SetThreadPriority(nullptr, 0));
}

TEST(Events, AutoResetReleasesOneWaitAndManualResetStaysSet) {
    HANDLE automatic = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);

    // Auto-reset: created unset, and one successful wait consumes the signal, so the next
    // zero-timeout wait times out.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(automatic));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    // Manual-reset and created set, so it stays signaled through any number of waits until
    // ResetEvent.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(automatic, 30), WAIT_TIMEOUT);
    // 29 rather than 30 ms allows a millisecond of rounding between the wait and steady_clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));

    // The main thread is already blocked in the infinite wait when this thread sets the event
    // about 20 ms later, so a set from another thread must wake it.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(automatic);
    });
    EXPECT_EQ(WaitForSingleObject(automatic, INFINITE), WAIT_OBJECT_0);
    setter.join();

    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_TRUE(CloseHandle(manual));
    // The closed handle is now stale: the call fails and sets ERROR_INVALID_HANDLE.
    EXPECT_FALSE(SetEvent(automatic));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Events, NamedEventsAreSharedWithinTheProcess) {
    HANDLE first = CreateEventA(nullptr, FALSE, FALSE, "OVAUDIO_TIMER_SYNC_TEST");
    ASSERT_NE(first, nullptr);
    // The first create of a name clears the last error, and the second returns a distinct handle
    // to the same event with ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, "OVAUDIO_TIMER_SYNC_TEST");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(first, second);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    // Closing one handle leaves the shared event usable through the other.
    CloseHandle(first);
    SetEvent(second);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    CloseHandle(second);

    // A name in use by a mutex is not an event.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "threads_test_shared_name");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "threads_test_shared_name"), nullptr);
    CloseHandle(mutex);
}

TEST(Mutexes, RecursiveForTheOwnerAndExclusiveForOthers) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    // The owner can acquire twice, so it needs two releases, and a third release fails.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);

    DWORD other_result = 0;
    std::thread([&] { other_result = WaitForSingleObject(mutex, 20); }).join();
    EXPECT_EQ(other_result, WAIT_TIMEOUT);

    BOOL foreign_release = TRUE;
    // A release from a thread that does not own the mutex fails and leaves ownership unchanged.
    std::thread([&] { foreign_release = ReleaseMutex(mutex); }).join();
    EXPECT_FALSE(foreign_release);

    EXPECT_TRUE(ReleaseMutex(mutex));
    // After one of two releases the mutex is still held.
    std::thread([&] { other_result = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other_result, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    // Once fully released, another thread acquires it and releases it before ending.
    std::thread([&] {
        other_result = WaitForSingleObject(mutex, 0);
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(other_result, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(Mutexes, InitialOwnerHoldsTheNewMutex) {
    // TRUE makes the creating thread owner at once, without a wait.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD other_result = 0;
    std::thread([&] { other_result = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other_result, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

// Another process takes the same lock file as a fresh open would.
int Open_Lock_File(const char* name) {
    // The path is the temp folder, or /tmp if TMPDIR is unset, plus "/vnconfig-mutex-" + name +
    // ".lock". Without O_CREAT the open only succeeds if the file already exists, and it returns
    // -1 otherwise.
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder != nullptr ? folder : "/tmp") + "/vnconfig-mutex-" + name + ".lock";
    return open(path.c_str(), O_RDWR | O_CLOEXEC);
}

TEST(Mutexes, NamedMutexExcludesAnotherProcess) {
    const char* name = "threads_test_cross_process";
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);

    // While the parent owns the mutex, a child's non-blocking exclusive flock must fail with
    // EWOULDBLOCK. The code 10 means the file was missing and 11 means any other outcome.
    auto held = vn::test::Run_In_Child([&] {
        int file = Open_Lock_File(name);
        if (file < 0) {
            return 10;
        }
        return flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 11;
    });
    EXPECT_TRUE(held.exited);
    EXPECT_EQ(held.exit_code, 0);
    EXPECT_TRUE(ReleaseMutex(mutex));

    // The roles are now reversed. The child holds the lock for 300 ms and writes a byte only once
    // it has the lock, so the parent tests while the lock is held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int file = Open_Lock_File(name);
        if (file < 0 || flock(file, LOCK_EX) != 0) {
            _exit(10);
        }
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) {
            _exit(11);
        }
        usleep(300000);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // The child's lock blocks the parent's 50 ms wait.
    EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child's exit closed its descriptor and dropped its flock, so the wait succeeds.
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    close(ready[0]);
    close(ready[1]);
    CloseHandle(mutex);
}

TEST(Handles, UnknownHandlesFailCleanly) {
    int dummy = 0;
    // The address of a local int was never issued as a handle, and each call must reject it
    // instead of treating it as an object.
    HANDLE bogus = &dummy;
    EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(win32::Is_Object_Handle(bogus));
    EXPECT_FALSE(win32::Close_Object_Handle(bogus));
    EXPECT_FALSE(win32::Join_Thread(bogus, 0));
    EXPECT_FALSE(ReleaseMutex(bogus));
}

} // namespace
