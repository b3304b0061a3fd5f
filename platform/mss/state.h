#pragma once
// The layer's one process-wide state (internal).

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mss/mss.h"
#include "mss/mss_providers.h"

namespace vn::mss {

struct Bus;
struct Sample2D;
struct Sample3D;
class Voice;

struct Reverb {
    ALuint slot = 0;
    ALuint effect = 0;
    ALuint filter = 0;
    bool Create();
    void Destroy();
};

struct Driver : DIG_DRIVER {
    Driver();
    ~Driver();
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    U32 device_rate = 0;
    bool efx = false;
    bool hrtf = false;
    std::vector<Sample2D*> samples;
    // The bus every 2D voice without a filter of its own is mixed into.
    std::unique_ptr<Bus> bus;
    // Effect slots no longer in use. They are kept until the context goes, because this OpenAL
    // crashes in alcResetDeviceSOFT once a slot of the context has been deleted.
    std::vector<ALuint> spare_slots;
};

// A listed provider and its speaker type.
struct Provider {
    const MssProviderRow* row;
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
    std::string device_name; // empty: the default device
    bool openal_started = false;
    bool no_output_reported = false;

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

// One pass of the service work: mix every bus until `ahead` frames are queued and unplayed,
// requeue 3D loops, mark finished voices and call their callbacks.
void Service_Step(uint32_t ahead);
void Service_2D(Driver* driver, uint32_t ahead, std::vector<Voice*>* ended);
void Service_3D(std::vector<Voice*>* ended);

void Close_Provider_Samples(HPROVIDER provider);
bool Apply_Output_Attributes(Driver* driver, bool hrtf);
Provider* Find_Provider(HPROVIDER provider);
void Set_Background(bool on);

} // namespace vn::mss
