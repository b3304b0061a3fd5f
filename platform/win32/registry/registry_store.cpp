#include "win32/registry/registry_store.h"

#include "bytes/byte_order.h"
#include "win32/debug/debug.h"
#include "win32/files/file_replacement.h"
#include "win32/files/regular_file.h"
#include "win32/files/whole_file.h"
#include "win32/registry/registry_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace win32 {

// Store::Reset takes the store's mutex itself.
void Registry_Store_Reset() {
    registry::Store::Instance().Reset();
}

// Each of these wrappers holds the recursive mutex, so a thread that already holds it for a
// registry call can still use them.
std::string Registry_Store_Path() {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    return store.Path();
}

LONG Registry_Store_Failure() {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    return store.Failure();
}

void Registry_Store_Clear_Failure() {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    store.Clear_Failure();
}

uint64_t Registry_Store_Rewrites() {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    return store.Rewrites();
}

// Identities taken after this use the new step; one taken before may compare unequal to the next
// look, which costs one extra read.
void Registry_Store_Set_Time_Step(int64_t nanoseconds) {
    registry::Store& store = registry::Store::Instance();
    std::lock_guard lock(store.Mutex());
    store.Set_Time_Step(nanoseconds);
}

} // namespace win32

namespace win32::registry {

namespace {

// Looks in this order: a non-empty VNCONFIG_REGISTRY taken as written, XDG_CONFIG_HOME only when
// it is absolute, HOME, the password entry's home folder, and finally "."; HOME=/home/u gives
// /home/u/.config/valdrenn/registry.reg.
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
        // When the entry does not fit the 4096-byte buffer or there is none, home stays empty and
        // the path falls back to the current folder.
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

// Maps an errno to the Win32 code a registry call returns; any errno not listed becomes
// ERROR_WRITE_FAULT.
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
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    // The search starts at 1 so that a leading "/" never yields an empty prefix: "/a/b" makes "/a"
    // and then "/a/b". prefix is empty only when folder itself is empty.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        // EEXIST is passed over, so existing parents and a folder made at the same moment by
        // another process are not errors; the stat below then checks that the result really is a
        // folder.
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    if (stat(folder.c_str(), &info) != 0) {
        return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// No write permission for this user; root is held to the mode bits.
bool Is_Read_Only(const std::string& path, const struct stat& info) {
    // access() alone lets root write anything, so the mode bits are checked first: a 0444 file
    // counts as read-only even for root.
    return (info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// Whole file and its identity, without blocking on anything that is not a regular file (info
// then tells what it is and nothing is read). Returns 0 or an errno value; EFBIG, with nothing
// read, for a file larger than its bound.
int Read_File(const std::string& path, std::string& bytes, struct stat& info) {
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO; fstat on this descriptor makes info
    // describe what was actually opened, not what an earlier stat saw.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && S_ISREG(info.st_mode)) {
        error = Read_Bounded(fd, Registry_File_Bound.Bytes(), bytes);
    }
    close(fd);
    return error;
}

// The count of rewrites kept in the first 8 bytes of the lock file; 0 when there is none.
uint64_t Read_Generation(int fd) {
    uint8_t bytes[8] = {};
    // A short read, as from a lock file that was just created and is still empty, counts as
    // generation 0.
    return pread(fd, bytes, sizeof(bytes), 0) == sizeof(bytes) ? ByteOrder::Get_U64(bytes) : 0;
}

uint64_t Read_Generation(const std::string& lock_path) {
    // A missing lock file, or one that is a symbolic link (O_NOFOLLOW), reads as generation 0.
    const int fd = open(lock_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const uint64_t generation = Read_Generation(fd);
    close(fd);
    return generation;
}

// An exclusive flock on "<file>.lock", held for the object's life.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        // The first writer creates the lock file with mode 0600. flock blocks until other holders
        // let go and is retried when a signal interrupts it; on any other failure fd_ is -1 and
        // error_ keeps the errno.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0600);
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

    // Counts one more rewrite of the file. Should this fail, readers still see the file's
    // identity change, and writers read the file again anyway.
    void Advance() {
        uint8_t bytes[8];
        // This read-then-write of the counter is only correct because the caller holds the
        // exclusive flock: an empty lock file goes from 0 to 1.
        ByteOrder::Put_U64(bytes, Read_Generation(fd_) + 1);
        const ssize_t written = pwrite(fd_, bytes, sizeof(bytes), 0);
        static_cast<void>(written);
    }

private:
    int fd_ = -1;
    int error_ = 0;
};

// UTC time as year, month, day, a dash, then hour, minute and second, all as fixed-width digits.
// Set_Aside uses it in the name of a damaged copy.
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

// Applies one pending change; false when it changed nothing (or its key is gone).
bool Apply(Key& root, const PendingChange& change) {
    // Used both on the cached view and on the tree read under the lock; a change whose key has
    // been deleted does nothing and reports false.
    Key* key = Find_Key(root, change.path);
    if (key == nullptr) {
        return false;
    }
    return change.remove ? key->Delete_Value(change.name)
                         : key->Set_Value(change.name, change.type, change.data);
}

} // namespace

bool Store::FileId::operator==(const FileId& other) const {
    // The generation is compared even when the file is missing, so a rewrite counted in the lock
    // file still shows. Two missing files with the same generation are equal whatever their other
    // fields hold.
    if (exists != other.exists || generation != other.generation) {
        return false;
    }
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size &&
            mode == other.mode && modified.tv_sec == other.modified.tv_sec &&
            modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
            changed.tv_nsec == other.changed.tv_nsec);
}

Store& Store::Instance() {
    // A function-local static is built once, on first use, and its construction is thread-safe.
    static Store store;
    return store;
}

Store::FileId Store::Identify(const struct stat& info, uint64_t generation) const {
    // Rounds each time down to a multiple of time_step_. With a 1 s step, 5.7 s gives a total of
    // 5700000000 ns, minus 700000000, which is 5 s and 0 ns.
    const auto coarse = [this](timespec time) {
        if (time_step_ > 0) {
            constexpr int64_t NANOSECONDS = 1000000000;
            int64_t total = static_cast<int64_t>(time.tv_sec) * NANOSECONDS + time.tv_nsec;
            total -= total % time_step_;
            time.tv_sec = static_cast<time_t>(total / NANOSECONDS);
            time.tv_nsec = static_cast<long>(total % NANOSECONDS);
        }
        return time;
    };
    FileId id;
    id.exists = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.mode = info.st_mode;
    id.modified = coarse(info.st_mtim);
    id.changed = coarse(info.st_ctim);
    id.generation = generation;
    return id;
}

Store::FileId Store::Current_Id() const {
    // Reads the generation before stat, in the same order as Load, so a rewrite that falls between
    // the two shows up on the next look.
    const uint64_t generation = Read_Generation(target_ + ".lock");
    struct stat info {};
    if (stat(target_.c_str(), &info) != 0) {
        FileId none;
        none.generation = generation;
        return none;
    }
    return Identify(info, generation);
}

const std::string& Store::Path() {
    // Found once and cached; Reset clears it, so the environment is read again.
    if (path_.empty()) {
        path_ = Find_Path();
    }
    return path_;
}

std::string Store::Named() const {
    return target_ == path_ ? path_ : path_ + " (a link to " + target_ + ")";
}

void Store::Reset() {
    // Pending changes are written before clearing, because the clear would drop them. failure_,
    // rewrites_, time_step_ and dropped_owners_ survive a Reset.
    std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
        Flush_All();
    }
    path_.clear();
    target_.clear();
    loaded_ = false;
    id_ = FileId{};
    root_.Clear();
    pending_.clear();
    refusal_ = Refusal::None;
    refusal_reason_.clear();
    refusal_reported_ = false;
}

uint64_t Store::Last_Write_Time() {
    if (!id_.exists) {
        return 0;
    }
    // The seconds between the FILETIME epoch and the Unix epoch. tv_sec 0 gives 11644473600 ×
    // 10000000 = 116444736000000000. The value comes from id_ as last loaded, so it is not read
    // again here and is rounded when a time step is set.
    constexpr uint64_t SECONDS_1601_TO_1970 = 11644473600ull;
    return (static_cast<uint64_t>(id_.modified.tv_sec) + SECONDS_1601_TO_1970) * 10000000ull +
           static_cast<uint64_t>(id_.modified.tv_nsec) / 100;
}

const Key& Store::Read() {
    // The cache stands only while the path still leads to the same target and the identity plus
    // generation are unchanged. Otherwise the file is loaded without the lock and the view is
    // rebuilt.
    if (loaded_ && Follow_Links(Path()) == target_ && Current_Id() == id_) {
        return root_;
    }
    Key tree;
    Load(tree, false);
    Show(std::move(tree));
    return root_;
}

void Store::Show(Key&& tree) {
    root_ = std::move(tree);
    // A pending change whose key is gone is skipped here but stays in pending_ until a flush
    // writes or drops it.
    for (const PendingChange& change : pending_) {
        Apply(root_, change);
    }
}

void Store::Set_Refusal(Refusal refusal, const std::string& reason) {
    // The reported flag is reset only when the refusal or its reason changes, so a refusal seen
    // again on every reload is reported once.
    if (refusal != refusal_ || reason != refusal_reason_) {
        refusal_reported_ = false;
    }
    refusal_ = refusal;
    refusal_reason_ = reason;
    if (refusal == Refusal::Damaged_In_Place) {
        refusal_reported_ = true; // Set_Aside told
    }
    // Unusable is told at once, since it also empties the registry. Read_Only is told only when
    // Refuse turns a write away.
    if (refusal == Refusal::Unusable && !refusal_reported_) {
        Report(Named() + " " + reason +
               "; it is left as it is, the registry reads as empty and changes are not saved.");
        refusal_reported_ = true;
    }
}

LONG Store::Refuse() {
    if (!refusal_reported_) {
        Report(Named() + " " + refusal_reason_ +
               "; it is left as it is and changes are not saved.");
        refusal_reported_ = true;
    }
    Note_Failure(ERROR_ACCESS_DENIED);
    return ERROR_ACCESS_DENIED;
}

void Store::Note_Failure(LONG code) {
    // Keeps only the first failure until Clear_Failure.
    if (failure_ == ERROR_SUCCESS) {
        failure_ = code;
    }
}

void Store::Load(Key& tree, bool locked) {
    // loaded_ is set even when the load ends in a refusal, so Read does not retry until the file's
    // identity moves.
    tree.Clear();
    loaded_ = true;
    target_ = Follow_Links(Path());
    // The generation first: a rewrite after it shows as a newer generation on the next look.
    const uint64_t generation = Read_Generation(target_ + ".lock");
    const auto missing = [&] {
        id_ = FileId{};
        id_.generation = generation;
    };
    struct stat info {};
    if (stat(target_.c_str(), &info) != 0) {
        const int error = errno;
        missing();
        // No file, or a missing folder on the way to it, is an empty registry that can still be
        // written.
        if (error == ENOENT || error == ENOTDIR) {
            Set_Refusal(Refusal::None);
        } else {
            Set_Refusal(Refusal::Unusable, "cannot be reached (" + Describe_Errno(error) + ")");
        }
        return;
    }
    id_ = Identify(info, generation);
    std::string bytes;
    const int read_error =
        S_ISREG(info.st_mode) ? Read_File(target_, bytes, info) : 0; // never opens the others
    // The file vanished between stat and open, so it is treated as missing.
    if (read_error == ENOENT) {
        missing();
        Set_Refusal(Refusal::None);
        return;
    }
    if (read_error == EACCES || read_error == EPERM) {
        Set_Refusal(Refusal::Unusable, "cannot be read (" + Describe_Errno(read_error) + ")");
        return;
    }
    // The identity is taken again from the fstat of the opened file, so it matches the bytes that
    // were read. After any other read error it stays as stat saw it.
    if (read_error == 0) {
        id_ = Identify(info, generation);
    }
    // info comes from fstat of the opened file when it was read, so a path swapped for a
    // non-regular file between stat and open is refused here as well.
    if (!S_ISREG(info.st_mode)) {
        Set_Refusal(Refusal::Unusable,
                    std::string("is ") + Kind_Of(info.st_mode) + ", not a regular file");
        return;
    }
    ParseError error;
    if (read_error == 0 && Parse_Registry_File(bytes, tree, &error)) {
        if (Is_Read_Only(target_, info)) {
            Set_Refusal(Refusal::Read_Only, "is read-only");
        } else {
            Set_Refusal(Refusal::None);
        }
        return;
    }
    // A partly parsed tree is discarded. The second look is made while holding the lock, with
    // locked true so it goes no deeper, and Set_Aside then runs under the lock. Make_Folders comes
    // first because the lock file lives in that folder; when locking fails, the code goes on
    // without the lock.
    tree.Clear();
    if (!locked && Make_Folders(Folder_Of(target_)) == 0) {
        // Look again under the lock: another process may be replacing the file right now.
        FileLock lock(target_ + ".lock");
        if (lock.Error() == 0) {
            Load(tree, true);
            return;
        }
    }
    std::string reason;
    if (read_error == EFBIG) {
        reason = "larger than " + Describe_Size(Registry_File_Bound.Bytes()) + "; not read";
    } else if (read_error != 0) {
        reason = "cannot be read: " + Describe_Errno(read_error);
    } else if (error.line != 0) {
        reason = "line " + std::to_string(error.line) + ": " + error.reason;
    } else {
        reason = error.reason;
    }
    // A damaged or oversized file is left alone when it is read-only, because it could not be
    // replaced anyway.
    if ((read_error == 0 || read_error == EFBIG) && Is_Read_Only(target_, info)) {
        Set_Refusal(Refusal::Unusable, "is damaged (" + reason + ") and read-only");
        return;
    }
    if (Set_Aside(reason)) {
        // After the rename there is no file, so the fresh identity keeps the next Read from
        // loading again, and the empty registry can be written.
        id_ = Current_Id();
        Set_Refusal(Refusal::None);
    } else {
        Set_Refusal(Refusal::Damaged_In_Place, "is damaged");
    }
}

bool Store::Set_Aside(const std::string& reason) {
    const std::string stamp = Utc_Stamp();
    int error = 0;
    // Tries the name with the stamp alone, then "-1" up to "-99". EEXIST moves on to the next name
    // and any other error stops the loop. RENAME_NOREPLACE keeps an earlier damaged copy from
    // being overwritten.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = target_ + ".damaged-" + stamp +
                                  (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        int result =
            renameat2(AT_FDCWD, target_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // The file system cannot refuse to replace: look first (writers hold the lock).
            struct stat info {};
            if (lstat(aside.c_str(), &info) == 0) {
                errno = EEXIST;
            } else {
                result = rename(target_.c_str(), aside.c_str());
            }
        }
        if (result == 0) {
            // Syncing the folder makes the rename itself durable.
            Sync_Folder(Folder_Of(target_));
            Report(Named() + " is damaged (" + reason + "); it was kept as " + aside +
                   " and the registry starts empty.");
            return true;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    Report(Named() + " is damaged (" + reason + ") and could not be set aside (" +
           Describe_Errno(error) +
           "); the registry reads as empty and changes are not saved until the file is moved.");
    return false;
}

int Store::Replace_File(const std::string& text) {
    // The temporary name is fixed, so two writers at once would collide. Every caller holds the
    // file lock.
    FileReplacement replacement(target_, target_ + ".tmp"); // the file lock makes it ours
    replacement.Write(text);
    replacement.Commit();
    return replacement.Error();
}

LONG Store::Write(const Change& change) {
    // A non-empty refused text makes a bound refusal reported and noted as a failure.
    return Write(change, "the change is refused");
}

LONG Store::Write(const Change& change, const std::string& refused) {
    // Looked at without the lock first: a file that is refused is never locked nor opened.
    Read();
    // Damaged_In_Place is not refused here: Load under the lock below may set the file aside and
    // make it writable.
    if (refusal_ == Refusal::Read_Only || refusal_ == Refusal::Unusable) {
        return Refuse();
    }
    if (const int error = Make_Folders(Folder_Of(target_)); error != 0) {
        Report("cannot make the folder for " + Named() + ": " + Describe_Errno(error));
        Note_Failure(Error_Code(error));
        return Error_Code(error);
    }
    FileLock lock(target_ + ".lock");
    if (lock.Error() != 0) {
        Report("cannot lock " + target_ + ".lock: " + Describe_Errno(lock.Error()));
        Note_Failure(Error_Code(lock.Error()));
        return Error_Code(lock.Error());
    }
    Key file;
    // Reloading under the lock means the change applies to what the file holds now. The file tree
    // holds no pending changes, so only this change is written, and Show adds the pending ones
    // back to the view.
    Load(file, true);
    if (refusal_ != Refusal::None) {
        Show(std::move(file));
        return Refuse();
    }
    bool changed = false;
    const LONG result = change(file, changed);
    // Nothing changed, so there is no rewrite and no new generation.
    if (!changed) {
        Show(std::move(file));
        return result;
    }
    const std::string text = Format_Registry_File(file);
    LONG failure = ERROR_SUCCESS;
    if (!Registry_File_Bound.Admits(text.size())) {
        if (!refused.empty()) {
            Report_Too_Large_To_Write("Registry", path_, Registry_File_Bound.Bytes(),
                                      refused + "; the file is left as it was");
        }
        failure = ERROR_NO_SYSTEM_RESOURCES;
    } else if (const int error = Replace_File(text); error != 0) {
        Report("cannot write " + Named() + ": " + Describe_Errno(error));
        failure = Error_Code(error);
    }
    if (failure != ERROR_SUCCESS) {
        // The file tree with the change is discarded and the view is cleared, so the next Read
        // shows the file as it is.
        loaded_ = false; // read the file again: the change did not happen
        root_.Clear();
        // A bound refusal with an empty refused text, the whole-registry attempt of Flush_All, is
        // neither reported nor noted, because the owner-by-owner writes that follow will be.
        if (failure != ERROR_NO_SYSTEM_RESOURCES || !refused.empty()) {
            Note_Failure(failure);
        }
        return failure;
    }
    // The generation moves while the lock is still held, and the identity is taken after it, so
    // this process's own write does not cause a reload.
    ++rewrites_;
    lock.Advance();
    id_ = Current_Id();
    Show(std::move(file));
    return result;
}

LONG Store::Defer(PendingChange change) {
    // Uses the refusal from the last load and does not read the file again.
    if (refusal_ != Refusal::None) {
        return Refuse();
    }
    // On the first deferral, a handler is registered to flush everything at normal exit, holding
    // the mutex.
    static const bool flush_at_exit = [] {
        std::atexit([] {
            Store& store = Instance();
            std::lock_guard lock(store.Mutex());
            store.Flush_All();
        });
        return true;
    }();
    static_cast<void>(flush_at_exit);
    // Applied to the view at once and kept even when its key is missing now; Show and the flush
    // try it again later.
    Apply(root_, change);
    pending_.push_back(std::move(change));
    return ERROR_SUCCESS;
}

LONG Store::Flush_Where(const std::function<bool(const PendingChange&)>& chosen,
                        const std::string& refused) {
    // When none is chosen, no lock is taken and no rewrite happens.
    if (std::none_of(pending_.begin(), pending_.end(), chosen)) {
        return ERROR_SUCCESS;
    }
    const LONG result = Write(
        [&](Key& root, bool& changed) -> LONG {
            for (const PendingChange& change : pending_) {
                if (chosen(change)) {
                    // When no chosen change alters the file, for example because all their keys
                    // were deleted, Write skips the rewrite and returns success, so they are
                    // dropped here without error.
                    changed = Apply(root, change) || changed;
                }
            }
            return ERROR_SUCCESS;
        },
        refused);
    // Unwritten changes stay pending, and in the view, for the next flush; those that would pass
    // the bound never fit, and are dropped.
    if (result == ERROR_SUCCESS || (result == ERROR_NO_SYSTEM_RESOURCES && !refused.empty())) {
        // With an empty refused text, the first attempt of Flush_All, changes refused by the bound
        // stay pending for the owner-by-owner writes.
        std::erase_if(pending_, chosen);
    }
    return result;
}

LONG Store::Flush_Owner(uintptr_t owner) {
    const auto owned = [owner](const PendingChange& change) { return change.owner == owner; };
    const auto first = std::find_if(pending_.begin(), pending_.end(), owned);
    if (first == pending_.end()) {
        return ERROR_SUCCESS;
    }
    // The bound's line names the key of the owner's first pending change.
    return Flush_Where(owned, "the values set through " + Key_Name(first->path) + " are dropped");
}

LONG Store::Flush(uintptr_t owner) {
    LONG result = Flush_Owner(owner);
    // The owner hears once that a Flush_All dropped its changes.
    const auto dropped = std::find(dropped_owners_.begin(), dropped_owners_.end(), owner);
    // Only a success or a bound refusal is replaced by the once-only answer; after any other error
    // the owner stays listed for its next flush.
    if (dropped != dropped_owners_.end() &&
        (result == ERROR_SUCCESS || result == ERROR_NO_SYSTEM_RESOURCES)) {
        dropped_owners_.erase(dropped);
        result = ERROR_NO_SYSTEM_RESOURCES;
    }
    return result;
}

LONG Store::Flush_All() {
    // One rewrite for all; should it pass the bound, one per owner, so that only the owners whose
    // changes do not fit lose them.
    const LONG result = Flush_Where([](const PendingChange&) { return true; }, {});
    if (result != ERROR_NO_SYSTEM_RESOURCES) {
        return result;
    }
    std::vector<uintptr_t> owners;
    // Owners are kept in the order their first change was made.
    for (const PendingChange& change : pending_) {
        if (std::find(owners.begin(), owners.end(), change.owner) == owners.end()) {
            owners.push_back(change.owner);
        }
    }
    LONG answer = ERROR_SUCCESS;
    for (const uintptr_t owner : owners) {
        const LONG written = Flush_Owner(owner);
        // Once a bound refusal is seen it stays the answer; otherwise the last owner's result is
        // returned. For owners A and B where only B is too large, A is written, B's changes are
        // dropped, and the result is ERROR_NO_SYSTEM_RESOURCES.
        if (answer != ERROR_NO_SYSTEM_RESOURCES) {
            answer = written;
        }
        if (written == ERROR_NO_SYSTEM_RESOURCES) {
            std::erase(dropped_owners_, owner); // told once however often dropped
            dropped_owners_.push_back(owner);
        } else if (written != ERROR_SUCCESS) {
            break; // the rest stay pending
        }
    }
    return answer;
}

} // namespace win32::registry
