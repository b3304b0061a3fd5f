// 3D samples: mono PCM in one spatialised, listener-relative OpenAL source each.
#include <algorithm>
#include <cmath>

#include "mss/state.h"
#include "mss/wav.h"

namespace vn::mss {

namespace {

constexpr U32 kMaxQueuedCopies = 16;

Sample3D* Get(H3DSAMPLE handle) {
    if (!MSS_Is_Handle(handle))
        return nullptr;
    auto& list = St().samples3d;
    auto it = std::find(list.begin(), list.end(), static_cast<Sample3D*>(handle));
    return it == list.end() ? nullptr : *it;
}

void Unqueue_All(Sample3D* s) {
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    alGetError();
}

void Apply_Send(Sample3D* s) {
    State& st = St();
    Provider* provider = Find_Provider(s->provider);
    bool send = provider != nullptr && provider->reverb && st.provider_reverb.slot != 0 &&
                s->send_filter != 0 && s->effects_level > 0.0f;
    if (!send) {
        alSource3i(s->source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    } else {
        alFilterf(s->send_filter, AL_LOWPASS_GAIN, std::clamp(s->effects_level, 0.0f, 1.0f));
        alFilterf(s->send_filter, AL_LOWPASS_GAINHF, 1.0f);
        alSource3i(s->source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(st.provider_reverb.slot),
                   0, static_cast<ALint>(s->send_filter));
    }
    alGetError();
}

void Destroy(Sample3D* s) {
    Unqueue_All(s);
    alDeleteSources(1, &s->source);
    if (s->buffer != 0)
        alDeleteBuffers(1, &s->buffer);
    if (s->send_filter != 0)
        alDeleteFilters(1, &s->send_filter);
    alGetError();
    auto& list = St().samples3d;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    delete static_cast<MssSample3D*>(s);
}

} // namespace

void Close_Provider_Samples(HPROVIDER provider) {
    auto list = St().samples3d;
    for (Sample3D* s : list)
        if (s->provider == provider)
            Destroy(s);
}

void Service_3D(std::vector<Sample3D*>* ended) {
    for (Sample3D* s : St().samples3d) {
        if (s->status != SMP_PLAYING)
            continue;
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
    if (provider == 0 || provider != st.open_provider || st.driver == nullptr)
        return nullptr;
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
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_DISTANCE_MODEL, AL_INVERSE_DISTANCE_CLAMPED);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, s->min_dist);
    alSourcef(source, AL_MAX_DISTANCE, s->max_dist);
    alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alGetError();
    if (st.driver->efx) {
        alGenFilters(1, &s->send_filter);
        alFilteri(s->send_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        if (alGetError() != AL_NO_ERROR)
            s->send_filter = 0;
    }
    st.samples3d.push_back(s);
    return s;
}

void AIL_release_3D_sample_handle(H3DSAMPLE handle) {
    Locked lock;
    if (Sample3D* s = Get(handle))
        Destroy(s);
}

void AIL_set_3D_user_data(H3DSAMPLE handle, U32 index, intptr_t value) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s != nullptr && index < kUserSlots)
        s->user[index] = value;
}

intptr_t AIL_3D_user_data(H3DSAMPLE handle, U32 index) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s != nullptr && index < kUserSlots ? s->user[index] : 0;
}

S32 AIL_set_3D_sample_file(H3DSAMPLE handle, const void* data, U32 length) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr)
        return 0;
    Unqueue_All(s);
    s->status = SMP_DONE;
    if (s->buffer != 0) {
        alDeleteBuffers(1, &s->buffer);
        s->buffer = 0;
    }
    s->length = 0;
    WavInfo info;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!Parse_Wav(bytes, length, WavScope::Whole, &info) || info.format != 1 ||
        info.channels != 1) {
        Set_Error("3D samples need mono PCM data");
        return 0;
    }
    uint32_t size = info.frames * info.block_align;
    if (size == 0) {
        Set_Error("Empty sample");
        return 0;
    }
    alGetError();
    alGenBuffers(1, &s->buffer);
    alBufferData(s->buffer, info.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16,
                 bytes + info.data_offset, static_cast<ALsizei>(size),
                 static_cast<ALsizei>(info.rate));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &s->buffer);
        s->buffer = 0;
        Set_Error("Sample data refused");
        return 0;
    }
    s->length = size;
    s->rate = info.rate;
    s->bits = info.bits;
    s->playback_rate = static_cast<S32>(info.rate);
    s->pending_offset = 0;
    alSourcef(s->source, AL_PITCH, 1.0f);
    return 1;
}

void AIL_start_3D_sample(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->buffer == 0)
        return;
    Unqueue_All(s);
    U32 copies = s->loop_count == 0 ? 1 : std::min(s->loop_count, kMaxQueuedCopies);
    s->copies_left = s->loop_count == 0 ? 0 : s->loop_count - copies;
    alSourcei(s->source, AL_LOOPING, s->loop_count == 0 ? AL_TRUE : AL_FALSE);
    std::vector<ALuint> buffers(copies, s->buffer);
    alSourceQueueBuffers(s->source, static_cast<ALsizei>(copies), buffers.data());
    s->pending_offset = 0;
    alSourcePlay(s->source);
    alGetError();
    s->status = SMP_PLAYING;
}

void AIL_stop_3D_sample(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->status != SMP_PLAYING)
        return;
    alSourcePause(s->source);
    s->status = SMP_STOPPED;
}

