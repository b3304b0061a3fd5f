// Long texts and Base64 byte data spread over numbered entries ("1", "2", ...) or held in one
// value.
#include "foundation/ini/ini.h"
#include "foundation/ini/ini_decode.h"
#include "foundation/streams/base64.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"
#include "foundation/streams/text_utils.h"

#include <cstring>
#include <string>

namespace {

// TEXT_PIECE is the longest text piece per numbered entry, and BLOCK_LINE the Base64 characters
// per entry. BLOCK_VALUE_SIZE is the read buffer, so a block value longer than 127 characters is
// cut when read back.
constexpr int32_t TEXT_PIECE = 75;
constexpr int32_t BLOCK_LINE = 70;
constexpr int32_t BLOCK_VALUE_SIZE = 128;

bool Is_White(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool INIClass::Put_Text_Lines(const char* section, const char* text) {
    if (section == nullptr) {
        return false;
    }
    // Clearing first stops higher-numbered lines of an earlier, longer text from outliving it.
    Clear(section);
    int32_t counter = 1;
    const char* rest = text != nullptr ? text : "";
    while (*rest != '\0') {
        char piece[TEXT_PIECE + 1];
        std::strncpy(piece, rest, TEXT_PIECE);
        piece[TEXT_PIECE] = '\0';
        const size_t copied = std::strlen(piece);
        size_t length = copied;
        if (copied == TEXT_PIECE) {
            length = 0;
            // Searches from index 74 down to 1 for the last white space. A split at 0 would leave
            // rest where it is and loop forever. With an 80-character text whose only space is at
            // 70, piece 1 holds 70 characters, and the next piece starts at that space, which
            // Trim_Text drops.
            for (size_t pos = TEXT_PIECE - 1; pos >= 1; --pos) {
                if (Is_White(piece[pos])) {
                    length = pos;
                    break;
                }
            }
            // Pieces already stored stay in the section.
            if (length == 0) {
                // A run of 75 characters without white space cannot be stored: report the loss.
                return false;
            }
            piece[length] = '\0';
        }
        rest += length;
        Trim_Text(piece);
        // A piece that is all white space stores nothing, but the counter still advances, so entry
        // numbers can skip.
        if (piece[0] != '\0') {
            Put_String(section, std::to_string(counter).c_str(), piece);
        }
        ++counter;
    }
    return true;
}

// Joins the values of all entries in list order, not by number, one space apart. Each is trimmed
// and cut to the space left. The loop stops when fewer than 2 bytes remain, the least that a
// separator and the terminator need.
int32_t INIClass::Get_Text_Lines(const char* section, char* buffer, int32_t size) const {
    if (size <= 0 || buffer == nullptr) {
        return 0;
    }
    buffer[0] = '\0';
    if (size <= 1) {
        return 0;
    }
    INISectionClass* found = Find_Section(section);
    int32_t length = 0;
    for (INIEntryClass* entry = found != nullptr ? found->First_Entry() : nullptr; entry != nullptr;
         entry = entry->Next_Entry()) {
        if (entry != found->First_Entry()) {
            buffer[length++] = ' ';
            buffer[length] = '\0';
        }
        const int32_t room = size - length - 1;
        const size_t value_length = std::strlen(entry->Get_Value());
        const size_t count = value_length < static_cast<size_t>(room) ? value_length : room;
        std::memcpy(buffer + length, entry->Get_Value(), count);
        buffer[length + static_cast<int32_t>(count)] = '\0';
        Trim_Text(buffer + length);
        length += static_cast<int32_t>(std::strlen(buffer + length));
        if (size - length < 2) {
            break;
        }
    }
    return length;
}

bool INIClass::Put_Encoded_Block(const char* section, const void* data, int32_t size) {
    if (section == nullptr || data == nullptr || size <= 0) {
        return false;
    }
    Clear(section);
    MemoryPullStreamClass source(data, size);
    Base64PullStreamClass encoder(Base64PullStreamClass::ENCODE);
    encoder.Set_Source(&source);
    // Four Base64 characters stand for each three bytes: 100 bytes give 136 characters, stored as
    // entry 1 with 70 and entry 2 with 66.
    for (int32_t counter = 1;; ++counter) {
        char line[BLOCK_LINE + 1];
        const int32_t count = encoder.Read(line, BLOCK_LINE);
        if (count <= 0) {
            break;
        }
        line[count] = '\0';
        Put_String(section, std::to_string(counter).c_str(), line);
    }
    return true;
}

int32_t INIClass::Get_Encoded_Block(const char* section, void* buffer, int32_t size) const {
    INISectionClass* found = Find_Section(section);
    if (found == nullptr) {
        return 0;
    }
    // All values go through one decoder in list order, so a 4-character group may span two
    // entries; the walk stops once the buffer is full.
    return Decode_Into(buffer, size, [&](auto&& write) {
        for (INIEntryClass* entry = found->First_Entry(); entry != nullptr;
             entry = entry->Next_Entry()) {
            char text[BLOCK_VALUE_SIZE];
            std::strncpy(text, entry->Get_Value(), BLOCK_VALUE_SIZE - 1);
            text[BLOCK_VALUE_SIZE - 1] = '\0';
            if (!write(Trim_Text(text))) {
                break; // the rest would not fit
            }
        }
    });
}

bool INIClass::Put_Encoded_Value(const char* section, const char* entry, const void* data,
                                 int32_t size) {
    if (section == nullptr || data == nullptr || size < 1) {
        return false;
    }
    // Four characters per three bytes, rounded up, plus a terminator: size 5 gives 8 + 1. The math
    // is done in 64 bits so a size near INT32_MAX cannot overflow before the check.
    const int64_t encoded = (static_cast<int64_t>(size) + 2) / 3 * 4;
    if (encoded + 1 > INT32_MAX) {
        return false;
    }
    std::string text(static_cast<size_t>(encoded) + 1, '\0');
    const int32_t count = Encode_Base64(data, size, text.data(), static_cast<int32_t>(text.size()));
    // Keeps at most 3*size-1 characters, the same cap Get_Encoded_Value applies. It cuts only when
    // size is 1 (keep 2, count 4); from size 2 on (keep 5, count 4) the whole text stays.
    const int64_t keep = 3 * static_cast<int64_t>(size) - 1;
    text.resize(static_cast<size_t>(count < keep ? count : keep));
    return Put_String(section, entry, text.c_str());
}

int32_t INIClass::Get_Encoded_Value(const char* section, const char* entry, void* buffer,
                                    int32_t size) const {
    if (section == nullptr || entry == nullptr || size <= 0) {
        return 0;
    }
    const char* value = Value_Of(section, entry);
    // A missing entry is not turned away here; the text "=" goes through the decoder instead.
    std::string text = value != nullptr ? value : "=";
    // A buffer of 4 bytes reads at most 11 characters of the value.
    const int64_t keep = 3 * static_cast<int64_t>(size) - 1;
    if (static_cast<int64_t>(text.size()) > keep) {
        text.resize(static_cast<size_t>(keep));
    }
    Trim_Text(text.data());
    return Decode_Into(buffer, size, [&](auto&& write) { write(text.c_str()); });
}
