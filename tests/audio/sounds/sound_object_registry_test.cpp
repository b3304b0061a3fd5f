// The sound object base without a manager: the sorted ID registry, event sinks, user data and
// the attachment to render objects.
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "audio/sounds/listener.h"
#include "audio/sounds/sound_event_sink.h"
#include "audio/sounds/sound_factory_install.h"
#include "audio/sounds/sound_id_registry.h"
#include "engine/objects/render_object_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

bool Registry_Is_Sorted() {
    // Each ID must be strictly greater than the one before it, so a duplicate ID also counts as
    // unsorted.
    for (int i = 1; i < SoundIDRegistryClass::Get_Count(); ++i) {
        if (SoundIDRegistryClass::Peek(i - 1)->Get_ID() >=
            SoundIDRegistryClass::Peek(i)->Get_ID()) {
            return false;
        }
    }
    return true;
}

TEST(SoundIdRegistry, ObjectsGetRisingIdsAndStaySortedAfterSetId) {
    auto* a = new PlayableSoundClass();
    auto* b = new PositionalSoundClass();
    auto* c = new PositionalListenerClass();
    EXPECT_GE(a->Get_ID(), SoundObjectBaseClass::FIRST_ID);
    EXPECT_EQ(b->Get_ID(), a->Get_ID() + 1);
    EXPECT_EQ(c->Get_ID(), a->Get_ID() + 2);
    // IDs are handed out in creation order, and the counter already points one past the newest.
    EXPECT_EQ(SoundObjectBaseClass::Peek_Next_ID(), c->Get_ID() + 1);

    // Move the newest to the front, the oldest to the back; IDs compare unsigned.
    c->Set_ID(5);
    // Since IDs compare as unsigned, 0xFFFFFFF0u sorts to the end; setting the ID must move the
    // object in the registry so Find can still locate it.
    a->Set_ID(0xFFFFFFF0u);
    EXPECT_TRUE(Registry_Is_Sorted());
    EXPECT_EQ(SoundIDRegistryClass::Find(5), c);
    EXPECT_EQ(SoundIDRegistryClass::Find(0xFFFFFFF0u), a);
    EXPECT_EQ(SoundIDRegistryClass::Find(b->Get_ID()), b);
    // a->Get_ID() - 1 is 0xFFFFFFEF, which no object holds.
    EXPECT_EQ(SoundIDRegistryClass::Find(a->Get_ID() - 1), nullptr);

    // The manager's lookup goes through the installed factory.
    Install_Sound_Object_Factory();
    // The manager's Find_Sound_Object only answers through the factory installed just above, which
    // is why the install comes first.
    OVAudioClass lite(true);
    EXPECT_EQ(lite.Find_Sound_Object(b->Get_ID()), b);
    EXPECT_EQ(lite.Find_Sound_Object(5), c);
    EXPECT_EQ(lite.Find_Sound_Object(12345), nullptr);

    // The count is taken here because other objects may already be registered; the checks measure
    // only what these three releases remove.
    const int count = SoundIDRegistryClass::Get_Count();
    b->Release_Ref();
    EXPECT_EQ(SoundIDRegistryClass::Get_Count(), count - 1);
    a->Release_Ref();
    c->Release_Ref();
    EXPECT_EQ(SoundIDRegistryClass::Get_Count(), count - 3);
}

TEST(SoundIdRegistry, DuplicateIdDoesNotUnregisterTheOtherObject) {
    auto* first = new PlayableSoundClass();
    auto* second = new PlayableSoundClass();
    const uint32_t id = first->Get_ID();
    second->Set_ID(id); // already taken: second stays out of the registry
    EXPECT_FALSE(SoundIDRegistryClass::Is_Registered(second));
    EXPECT_EQ(SoundIDRegistryClass::Find(id), first);
    second->Release_Ref();
    // The dead duplicate took nothing with it.
    EXPECT_EQ(SoundIDRegistryClass::Find(id), first);
    first->Release_Ref();
    EXPECT_EQ(SoundIDRegistryClass::Find(id), nullptr);
    EXPECT_TRUE(Registry_Is_Sorted());
}

