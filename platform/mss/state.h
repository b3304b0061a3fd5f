#pragma once
// The layer's one process-wide state (internal).

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mss/mss.h"

namespace vn::mss {

constexpr int kUserSlots = 8;
constexpr uint32_t kChunkFrames = 1024;

// Interleaved 16-bit frames for the 2D renderer: the whole decoded file, or a stream's window.
class PcmFeed {
public:
    virtual ~PcmFeed() = default;
    int channels = 1;
    uint32_t rate = 0;
    // Frames in the data (0 when unknown).
    virtual uint64_t Total() = 0;
    // Frames from `first` on; `*count` is at least 2 unless the data ends sooner (0 past the end).
    virtual const int16_t* Frames(uint64_t first, uint64_t* count) = 0;
};

class MemoryFeed : public PcmFeed {
public:
    std::vector<int16_t> pcm;
    uint64_t Total() override { return pcm.size() / channels; }
    const int16_t* Frames(uint64_t first, uint64_t* count) override {
        uint64_t total = Total();
        *count = first < total ? total - first : 0;
        return *count ? pcm.data() + first * channels : nullptr;
    }
};

struct Reverb {
    ALuint slot = 0;
    ALuint effect = 0;
    ALuint filter = 0;
    bool Create();
    void Destroy();
};

struct Driver;

struct Sample2D {
    Driver* driver = nullptr;
    ALuint source = 0;
    std::vector<ALuint> spare;
    std::deque<std::pair<ALuint, uint32_t>> queued; // buffer, frames
    std::unique_ptr<PcmFeed> feed;                  // the file's data, or the stream's window
    MssStream* stream = nullptr;
    uint32_t status = SMP_DONE;
    S32 volume = 127;
    S32 pan = 64;
    S32 loop_count = 1;
    S32 loops_left = 1;
    S32 playback_rate = 0;
    double position = 0; // in data frames
    bool data_ended = false;
    intptr_t user[kUserSlots] = {};
    AILSAMPLECB eos = nullptr;
    HPROVIDER processor = 0;
    float reverb_level = 0.3f;
    float reflect_time = 0.01f;
    float decay_time = 1.49f;
    Reverb reverb;
};

struct Sample3D {
    HPROVIDER provider = 0;
    ALuint source = 0;
    ALuint buffer = 0;
    uint32_t length = 0; // PCM bytes
    uint32_t rate = 0;
    int bits = 16;
    uint32_t status = SMP_DONE;
    S32 volume = 127;
    U32 loop_count = 1;
    U32 copies_left = 0; // loops still to queue
    S32 playback_rate = 0;
    uint32_t pending_offset = 0;
    float max_dist = 100.0f;
    float min_dist = 1.0f;
    float effects_level = 0.0f;
    float position[3] = {0, 0, 0};
    float face[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    intptr_t user[kUserSlots] = {};
    AIL3DSAMPLECB eos = nullptr;
    ALuint send_filter = 0;
};

struct Driver : DIG_DRIVER {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    U32 device_rate = 0;
    bool efx = false;
    bool hrtf = false;
    std::vector<Sample2D*> samples;
    // Effect slots no longer in use. They are kept until the context goes, because this OpenAL
    // crashes in alcResetDeviceSOFT once a slot of the context has been deleted.
    std::vector<ALuint> spare_slots;
};

struct Provider {
    const char* name;
    bool spatial_hrtf; // speaker type "headphones" turns HRTF on
    bool reverb;       // an effects send at the effects level
    S32 speaker_type = AIL_3D_2_SPEAKER;
};

struct State {
    std::recursive_timed_mutex mutex;
    bool started = false;
    std::string last_error;
    S32 preferences[MSS_PREFERENCE_COUNT] = {};
    AIL_file_open_callback file_open = nullptr;
    AIL_file_close_callback file_close = nullptr;
    AIL_file_seek_callback file_seek = nullptr;
    AIL_file_read_callback file_read = nullptr;

    bool use_loopback = false;
    U32 loopback_rate = 44100;
    S32 next_emulated = 0;
    U32 max_open_rate = 0;

    Driver* driver = nullptr;
    std::vector<Provider> providers;
    HPROVIDER open_provider = 0;
    Reverb provider_reverb;
    std::vector<Sample3D*> samples3d;

    std::thread service;
    std::atomic<bool> service_stop{false};
};

State& St();

// RAII form of AIL_lock/AIL_unlock.
class Locked {
public:
    Locked() { AIL_lock(); }
    ~Locked() { AIL_unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

void Set_Error(const char* text);

// One pass of the service work: refill every playing 2D source up to `ahead` frames beyond what is
// already queued, requeue 3D loops, mark finished samples and call their callbacks.
void Service_Step(uint32_t ahead);
void Service_2D(Driver* driver, uint32_t ahead, std::vector<Sample2D*>* ended);
void Service_3D(std::vector<Sample3D*>* ended);

// 2D helpers shared by samples and streams.
void Sample_Flush(Sample2D* sample);
void Sample_Start(Sample2D* sample);
void Sample_Destroy(Sample2D* sample);
void Stream_Ended(MssStream* stream);
void Stream_Close(MssStream* stream);

// 3D helpers.
void Close_Provider_Samples(HPROVIDER provider);
bool Apply_Output_Attributes(Driver* driver, bool hrtf);
Provider* Find_Provider(HPROVIDER provider);
void Set_Background(bool on);

} // namespace vn::mss

struct MssSample : vn::mss::Sample2D {};
struct MssSample3D : vn::mss::Sample3D {};
