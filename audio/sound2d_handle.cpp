/*
 * Drives one 2D sample of the sound library through its AIL_ sample calls. Set_Miles_Handle stores
 * the raw handle, and Initialize then resets the sample and binds it to the buffer's file data.
 * Every call first checks MSS_Is_Handle; without a valid handle, setters do nothing and getters
 * return 0.
 */
#include "audio/sound2d_handle.h"

#include "audio/sound_buffer.h"
#include "foundation/profiler/profiler.h"

void Sound2DHandleClass::Set_Miles_Handle(intptr_t handle) {
    // The integer is reinterpreted as a sample handle with no check here; later calls test it.
    Sample = reinterpret_cast<HSAMPLE>(handle);
}

void Sound2DHandleClass::Initialize(SoundBufferClass* buffer) {
    ProfileScopeClass profile("Sound2DHandleClass::Initialize");
    // The base Initialize runs first; an invalid handle then stops before any library call.
    SoundHandleBaseClass::Initialize(buffer);
    if (!MSS_Is_Handle(Sample)) {
        return;
    }
    AIL_init_sample(Sample);
    if (Buffer != nullptr) {
        // The sample takes the buffer's name, raw data and length; without a buffer it is only
        // initialised.
        AIL_set_named_sample_file(Sample, Buffer->Get_Filename(), Buffer->Get_Raw_Buffer(),
                                  Buffer->Get_Raw_Length(), 0);
    }
}

void Sound2DHandleClass::Start() {
    if (MSS_Is_Handle(Sample)) {
        AIL_start_sample(Sample);
    }
}

void Sound2DHandleClass::Stop() {
    if (MSS_Is_Handle(Sample)) {
        AIL_stop_sample(Sample);
    }
}

void Sound2DHandleClass::Resume() {
    if (MSS_Is_Handle(Sample)) {
        AIL_resume_sample(Sample);
    }
}

void Sound2DHandleClass::End() {
    if (MSS_Is_Handle(Sample)) {
        AIL_end_sample(Sample);
    }
}

void Sound2DHandleClass::Set_Pan(S32 pan) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_pan(Sample, pan);
    }
}

S32 Sound2DHandleClass::Get_Pan() {
    // As with the other getters, a missing handle returns 0, which reads the same as a real value
    // of 0.
    return MSS_Is_Handle(Sample) ? AIL_sample_pan(Sample) : 0;
}

void Sound2DHandleClass::Set_Volume(S32 volume) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_volume(Sample, volume);
    }
}

S32 Sound2DHandleClass::Get_Volume() {
    return MSS_Is_Handle(Sample) ? AIL_sample_volume(Sample) : 0;
}

void Sound2DHandleClass::Set_Loop_Count(S32 count) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_loop_count(Sample, count);
    }
}

S32 Sound2DHandleClass::Get_Loop_Count() {
    return MSS_Is_Handle(Sample) ? AIL_sample_loop_count(Sample) : 0;
}

void Sound2DHandleClass::Set_MS_Position(U32 ms) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_ms_position(Sample, static_cast<S32>(ms));
    }
}

void Sound2DHandleClass::Get_MS_Position(S32* total_ms, S32* current_ms) {
    if (MSS_Is_Handle(Sample)) {
        AIL_sample_ms_position(Sample, total_ms, current_ms);
        return;
    }
    // Without a handle both outputs become 0, and null output pointers are skipped.
    if (total_ms != nullptr) {
        *total_ms = 0;
    }
    if (current_ms != nullptr) {
        *current_ms = 0;
    }
}

void Sound2DHandleClass::Set_User_Data(U32 index, intptr_t value) {
    // User data is stored on the library's sample by index; without a handle it is dropped and
    // Get_User_Data returns 0.
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_user_data(Sample, index, value);
    }
}

intptr_t Sound2DHandleClass::Get_User_Data(U32 index) {
    return MSS_Is_Handle(Sample) ? AIL_sample_user_data(Sample, index) : 0;
}

S32 Sound2DHandleClass::Get_Playback_Rate() {
    return MSS_Is_Handle(Sample) ? AIL_sample_playback_rate(Sample) : 0;
}

void Sound2DHandleClass::Set_Playback_Rate(S32 hertz) {
    if (MSS_Is_Handle(Sample)) {
        AIL_set_sample_playback_rate(Sample, hertz);
    }
}
