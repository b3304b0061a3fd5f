// The playable sound: construction, copy, settings, transforms and scene membership.
#include "audio/playable_sound.h"

#include "audio/delayed_release.h"
#include "audio/sound_buffer.h"
#include "audio/sound_handle.h"
#include "audio/sounds/reverb_sound.h"
#include "audio/sounds/sound_scene_link.h"
#include "audio/sounds/sound_support.h"

using sound_support::Manager;
using sound_support::MilesLockClass;

PlayableSoundClass::PlayableSoundClass()
    : ListenerTransform(Mat34Class::IDENTITY), Transform(Mat34Class::IDENTITY),
      PreviousTransform(Mat34Class::IDENTITY) {}

// The transforms start as identity; Copy_From then fills everything through the setters.
PlayableSoundClass::PlayableSoundClass(const PlayableSoundClass& source)
    : SoundObjectBaseClass(source), ListenerTransform(Mat34Class::IDENTITY),
      Transform(Mat34Class::IDENTITY), PreviousTransform(Mat34Class::IDENTITY) {
    Copy_From(source);
}

PlayableSoundClass& PlayableSoundClass::operator=(const PlayableSoundClass& source) {
    if (this != &source) {
        SoundObjectBaseClass::operator=(source);
        Copy_From(source);
    }
    return *this;
}

PlayableSoundClass::~PlayableSoundClass() {
    // Order: the companion is stopped and released, the logical sound released, the buffer release
    // delayed, and the handle destroyed last.
    Drop_Reverb();
    if (LogicalSound != nullptr) {
        LogicalSound->Release_Ref();
        LogicalSound = nullptr;
    }
    if (Buffer != nullptr) {
        Release_Later(Buffer, BUFFER_RELEASE_DELAY);
        Buffer = nullptr;
    }
    Destroy_Handle();
}

void PlayableSoundClass::Copy_From(const PlayableSoundClass& source) {
    // Plain fields are copied directly; the rest go through setters so any bound handle receives
    // them.
    StartTime = source.StartTime;
    HandleGroupLimit = source.HandleGroupLimit;
    HandleGroup = source.HandleGroup;
    Duration = source.Duration;
    PlayPosition = source.PlayPosition;
    LoopCount = source.LoopCount;
    LoopsLeft = source.LoopsLeft;
    Type = source.Type;
    FadeMode = source.FadeMode;
    FadeTimeLeft = source.FadeTimeLeft;
    FadeLength = source.FadeLength;
    ExclusiveSlot = source.ExclusiveSlot;
    Dirty = source.Dirty;
    MaxDistance = source.MaxDistance;
    PreviousTransform = source.PreviousTransform;
    Volume = source.Volume;
    const int state = source.State;
    // State is held at stopped while the buffer is set, so Set_Buffer neither stops nor replays
    // this copy, and is restored afterwards.
    State = STATE_STOPPED;
    Set_Buffer(source.Buffer);
    State = state;
    // May request or free a handle, depending on the culled flag and the reverb companion.
    Set_Culled(source.Culled);
    Set_Volume(source.Volume);
    Set_Pan(source.Pan);
    Set_Priority(source.Priority);
    Set_Transform(source.Transform);
    Set_Listener_Transform(source.ListenerTransform);
}

PersistObjectFactoryClass* PlayableSoundClass::Get_Factory() const {
    return PersistHooks.Playable_Factory;
}

bool PlayableSoundClass::Save(ChunkWriterClass& writer) {
    // With no hook set, saving and loading succeed without doing anything.
    return PersistHooks.Save != nullptr ? PersistHooks.Save(*this, writer) : true;
}

bool PlayableSoundClass::Load(ChunkReaderClass& reader) {
    return PersistHooks.Load != nullptr ? PersistHooks.Load(*this, reader) : true;
}

float PlayableSoundClass::Clamp_Unit(float value) {
    if (value >= 1.0f) {
        return 1.0f;
    }
    // Written as !(value > 0) so NaN falls to 0 as well: 1.5 gives 1, -0.2 gives 0.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value;
}

