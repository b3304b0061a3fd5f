#pragma once
// A stream opened on a 2D sample, reading the buffer's file by name.

#include "audio/sound_handle.h"

class StreamHandleClass : public SoundHandleBaseClass {
public:
    StreamHandleClass* As_Stream_Handle() override { return this; }
    HSAMPLE Get_Sample() const override { return MSS_Is_Handle(Sample) ? Sample : nullptr; }
    HSTREAM Get_Stream() const override { return Has_Stream() ? Stream : nullptr; }

    void Set_Miles_Handle(intptr_t handle) override;
    // Opens the stream on the sample with the manager's output driver (none without a buffer or
    // when the open fails).
    void Initialize(SoundBufferClass* buffer) override;
    void Start() override;
    // Pauses.
    void Stop() override;
    void Resume() override;
    // Pauses, closes the stream and forgets it.
    void End() override;
    void Set_Pan(S32 pan) override;
    S32 Get_Pan() override;
    void Set_Volume(S32 volume) override;
    S32 Get_Volume() override;
    void Set_Loop_Count(S32 count) override;
    S32 Get_Loop_Count() override;
    void Set_MS_Position(U32 ms) override;
    void Get_MS_Position(S32* total_ms, S32* current_ms) override;
    // User data lives on the sample the stream is opened on.
    void Set_User_Data(U32 index, intptr_t value) override;
    intptr_t Get_User_Data(U32 index) override;
    S32 Get_Playback_Rate() override;
    void Set_Playback_Rate(S32 hertz) override;

private:
    bool Has_Stream() const { return MSS_Is_Handle(Stream); }

    HSAMPLE Sample = MSS_No_Handle<HSAMPLE>();
    HSTREAM Stream = MSS_No_Handle<HSTREAM>();
};
