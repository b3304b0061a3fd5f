// 3D samples: mono data in one spatialised, listener-relative OpenAL source each.
#include <algorithm>
#include <cmath>
#include <utility>

#include "mss/sound_file.h"
#include "mss/voice.h"
#include "mss/wav.h"

namespace vn::mss {

// Plays one mono sound in 3D through one OpenAL source placed relative to the listener, with
// inverse-distance-clamped attenuation, one buffer holding the whole loaded PCM and, when EFX is
// present, a lowpass filter feeding the provider's reverb slot. AIL_allocate_3D_sample_handle
// creates the sample and adds it to the process state's samples3d list, and Find accepts a handle
// only while it is in that list. AIL_set_3D_sample_file replaces the buffer, and
// AIL_start_3D_sample queues copies of that one buffer for finite loops. Service_3D requeues
// processed copies until copies_left reaches zero, then marks the sample done and puts it on the
// ended list. Positions and directions are kept as the caller gave them and sent to OpenAL with z
// negated.
struct Sample3D : Voice {
    HPROVIDER provider = 0;
    ALuint source = 0;
    ALuint buffer = 0;
    uint32_t length = 0; // bytes of mono PCM data
    uint32_t rate = 0;
    int bits = 16;
    // Zero means loop forever through AL_LOOPING. Any other value is the total number of plays.
    U32 loop_count = 1;
    U32 copies_left = 0; // loops still to queue
    // Byte offset stored by AIL_set_3D_sample_offset while the sample is neither playing nor
    // stopped, and reported back in those states.
    uint32_t pending_offset = 0;
    float max_dist = 100.0f;
    float min_dist = 1.0f;
    float effects_level = 0.0f;
    float position[3] = {0, 0, 0};
    float face[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    AIL3DSAMPLECB eos = nullptr;
    // Zero when EFX is absent or the filter could not be made. Apply_Send then leaves the send
    // disconnected.
    ALuint send_filter = 0;

    void On_Pause() override { alSourcePause(source); }
    void On_Resume() override { alSourcePlay(source); }
    // Detaching the buffer also empties the source's queue, so the next start queues fresh copies
    // and the buffer can be deleted. alGetError discards any error this raised.
    void On_End() override {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alGetError();
    }
    // Maps volume onto OpenAL gain, so 127 gives 1.0 and 64 gives about 0.5.
    void On_Volume() override { alSourcef(source, AL_GAIN, volume / 127.0f); }
    void Notify_End() override;
};

} // namespace vn::mss

// The public handle type adds nothing to Sample3D, so Destroy and Notify_End can cast between the
// two on the same object. Samples are allocated as MssSample3D and deleted as one.
struct MssSample3D : vn::mss::Sample3D {};

namespace vn::mss {

namespace {

// Limits how many copies are queued at once. For example, a loop count of 40 queues 16 copies and
// leaves 24 for Service_3D to requeue.
constexpr U32 MAX_QUEUED_COPIES = 16;

// Connects the source to the provider's reverb slot only when the provider row has reverb, the
// slot and the filter exist and the level is above zero; otherwise it disconnects the send. The
// filter's gain carries the effects level, and GAINHF 1 keeps the high frequencies uncut.
void Apply_Send(Sample3D& s) {
    State& st = St();
    Provider* provider = Find_Provider(s.provider);
    bool send = provider != nullptr && provider->row->reverb && st.provider_reverb.slot != 0 &&
                s.send_filter != 0 && s.effects_level > 0.0f;
    if (!send) {
        alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    } else {
        alFilterf(s.send_filter, AL_LOWPASS_GAIN, std::clamp(s.effects_level, 0.0f, 1.0f));
        alFilterf(s.send_filter, AL_LOWPASS_GAINHF, 1.0f);
        alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(st.provider_reverb.slot),
                   0, static_cast<ALint>(s.send_filter));
    }
    alGetError();
}

// Stops the sample and detaches its buffer before deleting source and buffer, because OpenAL will
// not delete a buffer that is still queued. It then removes the sample from samples3d so Find no
// longer returns it, and frees it last.
void Destroy(Sample3D* s) {
    s->On_End();
    alDeleteSources(1, &s->source);
    if (s->buffer != 0) {
        alDeleteBuffers(1, &s->buffer);
    }
    if (s->send_filter != 0) {
        alDeleteFilters(1, &s->send_filter);
    }
    alGetError();
    std::erase(St().samples3d, s);
    delete static_cast<MssSample3D*>(s);
}

// Leaves the sample done and without data, so a failed load in AIL_set_3D_sample_file never keeps
// the old sound. A length of 0 also turns the offset setter into a no-op.
void Forget_Data(Sample3D& s) {
    s.On_End();
    s.status = SMP_DONE;
    if (s.buffer != 0) {
        alDeleteBuffers(1, &s.buffer);
        s.buffer = 0;
    }
    s.length = 0;
}

// The file's mono data as OpenAL takes it: PCM WAV data as it is, anything else decoded to
// 16 bits. False, with the reason set, when it is not mono or not a sound.
bool Load_Mono(const uint8_t* bytes, size_t length, ALenum* format, std::vector<uint8_t>* data,
               uint32_t* rate) {
    // PCM WAV is copied without decoding. 8-bit data becomes MONO8 and other data MONO16.
    WavInfo info;
    if (Choose_Codec(bytes, length, nullptr) == SoundCodec::Wav &&
        Parse_Wav(bytes, length, WavScope::Whole, &info) && info.format == WAVE_FORMAT_PCM) {
        if (info.channels != 1) {
            Set_Error("3D samples need mono data");
            return false;
        }
        const uint8_t* first = bytes + info.data_offset;
        // Copies frames times block_align bytes from the data chunk. For mono 16-bit data, 1000
        // frames give 2000 bytes.
        data->assign(first, first + size_t{info.frames} * info.block_align);
        *format = info.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
        *rate = info.rate;
        return true;
    }
    // Everything else, such as IMA ADPCM WAV or MP3, is decoded to 16-bit samples.
    DecodedSound sound;
    if (!Decode_Sound(bytes, length, nullptr, &sound)) {
        Set_Error("Invalid or unsupported file format");
        return false;
    }
    if (sound.channels != 1) {
        Set_Error("3D samples need mono data");
        return false;
    }
    // Two bytes per decoded sample.
    data->resize(sound.pcm.size() * sizeof(int16_t));
    std::copy_n(reinterpret_cast<const uint8_t*>(sound.pcm.data()), data->size(), data->data());
    *format = AL_FORMAT_MONO16;
    *rate = sound.rate;
    return true;
}

} // namespace

// Compares the pointer against the live list, so a released handle or a stray pointer yields null.
Sample3D* Find(H3DSAMPLE handle) {
    if (!MSS_Is_Handle(handle)) {
        return nullptr;
    }
    auto& list = St().samples3d;
    auto it = std::find(list.begin(), list.end(), static_cast<Sample3D*>(handle));
    return it == list.end() ? nullptr : *it;
}

void Sample3D::Notify_End() {
    if (eos != nullptr) {
        eos(static_cast<MssSample3D*>(this));
    }
}

// Works on a copy of the list, because Destroy erases entries from St().samples3d while the loop
// runs.
void Close_Provider_Samples(HPROVIDER provider) {
    auto list = St().samples3d;
    for (Sample3D* s : list) {
        if (s->provider == provider) {
            Destroy(s);
        }
    }
}

// Each processed buffer is unqueued and, while copies remain, queued again at the tail. One buffer
// object therefore plays loop_count times with at most 16 queued at once.
void Service_3D(std::vector<Voice*>* ended) {
    for (Sample3D* s : St().samples3d) {
        if (s->status != SMP_PLAYING) {
            continue;
        }
        ALint processed = 0;
        alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(s->source, 1, &buffer);
            if (s->copies_left > 0) {
                alSourceQueueBuffers(s->source, 1, &buffer);
                --s->copies_left;
            }
        }
        ALint state = 0;
        alGetSourcei(s->source, AL_SOURCE_STATE, &state);
        // A stopped source that still has queued buffers ran out before requeued copies arrived,
        // so play resumes. An empty queue means the sound has finished, and the sample goes on the
        // ended list for the service step's callbacks.
        if (state == AL_STOPPED) {
            ALint queued = 0;
            alGetSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) {
                // Ran dry before the next copies were queued: go on with them.
                alSourcePlay(s->source);
            } else {
                s->status = SMP_DONE;
                ended->push_back(s);
            }
        }
        alGetError();
    }
}

} // namespace vn::mss

