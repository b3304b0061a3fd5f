#include "d3d8/adapters/format_names.h"

#include "win32/crt.h"

namespace d3d8_adapters {

namespace {

struct FormatName {
    D3DFORMAT format;
    const char* name;
};

constexpr FormatName FORMATS[] = {
    {D3DFMT_UNKNOWN, "UNKNOWN"},
    {D3DFMT_R8G8B8, "R8G8B8"},
    {D3DFMT_A8R8G8B8, "A8R8G8B8"},
    {D3DFMT_X8R8G8B8, "X8R8G8B8"},
    {D3DFMT_R5G6B5, "R5G6B5"},
    {D3DFMT_X1R5G5B5, "X1R5G5B5"},
    {D3DFMT_A1R5G5B5, "A1R5G5B5"},
    {D3DFMT_A4R4G4B4, "A4R4G4B4"},
    {D3DFMT_R3G3B2, "R3G3B2"},
    {D3DFMT_A8, "A8"},
    {D3DFMT_A8R3G3B2, "A8R3G3B2"},
    {D3DFMT_X4R4G4B4, "X4R4G4B4"},
    {D3DFMT_A8P8, "A8P8"},
    {D3DFMT_P8, "P8"},
    {D3DFMT_L8, "L8"},
    {D3DFMT_A8L8, "A8L8"},
    {D3DFMT_A4L4, "A4L4"},
    {D3DFMT_V8U8, "V8U8"},
    {D3DFMT_L6V5U5, "L6V5U5"},
    {D3DFMT_X8L8V8U8, "X8L8V8U8"},
    {D3DFMT_DXT1, "DXT1"},
    {D3DFMT_DXT2, "DXT2"},
    {D3DFMT_DXT3, "DXT3"},
    {D3DFMT_DXT4, "DXT4"},
    {D3DFMT_DXT5, "DXT5"},
    {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE"},
    {D3DFMT_D32, "D32"},
    {D3DFMT_D15S1, "D15S1"},
    {D3DFMT_D24S8, "D24S8"},
    {D3DFMT_D24X8, "D24X8"},
    {D3DFMT_D24X4S4, "D24X4S4"},
    {D3DFMT_D16, "D16"},
};

struct ResultName {
    HRESULT result;
    const char* name;
};

constexpr ResultName RESULTS[] = {
    {D3D_OK, "OK"},
    {D3DERR_NOTAVAILABLE, "NOTAVAILABLE"},
    {D3DERR_OUTOFVIDEOMEMORY, "OUTOFVIDEOMEMORY"},
    {D3DERR_INVALIDCALL, "INVALIDCALL"},
    {D3DERR_INVALIDDEVICE, "INVALIDDEVICE"},
    {D3DERR_DEVICELOST, "DEVICELOST"},
    {D3DERR_NOTFOUND, "NOTFOUND"},
    {D3DERR_DRIVERINTERNALERROR, "DRIVERINTERNALERROR"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_FAIL, "E_FAIL"},
};

// The name with an optional prefix removed (ASCII case ignored).
std::string Without_Prefix(const std::string& name, const char* prefix, size_t prefix_length) {
    if (name.size() > prefix_length && crt::Strnicmp(name.c_str(), prefix, prefix_length) == 0) {
        return name.substr(prefix_length);
    }
    return name;
}

} // namespace

bool Format_From_Name(const std::string& name, D3DFORMAT* format) {
    const std::string bare = Without_Prefix(name, "D3DFMT_", 7);
    for (const FormatName& entry : FORMATS) {
        if (crt::Stricmp(bare.c_str(), entry.name) == 0) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

const char* Format_Name(D3DFORMAT format) {
    for (const FormatName& entry : FORMATS) {
        if (entry.format == format) {
            return entry.name;
        }
    }
    return "UNKNOWN";
}

bool Result_From_Name(const std::string& name, HRESULT* result) {
    const std::string bare = Without_Prefix(name, "D3DERR_", 7);
    for (const ResultName& entry : RESULTS) {
        if (crt::Stricmp(bare.c_str(), entry.name) == 0) {
            *result = entry.result;
            return true;
        }
    }
    return false;
}

const char* Result_Name(HRESULT result) {
    for (const ResultName& entry : RESULTS) {
        if (entry.result == result) {
            return entry.name;
        }
    }
    return "UNKNOWN";
}

} // namespace d3d8_adapters
