/*
 * Declares the 2D variant of the handle wrapper: it answers As_2D_Handle with itself, exposes its
 * sample through Get_Sample and overrides every shared handle operation for that one sample.
 */
#pragma once
// A 2D sample playing a whole buffer from memory.

#include "audio/sound_handle.h"

class Sound2DHandleClass : public SoundHandleBaseClass {
public:
    Sound2DHandleClass* As_2D_Handle() override { return this; }
    // Answers null rather than the no-handle value while no sample is bound, so callers can test
    // the result against null.
    HSAMPLE Get_Sample() const override { return MSS_Is_Handle(Sample) ? Sample : nullptr; }

    void Set_Miles_Handle(intptr_t handle) override;
    // Resets the sample and hands it the buffer's data.
    void Initialize(SoundBufferClass* buffer) override;
    void Start() override;
    void Stop() override;
    void Resume() override;
    void End() override;
    void Set_Pan(S32 pan) override;
    S32 Get_Pan() override;
    void Set_Volume(S32 volume) override;
    S32 Get_Volume() override;
    void Set_Loop_Count(S32 count) override;
    S32 Get_Loop_Count() override;
    void Set_MS_Position(U32 ms) override;
    void Get_MS_Position(S32* total_ms, S32* current_ms) override;
    void Set_User_Data(U32 index, intptr_t value) override;
    intptr_t Get_User_Data(U32 index) override;
    S32 Get_Playback_Rate() override;
    void Set_Playback_Rate(S32 hertz) override;

private:
    // Starts as the no-handle value, so Get_Sample answers null until a handle is set.
    HSAMPLE Sample = MSS_No_Handle<HSAMPLE>();
};
