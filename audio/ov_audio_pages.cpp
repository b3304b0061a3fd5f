// The audio manager's playing sounds: pages, the stopped list, exclusive slots, callbacks and the
// frame update.
#include "audio/audio_scene.h"
#include "audio/ov_audio.h"
#include "audio/playable_sound.h"

// Shifts later entries down one place, keeping their order.
void OVAudioClass::Remove_At(SoundArray& array, int index) {
    for (int i = index + 1; i < array.Get_Count(); ++i) {
        array[i - 1] = array[i];
    }
    array.Set_Count(array.Get_Count() - 1);
}

// Only the active page is used, and a sound already on it is not added again. The reference is
// taken before Add and dropped if Add fails, so each entry holds exactly one reference.
void OVAudioClass::Add_Playing_Sound(PlayableSoundClass* sound) {
    if (sound == nullptr || Pages[ActivePage].Find(sound) != -1) {
        return;
    }
    sound->Add_Ref();
    if (!Pages[ActivePage].Add(sound)) {
        sound->Release_Ref();
    }
}

// A stopped sound is queued, not removed here; Process_Stopped_Sounds removes it on the next
// frame. Callbacks fire whenever the loop count is non-zero, even for a sound on no page. Returns
// whether any page held it.
bool OVAudioClass::Sound_Stopped(PlayableSoundClass* sound) {
    if (sound == nullptr) {
        return false;
    }
    bool found = false;
    for (int page = 0; page < PAGE_COUNT && !found; ++page) {
        if (Pages[page].Find(sound) != -1) {
            // Listed once: a second entry would be read after the first drops the sound.
            if (StoppedList.Find(sound) == -1) {
                StoppedList.Add(sound);
            }
            found = true;
        }
    }
    if (sound->Get_Loop_Count() != 0) {
        for (int i = 0; i < SoundEndedCallbacks.Get_Count(); ++i) {
            SoundEndedCallbacks[i].Callback(sound, SoundEndedCallbacks[i].UserValue);
        }
    }
    return found;
}

void OVAudioClass::Process_Stopped_Sounds() {
    for (int i = 0; i < StoppedList.Get_Count(); ++i) {
        PlayableSoundClass* sound = StoppedList[i];
        for (int page = 0; page < PAGE_COUNT; ++page) {
            int index = Pages[page].Find(sound);
            if (index == -1) {
                continue;
            }
            // A sound played again after it was queued is no longer stopped, so it stays on its
            // page.
            if (sound->Get_State() == PlayableSoundClass::STATE_STOPPED) {
                Remove_At(Pages[page], index);
                sound->Release_Ref();
            }
            break;
        }
    }
    StoppedList.Set_Count(0);
    // Removed sounds may have freed handles, so one waiting sound gets the chance to take one.
    Give_Handle_To_Waiting_Sound();
}

bool OVAudioClass::Is_Sound_Playing(const PlayableSoundClass* sound) const {
    return Pages[ActivePage].Find(const_cast<PlayableSoundClass*>(sound)) != -1;
}

PlayableSoundClass* OVAudioClass::Get_Playing_Sound(int index) const {
    const SoundArray& page = Pages[ActivePage];
    if (index < 0 || index >= page.Get_Count()) {
        return nullptr;
    }
    // The reference added here belongs to the caller, who must release it.
    page[index]->Add_Ref();
    return page[index];
}

void OVAudioClass::Set_Active_Sound_Page(int index) {
    // Switching pauses every sound on the old page and resumes every sound on the new one. The
    // same index or one out of range is ignored.
    if (index == ActivePage || index < 0 || index >= PAGE_COUNT) {
        return;
    }
    for (int i = 0; i < Pages[ActivePage].Get_Count(); ++i) {
        Pages[ActivePage][i]->Pause();
    }
    for (int i = 0; i < Pages[index].Get_Count(); ++i) {
        Pages[index][i]->Resume();
    }
    ActivePage = index;
}

void OVAudioClass::Push_Active_Sound_Page(int index) {
    // The current page is pushed even when index is rejected, so a later pop still pairs up.
    PageStack.Add(ActivePage);
    Set_Active_Sound_Page(index);
}

void OVAudioClass::Pop_Active_Sound_Page() {
    if (PageStack.Get_Count() == 0) {
        return;
    }
    int index = PageStack[PageStack.Get_Count() - 1];
    PageStack.Set_Count(PageStack.Get_Count() - 1);
    Set_Active_Sound_Page(index);
}

void OVAudioClass::Flush_Sound_Page(int index) {
    if (index >= 0 && index < PAGE_COUNT) {
        Stop_Page(index);
    }
}

void OVAudioClass::Flush_Sound_Pages() {
    Flush_Sound_Page(0);
    Flush_Sound_Page(1);
}

