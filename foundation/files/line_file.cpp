/*
 * Reads lines in 63-byte blocks until a line feed. It seeks back over the bytes read past the line
 * feed, so the next call starts on the next line. It then strips one CR LF or LF. Writing puts out
 * the text and then CR LF as two writes.
 */
#include "foundation/files/line_file.h"

#include <cstring>
#include <string>

namespace {
constexpr int32_t LINE_READ_SIZE = 63;
}

bool LineFileClass::Read_Line(FileClass& file, PooledStringClass& text) {
    std::string line;
    char block[LINE_READ_SIZE];
    for (;;) {
        int32_t got = file.Read(block, LINE_READ_SIZE);
        if (got <= 0) {
            break;
        }
        const void* found = memchr(block, '\n', static_cast<size_t>(got));
        if (found != nullptr) {
            int32_t index = static_cast<int32_t>(static_cast<const char*>(found) - block);
            // With 63 bytes read and the line feed at index 10, this seeks -52, leaving the file
            // just past the line feed, and 11 bytes join the line.
            file.Seek(index - got + 1, FileClass::SEEK_FROM_CURRENT);
            line.append(block, static_cast<size_t>(index + 1));
            break;
        }
        line.append(block, static_cast<size_t>(got));
        // A short block means the file has ended, so no further read is tried.
        if (got != LINE_READ_SIZE) {
            break;
        }
    }
    // Taken before the line end is stripped, so a blank line ("\n") still returns true with empty
    // text.
    bool result = !line.empty();
    // Only a line end is removed: CR LF, or a lone LF.
    if (line.size() > 1 && line[line.size() - 2] == '\r' && line.back() == '\n') {
        line.resize(line.size() - 2);
    } else if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    text = line.c_str();
    return result;
}

bool LineFileClass::Write_Line(FileClass& file, const char* text) {
    int32_t length = (text != nullptr) ? static_cast<int32_t>(strlen(text)) : 0;
    if (file.Write(text, length) != length) {
        return false;
    }
    return file.Write("\r\n", 2) == 2;
}