const char* PlayableSoundClass::Get_File_Name() const {
    // Null when there is no buffer.
    return Buffer != nullptr ? Buffer->Get_Filename() : nullptr;
}

// ---- Volume, pan, pitch, loops ----

float PlayableSoundClass::Get_Effective_Volume() const {
    const OVAudioClass* manager = Manager();
    // The heard level is the current volume times the category volume: 0.5 x 0.8 gives 0.4.
    return manager != nullptr ? CurrentVolume * manager->Get_Category_Volume(Type) : CurrentVolume;
}

void PlayableSoundClass::Set_Volume(float volume) {
    // Volume is the level set; CurrentVolume is the level heard now, which fades and distance
    // lower.
    Volume = Clamp_Unit(volume);
    Set_Current_Volume(Volume);
}

void PlayableSoundClass::Set_Current_Volume(float volume) {
    CurrentVolume = Clamp_Unit(volume);
    MilesLockClass lock;
    if (Handle != nullptr) {
        Handle->Set_Volume(To_Miles_Level(Get_Effective_Volume()));
    }
}

float PlayableSoundClass::Get_Volume() {
    MilesLockClass lock;
    if (Handle != nullptr) {
        // With a handle, the value is read back from it and replaces the stored one.
        CurrentVolume = From_Miles_Level(Handle->Get_Volume());
    }
    return CurrentVolume;
}

void PlayableSoundClass::Update_Volume() {
    Set_Volume(Volume);
}

void PlayableSoundClass::Set_Pan(float pan) {
    Pan = Clamp_Unit(pan);
    MilesLockClass lock;
    if (Handle != nullptr) {
        Handle->Set_Pan(To_Miles_Level(Pan));
    }
}

float PlayableSoundClass::Get_Pan() {
    MilesLockClass lock;
    if (Handle != nullptr) {
        Pan = From_Miles_Level(Handle->Get_Pan());
    }
    return Pan;
}

void PlayableSoundClass::Set_Priority(float priority) {
    // Only stored and clamped here; it is not sent to the handle.
    Priority = Clamp_Unit(priority);
}

void PlayableSoundClass::Set_Loop_Count(int count) {
    // Stored even without a handle, so Init_Handle passes it to the next one.
    LoopCount = count;
    MilesLockClass lock;
    if (Handle != nullptr) {
        Handle->Set_Loop_Count(count);
    }
}

int PlayableSoundClass::Get_Playback_Rate() {
    MilesLockClass lock;
    return Handle != nullptr ? Handle->Get_Playback_Rate() : 0;
}

void PlayableSoundClass::Set_Playback_Rate(int hertz) {
    MilesLockClass lock;
    if (Handle != nullptr) {
        Handle->Set_Playback_Rate(hertz);
    }
}

void PlayableSoundClass::Set_Pitch_Factor(float factor) {
    // Stored even without a handle, so Start_Prepared_Handle applies it when one is bound.
    PitchFactor = factor;
    MilesLockClass lock;
    if (Handle != nullptr && Buffer != nullptr) {
        // Rate = buffer rate x factor: 22050 x 1.5 gives 33075; a non-positive rate or one too
        // large for an int goes as 0.
        const double rate = double(Buffer->Get_Rate()) * double(factor);
        Handle->Set_Playback_Rate(rate > 0.0 && rate < 2147483647.0 ? int(rate) : 0);
    }
}

// ---- Transforms ----

void PlayableSoundClass::Set_Position(const Float3Class& position) {
    Transform.Set_Translation(position);
    // Dirty makes the positional frame update refresh the scene proxy.
    Dirty = true;
}

void PlayableSoundClass::Set_Transform(const Mat34Class& transform) {
    PreviousTransform = Transform;
    Transform = transform;
    Dirty = true;
}

void PlayableSoundClass::Set_Listener_Transform(const Mat34Class& transform) {
    ListenerTransform = transform;
}

