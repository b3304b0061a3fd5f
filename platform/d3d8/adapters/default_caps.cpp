/*
 * Builds what the device core reports for itself. D3D8_Default_Caps fills a D3DCAPS8 field by
 * field. D3D8_Software_Device_Description wraps those caps with the core's format tables and
 * leaves identifier, modes and failures empty. D3D8_Builtin_Adapter starts from that description
 * and adds a name, driver, version, identifier GUID, a fixed mode list and a desktop. The
 * description parser also starts each adapter from the software description, so changing a value
 * here changes every described adapter that does not override it.
 */
#include "d3d8/adapters/default_caps.h"

#include "d3d8/d3d8_flags.h"

#include <cstring>

namespace {

// Both strings are copied with their terminating null, so each must fit in the identifier's Driver
// or Description array.
constexpr char BUILTIN_NAME[] = "Software Display Adapter";
constexpr char BUILTIN_DRIVER[] = "vn_d3d8.so";

struct Size {
    UINT width;
    UINT height;
};

// Sizes are listed smallest first. D3D8_Builtin_Adapter turns each into a 60 Hz mode per format,
// so 14 sizes give 28 modes.
constexpr Size COMMON_SIZES[] = {
    {640, 480},   {800, 600},  {1024, 768}, {1152, 864}, {1280, 720},  {1280, 800},  {1280, 960},
    {1280, 1024}, {1360, 768}, {1440, 900}, {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080},
};

} // namespace

// Starts from a value-initialized struct, so any field not assigned below stays zero.
D3DCAPS8 D3D8_Default_Caps() {
    D3DCAPS8 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps = 0;
    caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_DYNAMICTEXTURES;
    caps.Caps3 = 0;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE |
                                 D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE;
    caps.CursorCaps = D3DCURSORCAPS_COLOR;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                   D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                   D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                             D3DPMISCCAPS_BLENDOP;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                      D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS |
                      D3DPRASTERCAPS_ZBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                      D3DPRASTERCAPS_ZFOG;
    // One set of comparison functions, all eight, is shared by the depth and alpha tests.
    const DWORD all_compares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL |
                               D3DPCMPCAPS_LESSEQUAL | D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL |
                               D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.ZCmpCaps = all_compares;
    caps.AlphaCmpCaps = all_compares;
    // The same blend factors are offered for both source and destination.
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA |
                         D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT;
    caps.SrcBlendCaps = blends;
    caps.DestBlendCaps = blends;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // POW2 and CUBEMAP_POW2 tell applications that texture and cube-map sizes must be powers of
    // two. No volume-map flag is set, which matches the zero volume filter, address and extent
    // caps below.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA |
                       D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP |
                       D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                       D3DPTEXTURECAPS_CUBEMAP_POW2;
    // The same filters are offered for ordinary textures and cube textures.
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                          D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.TextureFilterCaps = filters;
    caps.CubeTextureFilterCaps = filters;
    caps.VolumeTextureFilterCaps = 0;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                              D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
                              D3DPTADDRESSCAPS_INDEPENDENTUV;
    caps.VolumeTextureAddressCaps = 0;
    caps.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND |
                    D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    // 2048 keeps every mip chain within the texture loader's level slots.
    caps.MaxTextureWidth = 2048;
    caps.MaxTextureHeight = 2048;
    caps.MaxVolumeExtent = 0;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 2048;
    caps.MaxAnisotropy = 8;
    caps.MaxVertexW = 1.0e10f;
    // The guard band reaches 8192 pixels each way from the origin, so primitives inside it need no
    // clipping.
    caps.GuardBandLeft = -8192.0f;
    caps.GuardBandTop = -8192.0f;
    caps.GuardBandRight = 8192.0f;
    caps.GuardBandBottom = 8192.0f;
    caps.ExtentsAdjust = 0.0f;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                       D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                       D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    caps.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                         D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_ADDSIGNED2X |
                         D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_ADDSMOOTH |
                         D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                         D3DTEXOPCAPS_BLENDFACTORALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHAPM |
                         D3DTEXOPCAPS_BLENDCURRENTALPHA | D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR |
                         D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA | D3DTEXOPCAPS_BUMPENVMAP |
                         D3DTEXOPCAPS_BUMPENVMAPLUMINANCE | D3DTEXOPCAPS_DOTPRODUCT3;
    // Up to 8 blend stages are allowed, but only 4 textures can be sampled at once.
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 4;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                                D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                                D3DVTXPCAPS_LOCALVIEWER;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxVertexBlendMatrices = 4;
    // 0 leaves indexed vertex blending unsupported, while the 4 matrices above still allow
    // ordinary blending.
    caps.MaxVertexBlendMatrixIndex = 0;
    caps.MaxPointSize = 64.0f;
    // 0xFFFFF is 1048575, used for both the primitive count and the largest vertex index.
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps.MaxVertexShaderConst = D3D8_VERTEX_SHADER_CONSTANTS;
    caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    // Pixel shader arithmetic is bounded to the range -1 to 1.
    caps.MaxPixelShaderValue = 1.0f;
    return caps;
}

// Only caps and format tables are set. Modes stay empty and the desktop stays zero, so callers
// that need modes must add them.
D3D8AdapterDescription D3D8_Software_Device_Description() {
    D3D8AdapterDescription adapter;
    adapter.caps = D3D8_Default_Caps();
    // The display formats are the two formats the built-in modes use.
    adapter.display_formats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    adapter.back_buffer_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                   D3DFMT_A1R5G5B5};
    adapter.texture_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                               D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_A8,
                               D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_V8U8,
                               D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8, D3DFMT_DXT1,     D3DFMT_DXT2,
                               D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5};
    adapter.render_target_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                     D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    adapter.depth_formats = {D3DFMT_D16_LOCKABLE, D3DFMT_D32,     D3DFMT_D15S1, D3DFMT_D24S8,
                             D3DFMT_D24X8,        D3DFMT_D24X4S4, D3DFMT_D16};
    // Depth textures allow three of the seven depth-surface formats.
    adapter.depth_texture_formats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8};
    return adapter;
}

// Vendor, device, subsystem, revision and WHQL fields stay zero from the software description's
// value-initialized identifier.
D3D8AdapterDescription D3D8_Builtin_Adapter() {
    D3D8AdapterDescription adapter = D3D8_Software_Device_Description();
    D3DADAPTER_IDENTIFIER8& id = adapter.identifier;
    std::memcpy(id.Driver, BUILTIN_DRIVER, sizeof BUILTIN_DRIVER);
    std::memcpy(id.Description, BUILTIN_NAME, sizeof BUILTIN_NAME);
    id.DriverVersion.HighPart = (1 << 16) | 0; // product 1, version 0
    id.DriverVersion.LowPart = (0u << 16) | 1; // sub-version 0, build 1
    id.DeviceIdentifier = GUID{0x564E0D38, 0x5357, 0x0001, {'V', 'N', 'S', 'O', 'F', 'T', 0, 1}};
    // This is the order EnumAdapterModes lists. All 14 R5G6B5 sizes come first, then the 14
    // X8R8G8B8 ones, so index 14 is 640 x 480 X8R8G8B8.
    for (const D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        for (const Size& size : COMMON_SIZES) {
            adapter.modes.push_back(D3DDISPLAYMODE{size.width, size.height, 60, format});
        }
    }
    // The desktop matches one of the X8R8G8B8 modes listed above.
    adapter.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    return adapter;
}
