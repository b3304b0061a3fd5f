/*
 * Works out, from a flexible vertex format code, the byte offset of each component inside one
 * vertex and the vertex size, and maps a fixed set of format codes to display names. The
 * constructor places components in the order position, normal, diffuse, specular, then texture
 * sets, each starting where the previous one ends. The names come from a linear search of the
 * table.
 */
#include "device/buffers/vertex_format_info.h"

#include "d3dx8/d3dx8_fvf.h"

namespace {

struct FvfNameRow {
    DWORD Fvf;
    const char* Name;
};

// 0x52 names its flags as the code has them (no texture set).
constexpr FvfNameRow FVF_NAMES[] = {
    {0x002, "D3DFVF_XYZ"},
    {0x012, "D3DFVF_XYZ|D3DFVF_NORMAL"},
    {0x052, "(D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_DIFFUSE)"},
    {0x102, "D3DFVF_XYZ|D3DFVF_TEX1"},
    {0x112, "D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX1"},
    {0x142, "D3DFVF_XYZ|D3DFVF_TEX1|D3DFVF_DIFFUSE"},
    {0x152, "D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX1|D3DFVF_DIFFUSE"},
    {0x202, "D3DFVF_XYZ|D3DFVF_TEX2"},
    {0x212, "D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX2"},
    {0x242, "D3DFVF_XYZ|D3DFVF_TEX2|D3DFVF_DIFFUSE"},
    {0x252, "D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX2|D3DFVF_DIFFUSE"},
    {0xB0312, "(D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_TEX3|D3DFVF_TEXCOORDSIZE1(0)|"
              "D3DFVF_TEXCOORDSIZE4(1)|D3DFVF_TEXCOORDSIZE2(2))"},
    {0x540452, "(D3DFVF_XYZ|D3DFVF_NORMAL|D3DFVF_DIFFUSE|D3DFVF_TEX4|D3DFVF_TEXCOORDSIZE2(0)|"
               "D3DFVF_TEXCOORDSIZE3(1)|D3DFVF_TEXCOORDSIZE3(2)|D3DFVF_TEXCOORDSIZE3(3))"},
};

// Bytes of a texture set by its size code: two, three, four or one float.
constexpr unsigned TEXCOORD_BYTES[4] = {8, 12, 16, 4};

} // namespace

// With a nonzero format the size comes from D3DXGetFVFVertexSize and vertex_size is ignored.
VertexFormatInfoClass::VertexFormatInfoClass(DWORD fvf, unsigned vertex_size)
    : FVF(fvf), VertexSize(fvf != 0 ? D3DXGetFVFVertexSize(fvf) : vertex_size) {
    // Only a plain XYZ position reserves 12 bytes; any other position kind leaves the offset at 0.
    // LocationOffset stays 0 throughout.
    BlendOffset = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ ? 12 : 0;
    NormalOffset = BlendOffset;
    // For 0x252 this gives normal 12, diffuse 24, specular 28, texture set 0 at 28 and set 1 at
    // 36, which matches the float offsets of DynamicVertexStruct.
    DiffuseOffset = NormalOffset + ((fvf & D3DFVF_NORMAL) != 0 ? 12 : 0);
    SpecularOffset = DiffuseOffset + ((fvf & D3DFVF_DIFFUSE) != 0 ? 4 : 0);
    TexOffsets[0] = SpecularOffset + ((fvf & D3DFVF_SPECULAR) != 0 ? 4 : 0);
    for (int set = 0; set + 1 < TEXTURE_SETS; ++set) {
        // Each set's size code takes two bits, starting at bit 16. Code 0 means two floats, so a
        // format with no size bits gives 8-byte steps. All 8 sets are filled, however many the
        // format really has.
        const unsigned code = (fvf >> (16 + 2 * set)) & 3;
        TexOffsets[set + 1] = TexOffsets[set] + TEXCOORD_BYTES[code];
    }
}

// Needs an exact match on the whole code. A format with any extra bit set reads as "Unknown!".
const char* VertexFormatInfoClass::FVF_Name(DWORD fvf) {
    for (const FvfNameRow& row : FVF_NAMES) {
        if (row.Fvf == fvf) {
            return row.Name;
        }
    }
    return "Unknown!";
}

void VertexFormatInfoClass::Get_FVF_Name(PooledStringClass& name) const {
    name = FVF_Name(FVF);
}
