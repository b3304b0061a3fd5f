/*
 * Checks the wrapper's debug text for D3D render and texture stage states. It covers state names
 * and the formatting of a value according to its state: enumerator names, TRUE/FALSE, hex,
 * decimal, and flag lists joined by '|'. Each row pairs a state and value with the exact expected
 * text.
 */
#include "device/state/dx8_state_names.h"
#include "device/wrapper/dx8_wrapper.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DX8StateNamesTest, StateNames) {
    EXPECT_STREQ(DX8Wrapper::Get_Render_State_Name(D3DRS_ZENABLE), "D3DRS_ZENABLE");
    EXPECT_STREQ(DX8Wrapper::Get_Render_State_Name(D3DRS_BLENDOP), "D3DRS_BLENDOP");
    EXPECT_STREQ(DX8Wrapper::Get_Render_State_Name(D3DRS_WRAP5), "D3DRS_WRAP5");
    // A value that names no state gives "UNKNOWN".
    EXPECT_STREQ(DX8Wrapper::Get_Render_State_Name(D3DRENDERSTATETYPE(3)), "UNKNOWN");
    EXPECT_STREQ(DX8Wrapper::Get_Texture_Stage_State_Name(D3DTSS_COLOROP), "D3DTSS_COLOROP");
    EXPECT_STREQ(DX8Wrapper::Get_Texture_Stage_State_Name(D3DTSS_RESULTARG), "D3DTSS_RESULTARG");
    EXPECT_STREQ(DX8Wrapper::Get_Texture_Stage_State_Name(D3DTEXTURESTAGESTATETYPE(12)), "UNKNOWN");
}

// Enumerated states give the enumerator name, or "UNKNOWN (n)" for values outside it. Boolean
// states give TRUE or FALSE, colours lowercase hex, counts decimal, and states holding floats a
// bare "UNKNOWN".
TEST(DX8StateNamesTest, RenderStateValues) {
    struct Row {
        D3DRENDERSTATETYPE state;
        DWORD value;
        const char* text;
    } rows[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE, "D3DZB_TRUE"},
        {D3DRS_ZENABLE, 9, "UNKNOWN (9)"},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME, "D3DFILL_WIREFRAME"},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, "D3DSHADE_GOURAUD"},
        {D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA, "D3DBLEND_INVSRCALPHA"},
        {D3DRS_DESTBLEND, 99, "UNKNOWN (99)"},
        {D3DRS_CULLMODE, D3DCULL_CCW, "D3DCULL_CCW"},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, "D3DCMP_LESSEQUAL"},
        {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR, "D3DFOG_LINEAR"},
        {D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT, "D3DSTENCILOP_INCRSAT"},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, "D3DMCS_COLOR1"},
        {D3DRS_VERTEXBLEND, D3DVBF_TWEENING, "D3DVBF_TWEENING"},
        {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_CONTINUOUS, "D3DPATCHEDGE_CONTINUOUS"},
        {D3DRS_DEBUGMONITORTOKEN, D3DDMT_DISABLE, "D3DDMT_DISABLE"},
        {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT, "D3DBLENDOP_REVSUBTRACT"},
        {D3DRS_LIGHTING, TRUE, "TRUE"},
        {D3DRS_ALPHABLENDENABLE, FALSE, "FALSE"},
        {D3DRS_FOGCOLOR, 0xFF8000, "0xff8000"},
        {D3DRS_ALPHAREF, 96, "96"},
        {D3DRS_WRAP0, D3DWRAP_U | D3DWRAP_W, "|D3DWRAP_U|D3DWRAP_W"},
        {D3DRS_COLORWRITEENABLE, 5, "|D3DCOLORWRITEENABLE_RED|D3DCOLORWRITEENABLE_BLUE"},
        {D3DRS_POINTSIZE, 0x3F800000, "UNKNOWN"},
    };
    for (const Row& row : rows) {
        PooledStringClass text;
        DX8Wrapper::Get_Render_State_Value_Name(text, row.state, row.value);
        EXPECT_EQ(text, row.text) << DX8Wrapper::Get_Render_State_Name(row.state);
    }
}

// Stage values follow the same rules, but argument and transform flags are joined without a
// leading '|'.
TEST(DX8StateNamesTest, StageStateValues) {
    struct Row {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
        const char* text;
    } rows[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE2X, "D3DTOP_MODULATE2X"},
        {D3DTSS_ALPHAOP, 77, "UNKNOWN (77)"},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE, "D3DTA_TEXTURE"},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE,
         "D3DTA_CURRENT|D3DTA_COMPLEMENT|D3DTA_ALPHAREPLICATE"},
        {D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC, "D3DTEXF_ANISOTROPIC"},
        {D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP, "D3DTADDRESS_CLAMP"},
        {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, "D3DTTFF_COUNT2"},
        {D3DTSS_TEXTURETRANSFORMFLAGS, 0x103, "D3DTTFF_COUNT3|D3DTTFF_PROJECTED"},
        {D3DTSS_BORDERCOLOR, 0xABC, "0xabc"},
        {D3DTSS_TEXCOORDINDEX, 2, "2"},
        {D3DTSS_BUMPENVMAT00, 0x3F800000, "UNKNOWN"},
    };
    for (const Row& row : rows) {
        PooledStringClass text;
        DX8Wrapper::Get_Texture_Stage_State_Value_Name(text, row.state, row.value);
        EXPECT_EQ(text, row.text) << DX8Wrapper::Get_Texture_Stage_State_Name(row.state);
    }
}

} // namespace
