// The output device and the 2D and 3D sample-handle pools of the audio manager.
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sound_buffer.h"

namespace {

PlayableSoundClass* Owner_Of(HSAMPLE sample) {
    return reinterpret_cast<PlayableSoundClass*>(AIL_sample_user_data(sample, 0));
}

PlayableSoundClass* Owner_Of(H3DSAMPLE sample) {
    return reinterpret_cast<PlayableSoundClass*>(AIL_3D_user_data(sample, 0));
}

bool Plays_On_2D_Handle(const PlayableSoundClass* sound) {
    int class_id = sound->Get_Class_Id();
    return class_id == PlayableSoundClass::CLASS_PLAYABLE ||
           class_id == PlayableSoundClass::CLASS_EMULATED ||
           class_id == PlayableSoundClass::CLASS_REVERB;
}

// One pass over a pool deciding which handle a sound gets; see Get_2D_Sample.
template <typename Handle>
Handle Choose_Handle(GrowArrayClass<Handle>& pool, const PlayableSoundClass* sound, float priority,
                     float runtime_priority, bool effects_only) {
    const Handle none = MSS_No_Handle<Handle>();
    const int group = sound->Get_Handle_Group();
    float group_minimum = sound->Get_Runtime_Priority();
    Handle free_handle = none;
    int group_count = 0;
    PlayableSoundClass* candidate = nullptr;
    Handle candidate_handle = none;
    PlayableSoundClass* group_candidate = nullptr;
    Handle group_handle = none;
    for (int i = 0; i < pool.Get_Count(); ++i) {
        Handle handle = pool[i];
        if (handle == nullptr) {
            continue;
        }
        PlayableSoundClass* owner = Owner_Of(handle);
        if (owner == nullptr) {
            if (free_handle == none) {
                free_handle = handle;
            }
            continue;
        }
        if (effects_only && owner->Get_Type() != PlayableSoundClass::TYPE_SOUND_EFFECT) {
            continue;
        }
        float r = owner->Get_Runtime_Priority();
        float p = owner->Get_Effective_Priority();
        if (group != -1 && group == owner->Get_Handle_Group()) {
            ++group_count;
            if (r < group_minimum) {
                group_candidate = owner;
                group_handle = handle;
                group_minimum = r;
            }
        }
        if (p < priority || (p == priority && r <= runtime_priority)) {
            candidate = owner;
            candidate_handle = handle;
            priority = p;
            runtime_priority = r;
        }
    }
    if (group_count < sound->Get_Handle_Group_Limit()) {
        if (free_handle != none) {
            return free_handle;
        }
        if (candidate != nullptr) {
            candidate->Free_Handle();
            return candidate_handle;
        }
        return none;
    }
    if (group_candidate != nullptr) {
        group_candidate->Free_Handle();
        return group_handle;
    }
    return none;
}

} // namespace