// Slot ids run from 1 to EXCLUSIVE_SLOT_COUNT. A holder with a higher effective priority keeps its
// slot, and a tie goes to the newcomer: holder 0.7 against 0.5 returns false, while 0.5 against
// 0.5 stops the holder. The slot holds its own reference.
bool OVAudioClass::Acquire_Exclusive_Slot(PlayableSoundClass* sound, int slot_id) {
    if (sound == nullptr || slot_id < 1 || slot_id > EXCLUSIVE_SLOT_COUNT) {
        return false;
    }
    PlayableSoundClass*& slot = ExclusiveSlots[slot_id - 1];
    // The holder asking again keeps its slot and goes on playing.
    if (slot == sound) {
        return true;
    }
    if (slot != nullptr) {
        if (slot->Get_Effective_Priority() > sound->Get_Effective_Priority()) {
            return false;
        }
        PlayableSoundClass* holder = slot;
        slot = nullptr;
        holder->Stop(true);
        holder->Release_Ref();
    }
    sound->Add_Ref();
    ExclusiveSlots[slot_id - 1] = sound;
    return true;
}

void OVAudioClass::Release_Exclusive_Slot(PlayableSoundClass* sound, int slot_id) {
    if (sound == nullptr || slot_id < 1 || slot_id > EXCLUSIVE_SLOT_COUNT) {
        return;
    }
    // Only the current holder can release a slot; any other sound is ignored.
    if (ExclusiveSlots[slot_id - 1] == sound) {
        ExclusiveSlots[slot_id - 1] = nullptr;
        sound->Release_Ref();
    }
}

namespace {

// Removes only the first matching callback. Capacity is cut when use falls below a quarter; e.g. 3
// of 16 resizes to 3.
template <typename Entry, typename Callback>
void Remove_Callback(PodGrowArrayClass<Entry>& array, Callback callback) {
    for (int i = 0; i < array.Get_Count(); ++i) {
        if (array[i].Callback == callback) {
            for (int j = i + 1; j < array.Get_Count(); ++j) {
                array[j - 1] = array[j];
            }
            array.Set_Count(array.Get_Count() - 1);
            if (array.Get_Count() < array.Get_Capacity() / 4) {
                array.Resize(array.Get_Count());
            }
            return;
        }
    }
}

} // namespace

void OVAudioClass::Register_Sound_Ended_Callback(SoundEndedCallback callback,
                                                 uintptr_t user_value) {
    SoundEndedCallbacks.Add({callback, user_value});
}

void OVAudioClass::Remove_Sound_Ended_Callback(SoundEndedCallback callback) {
    Remove_Callback(SoundEndedCallbacks, callback);
}

void OVAudioClass::Register_Text_Callback(TextCallback callback, uintptr_t user_value) {
    TextCallbacks.Add({callback, user_value});
}

void OVAudioClass::Remove_Text_Callback(TextCallback callback) {
    Remove_Callback(TextCallbacks, callback);
}

void OVAudioClass::Send_Text_Notification(PlayableSoundClass* sound,
                                          const PooledStringClass& text) {
    // Empty text is never sent to the callbacks.
    if (text.Is_Empty()) {
        return;
    }
    for (int i = 0; i < TextCallbacks.Get_Count(); ++i) {
        TextCallbacks[i].Callback(sound, text, TextCallbacks[i].UserValue);
    }
}

// Picks the single handle-less, unculled sound on the active page with the highest effective
// priority whose group is under its limit. best starts at 0, so a priority of 0 or less is never
// chosen.
void OVAudioClass::Give_Handle_To_Waiting_Sound() {
    SoundArray& page = Pages[ActivePage];
    PlayableSoundClass* pick = nullptr;
    float best = 0.0f;
    for (int i = 0; i < page.Get_Count(); ++i) {
        PlayableSoundClass* sound = page[i];
        if (sound->Has_Handle() || sound->Is_Culled()) {
            continue;
        }
        float priority = sound->Get_Effective_Priority();
        if (priority > best && Count_Group_Handles(sound) < sound->Get_Handle_Group_Limit()) {
            pick = sound;
            best = priority;
        }
    }
    if (pick != nullptr) {
        pick->Request_Handle();
    }
}

void OVAudioClass::Frame_Update(uint32_t milliseconds) {
    // Stopped sounds are dropped before any sound is updated. A step of 0 falls back to SyncStep,
    // but the scene still gets the raw milliseconds. The scene runs only while page 0 is active.
    Process_Stopped_Sounds();
    uint32_t step = milliseconds;
    if (step == 0) {
        step = SyncStep != nullptr ? SyncStep() : 0;
    }
    if (ActivePage == 0 && Scene != nullptr) {
        Scene->On_Frame_Update(milliseconds);
        Scene->Collect_Logical_Sounds(-1);
    }
    SoundArray& page = Pages[ActivePage];
    for (int i = 0; i < page.Get_Count(); ++i) {
        page[i]->On_Frame_Update(step);
    }
}

void OVAudioClass::Release_Page_References() {
    // Each page is emptied in turn, and every entry's reference is released once.
    for (SoundArray& page : Pages) {
        // Empty the page first: a sound released here may look for itself in the pages.
        SoundArray held;
        for (int i = 0; i < page.Get_Count(); ++i) {
            held.Add(page[i]);
        }
        page.Set_Count(0);
        for (int i = 0; i < held.Get_Count(); ++i) {
            held[i]->Release_Ref();
        }
    }
}
