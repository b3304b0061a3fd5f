/*
 * Defines the D3DFORMAT values, plus the MAKEFOURCC packing they use when no earlier header has
 * defined it. Numbered formats sit below 256 in numbered groups. The YUV and DXT formats are
 * four-character codes that fill the upper bytes, so the two families do not overlap.
 */
#pragma once
// Direct3D 8 surface formats (D3DFORMAT) with the API's documented values: the formats that the
// engine's texture and depth-stencil codes stand for. Header only.

#include "win32/types.h"

#ifndef MAKEFOURCC
// Packs four characters low byte first, so ch0 lands in bits 0-7 and ch3 in bits 24-31. Each is
// cast to BYTE first so that a signed char cannot spread sign bits into the higher bytes.
#define MAKEFOURCC(ch0, ch1, ch2, ch3)                                                             \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) |                                                  \
     (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) |                                           \
     (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) |                                          \
     (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))
#endif

// The DWORD base fixes the enum's size and holds the four-character codes.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,

    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_G16R16 = 34,

    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,

    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,

    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_W11V11U10 = 65,
    D3DFMT_A2W10V10U10 = 67,

    D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),

    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),

    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,

    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,

    // Keeps the enum 32 bits wide; the format facts also use this value for rows outside the
    // table.
    D3DFMT_FORCE_DWORD = 0x7fffffff
};
