/*
 * Checks INIClass against text and real files: how a load parses lines, drops empty sections and
 * resolves duplicates in fresh and merging mode, how Put_String, Clear and the lookups behave, and
 * how saves are laid out. Most tests go through Load_Text and Save_Text, so real files appear only
 * where the file-type and size bounds are tested. The fixture's BoxRecorder exists for each test
 * body, and tests read its message boxes and debug output to see what INIClass reported.
 */
#include "foundation/files/win32_file.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/crc32.h"
#include "ini_test_support.h"
#include "support/lowered_bound.h"
#include "support/sparse_file.h"
#include "support/temp_working_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using ini_test::BoxRecorder;
using ini_test::Load_Text;
using ini_test::Save_Text;

namespace {

// Text before the first section is ignored and the bracketed name is trimmed. A value loses its
// comment and spaces, and Path splits at the first "=". Lines with no name, a leading ";", an
// empty value or no "=" add nothing. Empty holds no entry, and the semicolon in "[a;b]" stays part
// of the name.
const char FIXTURE[] = "; settings written by hand\n"
                       "junk before any section\n"
                       "[ Video ]\r\n"
                       "Width = 640 ; screen\r\n"
                       "Path=a=b\n"
                       "=5\n"
                       ";x=1\n"
                       "x=\n"
                       "x\n"
                       "   \n"
                       "Height=480\n"
                       "[Empty]\n"
                       "; nothing here\n"
                       "[a;b]\n"
                       "k=v;comment\n"
                       "[Video\n"
                       "last=line without feed";

// Saved form: CR LF endings, name=value with no spaces, and a blank line after each section. The
// last unterminated line still lands in a;b.
const char FIXTURE_SAVED[] = "[Video]\r\nWidth=640\r\nPath=a=b\r\nHeight=480\r\n\r\n"
                             "[a;b]\r\nk=v\r\nlast=line without feed\r\n\r\n";

class IniFileTest : public ::testing::Test {
protected:
    BoxRecorder boxes;
};

TEST_F(IniFileTest, FixtureLoadsAndSavesByteExact) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, FIXTURE));
    EXPECT_EQ(ini.Section_Count(), 2);
    EXPECT_EQ(ini.Entry_Count("Video"), 3);
    ASSERT_NE(ini.Find_Entry("Video", "Width"), nullptr);
    EXPECT_STREQ(ini.Find_Entry("Video", "Width")->Get_Value(), "640");
    EXPECT_STREQ(ini.Find_Entry("Video", "Path")->Get_Value(), "a=b");
    EXPECT_EQ(ini.Find_Entry("Video", "x"), nullptr);
    EXPECT_EQ(ini.Find_Section("Empty"), nullptr);
    EXPECT_EQ(ini.Find_Section("video"), nullptr); // names are case-sensitive
    EXPECT_STREQ(ini.Find_Entry("a;b", "k")->Get_Value(), "v");
    // "[Video" is not a section line, and as an entry line it has no "=".
    EXPECT_EQ(Save_Text(ini), FIXTURE_SAVED);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Values given to Put_String are written as they are, spaces and "=" included, and Save answers
// the byte count it wrote.
TEST_F(IniFileTest, SaveWritesSectionsEntriesAndEmptyLines) {
    INIClass ini;
    ini.Put_String("One", "a", "1");
    ini.Put_String("One", "b", " spaced value ");
    ini.Put_String("Two", "c", "x=y");
    EXPECT_EQ(Save_Text(ini), "[One]\r\na=1\r\nb= spaced value \r\n\r\n[Two]\r\nc=x=y\r\n\r\n");
    ini_test::StringPushStream stream;
    const int32_t written = ini.Save(stream);
    EXPECT_EQ(written, static_cast<int32_t>(stream.text.size()));
}

