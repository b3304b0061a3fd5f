/*
 * Files sounds for culling: each added sound gets a CulledSoundClass proxy in a grid (dynamic) or
 * box tree (static), also listed in DynamicList or StaticList. Each frame, On_Frame_Update gathers
 * the sounds whose reach covers the main listener and an optional second one, keeps each sound
 * with the nearer listener, gives it that listener's transform and rebuilds AudibleList and the
 * culled flags. Removal goes through Release_Proxy, which parks the proxy's reference on the sound
 * in Departed until a delay passes and defers freeing the proxy. The destructor and Flush empty
 * every list so no sound keeps pointing at the scene.
 */
#include "audio/audio_scene.h"

#include "audio/definitions/sound_persist.h"
#include "audio/delayed_release.h"
#include "audio/logical/logical_listener.h"
#include "audio/logical/logical_sound.h"
#include "audio/playable_sound.h"
#include "audio/scene/audible_sound_info.h"
#include "audio/scene/culled_sound.h"
#include "audio/sounds/listener.h"
#include "foundation/profiler/profiler.h"
#include "foundation/threads/millisecond_clock.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Squared distance, which callers compare against a squared reach so no square root is taken;
// (0,0,0) to (3,4,0) gives 25.
float Distance2(const Float3Class& a, const Float3Class& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Only valid for members of DynamicList or StaticList, which hold proxies; the const is cast away
// so callers can reach the proxy's sound.
CulledSoundClass* Proxy_Of(const ListMemberClass* member) {
    return static_cast<CulledSoundClass*>(const_cast<ListMemberClass*>(member));
}

// Only valid for lists whose members are sounds, such as AudibleList, the logical lists and the
// copy lists built in On_Frame_Update and Flush.
SoundObjectBaseClass* Sound_Of(ListMemberClass* member) {
    return static_cast<SoundObjectBaseClass*>(member);
}

// Deletes every record of the list.
void Delete_Records(ObjectListClass& list) {
    // The loop ends only because deleting a record takes it off the list, so Peek_Head then yields
    // the next record or null.
    while (ListMemberClass* record = list.Peek_Head()) {
        delete static_cast<AudibleSoundInfoClass*>(record);
    }
}

} // namespace

AudioSceneClass* AudioSceneClass::Create() {
    // Sound persistence is installed before any scene exists; a non-null Creator hook makes the
    // scene instead of the default class.
    SoundPersistClass::Install();
    return Creator != nullptr ? Creator() : new AudioSceneClass();
}

// Approximates the Euclidean distance without a square root, from the three axis differences
// sorted largest first.
float AudioSceneClass::Fast_Distance(const Float3Class& a, const Float3Class& b) {
    float d[3] = {std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)};
    // Sort the three differences descending.
    if (d[0] < d[1]) {
        std::swap(d[0], d[1]);
    }
    if (d[1] < d[2]) {
        std::swap(d[1], d[2]);
    }
    // This third compare lets a largest value that started in d[2] reach d[0].
    if (d[0] < d[1]) {
        std::swap(d[0], d[1]);
    }
    // Largest plus 11/32 of the middle plus 1/4 of the smallest: differences 3, 4, 0 give 4 +
    // 1.03125 = 5.03125 against a true 5.
    return d[0] + d[1] * (11.0f / 32.0f) + d[2] * 0.25f;
}

Mat34Class AudioSceneClass::Listener_Look_At(const Float3Class& position, const Float3Class& target,
                                             float roll) {
    Mat34Class camera;
    camera.Set_Camera_Look_At(position, target, roll);
    // The look-at matrix is built in camera space and multiplied by CAMERA_TO_SOUND to give a
    // transform in the sounds' axes.
    return Mat34Class::Product(camera, SoundObjectBaseClass::CAMERA_TO_SOUND);
}

AudioSceneClass::AudioSceneClass() {
    // The scene owns this listener and releases it in the destructor; the listener methods below
    // use it without a null check.
    Listener = new PositionalListenerClass();
    // Both grids start on the stored bounds, as Re_Partition does later with new ones.
    DynamicGrid.Set_Grid_Bounds(BoundsMin, BoundsMax, GRID_LARGEST_EXTENT);
    LogicalGrid.Set_Grid_Bounds(BoundsMin, BoundsMax, GRID_LARGEST_EXTENT);
    StaticTree.Rebalance_Tree();
}

