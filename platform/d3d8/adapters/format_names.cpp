/*
 * Maps Direct3D formats and result codes to and from the names used in description files. Format
 * names come from the shared D3D8 format table, filtered so that index formats and unnamed entries
 * are left out. Result names come from the fixed RESULTS table, which serves both directions.
 */
#include "d3d8/adapters/format_names.h"

#include "d3d8/d3d8_format_facts.h"
#include "win32/runtime/crt.h"

namespace d3d8_adapters {

namespace {

// Description files name surface formats; index-buffer formats are not among them.
bool Has_Description_Name(const D3D8FormatFacts& facts) {
    return facts.name != nullptr && facts.kind != D3D8FormatKind::INDEX;
}

struct ResultName {
    HRESULT result;
    const char* name;
};

// Lookups in both directions scan in this order and stop at the first match.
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
    // The name must be longer than the prefix, so "D3DFMT_" on its own is kept whole and is then
    // compared as it stands.
    if (name.size() > prefix_length && crt::Strnicmp(name.c_str(), prefix, prefix_length) == 0) {
        return name.substr(prefix_length);
    }
    return name;
}

} // namespace

// A linear scan of the format table; "d3dfmt_x8r8g8b8" and "X8R8G8B8" both match the same entry.
bool Format_From_Name(const std::string& name, D3DFORMAT* format) {
    const std::string bare = Without_Prefix(name, "D3DFMT_", 7);
    for (const D3D8FormatFacts& facts : D3D8_Format_Table()) {
        if (Has_Description_Name(facts) && crt::Stricmp(bare.c_str(), facts.name) == 0) {
            *format = facts.format;
            return true;
        }
    }
    return false;
}

// Index formats and formats without a name give "UNKNOWN" rather than a null pointer.
const char* Format_Name(D3DFORMAT format) {
    const D3D8FormatFacts& facts = D3D8_Format_Facts(format);
    return Has_Description_Name(facts) ? facts.name : "UNKNOWN";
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

// Codes outside the table give "UNKNOWN", including success codes other than D3D_OK.
const char* Result_Name(HRESULT result) {
    for (const ResultName& entry : RESULTS) {
        if (entry.result == result) {
            return entry.name;
        }
    }
    return "UNKNOWN";
}

} // namespace d3d8_adapters