void AIL_resume_3D_sample(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->status != SMP_STOPPED)
        return;
    alSourcePlay(s->source);
    s->status = SMP_PLAYING;
}

void AIL_end_3D_sample(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr)
        return;
    Unqueue_All(s);
    s->status = SMP_DONE;
}

U32 AIL_3D_sample_status(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->status : 0;
}

void AIL_set_3D_sample_volume(H3DSAMPLE handle, S32 volume) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr)
        return;
    s->volume = std::clamp(volume, 0, 127);
    alSourcef(s->source, AL_GAIN, s->volume / 127.0f);
}

S32 AIL_3D_sample_volume(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->volume : 0;
}

void AIL_set_3D_sample_loop_count(H3DSAMPLE handle, U32 count) {
    Locked lock;
    if (Sample3D* s = Get(handle))
        s->loop_count = count;
}

U32 AIL_3D_sample_loop_count(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->loop_count : 0;
}

void AIL_set_3D_sample_offset(H3DSAMPLE handle, U32 offset) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->length == 0)
        return;
    offset = std::min(offset, s->length - 1);
    offset -= offset % (s->bits / 8);
    if (s->status == SMP_PLAYING || s->status == SMP_STOPPED) {
        alSourcei(s->source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
        alGetError();
    } else {
        s->pending_offset = offset;
    }
}

U32 AIL_3D_sample_offset(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->length == 0)
        return 0;
    if (s->status != SMP_PLAYING && s->status != SMP_STOPPED)
        return s->pending_offset;
    ALint offset = 0;
    alGetSourcei(s->source, AL_BYTE_OFFSET, &offset);
    return static_cast<U32>(std::max(offset, 0)) % s->length;
}

U32 AIL_3D_sample_length(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->length : 0;
}

void AIL_set_3D_sample_playback_rate(H3DSAMPLE handle, S32 hertz) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || s->rate == 0 || hertz <= 0)
        return;
    s->playback_rate = hertz;
    alSourcef(s->source, AL_PITCH, static_cast<float>(hertz) / static_cast<float>(s->rate));
    alGetError();
}

S32 AIL_3D_sample_playback_rate(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->playback_rate : 0;
}

void AIL_set_3D_sample_distances(H3DSAMPLE handle, F32 max_dist, F32 min_dist) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || !std::isfinite(max_dist) || !std::isfinite(min_dist))
        return;
    s->min_dist = std::max(min_dist, 0.001f);
    s->max_dist = std::max(max_dist, s->min_dist);
    alSourcef(s->source, AL_REFERENCE_DISTANCE, s->min_dist);
    alSourcef(s->source, AL_MAX_DISTANCE, s->max_dist);
}

void AIL_3D_sample_distances(H3DSAMPLE handle, F32* max_dist, F32* min_dist) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (max_dist != nullptr)
        *max_dist = s ? s->max_dist : 0;
    if (min_dist != nullptr)
        *min_dist = s ? s->min_dist : 0;
}

void AIL_set_3D_sample_effects_level(H3DSAMPLE handle, F32 level) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || !std::isfinite(level))
        return;
    s->effects_level = std::clamp(level, 0.0f, 1.0f);
    Apply_Send(s);
}

F32 AIL_3D_sample_effects_level(H3DSAMPLE handle) {
    Locked lock;
    Sample3D* s = Get(handle);
    return s ? s->effects_level : 0;
}

void AIL_set_3D_position(H3DSAMPLE handle, F32 x, F32 y, F32 z) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    s->position[0] = x;
    s->position[1] = y;
    s->position[2] = z;
    // Forward is +z here and -z in OpenAL.
    alSource3f(s->source, AL_POSITION, x, y, -z);
}

void AIL_3D_position(H3DSAMPLE handle, F32* x, F32* y, F32* z) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (x != nullptr)
        *x = s ? s->position[0] : 0;
    if (y != nullptr)
        *y = s ? s->position[1] : 0;
    if (z != nullptr)
        *z = s ? s->position[2] : 0;
}

void AIL_set_3D_orientation(H3DSAMPLE handle, F32 face_x, F32 face_y, F32 face_z, F32 up_x,
                            F32 up_y, F32 up_z) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr)
        return;
    const F32 values[6] = {face_x, face_y, face_z, up_x, up_y, up_z};
    for (F32 v : values)
        if (!std::isfinite(v))
            return;
    std::copy(values, values + 3, s->face);
    std::copy(values + 3, values + 6, s->up);
    alSource3f(s->source, AL_DIRECTION, face_x, face_y, -face_z);
    alGetError();
}

void AIL_3D_orientation(H3DSAMPLE handle, F32* face_x, F32* face_y, F32* face_z, F32* up_x,
                        F32* up_y, F32* up_z) {
    Locked lock;
    Sample3D* s = Get(handle);
    F32* out[6] = {face_x, face_y, face_z, up_x, up_y, up_z};
    for (int i = 0; i < 6; ++i)
        if (out[i] != nullptr)
            *out[i] = s ? (i < 3 ? s->face[i] : s->up[i - 3]) : 0;
}

AIL3DSAMPLECB AIL_register_3D_EOS_callback(H3DSAMPLE handle, AIL3DSAMPLECB callback) {
    Locked lock;
    Sample3D* s = Get(handle);
    if (s == nullptr)
        return nullptr;
    AIL3DSAMPLECB previous = s->eos;
    s->eos = callback;
    return previous;
}
