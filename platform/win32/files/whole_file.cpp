/*
 * Reads a descriptor whole into a string under a byte bound, and builds the debugger lines that
 * readers and writers send when a file is refused or fails. Read_Bounded checks st_size before
 * reading, then counts bytes as they arrive. The Report functions all end in Report_Line, which
 * names the caller, the escaped file name and what happened.
 */
#include "win32/files/whole_file.h"

#include "win32/debug/debug.h"
#include "win32/debug/escape.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

int Read_Bounded(int fd, uint64_t max_bytes, std::string& bytes) {
    bytes.clear();
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return errno;
    }
    // Refusing from st_size means a file that is too large costs no reads; a file that grows after
    // this is caught by the count below.
    if (static_cast<uint64_t>(info.st_size) > max_bytes) {
        return EFBIG;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int error = errno;
            bytes.clear();
            return error;
        }
        if (count == 0) {
            return 0;
        }
        // bytes.size() never exceeds max_bytes, so the subtraction cannot wrap; with max_bytes 100
        // and 90 bytes held, a read of 20 exceeds the 10 left and gives EFBIG.
        if (static_cast<uint64_t>(count) > max_bytes - bytes.size()) {
            bytes.clear();
            // The memory for the bytes already held is released too, since the caller gets
            // nothing.
            bytes.shrink_to_fit();
            return EFBIG;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

std::string Describe_Size(uint64_t bytes) {
    constexpr uint64_t KIB = 1024;
    constexpr uint64_t MIB = KIB * KIB;
    // Only exact multiples use a larger unit: 65536 gives "64 KiB", 3145728 gives "3 MiB", and
    // 1536 stays "1536 bytes".
    if (bytes >= MIB && bytes % MIB == 0) {
        return std::to_string(bytes / MIB) + " MiB";
    }
    if (bytes >= KIB && bytes % KIB == 0) {
        return std::to_string(bytes / KIB) + " KiB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string Describe_Errno(int error) {
    const char* text = strerrordesc_np(error);
    // strerrordesc_np gives null for an unknown number, which then reads as "error N".
    return text != nullptr ? text : "error " + std::to_string(error);
}

namespace {

void Report_Line(const char* who, std::string_view name, std::string_view what) {
    const std::string line =
        std::string(who) + " - \"" + Escape_Bytes(name) + "\" " + std::string(what) + "\n";
    OutputDebugStringA(line.c_str());
}

void Report_Bound(const char* who, std::string_view name, std::string_view verb, uint64_t max_bytes,
                  std::string_view outcome) {
    Report_Line(who, name,
                std::string(verb) + " larger than " + Describe_Size(max_bytes) + "; " +
                    std::string(outcome));
}

} // namespace

void Report_Too_Large(const char* reader, std::string_view name, uint64_t max_bytes) {
    Report_Bound(reader, name, "is", max_bytes, "not read");
}

void Report_Too_Large_To_Write(const char* writer, std::string_view name, uint64_t max_bytes,
                               std::string_view outcome) {
    Report_Bound(writer, name, "would be", max_bytes, outcome);
}

bool Write_Fits(const SizeBound& bound, uint64_t size, const char* writer, std::string_view name) {
    if (bound.Admits(size)) {
        return true;
    }
    // The bound reported is Bytes(), so a bound lowered for a test shows in the line.
    Report_Too_Large_To_Write(writer, name, bound.Bytes(),
                              "not written; the file is left as it was");
    return false;
}

void Report_Not_Written(const char* writer, std::string_view name, std::string_view reason,
                        std::string_view outcome) {
    Report_Line(writer, name,
                "could not be written (" + std::string(reason) + "); " + std::string(outcome));
}

void Report_Not_Read(const char* reader, std::string_view name, std::string_view reason,
                     std::string_view outcome) {
    Report_Line(reader, name,
                "could not be read (" + std::string(reason) + "); " + std::string(outcome));
}

} // namespace win32
