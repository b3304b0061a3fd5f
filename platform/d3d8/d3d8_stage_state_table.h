#pragma once
// Every texture-stage state once: its enumerator, the enumerator's spelling, the value a new
// device starts with on stage 0 and on the other stages, and what its value holds. The software
// device accepts, resets and captures exactly these states; the device layer prints their names
// and values.

#include "d3d8/d3d8_state_rows.h"
#include "d3d8/d3d8_states.h"

#include <cstddef>
#include <cstdint>

// An initial value that is the stage's own number (texture coordinate set n on stage n).
inline constexpr DWORD D3D8_STAGE_NUMBER = 0xFFFFFFFFu;

struct D3D8StageStateRow {
    D3DTEXTURESTAGESTATETYPE state;
    const char* name;
    DWORD initial_first; // on stage 0; floats as their bit patterns
    DWORD initial_other; // on stages 1 and up, or D3D8_STAGE_NUMBER
    D3D8StateValue kind;
};

namespace d3d8_stage_state_rows {

using d3d8_state_rows::F;
using enum D3D8StateValue;

inline constexpr D3D8StageStateRow ROWS[] = {
    {D3DTSS_COLOROP, "D3DTSS_COLOROP", D3DTOP_MODULATE, D3DTOP_DISABLE, TEXTURE_OP},
    {D3DTSS_COLORARG1, "D3DTSS_COLORARG1", D3DTA_TEXTURE, D3DTA_TEXTURE, TEXTURE_ARGUMENT},
    {D3DTSS_COLORARG2, "D3DTSS_COLORARG2", D3DTA_CURRENT, D3DTA_CURRENT, TEXTURE_ARGUMENT},
    {D3DTSS_ALPHAOP, "D3DTSS_ALPHAOP", D3DTOP_SELECTARG1, D3DTOP_DISABLE, TEXTURE_OP},
    {D3DTSS_ALPHAARG1, "D3DTSS_ALPHAARG1", D3DTA_TEXTURE, D3DTA_TEXTURE, TEXTURE_ARGUMENT},
    {D3DTSS_ALPHAARG2, "D3DTSS_ALPHAARG2", D3DTA_CURRENT, D3DTA_CURRENT, TEXTURE_ARGUMENT},
    {D3DTSS_BUMPENVMAT00, "D3DTSS_BUMPENVMAT00", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_BUMPENVMAT01, "D3DTSS_BUMPENVMAT01", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_BUMPENVMAT10, "D3DTSS_BUMPENVMAT10", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_BUMPENVMAT11, "D3DTSS_BUMPENVMAT11", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_TEXCOORDINDEX, "D3DTSS_TEXCOORDINDEX", 0, D3D8_STAGE_NUMBER, NUMBER},
    {D3DTSS_ADDRESSU, "D3DTSS_ADDRESSU", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, ADDRESS},
    {D3DTSS_ADDRESSV, "D3DTSS_ADDRESSV", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, ADDRESS},
    {D3DTSS_BORDERCOLOR, "D3DTSS_BORDERCOLOR", 0, 0, COLOUR},
    {D3DTSS_MAGFILTER, "D3DTSS_MAGFILTER", D3DTEXF_POINT, D3DTEXF_POINT, FILTER},
    {D3DTSS_MINFILTER, "D3DTSS_MINFILTER", D3DTEXF_POINT, D3DTEXF_POINT, FILTER},
    {D3DTSS_MIPFILTER, "D3DTSS_MIPFILTER", D3DTEXF_NONE, D3DTEXF_NONE, FILTER},
    {D3DTSS_MIPMAPLODBIAS, "D3DTSS_MIPMAPLODBIAS", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_MAXMIPLEVEL, "D3DTSS_MAXMIPLEVEL", 0, 0, NUMBER},
    {D3DTSS_MAXANISOTROPY, "D3DTSS_MAXANISOTROPY", 1, 1, NUMBER},
    {D3DTSS_BUMPENVLSCALE, "D3DTSS_BUMPENVLSCALE", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_BUMPENVLOFFSET, "D3DTSS_BUMPENVLOFFSET", F(0.0f), F(0.0f), FLOAT},
    {D3DTSS_TEXTURETRANSFORMFLAGS, "D3DTSS_TEXTURETRANSFORMFLAGS", D3DTTFF_DISABLE, D3DTTFF_DISABLE,
     TRANSFORM_FLAGS},
    {D3DTSS_ADDRESSW, "D3DTSS_ADDRESSW", D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, ADDRESS},
    {D3DTSS_COLORARG0, "D3DTSS_COLORARG0", D3DTA_CURRENT, D3DTA_CURRENT, TEXTURE_ARGUMENT},
    {D3DTSS_ALPHAARG0, "D3DTSS_ALPHAARG0", D3DTA_CURRENT, D3DTA_CURRENT, TEXTURE_ARGUMENT},
    {D3DTSS_RESULTARG, "D3DTSS_RESULTARG", D3DTA_CURRENT, D3DTA_CURRENT, TEXTURE_ARGUMENT},
};

inline constexpr auto INDEX = d3d8_state_rows::Index<D3D8_STAGE_STATE_LIMIT>(ROWS);

static_assert(d3d8_state_rows::In_State_Order(ROWS), "rows in enumerator order");

} // namespace d3d8_stage_state_rows

inline constexpr auto& D3D8_STAGE_STATES = d3d8_stage_state_rows::ROWS;

// The row of a texture-stage state; null for a value that is not one.
constexpr const D3D8StageStateRow* D3D8_Stage_State(DWORD state) {
    return d3d8_state_rows::Find(D3D8_STAGE_STATES, d3d8_stage_state_rows::INDEX, state);
}

// The value a new device holds for the row's state on a stage.
constexpr DWORD D3D8_Stage_State_Initial(const D3D8StageStateRow& row, DWORD stage) {
    if (stage == 0) {
        return row.initial_first;
    }
    return row.initial_other == D3D8_STAGE_NUMBER ? stage : row.initial_other;
}
