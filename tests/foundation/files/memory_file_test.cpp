/*
 * Checks the in-memory file: writes grow it, and a seek past the end followed by a write fills the
 * gap with zeros. Reads stop at the end, and a seek out of range returns -1 without moving the
 * position.
 */
#include "foundation/files/memory_file.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemoryFile, WritesGrowReadsStopAtTheEnd) {
    MemoryFileClass file;
    EXPECT_EQ(5, file.Write("hello", 5));
    EXPECT_EQ(7, file.Seek(2, FileClass::SEEK_FROM_END)); // a gap past the end fills with zeros
    EXPECT_EQ(1, file.Write("!", 1));
    EXPECT_EQ(8, file.Get_Size());
    EXPECT_EQ((std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, '!'}), file.Get_Bytes());

    char buffer[16] = {};
    EXPECT_EQ(3, file.Seek(3, FileClass::SEEK_FROM_START));
    EXPECT_EQ(5, file.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(0, std::memcmp(buffer, "lo\0\0!", 5));
    EXPECT_EQ(0, file.Read(buffer, 4));
    EXPECT_EQ(8, file.Tell());
}

TEST(MemoryFile, SeeksOutsideTheRangeFailAndKeepThePosition) {
    const uint8_t data[] = {1, 2, 3};
    MemoryFileClass file(data, sizeof(data));
    EXPECT_EQ(1, file.Seek(1, FileClass::SEEK_FROM_START));
    // Seeking 2 back from position 1 would land before the start, so it fails.
    EXPECT_EQ(-1, file.Seek(-2, FileClass::SEEK_FROM_CURRENT));
    EXPECT_EQ(-1, file.Seek(INT32_MAX, FileClass::SEEK_FROM_END));
    EXPECT_EQ(1, file.Tell());
    uint8_t byte = 0;
    EXPECT_EQ(0, file.Read(&byte, 0));
    EXPECT_EQ(0, file.Read(&byte, -1));
    EXPECT_EQ(1, file.Read(&byte, 1));
    EXPECT_EQ(2, byte);
    // A null source gives an empty file whatever count is passed.
    EXPECT_EQ(0, MemoryFileClass(nullptr, 10).Get_Size());
}