// The saved form is a fixed point: loading it and saving again gives the same bytes.
TEST_F(IniFileTest, SavedTextLoadsBackToTheSameText) {
    INIClass first;
    ASSERT_TRUE(Load_Text(first, FIXTURE));
    const std::string saved = Save_Text(first);
    INIClass second;
    ASSERT_TRUE(Load_Text(second, saved));
    EXPECT_EQ(Save_Text(second), saved);
}

TEST_F(IniFileTest, SectionLinesAndEndOfText) {
    struct Case {
        const char* text;
        bool result;
        int sections;
    };
    // In these cases the result is false for empty text, for text with no complete section line,
    // and for a lone unterminated section line. It is true once a section line ended by a feed is
    // read, even when that section is dropped; "[]" counts as a section line.
    const Case cases[] = {
        {"", false, 0},
        {"no sections at all\nk=v\n", false, 0},
        {"[Only]", false, 0},  // the only section line is the last, without a feed
        {"[Only]\n", true, 0}, // a section without entries is not kept
        {"[S]\nk=v", true, 1}, // the last line needs no feed
        {"[S]\nk=v\n[T]", true, 1},
        {"[Video\nk=v\n", false, 0},
        {"[]\nk=v\n", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        INIClass ini;
        EXPECT_EQ(Load_Text(ini, c.text), c.result);
        EXPECT_EQ(ini.Section_Count(), c.sections);
        EXPECT_EQ(ini.Has_Sections(), c.sections > 0);
    }
}

// A fresh load keeps A=1. The dropped A=2 is shown once as an error box with this caption, and the
// same text is the last debug output line.
TEST_F(IniFileTest, FreshLoadKeepsFirstDuplicateAndReportsIt) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[S]\nA=1\nA=2\n"));
    EXPECT_STREQ(ini.Find_Entry("S", "A")->Get_Value(), "1");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Duplicate CRC in INI file.");
    EXPECT_EQ(boxes.boxes[0].text,
              "INIClass::Load - Duplicate Entry \"A\" in section \"S\" (<unknown>)\n");
    EXPECT_EQ(boxes.boxes[0].type, MB_OK | MB_ICONERROR);
    ASSERT_FALSE(boxes.debug_output.empty());
    EXPECT_EQ(boxes.debug_output.back(), boxes.boxes[0].text);
}

// Holding Other/k first makes this a merging load: A=2 and k=w replace without a box, n is
// appended to Other, and the new S goes after it.
TEST_F(IniFileTest, MergingLoadReplacesWithoutReport) {
    INIClass ini;
    ini.Put_String("Other", "k", "v");
    ASSERT_TRUE(Load_Text(ini, "[S]\nA=1\nA=2\n[Other]\nk=w\nn=1\n"));
    EXPECT_STREQ(ini.Find_Entry("S", "A")->Get_Value(), "2");
    EXPECT_STREQ(ini.Find_Entry("Other", "k")->Get_Value(), "w");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Save_Text(ini), "[Other]\r\nk=w\r\nn=1\r\n\r\n[S]\r\nA=2\r\n\r\n");
}

// A 300-character section name in a merging load is still found by its full name.
TEST_F(IniFileTest, MergingLoadTakesLongSectionNames) {
    INIClass ini;
    ini.Put_String("First", "k", "v");
    const std::string name(300, 'N');
    ASSERT_TRUE(Load_Text(ini, "[" + name + "]\nk=v\n"));
    EXPECT_NE(ini.Find_Entry(name.c_str(), "k"), nullptr);
}

TEST_F(IniFileTest, DifferentNamesWithTheSameCrcCountAsOne) {
    ASSERT_EQ(Compute_String_CRC32("plumless", 0), Compute_String_CRC32("buckeroo", 0));
    INIClass ini;
    ini.Put_String("S", "plumless", "1");
    EXPECT_TRUE(boxes.boxes.empty());
    ini.Put_String("S", "buckeroo", "2");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "INIClass::Put_String - Duplicate Entry \"buckeroo\" in section \"S\" (<unknown>)\n");
    EXPECT_EQ(ini.Entry_Count("S"), 1);
    EXPECT_STREQ(ini.Find_Entry("S", "plumless")->Get_Value(), "2");
}

