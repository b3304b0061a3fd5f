/*
 * Whole-file reading with a byte cap and a result code, plus blank trimming, shared by the sysfs,
 * EDID, pci.ids and description readers.
 */
#include "d3d8/adapters/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace d3d8_adapters {

ReadResult Read_Text_File(const std::string& path, size_t max_bytes, std::string* text) {
    text->clear();
    // O_NONBLOCK keeps the open itself from waiting on a FIFO before fstat rejects it; O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a missing file or missing directory counts as Missing; permission and other errors
        // are Unreadable.
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return ReadResult::NotAFile;
    }
    ReadResult result = ReadResult::Ok;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result = ReadResult::Unreadable;
            break;
        }
        if (got == 0) {
            break;
        }
        // Checked before appending, so the text never exceeds max_bytes; a file of exactly
        // max_bytes is accepted.
        if (text->size() + static_cast<size_t>(got) > max_bytes) {
            result = ReadResult::TooLarge;
            break;
        }
        text->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    // On any failure the partial text is discarded, so callers see either the whole file or
    // nothing.
    if (result != ReadResult::Ok) {
        text->clear();
    }
    return result;
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace d3d8_adapters