// Returns 1 when the first open succeeds, 2 when only the fallback with DIG_USE_WAVEOUT set
// succeeds, and 0 on failure. On success the 2D pool is rebuilt and every sound on the active page
// asks again for a handle. The three locks taken on the success path are matched by the three
// unlocks at the end.
int OVAudioClass::Open_2D_Device(const MSS_WAVEFORMAT& format) {
    AIL_lock();
    PlaybackRate = format.samples_per_sec;
    // A zero rate or channel count cannot be opened (and would divide by zero here).
    const uint32_t divisor = uint32_t(format.channels) * format.samples_per_sec;
    // Bits per sample are taken from the byte rate, widened to 64 bits so the product cannot
    // overflow; e.g. 176400 bytes/s * 8 / (2 channels * 44100) = 16.
    PlaybackBits = divisor != 0 ? int32_t(uint64_t(format.avg_bytes_per_sec) * 8 / divisor) : 0;
    PlaybackStereo = format.channels > 1;
    // Any device already open is closed before opening again, which also frees every handle held
    // by sounds.
    Close_2D_Device();

    int result = 0;
    if (divisor != 0) {
        AIL_set_preference(DIG_DS_USE_PRIMARY, 0);
        AIL_set_preference(DIG_USE_WAVEOUT, 0);
        HDIGDRIVER driver = nullptr;
        if (AIL_waveOutOpen(&driver, nullptr, 0, &format) == MSS_WAVEOUT_NOERR &&
            driver != nullptr) {
            // A driver reporting emulated_ds == 1 is closed and not kept, so the waveOut attempt
            // below is made instead.
            if (driver->emulated_ds != 1) {
                Driver = driver;
                result = 1;
            } else {
                AIL_waveOutClose(driver);
            }
        }
        if (result == 0) {
            AIL_set_preference(DIG_USE_WAVEOUT, 1);
            driver = nullptr;
            if (AIL_waveOutOpen(&driver, nullptr, 0, &format) == MSS_WAVEOUT_NOERR &&
                driver != nullptr) {
                Driver = driver;
                result = 2;
            }
        }
    }
    if (result == 0) {
        Close_2D_Device();
        AIL_unlock();
        return 0;
    }

    AIL_lock();
    AIL_lock();
    Empty_2D_Pool();
    AIL_unlock();
    // Handles are allocated only after the old pool is emptied, and sounds are reassigned only
    // after the new handles exist.
    Allocate_2D_Handles();
    AIL_unlock();
    Reassign_2D_Handles();
    AIL_unlock();
    return result;
}

// Retries at half the rate while the failed rate is at least 11025; e.g. 44100 -> 22050 -> 11025
// -> 5512, then 0 is returned because 5512 < 11025.
int OVAudioClass::Open_2D_Device(bool stereo, int bits, int hertz) {
    MSS_WAVEFORMAT format;
    format.format_tag = WAVE_FORMAT_PCM;
    format.channels = stereo ? 2 : 1;
    format.bits_per_sample = static_cast<U16>(bits);
    int rate = hertz;
    for (;;) {
        format.samples_per_sec = static_cast<U32>(rate);
        // Block alignment and byte rate are rebuilt for each rate tried; channels * bits * rate is
        // done in 64 bits before dividing by 8.
        format.block_align = static_cast<U16>(format.channels * bits / 8);
        format.avg_bytes_per_sec = static_cast<U32>(int64_t(format.channels) * bits * rate / 8);
        int result = Open_2D_Device(format);
        if (result != 0 || rate < 11025) {
            return result;
        }
        rate /= 2;
    }
}

// Shuts down the 3D provider first, then the 2D driver. In each pool, owning sounds give up their
// handles before the handles are released, so no sound is left holding a released handle. Returns
// true only if a 2D driver was open.
bool OVAudioClass::Close_2D_Device() {
    AIL_lock();
    AIL_lock();
    Free_3D_Sound_Handles();
    Release_3D_Handles();
    if (Provider3D != 0) {
        AIL_close_3D_provider(Provider3D);
        Provider3D = 0;
    }
    AIL_unlock();
    Free_2D_Sound_Handles();
    Release_2D_Handles();
    bool closed = false;
    if (Driver != nullptr) {
        AIL_waveOutClose(Driver);
        Driver = nullptr;
        closed = true;
    }
    AIL_unlock();
    return closed;
}

// Same teardown as the 3D half of Close_2D_Device, leaving the 2D driver open; returns true only
// if a provider was open.
bool OVAudioClass::Close_3D_Provider() {
    AIL_lock();
    Free_3D_Sound_Handles();
    Release_3D_Handles();
    bool closed = false;
    if (Provider3D != 0) {
        AIL_close_3D_provider(Provider3D);
        Provider3D = 0;
        closed = true;
    }
    AIL_unlock();
    return closed;
}

void OVAudioClass::Empty_2D_Pool() {
    Release_2D_Handles();
}
void OVAudioClass::Empty_3D_Pool() {
    Release_3D_Handles();
}

