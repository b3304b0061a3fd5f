/*
 * Declares the plain values and records that cross the Direct3D 8 interfaces: HRESULT codes built
 * by Make_D3D_Result, packed ARGB colour helpers, the enumerations, and the matrix, light,
 * descriptor and lock structures. Each enumeration has an explicit DWORD base, so it is four bytes
 * wide wherever it sits in a structure, and each ends in a FORCE_DWORD member of 0x7fffffff.
 * Nothing here holds state. The helpers are constexpr, so the codes and colours can be used in
 * constant expressions and switch labels.
 */
#pragma once
// Direct3D 8 plain types: result codes, enumerations and the structures passed through the
// interfaces. Values are the API's documented ones.

#include "d3d8/d3d8_formats.h"
#include "win32/types.h"

// ---- Result codes -------------------------------------------------------------------------------

constexpr HRESULT Make_D3D_Result(DWORD code) {
    // ORs the code into the low bits of a fixed prefix whose top bit is set, so every code made
    // here is a negative HRESULT and reads as a failure. Example: 2156 (0x86C) gives 0x8876086C.
    // The code is not masked, so a value of 0x10000 or more would overlap the prefix bits.
    return static_cast<HRESULT>(0x88760000u | code);
}

// Success is the shared win32 S_OK, not a value built by Make_D3D_Result.
constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = Make_D3D_Result(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = Make_D3D_Result(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = Make_D3D_Result(2074);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = Make_D3D_Result(2075);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = Make_D3D_Result(2076);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = Make_D3D_Result(2077);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = Make_D3D_Result(2078);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = Make_D3D_Result(2079);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = Make_D3D_Result(2081);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = Make_D3D_Result(2082);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = Make_D3D_Result(2086);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = Make_D3D_Result(2087);
constexpr HRESULT D3DERR_NOTFOUND = Make_D3D_Result(2150);
constexpr HRESULT D3DERR_MOREDATA = Make_D3D_Result(2151);
constexpr HRESULT D3DERR_DEVICELOST = Make_D3D_Result(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = Make_D3D_Result(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = Make_D3D_Result(2154);
// Unlike its neighbours in the 2072 to 2157 range, this code is 380, which gives 0x8876017C.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = Make_D3D_Result(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = Make_D3D_Result(2155);
constexpr HRESULT D3DERR_INVALIDCALL = Make_D3D_Result(2156);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = Make_D3D_Result(2157);

// ---- Scalars ------------------------------------------------------------------------------------

using D3DCOLOR = DWORD;

constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
    // Each channel is masked to 8 bits before it is shifted, so an over-range argument cannot
    // spill into the next channel: r = 0x1FF contributes 0xFF. Alpha goes in the top byte, so
    // (0x80, 0x10, 0x20, 0x30) gives 0x80102030.
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) {
    // Alpha is forced to 0xFF (opaque), so (1, 2, 3) gives 0xFF010203.
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

constexpr UINT D3D_SDK_VERSION = 120;
constexpr UINT D3DADAPTER_DEFAULT = 0;
// Flag for adapter identifier queries that leaves WHQLLevel unfilled.
constexpr DWORD D3DENUM_NO_WHQL_LEVEL = 0x00000002;
// Length of the Driver and Description arrays in D3DADAPTER_IDENTIFIER8. A NUL-terminated string
// stored there holds at most 511 characters.
constexpr int MAX_DEVICE_IDENTIFIER_STRING = 512;
constexpr DWORD D3DMAXUSERCLIPPLANES = 32;

// ---- Enumerations -------------------------------------------------------------------------------

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    // Each value equals its sample count. There is no 1: a single sample is NONE (0).
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
};

enum D3DTRANSFORMSTATETYPE : DWORD {
    // The values are sparse and fixed: view 2, projection 3, texture stage n at 16 + n, and the
    // world matrices from 256 upward.
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
    D3DTS_FORCE_DWORD = 0x7fffffff
};

constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(DWORD index) {
    // World matrices start at 256, so an index of 0 gives D3DTS_WORLD and 3 gives D3DTS_WORLD3.
    // Indices above 3 give values that no enumerator names.
    return static_cast<D3DTRANSFORMSTATETYPE>(index + 256);
}

enum D3DLIGHTTYPE : DWORD {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    D3DLIGHT_FORCE_DWORD = 0x7fffffff
};

enum D3DCUBEMAP_FACES : DWORD {
    // Faces run 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z, so a face value can index a six-entry
    // array directly.
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
    D3DCUBEMAP_FACE_FORCE_DWORD = 0x7fffffff
};

enum D3DSTATEBLOCKTYPE : DWORD {
    D3DSBT_ALL = 1,
    D3DSBT_PIXELSTATE = 2,
    D3DSBT_VERTEXSTATE = 3,
    D3DSBT_FORCE_DWORD = 0x7fffffff
};

// ---- Structures ---------------------------------------------------------------------------------

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Row-vector 4x4 matrix: _41.._43 hold the translation.
struct D3DMATRIX {
    // The anonymous union lets the same 16 floats be read by name (_RC is row R, column C) or as
    // m[row][col]. For example, _41 is m[3][0].
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

struct D3DCLIPSTATUS8 {
    DWORD ClipUnion;
    DWORD ClipIntersection;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    // HighPart: product (high word) and version (low word); LowPart: sub-version and build.
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

struct D3DLOCKED_RECT {
    // Pitch is the byte step from one row to the next and may exceed width times bytes per pixel.
    // Address a pixel through pBits plus row times Pitch.
    INT Pitch;
    void* pBits;
};

struct D3DBOX {
    UINT Left;
    UINT Top;
    UINT Right;
    UINT Bottom;
    UINT Front;
    UINT Back;
};

// RowPitch steps between rows within a slice and SlicePitch steps between depth slices, both in
// bytes from pBits.
struct D3DLOCKED_BOX {
    INT RowPitch;
    INT SlicePitch;
    void* pBits;
};

// Each channel has 256 entries, one output level for each 8-bit input level.
struct D3DGAMMARAMP {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

struct D3DRASTER_STATUS {
    BOOL InVBlank;
    UINT ScanLine;
};

// Patch descriptions are passed through by pointer only; the device core draws no patches.
struct D3DRECTPATCH_INFO;
struct D3DTRIPATCH_INFO;

// GDI structures that appear in the interfaces.
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

// Buffer is declared with one byte but marks the start of the region's variable-length rectangle
// data that follows the header. An instance therefore needs room beyond sizeof(RGNDATA).
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
