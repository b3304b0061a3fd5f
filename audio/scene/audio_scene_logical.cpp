// The audio scene's logical sounds and listeners, and the hearing test between them.
#include "audio/audio_scene.h"

#include "audio/logical/logical_listener.h"
#include "audio/logical/logical_sound.h"
#include "audio/scene/culled_sound.h"
#include "foundation/profiler/profiler.h"
#include "foundation/threads/millisecond_clock.h"

// Files a logical sound once per list kind, with its proxy only in LogicalGrid; the list takes one
// reference, dropped by Remove_Logical_Sound or the destructor.
void AudioSceneClass::Add_Logical_Sound(LogicalSoundClass* sound, bool single_shot) {
    ProfileScopeClass profile("Add_Logical_Sound");
    if (sound == nullptr || Is_Logical_Sound_In_Scene(sound, single_shot)) {
        return;
    }
    if (sound->Peek_Scene() == nullptr) {
        sound->Set_Scene(this);
    }
    // The stamp sits one below the next listener stamp: with StampCounter 5 the sound gets 4; a
    // listener last stamped 3 sets PreviousStamp to 3 on its turn, so the sound stays, and on its
    // next turn sets it to 5, so the sound leaves.
    sound->Set_Scene_Stamp(StampCounter - 1);
    CulledSoundClass* proxy = new CulledSoundClass();
    proxy->Set_Sound(sound);
    sound->Set_Scene_Proxy(proxy);
    LogicalGrid.Add(proxy);
    ObjectListClass& list = single_shot ? SingleShotList : ContinuousList;
    if (list.Prepend(sound, true)) {
        sound->Add_Ref();
    }
    Update_Sound_Proxy(proxy);
}

void AudioSceneClass::Remove_Logical_Sound(LogicalSoundClass* sound, bool single_shot,
                                           bool remove_from_list) {
    ProfileScopeClass profile("Remove_Logical_Sound");
    ObjectListClass& list = single_shot ? SingleShotList : ContinuousList;
    // A sound not in the chosen list is ignored, and the sound's scene pointer is not cleared
    // here.
    if (sound == nullptr || !list.Has_Member(sound)) {
        return;
    }
    // With remove_from_list false the sound stays linked, yet its proxy and the list's reference
    // are still dropped.
    if (remove_from_list) {
        list.Remove(sound);
    }
    CulledSoundClass* proxy = sound->Get_Scene_Proxy();
    // The grid is left before the sound forgets the proxy; a null proxy is ignored by the grid's
    // Remove.
    LogicalGrid.Remove(proxy);
    sound->Set_Scene_Proxy(nullptr);
    if (proxy != nullptr) {
        Release_Proxy(proxy);
    }
    sound->Release_Ref();
}

void AudioSceneClass::Add_Logical_Listener(LogicalListenerClass* listener) {
    ProfileScopeClass profile("Add_Logical_Listener");
    if (listener == nullptr || LogicalListenerList.Has_Member(listener)) {
        return;
    }
    if (listener->Peek_Scene() == nullptr) {
        listener->Set_Scene(this);
    }
    // Each new listener takes the current stamp and the counter moves on, so stamps rise in the
    // order of adding or processing.
    listener->Set_Scene_Stamp(StampCounter);
    ++StampCounter;
    if (LogicalListenerList.Append(listener, true)) {
        listener->Add_Ref();
    }
}

void AudioSceneClass::Remove_Logical_Listener(LogicalListenerClass* listener) {
    ProfileScopeClass profile("Remove_Logical_Listener");
    if (listener == nullptr || !LogicalListenerList.Has_Member(listener)) {
        return;
    }
    LogicalListenerList.Remove(listener);
    // Drops the reference from Add_Logical_Listener; the listener's scene pointer is left as it
    // is.
    listener->Release_Ref();
}

bool AudioSceneClass::Is_Logical_Sound_In_Scene(LogicalSoundClass* sound, bool single_shot) const {
    return (single_shot ? SingleShotList : ContinuousList).Has_Member(sound);
}