void OVAudioClass::Release_2D_Handles() {
    AIL_lock();
    for (int i = 0; i < Samples2D.Get_Count(); ++i) {
        if (Samples2D[i] != nullptr) {
            AIL_release_sample_handle(Samples2D[i]);
        }
    }
    // Null slots are skipped above, and the pool is emptied whether or not any handle was
    // released.
    Samples2D.Set_Count(0);
    AIL_unlock();
}

void OVAudioClass::Release_3D_Handles() {
    AIL_lock();
    for (int i = 0; i < Samples3D.Get_Count(); ++i) {
        if (Samples3D[i] != nullptr) {
            AIL_release_3D_sample_handle(Samples3D[i]);
        }
    }
    Samples3D.Set_Count(0);
    AIL_unlock();
}

// Asks for up to Handle2DCount handles and stops at the first failure. Each new handle gets user
// data 0, which Owner_Of reads back as null, marking it free.
void OVAudioClass::Allocate_2D_Handles() {
    for (int i = 0; i < Handle2DCount; ++i) {
        HSAMPLE sample = AIL_allocate_sample_handle(Driver);
        if (!MSS_Is_Handle(sample)) {
            break;
        }
        AIL_set_sample_user_data(sample, 0, 0);
        if (!Samples2D.Add(sample)) {
            AIL_release_sample_handle(sample);
            break;
        }
    }
    // Handle2DCount shrinks to what was really obtained; e.g. asking for 32 when the driver gives
    // 24 leaves 24.
    Handle2DCount = Samples2D.Get_Count();
}

void OVAudioClass::Allocate_3D_Handles() {
    for (int i = 0; i < Handle3DCount; ++i) {
        H3DSAMPLE sample = AIL_allocate_3D_sample_handle(Provider3D);
        if (!MSS_Is_Handle(sample)) {
            break;
        }
        AIL_set_3D_user_data(sample, 0, 0);
        if (!Samples3D.Add(sample)) {
            AIL_release_3D_sample_handle(sample);
            break;
        }
    }
}

// The old handles are always released, but new ones are allocated only while a driver is open.
void OVAudioClass::Reallocate_2D_Handles() {
    AIL_lock();
    AIL_lock();
    Release_2D_Handles();
    AIL_unlock();
    if (Driver != nullptr) {
        Allocate_2D_Handles();
    }
    AIL_unlock();
}

// Mirror of the 2D version, gated on an open 3D provider.
void OVAudioClass::Reallocate_3D_Handles() {
    AIL_lock();
    AIL_lock();
    Release_3D_Handles();
    AIL_unlock();
    if (Provider3D != 0) {
        Allocate_3D_Handles();
    }
    AIL_unlock();
}

// Asks each owning sound to free its handle; the handles themselves stay in the pool.
void OVAudioClass::Free_2D_Sound_Handles() {
    for (int i = 0; i < Samples2D.Get_Count(); ++i) {
        if (Samples2D[i] != nullptr) {
            if (PlayableSoundClass* owner = Owner_Of(Samples2D[i])) {
                owner->Free_Handle();
            }
        }
    }
}

void OVAudioClass::Free_3D_Sound_Handles() {
    for (int i = 0; i < Samples3D.Get_Count(); ++i) {
        if (Samples3D[i] != nullptr) {
            if (PlayableSoundClass* owner = Owner_Of(Samples3D[i])) {
                owner->Free_Handle();
            }
        }
    }
}

// Only sounds on the active page of the classes that use 2D handles are reassigned. Each one frees
// its old handle and then requests a new one.
void OVAudioClass::Reassign_2D_Handles() {
    SoundArray& page = Pages[ActivePage];
    for (int i = 0; i < page.Get_Count(); ++i) {
        if (Plays_On_2D_Handle(page[i])) {
            page[i]->Free_Handle();
            page[i]->Request_Handle();
        }
    }
}

void OVAudioClass::Reassign_3D_Handles() {
    SoundArray& page = Pages[ActivePage];
    for (int i = 0; i < page.Get_Count(); ++i) {
        if (page[i]->Get_Class_Id() == PlayableSoundClass::CLASS_POSITIONAL) {
            page[i]->Free_Handle();
            page[i]->Request_Handle();
        }
    }
}

