// 2D samples: decoded into the layer's memory, panned and resampled here, and played as
// direct-channel stereo through one streaming OpenAL source per sample.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "mss/mp3.h"
#include "mss/state.h"
#include "mss/wav.h"

namespace vn::mss {

namespace {

Sample2D* Get(HSAMPLE handle) {
    State& st = St();
    if (!MSS_Is_Handle(handle) || st.driver == nullptr)
        return nullptr;
    auto& list = st.driver->samples;
    auto it = std::find(list.begin(), list.end(), static_cast<Sample2D*>(handle));
    return it == list.end() ? nullptr : *it;
}

double Step(const Sample2D* s) {
    double rate = s->playback_rate > 0 ? s->playback_rate : (s->feed ? s->feed->rate : 0);
    return s->driver->device_rate ? rate / s->driver->device_rate : 0.0;
}

// Gains for left and right from the pan (0 left, 64 centre, 127 right).
void Pan_Gains(const Sample2D* s, float gain[2][2]) {
    double x = s->pan < 64 ? (s->pan - 64) / 64.0 : (s->pan - 64) / 63.0;
    x = std::clamp(x, -1.0, 1.0);
    std::memset(gain, 0, sizeof(float) * 4);
    if (s->feed == nullptr || s->feed->channels == 1) {
        double angle = M_PI / 4 * (1 + x);
        gain[0][0] = x >= 1.0 ? 0.0f : static_cast<float>(std::cos(angle));
        gain[0][1] = x <= -1.0 ? 0.0f : static_cast<float>(std::sin(angle));
    } else {
        gain[0][0] = static_cast<float>(std::min(1.0, 1.0 - x));
        gain[1][1] = static_cast<float>(std::min(1.0, 1.0 + x));
    }
}

// Renders up to `frames` stereo frames; fewer when the data ends.
uint32_t Generate(Sample2D* s, float* out, uint32_t frames) {
    PcmFeed* feed = s->feed.get();
    if (feed == nullptr) {
        s->data_ended = true;
        return 0;
    }
    const double step = Step(s);
    if (step <= 0) {
        s->data_ended = true;
        return 0;
    }
    float gain[2][2];
    Pan_Gains(s, gain);
    const int channels = feed->channels;
    const float scale = 1.0f / 32768.0f;
    uint32_t produced = 0;
    while (produced < frames) {
        uint64_t first = static_cast<uint64_t>(s->position);
        uint64_t count = 0;
        const int16_t* span = feed->Frames(first, &count);
        if (count == 0) {
            bool again = first > 0 && (s->loop_count == 0 || s->loops_left > 1);
            if (!again) {
                s->data_ended = true;
                break;
            }
            if (s->loop_count != 0)
                --s->loops_left;
            s->position = 0;
            continue;
        }
        while (produced < frames) {
            uint64_t index = static_cast<uint64_t>(s->position);
            if (index >= first + count)
                break;
            uint64_t j = index - first;
            float frac = static_cast<float>(s->position - static_cast<double>(index));
            uint64_t k = j + 1 < count ? j + 1 : j;
            float in[2] = {0.0f, 0.0f};
            for (int c = 0; c < channels; ++c) {
                float a = span[j * channels + c];
                float b = span[k * channels + c];
                in[c] = (a + (b - a) * frac) * scale;
            }
            float left = in[0] * gain[0][0];
            float right = in[0] * gain[0][1];
            if (channels == 2) {
                left += in[1] * gain[1][0];
                right += in[1] * gain[1][1];
            }
            out[produced * 2] = left;
            out[produced * 2 + 1] = right;
            ++produced;
            s->position += step;
        }
    }
    return produced;
}

void Attach_Reverb(Sample2D* s) {
    if (s->processor == 0 || s->reverb.slot == 0) {
        alSource3i(s->source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        return;
    }
    alEffectf(s->reverb.effect, AL_REVERB_DECAY_TIME, std::clamp(s->decay_time, 0.1f, 20.0f));
    alEffectf(s->reverb.effect, AL_REVERB_REFLECTIONS_DELAY,
              std::clamp(s->reflect_time, 0.0f, 0.3f));
    alAuxiliaryEffectSloti(s->reverb.slot, AL_EFFECTSLOT_EFFECT,
                           static_cast<ALint>(s->reverb.effect));
    alFilterf(s->reverb.filter, AL_LOWPASS_GAIN, std::clamp(s->reverb_level, 0.0f, 1.0f));
    alFilterf(s->reverb.filter, AL_LOWPASS_GAINHF, 1.0f);
    alSource3i(s->source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(s->reverb.slot), 0,
               static_cast<ALint>(s->reverb.filter));
    alGetError();
}

bool Is_Mp3_Name(const char* name) {
    if (name == nullptr)
        return false;
    size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".mp3") == 0;
}

} // namespace

void Sample_Flush(Sample2D* s) {
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    for (auto& entry : s->queued)
        s->spare.push_back(entry.first);
    s->queued.clear();
    alGetError();
}

void Sample_Start(Sample2D* s) {
    Sample_Flush(s);
    s->position = 0;
    s->loops_left = s->loop_count;
    s->data_ended = false;
    s->status = s->feed ? SMP_PLAYING : SMP_DONE;
}

void Sample_Destroy(Sample2D* s) {
    if (s->stream != nullptr)
        Stream_Close(s->stream);
    Sample_Flush(s);
    alDeleteSources(1, &s->source);
    if (!s->spare.empty())
        alDeleteBuffers(static_cast<ALsizei>(s->spare.size()), s->spare.data());
    s->reverb.Destroy();
    alGetError();
    auto& list = s->driver->samples;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    delete static_cast<MssSample*>(s);
}

void Service_2D(Driver* driver, uint32_t ahead, std::vector<Sample2D*>* ended) {
    std::vector<float> mix(kChunkFrames * 2);
    for (Sample2D* s : driver->samples) {
        ALint processed = 0;
        alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !s->queued.empty()) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(s->source, 1, &buffer);
            s->queued.pop_front();
            s->spare.push_back(buffer);
        }
        if (s->status != SMP_PLAYING)
            continue;
        ALint offset = 0;
        alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
        int64_t unplayed = -static_cast<int64_t>(offset);
        for (auto& entry : s->queued)
            unplayed += entry.second;
        while (!s->data_ended && unplayed < static_cast<int64_t>(ahead)) {
            uint32_t frames = Generate(s, mix.data(), kChunkFrames);
            if (frames == 0)
                break;
            ALuint buffer = 0;
            if (s->spare.empty()) {
                alGenBuffers(1, &buffer);
            } else {
                buffer = s->spare.back();
                s->spare.pop_back();
            }
            alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, mix.data(),
                         static_cast<ALsizei>(frames * 2 * sizeof(float)),
                         static_cast<ALsizei>(driver->device_rate));
            alSourceQueueBuffers(s->source, 1, &buffer);
            s->queued.emplace_back(buffer, frames);
            unplayed += frames;
        }
        ALint state = 0;
        alGetSourcei(s->source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            if (!s->queued.empty()) {
                alSourcePlay(s->source);
            } else if (s->data_ended) {
                s->status = SMP_DONE;
                ended->push_back(s);
            }
        }
        alGetError();
    }
}

} // namespace vn::mss

