// The light registers of the vertex shaders and the fixed-function lights, both taken from the
// render context's light set or, without lights there, from the device layer's pending state.

#include "device/wrapper/dx8_wrapper.h"
#include "engine/scene/render_context.h"
#include "shaderlib/lights/shd_light_set.h"
#include "shaderlib/programs/shader_registers.h"
#include "shaderlib/shd_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The device state's light slot count; the assertion ties it to the shader's light registers and
// the light set's capacity, so one index addresses a slot, a register pair and a set light alike.
constexpr int LIGHT_COUNT = DeviceStateBlock::LIGHT_COUNT;
static_assert(LIGHT_COUNT == SHD_LIGHT_REGISTERS && ShdLightSetClass::MAX_LIGHTS == LIGHT_COUNT);

// The lights of a copy of the pending state: every enabled flag, and the light records only
// while every light before them is enabled (the rest stay zero), as the state's copy makes them.
struct FixedLightsStruct {
    D3DLIGHT8 Lights[LIGHT_COUNT];
    bool Enabled[LIGHT_COUNT];
};

FixedLightsStruct Copy_Pending_Lights() {
    const DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    FixedLightsStruct copy;
    // Zeroing first leaves every light record after the first disabled one all zero.
    std::memset(&copy, 0, sizeof(copy));
    bool leading = true;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        copy.Enabled[i] = pending.Light_Enabled[i] != 0;
        // Once a disabled light is met, leading stays false for the rest of the loop. Example:
        // enabled flags 1, 1, 0, 1 copy records 0 and 1 only, while Enabled keeps all four flags.
        leading = leading && copy.Enabled[i];
        if (leading) {
            copy.Lights[i] = pending.Lights[i];
        }
    }
    return copy;
}

void Send_Register(int index, const float (&value)[4]) {
    DX8Wrapper::Set_Vertex_Shader_Constant(index, value, 1);
}

// Registers 16-23 from the light set's lights; the ambient is the set's.
void Send_Set_Lights(const ShdLightSetClass& set, float (&ambient)[4]) {
    ambient[0] = set.Ambient.x;
    ambient[1] = set.Ambient.y;
    ambient[2] = set.Ambient.z;
    ambient[3] = 0.0f;
    // A count above the capacity is cut to it; a zero or negative count sends only black colours.
    const int count = std::min(set.Count, int32_t(ShdLightSetClass::MAX_LIGHTS));
    for (int i = 0; i < ShdLightSetClass::MAX_LIGHTS; ++i) {
        if (i < count) {
            const ShdLightStruct& light = set.Lights[i];
            const float direction[4] = {light.Direction.x, light.Direction.y, light.Direction.z,
                                        1.0f};
            const float color[4] = {light.Diffuse.x, light.Diffuse.y, light.Diffuse.z, 1.0f};
            Send_Register(SHD_C_LIGHT_DIRECTION + i, direction);
            Send_Register(SHD_C_LIGHT_COLOR + i, color);
        } else {
            // An unused slot gets a black colour; its direction register is not written.
            Send_Register(SHD_C_LIGHT_COLOR + i, {0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
}

// Registers 16-23 from the enabled fixed-function lights; the ambient is the scene's.
void Send_Fixed_Lights(float (&ambient)[4]) {
    const Float3Class& scene = DX8Wrapper::Get_Scene_Ambient();
    ambient[0] = scene.x;
    ambient[1] = scene.y;
    ambient[2] = scene.z;
    // The set path sends w as 0; here it is 1.
    ambient[3] = 1.0f;
    const FixedLightsStruct fixed = Copy_Pending_Lights();
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (!fixed.Enabled[i]) {
            Send_Register(SHD_C_LIGHT_COLOR + i, {0.0f, 0.0f, 0.0f, 0.0f});
            continue;
        }
        const D3DLIGHT8& light = fixed.Lights[i];
        // A directional light's direction is negated; a point or spot light sends its position as
        // given. Example: direction (0, 0, -2) becomes (0, 0, 2), then (0, 0, 1) after scaling.
        const D3DVECTOR& from =
            light.Type == D3DLIGHT_DIRECTIONAL ? light.Direction : light.Position;
        const float sign = light.Type == D3DLIGHT_DIRECTIONAL ? -1.0f : 1.0f;
        float direction[4] = {sign * from.x, sign * from.y, sign * from.z, 0.0f};
        const float length2 =
            direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
        // A zero vector, as from a zeroed record, is sent as zero rather than divided by zero.
        if (length2 != 0.0f) {
            const float scale = 1.0f / std::sqrt(length2);
            for (int c = 0; c < 3; ++c) {
                direction[c] *= scale;
            }
        }
        Send_Register(SHD_C_LIGHT_DIRECTION + i, direction);
        Send_Register(SHD_C_LIGHT_COLOR + i,
                      {light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, 1.0f});
    }
}

} // namespace

void ShdLibraryClass::Set_Light_Constants(RenderContextClass& context, const float ambient_scale[3],
                                          const DWORD c25[4], const DWORD c26[4]) {
    // Without a light set no light register is written and the ambient stays white, so an
    // ambient_scale of (0.5, 0.5, 0.5) sends (0.5, 0.5, 0.5, 1).
    float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (const ShdLightSetClass* set = ShdLightSetClass::Of(context)) {
        // A set with no lights falls back to the device's fixed-function lights and scene ambient.
        if (set->Count > 0) {
            Send_Set_Lights(*set, ambient);
        } else {
            Send_Fixed_Lights(ambient);
        }
    }
    // The scale applies to whichever ambient was chosen; w keeps the value its source gave it.
    for (int c = 0; c < 3; ++c) {
        ambient[c] *= ambient_scale[c];
    }
    Send_Register(SHD_C_AMBIENT, ambient);
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_DIFFUSE, c25, 1);
    DX8Wrapper::Set_Vertex_Shader_Constant(SHD_C_SPECULAR, c26, 1);
}

void ShdLibraryClass::Set_Light_Constants_Default(RenderContextClass& context,
                                                  const float ambient_scale[3],
                                                  const DWORD c25[4]) {
    // The full form with the specular register given all-zero bits.
    const DWORD zero[4] = {0, 0, 0, 0};
    Set_Light_Constants(context, ambient_scale, c25, zero);
}

void ShdLibraryClass::Apply_Fixed_Lights() {
    const FixedLightsStruct fixed = Copy_Pending_Lights();
    const Float3Class& scene = DX8Wrapper::Get_Scene_Ambient();
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        // No call is made for a disabled slot.
        if (!fixed.Enabled[i]) {
            continue;
        }
        D3DLIGHT8 light = fixed.Lights[i];
        // Only slot 0 is changed, taking white specular and the scene ambient; the change is made
        // on the copy, not on the pending state.
        if (i == 0) {
            light.Specular.r = light.Specular.g = light.Specular.b = 1.0f;
            light.Ambient.r = scene.x;
            light.Ambient.g = scene.y;
            light.Ambient.b = scene.z;
        }
        DX8Wrapper::Set_DX8_Light(i, &light);
    }
}