TEST_F(IniFileTest, KeepEmptyValuesStoresABlank) {
    INIClass::Set_Keep_Empty_Values(true);
    INIClass ini;
    const bool loaded = Load_Text(ini, "[S]\nx=\ny= ; gone\n");
    // Set_Keep_Empty_Values is static, so it is turned off before any assert can end the test and
    // leave it on for later tests.
    INIClass::Set_Keep_Empty_Values(false);
    ASSERT_TRUE(loaded);
    // An empty value, and one emptied by stripping its comment, are both stored as a single space.
    EXPECT_STREQ(ini.Find_Entry("S", "x")->Get_Value(), " ");
    EXPECT_STREQ(ini.Find_Entry("S", "y")->Get_Value(), " ");
}

TEST_F(IniFileTest, PutStringRulesAndClear) {
    INIClass ini;
    EXPECT_FALSE(ini.Put_String(nullptr, "k", "v"));
    EXPECT_FALSE(ini.Put_String("S", nullptr, "v"));
    EXPECT_TRUE(ini.Put_String("S", "a", "1"));
    EXPECT_TRUE(ini.Put_String("S", "b", "2"));
    EXPECT_TRUE(ini.Put_String("S", "a", "3")); // a replaced entry moves to the end
    EXPECT_STREQ(ini.Get_Entry_Name("S", 0), "b");
    EXPECT_STREQ(ini.Get_Entry_Name("S", 1), "a");
    EXPECT_EQ(ini.Get_Entry_Name("S", 2), nullptr);
    EXPECT_EQ(ini.Get_Entry_Name("S", -1), nullptr);
    EXPECT_TRUE(ini.Put_String("S", "b", "")); // an empty value removes the entry
    EXPECT_EQ(ini.Find_Entry("S", "b"), nullptr);
    // A null value on a new section creates the section but no entry, and the empty section is
    // still saved as a header and a blank line.
    EXPECT_TRUE(ini.Put_String("New", "k", nullptr)); // leaves an empty section
    EXPECT_EQ(Save_Text(ini), "[S]\r\na=3\r\n\r\n[New]\r\n\r\n");

    EXPECT_TRUE(ini.Clear("S", "a"));
    EXPECT_NE(ini.Find_Section("S"), nullptr); // the empty section stays
    EXPECT_TRUE(ini.Clear("Missing", "x"));
    EXPECT_TRUE(ini.Clear("S"));
    EXPECT_EQ(ini.Find_Section("S"), nullptr);
    EXPECT_EQ(ini.Section_Count(), 1);
    EXPECT_TRUE(ini.Clear());
    EXPECT_EQ(ini.Section_Count(), 0);
    EXPECT_FALSE(ini.Has_Sections());
    // With no file loaded, the file name reads as <unknown>, the name the duplicate messages
    // carry.
    EXPECT_STREQ(ini.Get_File_Name(), "<unknown>");
}

// Counting tries first, first+1 and so on, stopping at the first missing name or at last, which is
// not tried. Item1 and Item2 exist and Item3 is missing (Item3x does not match), so Item4 is never
// reached.
TEST_F(IniFileTest, CountNumberedEntries) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[S]\nItem1=a\nItem2=b\nItem4=d\nItem3x=c\n"));
    EXPECT_EQ(ini.Count_Numbered_Entries("S", "Item", 1, 10), 2);
    EXPECT_EQ(ini.Count_Numbered_Entries("S", "Item", 1, 2), 1); // last itself is not tried
    EXPECT_EQ(ini.Count_Numbered_Entries("S", "Item", 3, 10), 0);
    EXPECT_EQ(ini.Count_Numbered_Entries("Missing", "Item", 1, 10), 0);
}

