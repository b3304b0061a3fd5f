#pragma once
// An inaudible sound for the game's hearing logic: a point with a drop-off radius that logical
// listeners are told about when they stand within it. Heard at most once per notify delay unless
// single-shot; a single-shot sound leaves the scene once every listener has been tested.

#include "audio/logical/logical_point.h"

#include <cstdint>

class LogicalSoundClass : public LogicalPointClass {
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
    uint32_t SceneStamp = 0;
    uint32_t SavedValue = 0;
    uint32_t NotifyDelay = DEFAULT_NOTIFY_DELAY;
    uint32_t LastNotify = 0;
};
