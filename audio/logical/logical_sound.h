#pragma once
// An inaudible sound for the game's hearing logic: a point with a drop-off radius that logical
// listeners are told about when they stand within it. Heard at most once per notify delay unless
// single-shot; a single-shot sound leaves the scene once every listener has been tested.

#include "audio/sounds/sound_object_base.h"

#include <cstdint>

class LogicalSoundClass : public SoundObjectBaseClass {
public:
    static constexpr uint32_t DEFAULT_NOTIFY_DELAY = 2000;

    LogicalSoundClass() = default;
    ~LogicalSoundClass() override = default;

    LogicalSoundClass* As_Logical_Sound() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    // Apply_Attachment, then the base update (which applies it again); true.
    bool On_Frame_Update(uint32_t milliseconds) override;
    void Set_Position(const Float3Class& position) override { Position = position; }
    Float3Class Get_Position() const override { return Position; }
    void Set_Listener_Transform(const Mat34Class&) override {}
    // The position becomes the transform's translation.
    void Set_Transform(const Mat34Class& transform) override;
    // Identity rotation, the position as translation.
    Mat34Class Get_Transform() const override;
    void Set_Culled(bool) override {}
    bool Is_Culled() const override { return false; }
    // Into the current audio scene (the flag is not used).
    void Enter_Scene(bool start_playing) override;
    void Leave_Scene() override;
    void Set_Max_Distance(float distance) override { DropOffRadius = distance; }
    float Get_Max_Distance() const override { return DropOffRadius; }

    bool Is_Single_Shot() const override { return SingleShot; }
    virtual void Set_Single_Shot(bool single_shot) { SingleShot = single_shot; }
    virtual void Set_Type(int type) { Type = type; }
    virtual int Get_Type() const { return Type; }
    // Seconds.
    virtual float Get_Notify_Delay() const { return float(NotifyDelay) * 0.001f; }
    virtual void Set_Notify_Delay(float seconds);
    // Whether a listener may be told about the sound now; records the time when it may.
    virtual bool Allow_Notify(uint32_t now);
    virtual uint32_t Get_Scene_Stamp() const { return SceneStamp; }
    virtual void Set_Scene_Stamp(uint32_t stamp) { SceneStamp = stamp; }

    uint32_t Get_Notify_Delay_Ms() const { return NotifyDelay; }
    uint32_t Get_Last_Notify_Time() const { return LastNotify; }
    uint32_t Get_Saved_Value() const { return SavedValue; }

private:
    friend class SoundPersistClass;

    float DropOffRadius = 1.0f;
    bool SingleShot = false;
    int32_t Type = 0;
    Float3Class Position{0.0f, 0.0f, 0.0f};
    uint32_t SceneStamp = 0;
    uint32_t SavedValue = 0;
    uint32_t NotifyDelay = DEFAULT_NOTIFY_DELAY;
    uint32_t LastNotify = 0;
};
