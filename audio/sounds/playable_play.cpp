// The playable sound's play state: play, pause, resume, stop, seek, playing by the clock, loops,
// the end of the last pass, fades and the frame update.
#include "audio/playable_sound.h"

#include "audio/sound_handle.h"
#include "audio/sounds/reverb_sound.h"
#include "audio/sounds/sound_support.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

using sound_support::Manager;
using sound_support::MilesLockClass;
using sound_support::Now;

bool PlayableSoundClass::Claim_Exclusive_Slot() {
    // Slot 0 means no exclusive slot; with no manager the play is allowed.
    if (ExclusiveSlot == 0) {
        return true;
    }
    OVAudioClass* manager = Manager();
    return manager == nullptr || manager->Acquire_Exclusive_Slot(this, ExclusiveSlot);
}

bool PlayableSoundClass::Play(bool request_handle) {
    MilesLockClass lock;
    if (!Claim_Exclusive_Slot()) {
        return false;
    }
    // With a reverb companion the sound plays through the companion, so no handle of its own is
    // requested.
    if (request_handle && Reverb == nullptr) {
        Request_Handle();
    }
    // A second Play while playing only refreshes the handle; the clock and loop count are not
    // restarted.
    if (State == STATE_PLAYING) {
        return true;
    }
    OVAudioClass* manager = Manager();
    if (manager != nullptr) {
        manager->Add_Playing_Sound(this);
    }
    State = STATE_PLAYING;
    // StartTime is the clock time at which position 0 would have played, so position = Now() -
    // StartTime.
    StartTime = Now();
    LoopsLeft = LoopCount;
    if (Handle != nullptr) {
        Handle->Start();
    }
    PlayPosition = sound_support::Fraction_Of(Duration, StartOffset);
    // Seek only for an offset past the start; Seek also ignores anything at or past Duration.
    if (PlayPosition > 0) {
        Seek(PlayPosition);
    }
    Send_Event(EVENT_SOUND_STARTED, nullptr, nullptr);
    // The logical sound is made once, on the first play that has a definition and a hook.
    if (LogicalSound == nullptr && Definition != nullptr &&
        DefinitionHooks.Create_Logical_Sound != nullptr) {
        LogicalSound = DefinitionHooks.Create_Logical_Sound(Definition);
    }
    if (LogicalSound != nullptr) {
        LogicalSound->Set_User_Data(UserObject, UserValue);
        LogicalSound->Set_Transform(Transform);
        LogicalSound->Enter_Scene(true);
    }
    // Culled sounds send no display text.
    if (!Culled && Definition != nullptr && manager != nullptr &&
        DefinitionHooks.Get_Display_Text != nullptr) {
        if (const PooledStringClass* text = DefinitionHooks.Get_Display_Text(Definition)) {
            manager->Send_Text_Notification(this, *text);
        }
    }
    return true;
}

bool PlayableSoundClass::Pause() {
    MilesLockClass lock;
    if (State != STATE_PLAYING) {
        return false;
    }
    // Pause keeps the elapsed time, and Resume rebuilds StartTime from it so paused time does not
    // count: started at 1000, paused at 1600 gives 600; resumed at 5000 gives StartTime 4400.
    PlayPosition = Now() - StartTime;
    Free_Handle();
    State = STATE_PAUSED;
    return true;
}

bool PlayableSoundClass::Resume() {
    MilesLockClass lock;
    if (State != STATE_PAUSED) {
        return false;
    }
    StartTime = Now() - PlayPosition;
    Request_Handle();
    if (Handle != nullptr) {
        Handle->Start();
    }
    if (PlayPosition > 0) {
        Seek(PlayPosition);
    }
    State = STATE_PLAYING;
    return true;
}

bool PlayableSoundClass::Stop(bool report) {
    MilesLockClass lock;
    // A stopped sound answers false and reports nothing.
    if (State != STATE_PLAYING && State != STATE_PAUSED) {
        return false;
    }
    if (Handle != nullptr) {
        Handle->Stop();
    }
    Free_Handle();
    State = STATE_STOPPED;
    StartTime = 0;
    PlayPosition = 0;
    OVAudioClass* manager = Manager();
    if (report && manager != nullptr) {
        manager->Sound_Stopped(this);
    }
    // The exclusive slot taken in Claim_Exclusive_Slot is given back only on a real stop.
    if (ExclusiveSlot > 0 && manager != nullptr) {
        manager->Release_Exclusive_Slot(this, ExclusiveSlot);
    }
    if (LogicalSound != nullptr && !LogicalSound->Is_Single_Shot()) {
        LogicalSound->Leave_Scene();
    }
    return true;
}

