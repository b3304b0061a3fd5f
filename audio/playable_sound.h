#pragma once
// The operations the audio manager calls on the sounds it keeps: the sound classes derive from
// PlayableSoundClass and give these their bodies. The manager holds sounds by reference count.

#include "foundation/refcount/ref_counted.h"

#include <cstdint>

class Mat34Class;
class SoundBufferClass;

class PlayableSoundClass : public RefCountedClass {
public:
    // Class ids.
    static constexpr int CLASS_PLAYABLE = 1;
    static constexpr int CLASS_POSITIONAL = 2;
    static constexpr int CLASS_LISTENER = 3;
    static constexpr int CLASS_EMULATED = 4;
    static constexpr int CLASS_REVERB = 5;
    // Categories.
    static constexpr int TYPE_MUSIC = 0;
    static constexpr int TYPE_SOUND_EFFECT = 1;
    static constexpr int TYPE_DIALOG = 2;
    static constexpr int TYPE_CINEMATIC = 3;
    // States.
    static constexpr int STATE_STOPPED = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 2;

    virtual int Get_Class_Id() const = 0;
    virtual uint32_t Get_ID() const = 0;
    virtual int Get_Type() const = 0;
    virtual void Set_Type(int type) = 0;
    virtual float Get_Effective_Priority() const = 0;
    virtual float Get_Runtime_Priority() const = 0;
    virtual void Set_Priority(float priority) = 0;
    virtual void Set_Runtime_Priority(float priority) = 0;
    virtual int Get_State() const = 0;
    virtual int Get_Handle_Group() const = 0;
    virtual int Get_Handle_Group_Limit() const = 0;
    virtual int Get_Loop_Count() const = 0;
    virtual void Set_Loop_Count(int count) = 0;
    virtual void Set_Volume(float volume) = 0;
    // Re-applies the volume after the category volume changed.
    virtual void Update_Volume() = 0;
    virtual bool Is_Culled() const = 0;
    virtual void Set_Culled(bool culled) = 0;
    // Whether the sound holds a sound-system sample handle.
    virtual bool Peek_Handle() const = 0;
    virtual void Free_Handle() = 0;
    virtual void Request_Handle() = 0;
    virtual void Set_Buffer(SoundBufferClass* buffer) = 0;

    virtual void Play(bool request_handle = true) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop(bool notify = true) = 0;
    virtual void Fade_In(int milliseconds) = 0;
    virtual void Fade_Out(int milliseconds) = 0;
    virtual void On_Frame_Update(uint32_t milliseconds) = 0;

    virtual void Enter_Scene(bool start_playing) = 0;
    virtual void Leave_Scene() = 0;
    virtual void Set_Transform(const Mat34Class& transform) = 0;
    virtual void Set_User_Data(RefCountedClass* user_object, uint32_t user_value) = 0;
};
