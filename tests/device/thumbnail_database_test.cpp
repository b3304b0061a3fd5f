/*
 * Checks the THU6 database file: the exact bytes a save writes, when a save writes at all, the
 * size bound a save will not pass, and how the reader drops records that do not fit the file. It
 * also checks how the in-memory index answers keys, and how the global database drops records
 * whose texture's time no longer matches. Database() writes files by hand, so a single field can
 * be broken at a time. Set_Exact_Time sets file times finer than the two-second DOS resolution.
 */
#include "thumbnail_fixture.h"

#include "device/thumbnails/thumbnail_file.h"
#include "support/debug_lines.h"
#include "support/lowered_bound.h"
#include "support/test_bytes.h"

#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace thumbnail_test;

// The same date that Add gives thumbnails by default, so hand-written records and added ones
// match.
constexpr uint32_t STAMP = THUMBNAIL_DATE;

struct RecordDesc {
    uint32_t date = STAMP;
    // A record's offset is an absolute position in the file, not a position inside the pixel
    // block.
    uint32_t offset = 0; // 0: the next pixels in order
    uint32_t width = 1;
    uint32_t height = 1;
    std::string name = "a.tga";
};

// A THU6 file written by hand: the header's pixel offset and size as given (0: the true ones).
std::string Database(const std::vector<RecordDesc>& records, uint32_t count, uint32_t block_size,
                     const std::string& pixels) {
    // Header layout: "THU6", count, pixel offset and block size, 16 bytes in all. Count and block
    // size are written exactly as given, even when they are false. The pixel offset is always the
    // true one: 16 plus the records.
    std::string body;
    uint32_t records_size = 0;
    for (const RecordDesc& record : records) {
        // Each record is nine 32-bit fields (36 bytes) followed by its name, with no terminator.
        // One record named a.tga takes 41 bytes, which puts the pixels at 57.
        records_size += 36 + uint32_t(record.name.size());
    }
    uint32_t next = 16 + records_size;
    for (const RecordDesc& record : records) {
        for (uint32_t field :
             {record.date, record.offset != 0 ? record.offset : next, record.width, record.height,
              64u, 64u, 7u, uint32_t(TF_A4R4G4B4), uint32_t(record.name.size())}) {
            test_bytes::Put32(body, field);
        }
        body += record.name;
        // Pixels take 2 bytes each, so a default 1 x 1 record moves the next offset on by 2.
        next += record.width * record.height * 2;
    }
    std::string out = "THU6";
    test_bytes::Put32(out, count);
    test_bytes::Put32(out, 16 + records_size);
    test_bytes::Put32(out, block_size);
    return out + body + pixels;
}

TEST_F(ThumbnailTest, SavedDatabaseHasTheFileLayoutAndDate) {
    {
        ThumbnailManagerClass manager("layout.th6", "");
        Add(manager, "rock.tga", 2, 1, 0x1234);
        manager.Set_Date(STAMP);
        EXPECT_TRUE(manager.Is_Changed());
    }
    std::string expected = "THU6";
    for (uint32_t field :
         {1u, 60u, 4u, STAMP, 60u, 2u, 1u, 256u, 128u, 8u, uint32_t(TF_A8R8G8B8), 8u}) {
        test_bytes::Put32(expected, field);
    }
    expected += "rock.tga";
    // Add's counting pixels 0x1234 and 0x1235, each stored low byte first.
    expected += std::string("\x34\x12\x35\x12", 4);
    // The manager was changed and went out of scope without an explicit Save, so its destructor
    // wrote this file.
    EXPECT_EQ(Read(Mix_Path("layout.th6")), expected);
    EXPECT_EQ(Stamp(Mix_Path("layout.th6")), STAMP);

    ThumbnailManagerClass loaded("layout.th6", "");
    EXPECT_FALSE(loaded.Is_Changed());
    EXPECT_EQ(loaded.Get_Date(), STAMP);
    const ThumbnailClass* rock = loaded.Peek_Thumbnail_Instance("ROCK.dds");
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->Get_Name(), "rock.tga");
    // Loaded thumbnails point into the loaded data and do not own their pixels.
    EXPECT_FALSE(rock->Owns_Pixels());
    EXPECT_EQ(rock->Get_Width(), 2);
    EXPECT_EQ(rock->Get_Height(), 1);
    EXPECT_EQ(rock->Get_Original_Texture_Width(), 256);
    EXPECT_EQ(rock->Get_Original_Texture_Height(), 128);
    EXPECT_EQ(rock->Get_Original_Texture_Mip_Level_Count(), 8);
    EXPECT_EQ(rock->Get_Original_Texture_Format(), TF_A8R8G8B8);
    EXPECT_EQ(rock->Get_Date_Time(), STAMP);
    EXPECT_EQ(ByteOrder::Get_U16(rock->Peek_Bitmap() + 2), 0x1235);
}

