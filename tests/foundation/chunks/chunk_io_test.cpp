/*
 * Tests the chunk file format through its writer, reader, in-place span and content views, and
 * record helpers. Each test builds bytes either with ChunkWriterClass or by hand, then reads them
 * back with ChunkReaderClass. By hand, a chunk is a little-endian 4-byte id and a 4-byte length
 * whose top bit marks sub-chunks; a micro chunk is a 1-byte id and a 1-byte length. The reader
 * keeps a stack of levels: Enter_Chunk pushes one, Leave_Chunk pops it and skips whatever is
 * unread, and micro chunks sit inside the current chunk. Several tests read the same bytes two
 * ways and expect identical answers, for instance a reader over a memory file against a span over
 * a read-ahead block.
 */
#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_records.h"
#include "foundation/chunks/chunk_span.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "foundation/files/read_ahead_file.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "win32/files/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vn::test::TempDir;
using Bytes = std::vector<uint8_t>;

// Copies the bytes one for one into a string, the form TempDir writes and reads back.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A stream that cannot tell its size.
class UnsizedFile : public MemoryFileClass {
public:
    using MemoryFileClass::MemoryFileClass;
    // Reports -1 as its size, so a reader over it has no file end to bound a claimed length by;
    // the last row of the reserve test relies on this.
    int32_t Get_Size() override { return -1; }
};

// Each test gets its own TempDir; Write_File always writes under the same name and returns the
// path, so it is called once per file that a loop row opens.
class ChunkTest : public ::testing::Test {
protected:
    std::string Write_File(const Bytes& bytes) { return dir_.Write("chunks.bin", Text(bytes)); }
    TempDir dir_;
};

TEST_F(ChunkTest, WriterProducesExactBytes) {
    std::string name = dir_.File("out.bin");
    {
        Win32FileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::WRITE));
        ChunkWriterClass writer(&file);
        const char twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // Chunk 0x100 with twelve bytes gives the header 00 01 00 00 then 0C 00 00 00.
        EXPECT_TRUE(writer.Start_Chunk(0x100));
        EXPECT_EQ(12u, writer.Write(twelve, 12));
        EXPECT_TRUE(writer.Finish_Chunk());

        // Chunk 0x200 holds only the empty chunk 0x201, so its length is the child's 8-byte header
        // with the sub-chunk bit set, written as 08 00 00 80.
        EXPECT_TRUE(writer.Start_Chunk(0x200));
        EXPECT_TRUE(writer.Start_Chunk(0x201));
        // Get_Depth counts the chunks still open, here the parent and its child.
        EXPECT_EQ(2u, writer.Get_Depth());
        EXPECT_TRUE(writer.Finish_Chunk());
        EXPECT_TRUE(writer.Finish_Chunk());

        // This chunk holds one micro chunk: id 07, length 04 and the value little-endian, so its
        // length is 2 + 4 = 6, with no sub-chunk bit set for micro chunks.
        EXPECT_TRUE(writer.Start_Chunk(0x12345678));
        EXPECT_TRUE(writer.Start_Micro_Chunk(0x07));
        EXPECT_EQ(4u, writer.Write(uint32_t(0xA1B2C3D4)));
        EXPECT_TRUE(writer.Finish_Micro_Chunk());
        EXPECT_TRUE(writer.Finish_Chunk());
        EXPECT_EQ(0u, writer.Get_Depth());
    }
    // Fifty bytes in all: 8 + 12 for the first chunk, 8 + 8 for the parent and its empty child,
    // and 8 + 6 for the chunk with the micro chunk.
    const Bytes expected = {
        0x00,
        0x01,
        0x00,
        0x00,
        0x0C,
        0x00,
        0x00,
        0x00,
        1,
        2,
        3,
        4,
        5,
        6,
        7,
        8,
        9,
        10,
        11,
        12,
        0x00,
        0x02,
        0x00,
        0x00,
        0x08,
        0x00,
        0x00,
        0x80, // sub-chunks,
              // 8
        0x01,
        0x02,
        0x00,
        0x00,
        0x00,
        0x00,
        0x00,
        0x00, // empty child
        0x78,
        0x56,
        0x34,
        0x12,
        0x06,
        0x00,
        0x00,
        0x00,
        0x07,
        0x04,
        0xD4,
        0xC3,
        0xB2,
        0xA1,
    };
    EXPECT_EQ(Text(expected), TempDir::Read(name));
}

