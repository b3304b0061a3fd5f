/*
 * Builds the per-object light list for the shader library: each engine light becomes a record
 * attenuated toward the lit point, dim ones fold into the ambient, and the rest stay sorted
 * strongest first in four slots. Before rendering, a fill light of the opposite hue is added and
 * each kept light's direction is turned into object space. The fold threshold is static, shared by
 * every set.
 */
#include "shaderlib/lights/shd_light_set.h"

#include "device/state/light_values.h"
#include "device/textures/texture_formats.h"
#include "engine/objects/light_object.h"
#include "engine/scene/render_context.h"
#include "math/matrix/mat34.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp_Unit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// 1 at the start distance falling linearly to 0 at the end; with both equal, 1 up to them.
float Distance_Attenuation(float distance, float start, float end) {
    // Example: start 10, end 30 and distance 20 give 1 - 10/20 = 0.5; past the end clamps to 0,
    // before the start to 1. Equal ends would divide by zero, so they become a step.
    if (end == start) {
        return distance <= start ? 1.0f : 0.0f;
    }
    return Clamp_Unit(1.0f - (distance - start) / (end - start));
}

// 1 on the spot axis falling to 0 where the angle's cosine reaches the cone value.
float Spot_Attenuation(const Float3Class& axis, const Float3Class& toward_light, float cone) {
    // toward_light runs from the point to the light, so the dot is negated and a point straight
    // along the axis gives 1. Example: cone 0.8 and cosine 0.9 give 0.1 / 0.2 = 0.5; a cone at or
    // above 1 becomes a step.
    const float cosine = -Float3Class::Dot_Product(axis, toward_light);
    if (cone >= 1.0f) {
        return cosine >= cone ? 1.0f : 0.0f;
    }
    return Clamp_Unit((cosine - cone) / (1.0f - cone));
}

} // namespace

void ShdLightStruct::Init(const LightClass& light, const Float3Class& point) {
    switch (light.Get_Light_Values().Kind) {
    case LightValuesStruct::POINT:
    case LightValuesStruct::SPOT:
        Init_Point_Or_Spot(light, point);
        break;
    case LightValuesStruct::DIRECTIONAL:
        Init_Directional(light);
        break;
    default:
        break;
    }
}

void ShdLightStruct::Init_Point_Or_Spot(const LightClass& light, const Float3Class& point) {
    const LightValuesStruct values = light.Get_Light_Values();
    Direction = values.Position - point;
    const float distance = Direction.Length();
    if (distance > 0.0f) {
        Direction *= 1.0f / distance;
    }
    float attenuation =
        Distance_Attenuation(distance, values.Attenuation_Start, values.Attenuation_End);
    if (values.Kind == LightValuesStruct::SPOT) {
        // The light object keeps its spot angle; the cone is that angle's cosine.
        attenuation *= Spot_Attenuation(values.Direction, Direction, std::cos(values.Spot_Angle));
    }
    Ambient = values.Ambient;
    Diffuse = values.Diffuse;
    // Both sides are squares. With the starting threshold 0 only a black diffuse folds, since 0 is
    // not greater than 0.
    if (Diffuse.Length2() > float(ShdLightSetClass::FoldThresholdSquared)) {
        Ambient_Only = 0;
        Ambient *= attenuation;
        Diffuse *= attenuation;
    } else {
        Ambient_Only = 1;
        // A folded light moves its attenuated diffuse into the ambient and keeps a black diffuse,
        // so its strength is 0.
        Ambient = Ambient * attenuation + Diffuse * attenuation;
        Diffuse = Float3Class(0.0f, 0.0f, 0.0f);
    }
}

void ShdLightStruct::Init_Directional(const LightClass& light) {
    const Mat34Class& transform = light.Get_Transform();
    const LightValuesStruct values = light.Get_Light_Values();
    Ambient_Only = 0;
    Direction = Float3Class(-transform[0].z, -transform[1].z, -transform[2].z);
    Ambient = values.Ambient;
    Diffuse = values.Diffuse;
}

void ShdLocalLightStruct::Init(const ShdLightStruct& light, const Mat34Class& transform) {
    const Float3Class local = transform.Inverse_Rotate_Direction(light.Direction);
    const Float3Class diffuse = light.Diffuse;
    Direction = local.Length2() != 0.0f ? local : Float3Class(1.0f, 0.0f, 0.0f);
    Diffuse = diffuse;
}

ShdLightSetClass* ShdLightSetClass::Of(const RenderContextClass& context) {
    return static_cast<ShdLightSetClass*>(context.Light_Set);
}

void ShdLightSetClass::Reset(const Float3Class& point, const Float3Class& ambient) {
    Count = 0;
    Position = point;
    Ambient = ambient;
}

