/*
 * Checks the DER INTEGER encoder and decoder on BigNumberClass values against fixed byte strings,
 * long-length headers and random round trips. It also checks the length-octet writer, the
 * fixed-width and minimal byte conversions, the number-text parser and two small text helpers.
 * Signed builds a whole-width two's-complement value from an int64_t, and Encode returns exactly
 * the DER bytes written for a number. Decode targets start from a nonzero value, so any word the
 * decoder fails to write shows up in the comparison.
 */
#include "foundation/crypto/big_bytes.h"

#include "foundation/crypto/big_number.h"
#include "foundation/crypto/big_primitives.h"

#include "crypto_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using crypto_test::From_Words;
using crypto_test::To_Words;
using crypto_test::U128;

namespace {

constexpr int W = BIG_NUMBER_WORDS;
using Bytes = std::vector<uint8_t>;

Bytes Encode(const BigNumberClass& number) {
    // The 512-byte buffer leaves room for the largest encoding checked here, 260 bytes, and only
    // the length that Encode_DER_Integer returns is copied out.
    uint8_t buffer[512];
    int length = Encode_DER_Integer(number.Data(), buffer, W);
    return Bytes(buffer, buffer + length);
}

BigNumberClass Signed(int64_t value) {
    BigNumberClass number;
    // Casting through __int128 sign-extends the value over the low four words, so -1 already fills
    // them with 0xFFFFFFFF and the loop below only extends the sign through words 4 and up.
    To_Words(number.Data(), static_cast<U128>(static_cast<__int128>(value)), 4);
    if (value < 0) {
        for (int i = 4; i < W; ++i) {
            number[i] = 0xFFFFFFFFu;
        }
    }
    return number;
}

TEST(DerInteger, KnownEncodings) {
    const struct {
        int64_t value;
        Bytes der;
    } cases[] = {
        {0, {0x02, 0x01, 0x00}},
        {-1, {0x02, 0x01, 0xFF}},
        {127, {0x02, 0x01, 0x7F}},
        {128, {0x02, 0x02, 0x00, 0x80}},
        {255, {0x02, 0x02, 0x00, 0xFF}},
        {256, {0x02, 0x02, 0x01, 0x00}},
        {65537, {0x02, 0x03, 0x01, 0x00, 0x01}},
        {-128, {0x02, 0x01, 0x80}},
        {-129, {0x02, 0x02, 0xFF, 0x7F}},
        {-256, {0x02, 0x02, 0xFF, 0x00}},
        {0x7FFFFFFF, {0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}},
        {0x80000000LL, {0x02, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        // A positive value whose top content bit would be set gets a 0x00 pad, so 128 becomes 00
        // 80. A negative value keeps only one sign byte, so -129 is FF 7F while -128 is just 80.
        EXPECT_EQ(Encode(Signed(c.value)), c.der) << c.value;
        BigNumberClass decoded(12345);
        EXPECT_TRUE(Decode_DER_Integer(decoded.Data(), c.der.data(), W, c.der.size()));
        EXPECT_EQ(decoded, Signed(c.value)) << c.value;
    }
}

TEST(DerInteger, TopBitOfTheWholeNumberIsNegative) {
    BigNumberClass number;
    number[W - 1] = 0x80000000u;
    Bytes der = Encode(number);
    // The set top bit makes the value negative, so no pad byte is added: 0x80 and 255 zeros make
    // 256 content bytes, and with the four header octets 02 82 01 00 the total is 260.
    ASSERT_EQ(der.size(), 260u);
    EXPECT_EQ(Bytes(der.begin(), der.begin() + 5), (Bytes{0x02, 0x82, 0x01, 0x00, 0x80}));
    for (size_t i = 5; i < der.size(); ++i) {
        EXPECT_EQ(der[i], 0);
    }
    BigNumberClass decoded;
    EXPECT_TRUE(Decode_DER_Integer(decoded.Data(), der.data(), W));
    EXPECT_EQ(decoded, number);
}

TEST(DerInteger, LongLengthForms) {
    // 2^1015 and 2^1022 need 128 content bytes (81 80); 2^1023 needs 129 (81 81).
    const struct {
        int bit;
        Bytes header;
    } cases[] = {
        {1015, {0x02, 0x81, 0x80, 0x00}},
        {1022, {0x02, 0x81, 0x80, 0x40}},
        {1023, {0x02, 0x81, 0x81, 0x00, 0x80}},
        {2046, {0x02, 0x82, 0x01, 0x00, 0x40}},
    };
    for (const auto& c : cases) {
        BigNumberClass number;
        number[c.bit / 32] = 1u << (c.bit % 32);
        Bytes der = Encode(number);
        EXPECT_EQ(Bytes(der.begin(), der.begin() + c.header.size()), c.header) << c.bit;
        BigNumberClass decoded;
        EXPECT_TRUE(Decode_DER_Integer(decoded.Data(), der.data(), W, der.size()));
        EXPECT_EQ(decoded, number) << c.bit;
    }
}

TEST(DerInteger, RandomRoundTrips) {
    std::mt19937_64 engine(8);
    for (int i = 0; i < 300; ++i) {
        BigNumberClass number;
        // Between zero and W low words are filled, so both zero and full-width values occur, and
        // every third value is negated to cover negative encodings.
        int words = static_cast<int>(engine() % (W + 1));
        for (int k = 0; k < words; ++k) {
            number[k] = static_cast<uint32_t>(engine());
        }
        if (i % 3 == 0) {
            Big_Negate(number.Data(), W);
        }
        Bytes der = Encode(number);
        BigNumberClass decoded(7);
        ASSERT_TRUE(Decode_DER_Integer(decoded.Data(), der.data(), W, der.size()));
        EXPECT_EQ(decoded, number);
    }
}

TEST(DerInteger, DecodeLengthOctetForms) {
    const struct {
        Bytes der;
        int64_t value;
    } cases[] = {
        {{0x02, 0x81, 0x01, 0x7F}, 127},
        {{0x02, 0x80, 0x01, 0x05}, 5}, // zero length octets read one, as one does
        {{0x02, 0x82, 0x00, 0x02, 0x01, 0x00}, 256},
        {{0x02, 0x00}, 0},
        {{0x02, 0x03, 0xFF, 0xFF, 0x80}, -128},
    };
    // Decoding accepts forms the encoder never writes: a long-form length for a short content, a
    // two-octet length with a leading zero, an empty content that reads as zero, and extra sign
    // bytes, as in FF FF 80 for -128.
    for (const auto& c : cases) {
        BigNumberClass decoded(99);
        EXPECT_TRUE(Decode_DER_Integer(decoded.Data(), c.der.data(), W, c.der.size()));
        EXPECT_EQ(decoded, Signed(c.value));
    }
}

TEST(DerInteger, RejectedInputLeavesTheNumber) {
    Bytes too_long = {0x02, 0x82, 0x01, 0x01};
    // The header's length 0x0101 is 257 content bytes, and the input really holds them, so the
    // rejection comes from the size limit and not from running out of input.
    too_long.resize(4 + 257, 0x11);
    const Bytes cases[] = {
        {0x03, 0x01, 0x05},             // not an INTEGER
        {0x02, 0x83, 0x00, 0x00, 0x01}, // three length octets
        too_long,                       // longer than the number
        {0x02, 0x05, 0x01, 0x02},       // runs past the given input
        {0x02, 0x82, 0x00},             // length octets cut off
        {0x02},
    };
    for (const Bytes& der : cases) {
        BigNumberClass number(4242);
        EXPECT_FALSE(Decode_DER_Integer(number.Data(), der.data(), W, der.size()));
        EXPECT_EQ(number, BigNumberClass(4242));
    }
    BigNumberClass number(1);
    // The form of the call without an input size also rejects a null input and leaves the number
    // unchanged.
    EXPECT_FALSE(Decode_DER_Integer(number.Data(), nullptr, W));
    EXPECT_EQ(number, BigNumberClass(1));
}

TEST(DerInteger, LengthOctets) {
    const struct {
        uint32_t length;
        Bytes octets;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x80}},
        {255, {0x81, 0xFF}},
        {256, {0x82, 0x01, 0x00}},
        {65536, {0x83, 0x01, 0x00, 0x00}},
        {0x01000000, {0x84, 0x01, 0x00, 0x00, 0x00}},
        {0xFFFFFFFF, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        uint8_t out[8];
        // Lengths up to 127 take one short-form octet. Larger ones take 0x80 plus the count of
        // big-endian length octets, with no more octets than needed, so 65536 is 83 01 00 00.
        int count = Encode_DER_Length(c.length, out);
        EXPECT_EQ(Bytes(out, out + count), c.octets) << c.length;
    }
}

TEST(BigBytes, ExactWidthAndMinimalForms) {
    uint32_t value[1] = {0xFFFFFFFEu}; // -2 in one word
    uint8_t out[8];
    // Big_To_Bytes writes a fixed-width big-endian value. A wider output is sign-extended, so -2
    // is padded with 0xFF and 0x12345678 in five bytes with 0x00. A narrower output keeps only the
    // low bytes, as 56 78.
    Big_To_Bytes(out, 6, value, 1);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    uint32_t positive[1] = {0x12345678u};
    Big_To_Bytes(out, 2, positive, 1);
    EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x56, 0x78}));
    Big_To_Bytes(out, 5, positive, 1);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{0x00, 0x12, 0x34, 0x56, 0x78}));

    EXPECT_EQ(Big_To_Minimal_Bytes(out, positive, 1), 4);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    uint32_t high[1] = {0x80000000u};
    // The minimal form counts unsigned bytes: 0x80000000 still takes four bytes, with no 0x00
    // ahead of the 0x80.
    EXPECT_EQ(Big_To_Minimal_Bytes(out, high, 1), 4);
    EXPECT_EQ(out[0], 0x80);
}

