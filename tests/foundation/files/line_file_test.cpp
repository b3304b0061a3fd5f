/*
 * Runs a table of file contents through the static Read_Line, once on a line file and once on a
 * read-ahead file, and checks what Write_Line produces. A line ends at '\n', and a single '\r'
 * just before it is dropped. A '\r' anywhere else stays in the line, even at the very end of the
 * file.
 */
#include "foundation/files/line_file.h"
#include "foundation/files/read_ahead_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

struct LineRow {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines; // then one false read
};

std::vector<LineRow> Rows() {
    return {
        {"crlf", "ab\r\ncd", {"ab", "cd"}},
        {"lf_only", "\n", {""}},
        {"empty_lines", "\r\n\n\nx\n", {"", "", "", "x"}},
        {"long", std::string(100, 'L') + "\nz", {std::string(100, 'L'), "z"}},
        {"exactly_63", std::string(63, 'q') + "\r\n", {std::string(63, 'q')}},
        {"cr_inside", "a\rb\nc\r", {"a\rb", "c\r"}},
        {"last_without_lf", "first\r\na\rb", {"first", "a\rb"}},
        {"empty", "", {}},
    };
}

TEST(LineFile, ReadLineTable) {
    TempDir dir;
    for (const LineRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        std::string name = dir.Write(row.name, row.bytes);
        for (int kind = 0; kind < 2; ++kind) {
            LineFileClass line_file(name.c_str());
            ReadAheadFileClass ahead(name.c_str());
            // Kind 0 reads through the line file and kind 1 through a read-ahead file, which shows
            // that Read_Line works through any FileClass.
            FileClass& file = kind == 0 ? static_cast<FileClass&>(line_file) : ahead;
            ASSERT_EQ(1, file.Open(FileClass::READ));
            PooledStringClass text;
            for (const std::string& expected : row.lines) {
                EXPECT_TRUE(LineFileClass::Read_Line(file, text));
                EXPECT_EQ(expected, std::string(text.Peek_Buffer()));
            }
            EXPECT_FALSE(LineFileClass::Read_Line(file, text));
            // The failed read after the last line leaves the text empty.
            EXPECT_STREQ("", text.Peek_Buffer());
        }
    }
}

TEST(LineFile, WriteLineAddsCrLf) {
    TempDir dir;
    LineFileClass file(dir.File("out.txt").c_str());
    ASSERT_EQ(1, file.Open(FileClass::WRITE));
    EXPECT_TRUE(file.Write_Line("x"));
    EXPECT_TRUE(file.Write_Line(""));
    file.Close();
    // Write_Line ends each line with CR LF, so an empty line is just that pair.
    EXPECT_EQ("x\r\n\r\n", TempDir::Read(dir.File("out.txt")));
    PooledStringClass text;
    ASSERT_EQ(1, file.Open(FileClass::READ));
    EXPECT_TRUE(file.Read_Line(text));
    EXPECT_STREQ("x", text.Peek_Buffer());
}

} // namespace