AudioSceneClass::~AudioSceneClass() {
    // Sounds still in the scene forget it, so that none keeps a pointer to a dead scene.
    while (ListMemberClass* member = AudibleList.Peek_Head()) {
        // AudibleList holds no references, since Add_To and On_Frame_Update prepend without
        // Add_Ref, so its members are only unlinked.
        AudibleList.Remove(member);
    }
    ObjectListClass* proxy_lists[2] = {&DynamicList, &StaticList};
    for (ObjectListClass* list : proxy_lists) {
        while (ListMemberClass* member = list->Peek_Head()) {
            CulledSoundClass* proxy = Proxy_Of(member);
            list->Remove(member);
            // The sound's proxy pointer is cleared before the proxy is released, and its scene
            // only if it is this one, so a sound filed here while owned by another scene keeps
            // that owner.
            if (SoundObjectBaseClass* sound = proxy->Peek_Sound()) {
                sound->Set_Scene_Proxy(nullptr);
                if (sound->Peek_Scene() == this) {
                    sound->Set_Scene(nullptr);
                }
            }
            // Release_Proxy parks the proxy's reference on the sound in Departed, where the
            // Release_Departed_Sounds call below drops it.
            Release_Proxy(proxy);
        }
    }
    ObjectListClass* logical_lists[2] = {&ContinuousList, &SingleShotList};
    for (ObjectListClass* list : logical_lists) {
        while (ListMemberClass* member = list->Peek_Head()) {
            // The logical lists hold one reference per sound, from Add_Logical_Sound, dropped at
            // the end of this step; their proxies live only in LogicalGrid.
            LogicalSoundClass* sound = static_cast<LogicalSoundClass*>(member);
            list->Remove(member);
            CulledSoundClass* proxy = sound->Get_Scene_Proxy();
            sound->Set_Scene_Proxy(nullptr);
            if (sound->Peek_Scene() == this) {
                sound->Set_Scene(nullptr);
            }
            if (proxy != nullptr) {
                LogicalGrid.Remove(proxy);
                Release_Proxy(proxy);
            }
            sound->Release_Ref();
        }
    }
    // With true, every parked sound is released now whatever its due time, including those parked
    // by the loops above.
    Release_Departed_Sounds(true);
    // Each logical listener carries the reference taken by Add_Logical_Listener, dropped here
    // after its scene pointer is cleared.
    while (ListMemberClass* member = LogicalListenerList.Peek_Head()) {
        LogicalListenerClass* listener = static_cast<LogicalListenerClass*>(member);
        LogicalListenerList.Remove(member);
        if (listener->Peek_Scene() == this) {
            listener->Set_Scene(nullptr);
        }
        listener->Release_Ref();
    }
    // The reference from Set_2nd_Listener; the main listener's comes from the constructor.
    if (SecondListener != nullptr) {
        SecondListener->Release_Ref();
        SecondListener = nullptr;
    }
    if (Listener != nullptr) {
        Listener->Release_Ref();
        Listener = nullptr;
    }
}

// Both grids are rebuilt on the new bounds and the static tree rebalanced; the bounds are stored
// afterwards so Save writes them.
void AudioSceneClass::Re_Partition(const Float3Class& min, const Float3Class& max) {
    DynamicGrid.Set_Grid_Bounds(min, max, GRID_LARGEST_EXTENT);
    LogicalGrid.Set_Grid_Bounds(min, max, GRID_LARGEST_EXTENT);
    StaticTree.Rebalance_Tree();
    BoundsMin = min;
    BoundsMax = max;
}

void AudioSceneClass::Attach_Listener_To_Object(SoundParentClass* object, int bone_index) {
    Listener->Attach_To_Object(object, bone_index);
}

void AudioSceneClass::Set_Listener_Position(const Float3Class& position) {
    Listener->Set_Position(position);
}

void AudioSceneClass::Get_Listener_Position(Float3Class& position) const {
    position = Listener->Get_Position();
}

void AudioSceneClass::Set_Listener_Transform(const Mat34Class& transform) {
    Listener->Set_Transform(transform);
}

