/*
 * Saves a file all or nothing on POSIX calls. The name constructor resolves the name and follows
 * links, then Begin checks the target and opens a temporary beside it; Write and Set_Write_Time
 * act on that descriptor, and Commit syncs, closes and renames it over the target, or on failure
 * removes it and reports. Fail keeps only the first error, and every later step skips its work
 * once error_ is set. The destructor's Abandon has nothing left to do after a Commit, which has
 * closed the descriptor and cleared the temporary name.
 */
#include "win32/files/file_replacement.h"

#include "win32/files/files_internal.h"
#include "win32/files/path.h"
#include "win32/files/regular_file.h"
#include "win32/files/whole_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace win32 {
namespace {

constexpr int MAX_LINK_HOPS = 40;
constexpr int TEMPORARY_NAME_TRIES = 100;

// "<target>.tmp-<pid>-<n>", n counting up in this process.
std::string Fresh_Temporary_Name(const std::string& target) {
    // The counter is atomic so threads in this process get distinct numbers; the pid keeps other
    // processes' names apart, and O_EXCL catches any name still taken.
    static std::atomic<uint64_t> counter{0};
    return target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

} // namespace

std::string Folder_Of(const std::string& path) {
    // Examples: "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void Sync_Folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string Follow_Links(const std::string& path) {
    std::string current = path;
    // Each hop replaces current with the link's target, a relative target being read against the
    // link's own folder; a missing path or one that is not a link ends the walk.
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        // readlink writes no terminator, so the buffer is cut to the length it returns.
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0) {
            return current;
        }
        target.resize(static_cast<size_t>(length));
        current = target.front() == '/' ? target : Folder_Of(current) + "/" + target;
    }
    return current; // a loop: stat reports ELOOP
}

FileReplacement::FileReplacement(const char* name, const char* writer)
    : name_(name != nullptr ? name : ""), writer_(writer) {
    const std::optional<std::string> native = Resolve_Path(name_);
    // When resolution fails, Begin is skipped: fd_ stays -1, so every Write answers false and
    // Commit fails with ENOENT.
    if (!native) {
        Fail(ENOENT, "the name is refused");
        return;
    }
    target_ = Follow_Links(*native);
    Begin();
}

FileReplacement::FileReplacement(const std::string& native_target, const std::string& temporary)
    : name_(native_target), target_(native_target), temporary_(temporary) {
    Begin();
}

FileReplacement::~FileReplacement() {
    Abandon();
}

void FileReplacement::Begin() {
    struct stat old {};
    mode_t mode = 0666; // less the umask, at the open
    if (stat(target_.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL,
                 std::string("it is ") + Kind_Of(old.st_mode) + ", not a regular file");
            return;
        }
        // access tests the target itself, so a target this user may not write is refused even
        // where rename in a writable folder would have replaced it.
        if (access(target_.c_str(), W_OK) != 0) {
            Fail(errno);
            return;
        }
        target_exists_ = true;
        // The permission bits, setuid, setgid and sticky included, are carried over to the new
        // file.
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        Fail(errno);
        return;
    }
    // A caller's temporary is opened once with O_TRUNC; a fresh name uses O_EXCL and, when taken,
    // is replaced by the next counter value, up to 100 tries.
    const bool fresh = temporary_.empty();
    for (int attempt = 0; fd_ < 0 && attempt < TEMPORARY_NAME_TRIES; ++attempt) {
        if (fresh) {
            temporary_ = Fresh_Temporary_Name(target_);
        }
        const int exclusive = fresh ? O_EXCL : O_TRUNC;
        // O_NOFOLLOW makes the open fail when the temporary name is a symbolic link, so the
        // contents never go anywhere but that name.
        fd_ =
            open(temporary_.c_str(), O_WRONLY | O_CREAT | exclusive | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Any error other than a taken fresh name ends the loop at once.
        if (fd_ < 0 && !(fresh && errno == EEXIST)) {
            break;
        }
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear(); // nothing of ours to remove
        Fail(error);
        return;
    }
    if (target_exists_) {
        fchmod(fd_, mode); // keep the permissions a person gave the file
    }
}

void FileReplacement::Fail(int error, std::string reason) {
    // Only the first failure is kept, so later steps failing because of it cannot overwrite the
    // cause.
    if (error_ != 0) {
        return;
    }
    // An error of 0 becomes EIO so that error_ still marks the failure.
    error_ = error != 0 ? error : EIO;
    reason_ = reason.empty() ? Describe_Errno(error_) : std::move(reason);
}

bool FileReplacement::Write(const void* data, size_t size) {
    if (error_ != 0 || fd_ < 0) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t count = write(fd_, bytes + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write returning 0 for a nonzero request is taken as a full disk (ENOSPC); EINTR just
        // retries the bytes still left.
        if (count <= 0) {
            Fail(count < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

bool FileReplacement::Set_Write_Time(const FILETIME& time) {
    if (error_ != 0 || fd_ < 0) {
        return false;
    }
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    files::Unix_From_File_Time(time, &seconds, &nanoseconds);
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>(nanoseconds);
    // Access and modification time get the same value.
    times[1] = times[0];
    if (futimens(fd_, times) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

bool FileReplacement::Commit(std::string_view lost) {
    // The data is synced before the rename so the target never names a file whose contents have
    // not reached the disk.
    if (error_ == 0 && fsync(fd_) != 0) {
        Fail(errno);
    }
    // The descriptor is closed even after a failure; an error that close reports also counts.
    if (fd_ >= 0) {
        if (close(fd_) != 0) {
            Fail(errno);
        }
        fd_ = -1;
    }
    // rename swaps the target in one step, so readers see either the whole old file or the whole
    // new one.
    if (error_ == 0 && rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
    }
    // Abandon removes the temporary before Report, so the target is left as it was.
    if (error_ != 0) {
        Abandon();
        Report(lost);
        return false;
    }
    // Clearing the name keeps the destructor's Abandon from unlinking anything by that name again.
    temporary_.clear();
    // The folder sync makes the rename itself durable; its failure is not reported.
    Sync_Folder(Folder_Of(target_));
    return true;
}

void FileReplacement::Abandon() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void FileReplacement::Report(std::string_view lost) const {
    if (writer_ == nullptr) {
        return;
    }
    // Example: lost "12 frames not written" with an existing target gives "12 frames not written,
    // the old file is left as it was".
    std::string outcome(lost);
    if (!outcome.empty()) {
        outcome += ", ";
    }
    outcome += target_exists_ ? "the old file is left as it was" : "no file was made";
    Report_Not_Written(writer_, name_, reason_, outcome);
}

} // namespace win32
