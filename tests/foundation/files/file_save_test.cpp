// Saving through a file object: a disk file is replaced whole or not at all, any other file
// object is written through, and either way a save answers whether every byte got out.
#include "foundation/files/file_save.h"

#include "foundation/files/file_provider.h"
#include "foundation/files/memory_file.h"
#include "foundation/files/win32_file.h"

#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "support/temp_working_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Content that the disk file must lose after a successful save and keep after a failed one.
const std::string OLD_TEXT = "old contents\n";
const std::string BIG(16384, 'x');

// A file object that takes at most Room bytes and then comes up short.
class ShortFileClass : public MemoryFileClass {
public:
    // Reports only the bytes that fit in Room, so a large write comes back short and every later
    // write gets 0.
    int32_t Write(const void* buffer, int32_t count) override {
        const int32_t taken = count < Room ? count : Room;
        Room -= taken;
        return MemoryFileClass::Write(buffer, taken);
    }
    int32_t Room = 100;
};

TEST(FileSave, ADiskFileIsReplacedWholeWithItsDate) {
    vn::test::TempWorkingDir dir;
    dir.Write("a.dat", OLD_TEXT);
    vn::test::DebugLines debug;
    // Packs a date into the high 16 bits and a time into the low 16 in the DOS layout: years since
    // 1980 from bit 9, month from bit 5 and day in the low bits, with the hour from bit 11 of the
    // time.
    constexpr uint32_t STAMP = (uint32_t((2019 - 1980) << 9 | 7 << 5 | 14) << 16) | (9 << 11);
    {
        // The upper-case name still reaches a.dat, because names go through the path layer.
        Win32FileClass file("A.DAT");
        FileSaveClass save(&file, "Test_Save");
        EXPECT_TRUE(save.Write("new "));
        EXPECT_TRUE(save.Write("contents"));
        EXPECT_TRUE(save.Set_Time_Stamp(STAMP));
        EXPECT_TRUE(save.Commit());
        // Commit leaves the file object closed.
        EXPECT_FALSE(file.Is_Open());
    }
    EXPECT_EQ("new contents", vn::test::TempDir::Read(dir.File("a.dat")));
    EXPECT_EQ(STAMP, Win32FileClass("a.dat").Get_Time_Stamp());

    // The search-path provider's read-ahead files are disk files too.
    SearchPathFileProviderClass provider;
    FileHolderClass held(&provider, "a.dat");
    // The read-ahead file taken from the holder is replaced the same way as a plain disk file.
    FileSaveClass save(held.Get_File(), "Test_Save");
    EXPECT_TRUE(save.Write(BIG));
    EXPECT_TRUE(save.Commit());
    EXPECT_EQ(BIG, vn::test::TempDir::Read(dir.File("a.dat")));
    // Only a.dat is left in the folder, so no working file stays behind.
    EXPECT_EQ(std::vector<std::string>{"a.dat"}, vn::test::Names_In(dir.Path()));
    EXPECT_EQ("", debug.text);
}

// Exit code: bits of the checks that failed in the child.
TEST(FileSave, ADiskFileCutShortStaysAsItWas) {
    vn::test::TempWorkingDir dir;
    dir.Write("a.dat", OLD_TEXT);
    // The save runs in a child process under a file size limit that makes writing BIG fail with
    // "File too large". The child returns one bit for each failed check.
    const int failures = vn::test::Run_With_File_Size_Limit([] {
        vn::test::DebugLines debug;
        Win32FileClass file("a.dat");
        FileSaveClass save(&file, "Test_Save");
        save.Write(BIG);
        // Bit 1 is set when Commit wrongly succeeds. The text passed to Commit appears in the
        // message before the note about the old file.
        int failed = save.Commit("all of it") ? 1 : 0;
        failed |= debug.text != "Test_Save - \"a.dat\" could not be written (File too large); all "
                                "of it, the old file is left as it was\n"
                      ? 2
                      : 0;
        return failed;
    });
    EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
    // The original bytes are still there, and no other file is left in the folder.
    EXPECT_EQ(OLD_TEXT, vn::test::TempDir::Read(dir.File("a.dat")));
    EXPECT_EQ(std::vector<std::string>{"a.dat"}, vn::test::Names_In(dir.Path()));
}

TEST(FileSave, AnyOtherFileIsWrittenThroughAndAShortWriteIsAFailure) {
    vn::test::DebugLines debug;
    MemoryFileClass memory;
    FileSaveClass whole(&memory, "Test_Save");
    EXPECT_TRUE(whole.Write(BIG));
    EXPECT_TRUE(whole.Commit());
    // A memory file has no replace step; every byte goes straight into it.
    EXPECT_EQ(BIG.size(), memory.Get_Bytes().size());
    EXPECT_EQ("", debug.text);

    ShortFileClass cut;
    FileSaveClass save(&cut, "Test_Save");
    // A Room of 100 cuts BIG short, so this write fails, and every write after it fails too.
    EXPECT_FALSE(save.Write(BIG));
    EXPECT_FALSE(save.Write("more"));
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ("Test_Save - \"memory\" could not be written (a write came up short); what got out "
              "is incomplete\n",
              debug.text);

    debug.text.clear();
    // With no file, each write fails. The message names an empty file and ends with "nothing was
    // written" instead of the disk or short-write endings.
    FileSaveClass nowhere(nullptr, "Test_Save");
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit("3 frames not written"));
    EXPECT_EQ("Test_Save - \"\" could not be written (no file); 3 frames not written, nothing was "
              "written\n",
              debug.text);
}

} // namespace
