// A save that fails answers 0, never the bytes that got out, and says so in one line naming the
// file; a disk file is replaced whole or not at all, so the old one stays byte-identical.
#include "foundation/files/memory_file.h"
#include "foundation/files/win32_file.h"
#include "foundation/ini/ini.h"
#include "ini_test_support.h"
#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "support/temp_working_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// count entries of 150-character values: 100 make about 16 KiB, 6 about 1 KiB.
void Fill(INIClass& ini, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string name = "Entry" + std::to_string(i);
        ini.Put_String("Big", name.c_str(), std::string(150, char('a' + i % 26)).c_str());
    }
}

int Lines_In(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A memory file that holds at most Capacity bytes, as a fixed buffer does.
class SmallMemoryFile : public MemoryFileClass {
public:
    explicit SmallMemoryFile(int32_t capacity) : Capacity(capacity) {}
    int32_t Write(const void* buffer, int32_t count) override {
        return MemoryFileClass::Write(buffer, std::min(count, Capacity - Get_Size()));
    }

private:
    int32_t Capacity;
};

struct SaveWay {
    const char* what;
    std::function<int32_t(INIClass&)> save;
};

const SaveWay SAVE_WAYS[] = {
    {"by name", [](INIClass& ini) { return ini.Save("settings.ini"); }},
    {"on a Win32FileClass",
     [](INIClass& ini) {
         Win32FileClass file("settings.ini");
         return ini.Save(&file);
     }},
};

// The child saves about 16 KiB where files stop at 4 KiB over a good 1 KiB file; exit code: bits
// of the checks that failed. With room the same save goes through and loads back.
TEST(IniSave, AWriteCutShortAnswers0AndLeavesTheOldFileWhole) {
    ini_test::BoxRecorder quiet;
    INIClass good;
    Fill(good, 6);
    const std::string old_text = ini_test::Save_Text(good);
    INIClass big;
    Fill(big, 100);
    const std::string big_text = ini_test::Save_Text(big);
    ASSERT_GT(big_text.size(), vn::test::CHILD_FILE_SIZE_LIMIT);

    for (const SaveWay& way : SAVE_WAYS) {
        SCOPED_TRACE(way.what);
        vn::test::TempWorkingDir dir;
        dir.Write("settings.ini", old_text);
        const int failures = vn::test::Run_With_File_Size_Limit([&] {
            vn::test::DebugLines debug;
            int failed = way.save(big) != 0 ? 1 : 0;
            failed |= Lines_In(debug.text) != 1 ? 2 : 0;
            failed |= !debug.Has("INIClass::Save - \"settings.ini\" could not be written (File "
                                 "too large); the old file is left as it was\n")
                          ? 4
                          : 0;
            return failed;
        });
        EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
        EXPECT_EQ(old_text, vn::test::TempDir::Read(dir.File("settings.ini")));
        EXPECT_EQ(std::vector<std::string>{"settings.ini"}, vn::test::Names_In(dir.Path()));

        EXPECT_EQ(static_cast<int32_t>(big_text.size()), way.save(big));
        INIClass loaded("settings.ini");
        EXPECT_EQ(100, loaded.Entry_Count("Big"));
        EXPECT_EQ(big_text, ini_test::Save_Text(loaded));
    }
}

// A file the caller opened is written through as it is: a short write answers 0 with the line.
TEST(IniSave, AShortWriteToAnOpenFileAnswers0) {
    ini_test::BoxRecorder quiet;
    vn::test::TempWorkingDir dir;
    INIClass big;
    Fill(big, 100);
    const int failures = vn::test::Run_With_File_Size_Limit([&] {
        vn::test::DebugLines debug;
        Win32FileClass file("open.ini");
        int failed = file.Open(FileClass::WRITE) ? 0 : 1;
        failed |= big.Save(&file) != 0 ? 2 : 0;
        failed |= Lines_In(debug.text) != 1 ? 4 : 0;
        failed |= !debug.Has("INIClass::Save - \"open.ini\" could not be written (") ? 8 : 0;
        return failed;
    });
    EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
}

TEST(IniSave, AMemoryFileTooSmallAnswers0WithTheLine) {
    INIClass ini;
    Fill(ini, 6);
    const auto size = static_cast<int32_t>(ini_test::Save_Text(ini).size());
    const struct {
        int32_t capacity;
        int32_t answer;
        int lines;
    } cases[] = {
        {size - 1, 0, 1},
        {size, size, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        SmallMemoryFile file(c.capacity);
        vn::test::DebugLines debug;
        EXPECT_EQ(c.answer, ini.Save(&file));
        EXPECT_EQ(c.lines, Lines_In(debug.text)) << debug.text;
        if (c.lines > 0) {
            EXPECT_TRUE(debug.Has("INIClass::Save - \"memory\" could not be written ("))
                << debug.text;
        }
    }
}

// An INI with nothing in it saves 0 bytes: Save_Whole tells that from a failure.
TEST(IniSave, SaveWholeTellsAnEmptySaveFromAFailedOne) {
    ini_test::BoxRecorder quiet;
    vn::test::TempWorkingDir dir;
    dir.Write("empty.ini", "[Old]\nk=v\n");
    INIClass empty;
    int32_t bytes = -1;
    Win32FileClass file("empty.ini");
    EXPECT_TRUE(empty.Save_Whole(&file, &bytes));
    EXPECT_EQ(0, bytes);
    EXPECT_EQ("", vn::test::TempDir::Read(dir.File("empty.ini")));

    Win32FileClass nowhere("gone\\empty.ini");
    EXPECT_FALSE(empty.Save_Whole(&nowhere));
    EXPECT_EQ(std::vector<std::string>{"empty.ini"}, vn::test::Names_In(dir.Path()));
}

} // namespace