TEST_F(ThumbnailTest, SavingWritesOnlyWhatChangedOrIsForced) {
    {
        ThumbnailManagerClass manager("empty.th6", "");
        // Nothing has changed, so an unforced save writes no file. The forced one writes only a
        // header: count 0, pixels at 16, block size 0.
        manager.Save(false);
        EXPECT_FALSE(Exists(Mix_Path("empty.th6")));
        manager.Save(true);
    }
    std::string header = "THU6";
    for (uint32_t field : {0u, 16u, 0u}) {
        test_bytes::Put32(header, field);
    }
    EXPECT_EQ(Read(Mix_Path("empty.th6")), header);

    // Loaded and left alone: the destructor writes nothing.
    Write(Mix_Path("kept.th6"), Database({{}}, 1, 2, "xy") + "tail");
    { ThumbnailManagerClass manager("kept.th6", ""); }
    // A database loaded and left alone is not rewritten, so even the trailing bytes outside the
    // pixel block survive.
    EXPECT_EQ(Read(Mix_Path("kept.th6")), Database({{}}, 1, 2, "xy") + "tail");
}

// A database that would pass its bound is not written: the file there stays as it was and loads
// again, and the manager's destructor tries again. One that fits is written.
TEST_F(ThumbnailTest, ADatabasePastItsBoundIsNotWrittenAndTheOldOneStays) {
    const std::string path = Mix_Path("bounded.th6");
    {
        ThumbnailManagerClass manager("bounded.th6", "");
        Add(manager, "small.tga", 2, 2, 0x10);
        EXPECT_TRUE(manager.Save());
    }
    const std::string old = Read(path);
    // The bound stays lowered to 1024 bytes until the test ends, and DebugLines collects the debug
    // output until then.
    vn::test::LoweredBound lowered(ThumbnailFile::File_Bound, 1024);
    vn::test::DebugLines debug;
    {
        ThumbnailManagerClass manager("bounded.th6", "");
        // 32 x 32 pixels at 2 bytes each come to 2048 bytes, past the 1024-byte bound.
        Add(manager, "large.tga", 32, 32, 0x20); // 2 KiB of pixels
        EXPECT_FALSE(manager.Save());
        EXPECT_EQ(Read(path), old);
    }
    EXPECT_EQ(Read(path), old);
    const std::string refused =
        "ThumbnailManagerClass::Save - \"..\\data\\client\\mixfiles\\bounded.th6\" "
        "would be larger than 1 KiB; not written; the file is left as it was\n";
    // Two refusals: one from Save and one from the destructor, which tries again because the
    // changes are still unsaved.
    EXPECT_EQ(debug.text, refused + refused);
    {
        ThumbnailManagerClass manager("bounded.th6", "");
        EXPECT_NE(manager.Peek_Thumbnail_Instance("small.tga"), nullptr);
        EXPECT_EQ(manager.Peek_Thumbnail_Instance("large.tga"), nullptr);
        // Still under the 1 KiB bound: 16 header bytes, 45 + 46 for the two records, then 8 + 128
        // bytes of pixels, 243 in all, so this save goes through.
        Add(manager, "middle.tga", 8, 8, 0x30);
        EXPECT_TRUE(manager.Save());
    }
    ThumbnailManagerClass loaded("bounded.th6", "");
    EXPECT_NE(loaded.Peek_Thumbnail_Instance("small.tga"), nullptr);
    EXPECT_NE(loaded.Peek_Thumbnail_Instance("middle.tga"), nullptr);
    EXPECT_LE(Read(path).size(), 1024u);
}