// Returns no handle when the sound is null, all audio is off, or its type's category is disabled
// or unknown.
HSAMPLE OVAudioClass::Get_2D_Sample(const PlayableSoundClass* sound) {
    if (sound == nullptr || !AllEnabled) {
        return MSS_No_Handle<HSAMPLE>();
    }
    const int type = sound->Get_Type();
    bool* enabled = Category_Enable(type);
    if (enabled == nullptr || !*enabled) {
        return MSS_No_Handle<HSAMPLE>();
    }
    AIL_lock();
    float priority = sound->Get_Effective_Priority();
    float runtime_priority = sound->Get_Runtime_Priority();
    // Sounds that are not sound effects use a fixed bar of NON_EFFECT_PRIORITY. With effects_only
    // true, they can only take handles from playing sound effects.
    if (type != PlayableSoundClass::TYPE_SOUND_EFFECT) {
        priority = NON_EFFECT_PRIORITY;
        runtime_priority = NON_EFFECT_PRIORITY;
    }
    HSAMPLE result = Choose_Handle(Samples2D, sound, priority, runtime_priority, true);
    AIL_unlock();
    return result;
}

H3DSAMPLE OVAudioClass::Get_3D_Sample(const PlayableSoundClass* sound) {
    if (sound == nullptr || !AllEnabled) {
        return MSS_No_Handle<H3DSAMPLE>();
    }
    bool* enabled = Category_Enable(sound->Get_Type());
    if (enabled == nullptr || !*enabled) {
        return MSS_No_Handle<H3DSAMPLE>();
    }
    AIL_lock();
    H3DSAMPLE result = Choose_Handle(Samples3D, sound, sound->Get_Effective_Priority(),
                                     sound->Get_Runtime_Priority(), false);
    AIL_unlock();
    return result;
}

// Group -1 means no group, so 0 is returned. CLASS_PLAYABLE sounds count owners in the 2D pool,
// and every other class counts the 3D pool.
int OVAudioClass::Count_Group_Handles(const PlayableSoundClass* sound) const {
    if (sound == nullptr) {
        return 0;
    }
    const int group = sound->Get_Handle_Group();
    if (group == -1) {
        return 0;
    }
    int count = 0;
    if (sound->Get_Class_Id() == PlayableSoundClass::CLASS_PLAYABLE) {
        for (int i = 0; i < Samples2D.Get_Count(); ++i) {
            PlayableSoundClass* owner = Samples2D[i] ? Owner_Of(Samples2D[i]) : nullptr;
            count += (owner != nullptr && owner->Get_Handle_Group() == group) ? 1 : 0;
        }
    } else {
        for (int i = 0; i < Samples3D.Get_Count(); ++i) {
            PlayableSoundClass* owner = Samples3D[i] ? Owner_Of(Samples3D[i]) : nullptr;
            count += (owner != nullptr && owner->Get_Handle_Group() == group) ? 1 : 0;
        }
    }
    return count;
}

// Returns the sound bound to the handle at index, or null for a free handle, a null slot or an
// index out of range.
PlayableSoundClass* OVAudioClass::Peek_2D_Sample_Sound(int index) const {
    if (index < 0 || index >= Samples2D.Get_Count() || Samples2D[index] == nullptr) {
        return nullptr;
    }
    return Owner_Of(Samples2D[index]);
}

PlayableSoundClass* OVAudioClass::Peek_3D_Sample_Sound(int index) const {
    if (index < 0 || index >= Samples3D.Get_Count() || Samples3D[index] == nullptr) {
        return nullptr;
    }
    return Owner_Of(Samples3D[index]);
}

// A buffer qualifies for 3D only if it is mono, plain PCM and not streamed.
bool OVAudioClass::Is_3D_Capable(const SoundBufferClass* buffer) {
    return buffer != nullptr && buffer->Get_Channels() == 1 &&
           buffer->Get_Type() == WAVE_FORMAT_PCM && !buffer->Is_Streaming();
}
