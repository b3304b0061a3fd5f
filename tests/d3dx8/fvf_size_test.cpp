// D3DXGetFVFVertexSize over the position kinds, the optional parts and the texture-set sizes.
#include "d3d8/d3d8_flags.h"
#include "d3dx8/d3dx8.h"

#include <gtest/gtest.h>

namespace {

TEST(FvfSizeTest, Table) {
    const std::pair<DWORD, UINT> cases[] = {
        // The engine's own formats.
        {0x252, 44},
        {0xB0312, 52},
        {0x540452, 72},
        {0x112, 32},
        {0x152, 36},
        {0x52, 28},
        // Position kinds.
        {0, 0},
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZRHW, 16},
        {D3DFVF_XYZB1, 16},
        {D3DFVF_XYZB2, 20},
        {D3DFVF_XYZB3, 24},
        {D3DFVF_XYZB4, 28},
        {D3DFVF_XYZB5, 32},
        {D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4, 32},
        // Screen-space vertex: XYZRHW, diffuse, one set.
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
        // Every part: 12 + 12 + 4 + 4 + 4 + 8 sets of 2 floats.
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX8,
         36 + 64},
        // Size codes per set.
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0), 28},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE4(1), 36},
        // Size codes of sets past the count do not count.
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(1), 20},
        {D3DFVF_XYZ | D3DFVF_TEX8 | D3DFVF_TEXCOORDSIZE1(7), 12 + 7 * 8 + 4},
        // More than 8 sets is no format.
        {D3DFVF_XYZ | 0x900, 0},
        {D3DFVF_XYZ | 0xF00, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D3DXGetFVFVertexSize(c.first), c.second) << std::hex << c.first;
    }
}

} // namespace
