// The sound object base: ID, event sink, user object, attachment.
#include "audio/sounds/sound_object_base.h"

#include "audio/sounds/sound_event_sink.h"
#include "audio/sounds/sound_id_registry.h"
#include "audio/sounds/sound_parent.h"

#include <atomic>

namespace {

// The shared counter behind every new ID. It is atomic, so objects built on different threads
// never draw the same value from it.
std::atomic<uint32_t>& Next_ID() {
    static std::atomic<uint32_t> next{SoundObjectBaseClass::FIRST_ID};
    return next;
}

} // namespace

// Rows (0, -1, 0), (0, 0, 1), (-1, 0, 0): X along the camera's -Z, Y along -X, Z along +Y.
const Mat34Class SoundObjectBaseClass::CAMERA_TO_SOUND(Float4Class(0.0f, -1.0f, 0.0f, 0.0f),
                                                       Float4Class(0.0f, 0.0f, 1.0f, 0.0f),
                                                       Float4Class(-1.0f, 0.0f, 0.0f, 0.0f));

uint32_t SoundObjectBaseClass::Peek_Next_ID() {
    return Next_ID().load();
}

// Raises the counter to at_least when it is lower and never lowers it. compare_exchange_weak
// reloads current when it fails, so the loop retries until the value is already high enough or the
// swap succeeds. Example: counter 1000000005 and at_least 1000000100 give 1000000100, while
// at_least 5 leaves it unchanged.
void SoundObjectBaseClass::Raise_Next_ID(uint32_t at_least) {
    std::atomic<uint32_t>& next = Next_ID();
    uint32_t current = next.load();
    while (current < at_least && !next.compare_exchange_weak(current, at_least)) {
    }
}

// fetch_add returns the old value, so the first object gets FIRST_ID and the counter moves one
// past it.
SoundObjectBaseClass::SoundObjectBaseClass() : ID(Next_ID().fetch_add(1)) {
    SoundIDRegistryClass::Register(this);
}

// The copy shares the source's parent, so it takes its own reference, which its destructor
// releases.
SoundObjectBaseClass::SoundObjectBaseClass(const SoundObjectBaseClass& source)
    : ListMemberClass(source), PersistObjectClass(source), RefCountedClass(source),
      ID(Next_ID().fetch_add(1)), ParentObject(source.ParentObject), ParentBone(source.ParentBone) {
    if (ParentObject != nullptr) {
        ParentObject->Add_Ref();
    }
    SoundIDRegistryClass::Register(this);
}

// Only the parent and bone are copied; the ID, sink, user object and scene stay this object's own.
// The new parent is referenced before the old one is released, so when both objects share a parent
// its count never drops to zero in between.
SoundObjectBaseClass& SoundObjectBaseClass::operator=(const SoundObjectBaseClass& source) {
    if (this != &source) {
        if (source.ParentObject != nullptr) {
            source.ParentObject->Add_Ref();
        }
        if (ParentObject != nullptr) {
            ParentObject->Release_Ref();
        }
        ParentObject = source.ParentObject;
        ParentBone = source.ParentBone;
    }
    return *this;
}

// The sink unlists this object first, so a later Detach_All on that sink cannot call into a
// destroyed sound.
SoundObjectBaseClass::~SoundObjectBaseClass() {
    if (EventSink != nullptr) {
        EventSink->Detach(this);
    }
    EventSink = nullptr;
    EventMask = 0;
    if (UserObject != nullptr) {
        UserObject->Release_Ref();
        UserObject = nullptr;
    }
    if (ParentObject != nullptr) {
        ParentObject->Release_Ref();
        ParentObject = nullptr;
    }
    SoundIDRegistryClass::Unregister(this);
}

// Unregistering under the old ID before storing the new one keeps the array sorted. If another
// object already holds the new ID, registration is refused and this object stays unlisted.
void SoundObjectBaseClass::Set_ID(uint32_t id) {
    SoundIDRegistryClass::Unregister(this);
    ID = id;
    SoundIDRegistryClass::Register(this);
}