using namespace vn::mss;

H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER provider) {
    Locked lock;
    State& st = St();
    // Only the currently open provider with a live driver can hand out samples.
    if (provider == 0 || provider != st.open_provider || st.driver == nullptr) {
        return nullptr;
    }
    // Clears stale errors so the check below reflects alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Set_Error("Out of 3D sample handles");
        return nullptr;
    }
    auto* s = new MssSample3D;
    s->provider = provider;
    s->source = source;
    // Relative placement means AIL_set_3D_position gives offsets from the listener. The reference
    // and maximum distances start from the default min_dist and max_dist.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, s->min_dist);
    alSourcef(source, AL_MAX_DISTANCE, s->max_dist);
    alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alGetError();
    // The send filter exists only with EFX. If it fails, send_filter is set back to 0 so
    // Apply_Send never uses it.
    if (st.driver->efx) {
        alGenFilters(1, &s->send_filter);
        alFilteri(s->send_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        if (alGetError() != AL_NO_ERROR) {
            s->send_filter = 0;
        }
    }
    st.samples3d.push_back(s);
    return s;
}

void AIL_release_3D_sample_handle(H3DSAMPLE handle) {
    With(handle, [](Sample3D& s) { Destroy(&s); });
}

void AIL_set_3D_user_data(H3DSAMPLE handle, U32 index, intptr_t value) {
    With(handle, [&](Voice& v) { Voice_Set_User_Data(v, index, value); });
}

