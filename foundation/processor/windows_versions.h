#pragma once
// Operating-system and release tags of the one-line machine summary.

#include <cstdint>

namespace windows_versions {

struct TagsStruct {
    const char* OSTag;
    const char* ReleaseTag;
};

// Tags for a version as GetVersionExA reports it (platform 1: the 9x build table, platform 2:
// the NT family, anything else "UNKNOWN").
TagsStruct Get_Tags(uint32_t platform_id, uint32_t major, uint32_t minor, uint32_t build);

// Rows in the 9x build table.
int Build_Table_Size();

} // namespace windows_versions