void ShdLightSetClass::Add_Light(const LightClass& light) {
    const int kind = light.Get_Light_Values().Kind;
    if (kind != LightValuesStruct::POINT && kind != LightValuesStruct::SPOT &&
        kind != LightValuesStruct::DIRECTIONAL) {
        return;
    }
    ShdLightStruct added;
    added.Init(light, Position);
    // With a fill intensity set, the light's diffuse is scaled by its own intensity value.
    if (Fill_Intensity != 0.0f) {
        added.Diffuse *= light.Get_Light_Values().Intensity;
    }
    Ambient += added.Ambient;
    if (added.Ambient_Only != 0) {
        return;
    }
    const float strength = added.Get_Strength();
    const int held = std::clamp(Count, 0, MAX_LIGHTS);
    for (int j = 0; j < held; ++j) {
        // Strictly weaker only, so a light of equal strength goes after those already held.
        // Example: strengths 9, 4, 1 and a new 5: j is 1, slots 3 and 2 take 1 and 4, slot 1 takes
        // 5.
        if (Lights[j].Get_Strength() < strength) {
            // Starting at slot 3 when four are held overwrites the weakest, dropping it.
            for (int k = std::min(held, MAX_LIGHTS - 1); k > j; --k) {
                Lights[k] = Lights[k - 1];
            }
            Lights[j] = added;
            Count = std::min(held + 1, MAX_LIGHTS);
            return;
        }
    }
    if (held < MAX_LIGHTS) {
        Lights[held] = added;
        Count = held + 1;
    }
}

void ShdLightSetClass::Pre_Render_Update(const Mat34Class& transform) {
    // The fill light goes in first, so its slot also gets an object-space direction below.
    Compute_Fill_Light();
    const int held = std::clamp(Count, 0, MAX_LIGHTS);
    for (int i = 0; i < held; ++i) {
        Local_Lights[i].Init(Lights[i], transform);
    }
}

void ShdLightSetClass::Compute_Fill_Light() {
    if (Count <= 0 || Fill_Intensity == 0.0f) {
        return;
    }
    const float strongest = Lights[0].Get_Strength();
    if (strongest == 0.0f) {
        return;
    }
    Float3Class direction = Lights[0].Direction;
    Float3Class color = Lights[0].Diffuse;
    // Example: strengths 4 and 1 give the second light weight 0.25 in both direction and colour.
    const int sources = std::min(Count, FILL_SOURCES);
    for (int i = 1; i < sources; ++i) {
        const float weight = Lights[i].Get_Strength() / strongest;
        direction += weight * Lights[i].Direction;
        color += weight * Lights[i].Diffuse;
    }
    direction.Normalize();
    Float3Class hsv;
    RGB_To_HSV(hsv, color);
    // The opposite hue at the fill intensity's share of the value.
    float hue = hsv.x + 180.0f;
    // Example: hue 270 becomes 450, then 90.
    if (hue > 360.0f) {
        hue -= 360.0f;
    }
    hsv.Set(hue, hsv.y, hsv.z * Fill_Intensity);
    Float3Class fill;
    HSV_To_RGB(fill, hsv);
    // The summed directions point toward the lights, so the fill comes from the opposite side.
    Fill_Light.Direction = -direction;
    Fill_Light.Ambient = Float3Class(0.0f, 0.0f, 0.0f);
    Fill_Light.Diffuse = fill;
    Fill_Light.Ambient_Only = 0;
    Insert_Fill_Light();
}

void ShdLightSetClass::Insert_Fill_Light() {
    // With four lights held the last slot holds the weakest, so the fill replaces it.
    int index = MAX_LIGHTS - 1;
    if (Count < MAX_LIGHTS) {
        index = std::max(Count, 0);
        Count = index + 1;
    }
    Ambient += Fill_Light.Ambient;
    Lights[index] = Fill_Light;
}

void ShdLightSetClass::Get_Light_Environment(LightEnvironmentStruct& environment) const {
    environment.Count = std::clamp(Count, 0, MAX_LIGHTS);
    for (int i = 0; i < environment.Count; ++i) {
        environment.Lights[i].Direction = Lights[i].Direction;
        environment.Lights[i].Colour = Lights[i].Diffuse;
    }
    environment.Ambient = Ambient;
}

void ShdLightSetClass::Set_Ambient_Fold_Threshold(float value) {
    // Held where its square stays a 32-bit number.
    constexpr float LIMIT = 46340.0f;
    // 46340 squared is 2147395600, just under the 32-bit signed maximum 2147483647. The cast
    // truncates toward zero: 2.7 keeps 2 and squares to 4; NaN becomes 0.
    FoldThreshold =
        static_cast<int32_t>(std::isnan(value) ? 0.0f : std::clamp(value, -LIMIT, LIMIT));
    FoldThresholdSquared = FoldThreshold * FoldThreshold;
}