bool SoundObjectBaseClass::On_Frame_Update(uint32_t) {
    Apply_Attachment();
    return true;
}

// Each event number is also its mask bit, so one test filters it. Any other value, even with its
// bit set, reaches no handler. For a heard event, a and b are narrowed through As_Logical_Listener
// and As_Logical_Sound, and an object of another class arrives as null.
void SoundObjectBaseClass::Send_Event(uint32_t event, SoundObjectBaseClass* a,
                                      SoundObjectBaseClass* b) {
    if (EventSink == nullptr || (EventMask & event) == 0) {
        return;
    }
    switch (event) {
    case EVENT_SOUND_STARTED:
        EventSink->Sound_Started(this);
        break;
    case EVENT_SOUND_ENDED:
        EventSink->Sound_Ended(this);
        break;
    case EVENT_LOGICAL_SOUND_HEARD:
        EventSink->Logical_Sound_Heard(a != nullptr ? a->As_Logical_Listener() : nullptr,
                                       b != nullptr ? b->As_Logical_Sound() : nullptr);
        break;
    default:
        break;
    }
}

// Leaves the old sink's list before joining the new one. Passing the same sink again ends with it
// listed once under the new mask, and passing null only detaches.
void SoundObjectBaseClass::Set_Event_Sink(uint32_t mask, SoundEventSinkClass* sink) {
    if (EventSink != nullptr) {
        EventSink->Detach(this);
    }
    EventMask = mask;
    EventSink = sink;
    if (EventSink != nullptr) {
        EventSink->Attach(this);
    }
}

// Leaves the sink's list untouched, because the sink calls this while it empties that list itself.
void SoundObjectBaseClass::Clear_Event_Sink() {
    EventSink = nullptr;
    EventMask = 0;
}

// References the new object before releasing the old one, so passing the object already held keeps
// it alive.
void SoundObjectBaseClass::Set_User_Data(RefCountedClass* user_object, uint32_t user_value) {
    if (user_object != nullptr) {
        user_object->Add_Ref();
    }
    if (UserObject != nullptr) {
        UserObject->Release_Ref();
    }
    UserObject = user_object;
    UserValue = user_value;
}

// Unlike the index overload, this one does not call Apply_Attachment and re-references even an
// unchanged object. A null object or bone name gives bone -1.
void SoundObjectBaseClass::Attach_To_Object(SoundParentClass* object, const char* bone_name) {
    if (object != nullptr) {
        object->Add_Ref();
    }
    if (ParentObject != nullptr) {
        ParentObject->Release_Ref();
    }
    ParentObject = object;
    ParentBone =
        (object != nullptr && bone_name != nullptr) ? object->Get_Bone_Index(bone_name) : -1;
}

// Reattaching to the same object and bone returns early, skipping both the reference swap and
// Apply_Attachment.
void SoundObjectBaseClass::Attach_To_Object(SoundParentClass* object, int bone_index) {
    if (object == ParentObject && bone_index == ParentBone) {
        return;
    }
    if (object != nullptr) {
        object->Add_Ref();
    }
    if (ParentObject != nullptr) {
        ParentObject->Release_Ref();
    }
    ParentObject = object;
    ParentBone = bone_index;
    Apply_Attachment();
}

// While detached nothing happens, so the last transform stays. A bone transform is used as it is;
// the camera turn applies only to the object's own transform.
void SoundObjectBaseClass::Apply_Attachment() {
    if (ParentObject == nullptr) {
        return;
    }
    Mat34Class transform;
    if (ParentBone >= 0) {
        transform = ParentObject->Get_Bone_Transform(ParentBone);
    } else {
        transform = ParentObject->Get_Transform();
        if (ParentObject->Is_Camera()) {
            transform = Mat34Class::Product(transform, CAMERA_TO_SOUND);
        }
    }
    Set_Transform(transform);
}
