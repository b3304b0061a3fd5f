// Streams: a sample whose data is a file decoded ahead as it plays.
#include <algorithm>
#include <utility>

#include "mss/stream_feed.h"

// Links a stream to an existing 2D sample. Opening resets the sample with AIL_init_sample, gives
// it a PcmFeed from Open_Stream_Feed and links sample and stream to each other, and the stream
// calls then forward to the sample's voice functions. A stream handle is found only by scanning
// the driver's samples for one whose stream pointer matches it. Closing clears that pointer, so
// the handle becomes unknown, then drops the feed, which closes the file, and marks the sample
// done. The loop block is only stored.
struct MssStream {
    MssSample* sample = nullptr;
    AILSTREAMCB callback = nullptr;
    S32 loop_start = 0;
    S32 loop_end = -1;
};

namespace vn::mss {

MssStream* Find(HSTREAM handle) {
    State& st = St();
    if (!MSS_Is_Handle(handle) || st.driver == nullptr) {
        return nullptr;
    }
    for (Sample2D* s : st.driver->samples) {
        if (s->stream == handle) {
            return handle;
        }
    }
    return nullptr;
}

void Stream_Ended(MssStream* stream) {
    if (stream->callback != nullptr) {
        stream->callback(stream);
    }
}

// The sample outlives the stream. Only its feed and stream link are dropped, and the MssStream is
// freed last.
void Stream_Close(MssStream* stream) {
    MssSample* s = stream->sample;
    s->feed.reset(); // closes the file
    s->status = SMP_DONE;
    s->stream = nullptr;
    delete stream;
}

} // namespace vn::mss

using namespace vn::mss;

// The final argument is ignored. The driver must be the current one and the sample one this layer
// knows.
HSTREAM AIL_open_stream_by_sample(HDIGDRIVER driver, HSAMPLE sample, const char* name, S32) {
    Locked lock;
    if (!MSS_Is_Handle(driver) || driver != St().driver || name == nullptr ||
        Find(sample) == nullptr) {
        return nullptr;
    }
    const char* error = nullptr;
    std::unique_ptr<PcmFeed> feed = Open_Stream_Feed(name, &error);
    if (feed == nullptr) {
        Set_Error(error);
        return nullptr;
    }
    AIL_init_sample(sample);
    // Adopts the file's native rate as the sample's playback rate.
    sample->playback_rate = static_cast<S32>(feed->rate);
    sample->feed = std::move(feed);
    sample->stream = new MssStream;
    sample->stream->sample = sample;
    return sample->stream;
}

void AIL_close_stream(HSTREAM handle) {
    With(handle, [](MssStream& stream) { Stream_Close(&stream); });
}

void AIL_start_stream(HSTREAM handle) {
    With(handle, [](MssStream& stream) { Sample_Start(*stream.sample); });
}

void AIL_pause_stream(HSTREAM handle, S32 onoff) {
    With(handle, [&](MssStream& stream) {
        if (onoff) {
            // A nonzero onoff pauses through Voice_Stop. Zero resumes.
            Voice_Stop(*stream.sample);
        } else {
            Voice_Resume(*stream.sample);
        }
    });
}

U32 AIL_stream_status(HSTREAM handle) {
    return With(handle, [](MssStream& stream) { return stream.sample->status; });
}

void AIL_set_stream_volume(HSTREAM handle, S32 volume) {
    With(handle, [&](MssStream& stream) { Voice_Set_Volume(*stream.sample, volume); });
}

S32 AIL_stream_volume(HSTREAM handle) {
    return With(handle, [](MssStream& stream) { return stream.sample->volume; });
}

void AIL_set_stream_pan(HSTREAM handle, S32 pan) {
    With(handle, [&](MssStream& stream) { AIL_set_sample_pan(stream.sample, pan); });
}

S32 AIL_stream_pan(HSTREAM handle) {
    return With(handle, [](MssStream& stream) { return stream.sample->pan; });
}

void AIL_set_stream_loop_block(HSTREAM handle, S32 loop_start, S32 loop_end) {
    // Only whole-file loops are played; the block is kept for callers that read it back.
    With(handle, [&](MssStream& stream) {
        stream.loop_start = loop_start;
        stream.loop_end = loop_end;
    });
}

void AIL_set_stream_loop_count(HSTREAM handle, S32 count) {
    With(handle, [&](MssStream& stream) { AIL_set_sample_loop_count(stream.sample, count); });
}

S32 AIL_stream_loop_count(HSTREAM handle) {
    return With(handle, [](MssStream& stream) { return stream.sample->loop_count; });
}

void AIL_set_stream_ms_position(HSTREAM handle, S32 ms) {
    With(handle, [&](MssStream& stream) { AIL_set_sample_ms_position(stream.sample, ms); });
}

void AIL_stream_ms_position(HSTREAM handle, S32* total_ms, S32* current_ms) {
    Locked lock;
    MssStream* stream = Find(handle);
    // An unknown stream passes a null sample on, leaving its handling to AIL_sample_ms_position.
    AIL_sample_ms_position(stream != nullptr ? stream->sample : nullptr, total_ms, current_ms);
}

void AIL_set_stream_playback_rate(HSTREAM handle, S32 hertz) {
    With(handle, [&](MssStream& stream) { AIL_set_sample_playback_rate(stream.sample, hertz); });
}

S32 AIL_stream_playback_rate(HSTREAM handle) {
    return With(handle, [](MssStream& stream) { return stream.sample->playback_rate; });
}

AILSTREAMCB AIL_register_stream_callback(HSTREAM handle, AILSTREAMCB callback) {
    return With(handle,
                [&](MssStream& stream) { return std::exchange(stream.callback, callback); });
}
