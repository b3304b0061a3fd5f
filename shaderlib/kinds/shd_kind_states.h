#pragma once
// Device state the shader kinds share: texture stage set-ups, the fixed-function lighting
// switches, textures from the asset manager and colour records for the constant registers.

#include "d3d8/d3d8.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"

class TextureClass;

namespace ShdKindStates {

// Sends the pending state (what the reset before the pass left there) first, so that the draw
// of the first part does not replace the pass's states with it.
void Begin_Pass();

// Colour arguments 1 and 2 with the operation, set in the order argument 1, operation,
// argument 2.
void Set_Color_Stage(int stage, DWORD argument1, DWORD operation, DWORD argument2);
void Set_Alpha_Stage(int stage, DWORD argument1, DWORD operation);
// Colour and alpha DISABLE.
void Disable_Stage(int stage);
// The texture modulated by the lit diffuse colour, alpha MODULATE; stage 1 off.
void Texture_Times_Diffuse();
// With MODULATEALPHA_ADDCOLOR: texture x lit diffuse + texture alpha x lit specular; without
// it the texture times the lit diffuse colour alone. Answers whether the gloss term is drawn.
bool Gloss_Stages();
// Lighting on, every material colour from the material.
void Material_Lighting();

// The texture of that name from the asset manager with its full mip chain, holding a
// reference; null without a name or a manager.
TextureClass* Get_Texture(const char* name);
void Release_Texture(TextureClass*& texture);

// (x, y, z, w).
Float4Class With_W(const Float3Class& colour, float w);
// The four floats as the words of a constant register.
void To_Words(const Float4Class& value, DWORD (&words)[4]);

} // namespace ShdKindStates
