#pragma once
// The one path layer every opener goes through: "\" becomes "/", each component is matched
// without regard to case (the first exact match wins, then the first case-folded match in sorted
// order), and names that do not exist yet keep the case given. Drive letters and "\\" prefixes are
// refused.

#include <optional>
#include <string>

namespace win32 {

// The Linux path for a Windows-style name, or nothing when the name is refused (a drive letter,
// a UNC prefix, an empty name).
std::optional<std::string> Resolve_Path(const std::string& name);

// Ready for fopen and friends: Resolve_Path, or the name unchanged when it is refused (the open
// then fails as it would for a missing file).
std::string Native_Path(const char* name);

} // namespace win32