TEST_F(ThumbnailTest, ReaderKeepsOnlyRecordsThatFitTheFile) {
    struct Case {
        const char* name;
        std::string file;
        bool valid;
        std::vector<std::string> kept;
    };
    // Two default 1 x 1 records need four pixel bytes.
    const std::string four(4, 'p');
    // THU5 and a bare "THU6" are invalid. A count larger than the records present keeps only those
    // present. Offset 200 lies past a 4-byte block, and offset 3 lies before the pixels. A 4 x 1
    // record needs 8 bytes where the file has 4. A zero width holds no pixels. A 255-character
    // name is kept and a 256-character one is dropped. Byte 48 (16 + 8 × 4) is the first record's
    // name length. A block size far past the file still keeps a record whose pixels the file does
    // hold.
    const Case cases[] = {
        {"not THU6", "THU5" + std::string(12, '\0'), false, {}},
        {"short header", "THU6", false, {}},
        {"count 0", Database({}, 0, 100, std::string(100, 'p')), true, {}},
        {"two records",
         Database({{.name = "a.tga"}, {.name = "b.tga"}}, 2, 4, four),
         true,
         {"a.tga", "b.tga"}},
        {"count above the records",
         Database({{.name = "a.tga"}}, 0x7FFFFFFF, 2, "pp"),
         true,
         {"a.tga"}},
        {"offset past the block",
         Database({{.name = "a.tga"}, {.offset = 200, .name = "b.tga"}}, 2, 4, four),
         true,
         {"a.tga"}},
        {"offset before the block",
         Database({{.offset = 3, .name = "a.tga"}}, 1, 2, "pp"),
         true,
         {}},
        {"pixels past the file", Database({{.width = 4, .name = "a.tga"}}, 1, 8, four), true, {}},
        {"empty size", Database({{.width = 0, .name = "a.tga"}}, 1, 0, ""), true, {}},
        {"name of 255",
         Database({{.name = std::string(255, 'n')}}, 1, 2, "pp"),
         true,
         {std::string(255, 'n')}},
        {"name of 256", Database({{.name = std::string(256, 'n')}}, 1, 2, "pp"), true, {}},
        {"huge name length",
         Database({{.name = "a.tga"}}, 1, 2, "pp").replace(48, 4, "\xff\xff\xff\x7f"),
         true,
         {}},
        {"huge block size",
         Database({{.width = 2, .name = "a.tga"}}, 1, 0xFFFFFFF0u, four),
         true,
         {"a.tga"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto* data = reinterpret_cast<const uint8_t*>(item.file.data());
        const ThumbnailFile::ReaderClass reader(data, item.file.size());
        EXPECT_EQ(reader.Is_Valid(), item.valid);
        std::vector<std::string> kept;
        for (const ThumbnailFile::RecordStruct& record : reader.Get_Records()) {
            kept.emplace_back(record.Name);
            const size_t start = reader.Get_Block_Offset(record);
            // Every record that is kept lies wholly inside the pixel block.
            EXPECT_LE(start + record.Pixel_Bytes(), reader.Get_Pixel_Block_Size());
        }
        EXPECT_EQ(kept, item.kept);
        // The reported block size is capped at the file's size, which is what lets the
        // huge-block-size case keep its record.
        EXPECT_LE(reader.Get_Pixel_Block_Size(), item.file.size());

        Write(Mix_Path("case.th6"), item.file);
        ThumbnailManagerClass manager("case.th6", "");
        // A manager loading the same file keeps exactly the records the reader keeps.
        EXPECT_EQ(manager.Get_Thumbnail_Count(), int(item.kept.size()));
    }
}

TEST_F(ThumbnailTest, LaterThumbnailsOfAKeyAnswerAndEachLeavesWithItsOwnEntry) {
    ThumbnailManagerClass manager("keys.th6", "");
    ThumbnailClass* first = Add(manager, "Rock.tga", 1, 1, 1);
    ThumbnailClass* second = Add(manager, "rock.dds", 1, 1, 2);
    // Rock.tga and rock.dds share the key rock, and the later thumbnail answers.
    EXPECT_EQ(manager.Peek_Thumbnail_Instance("ROCK.TGA"), second);
    delete first;
    EXPECT_EQ(manager.Peek_Thumbnail_Instance("rock.tga"), second);
    // Each thumbnail has its own entry, so deleting the first leaves only the second's.
    EXPECT_EQ(manager.Get_Thumbnail_Count(), 1);
    ThumbnailClass* third = Add(manager, "rock.xyz", 1, 1, 3);
    delete second;
    // Deleting the thumbnail that answered hands the key back to one still alive.
    EXPECT_EQ(manager.Peek_Thumbnail_Instance("rock.tga"), third);
    delete third;
    EXPECT_EQ(manager.Peek_Thumbnail_Instance("rock.tga"), nullptr);

    // Keys are lower-cased and lose the text from the last dot on; a name with no dot gives an
    // empty key.
    EXPECT_STREQ(ThumbnailClass::Make_Thumbnail_Key("Textures\\Rock01.TGA"), "textures\\rock01");
    EXPECT_STREQ(ThumbnailClass::Make_Thumbnail_Key("abc"), "");
    // The database name swaps the archive's extension for .th6 and keeps the stem's case.
    EXPECT_STREQ(ThumbnailManagerClass::Make_Database_Name("always.dat"), "always.th6");
    EXPECT_STREQ(ThumbnailManagerClass::Make_Database_Name("Rock.MIX"), "Rock.th6");
}

// Sets the file's modification time to an exact second of 15 June 2020, UTC.
void Set_Exact_Time(const std::string& path, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = 2020 - 1900;
    // tm_mon counts from 0, so 5 is June.
    time.tm_mon = 5;
    time.tm_mday = 15;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    // Both access and modification times are set to half a second past the whole second, which a
    // DOS stamp cannot hold.
    const timespec times[2] = {{timegm(&time), 500000000}, {timegm(&time), 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(ThumbnailTest, GlobalDatabaseDropsRecordsWhoseTextureChanged) {
    // An odd second reads back as the even second below it, as the record was written.
    Write(Work_Path("tex/odd.tga"), "x");
    // 13:05:09.5 reads back as 13:05:08, the record's date, so odd.tga is kept. newer.tga at
    // 13:05:10 does not match and is dropped, and gone.tga does not exist.
    Set_Exact_Time(Work_Path("tex/odd.tga"), 13, 5, 9);
    Write(Work_Path("tex/newer.tga"), "x", Dos_Stamp(2020, 6, 15, 13, 5, 10));
    const uint32_t global_stamp = Dos_Stamp(2019, 1, 2, 3, 4, 6);
    Write(Mix_Path("global.th6"),
          Database({{.date = STAMP, .name = "tex\\odd.tga"},
                    {.date = STAMP, .name = "tex\\newer.tga"},
                    {.date = STAMP, .name = "tex\\gone.tga"}},
                   3, 6, "pppppp"),
          global_stamp);

    ThumbnailManagerClass::Init();
    ThumbnailManagerClass* global = ThumbnailManagerClass::Peek_Global_Manager();
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->Is_Checking_Dates());
    // The record is found by its key, so .dds finds odd.tga.
    EXPECT_NE(ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("tex\\odd.dds"),
              nullptr);
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("tex\\newer.tga"),
              nullptr);
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("tex\\gone.tga"),
              nullptr);
    EXPECT_EQ(global->Get_Thumbnail_Count(), 1);
    EXPECT_FALSE(global->Is_Changed()) << "the dropped records leave the file at the next save";

    // A changed global database is saved at shut-down and keeps the date it was loaded with.
    Add(*global, "tex\\added.tga", 1, 1, 7);
    ThumbnailManagerClass::Deinit();
    EXPECT_EQ(ThumbnailManagerClass::Peek_Global_Manager(), nullptr);
    EXPECT_EQ(Stamp(Mix_Path("global.th6")), global_stamp);
    ThumbnailManagerClass reloaded("global.th6", "");
    // The saved file holds odd.tga and the added record; the dropped ones are gone.
    EXPECT_EQ(reloaded.Get_Thumbnail_Count(), 2);
}

} // namespace