intptr_t AIL_3D_user_data(H3DSAMPLE handle, U32 index) {
    return With(handle, [&](Voice& v) { return Voice_User_Data(v, index); });
}

S32 AIL_set_3D_sample_file(H3DSAMPLE handle, const void* data, U32 length) {
    return With(handle, [&](Sample3D& s) -> S32 {
        // Runs first, so any failure below leaves the sample empty and done.
        Forget_Data(s);
        ALenum format = 0;
        std::vector<uint8_t> pcm;
        uint32_t rate = 0;
        if (data == nullptr ||
            !Load_Mono(static_cast<const uint8_t*>(data), length, &format, &pcm, &rate)) {
            return 0;
        }
        if (pcm.empty()) {
            Set_Error("Empty sample");
            return 0;
        }
        // Clears stale errors so the check after alBufferData covers only these calls.
        alGetError();
        alGenBuffers(1, &s.buffer);
        alBufferData(s.buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()),
                     static_cast<ALsizei>(rate));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &s.buffer);
            s.buffer = 0;
            Set_Error("Sample data refused");
            return 0;
        }
        s.length = static_cast<uint32_t>(pcm.size());
        s.rate = rate;
        s.bits = format == AL_FORMAT_MONO8 ? 8 : 16;
        // New data restores the native rate and pitch 1, dropping any earlier playback-rate
        // change.
        s.playback_rate = static_cast<S32>(rate);
        s.pending_offset = 0;
        alSourcef(s.source, AL_PITCH, 1.0f);
        return 1;
    });
}