void AudioSceneClass::Collect_Logical_Sounds(int listener_count) {
    ProfileScopeClass profile("Collect_Logical_Sounds");
    const uint32_t now = MillisecondClockClass::Get_Milliseconds();
    // Negative or too large counts mean MAX_LOGICAL_LISTENERS. Turns are also capped by the
    // listeners present, so with 3 listeners and a count of 2, two run and the third goes first on
    // the next call.
    if (listener_count < 0 || listener_count > MAX_LOGICAL_LISTENERS) {
        listener_count = MAX_LOGICAL_LISTENERS;
    }
    const int available = LogicalListenerList.Count();
    const int turns = listener_count < available ? listener_count : available;
    for (int turn = 0; turn < turns; ++turn) {
        LogicalListenerClass* listener =
            static_cast<LogicalListenerClass*>(LogicalListenerList.Peek_Head());
        if (listener == nullptr) {
            break;
        }
        // To the end of the list, so that the next call starts with the next listener.
        LogicalListenerList.Remove(listener);
        LogicalListenerList.Append(listener, true);
        listener->Add_Ref(); // the sink may take it out of the scene

        // PreviousStamp keeps the stamp this listener had before its turn; after the loop it holds
        // the last processed listener's, which the single-shot test below uses.
        PreviousStamp = listener->Get_Scene_Stamp();
        listener->Set_Scene_Stamp(StampCounter);
        ++StampCounter;
        listener->On_Frame_Update(0);
        const Float3Class at = listener->Get_Position();
        const float scale = listener->Get_Effective_Radius_Scale();

        // Take the candidates off the collection list first: the sink may gather again.
        ObjectListClass gathered;
        if (scale > 1.0f) {
            // A scaled reach passes the cull boxes, which only reach as far as the radius.
            ObjectListClass* lists[2] = {&ContinuousList, &SingleShotList};
            for (ObjectListClass* list : lists) {
                for (ObjectListIteratorClass it(*list); !it.Is_Done(); it.Next()) {
                    if (gathered.Append(it.Peek_Obj(), true)) {
                        static_cast<LogicalSoundClass*>(it.Peek_Obj())->Add_Ref();
                    }
                }
            }
        } else {
            LogicalGrid.Clear_Collected();
            LogicalGrid.Gather_At_Point(at);
            for (Cullable* object = LogicalGrid.First_Collected(); object != nullptr;
                 object = LogicalGrid.Next_Collected(object)) {
                SoundObjectBaseClass* sound = CulledSoundClass::From_Cullable(object)->Peek_Sound();
                if (sound != nullptr && sound->As_Logical_Sound() != nullptr &&
                    gathered.Append(sound, true)) {
                    sound->Add_Ref();
                }
            }
            LogicalGrid.Clear_Collected();
        }
        // Each candidate was referenced when gathered, so the sink cannot free it during
        // Send_Event; that reference is dropped at the end of the step.
        while (ListMemberClass* member = gathered.Remove_First()) {
            LogicalSoundClass* sound = static_cast<LogicalSoundClass*>(member);
            CulledSoundClass* proxy = sound->Get_Scene_Proxy();
            // The cull box centre is recomputed from the sound's current transform; without a
            // proxy the sound's own position is used.
            const Float3Class position =
                proxy != nullptr ? proxy->Compute_Cull_Box().Center : sound->Get_Position();
            const float reach = scale * sound->Get_Max_Distance();
            const float dx = at.x - position.x;
            const float dy = at.y - position.y;
            const float dz = at.z - position.z;
            // The test is inclusive and scaled: scale 1, reach 10 and a listener 10 away give 100
            // >= 100, so the sound is heard. Allow_Notify is asked only after the distance test
            // passes.
            if (reach * reach >= dx * dx + dy * dy + dz * dz && sound->Allow_Notify(now)) {
                listener->Send_Event(SoundObjectBaseClass::EVENT_LOGICAL_SOUND_HEARD, listener,
                                     sound);
            }
            sound->Release_Ref();
        }
        listener->Release_Ref();
    }

    // Single-shot sounds that every listener has now been tested against leave the scene.
    ObjectListClass leaving;
    // Candidates are copied with a reference first, since Leave_Scene may change SingleShotList.
    for (ObjectListIteratorClass it(SingleShotList); !it.Is_Done(); it.Next()) {
        LogicalSoundClass* sound = static_cast<LogicalSoundClass*>(it.Peek_Obj());
        if (sound->Get_Scene_Stamp() <= PreviousStamp && leaving.Append(sound, true)) {
            sound->Add_Ref();
        }
    }
    while (ListMemberClass* member = leaving.Remove_First()) {
        LogicalSoundClass* sound = static_cast<LogicalSoundClass*>(member);
        // An earlier Leave_Scene in this loop may already have taken this sound out.
        if (SingleShotList.Has_Member(sound)) {
            sound->Leave_Scene();
        }
        sound->Release_Ref();
    }
}
