#pragma once
// The 3D listener the audio scene keeps. It plays nothing: it holds no sample and its play
// operations answer false.

#include "audio/sounds/positional_sound.h"

class PositionalListenerClass : public PositionalSoundClass {
public:
    PositionalListenerClass() = default;
    ~PositionalListenerClass() override;

    PositionalListenerClass* As_Listener() override { return this; }
    // The positional sound's factory.
    PersistObjectFactoryClass* Get_Factory() const override;
    int Get_Class_Id() const override { return CLASS_LISTENER; }

    bool Pause() override { return false; }
    bool Resume() override { return false; }
    bool Stop(bool = true) override { return false; }
    void Seek(uint32_t) override {}
    int Get_State() const override { return STATE_STOPPED; }
    void Free_Handle() override {}
    void Request_Handle() override {}
    // With a 3D sample: at the origin facing z, up y, user data slot 0 = the listener.
    void Init_Handle() override;
    void Set_Min_Distance(float) override {}
    float Get_Min_Distance() const override { return 0.0f; }

    // The scene made this its second listener, or stopped doing so.
    virtual void On_Listener_Set() { Request_Handle(); }
    virtual void On_Listener_Cleared() { Free_Handle(); }
};
