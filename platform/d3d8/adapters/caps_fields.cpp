/*
 * Maps each D3DCAPS8 field name to a pointer to that member, so the description parser can set
 * caps by name and the listing can walk them. Each entry holds at most one pointer: the DWORD one
 * for integer fields, the float one for float fields, and neither for DeviceType, whose enum type
 * fits neither. Callers choose how to read or write a field by testing which pointer is null, as
 * Caps_Entry and Finish_Section in the description parser do.
 */
#include "d3d8/adapters/caps_fields.h"

#include "win32/runtime/crt.h"

namespace d3d8_adapters {

namespace {

// Rows follow the struct's declaration order. A D3DCAPS8 field without a row here cannot be named
// in a description file, because lookups search only this table.
const CapsField FIELDS[] = {
    {"DeviceType", nullptr, nullptr},
    {"AdapterOrdinal", &D3DCAPS8::AdapterOrdinal, nullptr},
    {"Caps", &D3DCAPS8::Caps, nullptr},
    {"Caps2", &D3DCAPS8::Caps2, nullptr},
    {"Caps3", &D3DCAPS8::Caps3, nullptr},
    {"PresentationIntervals", &D3DCAPS8::PresentationIntervals, nullptr},
    {"CursorCaps", &D3DCAPS8::CursorCaps, nullptr},
    {"DevCaps", &D3DCAPS8::DevCaps, nullptr},
    {"PrimitiveMiscCaps", &D3DCAPS8::PrimitiveMiscCaps, nullptr},
    {"RasterCaps", &D3DCAPS8::RasterCaps, nullptr},
    {"ZCmpCaps", &D3DCAPS8::ZCmpCaps, nullptr},
    {"SrcBlendCaps", &D3DCAPS8::SrcBlendCaps, nullptr},
    {"DestBlendCaps", &D3DCAPS8::DestBlendCaps, nullptr},
    {"AlphaCmpCaps", &D3DCAPS8::AlphaCmpCaps, nullptr},
    {"ShadeCaps", &D3DCAPS8::ShadeCaps, nullptr},
    {"TextureCaps", &D3DCAPS8::TextureCaps, nullptr},
    {"TextureFilterCaps", &D3DCAPS8::TextureFilterCaps, nullptr},
    {"CubeTextureFilterCaps", &D3DCAPS8::CubeTextureFilterCaps, nullptr},
    {"VolumeTextureFilterCaps", &D3DCAPS8::VolumeTextureFilterCaps, nullptr},
    {"TextureAddressCaps", &D3DCAPS8::TextureAddressCaps, nullptr},
    {"VolumeTextureAddressCaps", &D3DCAPS8::VolumeTextureAddressCaps, nullptr},
    {"LineCaps", &D3DCAPS8::LineCaps, nullptr},
    {"MaxTextureWidth", &D3DCAPS8::MaxTextureWidth, nullptr},
    {"MaxTextureHeight", &D3DCAPS8::MaxTextureHeight, nullptr},
    {"MaxVolumeExtent", &D3DCAPS8::MaxVolumeExtent, nullptr},
    {"MaxTextureRepeat", &D3DCAPS8::MaxTextureRepeat, nullptr},
    {"MaxTextureAspectRatio", &D3DCAPS8::MaxTextureAspectRatio, nullptr},
    {"MaxAnisotropy", &D3DCAPS8::MaxAnisotropy, nullptr},
    {"MaxVertexW", nullptr, &D3DCAPS8::MaxVertexW},
    {"GuardBandLeft", nullptr, &D3DCAPS8::GuardBandLeft},
    {"GuardBandTop", nullptr, &D3DCAPS8::GuardBandTop},
    {"GuardBandRight", nullptr, &D3DCAPS8::GuardBandRight},
    {"GuardBandBottom", nullptr, &D3DCAPS8::GuardBandBottom},
    {"ExtentsAdjust", nullptr, &D3DCAPS8::ExtentsAdjust},
    {"StencilCaps", &D3DCAPS8::StencilCaps, nullptr},
    {"FVFCaps", &D3DCAPS8::FVFCaps, nullptr},
    {"TextureOpCaps", &D3DCAPS8::TextureOpCaps, nullptr},
    {"MaxTextureBlendStages", &D3DCAPS8::MaxTextureBlendStages, nullptr},
    {"MaxSimultaneousTextures", &D3DCAPS8::MaxSimultaneousTextures, nullptr},
    {"VertexProcessingCaps", &D3DCAPS8::VertexProcessingCaps, nullptr},
    {"MaxActiveLights", &D3DCAPS8::MaxActiveLights, nullptr},
    {"MaxUserClipPlanes", &D3DCAPS8::MaxUserClipPlanes, nullptr},
    {"MaxVertexBlendMatrices", &D3DCAPS8::MaxVertexBlendMatrices, nullptr},
    {"MaxVertexBlendMatrixIndex", &D3DCAPS8::MaxVertexBlendMatrixIndex, nullptr},
    {"MaxPointSize", nullptr, &D3DCAPS8::MaxPointSize},
    {"MaxPrimitiveCount", &D3DCAPS8::MaxPrimitiveCount, nullptr},
    {"MaxVertexIndex", &D3DCAPS8::MaxVertexIndex, nullptr},
    {"MaxStreams", &D3DCAPS8::MaxStreams, nullptr},
    {"MaxStreamStride", &D3DCAPS8::MaxStreamStride, nullptr},
    {"VertexShaderVersion", &D3DCAPS8::VertexShaderVersion, nullptr},
    {"MaxVertexShaderConst", &D3DCAPS8::MaxVertexShaderConst, nullptr},
    {"PixelShaderVersion", &D3DCAPS8::PixelShaderVersion, nullptr},
    {"MaxPixelShaderValue", nullptr, &D3DCAPS8::MaxPixelShaderValue},
};

} // namespace

// The count is computed from the array itself, so it follows any row added or removed. The
// returned pointer stays valid for the whole run because the table is static.
const CapsField* Caps_Fields(size_t* count) {
    *count = sizeof FIELDS / sizeof FIELDS[0];
    return FIELDS;
}

// Linear scan comparing without case, so "maxtexturewidth" and "MaxTextureWidth" find the same
// row. The first matching row is returned, and an unknown name gives null, which the description
// parser reports as an error.
const CapsField* Find_Caps_Field(const std::string& name) {
    for (const CapsField& field : FIELDS) {
        if (crt::Stricmp(field.name, name.c_str()) == 0) {
            return &field;
        }
    }
    return nullptr;
}

} // namespace d3d8_adapters
