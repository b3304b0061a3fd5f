// FindFirstFileA / FindNextFileA / FindClose over a sorted snapshot of one folder.
#include "win32/files/files_internal.h"
#include "win32/handles.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every matching entry is read, stat'ed and sorted in FindFirstFileA; next is the index
// FindNextFileA returns and starts at 1 because the first entry was already handed out.
struct FindState {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Deleter given to Register_Handle; FindClose also calls it directly.
bool Close_Find(void* object) {
    delete static_cast<FindState*>(object);
    return true;
}

// Windows lets a final ".*" match an empty extension, so "*.*" lists every name.
bool Name_Matches(const std::string& pattern, const char* name) {
    if (win32::files::Pattern_Matches(pattern.c_str(), name)) {
        return true;
    }
    // Example: "*.*" fails on "README" because it needs a dot, then "*" matches it; "data.*"
    // likewise matches "data". Names with a dot get no second try.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        strchr(name, '.') == nullptr) {
        return win32::files::Pattern_Matches(pattern.substr(0, pattern.size() - 2).c_str(), name);
    }
    return false;
}

// "." and ".." first, then the rest in case-insensitive order (upper-case folding), ties by bytes.
bool Sorts_Before(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    auto rank = [](const char* name) {
        return strcmp(name, ".") == 0 ? 0 : strcmp(name, "..") == 0 ? 1 : 2;
    };
    int ra = rank(a.cFileName);
    int rb = rank(b.cFileName);
    if (ra != rb) {
        return ra < rb;
    }
    for (size_t i = 0;; ++i) {
        // Folding to upper case puts '_' after the letters, so "b" sorts before "_a".
        char ca = crt::To_Upper(a.cFileName[i]);
        char cb = crt::To_Upper(b.cFileName[i]);
        if (ca != cb) {
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        }
        if (ca == '\0') {
            break;
        }
    }
    // Names equal when folded, like "A" and "a", fall back to byte order, so "A" comes first.
    return strcmp(a.cFileName, b.cFileName) < 0;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text(pattern);
    size_t split = text.find_last_of("\\/");
    // The folder part keeps its trailing separator, and a pattern without one searches the current
    // folder.
    std::string folder = (split == std::string::npos) ? "." : text.substr(0, split + 1);
    std::string name_pattern = (split == std::string::npos) ? text : text.substr(split + 1);
    // A pattern ending in a separator has no name part and finds nothing.
    if (name_pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string native;
    if (!win32::files::Resolve(folder.c_str(), &native)) {
        return INVALID_HANDLE_VALUE;
    }
    int folder_fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
        SetLastError(errno == EACCES ? static_cast<DWORD>(ERROR_ACCESS_DENIED)
                                     : static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        return INVALID_HANDLE_VALUE;
    }
    // On success the listing owns folder_fd and closedir closes it; only the failure path closes
    // it by hand.
    DIR* listing = fdopendir(folder_fd);
    if (listing == nullptr) {
        close(folder_fd);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto* state = new FindState;
    while (struct dirent* entry = readdir(listing)) {
        // Names of MAX_PATH bytes or more are skipped so strcpy fits cFileName; matching runs
        // before any stat, so non-matching entries cost no system call.
        if (strlen(entry->d_name) >= MAX_PATH || !Name_Matches(name_pattern, entry->d_name)) {
            continue;
        }
        WIN32_FIND_DATAA found{};
        struct stat info;
        // The first fstatat follows links; a dangling link falls back to the link itself.
        if (fstatat(dirfd(listing), entry->d_name, &info, 0) != 0 &&
            fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone meanwhile
        }
        found.dwFileAttributes = win32::files::Attributes_From_Stat(info);
        win32::files::Times_From_Stat(info, &found.ftCreationTime, &found.ftLastAccessTime,
                                      &found.ftLastWriteTime);
        // Folders keep the zero size of the value-initialized record.
        if (!S_ISDIR(info.st_mode)) {
            uint64_t size = static_cast<uint64_t>(info.st_size);
            found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
            found.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        }
        strcpy(found.cFileName, entry->d_name);
        state->entries.push_back(found);
    }
    closedir(listing);
    // An empty snapshot frees the state and returns no handle.
    if (state->entries.empty()) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(state->entries.begin(), state->entries.end(), Sorts_Before);
    *data = state->entries[0];
    state->next = 1;
    return win32::Register_Handle(win32::HandleKind::Find, state, Close_Find);
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    // A null result from Find_Handle and a null data pointer both give ERROR_INVALID_HANDLE.
    auto* state = static_cast<FindState*>(win32::Find_Handle(find, win32::HandleKind::Find));
    if (state == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Once the snapshot is exhausted, every further call fails with ERROR_NO_MORE_FILES.
    if (state->next >= state->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The handle is unregistered before the state is deleted; a null result gives
    // ERROR_INVALID_HANDLE.
    void* state = win32::Unregister_Handle(find, win32::HandleKind::Find);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Close_Find(state);
    return TRUE;
}
