/*
 * Tests the Win32 file object: naming, opening with each set of rights, and error reports through
 * On_Error. It also tests methods that open a closed file for one call and close it again.
 * Set_Sub_Range windows offset and clamp seeks and reads, nest, and grow when written past. Sizes
 * that do not fit in 32 bits read as INT32_MAX. Further tests cover existence, creation, deletion,
 * DOS-layout time stamps, attached handles and names that go through a case-folding path layer.
 */
#include "foundation/files/win32_file.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"
#include "win32/files/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using vn::test::TempDir;

// Records every error the file reports.
class RecordingFile : public Win32FileClass {
public:
    using Win32FileClass::Win32FileClass;
    // Keeps the code and retry value of each report in order, so tests can check what was reported
    // and how often.
    void On_Error(int32_t code, int32_t retry, const char*) override {
        errors.emplace_back(code, retry);
    }
    std::vector<std::pair<int32_t, int32_t>> errors;
};

// Position i holds the digit i mod 10, so the first byte of a read shows its offset modulo 10.
std::string Digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>('0' + i % 10);
    }
    return text;
}

class Win32FileTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(Win32FileTest, ConstructorsAndNames) {
    Win32FileClass unnamed;
    EXPECT_STREQ("", unnamed.Get_Name());
    // An unnamed file starts with rights 1 and handle -1, while a named one starts with rights 0.
    EXPECT_EQ(1, unnamed.Get_Rights());
    EXPECT_FALSE(unnamed.Is_Open());
    EXPECT_EQ(-1, unnamed.Get_Handle());
    Win32FileClass named("x.dat");
    EXPECT_EQ(0, named.Get_Rights());
    EXPECT_STREQ("x.dat", named.Get_Name());
    // Set_Name(nullptr) keeps the current name and returns it.
    EXPECT_STREQ("x.dat", named.Set_Name(nullptr));
    // A new file has window length -1, the same value that Set_Name resets it to.
    EXPECT_EQ(-1, named.Get_Window_Length());
}

TEST_F(Win32FileTest, OpenRightsAndErrors) {
    std::string name = dir_.Write("data.bin", "abc");
    RecordingFile file(name.c_str());
    EXPECT_EQ(1, file.Open(FileClass::READ));
    EXPECT_TRUE(file.Is_Open());
    EXPECT_NE(-1, file.Get_Handle());
    file.Close();
    EXPECT_FALSE(file.Is_Open());
    EXPECT_STREQ(name.c_str(), file.Get_Name()); // the name stays

    errno = 0;
    // Open rejects rights value 7: it returns 0 and sets errno to EINVAL.
    EXPECT_EQ(0, file.Open(7));
    EXPECT_EQ(EINVAL, errno);

    EXPECT_EQ(1, file.Open(FileClass::READ_WRITE)); // keeps the content
    file.Close();
    EXPECT_EQ("abc", TempDir::Read(name));
    EXPECT_EQ(1, file.Open(FileClass::WRITE)); // empties it
    file.Close();
    EXPECT_EQ("", TempDir::Read(name));

    RecordingFile empty;
    // Opening with no name reports error 2 through On_Error.
    EXPECT_EQ(0, empty.Open(FileClass::READ));
    ASSERT_FALSE(empty.errors.empty());
    EXPECT_EQ(2, empty.errors[0].first);

    RecordingFile missing(dir_.File("missing").c_str());
    EXPECT_EQ(0, missing.Open(FileClass::READ));
    EXPECT_EQ(-1, missing.Seek(0, 0)); // closed: error 9, then the failed SetFilePointer
    // The failed open of the missing file reported nothing, so only the two seek errors are
    // recorded.
    ASSERT_EQ(2u, missing.errors.size());
    EXPECT_EQ(9, missing.errors[0].first);
    EXPECT_EQ(ERROR_INVALID_HANDLE, missing.errors[1].first);
}

TEST_F(Win32FileTest, ClosedFilesOpenForTheOccasion) {
    std::string name = dir_.Write("t.txt", "hello");
    Win32FileClass file(name.c_str());
    char buffer[16] = {};
    // Read opens the closed file, reads and closes it again.
    EXPECT_EQ(5, file.Read(buffer, 16));
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(5, file.Get_Size()); // also records the window length
    EXPECT_EQ(5, file.Get_Window_Length());
    EXPECT_FALSE(file.Is_Open());
    EXPECT_NE(0u, file.Get_Time_Stamp());
    EXPECT_FALSE(file.Is_Open());

    Win32FileClass writer(dir_.File("w.txt").c_str());
    // Write on a closed file creates the file, writes to it and closes it.
    EXPECT_EQ(3, writer.Write("xyz", 3));
    EXPECT_FALSE(writer.Is_Open());
    EXPECT_EQ("xyz", TempDir::Read(dir_.File("w.txt")));
}