Mat34Class AudioSceneClass::Get_Listener_Transform() const {
    return Listener->Get_Transform();
}

void AudioSceneClass::Set_2nd_Listener(PositionalListenerClass* listener) {
    // The old listener is told it is cleared and the new one that it is set; with null, the second
    // listener is only cleared.
    if (SecondListener != nullptr) {
        SecondListener->On_Listener_Cleared();
    }
    if (listener != nullptr) {
        listener->On_Listener_Set();
        // The new reference is taken before the old one is dropped, so passing the current second
        // listener again does not free it.
        listener->Add_Ref();
    }
    if (SecondListener != nullptr) {
        SecondListener->Release_Ref();
    }
    SecondListener = listener;
}

void AudioSceneClass::Update_Sound_Proxy(CulledSoundClass* proxy) {
    if (proxy != nullptr) {
        // Recomputes the box from the sound's current transform and maximum distance and refiles
        // the proxy; a null proxy is ignored.
        proxy->Set_Cull_Box(proxy->Compute_Cull_Box(), false);
    }
}

void AudioSceneClass::Add_To(SoundObjectBaseClass* sound, bool start_playing, bool is_static) {
    // The scene pointer is set only when the sound has none, so a sound owned by another scene
    // keeps that owner.
    if (sound->Peek_Scene() == nullptr) {
        sound->Set_Scene(this);
    }
    // The proxy takes its own reference on the sound in Set_Sound, and the sound points back at
    // the proxy.
    CulledSoundClass* proxy = new CulledSoundClass();
    proxy->Set_Sound(sound);
    sound->Set_Scene_Proxy(proxy);
    if (is_static) {
        // Static proxies go into the box tree with node index -1, dynamic ones into the grid; each
        // is also listed for teardown and Flush.
        StaticTree.Add(proxy, -1);
        StaticList.Prepend(proxy, true);
    } else {
        DynamicGrid.Add(proxy);
        DynamicList.Prepend(proxy, true);
    }
    Update_Sound_Proxy(proxy);

    bool culled = true;
    // While Loading, the hearing test is skipped and the sound stays culled; the On_Frame_Update
    // at the end of Load decides for all sounds at once.
    if (!Loading) {
        const float reach = sound->Get_Max_Distance();
        // Only the main listener is tested, strictly: with reach 10, a listener 6 away gives 100 >
        // 36 and the sound is heard, while one exactly 10 away gives 100 > 100, false, and the
        // sound starts culled.
        if (reach * reach > Distance2(Listener->Get_Position(), sound->Get_Position())) {
            AudibleList.Prepend(sound, true);
            sound->Set_Listener_Transform(Listener->Get_Transform());
            culled = false;
            // A sound heard on entry is always played, whatever the caller passed.
            start_playing = true;
        }
    }
    sound->Set_Culled(culled);
    if (start_playing) {
        // Only playable sounds start; others keep just the culled flag.
        if (PlayableSoundClass* playable = sound->As_Playable_Sound()) {
            playable->Play(true);
        }
    }
}

void AudioSceneClass::Add_Sound(SoundObjectBaseClass* sound, bool start_playing) {
    ProfileScopeClass profile("Add_Sound");
    // A sound that Is_In_Scene reports as already in a scene is left alone.
    if (sound == nullptr || sound->Is_In_Scene()) {
        return;
    }
    Add_To(sound, start_playing, false);
}

void AudioSceneClass::Add_Static_Sound(SoundObjectBaseClass* sound, bool start_playing) {
    ProfileScopeClass profile("Add_Static_Sound");
    // Unlike Add_Sound, any existing proxy blocks the add, so a sound filed as dynamic or logical
    // is not filed again as static.
    if (sound == nullptr || sound->Get_Scene_Proxy() != nullptr) {
        return;
    }
    Add_To(sound, start_playing, true);
}