using namespace vn::mss;

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER handle) {
    Locked lock;
    State& st = St();
    if (!MSS_Is_Handle(handle) || handle != st.driver)
        return nullptr;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Set_Error("Out of sample handles");
        return nullptr;
    }
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
    auto* sample = new MssSample;
    sample->driver = st.driver;
    sample->source = source;
    st.driver->samples.push_back(sample);
    return sample;
}

void AIL_release_sample_handle(HSAMPLE handle) {
    Locked lock;
    if (Sample2D* s = Get(handle))
        Sample_Destroy(s);
}

void AIL_init_sample(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr)
        return;
    if (s->stream != nullptr)
        Stream_Close(s->stream);
    Sample_Flush(s);
    s->feed.reset();
    s->status = SMP_DONE;
    s->volume = 127;
    s->pan = 64;
    s->loop_count = 1;
    s->loops_left = 1;
    s->playback_rate = 0;
    s->position = 0;
    s->data_ended = false;
    s->eos = nullptr;
    s->processor = 0;
    alSourcef(s->source, AL_GAIN, 1.0f);
    Attach_Reverb(s);
}

S32 AIL_set_named_sample_file(HSAMPLE handle, const char* name, const void* data, U32 length, S32) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || s->stream != nullptr)
        return 0;
    Sample_Flush(s);
    s->status = SMP_DONE;
    s->feed.reset();
    auto feed = std::make_unique<MemoryFeed>();
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = false;
    if (bytes != nullptr && length > 0) {
        if (Looks_Like_Mp3(bytes, length) || Is_Mp3_Name(name)) {
            int channels = 0;
            uint32_t rate = 0;
            ok = Decode_Mp3(bytes, length, &feed->pcm, &channels, &rate);
            feed->channels = channels;
            feed->rate = rate;
        } else {
            WavInfo info;
            ok = Decode_Wav(bytes, length, &info, &feed->pcm);
            feed->channels = info.channels;
            feed->rate = info.rate;
        }
    }
    if (!ok || feed->rate == 0 || feed->pcm.empty()) {
        Set_Error("Invalid or unsupported file format");
        return 0;
    }
    s->playback_rate = static_cast<S32>(feed->rate);
    s->feed = std::move(feed);
    s->position = 0;
    return 1;
}

void AIL_start_sample(HSAMPLE handle) {
    Locked lock;
    if (Sample2D* s = Get(handle))
        Sample_Start(s);
}

void AIL_stop_sample(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || s->status != SMP_PLAYING)
        return;
    alSourcePause(s->source);
    s->status = SMP_STOPPED;
}

