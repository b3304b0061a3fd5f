/*
 * Tests of one process-wide argument table that is driven through static calls. The table is
 * filled by splitting command lines, by reading argument files named after a prefix, or by direct
 * adds, and it holds at most MAX_ARGUMENTS entries. Cursor objects search it with case and
 * whole-text flags, read option values, and remove or replace options. Each cursor keeps its own
 * search position, but every cursor reads and edits the same shared table. For that reason the
 * fixture clears the table before and after each test.
 */
#include "foundation/args/argument_list.h"

#include "support/sparse_file.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the shared table in index order, so that whole tables can be compared with EXPECT_EQ.
std::vector<std::string> Arguments() {
    std::vector<std::string> result;
    for (int i = 0; i < ArgumentListClass::Get_Count(); ++i) {
        result.emplace_back(ArgumentListClass::Get_Argument(i));
    }
    return result;
}

// Each text is added as an option with no value, so each one takes exactly one slot in the table.
void Set_Arguments(const std::vector<std::string>& arguments) {
    ArgumentListClass::Clear();
    for (const std::string& argument : arguments) {
        ArgumentListClass::Add(argument.c_str(), nullptr);
    }
}

class ArgumentListTest : public ::testing::Test {
protected:
    void SetUp() override { ArgumentListClass::Clear(); }
    void TearDown() override { ArgumentListClass::Clear(); }
};

using Strings = std::vector<std::string>;

// Splitting without a prefix.
struct SplitCase {
    const char* text;
    Strings expected;
};

class CommandLineSplit : public ArgumentListTest,
                         public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CommandLineSplit, GivesArguments) {
    const SplitCase& c = GetParam();
    // The return value is the number of arguments added, and it must match the expected count.
    const int added = ArgumentListClass::Parse_Command_Line(c.text, nullptr);
    EXPECT_EQ(added, static_cast<int>(c.expected.size()));
    EXPECT_EQ(Arguments(), c.expected);
}

// A quote opens only at the start of an argument: "x\"y z\"" keeps its quotes as plain characters.
// A closing quote ends the argument, so "\"ab\"cd" splits into "ab" and "cd". An unclosed quote
// runs to the end of the line. Every white-space character, \v and \f included, separates
// arguments.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineSplit,
                         ::testing::Values(SplitCase{"-a \"one two\" z", {"-a", "one two", "z"}},
                                           SplitCase{"", {}}, SplitCase{" \t\r\n ", {}},
                                           SplitCase{"\"\"", {""}},
                                           SplitCase{"\"ab\"cd", {"ab", "cd"}},
                                           SplitCase{"x\"y z\"", {"x\"y", "z\""}},
                                           SplitCase{"\"open to the end", {"open to the end"}},
                                           SplitCase{"a\tb\vc\fd", {"a", "b", "c", "d"}},
                                           SplitCase{"  lead trail  ", {"lead", "trail"}}));

TEST_F(ArgumentListTest, NullCommandLineAddsNothing) {
    // A null line is allowed and adds nothing, even when a prefix is given.
    EXPECT_EQ(ArgumentListClass::Parse_Command_Line(nullptr, "+"), 0);
    EXPECT_EQ(ArgumentListClass::Get_Count(), 0);
}

TEST_F(ArgumentListTest, ArgumentFileAddsItsLines) {
    vn::test::TempDir dir;
    // Lines opened by # or ; are comments, and blank lines are skipped. "\r\n" endings are
    // stripped, so only "-x 5" is kept, as one argument with its inner space.
    const std::string file = dir.Write("args.txt", "# comment\r\n-x 5\r\n;y\n\n   \n");
    const std::string line = "+" + file;
    // The count covers the arguments the file added, not the "+file" token itself.
    EXPECT_EQ(ArgumentListClass::Parse_Command_Line(line.c_str(), "+"), 1);
    EXPECT_EQ(Arguments(), Strings{"-x 5"});
}

