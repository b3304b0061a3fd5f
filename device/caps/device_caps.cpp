/*
 * Turns a device's or adapter's capabilities into boolean flags and limits. It probes which
 * texture, render-target and depth formats the adapter accepts with the display format, and uses
 * DeviceCapsTables to identify the vendor, chip and driver status. It then lowers some flags and
 * limits for particular vendor and chip pairs. Along the way it builds Report, a multi-line text
 * ending each line in "\r\n", and Summary, a tab-separated vendor, chip and build line. Both
 * constructors end in Compute. Compute must run after Caps is filled, because every flag, and the
 * adapter ordinal and device type used for probing, come from it.
 */
#include "device/caps/device_caps.h"

#include "device/caps/device_caps_tables.h"
#include "device/wrapper/dx8_wrapper.h"

#include <cstdarg>

namespace {

// Scratch line for formatting report lines; emptied after each computation.
PooledStringClass Scratch_Line;

const char* Yes_No(bool value) {
    return value ? "Yes" : "No";
}

// True only when every bit of flag is set. The anisotropic check therefore needs both the min and
// the mag bits.
bool Has(DWORD bits, DWORD flag) {
    return (bits & flag) == flag;
}

} // namespace

// The device is queried directly, so TnL support comes out of Read_Device_Caps before Compute
// reads the flags.
DeviceCapsClass::DeviceCapsClass(IDirect3D8* direct3d, IDirect3DDevice8* device,
                                 TextureFormatType display_format,
                                 const D3DADAPTER_IDENTIFIER8& identifier)
    : Direct3D(direct3d) {
    Read_Device_Caps(device);
    Compute(display_format, identifier);
}

// With no device to query, TnL support is read straight from the given caps.
DeviceCapsClass::DeviceCapsClass(IDirect3D8* direct3d, const D3DCAPS8& caps,
                                 TextureFormatType display_format,
                                 const D3DADAPTER_IDENTIFIER8& identifier)
    : Caps(caps), Direct3D(direct3d) {
    SupportTnL = Has(Caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    Compute(display_format, identifier);
}

// Resetting first means a null device leaves zeroed caps and no TnL, and Compute still runs on
// those.
void DeviceCapsClass::Read_Device_Caps(IDirect3DDevice8* device) {
    SupportTnL = false;
    Caps = D3DCAPS8{};
    if (device == nullptr) {
        return;
    }
    // Straight to the device: the render-state cache must not learn these values.
    device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, TRUE);
    // This first read reflects software vertex processing. The second read replaces it only when
    // hardware transform and lighting is reported.
    device->GetDeviceCaps(&Caps);
    if (Has(Caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
        SupportTnL = true;
        device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, FALSE);
        device->GetDeviceCaps(&Caps);
    }
}

// Every call overwrites the shared Scratch_Line, so the formatted text is copied into Report
// before the next call.
void DeviceCapsClass::Append_Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Scratch_Line.Set_Formatted_Args(format, args);
    va_end(args);
    Report += Scratch_Line;
}

// Label and text go in verbatim with a line end, so no length limit applies.
void DeviceCapsClass::Append_Text_Line(const char* label, const char* text) {
    Report += label;
    Report += text;
    Report += "\r\n";
}