void AudioSceneClass::Remove_From(SoundObjectBaseClass* sound, bool stop_playing, bool is_static) {
    // The sound leaves AudibleList before the check, so a call with the wrong is_static still
    // takes it off that list while leaving its proxy filed.
    AudibleList.Remove(sound);
    CulledSoundClass* proxy = sound->Get_Scene_Proxy();
    ObjectListClass& list = is_static ? StaticList : DynamicList;
    // Nothing more happens unless the proxy is in the list that matches is_static.
    if (proxy == nullptr || !list.Has_Member(proxy)) {
        return;
    }
    sound->Add_Ref(); // the proxy may hold the last reference
    if (stop_playing) {
        if (PlayableSoundClass* playable = sound->As_Playable_Sound()) {
            playable->Stop(true);
        }
    }
    // The sound forgets the proxy before the proxy is unlinked and released, so it never points at
    // a proxy waiting to be freed.
    sound->Set_Scene_Proxy(nullptr);
    // A sound removed by the scene itself (Flush) must not keep pointing at it.
    if (sound->Peek_Scene() == this) {
        sound->Set_Scene(nullptr);
    }
    // The proxy leaves its culler and its list before Release_Proxy hands it to delayed release.
    if (is_static) {
        StaticTree.Remove(proxy);
    } else {
        DynamicGrid.Remove(proxy);
    }
    list.Remove(proxy);
    Release_Proxy(proxy);
    // Balances the Add_Ref above; the proxy's own reference has moved to Departed or stays with
    // the proxy until the proxy is freed.
    sound->Release_Ref();
}

void AudioSceneClass::Release_Proxy(CulledSoundClass* proxy) {
    SoundObjectBaseClass* sound = proxy->Peek_Sound();
    // The due time wraps like the clock; Release_Departed_Sounds compares it by signed difference.
    const uint32_t due = MillisecondClockClass::Get_Milliseconds() + PROXY_RELEASE_DELAY;
    // The proxy hands over its reference, without releasing it, only if Departed takes the entry;
    // otherwise the proxy keeps the sound until its destructor releases it.
    if (sound != nullptr && Departed.Add({sound, due})) {
        proxy->Take_Sound();
    }
    // The proxy itself is freed after the same delay, through its Cullable part.
    Release_Later(static_cast<Cullable*>(proxy), PROXY_RELEASE_DELAY);
}

// Drops the references parked by Release_Proxy whose due time has come, or all of them when all is
// true.
void AudioSceneClass::Release_Departed_Sounds(bool all) {
    const uint32_t now = MillisecondClockClass::Get_Milliseconds();
    // The due ones leave the list together and the rest moves up once; they are released after
    // that, so a sound's destructor may remove more sounds from the scene. Those join the list
    // and are looked at in the next round.
    for (;;) {
        const int count = Departed.Get_Count();
        int due = 0;
        // Scanning stops at the first entry not yet due. The signed difference holds across clock
        // wrap: now 0xFFFFFFF0 and due 0x00000010 give 0xFFFFFFE0, read as -32, so the entry is
        // not due yet.
        while (due < count && (all || static_cast<int32_t>(now - Departed[due].Due) >= 0)) {
            ++due;
        }
        if (due == 0) {
            return;
        }
        // The due sounds are copied out before any release, since a release may add to Departed
        // and move its items.
        std::vector<SoundObjectBaseClass*> released(static_cast<size_t>(due));
        for (int i = 0; i < due; ++i) {
            released[static_cast<size_t>(i)] = Departed[i].Sound;
        }
        // The remaining entries move to the front in one step and keep their order.
        std::memmove(static_cast<void*>(Departed.Peek_Items()), Departed.Peek_Items() + due,
                     static_cast<size_t>(count - due) * sizeof(DepartedSound));
        Departed.Set_Count(count - due);
        for (SoundObjectBaseClass* sound : released) {
            sound->Release_Ref();
        }
    }
}

void AudioSceneClass::Remove_Sound(SoundObjectBaseClass* sound, bool stop_playing) {
    ProfileScopeClass profile("Remove_Sound");
    if (sound != nullptr) {
        Remove_From(sound, stop_playing, false);
    }
}

void AudioSceneClass::Remove_Static_Sound(SoundObjectBaseClass* sound, bool stop_playing) {
    ProfileScopeClass profile("Remove_Static_Sound");
    if (sound != nullptr) {
        Remove_From(sound, stop_playing, true);
    }
}

bool AudioSceneClass::Is_Sound_In_Scene(SoundObjectBaseClass* sound) const {
    // Only DynamicList and StaticList are checked, so a logical sound, whose proxy is only in
    // LogicalGrid, reports false.
    if (sound == nullptr || sound->Get_Scene_Proxy() == nullptr) {
        return false;
    }
    const CulledSoundClass* proxy = sound->Get_Scene_Proxy();
    return DynamicList.Has_Member(proxy) || StaticList.Has_Member(proxy);
}