TEST_F(ArgumentListTest, PrefixAloneOrMissingFileBecomesArgument) {
    // A bare prefix gives an empty argument. A prefixed name that is not a readable file is kept
    // without its prefix. Together that makes three arguments.
    EXPECT_EQ(ArgumentListClass::Parse_Command_Line("+ +missing_file_here -z", "+"), 3);
    EXPECT_EQ(Arguments(), (Strings{"", "missing_file_here", "-z"}));
}

TEST_F(ArgumentListTest, DirectoryIsNoArgumentFile) {
    vn::test::TempDir dir;
    const std::string line = "@" + dir.Path();
    // A directory cannot be read as an argument file, so its path is kept as a plain argument.
    EXPECT_EQ(ArgumentListClass::Parse_Command_Line(line.c_str(), "@"), 1);
    EXPECT_EQ(Arguments(), Strings{dir.Path()});
}

TEST_F(ArgumentListTest, ArgumentFileLineRules) {
    vn::test::TempDir dir;
    // Inner and leading white space stays; trailing bytes up to 32 and 128..255 go; a comment
    // mark after a blank is no comment.
    const std::string file =
        dir.Write("rules.txt", std::string("  lead\n -#x\nend\xE9\xA0 \x01\n\t#tab\n") +
                                   std::string("nul\0after\n", 10));
    EXPECT_TRUE(ArgumentListClass::Read_Argument_File(file.c_str()));
    // "nul\0after" yields "nul" because a NUL byte ends the line. The \xE9\xA0 and \x01 bytes are
    // trailing and are stripped together with the space.
    EXPECT_EQ(Arguments(), (Strings{"  lead", " -#x", "end", "\t#tab", "nul"}));
}

TEST_F(ArgumentListTest, LongLinesComeBackInPieces) {
    vn::test::TempDir dir;
    const std::string file = dir.Write("long.txt", std::string(300, 'a') + "\n");
    EXPECT_TRUE(ArgumentListClass::Read_Argument_File(file.c_str()));
    // A 300-byte line comes back as 253 bytes plus the remaining 47.
    EXPECT_EQ(Arguments(), (Strings{std::string(253, 'a'), std::string(47, 'a')}));
}

TEST_F(ArgumentListTest, ArgumentFileStopsAtTableSize) {
    vn::test::TempDir dir;
    std::string lines;
    for (int i = 0; i < 400; ++i) {
        lines += "arg" + std::to_string(i) + "\n";
    }
    const std::string file = dir.Write("many.txt", lines);
    ArgumentListClass::Add("first", nullptr);
    // With "first" already at index 0, the file can fill only indexes 1 to 255. It therefore adds
    // arg0 to arg254 and drops the remaining 145 lines.
    EXPECT_TRUE(ArgumentListClass::Read_Argument_File(file.c_str()));
    ASSERT_EQ(ArgumentListClass::Get_Count(), ArgumentListClass::MAX_ARGUMENTS);
    EXPECT_STREQ(ArgumentListClass::Get_Argument(255), "arg254");
}