void PlayableSoundClass::Seek(uint32_t milliseconds) {
    // Positions at or past the end are ignored, so with Duration 0 every seek is.
    if (milliseconds >= Duration) {
        return;
    }
    MilesLockClass lock;
    PlayPosition = milliseconds;
    if (State == STATE_PLAYING) {
        // Only a playing sound moves its clock; a paused one keeps PlayPosition for Resume.
        StartTime = Now() - milliseconds;
    }
    if (Handle != nullptr) {
        Handle->Set_MS_Position(milliseconds);
    }
}

void PlayableSoundClass::Seek_Fraction(float fraction) {
    Seek(sound_support::Fraction_Of(Duration, fraction));
}

void PlayableSoundClass::Update_Play_Position() {
    const uint32_t now = Now();
    // Unsigned arithmetic: the difference stays right across a wrap of the clock.
    const uint32_t elapsed = now - StartTime;
    PlayPosition = elapsed;
    if (Duration == 0 || elapsed <= Duration) {
        return;
    }
    // Example: Duration 1000 and 2500 ms elapsed give position 500, StartTime now - 500, two loops
    // taken from LoopsLeft, then On_End.
    PlayPosition = elapsed % Duration;
    StartTime = now - PlayPosition;
    if (LoopCount != 0) {
        // Saturates: a count from a save may already sit near the bottom of the range.
        const int64_t left = int64_t(LoopsLeft) - int64_t(elapsed / Duration);
        LoopsLeft = left < INT32_MIN ? INT32_MIN : int32_t(left);
    }
    On_End();
}

void PlayableSoundClass::On_End() {
    // LoopCount 0 loops forever; a finite count ends the sound once LoopsLeft is 0 or below.
    if (LoopCount == 0 || LoopsLeft > 0) {
        On_Loop();
        return;
    }
    // Stop, then leave the scene, then announce the end, in that order.
    Stop(true);
    if (Is_In_Scene()) {
        Leave_Scene();
    }
    Send_Event(EVENT_SOUND_ENDED, nullptr, nullptr);
}

bool PlayableSoundClass::On_Frame_Update(uint32_t) {
    // Only sounds with a finite loop count and a known length are tracked by the clock each frame.
    if (LoopCount != 0 && State == STATE_PLAYING && Duration > 0) {
        Update_Play_Position();
    }
    if (FadeMode != FADE_NONE) {
        Update_Fade();
    }
    if (Reverb != nullptr) {
        // The reverb companion mirrors this sound's play state every frame.
        Reverb->Copy_Play_State(*this);
    }
    if (LogicalSound != nullptr) {
        LogicalSound->Set_Transform(Transform);
    }
    return true;
}

// ---- Fades ----

void PlayableSoundClass::Fade_In(int milliseconds) {
    // A negative or zero length gives 0, and the fade finishes on the next Update_Fade.
    FadeLength = FadeTimeLeft = milliseconds > 0 ? uint32_t(milliseconds) : 0;
    FadeMode = FADE_IN;
    // The fade starts from silence before the sound plays.
    Set_Current_Volume(0.0f);
    Play(true);
}

void PlayableSoundClass::Fade_Out(int milliseconds) {
    FadeMode = FADE_OUT;
    FadeLength = FadeTimeLeft = milliseconds > 0 ? uint32_t(milliseconds) : 0;
}

void PlayableSoundClass::Update_Fade() {
    // Each update advances by the manager's sync step, not by the frame's milliseconds.
    const uint32_t step = OVAudioClass::Get_Sync_Step();
    FadeTimeLeft = FadeTimeLeft > step ? FadeTimeLeft - step : 0;
    // x is the share of the fade still left: FadeLength 1000 with 250 left gives 0.25, so a fade
    // in plays at 75% of Volume and a fade out at 25%.
    float x = FadeLength == 0 ? 0.0f : float(FadeTimeLeft) / float(FadeLength);
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    if (FadeMode == FADE_IN) {
        Set_Current_Volume(Volume * (1.0f - x));
    } else if (FadeMode == FADE_OUT) {
        Set_Current_Volume(Volume * x);
    }
    if (FadeTimeLeft == 0) {
        if (FadeMode == FADE_OUT) {
            // A fade out ends with a reported stop; a fade in just ends.
            Stop(true);
        }
        FadeMode = FADE_NONE;
    }
}
