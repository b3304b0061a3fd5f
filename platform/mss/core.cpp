// Start-up, the lock, preferences, file callbacks, WAV information and the output driver.
#include <chrono>
#include <cstring>

#include "mss/mix.h"
#include "mss/quiet_output.h"
#include "mss/wav.h"

namespace vn::mss {

namespace {

// Per-thread count of holds on the state mutex taken through AIL_lock or the service loop;
// AIL_unlock ignores a call while it is zero, so an unmatched unlock never releases the mutex.
thread_local int lock_depth = 0;
// True only while a service step runs on this thread; AIL_background reports it.
thread_local bool in_background = false;

// Runs on the thread AIL_waveOutOpen starts for device output. AIL_waveOutClose holds the lock
// while it joins this thread, so the loop waits at most 5 ms for the mutex and then rechecks
// service_stop instead of blocking on the mutex.
void Service_Loop() {
    State& st = St();
    while (!st.service_stop.load()) {
        if (st.mutex.try_lock_for(std::chrono::milliseconds(5))) {
            // Counted as held so calls made during the step on this thread see the lock through
            // MSS_Lock_Depth.
            ++lock_depth;
            Set_Background(true);
            // About 90 ms queued ahead at 44.1 kHz.
            Service_Step(4096);
            Set_Background(false);
            --lock_depth;
            st.mutex.unlock();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Called with the lock held. When the service thread itself closes the output, for example from an
// end callback, joining would wait on itself, so the thread is detached instead.
void Stop_Service() {
    State& st = St();
    if (!st.service.joinable()) {
        return;
    }
    st.service_stop.store(true);
    if (st.service.get_id() == std::this_thread::get_id()) {
        st.service.detach();
    } else {
        st.service.join();
    }
    // Cleared so the thread started by a later open does not exit at once.
    st.service_stop.store(false);
}

// Accepts format tag 1 only, with 1 or 2 channels, 8 or 16 bits and 8000 to 192000 Hz; a max_rate
// of 0 sets no further cap. For example, 48000 Hz with a max_rate of 44100 is refused.
bool Format_Acceptable(const MSS_WAVEFORMAT& f, U32 max_rate) {
    if (f.format_tag != 1 || f.channels < 1 || f.channels > 2) {
        return false;
    }
    if (f.bits_per_sample != 8 && f.bits_per_sample != 16) {
        return false;
    }
    if (f.samples_per_sec < 8000 || f.samples_per_sec > 192000) {
        return false;
    }
    return max_rate == 0 || f.samples_per_sec <= max_rate;
}

} // namespace

Driver::Driver() = default;
Driver::~Driver() = default;

State& St() {
    // Never destroyed, so a shut-down run at exit after static destruction stays safe.
    static State* state = new State;
    return *state;
}

// AIL_last_error hands out this string's buffer, which stays valid until the next error is set.
void Set_Error(const char* text) {
    St().last_error = text;
}
void Set_Background(bool on) {
    in_background = on;
}

// Builds a zero-terminated attribute list, at most 13 entries. A loopback device also needs its
// channel layout and sample type, which are stereo float, the same pair checked before opening.
// The first call creates the context and makes it current; later calls reset the device with the
// new attributes.
bool Apply_Output_Attributes(Driver* driver, bool hrtf) {
    ALCint attrs[16];
    int n = 0;
    if (driver->loopback) {
        attrs[n++] = ALC_FORMAT_CHANNELS_SOFT;
        attrs[n++] = ALC_STEREO_SOFT;
        attrs[n++] = ALC_FORMAT_TYPE_SOFT;
        attrs[n++] = ALC_FLOAT_SOFT;
    }
    attrs[n++] = ALC_FREQUENCY;
    attrs[n++] = static_cast<ALCint>(driver->device_rate);
    attrs[n++] = ALC_HRTF_SOFT;
    attrs[n++] = hrtf ? ALC_TRUE : ALC_FALSE;
    attrs[n++] = ALC_OUTPUT_LIMITER_SOFT;
    attrs[n++] = ALC_FALSE;
    attrs[n++] = ALC_MAX_AUXILIARY_SENDS;
    attrs[n++] = 2;
    attrs[n++] = 0;
    bool ok;
    if (driver->context == nullptr) {
        driver->context = alcCreateContext(driver->device, attrs);
        ok = driver->context != nullptr && alcMakeContextCurrent(driver->context);
    } else {
        ok = alcResetDeviceSOFT(driver->device, attrs);
    }
    // HRTF is read back after either path, because the device may not honour the request.
    ALCint status = 0;
    alcGetIntegerv(driver->device, ALC_HRTF_SOFT, 1, &status);
    driver->hrtf = status == ALC_TRUE;
    return ok;
}

// Ended voices are only collected during the 2D and 3D passes and are notified afterwards, so end
// callbacks run after every bus has been serviced. An `ahead` of 0 mixes nothing new; it still
// reclaims played buffers and ends voices whose last frame has played.
void Service_Step(uint32_t ahead) {
    State& st = St();
    std::vector<Voice*> ended;
    if (st.driver != nullptr) {
        Service_2D(st.driver, ahead, &ended);
    }
    Service_3D(&ended);
    for (Voice* voice : ended) {
        voice->Notify_End();
    }
}

} // namespace vn::mss

using namespace vn::mss;

void AIL_lock() {
    St().mutex.lock();
    ++lock_depth;
}

void AIL_unlock() {
    if (lock_depth <= 0) {
        return;
    }
    --lock_depth;
    St().mutex.unlock();
}

S32 MSS_Lock_Depth() {
    return lock_depth;
}
S32 AIL_background() {
    return in_background ? 1 : 0;
}

// Only sets the flag. AIL_waveOutOpen refuses with MSS_WAVEOUT_NODRIVER until it is set.
void AIL_startup() {
    Locked lock;
    St().started = true;
}

void AIL_shutdown() {
    State& st = St();
    Locked lock;
    if (st.driver != nullptr) {
        AIL_waveOutClose(st.driver);
    }
    st.started = false;
}

// Answers the previous value. A number out of range stores nothing and answers 0, which looks the
// same as an earlier value of 0.
S32 AIL_set_preference(U32 number, S32 value) {
    Locked lock;
    if (number >= MSS_PREFERENCE_COUNT) {
        return 0;
    }
    S32 previous = St().preferences[number];
    St().preferences[number] = value;
    return previous;
}

S32 AIL_get_preference(U32 number) {
    Locked lock;
    return number < MSS_PREFERENCE_COUNT ? St().preferences[number] : 0;
}

// The pointer is used after the lock is released, so another thread setting an error can replace
// the text behind it.
const char* AIL_last_error() {
    Locked lock;
    return St().last_error.c_str();
}

void AIL_set_file_callbacks(AIL_file_open_callback open, AIL_file_close_callback close,
                            AIL_file_seek_callback seek, AIL_file_read_callback read) {
    Locked lock;
    State& st = St();
    st.file_open = open;
    st.file_close = close;
    st.file_seek = seek;
    st.file_read = read;
}

// Only the header is parsed. The data and initial pointers point into the caller's buffer, so that
// buffer must outlive `info`. Fields that are not set stay zero.
S32 AIL_WAV_info(const void* data, U32 length, AILSOUNDINFO* info) {
    WavInfo wav;
    if (info == nullptr ||
        !Parse_Wav(static_cast<const uint8_t*>(data), length, WavScope::Header, &wav)) {
        return 0;
    }
    *info = AILSOUNDINFO{};
    info->format = wav.format;
    info->initial_ptr = data;
    info->data_ptr = static_cast<const uint8_t*>(data) + wav.data_offset;
    info->data_len = wav.data_length;
    info->rate = wav.rate;
    info->bits = wav.bits;
    info->channels = wav.channels;
    info->samples = wav.frames;
    info->block_size = wav.block_align;
    return 1;
}

void AIL_stop_timer(HTIMER) {}
void AIL_release_timer_handle(HTIMER) {}

void MSS_Use_Device_Output() {
    Locked lock;
    St().use_loopback = false;
}

// A rate of 0 makes the next open use the requested format's rate. Like the other output settings,
// this takes effect only at the next AIL_waveOutOpen.
void MSS_Use_Loopback_Output(U32 rate) {
    Locked lock;
    St().use_loopback = true;
    St().loopback_rate = rate;
}

void MSS_Set_Next_Driver_Emulated(S32 flag) {
    Locked lock;
    St().next_emulated = flag;
}

void MSS_Set_Max_Open_Rate(U32 hertz) {
    Locked lock;
    St().max_open_rate = hertz;
}

// An empty name makes the open pass nullptr, which selects the default device.
void MSS_Set_Output_Device(const char* name) {
    Locked lock;
    St().device_name = name != nullptr ? name : "";
}

// The outputs are cleared first, so the caller sees null on every failure. Checks run in order:
// format, then start-up, then whether an output is already open.
S32 AIL_waveOutOpen(HDIGDRIVER* out, void** wave_out, S32, const MSS_WAVEFORMAT* format) {
    Locked lock;
    State& st = St();
    if (out != nullptr) {
        *out = nullptr;
    }
    if (wave_out != nullptr) {
        *wave_out = nullptr;
    }
    if (out == nullptr || format == nullptr || !Format_Acceptable(*format, st.max_open_rate)) {
        Set_Error("Output format not supported");
        return MSS_WAVEOUT_BADFORMAT;
    }
    if (!st.started) {
        Set_Error("Sound system not started");
        return MSS_WAVEOUT_NODRIVER;
    }
    if (st.driver != nullptr) {
        Set_Error("Output device already allocated");
        return MSS_WAVEOUT_ALLOCATED;
    }
    auto driver = std::make_unique<Driver>();
    driver->loopback = st.use_loopback;
    // With loopback at 48000 and a 22050 Hz format, the device runs at 48000 while driver->rate
    // keeps 22050.
    driver->device_rate =
        driver->loopback && st.loopback_rate != 0 ? st.loopback_rate : format->samples_per_sec;
    driver->device = Open_Device_Quietly(st.device_name.empty() ? nullptr : st.device_name.c_str(),
                                         driver->loopback);
    if (driver->device == nullptr) {
        if (!driver->loopback) {
            // Only device output reports a missing device here.
            Report_No_Output();
        }
        Set_Error("No output device");
        return MSS_WAVEOUT_NODRIVER;
    }
    if (driver->loopback &&
        !alcIsRenderFormatSupportedSOFT(driver->device, static_cast<ALCsizei>(driver->device_rate),
                                        ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(driver->device);
        Set_Error("Output format not supported");
        return MSS_WAVEOUT_BADFORMAT;
    }
    // The bus is created after the context has been made current, because its source is generated
    // in the current context.
    driver->bus = std::make_unique<Bus>();
    if (!Apply_Output_Attributes(driver.get(), false) || !driver->bus->Create()) {
        if (driver->context != nullptr) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(driver->context);
        }
        alcCloseDevice(driver->device);
        Set_Error("Output device could not be started");
        return MSS_WAVEOUT_NODRIVER;
    }
    driver->efx = alcIsExtensionPresent(driver->device, "ALC_EXT_EFX") == ALC_TRUE;
    if (alIsExtensionPresent("AL_EXT_source_distance_model")) {
        alEnable(AL_SOURCE_DISTANCE_MODEL);
    }
    driver->emulated_ds = st.next_emulated;
    driver->rate = format->samples_per_sec;
    driver->channels = format->channels;
    driver->bits = format->bits_per_sample;
    // The Driver moves into the state only after every step has succeeded; earlier returns free it
    // through the unique_ptr.
    st.driver = driver.release();
    *out = st.driver;
    // Loopback output gets no thread; MSS_Render_Loopback drives its servicing.
    if (!st.driver->loopback) {
        st.service = std::thread(Service_Loop);
    }
    return MSS_WAVEOUT_NOERR;
}

void AIL_waveOutClose(HDIGDRIVER handle) {
    Locked lock;
    State& st = St();
    // A stale handle or another output's handle is ignored.
    if (!MSS_Is_Handle(handle) || handle != st.driver) {
        return;
    }
    // The thread is stopped first so it cannot service a driver that is being torn down.
    Stop_Service();
    Driver* driver = st.driver;
    if (st.open_provider != 0) {
        AIL_close_3D_provider(st.open_provider);
    }
    // Each release removes the last entry from driver->samples, which lets this loop end.
    while (!driver->samples.empty()) {
        AIL_release_sample_handle(static_cast<MssSample*>(driver->samples.back()));
    }
    driver->bus->Destroy();
    if (!driver->spare_slots.empty()) {
        alDeleteAuxiliaryEffectSlots(static_cast<ALsizei>(driver->spare_slots.size()),
                                     driver->spare_slots.data());
    }
    // The context is released and destroyed before its device is closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(driver->context);
    alcCloseDevice(driver->device);
    st.driver = nullptr;
    delete driver;
}

U32 MSS_Render_Loopback(float* stereo, U32 frames) {
    Locked lock;
    State& st = St();
    if (st.driver == nullptr || !st.driver->loopback || stereo == nullptr) {
        return 0;
    }
    // Just in time: a change made before this call is heard from its first frame.
    Set_Background(true);
    // The first pass queues exactly `frames` ahead. The second pass, with nothing ahead, reclaims
    // the buffers just rendered and ends voices whose last frame was in them.
    Service_Step(frames);
    Set_Background(false);
    alcRenderSamplesSOFT(st.driver->device, stereo, static_cast<ALCsizei>(frames));
    Set_Background(true);
    Service_Step(0);
    Set_Background(false);
    return frames;
}

// Reports the HRTF state read back from the device, not the state requested.
S32 MSS_HRTF_Enabled() {
    Locked lock;
    return St().driver != nullptr && St().driver->hrtf ? 1 : 0;
}

S32 MSS_Effects_Available() {
    Locked lock;
    return St().driver != nullptr && St().driver->efx ? 1 : 0;
}
