// 2D samples: decoded into the layer's memory and mixed into the driver's bus.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "mss/mix.h"
#include "mss/sound_file.h"

namespace vn::mss {

// Only handles in the open driver's list are found. The search compares pointers only, so a stale
// or foreign handle answers null without being dereferenced.
Sample2D* Find(HSAMPLE handle) {
    State& st = St();
    if (!MSS_Is_Handle(handle) || st.driver == nullptr) {
        return nullptr;
    }
    auto& list = st.driver->samples;
    auto it = std::find(list.begin(), list.end(), static_cast<Sample2D*>(handle));
    return it == list.end() ? nullptr : *it;
}

} // namespace vn::mss

using namespace vn::mss;

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER handle) {
    Locked lock;
    State& st = St();
    // Only the currently open driver can allocate. The sample is recorded in its list, which is
    // what Find searches.
    if (!MSS_Is_Handle(handle) || handle != st.driver) {
        return nullptr;
    }
    auto* sample = new MssSample;
    sample->driver = st.driver;
    sample->bus = st.driver->bus.get();
    st.driver->samples.push_back(sample);
    return sample;
}

void AIL_release_sample_handle(HSAMPLE handle) {
    With(handle, [](Sample2D& s) { Sample_Destroy(&s); });
}

void AIL_init_sample(HSAMPLE handle) {
    // Back to defaults: done, volume 127, pan 64 (centre), play once, native rate. Any attached
    // stream is closed and the shared bus used again.
    With(handle, [](Sample2D& s) {
        if (s.stream != nullptr) {
            Stream_Close(s.stream);
        }
        Sample_Use_Own_Bus(s, false);
        s.feed.reset();
        s.status = SMP_DONE;
        s.volume = 127;
        s.pan = 64;
        s.loop_count = 1;
        s.loops_left = 1;
        s.playback_rate = 0;
        s.position = 0;
        s.data_ended = false;
        s.eos = nullptr;
        s.processor = 0;
    });
}

S32 AIL_set_named_sample_file(HSAMPLE handle, const char* name, const void* data, U32 length, S32) {
    return With(handle, [&](Sample2D& s) -> S32 {
        // A sample that carries a stream cannot take a file.
        if (s.stream != nullptr) {
            return 0;
        }
        // The old data is dropped before decoding, so a failed decode leaves the sample with no
        // data.
        s.status = SMP_DONE;
        s.feed.reset();
        auto feed = std::make_unique<MemoryFeed>();
        DecodedSound sound;
        if (!Decode_Sound(static_cast<const uint8_t*>(data), length, name, &sound)) {
            Set_Error("Invalid or unsupported file format");
            return 0;
        }
        feed->channels = sound.channels;
        feed->rate = sound.rate;
        feed->pcm = std::move(sound.pcm);
        // The playback rate resets to the file's own rate.
        s.playback_rate = static_cast<S32>(feed->rate);
        s.feed = std::move(feed);
        s.position = 0;
        return 1;
    });
}

void AIL_start_sample(HSAMPLE handle) {
    With(handle, [](Sample2D& s) { Sample_Start(s); });
}

void AIL_stop_sample(HSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_Stop(v); });
}

void AIL_resume_sample(HSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_Resume(v); });
}

void AIL_end_sample(HSAMPLE handle) {
    With(handle, [](Voice& v) { Voice_End(v); });
}

U32 AIL_sample_status(HSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.status; });
}

void AIL_set_sample_volume(HSAMPLE handle, S32 volume) {
    With(handle, [&](Voice& v) { Voice_Set_Volume(v, volume); });
}

S32 AIL_sample_volume(HSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.volume; });
}

void AIL_set_sample_pan(HSAMPLE handle, S32 pan) {
    With(handle, [&](Sample2D& s) { s.pan = std::clamp(pan, 0, 127); });
}

S32 AIL_sample_pan(HSAMPLE handle) {
    return With(handle, [](Sample2D& s) { return s.pan; });
}

void AIL_set_sample_loop_count(HSAMPLE handle, S32 count) {
    With(handle, [&](Sample2D& s) {
        // Negative counts become 0, and the remaining loops restart from the new count.
        s.loop_count = std::max(count, 0);
        s.loops_left = s.loop_count;
    });
}

S32 AIL_sample_loop_count(HSAMPLE handle) {
    return With(handle, [](Sample2D& s) { return s.loop_count; });
}

