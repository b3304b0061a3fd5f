#pragma once
// The capabilities of a display adapter or device as the engine decides by them: transform and
// lighting, compression, gamma, N-patches, bump mapping, the supported texture, render-target and
// depth formats, the card's vendor, chip and driver build, and per-card workarounds. Builds a
// readable report of all of it.

#include "d3d8/d3d8.h"
#include "device/format_codes.h"
#include "foundation/strings/pooled_string.h"

class DeviceCapsClass {
public:
    // For a created device: reads its caps with software vertex processing on and, when the
    // device does transform and lighting, again with it off (the device is left that way).
    DeviceCapsClass(IDirect3D8* direct3d, IDirect3DDevice8* device,
                    TextureFormatType display_format, const D3DADAPTER_IDENTIFIER8& identifier);
    // For an adapter without a device.
    DeviceCapsClass(IDirect3D8* direct3d, const D3DCAPS8& caps, TextureFormatType display_format,
                    const D3DADAPTER_IDENTIFIER8& identifier);
    ~DeviceCapsClass() = default;
    DeviceCapsClass(const DeviceCapsClass&) = delete;
    DeviceCapsClass& operator=(const DeviceCapsClass&) = delete;

    void Read_Device_Caps(IDirect3DDevice8* device);
    void Compute(TextureFormatType display_format, const D3DADAPTER_IDENTIFIER8& identifier);

    // True when no limit is set or the size is within it; the format is not looked at.
    bool Is_Resolution_Allowed(int width, int height, TextureFormatType format = TF_UNKNOWN) const;

    // Vendor index of a PCI vendor id (driver file name for ids outside the table) and the chip
    // look-ups of each vendor.
    static int Get_Vendor(uint32_t vendor_id, const char* driver_name = nullptr);
    static int Get_NVidia_Device(uint32_t device_id);
    static int Get_ATI_Device(uint32_t device_id);
    static int Get_Intel_Device(uint32_t device_id);
    static int Get_S3_Device(uint32_t device_id);
    static int Get_PowerVR_Device(uint32_t device_id);
    static int Get_Matrox_Device(uint32_t device_id);
    static int Get_3Dfx_Device(uint32_t device_id);
    static int Get_3DLabs_Device(uint32_t device_id);

    int Get_Max_Screen_Width() const { return MaxScreenWidth; }
    int Get_Max_Screen_Height() const { return MaxScreenHeight; }
    const D3DCAPS8& Get_DX8_Caps() const { return Caps; }
    bool Support_TnL() const { return SupportTnL; }
    bool Support_Texture_Compression() const { return SupportCompression; }
    bool Support_Gamma() const { return SupportGamma; }
    bool Support_NPatches() const { return SupportNPatches; }
    bool Support_Bump_Envmap() const { return SupportBumpEnvmap; }
    bool Support_Bump_Envmap_Luminance() const { return SupportBumpEnvmapLuminance; }
    bool Support_Texture_Format(TextureFormatType format) const;
    bool Support_Render_To_Texture_Format(TextureFormatType format) const;
    bool Support_Depth_Stencil_Format(DepthFormatType format) const;
    bool Support_ZBias() const { return SupportZBias; }
    bool Support_Anisotropic_Filtering() const { return SupportAnisotropic; }
    bool Support_ModAlphaAddClr() const { return SupportModAlphaAddClr; }
    bool Support_Dot3() const { return SupportDot3; }
    bool Support_Cube_Map() const { return SupportCubeMap; }
    // The first workaround flag: cleared on cards that cannot multitexture or render to texture.
    bool Support_Workaround_Flag() const { return WorkaroundFlag; }
    // The render-state word applies fog only while this is set.
    bool Support_Fog() const { return FogFlag; }
    int Get_Max_Textures_Per_Pass() const { return MaxTexturesPerPass; }
    DWORD Get_Vertex_Shader_Version() const { return VertexShaderVersion; }
    DWORD Get_Pixel_Shader_Version() const { return PixelShaderVersion; }
    int Get_Chip() const { return Chip; }
    int Get_Driver_Build() const { return DriverBuild; }
    int Get_Driver_Status() const { return DriverStatus; }
    int Get_Vendor_Index() const { return Vendor; }
    const PooledStringClass& Get_Driver_Name() const { return DriverName; }
    const PooledStringClass& Get_Report() const { return Report; }
    const PooledStringClass& Get_Summary() const { return Summary; }

private:
    void Append_Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Append_Text_Line(const char* label, const char* text);
    void Probe_Formats(TextureFormatType display_format);
    void Apply_Workarounds();
    void Disable_Render_Targets();

    int MaxScreenWidth = 0;
    int MaxScreenHeight = 0;
    D3DCAPS8 Caps{};
    bool SupportTnL = false;
    bool SupportCompression = false;
    bool SupportGamma = false;
    bool SupportNPatches = false;
    bool SupportBumpEnvmap = false;
    bool SupportBumpEnvmapLuminance = false;
    bool TextureFormats[TF_COUNT] = {};
    bool RenderTargetFormats[TF_COUNT] = {};
    bool DepthFormats[DF_COUNT] = {};
    bool SupportZBias = false;
    bool SupportAnisotropic = false;
    bool SupportModAlphaAddClr = false;
    bool SupportDot3 = false;
    bool SupportCubeMap = false;
    bool WorkaroundFlag = true;
    bool FogFlag = true;
    int MaxTexturesPerPass = 0;
    DWORD VertexShaderVersion = 0;
    DWORD PixelShaderVersion = 0;
    int Chip = 0;
    int DriverBuild = 0;
    int DriverStatus = 0;
    int Vendor = 0;
    PooledStringClass DriverName;
    IDirect3D8* Direct3D = nullptr;
    PooledStringClass Report;
    PooledStringClass Summary;
};
