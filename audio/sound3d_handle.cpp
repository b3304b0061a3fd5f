/*
 * Implements the 3D sample wrapper. Each operation first checks that a sample is bound; without
 * one it does nothing or answers 0, and otherwise it calls the matching 3D sample function.
 * Initialize lets the base class move the buffer reference and then points the sample at that
 * buffer's raw bytes, so the sample gets data only through Initialize. Positions cross the sample
 * interface as byte offsets, and Offset_Of and Ms_Of convert between those offsets and
 * milliseconds using the buffer's bits and rate, with channels not counted.
 */
#include "audio/sound3d_handle.h"

#include "audio/sound_buffer.h"
#include "foundation/profiler/profiler.h"

namespace {

// Bytes per second of the buffer's mono data; 0 without a buffer or a usable format.
uint64_t Bytes_Per_Second(const SoundBufferClass* buffer) {
    if (buffer == nullptr) {
        return 0;
    }
    const U32 bits = static_cast<U32>(buffer->Get_Bits());
    const U32 rate = static_cast<U32>(buffer->Get_Rate());
    // For example, 16 bits at 22050 Hz gives 16 * 22050 / 8 = 44100 bytes per second; a buffer
    // reporting 0 bits or a 0 rate yields 0.
    return uint64_t{bits} * rate / 8;
}

void Clear(S32* out) {
    if (out != nullptr) {
        *out = 0;
    }
}

} // namespace

U32 Sound3DHandleClass::Offset_Of(const SoundBufferClass* buffer, U32 ms) {
    // 64-bit so that long raw buffers do not overflow.
    uint64_t offset = uint64_t{ms} * Bytes_Per_Second(buffer) / 1000;
    // Rounds an odd offset up by one so it is always even and starts on a whole 16-bit sample. For
    // example, 3 ms of 8-bit 11025 Hz data is 33 bytes, which becomes 34.
    if ((offset & 1) != 0) {
        ++offset;
    }
    return static_cast<U32>(offset);
}

S32 Sound3DHandleClass::Ms_Of(const SoundBufferClass* buffer, U32 offset) {
    const uint64_t bytes_per_second = Bytes_Per_Second(buffer);
    // Avoids dividing by zero when there is no buffer or its bits or rate are 0.
    if (bytes_per_second == 0) {
        return 0;
    }
    // For example, offset 44100 at 44100 bytes per second gives 1000 ms.
    return static_cast<S32>(uint64_t{offset} * 1000 / bytes_per_second);
}

void Sound3DHandleClass::Set_Miles_Handle(intptr_t handle) {
    // The value is stored unchecked; the no-handle value turns every later operation into a no-op.
    Sample = reinterpret_cast<H3DSAMPLE>(handle);
}

void Sound3DHandleClass::Initialize(SoundBufferClass* buffer) {
    ProfileScopeClass profile("Sound3DHandleClass::Initialize");
    SoundHandleBaseClass::Initialize(buffer);
    // With a null buffer the base call still drops the old reference, but the sample is not given
    // new data.
    if (MSS_Is_Handle(Sample) && Buffer != nullptr) {
        AIL_set_3D_sample_file(Sample, Buffer->Get_Raw_Buffer(), Buffer->Get_Raw_Length());
    }
}

void Sound3DHandleClass::Start() {
    if (MSS_Is_Handle(Sample)) {
        AIL_start_3D_sample(Sample);
    }
}

void Sound3DHandleClass::Stop() {
    if (MSS_Is_Handle(Sample)) {
        AIL_stop_3D_sample(Sample);
    }
}

void Sound3DHandleClass::Resume() {
    if (MSS_Is_Handle(Sample)) {
        AIL_resume_3D_sample(Sample);
    }
}

void Sound3DHandleClass::End() {
    if (MSS_Is_Handle(Sample)) {
        AIL_end_3D_sample(Sample);
    }
}

void Sound3DHandleClass::Set_Volume(S32 volume) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_3D_sample_volume(Sample, volume);
    }
}

S32 Sound3DHandleClass::Get_Volume() {
    return MSS_Is_Handle(Sample) ? AIL_3D_sample_volume(Sample) : 0;
}

void Sound3DHandleClass::Set_Loop_Count(S32 count) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_3D_sample_loop_count(Sample, static_cast<U32>(count));
    }
}

S32 Sound3DHandleClass::Get_Loop_Count() {
    return MSS_Is_Handle(Sample) ? static_cast<S32>(AIL_3D_sample_loop_count(Sample)) : 0;
}

void Sound3DHandleClass::Set_MS_Position(U32 ms) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_3D_sample_offset(Sample, Offset_Of(Buffer, ms));
    }
}

void Sound3DHandleClass::Get_MS_Position(S32* total_ms, S32* current_ms) {
    // Both outputs are zeroed when no sample is bound; Clear skips any output that is null.
    if (!MSS_Is_Handle(Sample)) {
        Clear(total_ms);
        Clear(current_ms);
        return;
    }
    if (current_ms != nullptr) {
        *current_ms = Ms_Of(Buffer, AIL_3D_sample_offset(Sample));
    }
    // The sample's length in bytes is converted with the same rate as the current offset, so the
    // two values are comparable.
    if (total_ms != nullptr) {
        *total_ms = Ms_Of(Buffer, AIL_3D_sample_length(Sample));
    }
}

void Sound3DHandleClass::Set_User_Data(U32 index, intptr_t value) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_3D_user_data(Sample, index, value);
    }
}

intptr_t Sound3DHandleClass::Get_User_Data(U32 index) {
    return MSS_Is_Handle(Sample) ? AIL_3D_user_data(Sample, index) : 0;
}

S32 Sound3DHandleClass::Get_Playback_Rate() {
    return MSS_Is_Handle(Sample) ? AIL_3D_sample_playback_rate(Sample) : 0;
}

void Sound3DHandleClass::Set_Playback_Rate(S32 hertz) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_3D_sample_playback_rate(Sample, hertz);
    }
}
