#include "mss/mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vn::mss {

namespace {

// Positions inside a span are fixed-point with 32 fractional bits; interpolation uses the top 23.
constexpr double FIXED_ONE = 4294967296.0;
constexpr int FRACTION_SHIFT = 9;
constexpr float FRACTION_SCALE = 1.0f / 8388608.0f;
// A step above this many data frames per output frame skips to the end at once anyway.
constexpr double MAX_STEP = 65536.0;

// Four frames at a time (the compiler's vector types: SSE on x86-64, NEON on ARM).
using Floats = float __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(16)));
constexpr uint32_t LANES = 4;

// Output gains of each data channel: volume, pan and the 16-bit scale together.
struct Gains {
    float left = 0;
    float right = 0;
};

// Mono data is panned with equal power; stereo data is balanced (pan 0 left, 64 centre, 127
// right). The extremes silence the other side exactly.
Gains Voice_Gains(const Sample2D& s, int channels) {
    double x = s.pan < 64 ? (s.pan - 64) / 64.0 : (s.pan - 64) / 63.0;
    x = std::clamp(x, -1.0, 1.0);
    const double scale = s.volume / 127.0 / 32768.0;
    Gains g;
    if (channels == 1) {
        const double angle = M_PI / 4 * (1 + x);
        g.left = x >= 1.0 ? 0.0f : static_cast<float>(scale * std::cos(angle));
        g.right = x <= -1.0 ? 0.0f : static_cast<float>(scale * std::sin(angle));
    } else {
        g.left = static_cast<float>(scale * std::min(1.0, 1.0 - x));
        g.right = static_cast<float>(scale * std::min(1.0, 1.0 + x));
    }
    return g;
}

int32_t Fraction(uint64_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at) >> FRACTION_SHIFT);
}

Floats Gather(const int16_t* const frames[LANES], int offset) {
    return Floats{static_cast<float>(frames[0][offset]), static_cast<float>(frames[1][offset]),
                  static_cast<float>(frames[2][offset]), static_cast<float>(frames[3][offset])};
}

void Add_To(float* out, Floats value) {
    Floats sum;
    std::memcpy(&sum, out, sizeof sum);
    sum += value;
    std::memcpy(out, &sum, sizeof sum);
}

// Mixes frames while both neighbours of the read position lie in the span, at most `frames`;
// `*at` is the fixed-point position in the span. Answers the frames made.
template <int CHANNELS>
uint32_t Mix_Span(const int16_t* span, uint64_t count, uint64_t* at, uint64_t step, Gains g,
                  MixTarget out, uint32_t frames) {
    const uint64_t limit = (count - 1) << 32;
    uint64_t pos = *at;
    if (pos >= limit) {
        return 0;
    }
    const auto n =
        static_cast<uint32_t>(std::min<uint64_t>(frames, (limit - pos + step - 1) / step));
    uint32_t i = 0;
    for (; i + LANES <= n; i += LANES) {
        const uint64_t at1 = pos + step;
        const uint64_t at2 = at1 + step;
        const uint64_t at3 = at2 + step;
        const int16_t* const p[LANES] = {
            span + (pos >> 32) * CHANNELS, span + (at1 >> 32) * CHANNELS,
            span + (at2 >> 32) * CHANNELS, span + (at3 >> 32) * CHANNELS};
        const Ints fraction = {Fraction(pos), Fraction(at1), Fraction(at2), Fraction(at3)};
        const Floats f = __builtin_convertvector(fraction, Floats) * FRACTION_SCALE;
        const Floats a = Gather(p, 0);
        const Floats left = a + (Gather(p, CHANNELS) - a) * f;
        Floats right = left;
        if constexpr (CHANNELS == 2) {
            const Floats b = Gather(p, 1);
            right = b + (Gather(p, 3) - b) * f;
        }
        Add_To(out.left + i, left * g.left);
        Add_To(out.right + i, right * g.right);
        pos = at3 + step;
    }
    for (; i < n; ++i) {
        const int16_t* p = span + (pos >> 32) * CHANNELS;
        const float f = static_cast<float>(Fraction(pos)) * FRACTION_SCALE;
        const float a = p[0];
        const float b = p[CHANNELS - 1];
        out.left[i] += (a + (p[CHANNELS] - a) * f) * g.left;
        out.right[i] += (b + (p[2 * CHANNELS - 1] - b) * f) * g.right;
        pos += step;
    }
    *at = pos;
    return n;
}

// The last frame of the data, held while the read position stays on it.
uint32_t Mix_Last_Frame(const int16_t* frame, int channels, uint64_t* at, uint64_t step, Gains g,
                        MixTarget out, uint32_t frames) {
    const float left = frame[0];
    const float right = channels == 2 ? frame[1] : left;
    uint32_t n = 0;
    for (; n < frames && *at < (uint64_t{1} << 32); ++n) {
        out.left[n] += left * g.left;
        out.right[n] += right * g.right;
        *at += step;
    }
    return n;
}