// An argument file is small; one past 1 MiB is refused from its size, unread, with a line naming
// it. Sparse files past 2 GiB and 4 GiB cost no disk.
TEST_F(ArgumentListTest, ArgumentFilePastItsBoundIsRefusedUnread) {
    vn::test::TempDir dir;
    std::string said;
    // Debug output is captured into said for the refusal message. The previous sink is put back at
    // the end of the test.
    const win32::DebugOutputSink previous =
        win32::Set_Debug_Output_Sink([&said](const std::string& line) { said += line; });
    const std::string head = "-x 5\n";
    const struct {
        const char* name;
        std::string head;
        uint64_t size;
        bool read;
    } cases[] = {
        {"at_bound.txt", head, 1u << 20, true},
        {"past_bound.txt", head, (1u << 20) + 1, false},
        {"zeros_2_5_gib.txt", "", vn::test::SPARSE_2_5_GIB, false},
        {"valid_4_gib_1_kib.txt", head, vn::test::SPARSE_4_GIB_1_KIB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is cleared on each pass because each case checks the whole table afterwards.
        ArgumentListClass::Clear();
        said.clear();
        const std::string file = dir.File(c.name);
        ASSERT_TRUE(vn::test::Write_Sparse_File(file, c.head, c.size));
        vn::test::PeakMemoryCheck memory;
        EXPECT_EQ(ArgumentListClass::Read_Argument_File(file.c_str()), c.read);
        EXPECT_EQ(Arguments(), c.read ? Strings{"-x 5"} : Strings{});
        const std::string line = "\"" + file + "\" is larger than 1 MiB; not read";
        // The refusal line must appear exactly for the cases that were not read.
        EXPECT_EQ(said.find(line) != std::string::npos, !c.read) << said;
    }
    win32::Set_Debug_Output_Sink(previous);
}

TEST_F(ArgumentListTest, MissingArgumentFileFails) {
    // A missing name, an empty name and a null name all fail rather than add anything.
    EXPECT_FALSE(ArgumentListClass::Read_Argument_File("no_such_file.txt"));
    EXPECT_FALSE(ArgumentListClass::Read_Argument_File(""));
    EXPECT_FALSE(ArgumentListClass::Read_Argument_File(nullptr));
}

TEST_F(ArgumentListTest, CommandLineStopsAtTableSize) {
    std::string line;
    for (int i = 0; i < 300; ++i) {
        line += "a" + std::to_string(i) + " ";
    }
    // Of 300 tokens only the first 256 fit. Get_Argument(255) is "a255" and index 256 reads as
    // null, which shows that MAX_ARGUMENTS is 256 here.
    EXPECT_EQ(ArgumentListClass::Parse_Command_Line(line.c_str(), nullptr),
              ArgumentListClass::MAX_ARGUMENTS);
    EXPECT_STREQ(ArgumentListClass::Get_Argument(255), "a255");
    EXPECT_EQ(ArgumentListClass::Get_Argument(256), nullptr);
}

TEST_F(ArgumentListTest, AddKeepsOptionAndValueTogetherWhenFull) {
    // These adds fill all but one slot of the table.
    for (int i = 0; i < ArgumentListClass::MAX_ARGUMENTS - 1; ++i) {
        ArgumentListClass::Add("x", nullptr);
    }
    // An option with a value needs two slots. With one slot free, neither text is added, so an
    // option is never stored without its value.
    ArgumentListClass::Add("-opt", "value");
    EXPECT_EQ(ArgumentListClass::Get_Count(), ArgumentListClass::MAX_ARGUMENTS - 1);
    // With a null value only one slot is needed, so this add takes the last slot.
    ArgumentListClass::Add("-opt", nullptr);
    EXPECT_EQ(ArgumentListClass::Get_Count(), ArgumentListClass::MAX_ARGUMENTS);
    ArgumentListClass::Add("-more", nullptr);
    EXPECT_EQ(ArgumentListClass::Get_Count(), ArgumentListClass::MAX_ARGUMENTS);

    ArgumentListClass cursor(true, true);
    cursor.Replace("-opt", "7"); // would insert: no room
    EXPECT_EQ(ArgumentListClass::Get_Count(), ArgumentListClass::MAX_ARGUMENTS);
}

// Searches by case and whole-text flags.
struct FindCase {
    bool case_sensitive;
    bool whole_text;
    const char* argument;
    const char* text;
    bool found;
};

class FindByFlags : public ArgumentListTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindByFlags, Matches) {
    const FindCase& c = GetParam();
    // "other" sits at index 0, so a match must move the cursor to index 1.
    Set_Arguments({"other", c.argument});
    ArgumentListClass cursor(c.case_sensitive, c.whole_text);
    const char* result = cursor.Find_Next(c.text);
    if (c.found) {
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, c.argument);
        EXPECT_EQ(cursor.Get_Current_Index(), 1);
    } else {
        EXPECT_EQ(result, nullptr);
    }
}

