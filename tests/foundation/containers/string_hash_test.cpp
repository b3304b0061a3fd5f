/*
 * Pins Compute_String_Hash to fixed results, both on PooledStringClass values and on a raw pointer
 * with a length. It also checks which characters of long names feed the hash, that unaligned input
 * and bytes above 127 hash consistently, and that hashing stores the string's text length.
 */
#include "foundation/containers/string_hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StringHash, WorkedExamples) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"abc", 143891},
        {"abcdefg", 3685197775u},
        {"abcdefgh", 1738513554}, // only "abcd" counts: w = 1684234849
        {"alpha_001.tga", 851837184},
        {"gamma_001.tga", 851837184},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compute_String_Hash(PooledStringClass(c.text)), c.hash) << c.text;
    }
}

// In each pair the names differ or agree in the four characters starting eight before the end:
// "_a01" against "_b01" at offset 7 of 15 characters, and "_001" for both at offset 4 of 12.
TEST(StringHash, LongNamesHashFourCharactersEightFromTheEnd) {
    EXPECT_NE(Compute_String_Hash(PooledStringClass("texture_a01.tga")),
              Compute_String_Hash(PooledStringClass("texture_b01.tga")));
    EXPECT_EQ(Compute_String_Hash(PooledStringClass("xxxx_001.tga")),
              Compute_String_Hash(PooledStringClass("yyyy_001.tga")));
    // Case matters: owners lower-case first.
    EXPECT_NE(Compute_String_Hash(PooledStringClass("ABC")),
              Compute_String_Hash(PooledStringClass("abc")));
}

TEST(StringHash, ReadsTheWordAtAnyAlignment) {
    char buffer[16] = {};
    // The same eight bytes copied at offsets 0 to 3 must give one hash, so reading the word cannot
    // depend on the pointer's alignment.
    for (size_t offset = 0; offset < 4; ++offset) {
        std::memcpy(buffer + offset, "abcdefgh", 8);
        EXPECT_EQ(Compute_String_Hash(buffer + offset, 8), 1738513554u) << offset;
    }
    // Bytes above 127 count as unsigned.
    EXPECT_EQ(Compute_String_Hash("\xFF", 1), 255u);
    EXPECT_EQ(Compute_Short_Hash("\x01\x02", 2), 38u + 2u);
}

TEST(StringHash, UsesAndFillsTheCachedLength) {
    // The string is sized 64 and its text is written straight into the buffer, so hashing has to
    // find the length 8 itself and store it.
    PooledStringClass s(64);
    std::strcpy(s.Peek_Buffer(), "abcdefgh");
    EXPECT_EQ(Compute_String_Hash(s), 1738513554u);
    EXPECT_EQ(s.Get_Text_Length(), 8);
}

} // namespace
