/*
 * Checks how thumbnails are built from texture files and archives, and how the global and
 * per-archive thumbnail databases are found, updated and searched. ThumbnailBuildTest files each
 * thumbnail it builds in its own scratch manager and deletes it at teardown. The other tests use
 * the static side of ThumbnailManagerClass: Init and Deinit for the global database, Add and
 * Remove for the listed ones, and the update calls that build databases from archives. The
 * expected sizes, mip counts, names and dates pin down the build rules case by case.
 */
#include "dds_file_fixture.h"
#include "thumbnail_fixture.h"

#include <algorithm>

namespace {

using namespace thumbnail_test;

// The seconds are even, so the stamp survives the two-second resolution of a DOS time unchanged.
constexpr uint32_t STAMP = Dos_Stamp(2021, 3, 4, 10, 20, 30);

// A square DXT1 DDS file: a header followed by a chain of `levels` levels, each made of 8-byte
// blocks that each cover 4 x 4 pixels. A 256 x 256 top level is therefore 64 x 64 blocks, or 32768
// bytes.
std::string Dxt1_File(uint32_t side, uint32_t levels) {
    return dds_test::Dds_Header({.Width = side, .Height = side, .MipCount = levels}) +
           dds_test::Dxt_Chain(side, side, levels, 8);
}

class ThumbnailBuildTest : public ThumbnailTest {
protected:
    // A thumbnail built from a file of the working folder, in a scratch database.
    const ThumbnailClass* Build(const char* name) {
        auto* thumbnail = new ThumbnailClass(&Scratch, name);
        Built.push_back(thumbnail);
        return thumbnail;
    }
    void TearDown() override {
        for (ThumbnailClass* thumbnail : Built) {
            delete thumbnail;
        }
        // The thumbnails are deleted before the base TearDown runs its Deinit.
        ThumbnailTest::TearDown();
    }

    ThumbnailManagerClass Scratch{"scratch.th6", ""};
    std::vector<ThumbnailClass*> Built;
};

TEST_F(ThumbnailBuildTest, TargaThumbnailsAreAnEighthFitIn32AndPowersOfTwo) {
    struct Case {
        int16_t width, height;
        int thumbnail_width, thumbnail_height, mip_count;
    };
    // Size results: 256 has an eighth of 32, which fits. 512 gives 16, 1024 gives 32 and 2048
    // gives 16, so an eighth above 32 is not simply clamped to 32. The cases match an eighth
    // divided by 4 until it fits: 64 → 16, 128 → 32, 256 → 64 → 16. Mip counts follow the smaller
    // side: 100 x 60 gives 6 levels (60, 30, 15, 7, 3, 1) and 256 x 64 gives 7.
    const Case cases[] = {
        {256, 256, 32, 32, 9},    {512, 512, 16, 16, 10}, {1024, 1024, 32, 32, 11},
        {2048, 2048, 16, 16, 12}, {100, 60, 16, 8, 6},    {256, 64, 32, 8, 7},
        {8, 8, 1, 1, 4},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::to_string(item.width) + "x" + std::to_string(item.height));
        // grey.tga is rewritten on every pass with STAMP, so Get_Date_Time can be compared with
        // the file's own time.
        Write(Work_Path("grey.tga"), Grey_Targa(item.width, item.height), STAMP);
        const ThumbnailClass* thumbnail = Build("grey.tga");
        ASSERT_NE(thumbnail->Peek_Bitmap(), nullptr);
        EXPECT_EQ(thumbnail->Get_Width(), item.thumbnail_width);
        EXPECT_EQ(thumbnail->Get_Height(), item.thumbnail_height);
        EXPECT_EQ(thumbnail->Get_Original_Texture_Width(), item.width);
        EXPECT_EQ(thumbnail->Get_Original_Texture_Height(), item.height);
        EXPECT_EQ(thumbnail->Get_Original_Texture_Mip_Level_Count(), item.mip_count);
        // Grey_Targa writes an 8-bit greyscale image, which reports as an L8 texture.
        EXPECT_EQ(thumbnail->Get_Original_Texture_Format(), TF_L8);
        EXPECT_EQ(thumbnail->Get_Date_Time(), STAMP);
        EXPECT_TRUE(thumbnail->Owns_Pixels());
        // Every pass adds another thumbnail under the same key, and the newest one is the one that
        // answers.
        EXPECT_EQ(Scratch.Peek_Thumbnail_Instance("grey.tga"), thumbnail);
    }
}

