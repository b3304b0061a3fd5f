/*
 * Opens files by native path only when they are regular files, and checks the mode twice. The
 * first check is stat before open, so a FIFO, socket or device that stat sees is never opened. The
 * second is fstat on the descriptor, in case the name changed in between. Admit makes each check
 * and sets errno, and the stream opener and the whole-file reader both build on Open_Regular_File.
 */
#include "win32/files/regular_file.h"

#include "win32/debug/debug.h"
#include "win32/debug/escape.h"
#include "win32/files/path.h"
#include "win32/files/whole_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

// True for a regular file; a folder is refused with EISDIR, anything else as missing, with a line.
bool Admit(const std::string& native, mode_t mode) {
    if (S_ISREG(mode)) {
        return true;
    }
    if (S_ISDIR(mode)) {
        errno = EISDIR;
        return false;
    }
    // Only kinds other than folders get a line, so a FIFO, socket or device is reported before
    // being treated as missing.
    const std::string line = "Not opened: \"" + Escape_Bytes(native) + "\" is " + Kind_Of(mode) +
                             ", not a regular file\n";
    OutputDebugStringA(line.c_str());
    errno = ENOENT;
    return false;
}

} // namespace

const char* Kind_Of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something else";
}

int Open_Regular_File(const std::string& native, int flags, mode_t mode) {
    struct stat info {};
    // A failed stat is not a refusal: open then gives its own errno, or creates the file when the
    // flags ask for it.
    if (stat(native.c_str(), &info) == 0 && !Admit(native, info.st_mode)) {
        return -1;
    }
    int fd;
    do {
        // O_NONBLOCK keeps a FIFO swapped in after stat from holding the open; it is cleared again
        // below once fstat shows a regular file.
        fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    // The name may have been replaced between the two looks.
    if (fstat(fd, &info) != 0 || !Admit(native, info.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

FILE* Open_Regular_Stream(const char* name, uint64_t max_bytes) {
    const std::string native = Native_Path(name);
    const int fd = Open_Regular_File(native, O_RDONLY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    int error = fstat(fd, &info) != 0 ? errno : 0;
    // A file of exactly max_bytes is accepted; only a larger one gets EFBIG.
    if (error == 0 && static_cast<uint64_t>(info.st_size) > max_bytes) {
        Report_Too_Large("Open_Regular_Stream", native, max_bytes);
        error = EFBIG;
    }
    FILE* file = error == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        // When fdopen itself failed its errno is kept; otherwise the earlier fstat or size error
        // is.
        error = error != 0 ? error : errno;
        close(fd);
        errno = error;
    }
    return file;
}

bool Read_Regular_File(const char* name, std::string& bytes, uint64_t max_bytes,
                       const char* reader) {
    bytes.clear();
    const std::string native = Native_Path(name);
    const int fd = Open_Regular_File(native, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const int error = Read_Bounded(fd, max_bytes, bytes);
    close(fd);
    if (error == EFBIG) {
        Report_Too_Large(reader, native, max_bytes);
    }
    errno = error;
    return error == 0;
}

} // namespace win32
