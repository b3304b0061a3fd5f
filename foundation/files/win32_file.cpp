/*
 * Wraps a Win32 handle as a file whose reads, writes and seeks can be held to a window set by
 * WindowStart and WindowLength. Seek turns window offsets into raw ones for Raw_Seek and clamps
 * the landing spot back inside the window, and Read caps its count at what the window has left.
 * Get_Size caches the measured length in WindowLength, after which seeks also take the window
 * path. Several calls open a closed file for themselves and close it again.
 */
#include "foundation/files/win32_file.h"

#include "win32/files/files.h"

#include <cerrno>
#include <climits>

namespace {

// A failing ReadFile is tried again this many times before Read gives up.
constexpr int READ_ATTEMPTS = 3;

constexpr int32_t ERROR_NO_NAME = 2;
constexpr int32_t ERROR_NOT_OPEN = 9;

// Saturates a 64-bit position to 32 bits: 3,000,000,000 becomes INT32_MAX.
LONG Clamp_Long(int64_t value) {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<LONG>(value);
}

} // namespace

Win32FileClass::Win32FileClass() : Rights(READ), Handle(INVALID_HANDLE_VALUE) {}

Win32FileClass::Win32FileClass(const char* name) : Rights(0), Handle(INVALID_HANDLE_VALUE) {
    Set_Name(name);
}

Win32FileClass::~Win32FileClass() {
    Win32FileClass::Close();
}

const char* Win32FileClass::Get_Name() const {
    return Name.Peek_Buffer();
}

bool Win32FileClass::Has_Name() const {
    return Name.Get_Text_Length() > 0;
}

// Any window is dropped first. Passing the file's own name buffer skips the assignment, so the
// text is not copied over itself.
const char* Win32FileClass::Set_Name(const char* name) {
    Set_Sub_Range(0, -1);
    if (name != nullptr && name != Get_Name()) {
        Name = name;
    }
    return Get_Name();
}

bool Win32FileClass::Is_Open() const {
    return Handle != INVALID_HANDLE_VALUE;
}

