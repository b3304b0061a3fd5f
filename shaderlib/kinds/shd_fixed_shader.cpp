/*
 * Turns a fixed-function definition's colours into a D3D material once, at construction.
 * Finish_Apply sends that material, then the fixed-function lights, at the end of each pass.
 */
#include "shaderlib/kinds/shd_fixed_shader.h"

#include "device/wrapper/dx8_wrapper.h"
#include "shaderlib/kinds/shd_fixed_definition.h"
#include "shaderlib/kinds/shd_kind_states.h"
#include "shaderlib/shd_library.h"

namespace {

D3DCOLORVALUE Color_Value(const Float3Class& colour) {
    // The material's colours get alpha 0, while the Float4 copies carry w 1.
    return D3DCOLORVALUE{colour.x, colour.y, colour.z, 0.0f};
}

} // namespace

ShdFixedShaderClass::ShdFixedShaderClass(ShdFixedDefinitionClass* definition)
    : ShdShaderClass(definition), Material{},
      Ambient(ShdKindStates::With_W(definition->Ambient, 1.0f)),
      Diffuse(ShdKindStates::With_W(definition->Diffuse, 1.0f)),
      Specular(ShdKindStates::With_W(definition->Specular, 1.0f)) {
    // Material was zero-initialised, so kinds without specular keep black specular and power 0.
    Material.Diffuse = Color_Value(definition->Diffuse);
    Material.Ambient = Color_Value(definition->Ambient);
    if (definition->Get_Kind().Has_Specular) {
        Material.Specular = Color_Value(definition->Specular);
        Material.Power = SPECULAR_POWER;
    }
}

void ShdFixedShaderClass::Finish_Apply() {
    if (IDirect3DDevice8* device = DX8Wrapper::Peek_D3D_Device()) {
        device->SetMaterial(&Material);
    }
    DX8Wrapper::Count_Material_Change();
    DX8Wrapper::Count_DX8_Call();
    ShdLibraryClass::Apply_Fixed_Lights();
}
