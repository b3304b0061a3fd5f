#pragma once
// A 3D sound played on a 2D sample: its volume follows the distance to the listener (between the
// minimum and maximum distance) and its pan the direction, by the fast sine table.

#include "audio/sounds/positional_sound.h"

class EmulatedPositionalSoundClass : public PositionalSoundClass {
public:
    EmulatedPositionalSoundClass() = default;
    EmulatedPositionalSoundClass(const EmulatedPositionalSoundClass& source);
    // Copies any sound's settings (the reverb companion is made this way).
    explicit EmulatedPositionalSoundClass(const PlayableSoundClass& source);
    EmulatedPositionalSoundClass& operator=(const EmulatedPositionalSoundClass& source);
    ~EmulatedPositionalSoundClass() override;

    EmulatedPositionalSoundClass* As_Emulated_Sound() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;
    int Get_Class_Id() const override { return CLASS_EMULATED; }

    bool On_Frame_Update(uint32_t milliseconds) override;
    void Set_Position(const Float3Class& position) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Listener_Transform(const Mat34Class& transform) override;
    void Set_Max_Distance(float distance) override;
    void Set_Min_Distance(float distance) override;
    void Update_Volume() override;
    // The 2D forms: a 2D sample, a 2D or stream wrapper.
    void Bind_Handle(intptr_t sample) override;
    void Request_Handle() override;
    void Init_Handle() override;

    // Takes one value and does nothing.
    virtual void Set_Distance_Bias(float) {}
    // The handle's volume for a listener at that distance.
    virtual void Set_Distance_Volume(float distance);
    virtual void Update_Distance();
    virtual void Update_Pan();

    // sin(theta) from the math library's fast table (interpolated; any sign of theta).
    static float Fast_Sin(float theta);
    // The sound-system pan (0 left .. 127 right) of a sound seen from the listener.
    static int32_t Pan_Toward(const Mat34Class& listener, const Float3Class& position);
};
