/*
 * Builds a VertexLayout, the list of registers with their stream, byte offset and D3DVSDT type. It
 * does so either from an FVF code, walking the fields in their fixed order with a running offset
 * in stream 0, or from declaration tokens, where each stream token restarts the offset. Both paths
 * go through Add, which rejects bad or repeated registers, and Attribute_Format then turns each
 * element's type into GL attribute arguments.
 */
#include "d3d8/gl/gl_vertex_layout.h"

namespace d3d8gl {
namespace {

// Bytes of one element of each accepted type; 0 marks a type the declaration path rejects.
UINT Type_Bytes(uint8_t type) {
    switch (type) {
    case D3DVSDT_FLOAT1:
    case D3DVSDT_D3DCOLOR:
    case D3DVSDT_UBYTE4:
    case D3DVSDT_SHORT2:
        return 4;
    case D3DVSDT_FLOAT2:
    case D3DVSDT_SHORT4:
        return 8;
    case D3DVSDT_FLOAT3:
        return 12;
    case D3DVSDT_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

// Refuses a register outside 0..15 or already present, a full list, or an offset too large for the
// 16-bit field.
bool Add(VertexLayout* layout, UINT reg, UINT stream, uint8_t type, UINT offset) {
    if (reg >= MAX_VERTEX_REGISTERS || layout->Has(reg) || layout->count >= MAX_VERTEX_REGISTERS ||
        offset > 0xFFFF) {
        return false;
    }
    VertexElement& e = layout->elements[layout->count++];
    e.reg = uint8_t(reg);
    e.stream = uint8_t(stream);
    e.type = type;
    e.offset = uint16_t(offset);
    if (reg >= REGISTER_TEXCOORD0 && reg < REGISTER_TEXCOORD0 + 8) {
        // The FLOAT types count 1..4 floats as type+1; any other type is recorded as 4.
        layout->texcoord_floats[reg - REGISTER_TEXCOORD0] =
            type <= D3DVSDT_FLOAT4 ? uint8_t(type + 1) : 4;
    }
    return true;
}

} // namespace

// Linear scan; Add keeps registers unique, so the first match is the only one.
const VertexElement* VertexLayout::Find(UINT reg) const {
    for (UINT i = 0; i < count; ++i) {
        if (elements[i].reg == reg) {
            return &elements[i];
        }
    }
    return nullptr;
}

bool Layout_From_Fvf(DWORD fvf, VertexLayout* layout) {
    *layout = VertexLayout{};
    UINT offset = 0;
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        layout->transformed = true;
        Add(layout, REGISTER_POSITION, 0, D3DVSDT_FLOAT4, 0);
        offset = 16;
    } else if (position != 0) {
        Add(layout, REGISTER_POSITION, 0, D3DVSDT_FLOAT3, 0);
        offset = 12;
        // XYZB1..XYZB5: blend weights, the last one as indices with LASTBETA_UBYTE4.
        UINT betas = position == D3DFVF_XYZ ? 0 : (position - D3DFVF_XYZB1) / 2 + 1;
        bool indices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0 && betas > 0;
        // With LASTBETA_UBYTE4 the last beta holds indices: XYZB3 then gives FLOAT2 weights at 12
        // and UBYTE4 indices at 20, and the next field starts at 24.
        UINT weights = indices ? betas - 1 : betas;
        if (weights > 0) {
            Add(layout, REGISTER_BLEND_WEIGHT, 0, uint8_t(D3DVSDT_FLOAT1 + weights - 1), offset);
        }
        offset += weights * 4;
        if (indices) {
            Add(layout, REGISTER_BLEND_INDICES, 0, D3DVSDT_UBYTE4, offset);
            offset += 4;
        }
    }
    if (fvf & D3DFVF_NORMAL) {
        Add(layout, REGISTER_NORMAL, 0, D3DVSDT_FLOAT3, offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        Add(layout, REGISTER_POINT_SIZE, 0, D3DVSDT_FLOAT1, offset);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        Add(layout, REGISTER_DIFFUSE, 0, D3DVSDT_D3DCOLOR, offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        Add(layout, REGISTER_SPECULAR, 0, D3DVSDT_D3DCOLOR, offset);
        offset += 4;
    }
    DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) {
        return false;
    }
    for (DWORD set = 0; set < sets; ++set) {
        UINT floats = 2;
        // Each set's size sits in two bits starting at bit 16; the default, code 0, is two floats.
        switch ((fvf >> (16 + 2 * set)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            floats = 1;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            floats = 3;
            break;
        case D3DFVF_TEXTUREFORMAT4:
            floats = 4;
            break;
        default:
            break;
        }
        Add(layout, REGISTER_TEXCOORD0 + set, 0, uint8_t(D3DVSDT_FLOAT1 + floats - 1), offset);
        offset += floats * 4;
    }
    // A layout without a position is still filled in but reported as unusable.
    return position != 0;
}

bool Layout_From_Declaration(const std::vector<DWORD>& tokens, VertexLayout* layout) {
    *layout = VertexLayout{};
    UINT stream = 0;
    UINT offset = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        DWORD token = tokens[i];
        if (token == D3DVSD_END()) {
            // Only an END token gives success; running out of tokens falls through to false.
            return layout->Has(REGISTER_POSITION);
        }
        switch (token >> D3DVSD_TOKENTYPESHIFT) {
        case D3DVSD_TOKEN_STREAM:
            if (token & (1u << 28)) {
                return false; // tessellator streams are not drawn
            }
            // A new stream starts its vertex at offset 0.
            stream = token & 0xF;
            offset = 0;
            break;
        case D3DVSD_TOKEN_STREAMDATA:
            if (token & (1u << 28)) {
                offset += ((token >> 16) & 0xF) * 4; // skipped DWORDs
            } else {
                uint8_t type = uint8_t((token >> 16) & 0xF);
                // The register is the token's low five bits; Add refuses 16 and above.
                if (Type_Bytes(type) == 0 || !Add(layout, token & 0x1F, stream, type, offset)) {
                    return false;
                }
                offset += Type_Bytes(type);
            }
            break;
        case D3DVSD_TOKEN_CONSTMEM:
            // Skips the constant data; the count in bits 25..28 is of four-DWORD constants.
            i += size_t((token >> 25) & 0xF) * 4;
            break;
        case D3DVSD_TOKEN_EXT:
            // Skips the extension's DWORDs, counted in bits 24..28.
            i += (token >> 24) & 0x1F;
            break;
        case D3DVSD_TOKEN_NOP:
        case D3DVSD_TOKEN_TESSELLATOR:
            break;
        default:
            return false;
        }
    }
    return false;
}

AttributeFormat Attribute_Format(uint8_t type) {
    switch (type) {
    case D3DVSDT_FLOAT1:
    case D3DVSDT_FLOAT2:
    case D3DVSDT_FLOAT3:
    case D3DVSDT_FLOAT4:
        return {GLint(type + 1), GL_FLOAT, GL_FALSE};
    case D3DVSDT_D3DCOLOR:
        // GL_BGRA as the size reads the four bytes in BGRA order and normalises them to 0..1.
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DVSDT_UBYTE4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DVSDT_SHORT2:
        return {2, GL_SHORT, GL_FALSE};
    default:
        // SHORT4 and any other type land here as four shorts.
        return {4, GL_SHORT, GL_FALSE};
    }
}

} // namespace d3d8gl