void AIL_set_sample_ms_position(HSAMPLE handle, S32 ms) {
    With(handle, [&](Sample2D& s) {
        if (s.feed == nullptr) {
            return;
        }
        // Example: 1500 ms at 22050 Hz is frame 33075, held to the total when the total is known.
        // The position stays fractional.
        double frame = std::max(ms, 0) * static_cast<double>(s.feed->rate) / 1000.0;
        uint64_t total = s.feed->Total();
        if (total != 0) {
            frame = std::min(frame, static_cast<double>(total));
        }
        s.position = frame;
        // Cleared so mixing resumes from the new position.
        s.data_ended = false;
    });
}

void AIL_sample_ms_position(HSAMPLE handle, S32* total_ms, S32* current_ms) {
    // Zeroed first, so a bad handle or a sample without data reports 0.
    if (total_ms != nullptr) {
        *total_ms = 0;
    }
    if (current_ms != nullptr) {
        *current_ms = 0;
    }
    With(handle, [&](Sample2D& s) {
        if (s.feed == nullptr || s.feed->rate == 0) {
            return;
        }
        const double rate = s.feed->rate;
        const uint64_t total = s.feed->Total();
        if (total_ms != nullptr) {
            *total_ms = static_cast<S32>(std::min<double>(total * 1000.0 / rate, INT32_MAX));
        }
        if (current_ms != nullptr) {
            // What is still queued on the bus has been mixed but not heard.
            double frame = s.position - static_cast<double>(s.bus->Unplayed()) * Step(s);
            // After a loop wrap, the queued data can reach back past the start. Example: total
            // 1000, position 50 and 120 unheard gives -70, shown as 930.
            if (frame < 0 && total != 0) {
                frame += static_cast<double>(total);
            }
            *current_ms = static_cast<S32>(std::max(0.0, frame) * 1000.0 / rate);
        }
    });
}

void AIL_set_sample_playback_rate(HSAMPLE handle, S32 hertz) {
    // Rates below 1 Hz become 1.
    With(handle, [&](Voice& v) { v.playback_rate = std::max(hertz, 1); });
}

S32 AIL_sample_playback_rate(HSAMPLE handle) {
    return With(handle, [](Voice& v) { return v.playback_rate; });
}

void AIL_set_sample_user_data(HSAMPLE handle, U32 index, intptr_t value) {
    With(handle, [&](Voice& v) { Voice_Set_User_Data(v, index, value); });
}

intptr_t AIL_sample_user_data(HSAMPLE handle, U32 index) {
    return With(handle, [&](Voice& v) { return Voice_User_Data(v, index); });
}

void AIL_set_sample_processor(HSAMPLE handle, S32 stage, HPROVIDER filter) {
    With(handle, [&](Sample2D& s) {
        if (stage != DP_FILTER) {
            return;
        }
        // The enumerator is run to its end, and the filter is accepted only if it is listed.
        HPROVIDER listed = 0;
        HPROENUM cursor = HPROENUM_FIRST;
        bool known = false;
        while (AIL_enumerate_filters(&cursor, &listed, nullptr)) {
            known = known || listed == filter;
        }
        // Reverb needs EFX and a bus of the sample's own. Otherwise the processor is cleared and
        // the sample goes back to the shared bus.
        if (known && s.driver->efx && Sample_Use_Own_Bus(s, true)) {
            s.processor = filter;
            Sample_Apply_Reverb(s);
        } else {
            s.processor = 0;
            Sample_Use_Own_Bus(s, false);
        }
    });
}

void AIL_set_filter_sample_preference(HSAMPLE handle, const char* name, const void* value) {
    With(handle, [&](Sample2D& s) {
        if (name == nullptr || value == nullptr) {
            return;
        }
        float v = 0;
        // The pointed-to bytes are read as a float. Non-finite values are ignored.
        std::memcpy(&v, value, sizeof v);
        if (!std::isfinite(v)) {
            return;
        }
        if (std::strcmp(name, "Reverb level") == 0) {
            s.reverb_level = v;
        } else if (std::strcmp(name, "Reverb reflect time") == 0) {
            s.reflect_time = v;
        } else if (std::strcmp(name, "Reverb decay time") == 0) {
            s.decay_time = v;
        } else {
            // Unknown names change nothing and do not reapply the reverb.
            return;
        }
        Sample_Apply_Reverb(s);
    });
}

AILSAMPLECB AIL_register_EOS_callback(HSAMPLE handle, AILSAMPLECB callback) {
    // Answers the callback it replaces.
    return With(handle, [&](Sample2D& s) { return std::exchange(s.eos, callback); });
}
