#pragma once
// The adapter description file: simulated cards for the Direct3D 8 stand-in.
//
//   ; comment lines start with ';' or '#'
//   [Adapter]                          one section per adapter, in adapter order; a label may
//   Description=Simulated GeForce4     follow the word: [Adapter GeForce4]
//   Driver=nv4_disp.dll
//   DriverVersion=6.14.10.2240         product.version.subversion.build
//   VendorId=0x10DE                    DeviceId, SubSysId, Revision, WHQLLevel alike
//   DeviceIdentifier={564E4346-4350-0000-5349-4D554C415445}
//   Desktop=1024x768 X8R8G8B8 60       default: the first mode
//   Mode=640x480 R5G6B5 60 75          repeatable; one mode per rate, 60 Hz when none given
//   Caps=Software                      base caps: Software (default) or None (all zero)
//   Caps.DevCaps=0x01010000            any D3DCAPS8 field by name; floats in decimal,
//   Caps.MaxPointSize=64.0             DeviceType also as HAL, REF or SW
//   DisplayFormats=X8R8G8B8 R5G6B5     CheckDeviceType adapter formats
//   BackBufferFormats=...              CheckDeviceType back-buffer formats
//   TextureFormats=...                 CheckDeviceFormat, usage 0
//   RenderTargetFormats=...            usage RENDERTARGET
//   DepthFormats=...                   usage DEPTHSTENCIL on surfaces
//   DepthTextureFormats=...            usage DEPTHSTENCIL on textures
//   DepthStencilMismatches=R5G6B5:D24S8   pairs CheckDepthStencilMatch refuses
//   VideoMemory=64M                    0 = no limit
//   Fail.Identifier=yes                GetAdapterIdentifier fails
//   Fail.Caps=yes                      GetDeviceCaps fails
//   Fail.DisplayMode=yes               GetAdapterDisplayMode fails
//   Fail.Modes=3 5                     EnumAdapterModes fails for these indices
//   Fail.CreateDevice=2 NOTAVAILABLE   the first 2 CreateDevice calls fail ("always" = every one)
//   Fail.CreateDeviceDepth=D24S8 D32   CreateDevice fails with OUTOFVIDEOMEMORY for these depths
//
// Format tables left out keep the device core's; left-out DisplayFormats and
// BackBufferFormats also take the formats of the modes and the desktop. Keys ignore case; each may
// appear once per adapter except Mode. Description is required.
//
// Errors: every error is reported with its line. An adapter section holding an error is left
// out as a whole; the other adapters are kept. Lines outside an adapter section that are not
// blank or comments are errors too, as are unknown sections. A file that cannot be read or is
// larger than 1 MiB is refused.

#include "d3d8/adapters/adapter_list.h"

#include <string>
#include <vector>

namespace d3d8_adapters {

struct DescriptionError {
    int line; // 1-based; 0 for the file as a whole
    std::string message;
};

struct DescriptionParse {
    std::vector<D3D8AdapterDescription> adapters;
    std::vector<DescriptionError> errors;
    int skipped_adapters = 0; // sections left out because of errors
};

constexpr size_t MAX_DESCRIPTION_BYTES = 1u << 20;
constexpr size_t MAX_ADAPTERS = 64;
constexpr size_t MAX_MODES = 4096;

// Parses description text held in memory.
DescriptionParse Parse_Adapter_Description(const std::string& text);

// Reads and parses the file, reporting every error on the debugger output as
// "<path>(<line>): <message>". False when the file is refused (then result holds no adapter).
bool Load_Adapter_Description_File(const std::string& path, DescriptionParse* result);

} // namespace d3d8_adapters
