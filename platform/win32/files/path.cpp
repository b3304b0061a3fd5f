/*
 * Maps a Windows-style name onto the Linux file system one component at a time. The name is split
 * on both separators, and each component is looked up in the folder built so far: an exact entry
 * wins, otherwise the smallest case-folded match in byte order. From the first component with no
 * match the rest is appended as written, since nothing below it can exist. Empty names, names with
 * an embedded NUL, drive letters and UNC prefixes are refused, and Native_Path turns a refusal
 * back into the name as given.
 */
#include "win32/files/path.h"

#include "win32/runtime/crt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace win32 {
namespace {

// Whole-string equality after To_Lower on each character; an entry name that is shorter or longer
// fails.
bool Same_Folded(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || crt::To_Lower(a[i]) != crt::To_Lower(b[i])) {
            return false;
        }
    }
    return b[i] == '\0';
}

bool Exists_In(int folder, const std::string& component) {
    struct stat info;
    return fstatat(folder, component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entry of `folder` that matches `component`: the exact name when present, else the first
// case-folded match in byte order; nothing when no entry matches.
std::optional<std::string> Match_Component(const std::string& folder,
                                           const std::string& component) {
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
        return std::nullopt;
    }
    // ".", ".." and names that exist exactly are returned without listing the folder; the exact
    // check does not follow links, so a dangling link still counts.
    if (component == "." || component == ".." || Exists_In(folder_fd, component)) {
        close(folder_fd);
        return component;
    }
    DIR* listing = fdopendir(folder_fd);
    if (listing == nullptr) {
        close(folder_fd);
        return std::nullopt;
    }
    std::string best;
    bool found = false;
    while (struct dirent* entry = readdir(listing)) {
        // Keeps the smallest matching name in byte order: with "README" and "ReadMe" present,
        // "readme" resolves to "README".
        if (Same_Folded(component, entry->d_name) && (!found || best.compare(entry->d_name) > 0)) {
            best = entry->d_name;
            found = true;
        }
    }
    closedir(listing);
    if (!found) {
        return std::nullopt;
    }
    return best;
}

} // namespace

std::optional<std::string> Resolve_Path(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (name.size() >= 2 && name[1] == ':') {
        return std::nullopt; // drive letter
    }
    auto is_separator = [](char c) { return c == '\\' || c == '/'; };
    if (name.size() >= 2 && is_separator(name[0]) && is_separator(name[1])) {
        return std::nullopt; // "\\server\share"
    }

    bool absolute = is_separator(name[0]);
    bool trailing = is_separator(name.back());
    std::vector<std::string> components;
    std::string current;
    // Runs of separators collapse into one split, and a trailing separator is kept on the result.
    for (char c : name) {
        if (is_separator(c)) {
            if (!current.empty()) {
                components.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        components.push_back(current);
    }

    std::string result = absolute ? "/" : "";
    bool missing = false; // once a component is missing, the rest cannot exist either
    for (size_t i = 0; i < components.size(); ++i) {
        std::string part = components[i];
        if (!missing) {
            std::optional<std::string> matched =
                Match_Component(result.empty() ? "." : result, part);
            if (matched) {
                part = *matched;
            } else {
                // After the first miss no folder is opened again and the rest keeps its case:
                // "Docs\Report.TXT" with only "docs" present gives "docs/Report.TXT".
                missing = true;
            }
        }
        result += part;
        if (i + 1 < components.size() || trailing) {
            result += '/';
        }
    }
    if (result.empty()) {
        result = ".";
    }
    return result;
}

std::string Native_Path(const char* name) {
    if (name == nullptr) {
        return std::string();
    }
    std::optional<std::string> resolved = Resolve_Path(name);
    // A refused name is returned unchanged, and a null name gives an empty string.
    return resolved ? *resolved : std::string(name);
}

} // namespace win32
