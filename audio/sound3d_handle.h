#pragma once
// A 3D sample playing a mono buffer; positions are converted between milliseconds and byte
// offsets into its PCM data (always an even offset).

#include "audio/sound_handle.h"

class Sound3DHandleClass : public SoundHandleBaseClass {
public:
    Sound3DHandleClass* As_3D_Handle() override { return this; }
    H3DSAMPLE Get_3D_Sample() const override { return MSS_Is_Handle(Sample) ? Sample : nullptr; }

    void Set_Miles_Handle(intptr_t handle) override;
    void Initialize(SoundBufferClass* buffer) override;
    void Start() override;
    void Stop() override;
    void Resume() override;
    void End() override;
    // 3D samples have no pan: ignored, and the centre is answered.
    void Set_Pan(S32) override {}
    S32 Get_Pan() override { return 64; }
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

    // Byte offset of ms into the buffer's data (even); 0 without a usable format.
    static U32 Offset_Of(const SoundBufferClass* buffer, U32 ms);
    // Milliseconds of a byte offset; 0 without a usable format.
    static S32 Ms_Of(const SoundBufferClass* buffer, U32 offset);

private:
    H3DSAMPLE Sample = MSS_No_Handle<H3DSAMPLE>();
};