// For each sound whose cull box covers the listener's position and whose exact distance is within
// its maximum distance, prepends a new AudibleSoundInfoClass record holding the squared distance;
// the caller owns and deletes the records.
void AudioSceneClass::Collect_Audible_Sounds(SoundObjectBaseClass* listener, ObjectListClass& out) {
    ProfileScopeClass profile("Collect_Audible_Sounds");
    if (listener == nullptr) {
        return;
    }
    const Float3Class at = listener->Get_Position();
    CullerClass* cullers[2] = {&DynamicGrid, &StaticTree};
    for (CullerClass* culler : cullers) {
        // Clearing before and after keeps one culler's collection from leaking into the next
        // gather.
        culler->Clear_Collected();
        culler->Gather_At_Point(at);
        for (Cullable* object = culler->First_Collected(); object != nullptr;
             object = culler->Next_Collected(object)) {
            SoundObjectBaseClass* sound = CulledSoundClass::From_Cullable(object)->Peek_Sound();
            if (sound == nullptr) {
                continue;
            }
            const Float3Class position = sound->Get_Position();
            const float reach = sound->Get_Max_Distance();
            const float d2 = Distance2(position, at);
            // The test is inclusive, so a sound exactly at its maximum distance is kept.
            if (d2 > reach * reach) {
                continue;
            }
            if (AudibleSoundInfoClass* record = new AudibleSoundInfoClass(sound, d2)) {
                out.Prepend(record, false);
            }
            if (PlayableSoundClass* playable = sound->As_Playable_Sound()) {
                const float f = Fast_Distance(position, at);
                // Priority falls from 1 at the listener towards 0 at the reach: reach 10 and
                // differences 3, 4, 0 give 1 - 5.03125/10, about 0.497. The zero case also covers
                // a zero reach with the sound on the listener, where 0/0 would result.
                playable->Set_Runtime_Priority(f == 0.0f ? 1.0f : 1.0f - f / reach);
            }
        }
        culler->Clear_Collected();
    }
}

void AudioSceneClass::On_Frame_Update(uint32_t milliseconds) {
    ProfileScopeClass profile("On_Frame_Update");
    // Parked sounds that are due by now are released before the new frame's gathering.
    Release_Departed_Sounds(false);
    ObjectListClass heard_a;
    ObjectListClass heard_b;
    // The second listener is updated and gathered first and the main one after; their records stay
    // in separate lists until merged.
    if (SecondListener != nullptr) {
        SecondListener->On_Frame_Update(milliseconds);
        Collect_Audible_Sounds(SecondListener, heard_b);
    }
    Listener->On_Frame_Update(milliseconds);
    Collect_Audible_Sounds(Listener, heard_a);

    // A sound heard by both listeners keeps the nearer one's record (the main one's on a tie).
    for (ObjectListIteratorClass it_b(heard_b); !it_b.Is_Done();) {
        AudibleSoundInfoClass* record_b = static_cast<AudibleSoundInfoClass*>(it_b.Peek_Obj());
        it_b.Next(); // before record_b may go
        for (ObjectListIteratorClass it_a(heard_a); !it_a.Is_Done(); it_a.Next()) {
            AudibleSoundInfoClass* record_a = static_cast<AudibleSoundInfoClass*>(it_a.Peek_Obj());
            if (record_a->Peek_Sound() != record_b->Peek_Sound()) {
                continue;
            }
            // Squared distances of 25 from the main listener and 9 from the second delete the main
            // record, so the sound takes the second listener's transform.
            if (record_b->Get_Distance2() >= record_a->Get_Distance2()) {
                delete record_b;
            } else {
                delete record_a;
            }
            break;
        }
    }

    ObjectListClass heard;
    // Main-listener records go first, each sound taking the main transform, and each record is
    // deleted once copied.
    const Mat34Class main_transform = Listener->Get_Transform();
    while (ListMemberClass* member = heard_a.Peek_Head()) {
        AudibleSoundInfoClass* record = static_cast<AudibleSoundInfoClass*>(member);
        // The merged list only links the sounds and holds no references.
        heard.Append(record->Peek_Sound(), true);
        record->Peek_Sound()->Set_Listener_Transform(main_transform);
        delete record;
    }
    if (SecondListener != nullptr) {
        const Mat34Class second_transform = SecondListener->Get_Transform();
        // The records left here belong to sounds the second listener heard alone or more closely.
        while (ListMemberClass* member = heard_b.Peek_Head()) {
            AudibleSoundInfoClass* record = static_cast<AudibleSoundInfoClass*>(member);
            heard.Append(record->Peek_Sound(), true);
            record->Peek_Sound()->Set_Listener_Transform(second_transform);
            delete record;
        }
    }
    Delete_Records(heard_b);

    // Sounds heard before: kept when heard again, culled otherwise.
    for (ObjectListIteratorClass it(AudibleList); !it.Is_Done();) {
        // Sounds heard again stay audible and leave the merged list, so only newly heard ones
        // remain in it.
        SoundObjectBaseClass* sound = Sound_Of(it.Peek_Obj());
        it.Next(); // before the sound may leave the list
        if (heard.Has_Member(sound)) {
            sound->Set_Culled(false);
            heard.Remove(sound);
        } else {
            // A sound no longer heard is culled, and a playable one gets priority 0.
            AudibleList.Remove(sound);
            sound->Set_Culled(true);
            if (PlayableSoundClass* playable = sound->As_Playable_Sound()) {
                playable->Set_Runtime_Priority(0.0f);
            }
        }
    }
    // Newly heard sounds.
    while (ListMemberClass* member = heard.Remove_First()) {
        SoundObjectBaseClass* sound = Sound_Of(member);
        sound->Set_Culled(false);
        // A newly heard sound joins AudibleList only while it is still in a scene, though it is
        // marked not culled either way.
        if (sound->Is_In_Scene()) {
            AudibleList.Prepend(sound, true);
        }
    }
}