void DeviceCapsClass::Compute(TextureFormatType display_format,
                              const D3DADAPTER_IDENTIFIER8& identifier) {
    // Resets the two workaround flags and both texts, so calling Compute again does not pile up
    // report lines or keep earlier fog and workaround decisions.
    WorkaroundFlag = true;
    FogFlag = true;
    Report = "";
    Summary = "";

    // The 64-bit version splits into four 16-bit fields. For example, HighPart 0x00060009 and
    // LowPart 0x000A0C39 print as Product=6, Version=9, SubVersion=10, Build=3129.
    const DWORD version_high = static_cast<DWORD>(identifier.DriverVersion.HighPart);
    const DWORD version_low = identifier.DriverVersion.LowPart;
    // The identifier's texts may be longer than a formatted line holds: appended as they are.
    Append_Text_Line("Video Card: ", identifier.Description);
    Append_Text_Line("Driver: ", identifier.Driver);
    // The driver name and build are kept for the driver-status lookup further down.
    DriverName = identifier.Driver;
    DriverBuild = static_cast<int>(version_low & 0xFFFF);
    Append_Line("Product=%d, Version=%d, SubVersion=%d, Build=%d\r\n",
                static_cast<int>(version_high >> 16), static_cast<int>(version_high & 0xFFFF),
                static_cast<int>(version_low >> 16), DriverBuild);

    // Vendor comes from the PCI vendor id, with the driver file name used only when the id is not
    // in the table.
    Vendor = Get_Vendor(identifier.VendorId, identifier.Driver);
    Summary += DeviceCapsTables::Get_Vendor_Name(Vendor);
    Summary += "\t";
    Append_Line("Video Card Chip Vendor: %s\r\n", DeviceCapsTables::Get_Vendor_Name(Vendor));

    Report += "Type of chip: ";
    // Chip is 0 for an unknown device id. Apply_Workarounds keys on this index.
    Chip = DeviceCapsTables::Get_Chip(Vendor, identifier.DeviceId);
    const char* chip_name = DeviceCapsTables::Get_Chip_Name(Vendor, Chip);
    Report += chip_name;
    Summary += chip_name;
    // Together with the vendor name, this makes Summary read vendor, tab, chip, tab, build, tab.
    Scratch_Line.Set_Formatted("\t%d\t", DriverBuild);
    Summary += Scratch_Line;
    Report += "\r\n";

    Append_Line("Vendor id: 0x%x\r\n", identifier.VendorId);
    Append_Line("Device id: 0x%x\r\n", identifier.DeviceId);
    Append_Line("SubSys id: 0x%x\r\n", identifier.SubSysId);
    Append_Line("Revision: %d\r\n", static_cast<int>(identifier.Revision));
    // The GUID is printed field by field: the three integer parts, then the eight bytes of Data4
    // as two hex digits each.
    const GUID& guid = identifier.DeviceIdentifier;
    Append_Line("GUID = {0x%x, 0x%x, 0x%x}, {0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, "
                "0x%2.2x, 0x%2.2x, 0x%2.2x}\r\n",
                guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);

    SupportNPatches = Has(Caps.DevCaps, D3DDEVCAPS_NPATCHES);
    SupportZBias = Has(Caps.RasterCaps, D3DPRASTERCAPS_ZBIAS);
    SupportGamma = Has(Caps.Caps2, D3DCAPS2_FULLSCREENGAMMA);
    SupportModAlphaAddClr = Has(Caps.TextureOpCaps, D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR);
    SupportDot3 = Has(Caps.TextureOpCaps, D3DTEXOPCAPS_DOTPRODUCT3);
    SupportCubeMap = Has(Caps.TextureCaps, D3DPTEXTURECAPS_CUBEMAP);
    SupportAnisotropic = Has(Caps.TextureFilterCaps,
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC);
    Append_Line("Hardware T&L support: %s\r\n", Yes_No(SupportTnL));
    Append_Line("NPatch support: %s\r\n", Yes_No(SupportNPatches));
    Append_Line("ZBias support: %s\r\n", Yes_No(SupportZBias));
    Append_Line("Gamma support: %s\r\n", Yes_No(SupportGamma));
    Append_Line("ModAlphaAddClr support: %s\r\n", Yes_No(SupportModAlphaAddClr));
    Append_Line("Dot3 support: %s\r\n", Yes_No(SupportDot3));
    Append_Line("Anisotropic filtering support: %s\r\n", Yes_No(SupportAnisotropic));

    // Must run before SupportCompression is set, which reads TextureFormats, and before
    // Apply_Workarounds, which edits the format flags.
    Probe_Formats(display_format);

    // Any one DXT format is enough to count as compression support.
    SupportCompression = TextureFormats[TF_DXT1] || TextureFormats[TF_DXT2] ||
                         TextureFormats[TF_DXT3] || TextureFormats[TF_DXT4] ||
                         TextureFormats[TF_DXT5];
    Append_Line("Texture compression support: %s\r\n", Yes_No(SupportCompression));

    SupportBumpEnvmap = Has(Caps.TextureOpCaps, D3DTEXOPCAPS_BUMPENVMAP);
    SupportBumpEnvmapLuminance = Has(Caps.TextureOpCaps, D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);
    Append_Line("Bumpmap support: %s\r\n", Yes_No(SupportBumpEnvmap));
    Append_Line("Bumpmap luminance support: %s\r\n", Yes_No(SupportBumpEnvmapLuminance));

    // The major version sits in bits 8 to 15 and the minor in bits 0 to 7, so a low word of 0x0101
    // prints as 1.1.
    VertexShaderVersion = Caps.VertexShaderVersion;
    PixelShaderVersion = Caps.PixelShaderVersion;
    Append_Line("Vertex shader version: %d.%d, pixel shader version: %d.%d\r\n",
                static_cast<int>((VertexShaderVersion >> 8) & 0xFF),
                static_cast<int>(VertexShaderVersion & 0xFF),
                static_cast<int>((PixelShaderVersion >> 8) & 0xFF),
                static_cast<int>(PixelShaderVersion & 0xFF));

    DriverStatus = DeviceCapsTables::Get_Driver_Status(Vendor, DriverName, DriverBuild);
    Report += DeviceCapsTables::Get_Driver_Status_Line(DriverStatus);

    MaxTexturesPerPass = static_cast<int>(Caps.MaxSimultaneousTextures);
    Append_Line("Max textures per pass: %d\r\n", MaxTexturesPerPass);

    // Runs last because it overrides flags and MaxTexturesPerPass computed above and adds its own
    // report lines after them.
    Apply_Workarounds();
    Scratch_Line = "";
}

