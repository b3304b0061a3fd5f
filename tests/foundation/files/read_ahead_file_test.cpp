/*
 * Checks the read-ahead file, which reads the file in blocks and serves reads and seeks from the
 * block it holds. Tell and Seek report the reader's position, not the handle's. Seeks inside the
 * block leave the handle alone, while an absolute seek outside the block drops it. Each block read
 * to its end doubles the size of the next, up to a cap. Requests larger than a block go straight
 * to the file, and windows, writes and closed files behave as on a plain file.
 */
#include "foundation/files/read_ahead_file.h"
#include "support/temp_dir.h"
#include "win32/files/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

// Each byte depends on its position, so a read from the wrong offset shows up in the comparisons.
std::string Pattern(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>(i * 7 + i / 256);
    }
    return text;
}

TEST(ReadAheadFile, TellIsTheReadersPosition) {
    TempDir dir;
    const std::string bytes = Pattern(40000);
    std::string name = dir.Write("big.bin", bytes);
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    char buffer[32];
    EXPECT_EQ(8, file.Read(buffer, 8));
    EXPECT_EQ(bytes.substr(0, 8), std::string(buffer, 8));
    // The first read filled one default-size block, and 8 bytes of it are used up.
    EXPECT_EQ(READ_AHEAD_DEFAULT_SIZE - 8, file.Get_Buffered_Bytes());
    EXPECT_EQ(8, file.Tell());
    // Origin 1 counts from the current position: 8 - 4 = 4, still inside the block.
    EXPECT_EQ(4, file.Seek(-4, 1));
    EXPECT_EQ(4, file.Read(buffer, 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string(buffer, 4));
    EXPECT_EQ(1008, file.Seek(1000, 1)); // forward inside the buffer
    EXPECT_EQ(1, file.Read(buffer, 1));
    EXPECT_EQ(bytes[1008], buffer[0]);
    EXPECT_EQ(30001, file.Seek(30001, 0)); // absolute: buffer dropped
    EXPECT_EQ(0, file.Get_Buffered_Bytes());
    EXPECT_EQ(2, file.Read(buffer, 2));
    EXPECT_EQ(bytes.substr(30001, 2), std::string(buffer, 2));
    // 30003 - 10003 = 20000, which is before the start of the block loaded at 30001, so the file
    // is read again there.
    EXPECT_EQ(20000, file.Seek(-10003, 1)); // back past the buffer's start
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_EQ(bytes.substr(20000, 3), std::string(buffer, 3));
}

DWORD Handle_Position(const ReadAheadFileClass& file) {
    // Moves the handle 0 bytes from where it is, which returns its current position.
    return SetFilePointer(file.Get_Win32_Handle(), 0, nullptr, FILE_CURRENT);
}

TEST(ReadAheadFile, TellAndSeeksInsideTheBlockLeaveTheHandleAlone) {
    TempDir dir;
    const std::string bytes = Pattern(40000);
    std::string name = dir.Write("big.bin", bytes);
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    char buffer[4];
    ASSERT_EQ(4, file.Read(buffer, 4));
    // The handle is rewound to 0 after the first block is loaded.
    ASSERT_EQ(0u, SetFilePointer(file.Get_Win32_Handle(), 0, nullptr, FILE_BEGIN));
    // From here on the block serves everything; a seek of the handle would show.
    struct Step {
        int32_t offset;
        int32_t origin;
        int32_t expected;
    };
    // 16384 equals the first block's size, so it lies just past the block and is only checked
    // through Seek and Tell. The smaller offsets are also read and then stepped back one byte.
    const Step steps[] = {
        {0, 1, 4}, {1000, 1, 1004}, {-1000, 1, 4}, {9000, 0, 9000}, {0, 0, 0}, {16384, 0, 16384},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        EXPECT_EQ(step.expected, file.Seek(step.offset, step.origin));
        EXPECT_EQ(step.expected, file.Tell());
        if (step.expected < READ_AHEAD_DEFAULT_SIZE) {
            ASSERT_EQ(1, file.Read(buffer, 1));
            EXPECT_EQ(bytes[size_t(step.expected)], buffer[0]);
            file.Seek(-1, 1);
        }
    }
    // The handle is still at 0, so none of the seeks, including the one to 16384, moved it.
    EXPECT_EQ(0u, Handle_Position(file));
}

TEST(ReadAheadFile, StepBackAfterMovingPastTheBlockReadsTheFile) {
    TempDir dir;
    const std::string bytes = Pattern(60000);
    std::string name = dir.Write("big.bin", bytes);
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    char buffer[20000];
    ASSERT_EQ(8, file.Read(buffer, 8));
    // 8 + 30000 = 30008 lies past the first block, so stepping back 4 from there has to read the
    // file.
    EXPECT_EQ(30008, file.Seek(30000, 1)); // past the block
    EXPECT_EQ(30004, file.Seek(-4, 1));
    ASSERT_EQ(4, file.Read(buffer, 4));
    EXPECT_EQ(bytes.substr(30004, 4), std::string(buffer, 4));
    // 20000 is more than a block, so it is read directly; stepping back 4 from 50008 must still
    // find the right bytes.
    ASSERT_EQ(20000, file.Read(buffer, 20000)); // larger than a block: read straight
    EXPECT_EQ(50004, file.Seek(-4, 1));
    ASSERT_EQ(4, file.Read(buffer, 4));
    EXPECT_EQ(bytes.substr(50004, 4), std::string(buffer, 4));
    EXPECT_EQ(50008, file.Tell());
}

TEST(ReadAheadFile, ReadsAcrossBlocksAndBypassesForLargeRequests) {
    TempDir dir;
    const std::string bytes = Pattern(50000);
    std::string name = dir.Write("big.bin", bytes);
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    std::string got;
    char buffer[5000];
    // The sizes add to 55100, more than the 50000-byte file, so the last reads come back short.
    // 20000 is larger than a block and bypasses it.
    int32_t sizes[] = {3, 4997, 20000, 100, 5000, 5000, 5000, 5000, 5000, 5000};
    for (int32_t size : sizes) {
        std::string chunk(static_cast<size_t>(size), '\0');
        int32_t n = file.Read(chunk.data(), size);
        got += chunk.substr(0, static_cast<size_t>(n));
    }
    EXPECT_EQ(bytes, got);
    EXPECT_EQ(0, file.Read(buffer, 10));
    EXPECT_EQ(50000, file.Tell());
}

TEST(ReadAheadFile, ABlockReadToItsEndDoublesUpToTheLargestSize) {
    TempDir dir;
    const std::string bytes = Pattern(1 << 20);
    std::string name = dir.Write("big.bin", bytes);
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    std::string got;
    std::vector<int32_t> blocks; // the block size seen at each refill
    char buffer[4096];
    while (true) {
        const int32_t before = file.Get_Buffered_Bytes();
        const int32_t n = file.Read(buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
        // A read that started with an empty buffer caused a refill, and what is left plus what was
        // taken is that block's size.
        if (before == 0) {
            blocks.push_back(file.Get_Buffered_Bytes() + n);
        }
    }
    EXPECT_EQ(bytes, got);
    ASSERT_GE(blocks.size(), 6u);
    const std::vector<int32_t> first(blocks.begin(), blocks.begin() + 6);
    // Each block read to its end doubles the next one, from 16384 up to 262144, and 262144 then
    // repeats.
    EXPECT_EQ((std::vector<int32_t>{16384, 32768, 65536, 131072, 262144, 262144}), first);
}

TEST(ReadAheadFile, ShortFileAndWindows) {
    TempDir dir;
    std::string name = dir.Write("small.bin", "0123456789abcdef");
    ReadAheadFileClass file(name.c_str());
    // The window starts at byte 4 and is 8 bytes long, covering "456789ab".
    file.Set_Sub_Range(4, 8);
    ASSERT_EQ(1, file.Open(FileClass::READ));
    char buffer[16] = {};
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_EQ("456", std::string(buffer, 3));
    EXPECT_EQ(3, file.Tell());
    EXPECT_EQ(5, file.Read(buffer, 16)); // the window ends at byte 12
    EXPECT_EQ("789ab", std::string(buffer, 5));
    EXPECT_EQ(0, file.Read(buffer, 1));
    file.Close();
    // Closing drops the buffered block.
    EXPECT_EQ(0, file.Get_Buffered_Bytes());
}

TEST(ReadAheadFile, WriteAfterReadLandsAtTheReadersPosition) {
    TempDir dir;
    std::string name = dir.Write("rw.bin", "0123456789");
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ_WRITE));
    char buffer[4];
    EXPECT_EQ(3, file.Read(buffer, 3));
    // The write lands at position 3, where the reader is, not where the handle stopped after
    // loading the block.
    EXPECT_EQ(2, file.Write("XY", 2));
    file.Close();
    EXPECT_EQ("012XY56789", TempDir::Read(name));
}

TEST(ReadAheadFile, ClosedFileReadsFromTheStartEachTime) {
    TempDir dir;
    std::string name = dir.Write("c.bin", "closed");
    ReadAheadFileClass file(name.c_str());
    char buffer[8] = {};
    // On a closed file each read opens the file, reads from the start and closes it again, so both
    // reads return "clo" and nothing stays buffered.
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_FALSE(file.Is_Open());
    EXPECT_EQ(0, file.Get_Buffered_Bytes());
    EXPECT_EQ(3, file.Read(buffer + 3, 3));
    EXPECT_EQ("clocl", std::string(buffer, 5));
}

} // namespace
