// CreateFileA and the calls on an open file handle. CreateFileA opens regular files only
// (regular_file.h): a FIFO, a device or a socket fails as a missing file, with a line on the
// debugger output; a folder with ERROR_ACCESS_DENIED.
#include "win32/files/files_internal.h"
#include "win32/files/regular_file.h"
#include "win32/handles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using win32::files::Error_From_Errno;
using win32::files::OpenFile;

namespace {

// Close callback for the handle table: the OpenFile is freed whatever close answers, and EINTR
// counts as success because on Linux the descriptor is released even then.
bool Close_File(void* object) {
    auto* file = static_cast<OpenFile*>(object);
    int result = close(file->fd);
    // errno is taken before the delete so that freeing cannot disturb it.
    int error = errno;
    delete file;
    if (result != 0 && error != EINTR) {
        SetLastError(Error_From_Errno(error));
        return false;
    }
    return true;
}

// A null answer sets ERROR_INVALID_HANDLE, so each caller just returns its failure value.
OpenFile* Find_File(HANDLE handle) {
    auto* file = static_cast<OpenFile*>(win32::Find_Handle(handle, win32::HandleKind::File));
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

} // namespace

// The share mode, security attributes and template handle are ignored.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD disposition, DWORD attributes,
                   HANDLE) {
    std::string native;
    if (!win32::files::Resolve(name, &native)) {
        return INVALID_HANDLE_VALUE;
    }
    bool reading = (access & GENERIC_READ) != 0;
    bool writing = (access & GENERIC_WRITE) != 0;
    // Both access bits give O_RDWR, write alone O_WRONLY, and neither (such as 0) O_RDONLY.
    int flags = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
    // OPEN_EXISTING adds no flag, so a missing file fails in the open.
    switch (disposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Truncation without write access is refused before anything is opened.
        if (!writing) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    struct stat before;
    // This stat before the open decides the folder and CREATE_NEW answers and, after success,
    // whether ERROR_ALREADY_EXISTS is reported.
    bool existed = stat(native.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED); // folders open only with backup semantics
        return INVALID_HANDLE_VALUE;
    }
    // O_EXCL would refuse this too, but checking here gives ERROR_FILE_EXISTS directly instead of
    // through the errno mapping.
    if (existed && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    // The mode matters only when the open creates the file.
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int fd = win32::Open_Regular_File(native, flags, mode);
    if (fd < 0) {
        SetLastError(Error_From_Errno(errno, native));
        return INVALID_HANDLE_VALUE;
    }
    // The OpenFile keeps the requested access so ReadFile, WriteFile and SetFileTime refuse what
    // the handle was not opened for, whatever the descriptor itself allows.
    auto* file = new OpenFile{fd, access};
    HANDLE handle = win32::Register_Handle(win32::HandleKind::File, file, Close_File);
    // As Windows: these two dispositions report whether the file was there already.
    bool reports = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // The last error is set on success as well, so a value left by an earlier call is never read
    // as this call's.
    SetLastError(reports && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Unlike Find_File, this sets no last error for a bad handle.
int Get_File_Descriptor(HANDLE handle) {
    auto* file = static_cast<OpenFile*>(win32::Find_Handle(handle, win32::HandleKind::File));
    return file != nullptr ? file->fd : -1;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD to_read, DWORD* read_count, void*) {
    // The count is zeroed first so that after any failure it holds 0 or the bytes actually moved.
    if (read_count != nullptr) {
        *read_count = 0;
    }
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    if ((file->access & GENERIC_READ) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    auto* out = static_cast<char*>(buffer);
    // A disk file delivers the whole request unless the end comes first.
    while (total < to_read) {
        // EINTR retries; a 0 from read is the end of the file and ends with TRUE and a short
        // count: asking 100 bytes with 30 left gives TRUE and 30.
        ssize_t got = read(file->fd, out + total, to_read - total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (read_count != nullptr) {
                *read_count = total;
            }
            // EIO maps to ERROR_READ_FAULT, and the bytes already read are still counted.
            SetLastError(errno == EIO ? static_cast<DWORD>(ERROR_READ_FAULT)
                                      : Error_From_Errno(errno));
            return FALSE;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<DWORD>(got);
    }
    if (read_count != nullptr) {
        *read_count = total;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD to_write, DWORD* written, void*) {
    if (written != nullptr) {
        *written = 0;
    }
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    if ((file->access & GENERIC_WRITE) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    auto* in = static_cast<const char*>(buffer);
    // A short write continues from where it stopped until every byte is out.
    while (total < to_write) {
        ssize_t put = write(file->fd, in + total, to_write - total);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (written != nullptr) {
                *written = total;
            }
            // EIO maps to ERROR_WRITE_FAULT; the bytes written before the error are still counted.
            SetLastError(errno == EIO ? static_cast<DWORD>(ERROR_WRITE_FAULT)
                                      : Error_From_Errno(errno));
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (written != nullptr) {
        *written = total;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distance_high, DWORD method) {
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return INVALID_SET_FILE_POINTER;
    }
    int64_t move = distance;
    if (distance_high != nullptr) {
        // With distance_high the two halves form one signed 64-bit distance: high 0xFFFFFFFF and
        // low 0xFFFFFFF6 give -10; without it the low part alone is sign-extended.
        move = static_cast<int64_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
            static_cast<uint32_t>(distance));
    }
    int64_t base;
    if (method == FILE_BEGIN) {
        base = 0;
    } else if (method == FILE_CURRENT) {
        // FILE_CURRENT reads the position with lseek; FILE_END takes the size from fstat, so the
        // end is the size at this moment.
        base = lseek(file->fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat info;
        base = (fstat(file->fd, &info) == 0) ? info.st_size : -1;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(Error_From_Errno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // Example: FILE_END on a 100-byte file with distance -120 gives -20, so the call fails with
    // ERROR_NEGATIVE_SEEK.
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the result must stay below 0xFFFFFFFF, the value that signals failure.
    if (distance_high == nullptr && target > static_cast<int64_t>(0xFFFFFFFEu)) {
        SetLastError(ERROR_INVALID_PARAMETER); // the position would not fit the result
        return INVALID_SET_FILE_POINTER;
    }
    // The position moves only after every check has passed, so a failed call leaves it where it
    // was.
    if (lseek(file->fd, target, SEEK_SET) < 0) {
        SetLastError(Error_From_Errno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distance_high != nullptr) {
        *distance_high = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    }
    // ERROR_SUCCESS is set because with a high part a low half of 0xFFFFFFFF is a real position,
    // told apart from failure only by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, DWORD* size_high) {
    OpenFile* file = Find_File(handle);
    struct stat info;
    if (file == nullptr) {
        return INVALID_FILE_SIZE;
    }
    if (fstat(file->fd, &info) != 0) {
        SetLastError(Error_From_Errno(errno));
        return INVALID_FILE_SIZE;
    }
    // Example: a 5 GiB file (0x140000000) answers low 0x40000000 and high 1; without size_high the
    // high part is dropped.
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size_high != nullptr) {
        *size_high = static_cast<DWORD>(size >> 32);
    }
    // As in SetFilePointer, a low half of 0xFFFFFFFF is a valid size, so success must clear the
    // last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE handle) {
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    if (fsync(file->fd) != 0) {
        SetLastError(Error_From_Errno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* out) {
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    struct stat info;
    if (out == nullptr || fstat(file->fd, &info) != 0) {
        SetLastError(out == nullptr ? static_cast<DWORD>(ERROR_INVALID_PARAMETER)
                                    : Error_From_Errno(errno));
        return FALSE;
    }
    out->dwFileAttributes = win32::files::Attributes_From_Stat(info);
    win32::files::Times_From_Stat(info, &out->ftCreationTime, &out->ftLastAccessTime,
                                  &out->ftLastWriteTime);
    // The device number serves as the volume serial and the inode as the file index, so two
    // handles on one file give the same serial and index.
    out->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
    uint64_t size = static_cast<uint64_t>(info.st_size);
    out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    out->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    uint64_t index = static_cast<uint64_t>(info.st_ino);
    out->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    out->nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* access, FILETIME* write) {
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    struct stat info;
    if (fstat(file->fd, &info) != 0) {
        SetLastError(Error_From_Errno(errno));
        return FALSE;
    }
    win32::files::Times_From_Stat(info, creation, access, write);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* access,
                 const FILETIME* write) {
    (void)creation; // Linux keeps no creation time to set
    OpenFile* file = Find_File(handle);
    if (file == nullptr) {
        return FALSE;
    }
    // Windows needs write-attribute access, which a handle opened for reading does not have.
    if ((file->access & GENERIC_WRITE) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Each time becomes a timespec for futimens: times[0] is access, times[1] modification.
    auto convert = [](const FILETIME* time, struct timespec* out) {
        // Null, 0 and all ones leave the time as it is.
        if (time == nullptr || (time->dwLowDateTime == 0 && time->dwHighDateTime == 0) ||
            (time->dwLowDateTime == 0xFFFFFFFFu && time->dwHighDateTime == 0xFFFFFFFFu)) {
            // UTIME_OMIT makes futimens keep that time; tv_sec is then ignored.
            out->tv_sec = 0;
            out->tv_nsec = UTIME_OMIT;
            return;
        }
        int64_t seconds;
        int64_t nanoseconds;
        win32::files::Unix_From_File_Time(*time, &seconds, &nanoseconds);
        out->tv_sec = static_cast<time_t>(seconds);
        out->tv_nsec = static_cast<long>(nanoseconds);
    };
    struct timespec times[2];
    convert(access, &times[0]);
    convert(write, &times[1]);
    if (futimens(file->fd, times) != 0) {
        SetLastError(Error_From_Errno(errno));
        return FALSE;
    }
    return TRUE;
}