// All three arrays are cleared first, so with an unknown display format or no Direct3D object
// every format reads as unsupported. The loops start at 1, so code 0 is never probed and stays
// false.
void DeviceCapsClass::Probe_Formats(TextureFormatType display_format) {
    for (bool& flag : TextureFormats) {
        flag = false;
    }
    for (bool& flag : RenderTargetFormats) {
        flag = false;
    }
    for (bool& flag : DepthFormats) {
        flag = false;
    }
    if (display_format == TF_UNKNOWN || Direct3D == nullptr) {
        return;
    }
    const D3DFORMAT adapter_format = DX8Wrapper::To_D3D_Format(display_format);
    PooledStringClass name;
    for (int code = 1; code < TF_COUNT; ++code) {
        const D3DFORMAT format = DX8Wrapper::To_D3D_Format(static_cast<TextureFormatType>(code));
        // Asks whether the adapter in Caps can make textures of this format while the display uses
        // adapter_format.
        if (SUCCEEDED(Direct3D->CheckDeviceFormat(Caps.AdapterOrdinal, Caps.DeviceType,
                                                  adapter_format, 0, D3DRTYPE_TEXTURE, format))) {
            TextureFormats[code] = true;
            Get_Texture_Format_Name(static_cast<TextureFormatType>(code), name);
            Append_Line("Supports texture format: %s\r\n", name.Peek_Buffer());
        }
    }
    for (int code = 1; code < TF_COUNT; ++code) {
        const D3DFORMAT format = DX8Wrapper::To_D3D_Format(static_cast<TextureFormatType>(code));
        // Same query with render-target usage, so a format can be a texture without being a render
        // target.
        if (SUCCEEDED(Direct3D->CheckDeviceFormat(Caps.AdapterOrdinal, Caps.DeviceType,
                                                  adapter_format, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_TEXTURE, format))) {
            RenderTargetFormats[code] = true;
            Get_Texture_Format_Name(static_cast<TextureFormatType>(code), name);
            Append_Line("Supports render-to-texture format: %s\r\n", name.Peek_Buffer());
        }
    }
    // Depth formats use their own enumeration and conversion, but are still checked as texture
    // resources, with depth-stencil usage.
    for (int code = 1; code < DF_COUNT; ++code) {
        const D3DFORMAT format =
            DX8Wrapper::To_D3D_Depth_Format(static_cast<DepthFormatType>(code));
        if (SUCCEEDED(Direct3D->CheckDeviceFormat(Caps.AdapterOrdinal, Caps.DeviceType,
                                                  adapter_format, D3DUSAGE_DEPTHSTENCIL,
                                                  D3DRTYPE_TEXTURE, format))) {
            DepthFormats[code] = true;
            Get_Depth_Format_Name(static_cast<DepthFormatType>(code), name);
            Append_Line("Supports depth stencil format: %s\r\n", name.Peek_Buffer());
        }
    }
}

