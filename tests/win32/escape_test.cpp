/*
 * Checks Escape_Bytes. Printable ASCII, including quote and backslash, stays as it is. Newline,
 * carriage return and tab get their short escapes. Every other byte, including NUL, DEL and each
 * byte of a UTF-8 sequence, becomes \x followed by two lowercase hex digits.
 */
#include "win32/debug/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeTest, PrintableAsciiStaysOtherBytesAreEscaped) {
    struct Case {
        std::string bytes;
        const char* escaped;
    };
    const Case cases[] = {
        {"plain text 0-9 ~!\"\\", "plain text 0-9 ~!\"\\"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::Escape_Bytes(c.bytes), c.escaped);
    }
}

} // namespace
