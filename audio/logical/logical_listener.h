#pragma once
// A point that hears logical sounds: the scene tells its event sink (event 4) about every
// logical sound whose drop-off radius, scaled by the listener's radius scale, reaches it.

#include "audio/logical/logical_point.h"

#include <cstdint>

class LogicalListenerClass : public LogicalPointClass {
public:
    LogicalListenerClass() = default;
    ~LogicalListenerClass() override = default;

    LogicalListenerClass* As_Logical_Listener() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    void Enter_Scene(bool start_playing) override;
    // Nothing when the listener is in no scene.
    void Leave_Scene() override;
    void Set_Max_Distance(float) override {}
    float Get_Max_Distance() const override { return 1.0f; }

    virtual void Set_Listener_Type(int type) { ListenerType = type; }
    virtual int Get_Listener_Type() const { return ListenerType; }
    virtual void Set_Radius_Scale(float scale) { RadiusScale = scale; }
    virtual float Get_Radius_Scale() const { return RadiusScale; }
    virtual float Get_Effective_Radius_Scale() const { return 1.0f * RadiusScale; }

    uint32_t Get_Scene_Stamp() const { return SceneStamp; }
    void Set_Scene_Stamp(uint32_t stamp) { SceneStamp = stamp; }

private:
    friend class SoundPersistClass;

    float RadiusScale = 1.0f;
    int32_t ListenerType = 0;
    uint32_t SceneStamp = 0;
};