void AIL_start_3D_sample(H3DSAMPLE handle) {
    With(handle, [](Sample3D& s) {
        // Without loaded data there is nothing to start.
        if (s.buffer == 0) {
            return;
        }
        s.On_End();
        // Loop count 0 queues one copy with AL_LOOPING on. Otherwise it queues min(count, 16)
        // copies: a count of 3 queues 3 and leaves 0, and 40 queues 16 and leaves 24. AL_LOOPING
        // must be off for finite counts, or the queue would repeat forever.
        U32 copies = s.loop_count == 0 ? 1 : std::min(s.loop_count, MAX_QUEUED_COPIES);
        s.copies_left = s.loop_count == 0 ? 0 : s.loop_count - copies;
        alSourcei(s.source, AL_LOOPING, s.loop_count == 0 ? AL_TRUE : AL_FALSE);
        std::vector<ALuint> buffers(copies, s.buffer);
        alSourceQueueBuffers(s.source, static_cast<ALsizei>(copies), buffers.data());
        s.pending_offset = 0;
        alSourcePlay(s.source);
        alGetError();
        s.status = SMP_PLAYING;
    });
}

void AIL_stop_3D_sample(H3DSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_Stop(v); });
}

void AIL_resume_3D_sample(H3DSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_Resume(v); });
}

void AIL_end_3D_sample(H3DSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_End(v); });
}

U32 AIL_3D_sample_status(H3DSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.status; });
}

void AIL_set_3D_sample_volume(H3DSAMPLE handle, S32 volume) {
    With(handle, [&](Voice& v) { Voice_Set_Volume(v, volume); });
}

S32 AIL_3D_sample_volume(H3DSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.volume; });
}

void AIL_set_3D_sample_loop_count(H3DSAMPLE handle, U32 count) {
    With(handle, [&](Sample3D& s) { s.loop_count = count; });
}

U32 AIL_3D_sample_loop_count(H3DSAMPLE handle) {
    return With(handle, [](Sample3D& s) { return s.loop_count; });
}

void AIL_set_3D_sample_offset(H3DSAMPLE handle, U32 offset) {
    With(handle, [&](Sample3D& s) {
        if (s.length == 0) {
            return;
        }
        // Clamps the offset to the last byte, then aligns it down to a whole sample. With length
        // 2000 and 16 bits, 5000 becomes 1998 and 7 becomes 6.
        offset = std::min(offset, s.length - 1);
        offset -= offset % (s.bits / 8);
        // Playing and stopped sources hold queued buffers and can seek at once. In other states
        // the offset is only stored.
        if (s.status == SMP_PLAYING || s.status == SMP_STOPPED) {
            alSourcei(s.source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
            alGetError();
        } else {
            s.pending_offset = offset;
        }
    });
}

U32 AIL_3D_sample_offset(H3DSAMPLE handle) {
    return With(handle, [](Sample3D& s) -> U32 {
        if (s.length == 0) {
            return 0;
        }
        if (s.status != SMP_PLAYING && s.status != SMP_STOPPED) {
            return s.pending_offset;
        }
        ALint offset = 0;
        alGetSourcei(s.source, AL_BYTE_OFFSET, &offset);
        // AL_BYTE_OFFSET may run past one copy when several are queued, so the modulo folds it
        // back. With length 2000, a reading of 4500 gives 500.
        return static_cast<U32>(std::max(offset, 0)) % s.length;
    });
}

U32 AIL_3D_sample_length(H3DSAMPLE handle) {
    return With(handle, [](Sample3D& s) { return s.length; });
}

void AIL_set_3D_sample_playback_rate(H3DSAMPLE handle, S32 hertz) {
    With(handle, [&](Sample3D& s) {
        // Ignored before any data is loaded and for rates of zero or below.
        if (s.rate == 0 || hertz <= 0) {
            return;
        }
        s.playback_rate = hertz;
        // Pitch is the requested rate over the native rate, so 22050 on 44100 data gives 0.5.
        alSourcef(s.source, AL_PITCH, static_cast<float>(hertz) / static_cast<float>(s.rate));
        alGetError();
    });
}

S32 AIL_3D_sample_playback_rate(H3DSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.playback_rate; });
}

