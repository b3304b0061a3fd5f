#pragma once
// The names in a folder, sorted: what a save left behind there.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vn::test {

inline std::vector<std::string> Names_In(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vn::test