TEST_F(Win32FileTest, SizeIsRememberedAsTheWindow) {
    std::string name = dir_.Write("grow.bin", "1234");
    Win32FileClass file(name.c_str());
    EXPECT_EQ(4, file.Get_Size());
    dir_.Write("grow.bin", "12345678"); // grown by someone else
    char buffer[16];
    // Get_Size stored 4 as the window length, so the read stops at 4 bytes although the file now
    // holds 8.
    EXPECT_EQ(4, file.Read(buffer, 16));
    EXPECT_EQ(4, file.Get_Size());
    Win32FileClass missing(dir_.File("none").c_str());
    // The size of a missing file is 0.
    EXPECT_EQ(0, missing.Get_Size());
}

// Sizes are measured in 64 bits; one the 32-bit interface cannot hold reads as the largest it can,
// whether the file is open or opens for the occasion.
TEST_F(Win32FileTest, SizesPastTheInterfaceReadAsTheLargestItHolds) {
    const struct {
        const char* name;
        uint64_t size;
        int32_t reported;
    } cases[] = {
        {"small.bin", 5, 5},
        {"largest.bin", INT32_MAX, INT32_MAX},
        {"2_5_gib.bin", vn::test::SPARSE_2_5_GIB, INT32_MAX},
        {"4_gib_less_1.bin", 0xFFFFFFFFull, INT32_MAX}, // low part reads as INVALID_FILE_SIZE
        {"4_gib.bin", 4ull << 30, INT32_MAX},           // low part 0
        {"4_gib_1_kib.bin", vn::test::SPARSE_4_GIB_1_KIB, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir_.File(c.name);
        ASSERT_TRUE(vn::test::Write_Sparse_File(name, "hello", c.size));
        RecordingFile closed(name.c_str());
        // The closed object reports the same clamped size as the open one, and it stays closed.
        EXPECT_EQ(c.reported, closed.Get_Size());
        EXPECT_FALSE(closed.Is_Open());
        RecordingFile open(name.c_str());
        ASSERT_EQ(1, open.Open(FileClass::READ));
        EXPECT_EQ(c.reported, open.Get_Size());
        EXPECT_EQ(c.reported, open.Get_Window_Length());
        char first[5] = {};
        EXPECT_EQ(5, open.Read(first, 5));
        EXPECT_EQ(0, std::memcmp(first, "hello", 5));
        EXPECT_TRUE(closed.errors.empty());
        EXPECT_TRUE(open.errors.empty());
        // Each file is removed before the next case.
        unlink(name.c_str());
    }
}

TEST_F(Win32FileTest, WindowReadsAndSeeks) {
    std::string name = dir_.Write("win.bin", Digits(100));
    Win32FileClass file(name.c_str());
    // The window is 6 bytes long and starts at file byte 10, whose digits read 0 to 5.
    file.Set_Sub_Range(10, 6);
    ASSERT_EQ(1, file.Open(FileClass::READ));
    char buffer[16] = {};
    EXPECT_EQ(6, file.Read(buffer, 10));
    EXPECT_EQ("012345", std::string(buffer, 6));
    EXPECT_EQ(0, file.Read(buffer, 10));
    file.Close();

    // The (0, 0) call comes first, so the next window is measured from file byte 0, as the last
    // check below expects.
    file.Set_Sub_Range(0, 0);
    file.Set_Sub_Range(20, 40);
    ASSERT_EQ(1, file.Open(FileClass::READ));
    struct Row {
        int32_t offset;
        int32_t origin;
        int32_t result;
    };
    // Results are clamped to the 40-byte window: 100 from the start gives 40, -5 from 0 gives 0,
    // 10 past the end gives 40 and -50 from the end gives 0. Origin 2 counts from the window's
    // end, so -4 gives 36.
    const Row rows[] = {{100, 0, 40}, {0, 0, 0},   {-5, 1, 0}, {-4, 2, 36}, {3, 1, 39},
                        {5, 1, 40},   {10, 2, 40}, {7, 0, 7},  {-50, 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << " from " << row.origin);
        EXPECT_EQ(row.result, file.Seek(row.offset, row.origin));
    }
    EXPECT_EQ(1, file.Read(buffer, 1));
    EXPECT_EQ('0', buffer[0]); // window position 0 is file byte 20
}

TEST_F(Win32FileTest, SubRangesNest) {
    std::string name = dir_.Write("k.bin", std::string(1000, 'k'));
    Win32FileClass file(name.c_str());
    file.Set_Sub_Range(100, 50);
    EXPECT_EQ(100, file.Get_Window_Start());
    EXPECT_EQ(50, file.Get_Window_Length());
    // The offset is added to the current start, and length -1 keeps the current length.
    file.Set_Sub_Range(10, -1);
    EXPECT_EQ(110, file.Get_Window_Start());
    EXPECT_EQ(50, file.Get_Window_Length());
    file.Set_Sub_Range(5, -7);
    EXPECT_EQ(0, file.Get_Window_Length()); // negative lengths become 0
    // Renaming drops the window.
    file.Set_Name("other");
    EXPECT_EQ(0, file.Get_Window_Start());
    EXPECT_EQ(-1, file.Get_Window_Length());
}

TEST_F(Win32FileTest, WritingPastTheWindowGrowsIt) {
    std::string name = dir_.Write("g.bin", std::string(100, '.'));
    Win32FileClass file(name.c_str());
    file.Set_Sub_Range(10, 50);
    ASSERT_EQ(1, file.Open(FileClass::READ_WRITE));
    // The window covers bytes 10 to 60. Writing 10 bytes at 45 reaches 55, past its 50 bytes, so
    // the length grows to 55. Get_Size then reports the window, not the 100-byte file.
    EXPECT_EQ(45, file.Seek(45, 0));
    EXPECT_EQ(10, file.Write("0123456789", 10));
    EXPECT_EQ(55, file.Get_Window_Length());
    EXPECT_EQ(55, file.Get_Size());
}

TEST_F(Win32FileTest, ExistsCreateAndDelete) {
    RecordingFile file(dir_.File("new.txt").c_str());
    // For a file not yet made, both forms of Exists are false and Delete returns 0.
    EXPECT_FALSE(file.Exists(0));
    EXPECT_FALSE(file.Exists(1));
    EXPECT_EQ(0, file.Delete());
    // Create makes the file and leaves it closed.
    EXPECT_EQ(1, file.Create());
    EXPECT_TRUE(file.Exists(0));
    EXPECT_TRUE(file.Exists(1));
    EXPECT_FALSE(file.Is_Open());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    HANDLE handle = file.Get_Win32_Handle();
    EXPECT_TRUE(file.Exists(0)); // open: true without touching it
    EXPECT_EQ(handle, file.Get_Win32_Handle());
    // The open file can be deleted, and afterwards it no longer exists.
    EXPECT_EQ(1, file.Delete());
    EXPECT_FALSE(file.Exists(0));
    Win32FileClass unnamed;
    EXPECT_FALSE(unnamed.Exists(0));
    EXPECT_EQ(0, unnamed.Delete());
    // None of these calls reported an error, even on the missing file.
    EXPECT_TRUE(file.errors.empty());
}

TEST_F(Win32FileTest, TimeStamps) {
    std::string name = dir_.Write("ts.txt", "x");
    Win32FileClass file(name.c_str());
    // Packs the date into the high 16 bits and the time into the low 16 in the DOS layout. The
    // date holds the year offset from bit 9, the month from bit 5 and the day. The time holds the
    // hour from bit 11, the minutes from bit 5 and the seconds, in 2-second units, in the low 5
    // bits.
    const uint32_t stamp =
        (uint32_t((25 << 9) | (3 << 5) | 14) << 16) | ((9 << 11) | (26 << 5) | 26);
    // On a closed file Set_Time_Stamp fails instead of opening the file for the call.
    EXPECT_FALSE(file.Set_Time_Stamp(stamp)); // closed
    ASSERT_EQ(1, file.Open(FileClass::READ_WRITE));
    EXPECT_TRUE(file.Set_Time_Stamp(stamp));
    EXPECT_EQ(stamp, file.Get_Time_Stamp());
    EXPECT_FALSE(file.Set_Time_Stamp(0)); // month 0 is no date
    file.Close();
    // The stamp set while the file was open is still there after closing.
    EXPECT_EQ(stamp, file.Get_Time_Stamp());
    Win32FileClass missing(dir_.File("none").c_str());
    EXPECT_EQ(0u, missing.Get_Time_Stamp());
}

TEST_F(Win32FileTest, AttachAndDetach) {
    std::string name = dir_.Write("a.txt", "attached");
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    {
        Win32FileClass file("old name");
        // Attaching drops the old name, and the object then reads through the outside handle.
        file.Attach(handle, FileClass::READ);
        EXPECT_STREQ("", file.Get_Name());
        EXPECT_TRUE(file.Is_Open());
        char buffer[8];
        EXPECT_EQ(8, file.Read(buffer, 8));
        // Detach gives up the handle without closing it and sets the rights to 0.
        file.Detach();
        EXPECT_FALSE(file.Is_Open());
        EXPECT_EQ(0, file.Get_Rights());
    }
    EXPECT_TRUE(CloseHandle(handle)); // Detach left it open
    {
        Win32FileClass file;
        // This time the handle is still attached when the object is destroyed.
        file.Attach(CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                    FileClass::READ);
        handle = file.Get_Win32_Handle();
    }
    EXPECT_FALSE(CloseHandle(handle)); // the object closed it
}

TEST_F(Win32FileTest, NamesGoThroughThePathLayer) {
    dir_.Write("Data/Always.DAT", "mixed");
    // The name differs in case and uses backslashes, yet it reaches Data/Always.DAT.
    Win32FileClass file((dir_.Path() + "\\DATA\\always.dat").c_str());
    char buffer[8];
    EXPECT_EQ(5, file.Read(buffer, 8));
}

} // namespace
