// System texts of the Win32 result codes this layer produces.
#include "win32/debug/debug.h"

#include <cstring>

namespace {

// The Win32 code reported when the caller's buffer cannot hold the text.
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

struct MessageText {
    DWORD id;
    const char* text;
};

// Searched in order by id, and the first entry with a matching id is used.
constexpr MessageText messages[] = {
    {0, "The operation completed successfully."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory is available to process this command."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {18, "There are no more files."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {38, "Reached the end of the file."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {183, "Cannot create a file when that file already exists."},
    {193, "The program is not a valid application."},
    {234, "More data is available."},
    {258, "The wait operation timed out."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {288, "Attempt to release mutex not owned by caller."},
    {317, "The system cannot find message text for this message number."},
    {1009, "The configuration registry database is corrupt."},
    {1010, "The configuration registry key is invalid."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1450, "Insufficient system resources exist to complete the requested service."},
};

} // namespace

// Only FORMAT_MESSAGE_FROM_SYSTEM is honoured. The source, language and arguments are ignored, so
// inserts are never expanded. A missing flag or a null buffer sets ERROR_INVALID_PARAMETER and
// returns 0.
DWORD FormatMessageA(DWORD flags, const void*, DWORD message_id, DWORD, LPSTR buffer, DWORD size,
                     void*) {
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const MessageText& message : messages) {
        if (message.id != message_id) {
            continue;
        }
        // length counts the text plus "\r\n", and size must also hold the terminator. For example,
        // "Access is denied." has 17 characters, so length is 19 and size must be at least 20.
        size_t length = std::strlen(message.text) + 2;
        if (length + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, message.text, length - 2);
        // Copies three bytes so that the terminator follows the CR LF.
        std::memcpy(buffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    // An id missing from the table sets ERROR_MR_MID_NOT_FOUND and writes nothing to the buffer.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