ALuint Take_Buffer(Bus& bus) {
    ALuint buffer = 0;
    if (bus.spare.empty()) {
        alGenBuffers(1, &buffer);
    } else {
        buffer = bus.spare.back();
        bus.spare.pop_back();
    }
    return buffer;
}

// The first `count` queued buffers back to the spare list.
void Unqueue(Bus& bus, size_t count) {
    for (; count > 0 && !bus.queued.empty(); --count) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(bus.source, 1, &buffer);
        bus.queued.pop_front();
        bus.spare.push_back(buffer);
    }
}

void Reclaim_Processed(Bus& bus) {
    ALint processed = 0;
    alGetSourcei(bus.source, AL_BUFFERS_PROCESSED, &processed);
    Unqueue(bus, static_cast<size_t>(std::max(processed, 0)));
}

// Plays what is queued when the source has stopped; the last `fresh` buffers are new.
void Keep_Playing(Bus& bus, size_t fresh) {
    ALint state = 0;
    alGetSourcei(bus.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return;
    }
    // A stopped source counts every buffer processed and restarts from its first one: drop
    // the ones it played before it stopped.
    Unqueue(bus, bus.queued.size() - std::min(fresh, bus.queued.size()));
    if (!bus.queued.empty()) {
        alSourcePlay(bus.source);
    }
}

// Mixes the playing voices of one bus until `ahead` frames are queued and not yet played, and
// ends the voices whose last frame has been played.
void Service_Bus(Driver* driver, Bus& bus, uint32_t ahead, std::vector<Voice*>* ended) {
    Reclaim_Processed(bus);
    std::vector<Sample2D*> active;
    for (Sample2D* s : driver->samples) {
        if (s->bus == &bus && s->status == SMP_PLAYING && !s->data_ended) {
            active.push_back(s);
        }
    }
    uint64_t unplayed = bus.Unplayed();
    size_t fresh = 0;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> stereo;
    while (!active.empty() && unplayed < ahead) {
        // A loopback output renders just in time; a device gets whole chunks.
        const auto want =
            driver->loopback
                ? static_cast<uint32_t>(std::min<uint64_t>(CHUNK_FRAMES, ahead - unplayed))
                : CHUNK_FRAMES;
        left.assign(want, 0.0f);
        right.assign(want, 0.0f);
        uint32_t frames = 0;
        for (Sample2D* s : active) {
            uint32_t made = Mix_Voice(*s, {left.data(), right.data()}, want);
            frames = std::max(frames, made);
            if (s->data_ended) {
                s->end_frame = bus.queued_total + made;
            }
        }
        std::erase_if(active, [](const Sample2D* s) { return s->data_ended; });
        if (frames == 0) {
            break;
        }
        stereo.resize(size_t{frames} * 2);
        for (uint32_t i = 0; i < frames; ++i) {
            stereo[2 * i] = left[i];
            stereo[2 * i + 1] = right[i];
        }
        ALuint buffer = Take_Buffer(bus);
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, stereo.data(),
                     static_cast<ALsizei>(frames * 2 * sizeof(float)),
                     static_cast<ALsizei>(driver->device_rate));
        alSourceQueueBuffers(bus.source, 1, &buffer);
        bus.queued.emplace_back(buffer, frames);
        bus.queued_total += frames;
        unplayed += frames;
        ++fresh;
    }
    Keep_Playing(bus, fresh);
    const uint64_t played = bus.Played();
    for (Sample2D* s : driver->samples) {
        if (s->bus == &bus && s->status == SMP_PLAYING && s->data_ended && played >= s->end_frame) {
            s->status = SMP_DONE;
            ended->push_back(s);
        }
    }
    alGetError();
}

} // namespace

const int16_t* MemoryFeed::Frames(uint64_t first, uint64_t* count) {
    uint64_t total = Total();
    *count = first < total ? total - first : 0;
    return *count ? pcm.data() + first * channels : nullptr;
}

bool Bus::Create() {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        source = 0;
        return false;
    }
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
    return true;
}

void Bus::Destroy() {
    if (source != 0) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
    for (auto& entry : queued) {
        spare.push_back(entry.first);
    }
    queued.clear();
    if (!spare.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(spare.size()), spare.data());
        spare.clear();
    }
    reverb.Destroy();
    alGetError();
}

uint64_t Bus::Unplayed() const {
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    uint64_t total = 0;
    for (auto& entry : queued) {
        total += entry.second;
    }
    return total - std::min<uint64_t>(total, static_cast<uint64_t>(std::max(offset, 0)));
}

double Step(const Sample2D& s) {
    double rate = s.playback_rate > 0 ? s.playback_rate : (s.feed ? s.feed->rate : 0);
    return s.driver->device_rate ? rate / s.driver->device_rate : 0.0;
}

