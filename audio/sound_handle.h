#pragma once
// Handle wrappers: one object that binds a sample, stream or 3D sample lent by the audio manager
// to a sound buffer and gives the sound one set of operations for all three kinds. The wrapper
// does not own the sample; it holds a reference to the buffer. With no handle (-1) every
// operation does nothing and every getter answers 0. Callers bracket every use with AIL_lock.

#include "mss/mss.h"

#include <cstdint>

class SoundBufferClass;
class Sound2DHandleClass;
class Sound3DHandleClass;
class StreamHandleClass;

class SoundHandleBaseClass {
public:
    SoundHandleBaseClass() = default;
    // Hands the buffer to the delayed-release service: the sound system may still be reading it.
    virtual ~SoundHandleBaseClass();
    SoundHandleBaseClass(const SoundHandleBaseClass&) = delete;
    SoundHandleBaseClass& operator=(const SoundHandleBaseClass&) = delete;

    virtual Sound3DHandleClass* As_3D_Handle() { return nullptr; }
    virtual Sound2DHandleClass* As_2D_Handle() { return nullptr; }
    virtual StreamHandleClass* As_Stream_Handle() { return nullptr; }
    // Reserved for a further kind; no class answers it.
    virtual SoundHandleBaseClass* As_Reserved_Handle() { return nullptr; }
    virtual H3DSAMPLE Get_3D_Sample() const { return nullptr; }
    virtual HSAMPLE Get_Sample() const { return nullptr; }
    virtual HSTREAM Get_Stream() const { return nullptr; }

    virtual void Set_Miles_Handle(intptr_t handle) = 0;
    // Takes a reference to the buffer (null allowed) and drops the old one at once.
    virtual void Initialize(SoundBufferClass* buffer);
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Resume() = 0;
    virtual void End() = 0;
    virtual void Set_Pan(S32 pan) = 0;
    virtual S32 Get_Pan() = 0;
    virtual void Set_Volume(S32 volume) = 0;
    virtual S32 Get_Volume() = 0;
    virtual void Set_Loop_Count(S32 count) = 0;
    virtual S32 Get_Loop_Count() = 0;
    virtual void Set_MS_Position(U32 ms) = 0;
    // Either output may be null.
    virtual void Get_MS_Position(S32* total_ms, S32* current_ms) = 0;
    virtual void Set_User_Data(U32 index, intptr_t value) = 0;
    virtual intptr_t Get_User_Data(U32 index) = 0;
    virtual S32 Get_Playback_Rate() = 0;
    virtual void Set_Playback_Rate(S32 hertz) = 0;

    SoundBufferClass* Peek_Buffer() const { return Buffer; }

protected:
    SoundBufferClass* Buffer = nullptr;
};
