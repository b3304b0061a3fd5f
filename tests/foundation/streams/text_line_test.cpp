/*
 * Tests the text helpers and the rolling checksum through their public calls: trimming narrow and
 * wide text in place, duplicating text, reading lines from a memory pull stream, and feeding bytes
 * to a checksum. Each line-reading test builds one MemoryPullStreamClass over a constant buffer
 * and calls the reader several times, so each call picks up where the previous one stopped and the
 * end flag tells when the stream ran out. The checksum test compares one whole feed with a split
 * feed to check that a partial word carries across calls.
 */
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/rolling_checksum.h"
#include "foundation/streams/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The cases expect control bytes such as tab, CR, LF and 0x01 to be trimmed along with spaces,
// while a byte of 0xE9 is kept.
TEST(TrimTextTest, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"  a ", "a"}, {"   ", ""},       {"a", "a"}, {"\t\r\na b\x01", "a b"},
        {"", ""},      {"\xe9 ", "\xe9"}, // bytes from 0x80 up are not blanks
    };
    for (const auto& [in, out] : cases) {
        // The longest input is 7 bytes plus its terminator, so 32 bytes hold every case.
        char buffer[32];
        std::strcpy(buffer, in);
        // The trimmed text is moved to the start of the buffer, since the returned pointer must
        // equal the buffer even when leading blanks were removed.
        EXPECT_EQ(Trim_Text(buffer), buffer);
        EXPECT_STREQ(buffer, out);
    }
    // Null in gives null out, with nothing touched.
    EXPECT_EQ(Trim_Text(nullptr), nullptr);
    char16_t wide[] = u"  wide \u00e9 ";
    // The wide version keeps U+00E9 and trims the spaces on both sides.
    EXPECT_EQ(std::u16string(Trim_Wide_Text(wide)), u"wide \u00e9");
}

TEST(DuplicateTextTest, CopiesWithTerminator) {
    char* copy = Duplicate_Text("name");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "name");
    // The copy comes from new[], so it is freed with delete[].
    delete[] copy;
    EXPECT_EQ(Duplicate_Text(nullptr), nullptr);
}

TEST(ReadTextLineTest, CrLfLinesAndFinalLineWithoutFeed) {
    const char text[] = "  first line \r\nsecond";
    MemoryPullStreamClass stream(text, static_cast<int32_t>(std::strlen(text)));
    char buffer[64];
    bool end = false;
    // The bytes "  first line \r" lose the leading spaces, the trailing space and the CR, leaving
    // 10 characters; the return value is the stored length.
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 64, &end), 10);
    EXPECT_STREQ(buffer, "first line");
    EXPECT_FALSE(end);
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 64, &end), 6);
    EXPECT_STREQ(buffer, "second");
    // A last line with no line feed is returned and reports the end in the same call.
    EXPECT_TRUE(end);
    // Cleared so the next check shows that a read past the end sets the flag again.
    end = false;
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 64, &end), 0);
    EXPECT_TRUE(end);
}

TEST(ReadTextLineTest, OverlongLineIsCutAndTheRestDropped) {
    const char text[] = "abcdef\nxy\n";
    MemoryPullStreamClass stream(text, static_cast<int32_t>(std::strlen(text)));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    bool end = false;
    // A size of 3 holds two characters and the terminator, so "abcdef" is cut to "ab" and the
    // remaining "cdef" is skipped up to its line feed.
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 3, &end), 2);
    EXPECT_STREQ(buffer, "ab");
    // Nothing is written at or past the given size.
    EXPECT_EQ(buffer[3], '#');
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 3, &end), 2);
    EXPECT_STREQ(buffer, "xy");
    // The line ended with a line feed, so the end flag stays false even though no bytes remain.
    EXPECT_FALSE(end);
    // A null buffer or a zero size reads nothing and returns 0.
    EXPECT_EQ(Read_Text_Line(&stream, nullptr, 3, &end), 0);
    EXPECT_EQ(Read_Text_Line(&stream, buffer, 0, &end), 0);
}

TEST(ReadTextLineTest, WideLines) {
    const char16_t text[] = u" one\r\ntwo";
    // The length is in bytes: 10 char16_t units make 20 bytes, and taking away 2 leaves out the
    // terminator.
    MemoryPullStreamClass stream(text, static_cast<int32_t>(sizeof(text) - 2));
    char16_t buffer[16];
    bool end = false;
    // The wide reader trims and splits the same way as the narrow one, counting in characters.
    EXPECT_EQ(Read_Wide_Text_Line(&stream, buffer, 16, &end), 3);
    EXPECT_EQ(std::u16string(buffer), u"one");
    EXPECT_FALSE(end);
    EXPECT_EQ(Read_Wide_Text_Line(&stream, buffer, 16, &end), 3);
    EXPECT_EQ(std::u16string(buffer), u"two");
    EXPECT_TRUE(end);
}

TEST(RollingChecksumTest, WordsRotateAndAdd) {
    RollingChecksumClass sum;
    const unsigned char data[] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    // ((0 rotl 1) + 1) rotl 1 + 2 = 4; pending 3 counts as (4 rotl 1) + 3 = 11.
    EXPECT_EQ(sum.Add_Data(data, 9), 11u);
    // An empty feed changes nothing and returns the current value.
    EXPECT_EQ(sum.Add_Data(nullptr, 0), 11u);
    // Add_Byte returns how many bytes are waiting for the next word: one byte (3) was left over,
    // so adding another makes 2.
    EXPECT_EQ(sum.Add_Byte(0), 2);
    EXPECT_EQ(sum.Add_Byte(0), 3);
    // The fourth byte completes the word {3,0,0,0}, so the count wraps to 0; the word is 3, which
    // gives the same 11 as the padded pending byte did.
    EXPECT_EQ(sum.Add_Byte(0), 0);
    EXPECT_EQ(sum.Add_Data(nullptr, 0), 11u);

    // Split feeding gives the same value as one call.
    RollingChecksumClass whole;
    RollingChecksumClass split;
    const char text[] = "a rolling checksum over some bytes";
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    // Splitting at 5 and then 2 leaves partial words pending between calls, which the rest must
    // finish in order.
    const uint32_t expected = whole.Add_Data(text, n);
    split.Add_Data(text, 5);
    split.Add_Data(text + 5, 2);
    EXPECT_EQ(split.Add_Data(text + 7, n - 7), expected);
    // Nothing was pending in sum, so one byte leaves one pending.
    EXPECT_EQ(sum.Add_Byte(0xFF), 1);
}

} // namespace