// The line is cut at 4095 characters: "k=" takes two, leaving 4093 for the value. The rest of the
// long line is discarded, so next=1 is read as its own line.
TEST_F(IniFileTest, LongLinesAreCutTo4095Characters) {
    const std::string value(5000, 'v');
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[S]\nk=" + value + "\nnext=1\n"));
    EXPECT_EQ(std::string(ini.Find_Entry("S", "k")->Get_Value()).size(), 4093u);
    EXPECT_STREQ(ini.Find_Entry("S", "next")->Get_Value(), "1");
}

// Each "[S]" line makes its own section. Clear("S") removes one at a time, so the first call
// leaves the other S findable and the second removes it.
TEST_F(IniFileTest, DuplicateSectionNamesStayConsistentWhenOneIsCleared) {
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[S]\na=1\n[T]\nt=1\n[S]\nb=2\n"));
    EXPECT_EQ(ini.Section_Count(), 3);
    EXPECT_EQ(Save_Text(ini), "[S]\r\na=1\r\n\r\n[T]\r\nt=1\r\n\r\n[S]\r\nb=2\r\n\r\n");
    ini.Clear("S");
    ASSERT_NE(ini.Find_Section("S"), nullptr);
    EXPECT_EQ(ini.Section_Count(), 2);
    ini.Clear("S");
    EXPECT_EQ(ini.Find_Section("S"), nullptr);
    EXPECT_EQ(Save_Text(ini), "[T]\r\nt=1\r\n\r\n");
}

TEST_F(IniFileTest, StripComment) {
    // Strip_Comment cuts at ";" and trims both ends. Text without ";" keeps its spaces, and a null
    // pointer is accepted.
    char text[] = "  value ; note";
    INIClass::Strip_Comment(text);
    EXPECT_STREQ(text, "value");
    char plain[] = "  kept  ";
    INIClass::Strip_Comment(plain);
    EXPECT_STREQ(plain, "  kept  ");
    INIClass::Strip_Comment(nullptr);
}

TEST_F(IniFileTest, GarbageNeverCrashes) {
    std::string garbage;
    uint32_t state = 12345;
    // A fixed linear congruential sequence supplies the high byte of each step, with "[", "]" and
    // feeds forced at fixed periods so that section and entry lines form. Results are ignored;
    // only the absence of a crash counts.
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        const char pick = static_cast<char>(state >> 24);
        garbage.push_back(i % 97 == 0 ? '[' : i % 89 == 0 ? ']' : i % 13 == 0 ? '\n' : pick);
    }
    INIClass ini;
    Load_Text(ini, garbage);
    const std::string saved = Save_Text(ini);
    INIClass again;
    Load_Text(again, saved);
    SUCCEED();
}