// Clears every render-target flag. Texture and depth flags are left as probed.
void DeviceCapsClass::Disable_Render_Targets() {
    for (bool& flag : RenderTargetFormats) {
        flag = false;
    }
}

// Chip numbers index the vendor's name table in DeviceCapsTables. For example, ATI chip 14 is
// "Rage PRO" and S3 chip 2 is "Savage 4". Vendors without a case keep the computed values
// unchanged.
void DeviceCapsClass::Apply_Workarounds() {
    switch (Vendor) {
    // The messages appear only when the feature was reported. The flags are then cleared either
    // way.
    case VENDOR_NVIDIA:
        if (SupportNPatches) {
            SupportNPatches = false;
            Report += "NVidia Driver reported N-Patch support, disabling.\r\n";
        }
        if (TextureFormats[TF_DXT1]) {
            TextureFormats[TF_DXT1] = false;
            Report += "Disabling DXT1 support on NVidia hardware.\r\n";
        }
        SupportNPatches = false;
        TextureFormats[TF_DXT1] = false;
        // Recomputed without DXT1, so a card whose only compressed format was DXT1 ends up without
        // compression support.
        SupportCompression = TextureFormats[TF_DXT2] || TextureFormats[TF_DXT3] ||
                             TextureFormats[TF_DXT4] || TextureFormats[TF_DXT5];
        break;
    case VENDOR_MATROX:
        // Chips 1 and 2 are the G550 and G400 entries of the Matrox table.
        if (Chip == 1 || Chip == 2) {
            SupportModAlphaAddClr = false;
            Report += "ModAlphaAddClr disabled Matrox G400 and G550 cards (cannot put texture in "
                      "2nd arg)\r\n";
        }
        break;
    case VENDOR_ATI:
        // Chips 14 and 15 are the two Rage PRO entries. They are limited to one texture per pass,
        // the workaround flag is cleared and render targets are removed.
        if (Chip == 14 || Chip == 15) {
            MaxTexturesPerPass = 1;
            WorkaroundFlag = false;
            Report += "Disabling multitexturing on ATI Rage Pro\r\n";
            Disable_Render_Targets();
            Report += "Disabling render-to-texture on Rage Pro\r\n";
        }
        if (Chip == 10) {
            WorkaroundFlag = false;
            Disable_Render_Targets();
            Report += "Disabling render-to-texture on ATI Rage 128 Pro GL\r\n";
        }
        // Chips 5 through 13 cover every Rage 128 entry in the ATI name table.
        if (Chip >= 5 && Chip <= 13) {
            MaxScreenWidth = 1280;
            MaxScreenHeight = 1024;
            Report += "Maximum screen resolution limited to 1280 x 1024 on ATI Rage 128 cards\r\n";
            SupportModAlphaAddClr = false;
            Report += "ModAlphaAddClr disabled ATI Rage 128 cards (cannot put texture in 2nd "
                      "arg)\r\n";
        }
        // Chips 16 through 22 lose render targets. Chip 23 (R8500) keeps them.
        if (Chip >= 16 && Chip <= 22) {
            Disable_Render_Targets();
            Report += "Disabling render-to-texture on Radeon\r\n";
        }
        if (Chip == 18) {
            SupportAnisotropic = false;
            Report += "Disabling anisotropic filtering on Radeon VE\r\n";
        }
        break;
    case VENDOR_3DFX:
        // Chips 2 to 4 are Voodoo 3, Banshee and Voodoo 2. Only chip 2 also loses render targets
        // below.
        if (Chip >= 2 && Chip <= 4) {
            MaxTexturesPerPass = 1;
            Report += "Disabling multitexturing on Voodoo2/Voodoo3/Banshee\r\n";
            MaxScreenWidth = 1280;
            MaxScreenHeight = 1024;
            Report += "Maximum screen resolution limited to 1280 x 1024 on "
                      "Voodoo2/Voodoo3/Banshee\r\n";
        }
        if (Chip == 2) {
            Disable_Render_Targets();
            Report += "Disabling render-to-texture on Voodoo3\r\n";
        }
        break;
    // Applies to every PowerVR chip, including an unknown chip 0.
    case VENDOR_POWERVR:
        MaxScreenWidth = 1280;
        MaxScreenHeight = 1024;
        FogFlag = false;
        Report += "Maximum screen resolution limited to 1280 x 1024 on PowerVR Kyro cards\r\n";
        break;
    case VENDOR_S3:
        // Chip 2 only limits the resolution. Chip 3 only limits multitexturing.
        if (Chip == 2) {
            MaxScreenWidth = 1024;
            MaxScreenHeight = 768;
            Report += "Maximum screen resolution limited to 1024 x 768 on S3 Savage 4 cards\r\n";
        }
        if (Chip == 3) {
            MaxTexturesPerPass = 1;
            WorkaroundFlag = false;
            Report += "Disabling multitexturing on S3 Savage 2000\r\n";
        }
        break;
    default:
        break;
    }
}

