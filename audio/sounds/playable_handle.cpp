// The playable sound's sample handle: request, bind, initialise and free; culling and buffers.
#include "audio/playable_sound.h"

#include "audio/delayed_release.h"
#include "audio/sound2d_handle.h"
#include "audio/sound3d_handle.h"
#include "audio/sound_buffer.h"
#include "audio/sounds/sound_support.h"
#include "audio/stream_handle.h"

using sound_support::Manager;
using sound_support::MilesLockClass;

// Returns at once if a handle already exists, so a repeated request never replaces a bound sample;
// with no manager nothing is asked for.
void PlayableSoundClass::Request_Sample(bool three_d) {
    if (Handle != nullptr) {
        return;
    }
    OVAudioClass* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    MilesLockClass lock;
    // Bind_Handle is virtual, so a positional sound binds through its own form and gets a 3D
    // wrapper even here.
    Bind_Handle(three_d ? reinterpret_cast<intptr_t>(manager->Get_3D_Sample(this))
                        : reinterpret_cast<intptr_t>(manager->Get_2D_Sample(this)));
}

void PlayableSoundClass::Bind_Sample(intptr_t sample, bool three_d) {
    MilesLockClass lock;
    // The old handle goes first, so a zero or invalid sample, or a missing buffer, leaves the
    // sound with no handle at all.
    Free_Handle();
    if (sample == 0 || sample == MSS_NO_HANDLE_VALUE || Buffer == nullptr) {
        return;
    }
    // A 3D sample gets the 3D wrapper; otherwise a streaming buffer gets the stream wrapper, and
    // anything else the 2D wrapper.
    if (three_d) {
        Handle = new Sound3DHandleClass();
    } else if (Buffer->Is_Streaming()) {
        Handle = new StreamHandleClass();
    } else {
        Handle = new Sound2DHandleClass();
    }
    Handle->Set_Miles_Handle(sample);
    // Virtual: subclasses set position, distances and start the handle their own way.
    Init_Handle();
}

void PlayableSoundClass::Request_Handle() {
    Request_Sample(false);
}

void PlayableSoundClass::Bind_Handle(intptr_t sample) {
    Bind_Sample(sample, false);
}

void PlayableSoundClass::Free_Handle() {
    Destroy_Handle();
}

void PlayableSoundClass::Destroy_Handle() {
    MilesLockClass lock;
    if (Handle == nullptr) {
        return;
    }
    SoundHandleBaseClass* handle = Handle;
    // The member is cleared before End and delete, and slot 0 is zeroed, so nothing reached from
    // the sample still finds this sound or the dying handle.
    Handle = nullptr;
    handle->Set_User_Data(0, 0);
    handle->End();
    delete handle;
}

bool PlayableSoundClass::Prepare_Handle() {
    // While playing, the clock position is brought up to date first, so Start_Prepared_Handle
    // seeks to where the sound should be now.
    if (State == STATE_PLAYING) {
        Update_Play_Position();
    }
    if (Handle == nullptr) {
        return false;
    }
    Handle->Initialize(Buffer);
    S32 total = 0;
    Handle->Get_MS_Position(&total, nullptr);
    // The handle reports its total length; zero or negative gives a Duration of 0, which makes
    // every Seek a no-op.
    Duration = total > 0 ? uint32_t(total) : 0;
    return true;
}

void PlayableSoundClass::Start_Prepared_Handle() {
    // A factor of 1 leaves the buffer's own rate, so the rate is only set when it differs.
    if (PitchFactor != 1.0f) {
        Set_Pitch_Factor(PitchFactor);
    }
    if (State == STATE_PLAYING) {
        Handle->Start();
        Handle->Set_Loop_Count(LoopsLeft);
    }
    Seek(PlayPosition);
    Handle->Set_User_Data(0, reinterpret_cast<intptr_t>(this));
}

void PlayableSoundClass::Init_Handle() {
    MilesLockClass lock;
    if (!Prepare_Handle()) {
        return;
    }
    // Silent while set up and started; the real volume is applied last.
    Handle->Set_Volume(0);
    Handle->Set_Pan(To_Miles_Level(Pan));
    Handle->Set_Loop_Count(LoopCount);
    Start_Prepared_Handle();
    Handle->Set_Volume(To_Miles_Level(Get_Effective_Volume()));
}

void PlayableSoundClass::Set_Culled(bool culled) {
    if (culled == Culled) {
        return;
    }
    Culled = culled;
    // A sound with a reverb companion holds no handle of its own, even when it is not culled.
    if (Culled || Reverb != nullptr) {
        Free_Handle();
    } else {
        Request_Handle();
    }
}

SoundBufferClass* PlayableSoundClass::Get_Buffer() const {
    if (Buffer != nullptr) {
        // The caller gets a reference of its own and must release it.
        Buffer->Add_Ref();
    }
    return Buffer;
}

void PlayableSoundClass::Set_Buffer(SoundBufferClass* buffer) {
    MilesLockClass lock;
    if (Buffer != nullptr) {
        // The old buffer is released after a delay, not at once.
        Release_Later(Buffer, BUFFER_RELEASE_DELAY);
    }
    if (buffer != nullptr) {
        buffer->Add_Ref();
    }
    Buffer = buffer;
    bool restart = false;
    // A playing sound is stopped without a report and played again on the new buffer.
    if (State == STATE_PLAYING) {
        Stop(false);
        restart = true;
    }
    if (Buffer != nullptr) {
        const int32_t duration = Buffer->Get_Duration();
        Duration = duration > 0 ? uint32_t(duration) : 0;
    }
    Init_Handle();
    if (restart) {
        Play(true);
    }
}