TEST(SoundIdRegistry, RaisingTheCounterNeverLowersIt) {
    const uint32_t next = SoundObjectBaseClass::Peek_Next_ID();
    // A value below the current counter is ignored; a higher one becomes the next ID handed out.
    SoundObjectBaseClass::Raise_Next_ID(next - 5);
    EXPECT_EQ(SoundObjectBaseClass::Peek_Next_ID(), next);
    SoundObjectBaseClass::Raise_Next_ID(next + 100);
    auto* sound = new PlayableSoundClass();
    EXPECT_EQ(sound->Get_ID(), next + 100);
    sound->Release_Ref();
}

class RecordingSink : public SoundEventSinkClass {
public:
    // The recorded numbers (1, 2, 4) are the event bits the mask is tested against.
    void Sound_Started(SoundObjectBaseClass* sound) override { Events.push_back({1, sound}); }
    void Sound_Ended(SoundObjectBaseClass* sound) override { Events.push_back({2, sound}); }
    void Logical_Sound_Heard(LogicalListenerClass*, LogicalSoundClass*) override {
        // The logical-heard event carries no sound object, so a null is recorded and the sound
        // check below skips it.
        Events.push_back({4, nullptr});
    }
    struct Event {
        uint32_t number;
        SoundObjectBaseClass* sound;
    };
    std::vector<Event> Events;
};

TEST(SoundEventSink, EventsReachTheSinkOnlyThroughTheMask) {
    struct Case {
        uint32_t mask;
        uint32_t event;
        bool delivered;
    };
    // An event reaches the sink only when its bit is in the mask and the sink has a handler for
    // it; 8 has none, so it is dropped even with mask 0xFF.
    const Case cases[] = {
        {1, 1, true},  {2, 1, false}, {3, 2, true},
        {7, 4, true},  {3, 4, false}, {0xFF, 8, false}, // no such event
        {0, 1, false},
    };
    for (const Case& c : cases) {
        // The sink is declared before the sound, so the sound is released first; releasing it must
        // take it off the sink's list.
        RecordingSink sink;
        auto* sound = new PlayableSoundClass();
        sound->Set_Event_Sink(c.mask, &sink);
        sound->Send_Event(c.event, nullptr, nullptr);
        ASSERT_EQ(sink.Events.size(), c.delivered ? 1u : 0u) << c.mask << " " << c.event;
        if (c.delivered) {
            EXPECT_EQ(sink.Events[0].number, c.event);
            if (c.event != 4) {
                EXPECT_EQ(sink.Events[0].sound, sound);
            }
        }
        sound->Release_Ref();
        EXPECT_EQ(sink.Get_Sound_Count(), 0);
    }
}

TEST(SoundEventSink, SinkAndSoundsForgetEachOther) {
    // The sink is held by unique_ptr so it can be destroyed in the middle of the test.
    auto sink = std::make_unique<RecordingSink>();
    RecordingSink other;
    auto* a = new PlayableSoundClass();
    auto* b = new PlayableSoundClass();
    a->Set_Event_Sink(1, sink.get());
    b->Set_Event_Sink(1, sink.get());
    b->Set_Event_Sink(1, sink.get()); // listed once
    EXPECT_EQ(sink->Get_Sound_Count(), 2);

    // Moving to another sink detaches from the first, keeping the others' order.
    a->Set_Event_Sink(1, &other);
    EXPECT_EQ(sink->Get_Sound_Count(), 1);
    EXPECT_EQ(sink->Peek_Sound(0), b);
    EXPECT_EQ(other.Get_Sound_Count(), 1);

    // A dying sink clears the sounds' pointers.
    sink.reset();
    EXPECT_EQ(b->Peek_Event_Sink(), nullptr);
    EXPECT_EQ(b->Get_Event_Mask(), 0u);
    // With the sink gone and the mask cleared, Send_Event must do nothing.
    b->Send_Event(1, nullptr, nullptr);
    a->Release_Ref();
    b->Release_Ref();
    EXPECT_EQ(other.Get_Sound_Count(), 0);
}

class CountedObject : public RefCountedClass {};

TEST(SoundObjectBase, UserObjectIsReferencedWhileHeld) {
    auto* first = new CountedObject();
    auto* second = new CountedObject();
    auto* sound = new PlayableSoundClass();
    sound->Set_User_Data(first, 7);
    // Two references: the test's own, plus the one the sound takes while holding the object.
    EXPECT_EQ(first->Num_Refs(), 2);
    sound->Set_User_Data(second, 8);
    // Setting new user data releases the old object's reference.
    EXPECT_EQ(first->Num_Refs(), 1);
    EXPECT_EQ(second->Num_Refs(), 2);
    EXPECT_EQ(sound->Peek_User_Object(), second);
    EXPECT_EQ(sound->Get_User_Value(), 8u);
    sound->Release_Ref();
    // Releasing the sound drops its reference to the user object.
    EXPECT_EQ(second->Num_Refs(), 1);
    first->Release_Ref();
    second->Release_Ref();
}