TEST_F(ChunkTest, WriterRefusesWhatTheFormatCannotHold) {
    std::string name = dir_.File("limits.bin");
    Win32FileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::WRITE));
    ChunkWriterClass writer(&file);
    char data[256] = {};
    // With no chunk open, writes return 0, Finish_Chunk fails and no micro chunk can start.
    EXPECT_EQ(0u, writer.Write(data, 4)); // no chunk open
    EXPECT_FALSE(writer.Finish_Chunk());
    EXPECT_FALSE(writer.Start_Micro_Chunk(1));
    // Fills every level up to MAX_DEPTH, so the next Start_Chunk must be refused.
    for (int i = 0; i < ChunkWriterClass::MAX_DEPTH; ++i) {
        ASSERT_TRUE(writer.Start_Chunk(i));
    }
    EXPECT_FALSE(writer.Start_Chunk(999));
    // A micro chunk may still open inside the deepest chunk.
    EXPECT_TRUE(writer.Start_Micro_Chunk(1));
    EXPECT_FALSE(writer.Start_Micro_Chunk(2)); // micro chunks do not nest
    // A micro chunk's length is one byte, so 255 is the most it can take; the 256th byte is
    // refused whole rather than written.
    EXPECT_EQ(255u, writer.Write(data, 255));
    EXPECT_EQ(0u, writer.Write(data, 1)); // the size byte would wrap
    EXPECT_TRUE(writer.Finish_Micro_Chunk());
    // Unwinds every open level; each close must succeed.
    while (writer.Get_Depth() > 0) {
        ASSERT_TRUE(writer.Finish_Chunk());
    }
}

TEST_F(ChunkTest, RoundTripNestedAndMicroChunks) {
    std::string name = dir_.File("round.bin");
    {
        Win32FileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::WRITE));
        ChunkWriterClass writer(&file);
        writer.Start_Chunk(1);
        writer.Write(uint32_t(11));
        writer.Start_Chunk(2);
        // Micro chunks 1 to 3 carry id copies of 'a' + id, i.e. "b", "cc" and "ddd"; with two
        // header bytes each they fill 3 + 4 + 5 = 12 bytes of chunk 2.
        for (uint8_t id = 1; id <= 3; ++id) {
            writer.Start_Micro_Chunk(id);
            std::string data(id, char('a' + id));
            writer.Write(data.data(), id);
            writer.Finish_Micro_Chunk();
        }
        writer.Finish_Chunk();
        writer.Start_Chunk(3);
        writer.Write("skipped", 7);
        writer.Finish_Chunk();
        writer.Finish_Chunk();
        writer.Start_Chunk(4);
        writer.Finish_Chunk();
    }
    ReadAheadFileClass file(name.c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(1u, reader.Get_Chunk_Id());
    // Chunk 1 holds chunks, so its flag is set; chunk 2 holds only micro chunks, so its flag is
    // clear.
    EXPECT_NE(0u, reader.Has_Sub_Chunks());
    // 4 for the value, 8 for chunk 2's header, 12 for its micro chunks, 8 for chunk 3's header and
    // 7 for "skipped" make 39.
    EXPECT_EQ(4u + 8 + 12 + 8 + 7, reader.Get_Chunk_Length()); // micro chunks: 3 + 4 + 5
    uint32_t value = 0;
    EXPECT_EQ(4u, reader.Read(value));
    EXPECT_EQ(11u, value);
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(2u, reader.Get_Chunk_Id());
    EXPECT_EQ(0u, reader.Has_Sub_Chunks());
    std::string micro;
    while (reader.Enter_Micro_Chunk()) {
        char data[4] = {};
        // Micro chunk 2 is left unread, so Leave_Micro_Chunk must skip its two bytes to find the
        // next header; the text read is "b" then "ddd".
        if (reader.Get_Micro_Chunk_Id() != 2) { // id 2 is left unread
            ASSERT_EQ(reader.Get_Micro_Chunk_Length(),
                      reader.Read(data, reader.Get_Micro_Chunk_Length()));
            micro += std::string(data, reader.Get_Micro_Chunk_Length());
        }
        EXPECT_TRUE(reader.Leave_Micro_Chunk());
    }
    EXPECT_EQ("bddd", micro);
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(3u, reader.Get_Chunk_Id());
    EXPECT_TRUE(reader.Leave_Chunk());  // unread: skipped whole
    // Chunk 1's length is used up after chunk 3, so entering fails and the depth stays at 1.
    EXPECT_FALSE(reader.Enter_Chunk()); // no further sub-chunk of 1
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(4u, reader.Get_Chunk_Id());
    EXPECT_EQ(0u, reader.Get_Chunk_Length());
    EXPECT_TRUE(reader.Leave_Chunk());
    // Past the last top-level chunk, entering fails and the depth is back to 0.
    EXPECT_FALSE(reader.Enter_Chunk()); // end of the file
    EXPECT_EQ(0u, reader.Get_Depth());
}