void AIL_set_3D_sample_distances(H3DSAMPLE handle, F32 max_dist, F32 min_dist) {
    With(handle, [&](Sample3D& s) {
        if (!std::isfinite(max_dist) || !std::isfinite(min_dist)) {
            return;
        }
        // Keeps min at least 0.001 and max at least min. For example, (max 5, min 10) becomes min
        // 10, max 10. A non-finite value leaves both unchanged.
        s.min_dist = std::max(min_dist, 0.001f);
        s.max_dist = std::max(max_dist, s.min_dist);
        alSourcef(s.source, AL_REFERENCE_DISTANCE, s.min_dist);
        alSourcef(s.source, AL_MAX_DISTANCE, s.max_dist);
    });
}

void AIL_3D_sample_distances(H3DSAMPLE handle, F32* max_dist, F32* min_dist) {
    // Unknown handles read back as zeros. The lock is taken directly because these readers do not
    // go through With.
    Locked lock;
    Sample3D* s = Find(handle);
    if (max_dist != nullptr) {
        *max_dist = s ? s->max_dist : 0;
    }
    if (min_dist != nullptr) {
        *min_dist = s ? s->min_dist : 0;
    }
}

void AIL_set_3D_sample_effects_level(H3DSAMPLE handle, F32 level) {
    With(handle, [&](Sample3D& s) {
        if (std::isfinite(level)) {
            // The level is clamped to 0–1 and takes effect on the send at once.
            s.effects_level = std::clamp(level, 0.0f, 1.0f);
            Apply_Send(s);
        }
    });
}

F32 AIL_3D_sample_effects_level(H3DSAMPLE handle) {
    return With(handle, [](Sample3D& s) { return s.effects_level; });
}

void AIL_set_3D_position(H3DSAMPLE handle, F32 x, F32 y, F32 z) {
    With(handle, [&](Sample3D& s) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            return;
        }
        s.position[0] = x;
        s.position[1] = y;
        s.position[2] = z;
        // Forward is +z here and -z in OpenAL.
        alSource3f(s.source, AL_POSITION, x, y, -z);
    });
}

void AIL_3D_position(H3DSAMPLE handle, F32* x, F32* y, F32* z) {
    Locked lock;
    // Each output pointer may be null. An unknown handle yields zeros.
    Sample3D* s = Find(handle);
    F32* out[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (out[i] != nullptr) {
            *out[i] = s ? s->position[i] : 0;
        }
    }
}

void AIL_set_3D_orientation(H3DSAMPLE handle, F32 face_x, F32 face_y, F32 face_z, F32 up_x,
                            F32 up_y, F32 up_z) {
    With(handle, [&](Sample3D& s) {
        const F32 values[6] = {face_x, face_y, face_z, up_x, up_y, up_z};
        if (!std::all_of(values, values + 6, [](F32 v) { return std::isfinite(v); })) {
            return;
        }
        // Both vectors are kept for AIL_3D_orientation. Only the facing vector goes to OpenAL,
        // with z negated like positions.
        std::copy(values, values + 3, s.face);
        std::copy(values + 3, values + 6, s.up);
        alSource3f(s.source, AL_DIRECTION, face_x, face_y, -face_z);
        alGetError();
    });
}

void AIL_3D_orientation(H3DSAMPLE handle, F32* face_x, F32* face_y, F32* face_z, F32* up_x,
                        F32* up_y, F32* up_z) {
    Locked lock;
    Sample3D* s = Find(handle);
    F32* out[6] = {face_x, face_y, face_z, up_x, up_y, up_z};
    for (int i = 0; i < 6; ++i) {
        if (out[i] != nullptr) {
            *out[i] = s ? (i < 3 ? s->face[i] : s->up[i - 3]) : 0;
        }
    }
}

AIL3DSAMPLECB AIL_register_3D_EOS_callback(H3DSAMPLE handle, AIL3DSAMPLECB callback) {
    // Returns the callback that was registered before.
    return With(handle, [&](Sample3D& s) { return std::exchange(s.eos, callback); });
}