TEST_F(ThumbnailBuildTest, TargaThumbnailComesTopRowFirst) {
    Write(Work_Path("sky.tga"), Grey_Targa(64, 64, 0x00, 0xFF), STAMP);
    const ThumbnailClass* thumbnail = Build("sky.tga");
    // 64 / 8 gives an 8 x 8 thumbnail.
    ASSERT_EQ(thumbnail->Get_Width(), 8);
    const uint8_t* pixels = thumbnail->Peek_Bitmap();
    // Pixels take 2 bytes each. A white source reads 0xFFFF and a black one 0xF000: opaque, with
    // no colour. The Targa holds its bottom row first, so a bottom-row value at the start would
    // mean the rows were not flipped.
    EXPECT_EQ(ByteOrder::Get_U16(pixels), 0xFFFF) << "the image's top row";
    EXPECT_EQ(ByteOrder::Get_U16(pixels + 2 * (8 * 8 - 1)), 0xF000) << "its bottom row";
}

TEST_F(ThumbnailBuildTest, DdsFileIsTriedFirstAtReductionThree) {
    struct Case {
        uint32_t side, levels;
        int thumbnail_side, mip_count;
    };
    // A DDS thumbnail is the chain's level 3 and is not fitted to 32: 256 >> 3 = 32 and 1024 >> 3
    // = 128.
    const Case cases[] = {{256, 9, 32, 4}, {1024, 11, 128, 6}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.side);
        Write(Work_Path("stone.dds"), Dxt1_File(item.side, item.levels), STAMP);
        // The Targa gets no stamp, so a date equal to STAMP shows that the date came from the .dds
        // file.
        Write(Work_Path("stone.tga"), Grey_Targa(64, 64));
        // stone.tga is asked for, but the answer is named stone.dds.
        const ThumbnailClass* thumbnail = Build("stone.tga");
        ASSERT_NE(thumbnail->Peek_Bitmap(), nullptr);
        EXPECT_STREQ(thumbnail->Get_Name(), "stone.dds");
        EXPECT_EQ(thumbnail->Get_Width(), item.thumbnail_side);
        EXPECT_EQ(thumbnail->Get_Height(), item.thumbnail_side);
        EXPECT_EQ(thumbnail->Get_Original_Texture_Width(), int(item.side));
        EXPECT_EQ(thumbnail->Get_Original_Texture_Mip_Level_Count(), item.mip_count);
        EXPECT_EQ(thumbnail->Get_Original_Texture_Format(), TF_DXT1);
        EXPECT_EQ(thumbnail->Get_Date_Time(), STAMP);
    }
}

TEST_F(ThumbnailBuildTest, UnreadableFilesGiveNoThumbnailAndShortOnesZeroPixels) {
    Write(Work_Path("broken.tga"), "not an image");
    const ThumbnailClass* none = Build("broken.tga");
    EXPECT_EQ(none->Peek_Bitmap(), nullptr);
    EXPECT_EQ(Scratch.Peek_Thumbnail_Instance("broken.tga"), nullptr);

    // The levels kept at reduction 3 are missing: the thumbnail exists, all zero.
    const std::string whole = Dxt1_File(256, 9);
    // 128 header bytes, then levels 0 to 2 in full (32768 + 8192 + 2048 bytes for 256, 128 and 64
    // pixels a side), then only 8 of the 512 bytes that level 3 (32 x 32, 8 x 8 blocks) needs.
    Write(Work_Path("short.dds"), whole.substr(0, 128 + 32768 + 8192 + 2048 + 8));
    const ThumbnailClass* empty = Build("short.dds");
    ASSERT_NE(empty->Peek_Bitmap(), nullptr);
    const uint8_t* pixels = empty->Peek_Bitmap();
    // Thumbnail pixels take 2 bytes each.
    const size_t bytes = size_t(empty->Get_Width()) * empty->Get_Height() * 2;
    EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](uint8_t b) { return b == 0; }));
}