// The old handle is closed first, and Rights is stored even when opening fails. WRITE creates or
// truncates, and READ_WRITE opens or creates; any other rights value sets errno to EINVAL and
// leaves the file closed. A windowed file is moved to the window's start.
int32_t Win32FileClass::Open(int32_t rights) {
    Close();
    if (!Has_Name()) {
        On_Error(ERROR_NO_NAME, 0, nullptr);
    }
    Rights = rights;
    switch (rights) {
    case READ:
        Handle = CreateFileA(Get_Name(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case WRITE:
        Handle = CreateFileA(Get_Name(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case READ_WRITE:
        Handle = CreateFileA(Get_Name(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    default:
        errno = EINVAL;
        break;
    }
    if (Has_Window()) {
        Seek(0, SEEK_FROM_START);
    }
    return Is_Open() ? 1 : 0;
}

int32_t Win32FileClass::Open(const char* name, int32_t rights) {
    Set_Name(name);
    return Open(rights);
}

// The handle is forgotten even when CloseHandle fails, so a failed close is reported once and not
// tried again.
void Win32FileClass::Close() {
    if (!Is_Open()) {
        return;
    }
    if (!CloseHandle(Handle)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
    }
    Handle = INVALID_HANDLE_VALUE;
}

void Win32FileClass::Close_And_Forget_Name() {
    Close();
    Name = "";
}

// With open_flag set, the test goes through Open(READ), which also sets Rights. Otherwise a
// separate handle is opened and closed, leaving this object untouched.
bool Win32FileClass::Exists(int32_t open_flag) {
    if (!Has_Name()) {
        return false;
    }
    if (Is_Open()) {
        return true;
    }
    if (open_flag != 0) {
        int32_t opened = Open(READ);
        Close();
        return opened != 0;
    }
    HANDLE probe = CreateFileA(Get_Name(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (!CloseHandle(probe)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
    }
    return true;
}

// Seeks in raw file terms and ignores any window. An origin other than the three file origins is
// passed through as the method.
int32_t Win32FileClass::Raw_Seek(int32_t offset, int32_t origin) {
    if (!Is_Open()) {
        On_Error(ERROR_NOT_OPEN, 0, Get_Name());
    }
    DWORD method = origin == SEEK_FROM_START     ? FILE_BEGIN
                   : origin == SEEK_FROM_CURRENT ? FILE_CURRENT
                   : origin == SEEK_FROM_END     ? FILE_END
                                                 : static_cast<DWORD>(origin);
    DWORD position = SetFilePointer(Handle, offset, nullptr, method);
    if (position == INVALID_SET_FILE_POINTER) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
    }
    return static_cast<int32_t>(position);
}

// Offsets from the start are capped at the window length and shifted by WindowStart, offsets from
// the end become absolute, and current-relative ones pass unchanged. A landing spot outside the
// window moves the handle to the nearer edge. With start 100 and length 50, Seek(70,
// SEEK_FROM_START) returns 50 from raw 150, and Seek(-80, SEEK_FROM_END) lands at raw 70, is moved
// to 100 and returns 0.
int32_t Win32FileClass::Seek(int32_t offset, int32_t origin) {
    if (!Has_Window()) {
        return Raw_Seek(offset, origin);
    }
    int64_t raw_offset = offset;
    int32_t raw_origin = origin;
    if (origin == SEEK_FROM_START) {
        if (WindowLength >= 0 && raw_offset > WindowLength) {
            raw_offset = WindowLength;
        }
        raw_offset += WindowStart;
    } else if (origin == SEEK_FROM_END) {
        raw_offset = int64_t(offset) + WindowStart + WindowLength;
        raw_origin = SEEK_FROM_START;
    }
    int64_t position = int64_t(Raw_Seek(Clamp_Long(raw_offset), raw_origin)) - WindowStart;
    if (position < 0) {
        Raw_Seek(WindowStart, SEEK_FROM_START);
        position = 0;
    } else if (WindowLength >= 0 && position > WindowLength) {
        Raw_Seek(Clamp_Long(int64_t(WindowStart) + WindowLength), SEEK_FROM_START);
        position = WindowLength;
    }
    return static_cast<int32_t>(position);
}

int32_t Win32FileClass::Read(void* buffer, int32_t count) {
    bool opened_here = false;
    if (!Is_Open()) {
        if (!Open(READ)) {
            return 0;
        }
        opened_here = true;
    }
    // A windowed read is cut to the bytes between Tell and the window's end.
    if (WindowLength >= 0) {
        int64_t remaining = int64_t(WindowLength) - Tell();
        if (remaining < 0) {
            remaining = 0;
        }
        if (count > remaining) {
            count = static_cast<int32_t>(remaining);
        }
    }
    int32_t total = 0;
    int failures = 0;
    auto* out = static_cast<char*>(buffer);
    // ReadFile may return fewer bytes than asked. A successful read of zero bytes marks the end of
    // the file. Each failure is reported with retry set, up to READ_ATTEMPTS failures, and bytes
    // read before a failure still count in the result.
    while (total < count) {
        DWORD got = 0;
        BOOL ok = ReadFile(Handle, out + total, static_cast<DWORD>(count - total), &got, nullptr);
        total += static_cast<int32_t>(got);
        if (!ok) {
            On_Error(static_cast<int32_t>(GetLastError()), 1, Get_Name());
            if (++failures >= READ_ATTEMPTS) {
                break;
            }
            continue;
        }
        if (got == 0) {
            break;
        }
    }
    if (opened_here) {
        Close();
    }
    return total;
}

int32_t Win32FileClass::Write(const void* buffer, int32_t count) {
    bool opened_here = false;
    if (!Is_Open()) {
        if (!Open(WRITE)) {
            return 0;
        }
        opened_here = true;
    }
    DWORD written = 0;
    if (!WriteFile(Handle, buffer, count > 0 ? static_cast<DWORD>(count) : 0, &written, nullptr)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
    }
    if (Has_Window()) {
        // Writing past the end of the window grows it.
        DWORD raw = SetFilePointer(Handle, 0, nullptr, FILE_CURRENT);
        if (raw != INVALID_SET_FILE_POINTER) {
            // With window start 100 and length 50, a handle left at raw 170 makes the length 70.
            int64_t end = int64_t(WindowStart) + WindowLength;
            if (int64_t(raw) > end) {
                WindowLength = Clamp_Long(int64_t(raw) - WindowStart);
            }
        }
    }
    if (opened_here) {
        Close();
    }
    return static_cast<int32_t>(written);
}

// A set or cached window length is returned without touching the handle. A closed file that cannot
// be opened measures 0.
int32_t Win32FileClass::Get_Size() {
    if (WindowLength != -1) {
        return WindowLength;
    }
    if (!Is_Open()) {
        if (!Open(READ)) {
            return 0;
        }
        int32_t size = Get_Size();
        Close();
        return size;
    }
    // Measured in 64 bits; a size past the 32-bit interface reads as the largest it can hold.
    int64_t size;
    DWORD high = 0;
    DWORD low = GetFileSize(Handle, &high);
    // INVALID_FILE_SIZE is also a real low half of large sizes, so only a set last error marks a
    // failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
        size = -1;
    } else {
        size = static_cast<int64_t>((uint64_t(high) << 32) | low);
    }
    WindowLength = Clamp_Long(size - WindowStart);
    return WindowLength;
}

// WRITE rights create or truncate the file, and it is closed again at once, leaving an empty file
// and a closed object.
int32_t Win32FileClass::Create() {
    Close();
    if (!Open(WRITE)) {
        return 0;
    }
    if (WindowLength != -1) {
        Seek(0, SEEK_FROM_START);
    }
    Close();
    return 1;
}

int32_t Win32FileClass::Delete() {
    Close();
    if (!Exists(0)) {
        return 0;
    }
    if (!DeleteFileA(Get_Name())) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
        return 0;
    }
    return 1;
}

// Packs the last write time with the DOS date in the high 16 bits and the DOS time in the low 16.
// A closed file is opened for the call and closed again, and 0 marks any failure.
uint32_t Win32FileClass::Get_Time_Stamp() {
    if (!Is_Open()) {
        if (!Open(READ)) {
            return 0;
        }
        uint32_t stamp = Get_Time_Stamp();
        Close();
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Handle, &info)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
        return 0;
    }
    WORD date = 0;
    WORD time = 0;
    if (!FileTimeToDosDateTime(&info.ftLastWriteTime, &date, &time)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
        return 0;
    }
    return (uint32_t(date) << 16) | time;
}

// Unpacks the same layout and sets it as both the last access and the last write time, keeping the
// creation time. Only an open file can be changed.
bool Win32FileClass::Set_Time_Stamp(uint32_t stamp) {
    if (!Is_Open()) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    FILETIME time;
    if (!GetFileInformationByHandle(Handle, &info) ||
        !DosDateTimeToFileTime(static_cast<WORD>(stamp >> 16), static_cast<WORD>(stamp & 0xFFFF),
                               &time) ||
        !SetFileTime(Handle, &info.ftCreationTime, &time, &time)) {
        On_Error(static_cast<int32_t>(GetLastError()), 0, Get_Name());
        return false;
    }
    return true;
}

// The base reaction to errors does nothing, so each caller carries on after its report.
void Win32FileClass::On_Error(int32_t, int32_t, const char*) {}

int32_t Win32FileClass::Get_Handle() const {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Handle));
}

// A zero start clears the window. Otherwise the new start is taken relative to the current one,
// and the length is capped at the current size, which Get_Size may have to measure. With no window
// on a 1000-byte file, Set_Sub_Range(100, 200) gives start 100 and length 200.
void Win32FileClass::Set_Sub_Range(int32_t start, int32_t length) {
    if (start == 0) {
        WindowStart = 0;
        WindowLength = -1;
        return;
    }
    int32_t previous = Get_Size();
    WindowStart = Clamp_Long(int64_t(WindowStart) + start);
    int32_t new_length = (length == -1 || previous < length) ? previous : length;
    WindowLength = new_length < 0 ? 0 : new_length;
    if (Is_Open()) {
        Seek(0, SEEK_FROM_START);
    }
}

void Win32FileClass::Attach(HANDLE handle, int32_t rights) {
    Close();
    Name = "";
    Rights = rights;
    WindowStart = 0;
    WindowLength = -1;
    Handle = handle;
}

void Win32FileClass::Detach() {
    Rights = 0;
    WindowStart = 0;
    WindowLength = -1;
    Handle = INVALID_HANDLE_VALUE;
}
