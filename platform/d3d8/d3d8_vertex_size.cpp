/*
 * Computes the bytes in one vertex of a flexible vertex format. It adds a fixed size for the
 * position kind and each optional component, then one size for each texture coordinate set, read
 * from that set's two-bit size code.
 */
#include "d3d8/d3d8_vertex_size.h"

#include "d3d8/d3d8_flags.h"

UINT D3D8_Fvf_Vertex_Size(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
        size = 16;
        break;
    case D3DFVF_XYZB2:
        size = 20;
        break;
    case D3DFVF_XYZB3:
        size = 24;
        break;
    case D3DFVF_XYZB4:
        size = 28;
        break;
    case D3DFVF_XYZB5:
        size = 32;
        break;
    default:
        break;
    }
    if (fvf & D3DFVF_NORMAL) {
        size += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        size += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        size += 4;
    }
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Set counts above 8 are rejected before the loop runs. Otherwise the shift 16 + 2 * set would
    // reach bit 32 and beyond.
    if (sets > 8) {
        return 0;
    }
    for (DWORD set = 0; set < sets; ++set) {
        // Set n's size code sits in bits 16 + 2n and 17 + 2n. Example: XYZ | DIFFUSE with one
        // two-float set gives 12 + 4 + 8 = 24.
        switch ((fvf >> (16 + 2 * set)) & 3) {
        case D3DFVF_TEXTUREFORMAT1:
            size += 4;
            break;
        case D3DFVF_TEXTUREFORMAT2:
            size += 8;
            break;
        case D3DFVF_TEXTUREFORMAT3:
            size += 12;
            break;
        default: // D3DFVF_TEXTUREFORMAT4
            size += 16;
            break;
        }
    }
    return size;
}