// What is not a regular file (a FIFO, a device) or is larger than the bound is not read: the INI
// stays empty at once, and the debugger output says why. Past 2 GiB and past 4 GiB the size is
// still seen whole (not as negative, nor as its low 32 bits), whether the file holds zeros or a
// valid INI followed by a hole; loaded by name or through a file object, as the game loads its
// INI files.
TEST_F(IniFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
    vn::test::TempWorkingDir dir;
    ASSERT_EQ(mkfifo("pipe.ini", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.ini"), 0);
    const std::string section = "[Big]\nName=Value\n";
    // Each big file holds head and then a hole up to size. (64 << 20) + 1 is one byte past 64 MiB,
    // and the sparse sizes pass 2 GiB and 4 GiB.
    const struct {
        const char* name;
        std::string head;
        uint64_t size;
    } big_files[] = {
        {"big.ini", section, (64 << 20) + 1}, // just past the bound
        {"zeros_2_5_gib.ini", "", vn::test::SPARSE_2_5_GIB},
        {"valid_2_5_gib.ini", section, vn::test::SPARSE_2_5_GIB},
        {"zeros_4_gib_1_kib.ini", "", vn::test::SPARSE_4_GIB_1_KIB},
        {"valid_4_gib_1_kib.ini", section, vn::test::SPARSE_4_GIB_1_KIB},
    };
    for (const auto& file : big_files) {
        ASSERT_TRUE(vn::test::Write_Sparse_File(file.name, file.head, file.size)) << file.name;
    }
    dir.Write("small.ini", section);
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"pipe.ini", "is a FIFO"},
        {"zero.ini", "is a device"},
        {"big.ini", "is larger than 64 MiB; not read"},
        {"zeros_2_5_gib.ini", "is larger than 64 MiB; not read"},
        {"valid_2_5_gib.ini", "is larger than 64 MiB; not read"},
        {"zeros_4_gib_1_kib.ini", "is larger than 64 MiB; not read"},
        {"valid_4_gib_1_kib.ini", "is larger than 64 MiB; not read"},
    };
    // Joins and clears the debug lines, so each check sees only what its own load said.
    const auto said = [this] {
        std::string output;
        for (const std::string& line : boxes.debug_output) {
            output += line;
        }
        boxes.debug_output.clear();
        return output;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::PeakMemoryCheck memory;
        boxes.debug_output.clear();
        INIClass by_name(c.name);
        EXPECT_EQ(by_name.Section_Count(), 0);
        std::string output = said();
        // The message has the file name, a closing quote and the reason.
        EXPECT_NE(output.find(std::string(c.name) + "\" " + c.said), std::string::npos) << output;

        // The same file is loaded again through a Win32FileClass, the other way the loader is
        // reached.
        Win32FileClass file(c.name);
        INIClass by_object(&file);
        EXPECT_EQ(by_object.Section_Count(), 0);
        output = said();
        EXPECT_NE(output.find(std::string(c.name) + "\" " + c.said), std::string::npos) << output;
    }
    INIClass small("small.ini");
    ASSERT_NE(small.Find_Entry("Big", "Name"), nullptr);
    EXPECT_STREQ(small.Find_Entry("Big", "Name")->Get_Value(), "Value");
}

// What is saved must load again: a save that would pass the bound of the reader writes nothing
// and leaves the file as it was, by name and through a file object alike. A save that fits the
// bound to the byte is written.
TEST_F(IniFileTest, ASavePastTheBoundLeavesTheFileAsItWas) {
    vn::test::TempWorkingDir dir;
    INIClass ini;
    ini.Put_String("Video", "Width", "640");
    const std::string saved = Save_Text(ini);
    // The first save fits and answers its size; the bound is then lowered to exactly that size.
    ASSERT_EQ(ini.Save("settings.ini"), static_cast<int32_t>(saved.size()));
    vn::test::LoweredBound lowered(INI_File_Bound, saved.size());

    // Adding Height makes the text longer than the bound, so both saves answer 0, each writes one
    // debug line, and the file keeps the first save.
    ini.Put_String("Video", "Height", "480");
    boxes.debug_output.clear();
    EXPECT_EQ(ini.Save("settings.ini"), 0);
    Win32FileClass file("settings.ini");
    EXPECT_EQ(ini.Save(&file), 0);
    EXPECT_EQ(vn::test::TempDir::Read(dir.File("settings.ini")), saved);
    ASSERT_EQ(boxes.debug_output.size(), 2u);
    for (const std::string& line : boxes.debug_output) {
        EXPECT_NE(line.find("INIClass::Save - \""), std::string::npos) << line;
        EXPECT_NE(line.find("settings.ini\" would be larger than " + std::to_string(saved.size()) +
                            " bytes; not written; the file is left as it was\n"),
                  std::string::npos)
            << line;
    }
    INIClass loaded("settings.ini");
    EXPECT_EQ(loaded.Find_Entry("Video", "Height"), nullptr);

    // Removing Height and changing 640 to 800 gives text of exactly the bound's size, since both
    // values have three digits, so this save is written.
    ini.Put_String("Video", "Height", "");
    ini.Put_String("Video", "Width", "800");
    EXPECT_EQ(ini.Save("settings.ini"), static_cast<int32_t>(saved.size()));
    INIClass changed("settings.ini");
    ASSERT_NE(changed.Find_Entry("Video", "Width"), nullptr);
    EXPECT_STREQ(changed.Find_Entry("Video", "Width")->Get_Value(), "800");
}

} // namespace
