/*
 * Checks win32::Split_Command_Line against the Windows argument rules and
 * win32::Format_Command_Line's quoting. It then checks that formatting followed by splitting gives
 * back the starting arguments.
 */
#include "win32/processes/process.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

// Only spaces and tabs separate arguments. 2n backslashes before a quote give n backslashes and a
// quote that opens or closes. 2n+1 backslashes give n backslashes and a literal quote. An unclosed
// quote runs to the end of the line.
TEST(CommandLine, SplitsByTheWindowsRules) {
    struct Case {
        const char* line;
        Arguments arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\\\\b", {"a\\\\b"}},       // backslashes not before a quote stay
        {"a\\\"b", {"a\"b"}},         // \" is a quote
        {"a\\\\\"b c\"", {"a\\b c"}}, // \\" is a backslash and a quote that opens
        {"a\\\\\\\"b", {"a\\\"b"}},   // \\\" is a backslash and a literal quote
        {"\"a\"\"b\"", {"a\"b"}},     // "" inside quotes is a literal quote
        {"\"unterminated arg", {"unterminated arg"}},
        {"-device \"Software Display Adapter\" -resx 640",
         {"-device", "Software Display Adapter", "-resx", "640"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::Split_Command_Line(c.line), c.arguments) << c.line;
    }
}

// Arguments without spaces, tabs or quotes stay bare, even with backslashes, and an empty one
// becomes "". A quoted argument that ends in a backslash has it doubled, so it does not escape the
// closing quote.
TEST(CommandLine, FormatsOnlyWhatNeedsQuoting) {
    EXPECT_EQ(win32::Format_Command_Line({"FRAMEGAUGE.EXE", "-resx", "640"}),
              "FRAMEGAUGE.EXE -resx 640");
    EXPECT_EQ(win32::Format_Command_Line({"-device", "Software Display Adapter"}),
              "-device \"Software Display Adapter\"");
    EXPECT_EQ(win32::Format_Command_Line({""}), "\"\"");
    EXPECT_EQ(win32::Format_Command_Line({"a\"b"}), "\"a\\\"b\"");
    EXPECT_EQ(win32::Format_Command_Line({"dir\\ with space\\"}), "\"dir\\ with space\\\\\"");
    EXPECT_EQ(win32::Format_Command_Line({"c:\\path\\"}), "c:\\path\\");
}

// The splitter gives no meaning to ; $ ` * > or %, so these must come back unchanged, along with
// quotes, backslashes, newlines and empty arguments.
TEST(CommandLine, FormatAndSplitRoundTrip) {
    const Arguments cases[] = {
        {},
        {"plain"},
        {"", "", ""},
        {"two words", "tab\there", "new\nline"},
        {"\"", "\"\"", "a\"b\"c"},
        {"\\", "\\\\", "trailing\\", "trailing space \\", "\\\"", "\\\\\""},
        {"mixed \\\"quote\\\" and \\\\ slashes\\"},
        {"a;b", "$HOME", "`id`", "*?", "x > y", "100%"},
        {"-device", "Card \"X\" 9000", "-windowed", "true", "-filter", "2"},
    };
    for (const Arguments& arguments : cases) {
        std::string line = win32::Format_Command_Line(arguments);
        EXPECT_EQ(win32::Split_Command_Line(line), arguments) << line;
    }
}

} // namespace