uint32_t Mix_Voice(Sample2D& s, MixTarget mix, uint32_t frames) {
    PcmFeed* feed = s.feed.get();
    const double step = std::min(Step(s), MAX_STEP);
    if (feed == nullptr || step <= 0) {
        s.data_ended = true;
        return 0;
    }
    const uint64_t fixed_step = std::max<uint64_t>(1, std::llround(step * FIXED_ONE));
    const int channels = feed->channels;
    const Gains gains = Voice_Gains(s, channels);
    uint32_t produced = 0;
    while (produced < frames) {
        const uint64_t first = static_cast<uint64_t>(s.position);
        uint64_t count = 0;
        const int16_t* span = feed->Frames(first, &count);
        if (count == 0) {
            bool again = first > 0 && (s.loop_count == 0 || s.loops_left > 1);
            if (!again) {
                s.data_ended = true;
                break;
            }
            if (s.loop_count != 0) {
                --s.loops_left;
            }
            s.position = 0;
            continue;
        }
        // Spans stay below 2^31 frames, so fixed-point positions in them cannot overflow.
        count = std::min<uint64_t>(count, uint64_t{1} << 31);
        uint64_t at = std::llround((s.position - static_cast<double>(first)) * FIXED_ONE);
        const MixTarget out{mix.left + produced, mix.right + produced};
        uint32_t made = 0;
        if (count == 1) {
            made = Mix_Last_Frame(span, channels, &at, fixed_step, gains, out, frames - produced);
        } else if (channels == 1) {
            made = Mix_Span<1>(span, count, &at, fixed_step, gains, out, frames - produced);
        } else {
            made = Mix_Span<2>(span, count, &at, fixed_step, gains, out, frames - produced);
        }
        produced += made;
        s.position = static_cast<double>(first) + static_cast<double>(at) / FIXED_ONE;
    }
    return produced;
}

void Service_2D(Driver* driver, uint32_t ahead, std::vector<Voice*>* ended) {
    Service_Bus(driver, *driver->bus, ahead, ended);
    for (Sample2D* s : driver->samples) {
        if (s->own_bus != nullptr) {
            Service_Bus(driver, *s->own_bus, ahead, ended);
        }
    }
}

void Sample_Start(Sample2D& s) {
    s.position = 0;
    s.loops_left = s.loop_count;
    s.data_ended = false;
    s.status = s.feed ? SMP_PLAYING : SMP_DONE;
}

bool Sample_Use_Own_Bus(Sample2D& s, bool own) {
    if (own == (s.own_bus != nullptr)) {
        return true;
    }
    if (own) {
        auto bus = std::make_unique<Bus>();
        if (!bus->Create() || !bus->reverb.Create()) {
            bus->Destroy();
            return false;
        }
        s.own_bus = std::move(bus);
        s.bus = s.own_bus.get();
    } else {
        // Only this voice is on its own bus: take back what it had mixed ahead, then drop it.
        if (s.status == SMP_PLAYING && !s.data_ended) {
            s.position = std::max(0.0, s.position - s.own_bus->Unplayed() * Step(s));
        }
        s.own_bus->Destroy();
        s.own_bus.reset();
        s.bus = s.driver->bus.get();
    }
    // Data that ended on the other bus ends once this one has played what it holds.
    if (s.data_ended) {
        s.end_frame = s.bus->queued_total;
    }
    return true;
}

void Sample_Apply_Reverb(Sample2D& s) {
    if (s.own_bus == nullptr) {
        return;
    }
    Reverb& reverb = s.own_bus->reverb;
    alEffectf(reverb.effect, AL_REVERB_DECAY_TIME, std::clamp(s.decay_time, 0.1f, 20.0f));
    alEffectf(reverb.effect, AL_REVERB_REFLECTIONS_DELAY, std::clamp(s.reflect_time, 0.0f, 0.3f));
    alAuxiliaryEffectSloti(reverb.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(reverb.effect));
    alFilterf(reverb.filter, AL_LOWPASS_GAIN, std::clamp(s.reverb_level, 0.0f, 1.0f));
    alFilterf(reverb.filter, AL_LOWPASS_GAINHF, 1.0f);
    alSource3i(s.own_bus->source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(reverb.slot), 0,
               static_cast<ALint>(reverb.filter));
    alGetError();
}

void Sample_Destroy(Sample2D* s) {
    if (s->stream != nullptr) {
        Stream_Close(s->stream);
    }
    Sample_Use_Own_Bus(*s, false);
    auto& list = s->driver->samples;
    std::erase(list, s);
    delete static_cast<MssSample*>(s);
}

void Sample2D::Notify_End() {
    if (stream != nullptr) {
        Stream_Ended(stream);
    } else if (eos != nullptr) {
        eos(static_cast<MssSample*>(this));
    }
}

} // namespace vn::mss
