/*
 * Text helpers templated over char and char16_t. Trim shifts the text left past leading blanks and
 * then cuts trailing blanks in place. Read_Line pulls one character at a time until a line feed or
 * the end of the source, stores what fits, then trims. The public functions only instantiate these
 * templates.
 */
#include "foundation/streams/text_utils.h"

#include "foundation/streams/pull_stream.h"

#include <cstring>
#include <new>

namespace {

template <typename Char> Char* Trim(Char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t start = 0;
    // The cast makes a negative signed char convert to a large value. Worked case: char -1 becomes
    // 0xFFFFFFFF, which is not a blank.
    while (text[start] != 0 && static_cast<uint32_t>(text[start]) <= 0x20) {
        ++start;
    }
    size_t length = 0;
    // The text is moved only when there are leading blanks; otherwise it is just measured.
    if (start > 0) {
        while (text[start + length] != 0) {
            text[length] = text[start + length];
            ++length;
        }
        text[length] = 0;
    } else {
        while (text[length] != 0) {
            ++length;
        }
    }
    while (length > 0 && static_cast<uint32_t>(text[length - 1]) <= 0x20) {
        text[--length] = 0;
    }
    return text;
}

template <typename Char> int32_t Length(const Char* text) {
    int32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

template <typename Char>
int32_t Read_Line(PullStreamClass* stream, Char* buffer, int32_t size, bool* end) {
    if (size <= 0 || buffer == nullptr) {
        return 0;
    }
    int32_t stored = 0;
    // For 1-byte characters a buffered source is read through Read_Byte, skipping a virtual Read
    // per byte. For char16_t the cast is never attempted.
    auto* buffered = sizeof(Char) == 1 ? dynamic_cast<BufferedPullStreamClass*>(stream) : nullptr;
    for (;;) {
        Char c = 0;
        if (buffered != nullptr) {
            unsigned char byte;
            if (!buffered->Read_Byte(&byte)) {
                if (end != nullptr) {
                    *end = true;
                }
                break;
            }
            c = static_cast<Char>(byte);
        } else if (stream == nullptr ||
                   stream->Read(&c, sizeof(Char)) != static_cast<int32_t>(sizeof(Char))) {
            if (end != nullptr) {
                *end = true;
            }
            break;
        }
        if (c == 10) {
            break;
        }
        if (c == 13) {
            continue;
        }
        // Characters past size - 1 are still read and dropped, so the source ends up past the line
        // feed. Worked case: size 4 and "abcdef\n" store "abc".
        if (stored < size - 1) {
            buffer[stored++] = c;
        }
    }
    // stored never exceeds size - 1, so the terminator always fits.
    buffer[stored] = 0;
    Trim(buffer);
    // Measured after trimming, so the result can be shorter than what was stored.
    return Length(buffer);
}

} // namespace

char* Duplicate_Text(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    // The nothrow form yields null on allocation failure. The copy is released with delete[].
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

char* Trim_Text(char* text) {
    return Trim(text);
}

char16_t* Trim_Wide_Text(char16_t* text) {
    return Trim(text);
}

int32_t Read_Text_Line(PullStreamClass* stream, char* buffer, int32_t size, bool* end) {
    return Read_Line(stream, buffer, size, end);
}

int32_t Read_Wide_Text_Line(PullStreamClass* stream, char16_t* buffer, int32_t size, bool* end) {
    return Read_Line(stream, buffer, size, end);
}
