// File and folder calls by name: delete, move, copy, attributes, folders, temporary names.
#include "win32/files/files_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using win32::files::Error_From_Errno;
using win32::files::Resolve;

namespace {

// Copies a result text into a caller's buffer the way the Get...A calls do: the length without
// the terminator when it fits, else the size needed with the terminator.
DWORD Copy_Out(const std::string& text, LPSTR buffer, DWORD size) {
    // Example: "abc" with size 3 returns 4 and writes nothing; with size 4 it copies 4 bytes and
    // returns 3. A null buffer is a size query.
    if (buffer == nullptr || size <= text.size()) {
        return static_cast<DWORD>(text.size() + 1);
    }
    memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace

BOOL DeleteFileA(LPCSTR name) {
    std::string native;
    if (!Resolve(name, &native)) {
        return FALSE;
    }
    struct stat info;
    // lstat, so a symbolic link to a folder is unlinked like a file; a real folder gives
    // ERROR_ACCESS_DENIED instead of unlink's error.
    if (lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(native.c_str()) != 0) {
        SetLastError(Error_From_Errno(errno, native));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR target) {
    std::string from;
    std::string to;
    if (!Resolve(existing, &from) || !Resolve(target, &to)) {
        return FALSE;
    }
    struct stat info;
    // Checking the source first makes a missing source report its own path's error rather than one
    // for the target.
    if (lstat(from.c_str(), &info) != 0) {
        SetLastError(Error_From_Errno(errno, from));
        return FALSE;
    }
    // The target must not exist (in any case spelling: the path layer found it if it does).
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The file system cannot refuse atomically; check, then rename.
            if (lstat(to.c_str(), &info) == 0) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return FALSE;
            }
            if (rename(from.c_str(), to.c_str()) == 0) {
                return TRUE;
            }
            error = errno;
        }
        // EEXIST becomes ERROR_ALREADY_EXISTS rather than the ERROR_FILE_EXISTS of the general
        // mapping; other errors are mapped against the target path.
        SetLastError(error == EEXIST ? static_cast<DWORD>(ERROR_ALREADY_EXISTS)
                                     : Error_From_Errno(error, to));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    // Without MOVEFILE_REPLACE_EXISTING this is a plain MoveFileA; no other flag bit is looked at.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        return MoveFileA(existing, target);
    }
    std::string from;
    std::string to;
    if (!Resolve(existing, &from) || !Resolve(target, &to)) {
        return FALSE;
    }
    struct stat info;
    // A folder target is refused as ERROR_ACCESS_DENIED before rename is tried; an existing file
    // target is replaced by rename.
    if (lstat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        SetLastError(Error_From_Errno(errno, from));
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
    std::string from;
    std::string to;
    if (!Resolve(existing, &from) || !Resolve(target, &to)) {
        return FALSE;
    }
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        SetLastError(Error_From_Errno(errno, from));
        return FALSE;
    }
    struct stat info;
    // A failing fstat and a folder source both give ERROR_ACCESS_DENIED.
    if (fstat(source, &info) != 0 || S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        close(source);
        return FALSE;
    }
    // fail_if_exists uses O_EXCL, so an existing target fails with EEXIST, mapped to
    // ERROR_FILE_EXISTS; otherwise the target is truncated. The 0666 mode is reduced by the umask.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
    int dest = open(to.c_str(), flags, 0666);
    if (dest < 0) {
        SetLastError(Error_From_Errno(errno, to));
        close(source);
        return FALSE;
    }
    char block[65536];
    bool ok = true;
    int error = 0;
    for (;;) {
        ssize_t got = read(source, block, sizeof(block));
        // Interrupted reads are retried; a return of 0 ends the copy with success, a negative one
        // fails it, and errno is only used when ok is false.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = (got == 0);
            error = errno;
            break;
        }
        ssize_t done = 0;
        // write may take fewer bytes than asked, so the loop runs until the whole block is out.
        while (done < got) {
            ssize_t put = write(dest, block + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put < 0) {
                ok = false;
                error = errno;
                break;
            }
            done += put;
        }
        if (!ok) {
            break;
        }
    }
    if (ok) {
        // The copy keeps the last-write time, as on Windows.
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        // Access and write times are copied from the source; a failure here does not fail the
        // copy.
        futimens(dest, times);
    }
    close(source);
    // A close failure counts only when the copy had succeeded so far, so the first error is the
    // one reported. On failure the partly written target stays in place.
    if (close(dest) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        SetLastError(Error_From_Errno(error, to));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
    std::string native;
    if (!Resolve(name, &native)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    // stat follows links, so a link reports the attributes of what it points to.
    if (stat(native.c_str(), &info) != 0) {
        SetLastError(Error_From_Errno(errno, native));
        return INVALID_FILE_ATTRIBUTES;
    }
    return win32::files::Attributes_From_Stat(info);
}

BOOL CreateDirectoryA(LPCSTR name, void*) {
    std::string native;
    if (!Resolve(name, &native)) {
        return FALSE;
    }
    // The security argument is ignored; the 0777 mode is reduced by the umask.
    if (mkdir(native.c_str(), 0777) != 0) {
        int error = errno;
        // ENOENT means a missing parent and is reported as ERROR_PATH_NOT_FOUND without the folder
        // check of the general mapping.
        SetLastError(error == EEXIST   ? static_cast<DWORD>(ERROR_ALREADY_EXISTS)
                     : error == ENOENT ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                       : Error_From_Errno(error, native));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    std::string native;
    if (!Resolve(name, &native)) {
        return FALSE;
    }
    if (rmdir(native.c_str()) != 0) {
        int error = errno;
        // A name that is not a folder gives ERROR_DIRECTORY; a folder with entries maps through
        // ENOTEMPTY to ERROR_DIR_NOT_EMPTY.
        SetLastError(error == ENOTDIR ? win32::files::ERROR_DIRECTORY
                                      : Error_From_Errno(error, native));
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    // getcwd with a null buffer allocates the text, freed below; the result is a Linux path with
    // '/' separators.
    char* folder = getcwd(nullptr, 0);
    if (folder == nullptr) {
        SetLastError(Error_From_Errno(errno));
        return 0;
    }
    std::string text(folder);
    free(folder);
    return Copy_Out(text, buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR name) {
    std::string native;
    if (!Resolve(name, &native)) {
        return FALSE;
    }
    if (chdir(native.c_str()) != 0) {
        int error = errno;
        SetLastError(error == ENOTDIR ? win32::files::ERROR_DIRECTORY
                                      : Error_From_Errno(error, native));
        return FALSE;
    }
    return TRUE;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* folder = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, and a trailing '/' is added: "/var/tmp" becomes
    // "/var/tmp/".
    std::string text = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    if (text.back() != '/') {
        text += '/';
    }
    return Copy_Out(text, buffer, size);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR result) {
    if (path == nullptr || result == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder(path);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
        // The added separator follows the caller's style: a path containing any backslash gets a
        // backslash, otherwise '/'.
        folder += (folder.find('\\') != std::string::npos) ? '\\' : '/';
    }
    std::string start = folder + std::string(prefix != nullptr ? prefix : "").substr(0, 3);
    // Room for four hex digits, ".tmp" and the terminator.
    if (start.size() + 9 > MAX_PATH) {
        SetLastError(win32::files::ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    auto make_name = [&](UINT number) {
        char tail[16];
        // Only the low 16 bits are used and %X does not pad, so 26 becomes "1A.tmp".
        snprintf(tail, sizeof(tail), "%X.tmp", number & 0xFFFFu);
        return start + tail;
    };
    // A nonzero `unique` only builds the name: no file is created and nothing checks whether it
    // exists.
    if (unique != 0) {
        std::string name = make_name(unique);
        memcpy(result, name.c_str(), name.size() + 1);
        return unique & 0xFFFFu;
    }
    // Pick numbers from the clock and create the first file that does not exist yet.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The start mixes the microseconds of the clock with the process id; the loop steps from
    // there, skipping 0, so each 16-bit value is tried at most once.
    UINT number = static_cast<UINT>((now.tv_nsec / 1000) ^ getpid()) & 0xFFFFu;
    for (int tries = 0; tries < 0x10000; ++tries) {
        number = (number + 1) & 0xFFFFu;
        if (number == 0) {
            continue;
        }
        std::string name = make_name(number);
        std::string native;
        // Each candidate goes through the path layer so a file existing in another case spelling
        // is found; `result` gets the caller-style name, not the native one.
        if (!Resolve(name.c_str(), &native)) {
            return 0;
        }
        int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            memcpy(result, name.c_str(), name.size() + 1);
            return number;
        }
        // Only EEXIST moves on to the next number; any other error ends the search.
        if (errno != EEXIST) {
            SetLastError(Error_From_Errno(errno, native));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetModuleFileNameA(void* module, LPSTR buffer, DWORD size) {
    if (module != nullptr) {
        SetLastError(win32::files::ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[4096];
    // readlink does not terminate its output, so one byte is kept free for the terminator.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length < 0) {
        SetLastError(Error_From_Errno(errno));
        return 0;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(win32::files::ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Example: a 10-byte path with size 5 copies 4 bytes plus a terminator and returns 5.
    if (static_cast<DWORD>(length) >= size) {
        // Cut to fit, terminated, as current Windows does.
        memcpy(buffer, path, size - 1);
        buffer[size - 1] = '\0';
        SetLastError(win32::files::ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path, static_cast<size_t>(length));
    buffer[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}
