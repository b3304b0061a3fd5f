#pragma once
// Diagnostic texts of render states, texture-stage states and their values: the Direct3D names,
// "TRUE"/"FALSE", flag sets as "|NAME|NAME", colours and masks as hex, counts as decimal;
// "UNKNOWN" for a state that is not printed and "UNKNOWN (n)" for a value outside its list.

#include "d3d8/d3d8.h"
#include "foundation/strings/pooled_string.h"

namespace DX8StateNames {

const char* Render_State_Name(D3DRENDERSTATETYPE state);
const char* Texture_Stage_State_Name(D3DTEXTURESTAGESTATETYPE state);
void Render_State_Value_Name(PooledStringClass& text, D3DRENDERSTATETYPE state, DWORD value);
void Texture_Stage_State_Value_Name(PooledStringClass& text, D3DTEXTURESTAGESTATETYPE state,
                                    DWORD value);

} // namespace DX8StateNames
