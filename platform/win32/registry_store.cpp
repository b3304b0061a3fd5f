/*
 * Keeps one cached Key tree mirroring the registry file and keeps it in step with the disk. Read
 * and Write call Path, then Refresh, which compares the file's current stat identity with the one
 * recorded at the last load and reparses only when they differ. Write takes an flock on a side
 * lock file and refreshes under that lock. It then runs the caller's change and, if anything
 * changed, rewrites the whole file through a temporary file, fsync and rename. A file that fails
 * to read or parse is renamed aside with a timestamp; if that rename fails, damaged_in_place_
 * blocks further writes.
 */
#include "win32/registry_store.h"

#include "win32/debug.h"
#include "win32/registry_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace win32 {

void Registry_Store_Reset() {
    registry::Store::Instance().Reset();
}

// Takes the store mutex because Path may fill path_ on first use.
std::string Registry_Store_Path() {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    return store.Path();
}

} // namespace win32

namespace win32::registry {

namespace {

// Tries these in order: a non-empty VNCONFIG_REGISTRY used as is, an absolute XDG_CONFIG_HOME,
// HOME, the password entry's home folder, and finally the current folder. Example:
// XDG_CONFIG_HOME=/cfg gives /cfg/valdrenn/registry.reg, while a relative value such as cfg is
// ignored.
std::string Find_Path() {
    const char* file = std::getenv("VNCONFIG_REGISTRY");
    if (file != nullptr && *file != 0) {
        return file;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/valdrenn/registry.reg";
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != 0) {
        home = variable;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    return (home.empty() ? std::string(".") : home) + "/.config/valdrenn/registry.reg";
}

// Example: /a/r.reg gives /a, /r.reg gives /, and r.reg gives the current folder ".".
std::string Folder_Of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// strerrordesc_np returns null for an unknown number, in which case the number itself is shown.
std::string Describe(int error) {
    const char* text = strerrordesc_np(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

// Maps errno values to Windows error codes; any errno not listed becomes ERROR_WRITE_FAULT.
LONG Error_Code(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    default:
        return ERROR_WRITE_FAULT;
    }
}

void Report(const std::string& text) {
    OutputDebugStringA(("Registry: " + text + "\n").c_str());
}

// Creates the folder and its parents (mode 0700). Returns 0 or an errno value.
int Make_Folders(const std::string& folder) {
    // An existing path needs no work, but it must be a folder.
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    // The search starts at 1 so that an absolute path never tries to make an empty prefix.
    // Example: /a/b makes /a, then /a/b. EEXIST is accepted because parent folders usually exist
    // already.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    // The final stat confirms that whatever now stands at the path is a folder, whoever created
    // it.
    if (stat(folder.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Syncs the folder so that a rename inside it survives a crash. A failure here is ignored.
void Sync_Folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Whole file and its identity. Returns 0 or an errno value.
int Read_File(const std::string& path, std::string& bytes, struct stat& info) {
    // The stat comes from the open descriptor, so the identity describes the same file whose bytes
    // are read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // Anything that is not a regular file, folder or device alike, is reported as EISDIR.
        error = EISDIR;
    }
    bytes.clear();
    char buffer[65536];
    while (error == 0) {
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = errno;
        } else if (count == 0) {
            break;
        } else {
            bytes.append(buffer, static_cast<size_t>(count));
        }
    }
    close(fd);
    return error;
}

// An exclusive flock on "<file>.lock", held for the object's life.
class FileLock {
public:
    // Blocks until the exclusive lock is held, retrying after signals. On failure, Error gives the
    // errno and no descriptor is kept. O_NOFOLLOW refuses a symbolic link at the lock path.
    explicit FileLock(const std::string& path) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            close(fd_); // releases the lock
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Formats year, month, day, a dash, then hour, minute and second in UTC. tm_year counts from 1900
// and tm_mon from 0, hence the additions.
std::string Utc_Stamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

} // namespace

// Two missing files compare equal whatever their other fields hold. The change time is compared
// too, so a rewrite that restores the size and modification time still counts as a change.
bool Store::FileId::operator==(const FileId& other) const {
    if (exists != other.exists) {
        return false;
    }
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size &&
            modified.tv_sec == other.modified.tv_sec &&
            modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
            changed.tv_nsec == other.changed.tv_nsec);
}

Store& Store::Instance() {
    static Store store;
    return store;
}

// Copying device and inode as well as size and times means both a replaced file (new inode) and an
// in-place edit change the identity.
Store::FileId Store::Identify(const struct stat& info) {
    FileId id;
    id.exists = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.modified = info.st_mtim;
    id.changed = info.st_ctim;
    return id;
}

// Any stat failure, not only a missing file, yields the empty identity.
Store::FileId Store::Stat_File() const {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        return FileId{};
    }
    return Identify(info);
}

// The path is found once and kept until Reset clears it, so environment changes after the first
// call have no effect.
const std::string& Store::Path() {
    if (path_.empty()) {
        path_ = Find_Path();
    }
    return path_;
}

// Clearing path_ makes the next Path call read the environment again, and clearing loaded_ makes
// the next Refresh read the file.
void Store::Reset() {
    std::lock_guard lock(mutex_);
    path_.clear();
    loaded_ = false;
    id_ = FileId{};
    root_.Clear();
    damaged_in_place_ = false;
}

// Uses the identity recorded at the last load or write, not a fresh stat. Example: a modification
// time of 0 seconds past 1970 gives 11644473600 × 10,000,000 = 116444736000000000.
uint64_t Store::Last_Write_Time() {
    if (!id_.exists) {
        return 0;
    }
    constexpr uint64_t Seconds_1601_To_1970 = 11644473600ull;
    return (static_cast<uint64_t>(id_.modified.tv_sec) + Seconds_1601_To_1970) * 10000000ull +
           static_cast<uint64_t>(id_.modified.tv_nsec) / 100;
}

// Path must run first because Refresh reads path_ directly. Neither this function nor Write takes
// the mutex itself.
const Key& Store::Read() {
    Path();
    Refresh(false);
    return root_;
}

void Store::Refresh(bool locked) {
    const FileId now = Stat_File();
    // A cached, unchanged file is reused. The exception is a file known to be damaged, which is
    // read again whenever the caller holds the file lock.
    if (loaded_ && now == id_ && !(damaged_in_place_ && locked)) {
        return;
    }
    std::string bytes;
    struct stat info {};
    const int read_error = now.exists ? Read_File(path_, bytes, info) : ENOENT;
    // A file that is missing, or that vanishes between the stat and the open, means an empty
    // registry rather than a damaged one.
    if (read_error == ENOENT) {
        root_.Clear();
        id_ = FileId{};
        loaded_ = true;
        damaged_in_place_ = false;
        return;
    }
    // Parsing into a fresh tree leaves root_ untouched until the whole file has parsed.
    Key fresh;
    ParseError error;
    if (read_error == 0 && Parse_Registry_File(bytes, fresh, &error)) {
        root_ = std::move(fresh);
        id_ = Identify(info);
        loaded_ = true;
        damaged_in_place_ = false;
        return;
    }
    // The folder must exist because the lock file sits beside the registry file. With the lock
    // held, Refresh(true) never reaches this branch again, so the recursion is one level deep. If
    // the folder or the lock cannot be obtained, the file is set aside without the lock.
    if (!locked && Make_Folders(Folder_Of(path_)) == 0) {
        // Look again under the lock: another process may be replacing the file right now.
        FileLock lock(path_ + ".lock");
        if (lock.Error() == 0) {
            Refresh(true);
            return;
        }
    }
    std::string reason;
    if (read_error != 0) {
        reason = "cannot be read: " + Describe(read_error);
    } else if (error.line != 0) {
        reason = "line " + std::to_string(error.line) + ": " + error.reason;
    } else {
        reason = error.reason;
    }
    root_.Clear();
    loaded_ = true;
    // On success the file has been moved away, so the new stat is normally the empty identity, and
    // a later Write creates a fresh file.
    if (Set_Aside(reason)) {
        id_ = Stat_File();
        damaged_in_place_ = false;
    } else {
        // Recording the damaged file's identity keeps Read from reparsing it on every call. info
        // is filled only when the read succeeded, hence now is used after a read error.
        id_ = read_error != 0 ? now : Identify(info);
        damaged_in_place_ = true;
    }
}

bool Store::Set_Aside(const std::string& reason) {
    const std::string stamp = Utc_Stamp();
    int error = 0;
    // Tries up to 100 names; a repeat within the same second adds -1, -2 and so on. Any error
    // other than EEXIST stops the loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = path_ + ".damaged-" + stamp +
                                  (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        int result = renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        // Where RENAME_NOREPLACE is unsupported, renameat2 fails with EINVAL or ENOSYS. The
        // fallback turns an existing target name into EEXIST so that the loop moves on to the next
        // suffix.
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // The file system cannot refuse to replace: look first (writers hold the lock).
            struct stat info {};
            if (lstat(aside.c_str(), &info) == 0) {
                errno = EEXIST;
            } else {
                result = rename(path_.c_str(), aside.c_str());
            }
        }
        if (result == 0) {
            Sync_Folder(Folder_Of(path_));
            Report(path_ + " is damaged (" + reason + "); it was kept as " + aside +
                   " and the registry starts empty.");
            return true;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    Report(path_ + " is damaged (" + reason + ") and could not be set aside (" + Describe(error) +
           "); the registry reads as empty and changes are not saved until the file is moved.");
    return false;
}

int Store::Replace_File(const std::string& text) {
    // The whole text goes into path_.tmp first, so the registry file is only ever replaced by a
    // complete one. O_TRUNC discards anything left over from an earlier failed attempt.
    const std::string temporary = path_ + ".tmp";
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    struct stat old {};
    if (stat(path_.c_str(), &old) == 0) {
        // The 07777 mask keeps the permissions plus the setuid, setgid and sticky bits. A file
        // created fresh keeps 0666 less the umask.
        fchmod(fd, old.st_mode & 07777); // keep the mode a person gave the file
    }
    size_t done = 0;
    // Loops over partial writes and retries after EINTR.
    while (error == 0 && done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) {
            error = errno;
        } else if (count > 0) {
            done += static_cast<size_t>(count);
        }
    }
    // The data must reach the disk before the rename makes it the registry file.
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), path_.c_str()) != 0) {
        error = errno;
    }
    // On any failure, the temporary file is removed and the existing registry file is left as it
    // was.
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    Sync_Folder(Folder_Of(path_));
    return 0;
}