// The workarounds always set width and height together. For example, against a 1280 by 1024 limit,
// 1600 by 1200 is refused and 1024 by 768 is allowed.
bool DeviceCapsClass::Is_Resolution_Allowed(int width, int height,
                                            TextureFormatType /*format*/) const {
    if (MaxScreenWidth == 0 && MaxScreenHeight == 0) {
        return true;
    }
    return width <= MaxScreenWidth && height <= MaxScreenHeight;
}

// An out-of-range format returns false instead of indexing past the array.
bool DeviceCapsClass::Support_Texture_Format(TextureFormatType format) const {
    return format >= 0 && format < TF_COUNT && TextureFormats[format];
}

bool DeviceCapsClass::Support_Render_To_Texture_Format(TextureFormatType format) const {
    return format >= 0 && format < TF_COUNT && RenderTargetFormats[format];
}

bool DeviceCapsClass::Support_Depth_Stencil_Format(DepthFormatType format) const {
    return format >= 0 && format < DF_COUNT && DepthFormats[format];
}

// These static helpers only forward to DeviceCapsTables. An unknown device id gives chip 0.
int DeviceCapsClass::Get_Vendor(uint32_t vendor_id, const char* driver_name) {
    return DeviceCapsTables::Get_Vendor(vendor_id, driver_name);
}

int DeviceCapsClass::Get_NVidia_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_NVIDIA, device_id);
}

int DeviceCapsClass::Get_ATI_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_ATI, device_id);
}

int DeviceCapsClass::Get_Intel_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_INTEL, device_id);
}

int DeviceCapsClass::Get_S3_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_S3, device_id);
}

int DeviceCapsClass::Get_PowerVR_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_POWERVR, device_id);
}

int DeviceCapsClass::Get_Matrox_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_MATROX, device_id);
}

int DeviceCapsClass::Get_3Dfx_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_3DFX, device_id);
}

int DeviceCapsClass::Get_3DLabs_Device(uint32_t device_id) {
    return DeviceCapsTables::Get_Chip(VENDOR_3DLABS, device_id);
}
