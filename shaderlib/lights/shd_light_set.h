#pragma once
// The lights that reach one object, strongest first, as a render context may carry them for the
// shader library; every queued shader mesh part keeps a copy. A plain record, copied by value.
// Lights come from the engine's light objects: attenuated to the lit point, folded into the
// ambient colour when too dark to count, and completed by a fill light of the opposite hue.

#include "engine/scene/render_light_set.h"
#include "math/vector/float3.h"

#include <cstdint>

class LightClass;
class Mat34Class;
class RenderContextClass;
struct LightEnvironmentStruct;

struct ShdLightStruct {
    // Toward the light; unit length where the light has a position.
    Float3Class Direction{0.0f, 0.0f, 0.0f};
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    Float3Class Diffuse{0.0f, 0.0f, 0.0f};
    // Set when the light was folded into the ambient colour.
    uint8_t Ambient_Only = 0;

    // By the light's kind; a kind other than point, directional or spot leaves the record.
    void Init(const LightClass& light, const Float3Class& point);
    // Attenuated by distance (and for a spot light by its cone) at the point.
    void Init_Point_Or_Spot(const LightClass& light, const Float3Class& point);
    // Along the light's negated Z axis, colours unchanged.
    void Init_Directional(const LightClass& light);
    // The squared length of the diffuse colour.
    float Get_Strength() const { return Diffuse.Length2(); }
};

// A light's direction in object space.
struct ShdLocalLightStruct {
    Float3Class Direction{0.0f, 0.0f, 0.0f};
    Float3Class Diffuse{0.0f, 0.0f, 0.0f};

    // The light's direction turned by the transposed rotation; a zero result becomes (1, 0, 0).
    void Init(const ShdLightStruct& light, const Mat34Class& transform);
};

class ShdLightSetClass : public RenderLightSetClass {
public:
    static constexpr int MAX_LIGHTS = 4;
    // Lights weighed into the fill light's direction and colour.
    static constexpr int FILL_SOURCES = 3;

    // Count 0 and the point and ambient set; the fill intensity is kept.
    void Reset(const Float3Class& point, const Float3Class& ambient);
    // Adds the light's ambient part and places it by strength (equal strength after the lights
    // already held); with four held a weaker light is dropped.
    void Add_Light(const LightClass& light);
    // The fill light, then the lights' directions in the object's frame.
    void Pre_Render_Update(const Mat34Class& transform);
    // Only with lights and a fill intensity; no fill light when the strongest light is black.
    void Compute_Fill_Light();
    // At the end, or over the weakest light when four are held.
    void Insert_Fill_Light();

    // The context's light set, or null: a render context carries only this class's sets.
    static ShdLightSetClass* Of(const RenderContextClass& context);

    // The lights as the device layer's light environment: each light's direction toward it and
    // its diffuse colour, and the summed ambient colour.
    void Get_Light_Environment(LightEnvironmentStruct& environment) const;

    // The diffuse strength (squared) at or under which a light is folded into the ambient: the
    // whole number part of the value. 0 at start, so only black lights fold.
    static void Set_Ambient_Fold_Threshold(float value);
    static float Get_Ambient_Fold_Threshold() { return float(FoldThreshold); }

    // Lights in use, 0 to 4.
    int32_t Count = 0;
    // The point being lit.
    Float3Class Position{0.0f, 0.0f, 0.0f};
    ShdLightStruct Lights[MAX_LIGHTS];
    // The summed ambient colour.
    Float3Class Ambient{0.0f, 0.0f, 0.0f};
    ShdLocalLightStruct Local_Lights[MAX_LIGHTS];
    ShdLightStruct Fill_Light;
    // 0 switches the fill light off.
    float Fill_Intensity = 0.0f;

private:
    friend struct ShdLightStruct;
    static inline int32_t FoldThreshold = 0;
    static inline int32_t FoldThresholdSquared = 0;
};
