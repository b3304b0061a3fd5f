#pragma once
// 2D voices (samples and streams) and the buses they are mixed into. The layer resamples, pans
// and sums the voices of a bus itself, and OpenAL plays each bus as one direct-channel stereo
// source. A voice costs one pass over its frames; only one with a reverb filter has a bus (and a
// source) of its own.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "mss/voice.h"

namespace vn::mss {

constexpr uint32_t CHUNK_FRAMES = 1024;

// Interleaved 16-bit frames of a 2D voice: the whole decoded file, or a stream's window.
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
    const int16_t* Frames(uint64_t first, uint64_t* count) override;
};

// One streaming OpenAL source, fed with mixed stereo float chunks.
struct Bus {
    ALuint source = 0;
    std::vector<ALuint> spare;
    std::deque<std::pair<ALuint, uint32_t>> queued; // buffer, frames
    uint64_t queued_total = 0;                      // frames queued since the bus was made
    Reverb reverb;                                  // a voice's own bus: its reverb send

    bool Create();
    void Destroy();
    // Frames queued and not yet played.
    uint64_t Unplayed() const;
    // Frames played since the bus was made.
    uint64_t Played() const { return queued_total - Unplayed(); }
};

struct Sample2D : Voice {
    Driver* driver = nullptr;
    Bus* bus = nullptr;           // the driver's bus, or own_bus
    std::unique_ptr<Bus> own_bus; // while a reverb filter is attached
    std::unique_ptr<PcmFeed> feed;
    MssStream* stream = nullptr;
    S32 pan = 64;
    S32 loop_count = 1;
    S32 loops_left = 1;
    double position = 0; // in data frames
    bool data_ended = false;
    uint64_t end_frame = 0; // the bus frame after the last one mixed, once the data ended
    AILSAMPLECB eos = nullptr;
    HPROVIDER processor = 0;
    float reverb_level = 0.3f;
    float reflect_time = 0.01f;
    float decay_time = 1.49f;

    void Notify_End() override;
};

// Data frames per output frame at the voice's playback rate.
double Step(const Sample2D& sample);
// From the start, with the loop count's passes to go.
void Sample_Start(Sample2D& sample);
// Moves the voice onto a bus of its own with the reverb send (true), or back onto the driver's
// bus. False when no own bus could be made.
bool Sample_Use_Own_Bus(Sample2D& sample, bool own);
// Applies the reverb preferences to the voice's own bus.
void Sample_Apply_Reverb(Sample2D& sample);
void Sample_Destroy(Sample2D* sample);

// Where a bus sums its voices: one array per output channel.
struct MixTarget {
    float* left;
    float* right;
};

// Adds up to `frames` frames of the voice into `out`; answers the frames it made (fewer when its
// data ended).
uint32_t Mix_Voice(Sample2D& sample, MixTarget out, uint32_t frames);

void Stream_Ended(MssStream* stream);
void Stream_Close(MssStream* stream);

} // namespace vn::mss

struct MssSample : vn::mss::Sample2D {};