// Without the whole-text flag, a match means the argument begins with the searched text. So
// "-noaudio=1" matches "-NOAUDIO" when case is ignored, but "-no" is too short to match. With the
// whole-text flag, the argument must equal the text.
INSTANTIATE_TEST_SUITE_P(Cases, FindByFlags,
                         ::testing::Values(FindCase{false, false, "-noaudio=1", "-NOAUDIO", true},
                                           FindCase{false, true, "-noaudio=1", "-NOAUDIO", false},
                                           FindCase{false, true, "-noaudio", "-NOAUDIO", true},
                                           FindCase{true, false, "-noaudio=1", "-NOAUDIO", false},
                                           FindCase{true, false, "-NOAUDIO=1", "-NOAUDIO", true},
                                           FindCase{true, true, "-NOAUDIO=1", "-NOAUDIO", false},
                                           FindCase{true, true, "-NOAUDIO", "-NOAUDIO", true},
                                           FindCase{false, false, "-no", "-NOAUDIO", false}));

TEST_F(ArgumentListTest, FindOnEmptyTable) {
    ArgumentListClass cursor(false, false);
    EXPECT_EQ(cursor.Find_Next("-NOAUDIO"), nullptr);
    // A null search on an empty table is also allowed and gives null.
    EXPECT_EQ(cursor.Find_Next(nullptr), nullptr);
}

TEST_F(ArgumentListTest, FindNextNullBeforeAnySearch) {
    Set_Arguments({"a"});
    ArgumentListClass cursor(false, false);
    // A null text repeats the previous search. Before any search there is nothing to repeat, and
    // the index stays at -1.
    EXPECT_EQ(cursor.Find_Next(nullptr), nullptr);
    EXPECT_EQ(cursor.Get_Current_Index(), -1);
}

TEST_F(ArgumentListTest, FindNextRepeatsLastSearch) {
    Set_Arguments({"-d1", "x", "-d2", "-d3"});
    ArgumentListClass cursor(true, false);
    EXPECT_STREQ(cursor.Find_Next("-d"), "-d1");
    EXPECT_STREQ(cursor.Find_Next(nullptr), "-d2");
    EXPECT_STREQ(cursor.Find_Next(nullptr), "-d3");
    EXPECT_EQ(cursor.Find_Next(nullptr), nullptr);
    // Once the search is exhausted, the index rests at the table count, 4.
    EXPECT_EQ(cursor.Get_Current_Index(), 4);
}

TEST_F(ArgumentListTest, ValueFromNextArgument) {
    Set_Arguments({"-res", "800"});
    ArgumentListClass cursor(false, false);
    ASSERT_NE(cursor.Find_Next("-res"), nullptr);
    bool from_next = false;
    // Offset 4 skips the length of "-res". Nothing is left in "-res" itself, so the value is taken
    // from the next argument and from_next reports that.
    EXPECT_STREQ(cursor.Get_Value(4, &from_next), "800");
    EXPECT_TRUE(from_next);
}

TEST_F(ArgumentListTest, ValueAttachedToOption) {
    Set_Arguments({"-res800"});
    ArgumentListClass cursor(false, false);
    ASSERT_NE(cursor.Find_Next("-res"), nullptr);
    bool from_next = true;
    // Here "800" follows "-res" inside the same argument, so from_next is cleared.
    EXPECT_STREQ(cursor.Get_Value(4, &from_next), "800");
    EXPECT_FALSE(from_next);
}

struct ValueCase {
    Strings arguments;
    int offset;
    const char* expected; // null for none
};