TEST_F(ThumbnailTest, OnDemandThumbnailsGoToTheGlobalDatabase) {
    Write(Work_Path("leaf.tga"), Grey_Targa(64, 64));
    ThumbnailManagerClass::Init();
    // Before on-demand creation is switched on, a lookup for a file that exists still finds
    // nothing.
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("leaf.tga"), nullptr);
    ThumbnailManagerClass::Set_Creating_On_Demand(true);
    const ThumbnailClass* leaf =
        ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("leaf.tga");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->Peek_Manager(), ThumbnailManagerClass::Peek_Global_Manager());
    // A file that does not exist builds nothing, so the global count stays at the single leaf.
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Instance_From_Any_Manager("none.tga"), nullptr);
    EXPECT_EQ(ThumbnailManagerClass::Peek_Global_Manager()->Get_Thumbnail_Count(), 1);
    ThumbnailManagerClass::Deinit();
    // Deinit writes the global database into the mix folder.
    EXPECT_TRUE(Exists(Mix_Path("global.th6")));
}

TEST_F(ThumbnailTest, ArchiveDatabasesFollowTheirArchivesDates) {
    const std::string rock = Grey_Targa(64, 64);
    Write_Archive("always.dat", {{"rock.tga", rock}, {"notes.txt", "text"}}, STAMP);
    Write_Archive("one.mix", {{"leaf.tga", rock}}, STAMP);
    // The scan finds a one.mix under work/Data, but the archive it opens is the one in the mix
    // folder, and that one is what one.th6 is built from.
    Write(Work_Path("Data/one.mix"), "found here, opened there");
    std::filesystem::create_directories(Work_Path("Data/folder.mix"));

    ThumbnailManagerClass::Update_All_Thumbnail_Databases(true);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].first, ThumbnailManagerClass::UPDATE_MESSAGE);
    EXPECT_EQ(Messages[0].second, "Updating texture thumbnails");
    // Each database's file time is set to its archive's stamp; that date is what later updates
    // compare.
    EXPECT_EQ(Stamp(Mix_Path("always.th6")), STAMP);
    EXPECT_EQ(Stamp(Mix_Path("one.th6")), STAMP);
    EXPECT_FALSE(Exists(Mix_Path("folder.th6")));
    {
        ThumbnailManagerClass always("always.th6", "always.dat");
        // notes.txt is not a texture, so always.dat gives one thumbnail.
        EXPECT_EQ(always.Get_Thumbnail_Count(), 1);
        EXPECT_NE(always.Peek_Thumbnail_Instance("rock.tga"), nullptr);
    }

    // Current: left alone (a mark in its pixels stays), and no second message.
    std::string marked = Read(Mix_Path("always.th6"));
    // The last byte lies in the pixel data, so a skipped rebuild leaves it in place and a rebuild
    // overwrites it.
    marked.back() = 'M';
    Write(Mix_Path("always.th6"), marked, STAMP);
    ThumbnailManagerClass::Update_All_Thumbnail_Databases(true);
    EXPECT_EQ(Read(Mix_Path("always.th6")), marked);
    EXPECT_EQ(Messages.size(), 1u);

    // Another archive date, or a database that is not THU6: rebuilt, carrying the archive's date.
    const uint32_t later = Dos_Stamp(2021, 3, 4, 10, 20, 32);
    // The new stamp is two seconds later: one step of a DOS time.
    Set_Stamp(Mix_Path("always.dat"), later);
    Write(Mix_Path("one.th6"), "JUNK", STAMP);
    ThumbnailManagerClass::Update_All_Thumbnail_Databases(true);
    EXPECT_NE(Read(Mix_Path("always.th6")), marked);
    EXPECT_EQ(Stamp(Mix_Path("always.th6")), later);
    EXPECT_EQ(Read(Mix_Path("one.th6")).substr(0, 4), "THU6");
    EXPECT_EQ(Messages.size(), 1u);

    // An archive that is gone takes its database with it.
    std::filesystem::remove(Mix_Path("one.mix"));
    // one.mix is gone, so the update deletes one.th6 and does not build it.
    ThumbnailManagerClass::Update_Thumbnail_Database("one.mix", false);
    EXPECT_FALSE(Exists(Mix_Path("one.th6")));
    // A null archive name is passed as well; nothing is checked after it returns.
    ThumbnailManagerClass::Update_Thumbnail_Database(nullptr, false);
}