TEST_F(ChunkTest, WalkInsideTheReadAheadBlockMakesNoSeek) {
    // Chunks 1 (three bytes, skipped), 2 (a micro chunk skipped, then "yz" read), 3 (left unread).
    const Bytes bytes = {1, 0, 0, 0, 3,   0,   0,   0,   'a', 'b', 'c', 2, 0, 0, 0, 6, 0,
                         0, 0, 9, 2, 'w', 'x', 'y', 'z', 3,   0,   0,   0, 1, 0, 0, 0, 'q'};
    ReadAheadFileClass file(Write_File(bytes).c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    // Entering fills the read-ahead block, which takes in all 34 bytes.
    ASSERT_TRUE(reader.Enter_Chunk()); // the whole file is in the block now
    // Rewinds the handle's own pointer; any later step that read or seeked through the handle
    // would leave it away from 0 by the end.
    ASSERT_EQ(0u, SetFilePointer(file.Get_Win32_Handle(), 0, nullptr, FILE_BEGIN));
    // Skips two of chunk 1's three bytes; Leave_Chunk then passes the third.
    EXPECT_EQ(2u, reader.Skip(2));
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    // Micro chunk 9 is left unread; leaving it skips "wx", so the chunk's next bytes are "yz".
    ASSERT_TRUE(reader.Enter_Micro_Chunk());
    EXPECT_TRUE(reader.Leave_Micro_Chunk());
    char pair[2] = {};
    EXPECT_EQ(2u, reader.Read(pair, 2));
    EXPECT_EQ("yz", std::string(pair, 2));
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(3u, reader.Get_Chunk_Id());
    EXPECT_TRUE(reader.Leave_Chunk());
    // Tell reports the position after all 34 bytes, while the handle still sits at 0, so every
    // step was served from the block.
    EXPECT_EQ(int32_t(bytes.size()), file.Tell());
    EXPECT_EQ(0u, SetFilePointer(file.Get_Win32_Handle(), 0, nullptr, FILE_CURRENT));
}

TEST_F(ChunkTest, ReadsAndSkipsAreBoundedByTheChunkAndTheMicroChunk) {
    // Chunk 5 of 3 bytes; chunk 6 holding a micro chunk of 2 bytes and 2 more bytes.
    const Bytes bytes = {5, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 6,  0,
                         0, 0, 6, 0, 0, 0, 9, 2, 'x', 'y', 'z', 'w'};
    Win32FileClass file(Write_File(bytes).c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    char buffer[8];
    // With nothing entered there is nothing to read.
    EXPECT_EQ(0u, reader.Read(buffer, 1)); // nothing entered
    ASSERT_TRUE(reader.Enter_Chunk());
    // Four bytes are asked of a chunk of three: the read is all or nothing, so it returns 0 and
    // consumes nothing, and Skip behaves the same.
    EXPECT_EQ(0u, reader.Read(buffer, 4));
    EXPECT_EQ(0u, reader.Get_Consumed());
    EXPECT_EQ(0u, reader.Skip(4));
    EXPECT_EQ(3u, reader.Read(buffer, 3));
    EXPECT_EQ("abc", std::string(buffer, 3));
    // With all three bytes read, no room is left for a micro chunk's 2-byte header.
    EXPECT_FALSE(reader.Enter_Micro_Chunk()); // nothing left for a header
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    // Chunk 6 holds six bytes: the micro header, its two bytes "xy", and "zw".
    ASSERT_TRUE(reader.Enter_Micro_Chunk());
    EXPECT_EQ(9u, reader.Get_Micro_Chunk_Id());
    // Four bytes remain in the chunk but only two in the micro chunk, and the smaller bound wins.
    EXPECT_EQ(0u, reader.Read(buffer, 4)); // the chunk has room, the micro chunk not
    EXPECT_EQ(1u, reader.Skip(1));
    EXPECT_EQ(1u, reader.Read(buffer, 1));
    EXPECT_EQ('y', buffer[0]);
    EXPECT_TRUE(reader.Leave_Micro_Chunk());
    // After the micro chunk is left, its parent's last two bytes are read.
    EXPECT_EQ(2u, reader.Read(buffer, 2));
    EXPECT_EQ("zw", std::string(buffer, 2));
    EXPECT_TRUE(reader.Leave_Chunk());
    EXPECT_FALSE(reader.Enter_Chunk());
}

TEST_F(ChunkTest, RecordsAreReadWholeUpToTheChunkTheMicroChunkAndTheFileEnd) {
    // Chunk 7: three 2-byte records and a stray byte; chunk 8: a micro chunk of 3 bytes; chunk 9
    // claims 10 bytes of which the file holds 5.
    const Bytes bytes = {7,   0, 0, 0, 7,  0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f',
                         'g', 8, 0, 0, 0,  5, 0, 0, 0,   1,   3,   'h', 'i', 'j',
                         9,   0, 0, 0, 10, 0, 0, 0, 'k', 'l', 'm', 'n', 'o'};
    Win32FileClass file(Write_File(bytes).c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    char buffer[16] = {};
    // Read_Records takes a buffer, a record size and a most-wanted count, and returns how many
    // whole records it read.
    EXPECT_EQ(0u, reader.Read_Records(buffer, 2, 4)); // nothing entered
    ASSERT_TRUE(reader.Enter_Chunk());
    // Chunk 7 has seven bytes, so three 2-byte records fit and six bytes are consumed; the seventh
    // stays.
    EXPECT_EQ(3u, reader.Read_Records(buffer, 2, 5));
    EXPECT_EQ("abcdef", std::string(buffer, 6));
    EXPECT_EQ(6u, reader.Get_Consumed());
    // One byte is less than one record, so nothing is read.
    EXPECT_EQ(0u, reader.Read_Records(buffer, 2, 1)); // one byte left
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    ASSERT_TRUE(reader.Enter_Micro_Chunk());
    // Micro chunk 1 holds three bytes "hij": one whole record fits, and the half record is left.
    EXPECT_EQ(1u, reader.Read_Records(buffer, 2, 4)); // the micro chunk holds one and a half
    EXPECT_EQ("hi", std::string(buffer, 2));
    EXPECT_TRUE(reader.Leave_Micro_Chunk());
    EXPECT_TRUE(reader.Leave_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    // Chunk 9 claims ten bytes but the file holds five, so two records "klmn" are read and only
    // four bytes are consumed.
    EXPECT_EQ(2u, reader.Read_Records(buffer, 2, 5)); // the file ends inside the third
    EXPECT_EQ("klmn", std::string(buffer, 4));
    EXPECT_EQ(4u, reader.Get_Consumed());
}

TEST_F(ChunkTest, RecordBlocksHandOverEveryRecordInOrderUntilOneIsRefused) {
    // 6000 four-byte records, each holding its index: more than one block, and more than the
    // first read-ahead block holds (records handed out where they lie, then copied across the
    // block's end).
    constexpr uint32_t RECORDS = 6000;
    // NONE is an index no record has, so the callback never refuses.
    constexpr uint32_t NONE = UINT32_MAX;
    // Chunk 4 with a length of 24000 bytes, then 6000 records each holding its index
    // little-endian.
    Bytes bytes = {4, 0, 0, 0};
    test_bytes::Put32(bytes, RECORDS * 4);
    for (uint32_t i = 0; i < RECORDS; ++i) {
        test_bytes::Put32(bytes, i);
    }
    const std::string name = Write_File(bytes);
    struct Row {
        uint32_t count;
        uint32_t refused;
        uint32_t taken;
    };
    // Each row gives the count asked for, the index whose callback refuses, and the records
    // expected as taken; asking 6005 still yields 6000, a refusal at 2500 counts only the 2500
    // before it, and a count of 0 takes none.
    const Row rows[] = {{RECORDS, NONE, RECORDS}, {RECORDS + 5, NONE, RECORDS},
                        {RECORDS, 2500, 2500},    {RECORDS, 5000, 5000},
                        {RECORDS, 0, 0},          {0, NONE, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        SCOPED_TRACE(row.refused);
        ReadAheadFileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk());
        uint32_t next = 0;
        bool in_order = true;
        const uint32_t taken =
            ChunkRecords::Read(reader, 4, row.count, [&](const uint8_t* record, uint32_t i) {
                // Checks that indices run 0, 1, 2 without a gap and that each record's bytes
                // decode to its index, across block boundaries too.
                in_order = in_order && i == next++ && ByteOrder::Get_U32(record) == i;
                return i != row.refused;
            });
        EXPECT_EQ(row.taken, taken);
        EXPECT_TRUE(in_order);
    }
}

TEST_F(ChunkTest, LeavingAnUnreadChunkCountsItWhole) {
    // Chunk 1 has length 0x74 = 116 with the sub-chunk bit: child 2's 8-byte header, its 100 bytes
    // of 0xEE, and empty chunk 3's 8-byte header.
    Bytes bytes = {1, 0, 0, 0, 0x74, 0, 0, 0x80, 2, 0, 0, 0, 100, 0, 0, 0};
    bytes.resize(bytes.size() + 100, 0xEE);
    bytes.insert(bytes.end(), {3, 0, 0, 0, 0, 0, 0, 0});
    Win32FileClass file(Write_File(bytes).c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Enter_Chunk());
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_TRUE(reader.Leave_Chunk());
    // Leaving child 2 unread counts its header and all 100 bytes, 108, against the parent.
    EXPECT_EQ(108u, reader.Get_Consumed());
    // The file sits past the parent's 8-byte header and those 108 bytes.
    EXPECT_EQ(116, file.Tell());
    // Chunk 3 lies within chunk 1's 116 bytes, so it is entered as chunk 1's next child.
    ASSERT_TRUE(reader.Enter_Chunk());
    EXPECT_EQ(3u, reader.Get_Chunk_Id());
}

// The sub-chunks of a chunk's content taken whole are those the reader walks: the same ids and
// bytes, up to the same refused child, and the reader ends at the chunk's end either way.
TEST_F(ChunkTest, ContentTakenWholeWalksAsTheReaderDoes) {
    struct Row {
        const char* name;
        Bytes content;
    };
    // Chunk 0x10's contents: two children (the second empty with its flag set); a child claiming
    // nine bytes when one is left; three bytes after a child, too few for a header; and one lone
    // byte.
    const Row rows[] = {
        {"two children", {1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 0, 0, 0, 0x80}},
        {"a child longer than the rest",
         {1, 0, 0, 0, 1, 0, 0, 0, 'a', 3, 0, 0, 0, 9, 0, 0, 0, 'x'}},
        {"less than a header after a child", {1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0}},
        {"one byte", {7}},
    };
    using Seen = std::vector<std::pair<uint32_t, std::string>>;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes bytes = {0x10, 0, 0, 0};
        // Each content sits in chunk 0x10 with the sub-chunk bit set, followed by an empty sibling
        // 0x11, so both routes can be checked to end at 0x10's end.
        test_bytes::Put32(bytes, uint32_t(row.content.size()) | ChunkReaderClass::SUB_CHUNK_FLAG);
        bytes.insert(bytes.end(), row.content.begin(), row.content.end());
        bytes.insert(bytes.end(), {0x11, 0, 0, 0, 0, 0, 0, 0});
        const std::string name = Write_File(bytes);

        Seen walked;
        MemoryFileClass memory(bytes);
        ChunkReaderClass walker(&memory);
        ASSERT_TRUE(walker.Enter_Chunk());
        uint32_t length = 0;
        // Take_Rest yields a pointer only where the read-ahead block holds the rest.
        EXPECT_EQ(walker.Take_Rest(length), nullptr); // a memory file has no read-ahead block
        // Reads each child whole until entering fails, whether at the end or at a child that
        // claims too much.
        while (walker.Enter_Chunk()) {
            std::string data(walker.Get_Chunk_Length(), '\0');
            ASSERT_EQ(walker.Read(data.data(), uint32_t(data.size())), data.size());
            walked.emplace_back(walker.Get_Chunk_Id(), data);
            walker.Leave_Chunk();
        }

        Seen spanned;
        ReadAheadFileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk());
        // Take_Rest gives the whole remaining content in place and counts all of it consumed.
        const uint8_t* content = reader.Take_Rest(length);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(length, row.content.size());
        EXPECT_EQ(reader.Get_Consumed(), length);
        // The span walks children inside the buffer alone; once Next fails it keeps failing.
        ChunkSpanClass span(content, length);
        while (span.Next()) {
            const char* data = reinterpret_cast<const char*>(span.Get_Data());
            spanned.emplace_back(span.Get_Chunk_Id(), std::string(data, span.Get_Chunk_Length()));
        }
        EXPECT_FALSE(span.Next());
        EXPECT_EQ(spanned, walked);
        // With the content taken, nothing remains to take.
        EXPECT_EQ(reader.Take_Rest(length), nullptr); // nothing left
        // Both readers leave chunk 0x10 at its declared end and find the sibling 0x11.
        for (ChunkReaderClass* r : {&walker, &reader}) {
            EXPECT_TRUE(r->Leave_Chunk());
            ASSERT_TRUE(r->Enter_Chunk());
            EXPECT_EQ(r->Get_Chunk_Id(), 0x11u);
        }
    }
}

// The rest of a chunk is peeked where the read-ahead block holds all of it, without moving the
// reader; passing peeked bytes moves the reader and the file alike.
TEST_F(ChunkTest, RestIsPeekedOnlyWhereTheBlockHoldsAllOfIt) {
    // Chunk 0x10 holding the ten digits, then empty chunk 0x11: 26 bytes.
    const Bytes chunks = {0x10, 0,   0,   0,   10,  0,    0, 0, '0', '1', '2', '3', '4',
                          '5',  '6', '7', '8', '9', 0x11, 0, 0, 0,   0,   0,   0,   0};
    // 99 is there to show that a failed peek resets the length to 0.
    uint32_t length = 99;
    MemoryFileClass memory(chunks);
    ChunkReaderClass walker(&memory);
    ASSERT_TRUE(walker.Enter_Chunk());
    EXPECT_EQ(walker.Peek_Rest(length), nullptr); // a memory file has no read-ahead block
    EXPECT_EQ(length, 0u);

    // With a lead before the chunks, so that the block can be made to end anywhere in them.
    constexpr int32_t LEAD = READ_AHEAD_DEFAULT_SIZE;
    // The lead is as long as one read-ahead block.
    Bytes bytes(LEAD, 0);
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    const std::string name = Write_File(bytes);
    // Seeks to block_ends and reads up to LEAD, which leaves the file at the first chunk header
    // with the block ending block_ends bytes into the chunks; 12 ends it four bytes into the
    // content.
    const auto read_on = [&](ReadAheadFileClass& file, int32_t block_ends) {
        ASSERT_EQ(1, file.Open(FileClass::READ));
        file.Seek(block_ends, FileClass::SEEK_FROM_START);
        Bytes lead(size_t(LEAD - block_ends));
        ASSERT_EQ(file.Read(lead.data(), int32_t(lead.size())), int32_t(lead.size()));
    };
    {
        ReadAheadFileClass file(name.c_str());
        // Here the block ends with both chunks.
        read_on(file, int32_t(chunks.size()));
        ChunkReaderClass reader(&file);
        EXPECT_EQ(reader.Peek_Rest(length), nullptr); // nothing at the top level
        ASSERT_TRUE(reader.Enter_Chunk());
        const uint8_t* rest = reader.Peek_Rest(length);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(std::string(rest, rest + length), "0123456789");
        // Peeking leaves the consumed count unchanged.
        EXPECT_EQ(reader.Get_Consumed(), 0u);
        // Not for a walk deeper than the reader could enter.
        EXPECT_NE(reader.Peek_Rest(length, ChunkReaderClass::MAX_DEPTH - 1), nullptr);
        EXPECT_EQ(reader.Peek_Rest(length, ChunkReaderClass::MAX_DEPTH), nullptr);
        EXPECT_EQ(length, 0u);
        // Passing four peeked bytes consumes them, so the next read gives "45".
        reader.Pass_Peeked(4);
        EXPECT_EQ(reader.Get_Consumed(), 4u);
        char pair[2] = {};
        EXPECT_EQ(reader.Read(pair, 2), 2u);
        EXPECT_EQ(std::string(pair, 2), "45");
        rest = reader.Peek_Rest(length);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(std::string(rest, rest + length), "6789");
        reader.Pass_Peeked(length);
        EXPECT_EQ(reader.Peek_Rest(length), nullptr); // nothing left
        EXPECT_TRUE(reader.Leave_Chunk());
        // Leaving puts the file past the 8-byte header and ten bytes of content.
        EXPECT_EQ(LEAD + 18, file.Tell());
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(reader.Get_Chunk_Id(), 0x11u);
    }
    {
        // The block ends four bytes into the content: the rest is peeked once a read has moved
        // the block on.
        ReadAheadFileClass file(name.c_str());
        read_on(file, 12);
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk());
        // The block holds only four of the ten content bytes, so the rest cannot be peeked.
        EXPECT_EQ(reader.Peek_Rest(length), nullptr);
        EXPECT_EQ(length, 0u);
        char four[4] = {};
        // Reading the four bytes the block holds still leaves the peek failing; the next one-byte
        // read moves the block on, after which the remaining five are peeked.
        EXPECT_EQ(reader.Read(four, 4), 4u);
        EXPECT_EQ(reader.Peek_Rest(length), nullptr);
        EXPECT_EQ(reader.Read(four, 1), 1u);
        const uint8_t* rest = reader.Peek_Rest(length);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(std::string(rest, rest + length), "56789");
        EXPECT_TRUE(reader.Leave_Chunk());
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(reader.Get_Chunk_Id(), 0x11u);
    }
}

// A chunk's content read in place gives what reading it through the reader gives: all-or-nothing
// reads, whole records up to the chunk's end, and the same bytes counted as consumed.
TEST_F(ChunkTest, ContentInPlaceReadsAsTheReaderDoes) {
    // Contents of 0, 3, 8 and 11 bytes, wrapped below in chunk 0x21 and followed by empty chunk
    // 0x22.
    const Bytes contents[] = {{},
                              {'a', 'b', 'c'},
                              {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
                              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    // What each step answered, in order.
    using Trace = std::vector<std::string>;
    // Runs the same sequence on either view and records each answer with the consumed count: a
    // 4-byte all-or-nothing read, up to two 3-byte records as spans, 1-byte records until the
    // callback refuses the second, then a 1-byte read. With eight bytes, "abcd" leaves four, so
    // only one whole 3-byte record fits.
    const auto steps = [](ChunkContentClass& content) {
        Trace trace;
        const auto note = [&trace, &content](const std::string& what) {
            trace.push_back(what + " @" + std::to_string(content.Get_Consumed()));
        };
        note("id " + std::to_string(content.Get_Chunk_Id()) + " length " +
             std::to_string(content.Get_Chunk_Length()));
        char four[4] = {};
        const uint32_t got = content.Read(four, 4);
        note("read " + std::to_string(got) + " " + std::string(four, got));
        std::string records;
        const uint32_t spans =
            content.Read_Spans(3, 2, [&](const uint8_t* r, uint32_t first, uint32_t n) {
                records += std::to_string(first) + ":" + std::string(r, r + 3 * n);
                return n;
            });
        note("spans " + std::to_string(spans) + " " + records);
        records.clear();
        const uint32_t each = content.Read_Records(1, 9, [&](const uint8_t* r, uint32_t index) {
            records += char(*r);
            return index < 1; // stops at the second
        });
        note("each " + std::to_string(each) + " " + records);
        note("read " + std::to_string(content.Read(four, 1)));
        return trace;
    };
    for (const Bytes& content : contents) {
        SCOPED_TRACE(content.size());
        Bytes bytes = {0x21, 0, 0, 0};
        test_bytes::Put32(bytes, uint32_t(content.size()));
        bytes.insert(bytes.end(), content.begin(), content.end());
        bytes.insert(bytes.end(), {0x22, 0, 0, 0, 0, 0, 0, 0});

        MemoryFileClass memory(bytes);
        ChunkReaderClass reader(&memory);
        ASSERT_TRUE(reader.Enter_Chunk());
        // The trace through the reader is the reference.
        ChunkContentClass through_reader(reader);
        const Trace expected = steps(through_reader);

        // The span runs over the whole file image, and Next lands on chunk 0x21 for the in-place
        // view.
        ChunkSpanClass span(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(span.Next());
        ChunkContentClass in_place(span);
        EXPECT_EQ(steps(in_place), expected);
    }
}

// A named byte image for the refusal test.
struct LyingRow {
    const char* name;
    Bytes bytes;
};

// Walks everything it can and checks no read passes the data.
void Walk(ChunkReaderClass& reader, int depth) {
    // Recurses into chunks with sub-chunks up to depth 8 from the start level, otherwise drains
    // micro chunks; 255 bytes is the largest micro chunk length, so the buffer always holds one.
    while (reader.Enter_Chunk()) {
        ASSERT_LE(reader.Get_Depth(), 256u);
        if (reader.Has_Sub_Chunks() && depth < 8) {
            Walk(reader, depth + 1);
        } else {
            while (reader.Enter_Micro_Chunk()) {
                char data[255];
                reader.Read(data, reader.Get_Micro_Chunk_Length());
                reader.Leave_Micro_Chunk();
            }
        }
        reader.Leave_Chunk();
    }
}

TEST_F(ChunkTest, LyingSizesAreRefused) {
    // Each row's bad parent is followed by empty chunk 9, so Leave_Chunk can be seen to skip the
    // parent by its declared length.
    const LyingRow rows[] = {
        // A child of 200 bytes inside a parent of 12.
        {"child_longer_than_parent", {1, 0, 0,   0,   12,  0,   0, 0x80, 2, 0, 0, 0, 200, 0,
                                      0, 0, 'a', 'b', 'c', 'd', 9, 0,    0, 0, 0, 0, 0,   0}},
        // A parent of 4 bytes cannot hold an 8-byte header.
        {"header_past_parent", {1, 0, 0, 0, 4, 0, 0, 0x80, 2, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
        // A micro chunk of 50 bytes in a chunk of 4.
        {"micro_past_chunk", {1, 0, 0, 0, 4, 0, 0, 0, 7, 50, 'x', 'y', 9, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const LyingRow& row : rows) {
        SCOPED_TRACE(row.name);
        Win32FileClass file(Write_File(row.bytes).c_str());
        ASSERT_EQ(1, file.Open(FileClass::READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Enter_Chunk());
        uint32_t consumed = reader.Get_Consumed();
        int32_t position = file.Tell();
        // A micro chunk's claim is tested with Enter_Micro_Chunk, and the other rows with
        // Enter_Chunk.
        if (std::string(row.name) == "micro_past_chunk") {
            EXPECT_FALSE(reader.Enter_Micro_Chunk());
        } else {
            EXPECT_FALSE(reader.Enter_Chunk());
        }
        // A refused entry changes neither the consumed count nor the file position.
        EXPECT_EQ(consumed, reader.Get_Consumed()); // nothing changed
        EXPECT_EQ(position, file.Tell());
        EXPECT_EQ(1u, reader.Get_Depth());
        EXPECT_TRUE(reader.Leave_Chunk()); // skips the parent as declared
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_EQ(9u, reader.Get_Chunk_Id());
        EXPECT_TRUE(reader.Leave_Chunk());
        // Leaving at the top level fails, and the id reads 0 there.
        EXPECT_FALSE(reader.Leave_Chunk()); // a close at the top level
        EXPECT_EQ(0u, reader.Get_Depth());
        EXPECT_EQ(0u, reader.Get_Chunk_Id());
    }
}

TEST_F(ChunkTest, WhatIsLeftToReserveForNeverPassesTheFilesEnd) {
    // Chunk 1 of 2 bytes, then chunk 2 with 6 content bytes and the claimed size field; the
    // file's end is found from its size, not by reading.
    enum class Kind { Win32, ReadAhead, Memory, Unsized };
    struct Row {
        uint32_t claim;
        Kind kind;
        uint32_t left; // bytes left to reserve for, once entered
    };
    // Bytes left is the claim bounded by the file's remaining six bytes: 7 and 0x7FFFFFFF fall to
    // 6, a claim of 3 stays 3, and 0xFFFFFFFF masks to 0x7FFFFFFF with the flag set. Only the
    // unsized stream keeps 0x7FFFFFFF.
    const Row rows[] = {
        {6, Kind::Win32, 6},
        {7, Kind::Win32, 6},
        {0x7FFFFFFF, Kind::Win32, 6},
        {0xFFFFFFFF, Kind::Win32, 6},
        {3, Kind::ReadAhead, 3},
        {0x7FFFFFFF, Kind::ReadAhead, 6},
        {0x80000007, Kind::Memory, 6},
        {0x7FFFFFFF, Kind::Unsized, 0x7FFFFFFF}, // nothing tells where it ends
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.claim << " kind " << int(row.kind));
        // Chunk 1 with "ab", then chunk 2's header with the row's claim and six content bytes.
        Bytes bytes = {1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0};
        test_bytes::Put32(bytes, row.claim);
        bytes.insert(bytes.end(), {'c', 'd', 'e', 'f', 'g', 'h'});
        std::unique_ptr<FileClass> file;
        switch (row.kind) {
        case Kind::Win32:
            file = std::make_unique<Win32FileClass>(Write_File(bytes).c_str());
            break;
        case Kind::ReadAhead:
            file = std::make_unique<ReadAheadFileClass>(Write_File(bytes).c_str());
            break;
        case Kind::Memory:
            file = std::make_unique<MemoryFileClass>(bytes);
            break;
        case Kind::Unsized:
            file = std::make_unique<UnsizedFile>(bytes);
            break;
        }
        ASSERT_EQ(1, file->Open(FileClass::READ));
        ChunkReaderClass reader(file.get());
        ASSERT_TRUE(reader.Enter_Chunk());
        EXPECT_TRUE(reader.Leave_Chunk());
        ASSERT_TRUE(reader.Enter_Chunk());
        // The claim stands; only what may be reserved is bounded by the file.
        EXPECT_EQ(row.claim & ChunkReaderClass::LENGTH_MASK, reader.Get_Chunk_Length());
        EXPECT_EQ(row.left, reader.Get_Bytes_Left());
        EXPECT_EQ(row.claim & ChunkReaderClass::SUB_CHUNK_FLAG, reader.Has_Sub_Chunks());
        char buffer[8] = {};
        // Three bytes are read in every row, so bytes left drops by three each time, to 0 for the
        // claim of 3.
        EXPECT_EQ(3u, reader.Read(buffer, 3));
        EXPECT_EQ("cde", std::string(buffer, 3));
        EXPECT_EQ(row.left - 3, reader.Get_Bytes_Left());
    }
}

TEST_F(ChunkTest, DeepNestingStopsAtTheLimit) {
    Bytes bytes;
    const uint32_t levels = 300;
    for (uint32_t i = 0; i < levels; ++i) {
        // Chunk i's length is (299 - i) * 8 with the sub-chunk bit, exactly the headers nested
        // below it: chunk 0 has 2392, chunk 299 has 0.
        uint32_t size = (levels - 1 - i) * 8 | 0x80000000u;
        test_bytes::Put32(bytes, i);
        test_bytes::Put32(bytes, size);
    }
    Win32FileClass file(Write_File(bytes).c_str());
    ASSERT_EQ(1, file.Open(FileClass::READ));
    ChunkReaderClass reader(&file);
    // Enters until refused, which happens at the depth limit rather than at the data's end.
    while (reader.Enter_Chunk()) {
    }
    EXPECT_EQ(256u, reader.Get_Depth());
    // Walks on from the deepest level; Walk's own assertion checks the depth never passes 256.
    Walk(reader, 0);
}

} // namespace
