/*
 * Converts bytes to and from Base64 text in caller buffers. Encoding packs up to three input bytes
 * into a 24-bit unit and emits four 6-bit alphabet characters, padding with "=". Decoding uses a
 * 256-entry table built at compile time. The table maps alphabet characters to their values, "="
 * to STOP and every other character to SKIP, and decoding packs up to four values back into a
 * unit.
 */
#include "foundation/streams/base64.h"

#include <array>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t SKIP = 254;
constexpr uint8_t STOP = 255;

constexpr std::array<uint8_t, 256> Make_Decode_Table() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) {
        entry = SKIP;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<uint8_t>(i);
    }
    table['='] = STOP;
    return table;
}

constexpr std::array<uint8_t, 256> DECODE = Make_Decode_Table();

} // namespace

int32_t Encode_Base64(const void* source, int32_t source_size, char* text, int32_t text_size) {
    if (source == nullptr || text == nullptr || source_size <= 0 || text_size <= 0) {
        return 0;
    }
    const auto* in = static_cast<const unsigned char*>(source);
    int32_t read = 0;
    int32_t written = 0;
    // Output stops only at unit boundaries. Five bytes into a 10-character buffer give two units,
    // 8 characters and a terminator. Into an 8-character buffer they give the same 8 characters
    // with no terminator.
    while (read < source_size && text_size - written >= 4) {
        const int32_t count = (source_size - read >= 3) ? 3 : source_size - read;
        uint32_t unit = uint32_t(in[read]) << 16;
        if (count > 1) {
            unit |= uint32_t(in[read + 1]) << 8;
        }
        if (count > 2) {
            unit |= in[read + 2];
        }
        text[written + 0] = ALPHABET[(unit >> 18) & 63];
        text[written + 1] = ALPHABET[(unit >> 12) & 63];
        // With count 1 the unit carries 8 bits, so two characters hold them and two "=" follow.
        // For example, byte 0x4D gives unit 0x4D0000 and the text "TQ==".
        text[written + 2] = count > 1 ? ALPHABET[(unit >> 6) & 63] : '=';
        text[written + 3] = count > 2 ? ALPHABET[unit & 63] : '=';
        read += count;
        written += 4;
    }
    if (written < text_size) {
        text[written] = '\0';
    }
    return written;
}

int32_t Decode_Base64(const char* text, int32_t text_size, void* destination,
                      int32_t destination_size) {
    if (text == nullptr || destination == nullptr || text_size <= 0 || destination_size <= 0) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(destination);
    int32_t pos = 0;
    int32_t written = 0;
    bool stopped = false;
    while (!stopped && pos < text_size && written < destination_size) {
        uint32_t unit = 0;
        int values = 0;
        while (values < 4 && pos < text_size) {
            // Characters outside the alphabet, such as line breaks, are skipped, so values counts
            // only real digits.
            const uint8_t code = DECODE[static_cast<unsigned char>(text[pos++])];
            if (code == SKIP) {
                continue;
            }
            if (code == STOP) {
                stopped = true;
                break;
            }
            // The first value fills bits 18 to 23 and the fourth fills bits 0 to 5.
            unit |= uint32_t(code) << (18 - 6 * values);
            ++values;
        }
        const int bytes = values - 1; // 4 -> 3, 3 -> 2, 2 -> 1, fewer -> none
        for (int i = 0; i < bytes; ++i) {
            // Room is checked for each byte, so a full destination ends decoding mid-unit and
            // returns the count so far.
            if (written >= destination_size) {
                return written;
            }
            out[written++] = static_cast<unsigned char>(unit >> (16 - 8 * i));
        }
    }
    return written;
}
