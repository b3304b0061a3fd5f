/*
 * Converts between big numbers, stored as n 32-bit words least significant first, and byte strings
 * written most significant byte first. Byte_At and Set_Byte address the number byte by byte, and
 * From_Bytes loads it from big-endian bytes, padding the high bytes with a sign or zero fill. On
 * top of these sit minimal two's-complement output, fixed-width output, DER INTEGER encoding and
 * decoding, and text parsing in a base chosen by a suffix letter.
 */
#include "foundation/crypto/big_bytes.h"
#include "win32/runtime/crt.h"

#include "foundation/crypto/big_multiply.h"
#include "foundation/crypto/big_primitives.h"
#include "foundation/crypto/secure_zero.h"

namespace {

// Byte i of the number, least significant first.
uint8_t Byte_At(const uint32_t* number, int i) {
    // Byte i sits in word i / 4, at bit offset 8 * (i % 4); byte 5, for example, is bits 8 to 15
    // of word 1.
    return static_cast<uint8_t>(number[i / 4] >> (8 * (i % 4)));
}

void Set_Byte(uint32_t* number, int i, uint8_t value) {
    uint32_t mask = 0xFFu << (8 * (i % 4));
    number[i / 4] = (number[i / 4] & ~mask) | (static_cast<uint32_t>(value) << (8 * (i % 4)));
}

// When the input is longer than 4n bytes, only the last 4n, the least significant, are kept. The
// high bytes take the fill. For example, {01 02 03} with n = 1 and fill 0 gives 0x00010203.
void From_Bytes(uint32_t* number, const uint8_t* bytes, int length, int n, uint8_t fill) {
    const int size = 4 * n;
    if (length > size) {
        bytes += length - size;
        length = size;
    }
    for (int i = 0; i < size; ++i) {
        Set_Byte(number, i, i < length ? bytes[length - 1 - i] : fill);
    }
}

} // namespace

// Drops leading bytes equal to the sign byte and writes the rest most significant first. A pad
// byte is added when the top kept byte's high bit disagrees with the sign. For example, 0x80 gives
// 00 80, which is 2 bytes, and -1 gives FF, which is 1 byte.
int Big_To_Minimal_Bytes(uint8_t* output, const uint32_t* number, int n) {
    const int size = 4 * n;
    if (size <= 0) {
        return 0;
    }
    const uint8_t sign = Big_Is_Negative(number, n) ? 0xFF : 0x00;
    int first = size - 1; // index of the most significant byte kept
    while (first > 0 && Byte_At(number, first) == sign) {
        --first;
    }
    int count = 0;
    if (((Byte_At(number, first) ^ sign) & 0x80) != 0) {
        output[count++] = sign;
    }
    for (int i = first; i >= 0; --i) {
        output[count++] = Byte_At(number, i);
    }
    return count;
}

// Writes exactly length bytes, most significant first. Positions above the number's 4n bytes take
// the sign byte, and when length is less than 4n the high bytes are left out.
void Big_To_Bytes(uint8_t* output, int length, const uint32_t* number, int n) {
    const int size = 4 * n;
    const uint8_t sign = Big_Is_Negative(number, n) ? 0xFF : 0x00;
    for (int i = 0; i < length; ++i) {
        int index = length - 1 - i; // significance of output byte i
        output[i] = index < size ? Byte_At(number, index) : sign;
    }
}

void Big_From_Signed_Bytes(uint32_t* number, const uint8_t* bytes, int length, int n) {
    // The first byte's high bit decides whether the missing high bytes are filled with 0xFF or
    // 0x00.
    uint8_t fill = (length > 0 && (bytes[0] & 0x80) != 0) ? 0xFF : 0x00;
    From_Bytes(number, bytes, length < 0 ? 0 : length, n, fill);
}

void Big_From_Unsigned_Bytes(uint32_t* number, const uint8_t* bytes, int length, int n) {
    From_Bytes(number, bytes, length < 0 ? 0 : length, n, 0x00);
}

