/*
 * Wraps a sound-system stream opened on a sample supplied by the manager. Set_Miles_Handle stores
 * the sample, Initialize opens a stream on it for the buffer's file, and the other calls forward
 * to that stream. Every stream call is guarded by Has_Stream, so after a failed open or after End
 * the setters do nothing and the getters shown answer zero. User data lives on the sample, not the
 * stream, so it works whenever a sample handle is present.
 */
#include "audio/stream_handle.h"

#include "audio/ov_audio.h"
#include "audio/sound_buffer.h"

namespace {

// Writes zero only through a non-null pointer, so callers may pass null for an output they do not
// want.
void Clear(S32* out) {
    if (out != nullptr) {
        *out = 0;
    }
}

} // namespace

void StreamHandleClass::Set_Miles_Handle(intptr_t handle) {
    Sample = reinterpret_cast<HSAMPLE>(handle);
}

// When the base step leaves no buffer, no stream is opened and Stream keeps its previous value.
// Without a manager the driver passed is null.
void StreamHandleClass::Initialize(SoundBufferClass* buffer) {
    SoundHandleBaseClass::Initialize(buffer);
    if (Buffer == nullptr) {
        return;
    }
    OVAudioClass* manager = OVAudioClass::Get_Instance();
    HDIGDRIVER driver = manager != nullptr ? manager->Get_Driver() : nullptr;
    HSTREAM stream = AIL_open_stream_by_sample(driver, Sample, Buffer->Get_Filename(), 0);
    // A failed open answers null: keep the "no stream" value so later calls are skipped.
    Stream = MSS_Is_Handle(stream) ? stream : MSS_No_Handle<HSTREAM>();
}

void StreamHandleClass::Start() {
    if (Has_Stream()) {
        AIL_start_stream(Stream);
    }
}

void StreamHandleClass::Stop() {
    if (Has_Stream()) {
        AIL_pause_stream(Stream, 1);
    }
}

void StreamHandleClass::Resume() {
    if (Has_Stream()) {
        AIL_pause_stream(Stream, 0);
    }
}

// Pauses before closing, then resets Stream so that a second End or any later call is skipped.
void StreamHandleClass::End() {
    if (!Has_Stream()) {
        return;
    }
    Stop();
    AIL_close_stream(Stream);
    Stream = MSS_No_Handle<HSTREAM>();
}

void StreamHandleClass::Set_Pan(S32 pan) {
    if (Has_Stream()) {
        AIL_set_stream_pan(Stream, pan);
    }
}

S32 StreamHandleClass::Get_Pan() {
    return Has_Stream() ? AIL_stream_pan(Stream) : 0;
}

void StreamHandleClass::Set_Volume(S32 volume) {
    if (Has_Stream()) {
        AIL_set_stream_volume(Stream, volume);
    }
}

S32 StreamHandleClass::Get_Volume() {
    return Has_Stream() ? AIL_stream_volume(Stream) : 0;
}

// Resets the loop block to run from 0 to -1 before setting the count, so the count applies to the
// whole stream.
void StreamHandleClass::Set_Loop_Count(S32 count) {
    if (Has_Stream()) {
        AIL_set_stream_loop_block(Stream, 0, -1);
        AIL_set_stream_loop_count(Stream, count);
    }
}

S32 StreamHandleClass::Get_Loop_Count() {
    return Has_Stream() ? AIL_stream_loop_count(Stream) : 0;
}

// The unsigned milliseconds are cast to the signed type the call takes.
void StreamHandleClass::Set_MS_Position(U32 ms) {
    if (Has_Stream()) {
        AIL_set_stream_ms_position(Stream, static_cast<S32>(ms));
    }
}

// Without a stream, both outputs that were given read zero.
void StreamHandleClass::Get_MS_Position(S32* total_ms, S32* current_ms) {
    if (Has_Stream()) {
        AIL_stream_ms_position(Stream, total_ms, current_ms);
        return;
    }
    Clear(total_ms);
    Clear(current_ms);
}

void StreamHandleClass::Set_User_Data(U32 index, intptr_t value) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_user_data(Sample, index, value);
    }
}

intptr_t StreamHandleClass::Get_User_Data(U32 index) {
    return MSS_Is_Handle(Sample) ? AIL_sample_user_data(Sample, index) : 0;
}

S32 StreamHandleClass::Get_Playback_Rate() {
    return Has_Stream() ? AIL_stream_playback_rate(Stream) : 0;
}

void StreamHandleClass::Set_Playback_Rate(S32 hertz) {
    if (Has_Stream()) {
        AIL_set_stream_playback_rate(Stream, hertz);
    }
}