// The order of steps matters. The folder must exist before the lock file can be opened, and
// Refresh runs under the lock so that another process's change is loaded before this change is
// applied, not overwritten.
LONG Store::Write(const Change& change) {
    Path();
    if (const int error = Make_Folders(Folder_Of(path_)); error != 0) {
        Report("cannot make the folder for " + path_ + ": " + Describe(error));
        return Error_Code(error);
    }
    FileLock lock(path_ + ".lock");
    if (lock.Error() != 0) {
        Report("cannot lock " + path_ + ".lock: " + Describe(lock.Error()));
        return Error_Code(lock.Error());
    }
    Refresh(true);
    if (damaged_in_place_) {
        // A damaged file that could not be set aside is never overwritten.
        return ERROR_ACCESS_DENIED;
    }
    bool changed = false;
    // change edits root_ in place and sets changed. When it reports no change, the file is not
    // touched and its result is returned as is.
    const LONG result = change(root_, changed);
    if (!changed) {
        return result;
    }
    if (const int error = Replace_File(Format_Registry_File(root_)); error != 0) {
        Report("cannot write " + path_ + ": " + Describe(error));
        loaded_ = false; // read the file again: the change did not happen
        root_.Clear();
        return Error_Code(error);
    }
    // Recording the identity of the file just written keeps the next Refresh from parsing it
    // again. The file lock is released when lock goes out of scope after this point.
    id_ = Stat_File();
    return result;
}

} // namespace win32::registry
