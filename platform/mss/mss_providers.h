#pragma once
// The 3D providers: the types callers look them up by (the keyword a provider's name contains)
// and the providers the layer lists, in enumeration order. One table for each.

#include <string_view>

#include "mss/mss.h"

// A provider's type. The values are the numbers the callers pass for each type.
enum class MssProviderType : S32 {
    DirectSound = 1,
    Eax = 2,
    A3D = 3,
    Fast = 5,
    Dolby = 6,
};

struct MssProviderTypeRow {
    MssProviderType type;
    const char* keyword; // case-sensitive part of the provider's name
};

inline constexpr MssProviderTypeRow MSS_PROVIDER_TYPES[] = {
    {MssProviderType::DirectSound, "DirectSound"},
    {MssProviderType::Eax, "EAX"},
    {MssProviderType::A3D, "A3D"},
    {MssProviderType::Fast, "Fast"},
    {MssProviderType::Dolby, "Dolby"},
};

// The keyword of any type not in the table.
inline constexpr const char* MSS_OTHER_PROVIDER_KEYWORD = "RSX";

struct MssProviderRow {
    MssProviderType type;
    const char* name;
    bool headphones_hrtf; // speaker type "headphones" turns HRTF on
    bool reverb;          // 3D samples send to a reverb at their effects level
};

inline constexpr MssProviderRow MSS_PROVIDERS[] = {
    {MssProviderType::Fast, "Miles Fast 2D Positional Audio", false, false},
    {MssProviderType::DirectSound, "DirectSound3D Hardware Support", true, false},
    {MssProviderType::Eax, "Creative Labs EAX (TM)", true, true},
};

constexpr const char* MSS_Provider_Keyword(MssProviderType type) {
    for (const MssProviderTypeRow& row : MSS_PROVIDER_TYPES) {
        if (row.type == type) {
            return row.keyword;
        }
    }
    return MSS_OTHER_PROVIDER_KEYWORD;
}

// The listed name of the provider of that type; null when none is listed.
constexpr const char* MSS_Provider_Name(MssProviderType type) {
    for (const MssProviderRow& row : MSS_PROVIDERS) {
        if (row.type == type) {
            return row.name;
        }
    }
    return nullptr;
}

// Each listed name carries its own type's keyword.
static_assert([] {
    for (const MssProviderRow& row : MSS_PROVIDERS) {
        if (std::string_view(row.name).find(MSS_Provider_Keyword(row.type)) ==
            std::string_view::npos) {
            return false;
        }
    }
    return true;
}());
