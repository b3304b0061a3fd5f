// D3DXGetErrorStringA: symbolic names, unknown codes, cut to the buffer and always terminated.
#include "d3dx8/d3dx8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fills the buffer with 'z' first, so the returned string ends only where the call wrote its
// terminator; 256 bytes leave every name uncut.
std::string Text(HRESULT result) {
    char buffer[256];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(D3DXGetErrorStringA(result, buffer, sizeof buffer), D3D_OK);
    return buffer;
}

TEST(ErrorStringTest, NamesTheCodesTheDeviceLayerMeets) {
    const std::pair<HRESULT, const char*> cases[] = {
        {D3D_OK, "D3D_OK"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
        {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
        {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS"},
        {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_FAIL, "E_FAIL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.first), c.second);
    }
}

TEST(ErrorStringTest, UnknownCodesShowTheirValue) {
    EXPECT_EQ(Text(static_cast<HRESULT>(0x88761234u)), "Unknown error 0x88761234");
    // Small codes still show eight upper-case hex digits, padded with zeros: 42 becomes
    // 0x0000002A.
    EXPECT_EQ(Text(42), "Unknown error 0x0000002A");
}

TEST(ErrorStringTest, CutsToTheBufferAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(D3DXGetErrorStringA(D3DERR_OUTOFVIDEOMEMORY, buffer, 8), D3D_OK);
    // A size of 8 leaves room for seven characters plus the terminator.
    EXPECT_STREQ(buffer, "D3DERR_");
    char one[2] = {'z', 'z'};
    // A size of 1 leaves room only for the terminator, and the byte after it must stay untouched.
    EXPECT_EQ(D3DXGetErrorStringA(D3DERR_DEVICELOST, one, 1), D3D_OK);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(one[1], 'z'); // nothing past the given size
    // A zero size or a null buffer is refused with D3DERR_INVALIDCALL instead of being written.
    EXPECT_EQ(D3DXGetErrorStringA(D3D_OK, one, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetErrorStringA(D3D_OK, nullptr, 256), D3DERR_INVALIDCALL);
}

} // namespace