void AudioSceneClass::On_Provider_Changed() {
    // Only the main listener's handle is freed and requested again; the second listener is not
    // touched.
    Listener->Free_Handle();
    Listener->Request_Handle();
}

void AudioSceneClass::Flush() {
    // Copies that hold a reference on each sound, so that removal cannot delete one midway.
    ObjectListClass statics;
    ObjectListClass dynamics;
    ObjectListClass logicals;
    // A reference is taken only when Append reports the sound added, matching the single
    // Release_Ref per entry below.
    for (ObjectListIteratorClass it(StaticList); !it.Is_Done(); it.Next()) {
        if (SoundObjectBaseClass* sound = Proxy_Of(it.Peek_Obj())->Peek_Sound()) {
            if (statics.Append(sound, true)) {
                sound->Add_Ref();
            }
        }
    }
    for (ObjectListIteratorClass it(DynamicList); !it.Is_Done(); it.Next()) {
        if (SoundObjectBaseClass* sound = Proxy_Of(it.Peek_Obj())->Peek_Sound()) {
            if (dynamics.Append(sound, true)) {
                sound->Add_Ref();
            }
        }
    }
    ObjectListClass* logical_lists[2] = {&ContinuousList, &SingleShotList};
    for (ObjectListClass* list : logical_lists) {
        for (ObjectListIteratorClass it(*list); !it.Is_Done(); it.Next()) {
            if (logicals.Append(it.Peek_Obj(), true)) {
                Sound_Of(it.Peek_Obj())->Add_Ref();
            }
        }
    }
    // Statics leave through Remove_Static_Sound and dynamics through Remove_Sound, both stopping
    // playback; logical sounds go through their own Leave_Scene.
    while (ListMemberClass* member = statics.Remove_First()) {
        Remove_Static_Sound(Sound_Of(member), true);
        // The copy's reference goes only after removal, so the sound outlives its own removal
        // step.
        Sound_Of(member)->Release_Ref();
    }
    while (ListMemberClass* member = dynamics.Remove_First()) {
        Remove_Sound(Sound_Of(member), true);
        Sound_Of(member)->Release_Ref();
    }
    while (ListMemberClass* member = logicals.Remove_First()) {
        Sound_Of(member)->Leave_Scene();
        Sound_Of(member)->Release_Ref();
    }
}