TEST(BigBytes, FromBytes) {
    const uint8_t one_byte[] = {0x80};
    uint32_t number[2];
    Big_From_Signed_Bytes(number, one_byte, 1, 2);
    EXPECT_EQ(number[0], 0xFFFFFF80u);
    EXPECT_EQ(number[1], 0xFFFFFFFFu);
    Big_From_Unsigned_Bytes(number, one_byte, 1, 2);
    EXPECT_EQ(number[0], 0x80u);
    EXPECT_EQ(number[1], 0u);
    const uint8_t longer[] = {0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    Big_From_Unsigned_Bytes(number, longer, 9, 2); // only the last eight bytes fit
    EXPECT_EQ(number[1], 0x01020304u);
    EXPECT_EQ(number[0], 0x05060708u);
}

TEST(BigText, ParseBigNumber) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"1011B", 11},   {"FFH", 255}, {"ffh", 255},   {"777O", 511},
        {"1,000", 1000}, {"-12", -12}, {"12X", 12},    {"1AB", 1},
        {"", 0},         {"B", 0},     {"-FFH", -255}, {"12,345,678", 12345678},
        {"0", 0},        {"10o", 8},
    };
    // The suffixes B, H and O pick binary, hex and octal in either case. Commas are skipped, a
    // leading minus negates, and parsing stops at the first character it can't use, so 12X gives
    // 12. Empty text and a bare B give 0.
    for (const auto& c : cases) {
        BigNumberClass number(77);
        Parse_Big_Number(c.text, number.Data(), W);
        EXPECT_EQ(number, Signed(c.value)) << c.text;
    }
    BigNumberClass number(77);
    Parse_Big_Number(nullptr, number.Data(), W);
    EXPECT_EQ(number, BigNumberClass(0));

    // Thirty decimal digits exceed 64 bits. The expected value rebuilds the number as
    // 12345678901234567890 times 10^10 plus 1234567890, which lies above 2^96 and so fills exactly
    // four words.
    Parse_Big_Number("123456789012345678901234567890", number.Data(), W);
    U128 expected = static_cast<U128>(12345678901234567890ull) * 10000000000ull + 1234567890ull;
    EXPECT_EQ(From_Words(number.Data(), 4), expected);
    EXPECT_EQ(Big_Significant_Words(number.Data(), W), 4);
}

TEST(BigText, ReverseAndTextLength) {
    uint8_t bytes[] = {1, 2, 3, 4, 5};
    Reverse_Bytes(bytes, 5);
    EXPECT_EQ(Bytes(bytes, bytes + 5), (Bytes{5, 4, 3, 2, 1}));
    Reverse_Bytes(bytes, 4);
    EXPECT_EQ(Bytes(bytes, bytes + 5), (Bytes{2, 3, 4, 5, 1}));

    char text[8] = {'a', 'b', 'c', 0, 'x', 'x', 'x', 'x'};
    // The length stops at the first zero byte. With no zero byte, the result is the whole
    // eight-byte buffer.
    EXPECT_EQ(Big_Text_Length(text, 2), 3);
    char full[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
    EXPECT_EQ(Big_Text_Length(full, 2), 8);
}

} // namespace
