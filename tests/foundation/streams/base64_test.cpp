/*
 * Tests the Base64 encoder and decoder through helpers that fill a sized buffer and keep only the
 * count returned. Encoding writes only whole four-character units that fit the room, adding a
 * terminator only if a byte is left. Decoding skips blanks, stops at the first '=', drops a lone
 * leftover character and never writes past its room.
 */
#include "foundation/streams/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The '#' fill marks unwritten bytes; keeping only the n reported leaves any terminator out of the
// result.
std::string Encode(const std::string& bytes, int32_t room = 256) {
    std::vector<char> text(static_cast<size_t>(room), '#');
    const int32_t n =
        Encode_Base64(bytes.data(), static_cast<int32_t>(bytes.size()), text.data(), room);
    return std::string(text.data(), static_cast<size_t>(n));
}

std::string Decode(const std::string& text, int32_t room = 256) {
    std::vector<char> bytes(static_cast<size_t>(room));
    const int32_t n =
        Decode_Base64(text.data(), static_cast<int32_t>(text.size()), bytes.data(), room);
    return std::string(bytes.data(), static_cast<size_t>(n));
}

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Encode(plain), coded);
        EXPECT_EQ(Decode(coded), plain);
    }
    // Bytes at the top of the range encode to '/' characters, exercising the last alphabet
    // entries.
    EXPECT_EQ(Encode(std::string("\xff\xfe\xfd", 3)), "//79");
}

TEST(Base64Test, TerminatorOnlyWhenRoomRemains) {
    char text[8];
    std::memset(text, '#', sizeof text);
    // Four characters fill room 4 exactly, so no terminator is written; room 5 leaves one byte for
    // it.
    EXPECT_EQ(Encode_Base64("abc", 3, text, 4), 4);
    EXPECT_EQ(text[4], '#');
    EXPECT_EQ(Encode_Base64("abc", 3, text, 5), 4);
    EXPECT_EQ(text[4], '\0');
}

TEST(Base64Test, EncodeStopsWhenTextRoomRunsOut) {
    char text[8];
    // Room 7 fits one four-character unit but not a second, so only "abc" is encoded; room 3 is
    // less than one unit and gives 0.
    EXPECT_EQ(Encode_Base64("abcdef", 6, text, 7), 4);
    EXPECT_EQ(std::string(text, 4), "YWJj");
    EXPECT_EQ(Encode_Base64("a", 1, text, 3), 0);
}

// 100 bytes are 33 full three-byte units plus one byte padded to a 34th unit: 34 × 4 = 136
// characters.
TEST(Base64Test, HundredBytesGive136Characters) {
    std::string bytes(100, '\0');
    for (int i = 0; i < 100; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>(i * 37);
    }
    const std::string text = Encode(bytes);
    EXPECT_EQ(text.size(), 136u);
    EXPECT_EQ(Decode(text), bytes);
}

TEST(Base64Test, DecodeRules) {
    EXPECT_EQ(Decode("YQ=="), "a");
    EXPECT_EQ(Decode("YQ"), "a");
    EXPECT_EQ(Decode("Y W\nJ\r\tj"), "abc"); // blanks and line feeds are skipped
    EXPECT_EQ(Decode("YQ==YWJj"), "a");      // text after the first "=" is ignored
    EXPECT_EQ(Decode("="), "");
    // One character carries six bits, less than a byte, so nothing decodes.
    EXPECT_EQ(Decode("Y"), "");
    // Room 2 cuts the three decoded bytes to two.
    EXPECT_EQ(Decode("YWJj", 2), "ab");
    EXPECT_EQ(Decode("!!!*@#"), "");
}

TEST(Base64Test, NullAndEmptyArgumentsGiveZero) {
    char buffer[8];
    EXPECT_EQ(Encode_Base64(nullptr, 3, buffer, 8), 0);
    EXPECT_EQ(Encode_Base64("abc", 0, buffer, 8), 0);
    EXPECT_EQ(Encode_Base64("abc", 3, nullptr, 8), 0);
    EXPECT_EQ(Decode_Base64(nullptr, 4, buffer, 8), 0);
    EXPECT_EQ(Decode_Base64("YWJj", 4, nullptr, 8), 0);
    EXPECT_EQ(Decode_Base64("YWJj", 4, buffer, 0), 0);
}

// Decodes 4096 pseudo-random bytes into each room from 1 to 39, checking the returned count and
// the 16 guard bytes past the room.
TEST(Base64Test, GarbageNeverWritesPastTheDestination) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    for (int32_t room = 1; room < 40; ++room) {
        std::vector<char> out(static_cast<size_t>(room) + 16, '#');
        const int32_t n =
            Decode_Base64(garbage.data(), static_cast<int32_t>(garbage.size()), out.data(), room);
        EXPECT_LE(n, room);
        for (size_t i = static_cast<size_t>(room); i < out.size(); ++i) {
            ASSERT_EQ(out[i], '#');
        }
    }
}

} // namespace
