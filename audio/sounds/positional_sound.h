#pragma once
// A sound played on a 3D sample of the open 3D provider, placed relative to the listener. The
// sound keeps the engine's axes (X forward, Y left, Z up); the sound system gets x right, y up,
// z forward.

#include "audio/playable_sound.h"

class PositionalSoundClass : public PlayableSoundClass {
public:
    // The speed of sound in the Doppler pitch, and the share of the new velocity per update.
    static constexpr float DOPPLER_SOUND_SPEED = 3.4f;
    static constexpr float DOPPLER_VELOCITY_WEIGHT = 0.85f;
    // The distance fade starts at this fraction of the maximum distance.
    static constexpr float FADE_START_FRACTION = 0.85f;

    PositionalSoundClass();
    PositionalSoundClass(const PositionalSoundClass& source);
    PositionalSoundClass& operator=(const PositionalSoundClass& source);
    // Frees the handle.
    ~PositionalSoundClass() override;

    PositionalSoundClass* As_Positional_Sound() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;
    int Get_Class_Id() const override { return CLASS_POSITIONAL; }

    bool On_Frame_Update(uint32_t milliseconds) override;
    void Set_Position(const Float3Class& position) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Listener_Transform(const Mat34Class& transform) override;
    void Set_Max_Distance(float distance) override;
    float Get_Max_Distance() const override { return MaxDistance; }
    void Enter_Scene(bool start_playing) override;
    void Leave_Scene() override;

    // Ignores the argument: asks for a handle exactly when the sound is not culled.
    bool Play(bool request_handle = true) override;
    // 0 while culled.
    float Get_Effective_Priority() const override { return Culled ? 0.0f : Priority; }
    void Bind_Handle(intptr_t sample) override;
    void Init_Handle() override;
    void Request_Handle() override;

    virtual void Set_Static(bool is_static) { Static = is_static; }
    virtual bool Is_Static() const { return Static; }
    // The Doppler step: velocity in units per millisecond over the milliseconds since the last.
    virtual void Set_Velocity(const Float3Class& velocity, float milliseconds);
    virtual Float3Class Get_Velocity() const { return Velocity; }
    virtual void Set_Doppler_Enabled(bool enabled) { DopplerEnabled = enabled; }
    virtual bool Is_Doppler_Enabled() const { return DopplerEnabled; }
    virtual void Set_Min_Distance(float distance);
    virtual float Get_Min_Distance() const { return MinDistance; }

    // Fades the current volume from 0.85 x maximum to the maximum distance (handle only).
    void Update_Distance_Fade();
    // Hands the sound's place in the listener's frame to the 3D sample.
    void Update_Miles_Position();

    bool Is_Transform_Set() const { return TransformSet; }
    Float3Class Get_Listener_Velocity() const { return ListenerVelocity; }
    uint32_t Get_Last_Frame_Time() const { return LastFrameTime; }
    // The pitch range and velocity scale of the Doppler pitch (all 0 at construction).
    void Set_Doppler_Limits(float lowest_pitch, float highest_pitch, float velocity_scale) {
        DopplerLowestPitch = lowest_pitch;
        DopplerHighestPitch = highest_pitch;
        DopplerVelocityScale = velocity_scale;
    }

    // The process-wide Doppler switch (off at start).
    static void Set_Doppler_Switch(bool on) { DopplerSwitch = on; }
    static bool Is_Doppler_Switch_On() { return DopplerSwitch; }
    // The fast distance estimate: largest + 11/32 middle + 1/4 smallest coordinate difference.
    static float Fast_Distance(const Float3Class& a, const Float3Class& b);

protected:
    void Copy_Positional_From(const PositionalSoundClass& source);
    // The positional frame steps before the playable one (re-place, attachment, Doppler).
    bool Positional_Frame_Update(uint32_t milliseconds);
    // Sends the distances to the 3D sample (a minimum not above 1 goes as 1).
    void Send_Distances();

    bool TransformSet = false;
    bool DopplerEnabled = true;
    Float3Class Velocity{0.0f, 0.0f, 0.0f};
    Float3Class ListenerVelocity{0.0f, 0.0f, 0.0f};
    float MinDistance = 0.0f;
    bool Static = false;
    uint32_t LastFrameTime = 0;
    uint32_t LastListenerTime = 0;
    float DopplerLowestPitch = 0.0f;
    float DopplerHighestPitch = 0.0f;
    float DopplerVelocityScale = 0.0f;

private:
    friend class SoundPersistClass;
    static inline bool DopplerSwitch = false;
};