TEST_F(ThumbnailTest, ArchiveWithBothFilesOfATextureGetsOneThumbnailFromTheDds) {
    Write_Archive("both.mix", {{"rock.tga", Grey_Targa(64, 64)}, {"rock.dds", Dxt1_File(256, 9)}},
                  STAMP);
    ThumbnailManagerClass::Update_Thumbnail_Database("both.mix", false);
    ThumbnailManagerClass both("both.th6", "both.mix");
    EXPECT_EQ(both.Get_Thumbnail_Count(), 1);
    // The key drops the extension, so rock.tga finds the record built from rock.dds.
    const ThumbnailClass* rock = both.Peek_Thumbnail_Instance("rock.tga");
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->Get_Name(), "rock.dds");
    EXPECT_EQ(rock->Get_Original_Texture_Format(), TF_DXT1);
}

TEST_F(ThumbnailTest, LookupsGoThroughTheListedDatabasesThenTheGlobalOne) {
    Write_Archive("one.mix", {{"rock.tga", Grey_Targa(64, 64)}}, STAMP);
    Write_Archive("two.mix", {{"rock.tga", Grey_Targa(128, 128)}, {"sand.tga", Grey_Targa(64, 64)}},
                  STAMP);
    Write(Work_Path("sand.tga"), Grey_Targa(32, 32), STAMP);
    Write(Work_Path("sky.tga"), Grey_Targa(32, 32), STAMP);
    ThumbnailManagerClass::Init();
    ThumbnailManagerClass* global = ThumbnailManagerClass::Peek_Global_Manager();
    new ThumbnailClass(global, "sand.tga");
    new ThumbnailClass(global, "sky.tga");
    ASSERT_EQ(global->Get_Thumbnail_Count(), 2);

    ThumbnailManagerClass::Add_Thumbnail_Manager("one.th6", "one.mix");
    ThumbnailManagerClass::Add_Thumbnail_Manager("two.th6", "two.mix");
    // A database name that is already listed adds no second entry and keeps its place: the chain
    // stays one → two.
    ThumbnailManagerClass::Add_Thumbnail_Manager("one.th6", "two.mix");
    ThumbnailManagerClass* one = ThumbnailManagerClass::Peek_Thumbnail_Manager("one.th6");
    ThumbnailManagerClass* two = ThumbnailManagerClass::Peek_Thumbnail_Manager("two.th6");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(ThumbnailManagerClass::Peek_First_Manager(), one);
    EXPECT_EQ(one->Peek_Next_Manager(), two);
    EXPECT_EQ(two->Peek_Next_Manager(), nullptr);
    // The global manager can be found by name but is not part of the listed chain, since two's
    // next is null.
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Manager("global.th6"), global);
    EXPECT_EQ(ThumbnailManagerClass::Peek_Thumbnail_Manager("ONE.th6"), nullptr);

    using Any = ThumbnailManagerClass;
    // one is asked first, and it answers for the shared key rock.
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("ROCK.dds")->Peek_Manager(), one);
    // sand is in two and was also in the global database; two is asked before the global one.
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("sand.tga")->Peek_Manager(), two);
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("sky.tga")->Peek_Manager(), global);
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("none.tga"), nullptr);
    EXPECT_EQ(global->Get_Thumbnail_Count(), 1) << "the archive's build took sand from the global";
    EXPECT_TRUE(global->Is_Changed());

    ThumbnailManagerClass::Remove_Thumbnail_Manager("one.th6");
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("rock.tga")->Peek_Manager(), two);
    // Removing the global database by name clears the global manager, so thumbnails held only
    // there are no longer found.
    ThumbnailManagerClass::Remove_Thumbnail_Manager("global.th6");
    EXPECT_EQ(ThumbnailManagerClass::Peek_Global_Manager(), nullptr);
    EXPECT_EQ(Any::Peek_Thumbnail_Instance_From_Any_Manager("sky.tga"), nullptr);
}

} // namespace
