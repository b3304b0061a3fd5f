#pragma once
// The base of every sound, listener and logical sound: its ID in the process-wide registry, the
// event sink, the user object, the attachment to a parent object and the scene membership.

#include "foundation/containers/multi_list.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/saveload/persist_object.h"
#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

#include <cstdint>

class AudioSceneClass;
class CulledSoundClass;
class EmulatedPositionalSoundClass;
class LogicalListenerClass;
class LogicalSoundClass;
class PlayableSoundClass;
class PositionalListenerClass;
class PositionalSoundClass;
class ReverbSoundClass;
class SoundEventSinkClass;
class SoundParentClass;

class SoundObjectBaseClass : public ListMemberClass,
                             public PersistObjectClass,
                             public RefCountedClass {
public:
    // Event numbers (and mask bits) handed to the event sink.
    static constexpr uint32_t EVENT_SOUND_STARTED = 1;
    static constexpr uint32_t EVENT_SOUND_ENDED = 2;
    static constexpr uint32_t EVENT_LOGICAL_SOUND_HEARD = 4;
    // The first ID the process hands out.
    static constexpr uint32_t FIRST_ID = 1000000000u;

    // Takes the next ID and registers the object.
    SoundObjectBaseClass();
    // A copy has its own new ID and the source's parent object and bone; it is in no scene, has
    // no sink and no user object.
    SoundObjectBaseClass(const SoundObjectBaseClass& source);
    SoundObjectBaseClass& operator=(const SoundObjectBaseClass& source);
    // Detaches from the sink, releases the user and parent objects, unregisters.
    ~SoundObjectBaseClass() override;

    virtual PositionalSoundClass* As_Positional_Sound() { return nullptr; }
    virtual EmulatedPositionalSoundClass* As_Emulated_Sound() { return nullptr; }
    virtual ReverbSoundClass* As_Reverb_Sound() { return nullptr; }
    virtual PositionalListenerClass* As_Listener() { return nullptr; }
    virtual PlayableSoundClass* As_Playable_Sound() { return nullptr; }
    // The logical classes answer themselves.
    virtual LogicalSoundClass* As_Logical_Sound() { return nullptr; }
    virtual LogicalListenerClass* As_Logical_Listener() { return nullptr; }

    virtual uint32_t Get_ID() const { return ID; }
    // Unregisters, stores and registers again (the registry stays sorted).
    virtual void Set_ID(uint32_t id);
    // Base: Apply_Attachment; true.
    virtual bool On_Frame_Update(uint32_t milliseconds);

    // Event 1 -> Sound_Started(this), 2 -> Sound_Ended(this), 4 -> Logical_Sound_Heard(a, b)
    // (a the listener, b the logical sound); nothing without a sink or when the mask lacks it.
    virtual void Send_Event(uint32_t event, SoundObjectBaseClass* a, SoundObjectBaseClass* b);
    virtual void Set_Event_Sink(uint32_t mask, SoundEventSinkClass* sink);
    // Sink and mask to 0 without detaching (the sink calls it).
    virtual void Clear_Event_Sink();
    SoundEventSinkClass* Peek_Event_Sink() const { return EventSink; }
    uint32_t Get_Event_Mask() const { return EventMask; }

    virtual void Set_Position(const Float3Class& position) = 0;
    virtual Float3Class Get_Position() const = 0;
    virtual void Set_Listener_Transform(const Mat34Class&) {}
    virtual void Set_Transform(const Mat34Class& transform) = 0;
    virtual Mat34Class Get_Transform() const = 0;
    virtual void Set_Culled(bool culled) = 0;
    virtual bool Is_Culled() const = 0;

    // References the new object, releases the old one.
    virtual void Set_User_Data(RefCountedClass* user_object, uint32_t user_value);
    virtual uint32_t Get_User_Value() const { return UserValue; }
    virtual RefCountedClass* Peek_User_Object() const { return UserObject; }

    // Bone by name; the transform follows at the next Apply_Attachment.
    virtual void Attach_To_Object(SoundParentClass* object, const char* bone_name);
    // Bone by index (-1: the object's own transform); applied at once.
    virtual void Attach_To_Object(SoundParentClass* object, int bone_index);
    virtual SoundParentClass* Peek_Parent_Object() const { return ParentObject; }
    virtual int Get_Parent_Bone() const { return ParentBone; }
    virtual void Apply_Attachment();

    virtual void Enter_Scene(bool start_playing) = 0;
    virtual void Leave_Scene() = 0;
    virtual bool Is_In_Scene() const { return Scene != nullptr; }
    virtual void Set_Max_Distance(float distance) = 0;
    virtual float Get_Max_Distance() const = 0;
    virtual CulledSoundClass* Get_Scene_Proxy() const { return SceneProxy; }
    virtual void Set_Scene_Proxy(CulledSoundClass* proxy) { SceneProxy = proxy; }

    // Logical sounds answer their single-shot flag.
    virtual bool Is_Single_Shot() const { return false; }

    // The scene the object is in, kept by the scene code and the classes' Enter/Leave_Scene.
    AudioSceneClass* Peek_Scene() const { return Scene; }
    void Set_Scene(AudioSceneClass* scene) { Scene = scene; }

    // The fixed rotation that turns a camera's frame into a sound's frame (X along the view).
    static const Mat34Class CAMERA_TO_SOUND;
    // The next ID to be handed out; Raise_Next_ID keeps it above a loaded ID.
    static uint32_t Peek_Next_ID();
    static void Raise_Next_ID(uint32_t at_least);

protected:
    AudioSceneClass* Scene = nullptr;
    CulledSoundClass* SceneProxy = nullptr;
    SoundEventSinkClass* EventSink = nullptr;
    uint32_t EventMask = 0;
    uint32_t ID = 0;
    SoundParentClass* ParentObject = nullptr;
    int32_t ParentBone = -1;
    uint32_t UserValue = 0;
    RefCountedClass* UserObject = nullptr;

private:
    friend class SoundIDRegistryClass;
    friend class SoundPersistClass;
};
