// Opening the output: refusals, the "off" state when no device opens, the service thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "mss/mss.h"
#include "tests/mss/wav_fixture.h"
#include "tests/support/child_process.h"

namespace {

MSS_WAVEFORMAT Format(U32 rate, U16 channels = 2, U16 bits = 16) {
    return MSS_Pcm_Format(rate, channels, bits);
}

TEST(OutputDevice, NoDeviceLeavesTheLayerOff) {
    auto result = vn::test::Run_In_Child([] {
        // OpenAL's own backend choice: none that exists, as on a machine without a card.
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        AIL_startup();
        MSS_Use_Device_Output();
        // The handle starts non-null so the check below proves that a failed open writes nullptr
        // back into it.
        HDIGDRIVER driver = reinterpret_cast<HDIGDRIVER>(1);
        MSS_WAVEFORMAT f = Format(44100);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) == 0) {
            return 1;
        }
        // A refusal must also leave a non-empty error message behind.
        if (driver != nullptr || AIL_last_error()[0] == 0) {
            return 2;
        }
        if (AIL_allocate_sample_handle(driver) != nullptr) {
            return 3;
        }
        if (AIL_open_3D_provider(1) == M3D_NOERR) {
            return 4;
        }
        if (AIL_allocate_3D_sample_handle(1) != nullptr) {
            return 5;
        }
        // With no output open, rendering yields zero frames instead of writing into the buffer.
        float out[64];
        if (MSS_Render_Loopback(out, 32) != 0) {
            return 6;
        }
        AIL_waveOutClose(driver);
        // Shutting down twice must be harmless and must leave no lock held.
        AIL_shutdown();
        AIL_shutdown();
        return MSS_Lock_Depth() == 0 ? 0 : 7;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}

// These counters are atomic because the end callback can run on the service thread while the test
// thread reads them.
std::atomic<int> service_calls{0};
std::atomic<int> background_seen{0};
std::thread::id test_thread;
// Counts every end-of-sample call, and separately the calls made from a thread other than the test
// thread while AIL_background reports 1.
void On_End(HSAMPLE) {
    ++service_calls;
    if (AIL_background() == 1 && std::this_thread::get_id() != test_thread) {
        ++background_seen;
    }
}

TEST(OutputDevice, ServiceThreadPlaysAndEndsSamples) {
    auto result = vn::test::Run_In_Child([] {
        // OpenAL's silent backend stands in for a card.
        setenv("ALSOFT_DRIVERS", "null", 1);
        test_thread = std::this_thread::get_id();
        AIL_startup();
        HDIGDRIVER driver = nullptr;
        // Mono 8-bit at 22050 Hz, unlike the stereo 16-bit default, shows that the driver keeps
        // the format it was asked for.
        MSS_WAVEFORMAT f = Format(22050, 1, 8);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) != 0) {
            return 10;
        }
        if (driver->rate != 22050 || driver->channels != 1 || driver->bits != 8) {
            return 11;
        }
        HSAMPLE sample = AIL_allocate_sample_handle(driver);
        std::string file =
            vn::test::Pcm_Wav(vn::test::Sine(440, 22050, 2205, 1), 22050, 1, 16); // 100 ms
        // Setting the data, registering the callback and starting happen under one lock, so the
        // service thread cannot reach the sample's end before the callback is in place.
        AIL_lock();
        AIL_set_named_sample_file(sample, "a.wav", file.data(), static_cast<U32>(file.size()), 0);
        AIL_register_EOS_callback(sample, On_End);
        AIL_start_sample(sample);
        AIL_unlock();
        // On the test thread, outside any callback, AIL_background must report 0.
        if (AIL_background() != 0) {
            return 12;
        }
        // Polls every 10 ms for up to 3 s, ample time for a 100 ms sample.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (AIL_sample_status(sample) != SMP_DONE && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (AIL_sample_status(sample) != SMP_DONE) {
            return 13;
        }
        // Exactly one end call is expected, and it must have come from the service thread.
        if (service_calls.load() != 1 || background_seen.load() != 1) {
            return 14;
        }
        // Closing while holding the lock does not wait on the service thread for ever.
        AIL_lock();
        AIL_waveOutClose(driver);
        AIL_unlock();
        AIL_shutdown();
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}

TEST(OutputDevice, FormatsAndTestSeams) {
    auto result = vn::test::Run_In_Child([] {
        MSS_WAVEFORMAT f = Format(44100);
        HDIGDRIVER driver = nullptr;
        // The loopback output is chosen but AIL_startup has not run yet, so this open must fail.
        MSS_Use_Loopback_Output(0);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) == 0) {
            return 1; // not started
        }
        AIL_startup();
        struct Bad {
            U32 rate;
            U16 channels;
            U16 bits;
        } bad[] = {{5512, 2, 16}, {0, 2, 16}, {44100, 0, 16}, {44100, 3, 16}, {44100, 2, 24}};
        for (const Bad& b : bad) {
            MSS_WAVEFORMAT g = Format(b.rate, b.channels, b.bits);
            if (AIL_waveOutOpen(&driver, nullptr, 0, &g) == 0 || driver != nullptr) {
                return 2;
            }
        }
        // A cap of 22050 Hz refuses a 44100 Hz open; setting the cap to 0 lifts it again.
        MSS_Set_Max_Open_Rate(22050);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) == 0) {
            return 3;
        }
        MSS_Set_Max_Open_Rate(0);
        // The emulated flag applies to the next open, and the driver reports it through
        // emulated_ds.
        MSS_Set_Next_Driver_Emulated(1);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) != 0 || driver->emulated_ds != 1) {
            return 4;
        }
        HDIGDRIVER second = nullptr;
        if (AIL_waveOutOpen(&second, nullptr, 0, &f) == 0) {
            return 5; // one output at a time
        }
        AIL_waveOutClose(driver);
        MSS_Set_Next_Driver_Emulated(0);
        if (AIL_waveOutOpen(&driver, nullptr, 0, &f) != 0 || driver->emulated_ds != 0) {
            return 6;
        }
        // Each call returns the previous value, so setting 1 returns the old 0 and setting 0 then
        // returns 1.
        if (AIL_set_preference(DIG_USE_WAVEOUT, 1) != 0 ||
            AIL_set_preference(DIG_USE_WAVEOUT, 0) != 1) {
            return 7;
        }
        AIL_shutdown();
        return 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
}

// Runs in the test process itself, so the lock depth must be zero both on entry and on exit.
TEST(Lock, IsRecursivePerThread) {
    EXPECT_EQ(MSS_Lock_Depth(), 0);
    AIL_lock();
    AIL_lock();
    EXPECT_EQ(MSS_Lock_Depth(), 2);
    std::atomic<bool> got{false};
    std::thread other([&] {
        AIL_lock();
        got = true;
        AIL_unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got.load());
    // One unlock leaves a depth of 1, so the other thread stays blocked until the second unlock.
    AIL_unlock();
    EXPECT_FALSE(got.load());
    AIL_unlock();
    other.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(MSS_Lock_Depth(), 0);
    AIL_unlock(); // unbalanced unlock is ignored
    EXPECT_EQ(MSS_Lock_Depth(), 0);
}

} // namespace