void PlayableSoundClass::Set_Max_Distance(float distance) {
    MaxDistance = distance;
    Dirty = true;
}

// ---- Scene ----

void PlayableSoundClass::Set_Scene_Proxy(CulledSoundClass* proxy) {
    SceneProxy = proxy;
    // A null proxy also clears Scene, so Enter_Scene can add the sound again.
    if (proxy == nullptr) {
        // The scene let go of the sound (a removal or a flush): it is in no scene any more.
        Scene = nullptr;
    }
}

void PlayableSoundClass::Enter_Scene(bool start_playing) {
    OVAudioClass* manager = Manager();
    AudioSceneClass* scene = manager != nullptr ? manager->Peek_Scene() : nullptr;
    // No scene, or already in one: nothing happens. This base form always joins as static.
    if (scene == nullptr || Scene != nullptr) {
        return;
    }
    Scene = scene;
    sound_scene_link::Add(scene, this, start_playing, true);
}

void PlayableSoundClass::Leave_Scene() {
    Leave_Scene_Of(true);
}

void PlayableSoundClass::Leave_Scene_Of(bool is_static) {
    AudioSceneClass* scene = Scene;
    if (scene == nullptr) {
        return;
    }
    // Keep the sound alive while the scene drops its proxy.
    Add_Ref();
    // Removal is keyed on the static flag; the second check catches a proxy left on the other
    // list.
    if (SceneProxy != nullptr) {
        sound_scene_link::Remove(scene, this, is_static);
    }
    if (SceneProxy != nullptr) {
        // The static flag changed while in the scene: the proxy is on the other list.
        sound_scene_link::Remove(scene, this, !is_static);
    }
    Scene = nullptr;
    SceneProxy = nullptr;
    Release_Ref();
}

// ---- Reverb companion ----

void PlayableSoundClass::Add_Reverb() {
    // The companion copies this sound's settings; after that the sound gives up its own handle.
    if (Reverb != nullptr) {
        return;
    }
    MilesLockClass lock;
    Reverb = new ReverbSoundClass(*this);
    Free_Handle();
}

void PlayableSoundClass::Drop_Reverb() {
    if (Reverb == nullptr) {
        return;
    }
    ReverbSoundClass* reverb = Reverb;
    // Reverb is cleared before the stop and release, so calls made during them see no companion.
    Reverb = nullptr;
    reverb->Stop(true);
    reverb->Release_Ref();
}

void PlayableSoundClass::Remove_Reverb() {
    if (Reverb == nullptr) {
        return;
    }
    Drop_Reverb();
    // The sound's own handle comes back only if it is unculled and playing.
    if (!Culled && State == STATE_PLAYING) {
        Request_Handle();
    }
}

ReverbSoundClass* PlayableSoundClass::Get_Reverb() {
    // Made on demand, so getting the companion also frees this sound's handle.
    if (Reverb == nullptr) {
        Add_Reverb();
    }
    return Reverb;
}

void PlayableSoundClass::Copy_Play_State(PlayableSoundClass& source) {
    MilesLockClass lock;
    // Takes the play state but not the buffer; a sound not playing afterwards holds no handle.
    StartTime = source.StartTime;
    State = source.State;
    Type = source.Type;
    FadeMode = source.FadeMode;
    FadeTimeLeft = source.FadeTimeLeft;
    FadeLength = source.FadeLength;
    ExclusiveSlot = source.ExclusiveSlot;
    LoopCount = source.LoopCount;
    LoopsLeft = source.LoopsLeft;
    Duration = source.Duration;
    PlayPosition = source.PlayPosition;
    Dirty = source.Dirty;
    MaxDistance = source.MaxDistance;
    PreviousTransform = source.PreviousTransform;
    Set_Culled(source.Culled);
    Set_Volume(source.Volume);
    Set_Pan(source.Pan);
    Set_Priority(source.Priority);
    Set_Transform(source.Transform);
    Set_Listener_Transform(source.ListenerTransform);
    if (State != STATE_PLAYING) {
        Free_Handle();
    }
}