class BoneObject : public RenderObjectClass {
public:
    explicit BoneObject(int class_id = CLASSID_UNKNOWN) : ClassId(class_id) {}
    int Get_Class_Id() const override { return ClassId; }
    // "gun" resolves to bone 3 and every other name to 0. Each bone's translation x equals its
    // index, so the sound's position x shows which bone it follows.
    int Get_Bone_Index(const char* name) const override {
        return std::string(name) == "gun" ? 3 : 0;
    }
    Mat34Class Get_Bone_Transform(int index) const override {
        Mat34Class m = Mat34Class::IDENTITY;
        m.Set_Translation(Float3Class(float(index), 0.0f, 0.0f));
        return m;
    }
    int ClassId;
};

TEST(SoundObjectBase, AttachByNameWaitsForTheFrameAttachByIndexMovesAtOnce) {
    auto* parent = new BoneObject();
    auto* sound = new PositionalSoundClass();

    sound->Attach_To_Object(parent, "gun");
    EXPECT_EQ(sound->Get_Parent_Bone(), 3);
    EXPECT_EQ(parent->Num_Refs(), 2);
    // Attaching by name leaves the position alone until the next frame update moves it onto bone
    // 3.
    EXPECT_EQ(sound->Get_Position().x, 0.0f);
    sound->On_Frame_Update(0);
    EXPECT_EQ(sound->Get_Position().x, 3.0f);

    sound->Attach_To_Object(parent, 5);
    EXPECT_EQ(sound->Get_Position().x, 5.0f);
    // Attaching again to the same parent keeps its reference count at 2, so no extra reference is
    // taken.
    EXPECT_EQ(parent->Num_Refs(), 2);

    // A null name or object gives bone -1 (the object's own transform).
    sound->Attach_To_Object(parent, static_cast<const char*>(nullptr));
    EXPECT_EQ(sound->Get_Parent_Bone(), -1);
    // Attaching to null drops the sound's reference to the old parent.
    sound->Attach_To_Object(nullptr, -1);
    EXPECT_EQ(parent->Num_Refs(), 1);
    EXPECT_EQ(sound->Peek_Parent_Object(), nullptr);
    sound->Release_Ref();
    parent->Release_Ref();
}

TEST(SoundObjectBase, SoundOnACameraFacesAlongTheViewWithZUp) {
    auto* camera = new BoneObject(RenderObjectClass::CLASSID_CAMERA);
    Mat34Class look;
    look.Set_Camera_Look_At(Float3Class(1, 2, 3), Float3Class(1, 12, 3), 0.0f);
    camera->Set_Transform(look);
    auto* sound = new PositionalSoundClass();
    sound->Attach_To_Object(camera, -1);
    const Mat34Class m = sound->Get_Transform();
    const Float3Class x(m[0].x, m[1].x, m[2].x);
    const Float3Class y(m[0].y, m[1].y, m[2].y);
    const Float3Class z(m[0].z, m[1].z, m[2].z);
    // The camera looks along its -Z column, with Y as up and X as right. The sound's X axis must
    // follow the view, its Y the camera's left and its Z the camera's up.
    const Float3Class view = -Float3Class(look[0].z, look[1].z, look[2].z);
    const Float3Class up(look[0].y, look[1].y, look[2].y);
    const Float3Class left = -Float3Class(look[0].x, look[1].x, look[2].x);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], view[i], 1e-6f);
        EXPECT_NEAR(y[i], left[i], 1e-6f);
        EXPECT_NEAR(z[i], up[i], 1e-6f);
    }
    // The target sits 10 along +Y from the eye, so the view direction is (0, 1, 0).
    EXPECT_NEAR(view.y, 1.0f, 1e-6f); // it looks at the target
    EXPECT_EQ(sound->Get_Position(), Float3Class(1, 2, 3));
    sound->Release_Ref();
    camera->Release_Ref();
}

} // namespace
