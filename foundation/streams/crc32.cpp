#include "foundation/streams/crc32.h"

#include "foundation/streams/crc32_fold.h"

#include "bytes/byte_order.h"

#include <array>
#include <cstring>

namespace {

// Table k gives the CRC of a byte followed by k zero bytes; table 0 is the published one.
using CrcTables = std::array<std::array<uint32_t, 256>, 16>;

constexpr CrcTables Make_Tables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        tables[0][i] = value;
    }
    for (int k = 1; k < 16; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t prev = tables[k - 1][i];
            tables[k][i] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables TABLES = Make_Tables();
static_assert(TABLES[0][1] == 0x77073096u && TABLES[0][255] == 0x2D02EF8Du);

// Below this many bytes the table steps take less time than folding, whose reduction to the
// register is a chain of dependent multiplies.
constexpr size_t FOLD_SMALLEST = 64;

// Sixteen bytes in one step; gives the same register as sixteen steps of the byte loop (for
// short buffers, and where carry-less multiply is missing).
inline uint32_t Step_16(const unsigned char* p, uint32_t crc) {
    const uint32_t w0 = ByteOrder::Get_U32(p) ^ crc;
    const uint32_t w1 = ByteOrder::Get_U32(p + 4);
    const uint32_t w2 = ByteOrder::Get_U32(p + 8);
    const uint32_t w3 = ByteOrder::Get_U32(p + 12);
    return TABLES[15][w0 & 0xFF] ^ TABLES[14][(w0 >> 8) & 0xFF] ^ TABLES[13][(w0 >> 16) & 0xFF] ^
           TABLES[12][w0 >> 24] ^ TABLES[11][w1 & 0xFF] ^ TABLES[10][(w1 >> 8) & 0xFF] ^
           TABLES[9][(w1 >> 16) & 0xFF] ^ TABLES[8][w1 >> 24] ^ TABLES[7][w2 & 0xFF] ^
           TABLES[6][(w2 >> 8) & 0xFF] ^ TABLES[5][(w2 >> 16) & 0xFF] ^ TABLES[4][w2 >> 24] ^
           TABLES[3][w3 & 0xFF] ^ TABLES[2][(w3 >> 8) & 0xFF] ^ TABLES[1][(w3 >> 16) & 0xFF] ^
           TABLES[0][w3 >> 24];
}

// Eight bytes (little-endian in word) in one step, as Step_16 does sixteen.
inline uint32_t Step_8(uint64_t word, uint32_t crc) {
    const uint32_t w0 = static_cast<uint32_t>(word) ^ crc;
    const auto w1 = static_cast<uint32_t>(word >> 32);
    return TABLES[7][w0 & 0xFF] ^ TABLES[6][(w0 >> 8) & 0xFF] ^ TABLES[5][(w0 >> 16) & 0xFF] ^
           TABLES[4][w0 >> 24] ^ TABLES[3][w1 & 0xFF] ^ TABLES[2][(w1 >> 8) & 0xFF] ^
           TABLES[1][(w1 >> 16) & 0xFF] ^ TABLES[0][w1 >> 24];
}

// The eight bytes of word with "a".."z" upper-cased, all at once: a byte below 0x80 whose low
// seven bits lie from 'a' to 'z' loses 0x20.
inline uint64_t Upper_Case_8(uint64_t word) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    const uint64_t low7 = word & (0x7F * ONES);
    const uint64_t from_a = low7 + (0x80 - 'a') * ONES;     // high bit: at least 'a'
    const uint64_t past_z = low7 + (0x80 - 'z' - 1) * ONES; // high bit: past 'z'
    const uint64_t lower = from_a & ~past_z & ~word & (0x80 * ONES);
    return word ^ (lower >> 2);
}

} // namespace

uint32_t Compute_CRC32(const void* data, int32_t size, uint32_t start) {
    uint32_t crc = ~start;
    if (data == nullptr || size <= 0) {
        return ~crc;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    size_t left = static_cast<size_t>(size);
    if (left >= FOLD_SMALLEST && Fold_CRC32_Blocks(p, left / 16, crc)) {
        p += left & ~size_t(15);
        left &= 15;
    }
    for (; left >= 16; left -= 16, p += 16) {
        crc = Step_16(p, crc);
    }
    while (left-- > 0) {
        crc = (crc >> 8) ^ TABLES[0][(crc ^ *p++) & 0xFF];
    }
    return ~crc;
}

uint32_t Compute_String_CRC32(const char* text, uint32_t start) {
    if (text == nullptr) {
        return start;
    }
    uint32_t crc = ~start;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        crc = (crc >> 8) ^ TABLES[0][(crc ^ *p) & 0xFF];
    }
    return ~crc;
}

uint32_t Compute_Upper_String_CRC32(const char* text, uint32_t start) {
    if (text == nullptr) {
        return start;
    }
    uint32_t crc = ~start;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Whole words of the text first (its length known, no byte past its end is read).
    for (size_t left = std::strlen(text); left >= 8; left -= 8, p += 8) {
        crc = Step_8(Upper_Case_8(ByteOrder::Get_U64(p)), crc);
    }
    for (; *p != 0; ++p) {
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 32);
        }
        crc = (crc >> 8) ^ TABLES[0][(crc ^ c) & 0xFF];
    }
    return ~crc;
}
