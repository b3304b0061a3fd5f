// The positional sound: transforms, the frame update, the distance fade, handles on 3D samples
// and the sound-system position.
#include "audio/sounds/positional_sound.h"

#include "audio/sound3d_handle.h"
#include "audio/sound_buffer.h"
#include "audio/sounds/sound_scene_link.h"
#include "audio/sounds/sound_support.h"

#include <algorithm>
#include <cmath>

using sound_support::Manager;
using sound_support::MilesLockClass;
using sound_support::Now;

namespace {

// Exact comparison of all twelve entries, with no tolerance.
bool Same_Transform(const Mat34Class& a, const Mat34Class& b) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (a[row][column] != b[row][column]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

PositionalSoundClass::PositionalSoundClass() = default;

PositionalSoundClass::PositionalSoundClass(const PositionalSoundClass& source)
    : PlayableSoundClass() {
    // The base is assigned first, then the positional fields, so MinDistance is in place when
    // Copy_From's setters bind a handle and send the distances.
    SoundObjectBaseClass::operator=(source);
    Copy_Positional_From(source);
    Copy_From(source);
}

PositionalSoundClass& PositionalSoundClass::operator=(const PositionalSoundClass& source) {
    if (this != &source) {
        SoundObjectBaseClass::operator=(source);
        Copy_Positional_From(source);
        Copy_From(source);
    }
    return *this;
}

PositionalSoundClass::~PositionalSoundClass() {
    Free_Handle();
}

void PositionalSoundClass::Copy_Positional_From(const PositionalSoundClass& source) {
    DopplerEnabled = source.DopplerEnabled;
    Velocity = source.Velocity;
    MinDistance = source.MinDistance;
    Static = source.Static;
    LastFrameTime = source.LastFrameTime;
}

PersistObjectFactoryClass* PositionalSoundClass::Get_Factory() const {
    return Get_Persist_Hooks().Positional_Factory;
}

float PositionalSoundClass::Fast_Distance(const Float3Class& a, const Float3Class& b) {
    // Example: differences 3, 4 and 12 sort to 3, 4, 12 and give 12 + 1.375 + 0.75 = 14.125, where
    // the true distance is 13.
    float d[3] = {std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)};
    std::sort(d, d + 3);
    return d[2] + d[1] * (11.0f / 32.0f) + d[0] * 0.25f;
}

// ---- Transforms ----

void PositionalSoundClass::Set_Position(const Float3Class& position) {
    MilesLockClass lock;
    // An unchanged position changes nothing, and PreviousTransform is left as it was.
    if (position == Transform.Get_Translation()) {
        return;
    }
    PreviousTransform = Transform;
    Transform.Set_Translation(position);
    Dirty = true;
    // On the first placement the previous position equals the new one, so no jump is read as
    // velocity.
    if (!TransformSet) {
        PreviousTransform = Transform;
        TransformSet = true;
    }
}

void PositionalSoundClass::Set_Transform(const Mat34Class& transform) {
    // PreviousTransform is not touched here; the frame update sets it after measuring the motion.
    if (!Same_Transform(transform, Transform)) {
        Transform = transform;
        Dirty = true;
    }
    if (!TransformSet) {
        PreviousTransform = transform;
        TransformSet = true;
    }
}

void PositionalSoundClass::Set_Listener_Transform(const Mat34Class& transform) {
    if (Same_Transform(transform, ListenerTransform)) {
        return;
    }
    // Listener velocity is in units per millisecond, with the time floored at 1: a move of 10
    // units over 20 ms gives 0.5 per axis length.
    if (DopplerSwitch && DopplerEnabled) {
        const uint32_t now = Now();
        if (LastListenerTime == 0) {
            LastListenerTime = now;
        }
        const uint32_t elapsed = std::max<uint32_t>(1, now - LastListenerTime);
        ListenerVelocity = (transform.Get_Translation() - ListenerTransform.Get_Translation()) *
                           (1.0f / float(elapsed));
        LastListenerTime = now;
    }
    ListenerTransform = transform;
}

void PositionalSoundClass::Send_Distances() {
    if (Handle == nullptr) {
        return;
    }
    if (H3DSAMPLE sample = Handle->Get_3D_Sample()) {
        // A minimum of 1 or below goes to the sample as 1.
        AIL_set_3D_sample_distances(sample, MaxDistance, MinDistance > 1.0f ? MinDistance : 1.0f);
    }
}

void PositionalSoundClass::Set_Max_Distance(float distance) {
    MilesLockClass lock;
    MaxDistance = distance;
    Dirty = true;
    Send_Distances();
}

void PositionalSoundClass::Set_Min_Distance(float distance) {
    MilesLockClass lock;
    MinDistance = distance;
    Dirty = true;
    Send_Distances();
}

// ---- Scene ----

void PositionalSoundClass::Enter_Scene(bool start_playing) {
    OVAudioClass* manager = Manager();
    AudioSceneClass* scene = manager != nullptr ? manager->Peek_Scene() : nullptr;
    if (scene == nullptr || Scene != nullptr) {
        return;
    }
    // Joins with the Static flag, the same flag Leave_Scene later uses to find the proxy.
    sound_scene_link::Add(scene, this, start_playing, Static);
    Scene = scene;
}

void PositionalSoundClass::Leave_Scene() {
    Leave_Scene_Of(Static);
}

// ---- Playing and the frame ----

bool PositionalSoundClass::Play(bool) {
    if (State != STATE_PLAYING) {
        // Resetting the frame time on play keeps stopped time out of the first Doppler step.
        LastFrameTime = Now();
    }
    return PlayableSoundClass::Play(!Culled);
}

bool PositionalSoundClass::On_Frame_Update(uint32_t milliseconds) {
    return Positional_Frame_Update(milliseconds);
}

bool PositionalSoundClass::Positional_Frame_Update(uint32_t milliseconds) {
    MilesLockClass lock;
    // The previous position is taken before Apply_Attachment can move Transform.
    Float3Class p0 = PreviousTransform.Get_Translation();
    // The scene proxy is refreshed only after a change and only when there is a proxy.
    if (Dirty && SceneProxy != nullptr) {
        OVAudioClass* manager = Manager();
        AudioSceneClass* scene = Scene;
        if (scene == nullptr && manager != nullptr) {
            scene = manager->Peek_Scene();
        }
        sound_scene_link::Update_Proxy(scene, SceneProxy);
        Dirty = false;
    }
    Apply_Attachment();
    const Float3Class current = Transform.Get_Translation();
    // Before any transform has been set, the sound counts as not having moved.
    if (!TransformSet) {
        p0 = current;
    }
    const uint32_t now = Now();
    // Doppler runs only with the global switch on, the sound enabled, not for a listener, and only
    // when the sound moved.
    if (DopplerSwitch && DopplerEnabled && Get_Class_Id() != CLASS_LISTENER && !(p0 == current)) {
        const uint32_t elapsed = now - LastFrameTime;
        const Float3Class velocity =
            elapsed > 0 ? (current - p0) * (1.0f / float(elapsed)) : Float3Class(0.0f, 0.0f, 0.0f);
        Set_Velocity(velocity, float(elapsed));
    }
    LastFrameTime = now;
    // The next frame measures its motion from here.
    PreviousTransform = Transform;
    if (Handle != nullptr) {
        Update_Distance_Fade();
    }
    Update_Miles_Position();
    return PlayableSoundClass::On_Frame_Update(milliseconds);
}

void PositionalSoundClass::Update_Distance_Fade() {
    // A maximum distance of 0 means no distance fade; emulated sounds skip it too.
    if (MaxDistance == 0.0f || As_Emulated_Sound() != nullptr) {
        return;
    }
    const float d = Fast_Distance(ListenerTransform.Get_Translation(), Transform.Get_Translation());
    const float w = FADE_START_FRACTION * MaxDistance;
    // Example: MaxDistance 100 gives w 85; at 92.5 the factor is 1 - 7.5/15 = 0.5, half of Volume.
    // Beyond MaxDistance the volume is left as it was.
    if (d < w) {
        Set_Current_Volume(Volume);
    } else if (d <= MaxDistance) {
        const float f = Clamp_Unit(1.0f - (d - w) / (MaxDistance - w));
        Set_Current_Volume(Volume * f);
    }
}

void PositionalSoundClass::Update_Miles_Position() {
    MilesLockClass lock;
    H3DSAMPLE sample = Handle != nullptr ? Handle->Get_3D_Sample() : nullptr;
    if (sample == nullptr) {
        return;
    }
    Mat34Class inverse;
    // The rigid inverse of the listener turns the sound into the listener's frame; the w column of
    // r is its offset there.
    ListenerTransform.Compute_Rigid_Inverse(inverse);
    const Mat34Class r = Mat34Class::Product(inverse, Transform);
    // Engine X forward, Y left, Z up -> sound system x right, y up, z forward.
    AIL_set_3D_position(sample, -r[1].w, r[2].w, r[0].w);
    // Forward is taken from the X column and up from the Z column, with the same axis swap as the
    // position.
    AIL_set_3D_orientation(sample, -r[1].x, r[2].x, r[0].x, -r[1].z, r[2].z, r[0].z);
}

// ---- Handles ----

void PositionalSoundClass::Request_Handle() {
    Request_Sample(true);
}

void PositionalSoundClass::Bind_Handle(intptr_t sample) {
    Bind_Sample(sample, true);
}

void PositionalSoundClass::Init_Handle() {
    MilesLockClass lock;
    if (!Prepare_Handle()) {
        return;
    }
    // Unlike the 2D form, the real volume is set before the start.
    Handle->Set_Volume(To_Miles_Level(Get_Effective_Volume()));
    Handle->Set_Pan(To_Miles_Level(Pan));
    Handle->Set_Loop_Count(LoopCount);
    Send_Distances();
    if (H3DSAMPLE sample = Handle->Get_3D_Sample()) {
        OVAudioClass* manager = Manager();
        // With no manager the effects level is 0.
        AIL_set_3D_sample_effects_level(sample, manager != nullptr ? manager->Get_3D_Effects_Level()
                                                                   : 0.0f);
    }
    // The sample is placed before it starts, so it never starts at a stale position.
    Update_Miles_Position();
    Start_Prepared_Handle();
}

// ---- Doppler ----

void PositionalSoundClass::Set_Velocity(const Float3Class& velocity, float milliseconds) {
    MilesLockClass lock;
    const Float3Class old = Velocity;
    Velocity = velocity;
    Set_Dirty(true);
    if (Handle == nullptr) {
        return;
    }
    // u points from the sound to the listener and r is the relative velocity; q is the cosine
    // between them.
    Float3Class u = ListenerTransform.Get_Translation() - Transform.Get_Translation();
    Float3Class r = velocity - ListenerVelocity;
    u.Normalize();
    r.Normalize();
    const float q = Float3Class::Dot_Product(u, r);
    // Smoothing: 0.85 of the relative velocity projected by q plus 0.15 of the old velocity.
    Velocity = DOPPLER_VELOCITY_WEIGHT * ((velocity - ListenerVelocity) * q) +
               (1.0f - DOPPLER_VELOCITY_WEIGHT) * old;
    const float speed = std::min(DOPPLER_SOUND_SPEED, (Velocity * DopplerVelocityScale).Length());
    // An approaching sound (q > 0) gets a smaller divisor and so a higher pitch: a speed of 0.34
    // gives 3.4 / 3.06, about 1.11.
    float k = q > 0.0f ? DOPPLER_SOUND_SPEED - speed : DOPPLER_SOUND_SPEED + speed;
    if (k == 0.0f) {
        k = 1.0f;
    }
    float target = DOPPLER_SOUND_SPEED / k;
    // Pitch may move about 0.0015 per millisecond: 20 ms allows about 0.03.
    const float step = milliseconds * 0.05f * 0.03003003f;
    const float current = Get_Pitch_Factor();
    if (target > current + step) {
        target = current + step;
    } else if (target < current - step) {
        target = current - step;
    }
    if (target < DopplerLowestPitch) {
        target = DopplerLowestPitch;
    } else if (target > DopplerHighestPitch) {
        target = DopplerHighestPitch;
    }
    Set_Pitch_Factor(target);
}
