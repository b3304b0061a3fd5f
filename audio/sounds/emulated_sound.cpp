// The emulated 3D sound: a 2D sample whose volume follows the distance and whose pan follows
// the direction of the sound seen from the listener.
#include "audio/sounds/emulated_sound.h"

#include "audio/sound_handle.h"
#include "audio/sounds/sound_support.h"
#include "math/mathlib/math_lib.h"

#include <cmath>

using sound_support::MilesLockClass;

namespace {

// Converts radians into steps of the sine table.
constexpr float TWO_PI = 6.283185307179586f;

} // namespace

EmulatedPositionalSoundClass::EmulatedPositionalSoundClass(
    const EmulatedPositionalSoundClass& source)
    : PositionalSoundClass() {
    // The base-class state is copied first, then the positional fields, then the playable fields.
    SoundObjectBaseClass::operator=(source);
    Copy_Positional_From(source);
    Copy_From(source);
}

EmulatedPositionalSoundClass::EmulatedPositionalSoundClass(const PlayableSoundClass& source)
    : PositionalSoundClass() {
    // Positional fields are copied only when the source is positional; a plain sound leaves them
    // at their defaults.
    if (const auto* positional = dynamic_cast<const PositionalSoundClass*>(&source)) {
        Copy_Positional_From(*positional);
    }
    Copy_From(source);
}

EmulatedPositionalSoundClass&
EmulatedPositionalSoundClass::operator=(const EmulatedPositionalSoundClass& source) {
    PositionalSoundClass::operator=(source);
    return *this;
}

EmulatedPositionalSoundClass::~EmulatedPositionalSoundClass() {
    Free_Handle();
}

PersistObjectFactoryClass* EmulatedPositionalSoundClass::Get_Factory() const {
    return Get_Persist_Hooks().Emulated_Factory;
}

bool EmulatedPositionalSoundClass::On_Frame_Update(uint32_t milliseconds) {
    // Without a handle, only the shared positional update runs.
    if (Handle != nullptr) {
        Update_Distance();
        Update_Pan();
    }
    return Positional_Frame_Update(milliseconds);
}

void EmulatedPositionalSoundClass::Set_Position(const Float3Class& position) {
    Transform.Set_Translation(position);
    Dirty = true;
}

void EmulatedPositionalSoundClass::Set_Transform(const Mat34Class& transform) {
    Transform = transform;
    Dirty = true;
}

void EmulatedPositionalSoundClass::Set_Listener_Transform(const Mat34Class& transform) {
    ListenerTransform = transform;
}

void EmulatedPositionalSoundClass::Set_Max_Distance(float distance) {
    MaxDistance = distance;
    // The scene's cull box follows the maximum distance.
    Dirty = true;
}

void EmulatedPositionalSoundClass::Set_Min_Distance(float distance) {
    // Unlike the maximum distance, the minimum distance does not affect the cull box, so Dirty is
    // left unchanged.
    MinDistance = distance;
}

void EmulatedPositionalSoundClass::Update_Volume() {
    Update_Distance();
}

void EmulatedPositionalSoundClass::Bind_Handle(intptr_t sample) {
    PlayableSoundClass::Bind_Handle(sample);
}

void EmulatedPositionalSoundClass::Request_Handle() {
    PlayableSoundClass::Request_Handle();
}

void EmulatedPositionalSoundClass::Init_Handle() {
    PlayableSoundClass::Init_Handle();
    Update_Distance();
}

void EmulatedPositionalSoundClass::Set_Distance_Volume(float distance) {
    MilesLockClass lock;
    if (Handle == nullptr) {
        return;
    }
    float f = 1.0f;
    // The factor stays 1 within MinDistance, and also for a NaN distance, because the test is
    // negated. Beyond that it falls linearly and is clamped: with min 10, max 110 and distance 60,
    // it is 1 - 50/100 = 0.5.
    if (!(distance <= MinDistance)) {
        f = Clamp_Unit(1.0f - (distance - MinDistance) / (MaxDistance - MinDistance));
    }
    Handle->Set_Volume(To_Miles_Level(f * Get_Effective_Volume()));
}

void EmulatedPositionalSoundClass::Update_Distance() {
    MilesLockClass lock;
    if (Handle != nullptr) {
        Set_Distance_Volume(
            Fast_Distance(ListenerTransform.Get_Translation(), Transform.Get_Translation()));
    }
}

void EmulatedPositionalSoundClass::Update_Pan() {
    MilesLockClass lock;
    if (Handle != nullptr) {
        Handle->Set_Pan(Pan_Toward(ListenerTransform, Transform.Get_Translation()));
    }
}

float EmulatedPositionalSoundClass::Fast_Sin(float theta) {
    // The angle becomes a fractional table position, and the fraction t blends the two
    // neighbouring entries.
    const float a = theta * float(MathLibClass::FAST_TABLE_SIZE) / TWO_PI;
    // An infinite or NaN angle answers 0.
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    const float base = std::floor(a);
    const float t = a - base;
    // A non-negative index also for angles below 0 (the right-hand side).
    const int64_t size = MathLibClass::FAST_TABLE_SIZE;
    // The double modulo wraps negative steps: with base -1 the index is size - 1.
    const int64_t i = ((static_cast<int64_t>(base) % size) + size) % size;
    // After the last entry, the neighbour wraps to entry 0.
    const int64_t j = (i + 1) % size;
    return (1.0f - t) * MathLibClass::Sin_Table[i] + t * MathLibClass::Sin_Table[j];
}

int32_t EmulatedPositionalSoundClass::Pan_Toward(const Mat34Class& listener,
                                                 const Float3Class& position) {
    const Float3Class v = position - listener.Get_Translation();
    // The offset is projected onto the listener matrix's first and second columns, which are taken
    // as forward and left.
    const float forward = v.x * listener[0].x + v.y * listener[1].x + v.z * listener[2].x;
    const float left = v.x * listener[0].y + v.y * listener[1].y + v.z * listener[2].y;
    const float s = Fast_Sin(std::atan2(left, forward));
    // A sine of 1, directly left, gives 0; a sound straight ahead gives 0.5; and a sine of -1,
    // directly right, gives 1. The result is then scaled to the sound system's level.
    return To_Miles_Level(Clamp_Unit(0.5f - 0.5f * s));
}