class ValueRules : public ArgumentListTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueRules, GiveValue) {
    const ValueCase& c = GetParam();
    Set_Arguments(c.arguments);
    ArgumentListClass cursor(true, false);
    ASSERT_NE(cursor.Find_Next(c.arguments[0].c_str()), nullptr);
    const char* value = cursor.Get_Value(c.offset);
    if (c.expected == nullptr) {
        EXPECT_EQ(value, nullptr);
    } else {
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueRules,
    ::testing::Values(ValueCase{{"-x"}, 2, nullptr}, ValueCase{{"-x"}, 5, nullptr},
                      ValueCase{{"-x", "-y"}, 2, "-y"}, ValueCase{{"-x", "  \t"}, 2, nullptr},
                      ValueCase{{"-x", " \t v"}, 2, "v"}, ValueCase{{"-x= 9"}, 3, "9"},
                      ValueCase{{"-x \t"}, 2, nullptr}, ValueCase{{"-x \t", "n"}, 2, "n"}));

TEST_F(ArgumentListTest, GetValueWithoutMatch) {
    Set_Arguments({"a", "b"});
    ArgumentListClass cursor(false, false);
    bool from_next = true;
    // Without a current match there is no value, and from_next is still written, as false.
    EXPECT_EQ(cursor.Get_Value(0, &from_next), nullptr);
    EXPECT_FALSE(from_next);
    EXPECT_EQ(cursor.Find_Next("zz"), nullptr);
    EXPECT_EQ(cursor.Get_Value(0), nullptr);
}

TEST_F(ArgumentListTest, FindValueStartsFresh) {
    Set_Arguments({"-w", "1", "-h", "2"});
    ArgumentListClass cursor(false, false);
    // Each Find_Value call searches from the start of the table, so "-w" is still found after "-h"
    // was.
    EXPECT_STREQ(cursor.Find_Value("-h"), "2");
    EXPECT_STREQ(cursor.Find_Value("-w"), "1");
    EXPECT_EQ(cursor.Find_Value(""), nullptr);
    EXPECT_EQ(cursor.Find_Value(nullptr), nullptr);
    EXPECT_EQ(cursor.Find_Value("-q"), nullptr);
}

struct EditCase {
    Strings before;
    bool remove; // else replace "-x" with "7"
    bool result;
    Strings after;
};

class EditRules : public ArgumentListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditRules, ChangeTable) {
    const EditCase& c = GetParam();
    Set_Arguments(c.before);
    ArgumentListClass cursor(true, true);
    if (c.remove) {
        EXPECT_EQ(cursor.Remove("-x"), c.result);
    } else {
        cursor.Replace("-x", "7");
    }
    EXPECT_EQ(Arguments(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditRules,
    ::testing::Values(
        EditCase{{"-x", "5", "-y"}, true, true, {"-y"}}, EditCase{{"-x", "-y"}, true, true, {"-y"}},
        EditCase{{"-x"}, true, false, {"-x"}},
        EditCase{{"a", "-x", "5", "b", "c"}, true, true, {"a", "b", "c"}},
        EditCase{{"a"}, true, false, {"a"}}, EditCase{{"-x", "5"}, false, true, {"-x", "7"}},
        EditCase{{"-x", "-y"}, false, true, {"-x", "7", "-y"}},
        EditCase{{}, false, true, {"-x", "7"}}, EditCase{{"-x"}, false, true, {"-x", "-x", "7"}},
        EditCase{{"a", "-x", "5", "b"}, false, true, {"a", "-x", "7", "b"}}));

TEST_F(ArgumentListTest, RemoveAndReplaceRefuseNullOrEmpty) {
    Set_Arguments({"-x", "5"});
    ArgumentListClass cursor(false, false);
    // Null or empty options are refused without touching the table.
    EXPECT_FALSE(cursor.Remove(nullptr));
    EXPECT_FALSE(cursor.Remove(""));
    cursor.Replace(nullptr, "1");
    EXPECT_EQ(Arguments(), (Strings{"-x", "5"}));
    cursor.Replace("-x", nullptr);
    EXPECT_EQ(Arguments(), (Strings{"-x", "5"}));
    // Replace does not refuse an empty option the way Remove does. It appends "" and "v" as a new
    // pair.
    cursor.Replace("", "v");
    EXPECT_EQ(Arguments(), (Strings{"-x", "5", "", "v"}));
}

TEST_F(ArgumentListTest, AddCopiesTexts) {
    char option[] = "-a";
    char value[] = "1";
    ArgumentListClass::Add(option, value);
    // The edits made after Add must not show in the table, which proves that Add kept copies of
    // the texts.
    option[1] = 'b';
    value[0] = '2';
    // A null option adds nothing, not even its value.
    ArgumentListClass::Add(nullptr, "ignored");
    EXPECT_EQ(Arguments(), (Strings{"-a", "1"}));
}

} // namespace