// Lengths below 0x80 take a single byte. Longer lengths take 0x80 plus a count of bytes, followed
// by those bytes most significant first: 300 = 0x12C encodes as 82 01 2C and returns 3.
int Encode_DER_Length(uint32_t length, uint8_t* output) {
    if (length < 0x80) {
        output[0] = static_cast<uint8_t>(length);
        return 1;
    }
    int count = 1;
    while (count < 4 && (length >> (8 * count)) != 0) {
        ++count;
    }
    output[0] = static_cast<uint8_t>(0x80 + count);
    for (int i = 0; i < count; ++i) {
        output[1 + i] = static_cast<uint8_t>(length >> (8 * (count - 1 - i)));
    }
    return 1 + count;
}

int Encode_DER_Integer(const uint32_t* number, uint8_t* output, int n) {
    // Big enough for 4 * BIG_MAX_WORDS bytes plus a sign pad byte. The buffer is zeroed before the
    // function returns.
    uint8_t content[4 * BIG_MAX_WORDS + 1];
    if (n <= 0 || n > BIG_MAX_WORDS) {
        return 0;
    }
    int length = Big_To_Minimal_Bytes(content, number, n);
    output[0] = 0x02;
    int header = 1 + Encode_DER_Length(static_cast<uint32_t>(length), output + 1);
    for (int i = 0; i < length; ++i) {
        output[header + i] = content[i];
    }
    Secure_Zero(content, sizeof(content));
    return header + length;
}

// Accepts tag 0x02 with a short-form length, or a long-form length of one or two bytes. Content
// longer than 4n bytes, or longer than the bytes remaining in the input, is rejected. The value is
// sign-extended from the first content byte.
bool Decode_DER_Integer(uint32_t* number, const uint8_t* input, int n, size_t input_length) {
    if (input == nullptr || n <= 0 || input_length < 2 || input[0] != 0x02) {
        return false;
    }
    size_t position = 1;
    size_t length = input[position++];
    if (length >= 0x80) {
        int octets = static_cast<int>(length & 0x7F);
        if (octets > 2) {
            return false;
        }
        if (octets == 2) {
            if (input_length < position + 2) {
                return false;
            }
            length = (static_cast<size_t>(input[position]) << 8) | input[position + 1];
            position += 2;
        } else {
            if (input_length < position + 1) {
                return false;
            }
            length = input[position++];
        }
    }
    const size_t size = 4 * static_cast<size_t>(n);
    if (length > size || input_length - position < length) {
        return false;
    }
    const uint8_t* content = input + position;
    uint8_t fill = (length > 0 && (content[0] & 0x80) != 0) ? 0xFF : 0x00;
    From_Bytes(number, content, static_cast<int>(length), n, fill);
    return true;
}

void Parse_Big_Number(const char* text, uint32_t* number, int n) {
    Big_Set_Small(number, 0, n);
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const char* end = text;
    while (*end != '\0') {
        ++end;
    }
    uint16_t base = 10;
    // The last character picks the base: b for 2, h for 16, o for 8; any other character leaves
    // base 10.
    switch (end[-1]) {
    case 'b':
    case 'B':
        base = 2;
        break;
    case 'h':
    case 'H':
        base = 16;
        break;
    case 'o':
    case 'O':
        base = 8;
        break;
    default:
        break;
    }
    const char* cursor = text;
    bool negative = false;
    if (*cursor == '-') {
        negative = true;
        ++cursor;
    }
    // Commas are skipped. The loop stops at the first character whose digit value is negative or
    // not below the base. Each digit accepted turns the number into number * base + digit, so
    // digits d1 d2 give d1 * base + d2.
    for (; *cursor != '\0'; ++cursor) {
        if (*cursor == ',') {
            continue;
        }
        int digit = crt::Hex_Digit_Value(*cursor);
        if (digit < 0 || digit >= base) {
            break;
        }
        Big_Multiply_Small(number, number, base, n);
        Big_Add_Small(number, number, static_cast<uint32_t>(digit), 0, n);
    }
    if (negative) {
        Big_Negate(number, n);
    }
}

// Reverses in place by swapping from both ends; a length of 0 or 1 changes nothing.
void Reverse_Bytes(void* buffer, int length) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    for (int i = 0, j = length - 1; i < j; ++i, --j) {
        uint8_t swap = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = swap;
    }
}

// Counts characters up to a NUL, but never more than 4n.
int Big_Text_Length(const char* text, int n) {
    int limit = 4 * n;
    int length = 0;
    while (length < limit && text[length] != '\0') {
        ++length;
    }
    return length;
}