void AIL_resume_sample(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || s->status != SMP_STOPPED)
        return;
    s->status = SMP_PLAYING;
    if (!s->queued.empty())
        alSourcePlay(s->source);
}

void AIL_end_sample(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr)
        return;
    Sample_Flush(s);
    s->status = SMP_DONE;
}

U32 AIL_sample_status(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s ? s->status : 0;
}

void AIL_set_sample_volume(HSAMPLE handle, S32 volume) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr)
        return;
    s->volume = std::clamp(volume, 0, 127);
    alSourcef(s->source, AL_GAIN, s->volume / 127.0f);
}

S32 AIL_sample_volume(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s ? s->volume : 0;
}

void AIL_set_sample_pan(HSAMPLE handle, S32 pan) {
    Locked lock;
    if (Sample2D* s = Get(handle))
        s->pan = std::clamp(pan, 0, 127);
}

S32 AIL_sample_pan(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s ? s->pan : 0;
}

void AIL_set_sample_loop_count(HSAMPLE handle, S32 count) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr)
        return;
    s->loop_count = std::max(count, 0);
    s->loops_left = s->loop_count;
}

S32 AIL_sample_loop_count(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s ? s->loop_count : 0;
}

void AIL_set_sample_ms_position(HSAMPLE handle, S32 ms) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || s->feed == nullptr)
        return;
    double frame = std::max(ms, 0) * static_cast<double>(s->feed->rate) / 1000.0;
    uint64_t total = s->feed->Total();
    if (total != 0)
        frame = std::min(frame, static_cast<double>(total));
    Sample_Flush(s);
    s->position = frame;
    s->data_ended = false;
}

void AIL_sample_ms_position(HSAMPLE handle, S32* total_ms, S32* current_ms) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (total_ms != nullptr)
        *total_ms = 0;
    if (current_ms != nullptr)
        *current_ms = 0;
    if (s == nullptr || s->feed == nullptr || s->feed->rate == 0)
        return;
    const double rate = s->feed->rate;
    const uint64_t total = s->feed->Total();
    if (total_ms != nullptr)
        *total_ms = static_cast<S32>(std::min<double>(total * 1000.0 / rate, INT32_MAX));
    if (current_ms != nullptr) {
        ALint offset = 0;
        alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
        int64_t unplayed = -static_cast<int64_t>(offset);
        for (auto& entry : s->queued)
            unplayed += entry.second;
        double frame = s->position - std::max<int64_t>(unplayed, 0) * Step(s);
        if (frame < 0 && total != 0)
            frame += static_cast<double>(total);
        *current_ms = static_cast<S32>(std::max(0.0, frame) * 1000.0 / rate);
    }
}

void AIL_set_sample_playback_rate(HSAMPLE handle, S32 hertz) {
    Locked lock;
    if (Sample2D* s = Get(handle))
        s->playback_rate = std::max(hertz, 1);
}

S32 AIL_sample_playback_rate(HSAMPLE handle) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s ? s->playback_rate : 0;
}

void AIL_set_sample_user_data(HSAMPLE handle, U32 index, intptr_t value) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s != nullptr && index < kUserSlots)
        s->user[index] = value;
}

intptr_t AIL_sample_user_data(HSAMPLE handle, U32 index) {
    Locked lock;
    Sample2D* s = Get(handle);
    return s != nullptr && index < kUserSlots ? s->user[index] : 0;
}

void AIL_set_sample_processor(HSAMPLE handle, S32 stage, HPROVIDER filter) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || stage != DP_FILTER)
        return;
    HPROVIDER dummy = 0;
    const char* name = nullptr;
    HPROENUM cursor = HPROENUM_FIRST;
    bool known = false;
    while (AIL_enumerate_filters(&cursor, &dummy, &name))
        known = known || dummy == filter;
    if (known && s->driver->efx && s->reverb.Create()) {
        s->processor = filter;
    } else {
        s->processor = 0;
        Attach_Reverb(s); // drop the send before the slot goes back
        s->reverb.Destroy();
        return;
    }
    Attach_Reverb(s);
}

void AIL_set_filter_sample_preference(HSAMPLE handle, const char* name, const void* value) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr || name == nullptr || value == nullptr)
        return;
    float v = *static_cast<const float*>(value);
    if (!std::isfinite(v))
        return;
    if (std::strcmp(name, "Reverb level") == 0)
        s->reverb_level = v;
    else if (std::strcmp(name, "Reverb reflect time") == 0)
        s->reflect_time = v;
    else if (std::strcmp(name, "Reverb decay time") == 0)
        s->decay_time = v;
    else
        return;
    Attach_Reverb(s);
}

AILSAMPLECB AIL_register_EOS_callback(HSAMPLE handle, AILSAMPLECB callback) {
    Locked lock;
    Sample2D* s = Get(handle);
    if (s == nullptr)
        return nullptr;
    AILSAMPLECB previous = s->eos;
    s->eos = callback;
    return previous;
}
