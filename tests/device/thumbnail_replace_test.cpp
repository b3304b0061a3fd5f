// A database is replaced whole or not at all: a save that fails or is refused leaves the old file
// (or none) and its changes unsaved, and an update that could not save is rebuilt whole by the
// next one.

#include "thumbnail_fixture.h"

#include "device/thumbnails/thumbnail_file.h"
#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/lowered_bound.h"

#include <algorithm>

namespace {

using namespace thumbnail_test;

constexpr uint32_t OLD_DATE = Dos_Stamp(2019, 2, 3, 4, 5, 6);
constexpr uint32_t ARCHIVE_DATE = Dos_Stamp(2022, 7, 8, 9, 10, 12);

size_t Line_Count(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// The child saves 8 KiB of pixels where files stop at 4 KiB; exit code: bits of the checks that
// failed.
TEST_F(ThumbnailTest, ASaveCutShortLeavesTheOldDatabaseWhole) {
    const std::string path = Mix_Path("cut.th6");
    {
        ThumbnailManagerClass manager("cut.th6", "");
        Add(manager, "small.tga", 2, 2, 0x10);
        manager.Set_Date(OLD_DATE);
        ASSERT_TRUE(manager.Save());
    }
    const std::string old = Read(path);
    const std::set<std::string> only_old{"cut.th6"};

    const int failures = vn::test::Run_With_File_Size_Limit([&] {
        vn::test::DebugLines debug;
        ThumbnailManagerClass manager("cut.th6", "");
        Add(manager, "large.tga", 64, 64, 0x20);
        int failed = manager.Save() ? 1 : 0;
        failed |= debug.text != "ThumbnailManagerClass::Save - "
                                "\"..\\data\\client\\mixfiles\\cut.th6\" could not be written "
                                "(File too large); the old file is left as it was\n"
                      ? 2
                      : 0;
        failed |= manager.Is_Changed() ? 0 : 4;
        failed |= Read(path) != old ? 8 : 0;
        failed |= Stamp(path) != OLD_DATE ? 16 : 0;
        failed |= Mix_Folder_Names() != only_old ? 32 : 0;
        return failed;
    });
    EXPECT_EQ(failures, 0) << "failed checks (bits) or 1000 + signal";
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Stamp(path), OLD_DATE);
    EXPECT_EQ(Mix_Folder_Names(), only_old);

    // With room the same save goes through, with the date the database was loaded with.
    {
        ThumbnailManagerClass manager("cut.th6", "");
        Add(manager, "large.tga", 64, 64, 0x20);
        EXPECT_TRUE(manager.Save());
        EXPECT_FALSE(manager.Is_Changed());
    }
    EXPECT_EQ(Stamp(path), OLD_DATE);
    EXPECT_EQ(Mix_Folder_Names(), only_old);
    ThumbnailManagerClass loaded("cut.th6", "");
    EXPECT_EQ(loaded.Get_Thumbnail_Count(), 2);
    const ThumbnailClass* large = loaded.Peek_Thumbnail_Instance("large.tga");
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->Get_Width(), 64);
    EXPECT_EQ(ByteOrder::Get_U16(large->Peek_Bitmap() + 2 * (64 * 64 - 1)), 0x20 + 64 * 64 - 1);
}

// Refused, the changes stay unsaved: each later save tries again, and once one writes, the next
// has nothing to write.
TEST_F(ThumbnailTest, ARefusedSaveIsTriedAgainUntilItWrites) {
    const std::string path = Mix_Path("again.th6");
    ThumbnailManagerClass manager("again.th6", "");
    Add(manager, "large.tga", 32, 32, 0x20);
    {
        vn::test::LoweredBound lowered(ThumbnailFile::File_Bound, 1024);
        vn::test::DebugLines debug;
        EXPECT_FALSE(manager.Save());
        EXPECT_TRUE(manager.Is_Changed());
        EXPECT_FALSE(manager.Save(false));
        EXPECT_EQ(Line_Count(debug.text), 2u) << debug.text;
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(manager.Save(false));
    EXPECT_FALSE(manager.Is_Changed());
    {
        ThumbnailManagerClass loaded("again.th6", "");
        EXPECT_NE(loaded.Peek_Thumbnail_Instance("large.tga"), nullptr);
    }
    Write(path, "MARK");
    EXPECT_TRUE(manager.Save(false));
    EXPECT_EQ(Read(path), "MARK");
}

// An update cut short by the child's 4 KiB limit leaves what was there (nothing, or a stale
// database with a record the archive lacks); the next update, with room, rebuilds it from the
// archive alone.
TEST_F(ThumbnailTest, AnUpdateCutShortIsRebuiltWholeByTheNext) {
    constexpr int TEXTURES = 20; // 16 x 16 thumbnails: about 11 KiB of database
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < TEXTURES; ++i) {
        entries.emplace_back("tex" + std::to_string(i) + ".tga",
                             Grey_Targa(128, 128, uint8_t(i), uint8_t(255 - i)));
    }
    Write_Archive("pack.mix", entries, ARCHIVE_DATE);
    const std::string path = Mix_Path("pack.th6");

    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "stale database" : "no database");
        std::filesystem::remove(path);
        if (stale) {
            ThumbnailManagerClass old("pack.th6", "");
            Add(old, "ghost.tga", 2, 2, 0x30);
            Add(old, "tex0.tga", 2, 2, 0x40);
            old.Set_Date(OLD_DATE);
            ASSERT_TRUE(old.Save());
        }
        const std::string before = stale ? Read(path) : "";
        const std::set<std::string> names = Mix_Folder_Names();

        const int failures = vn::test::Run_With_File_Size_Limit([&] {
            vn::test::DebugLines debug;
            int failed =
                ThumbnailManagerClass::Update_Thumbnail_Database("pack.mix", false) ? 1 : 0;
            failed |= Line_Count(debug.text) != 1 || !debug.Has("pack.th6") ? 2 : 0;
            failed |= Exists(path) != stale ? 4 : 0;
            failed |= stale && (Read(path) != before || Stamp(path) != OLD_DATE) ? 8 : 0;
            failed |= Mix_Folder_Names() != names ? 16 : 0;
            return failed;
        });
        EXPECT_EQ(failures, 0) << "failed checks (bits) or 1000 + signal";
        EXPECT_EQ(Exists(path), stale);
        EXPECT_EQ(Mix_Folder_Names(), names);

        EXPECT_TRUE(ThumbnailManagerClass::Update_Thumbnail_Database("pack.mix", false));
        EXPECT_EQ(Stamp(path), ARCHIVE_DATE);
        ThumbnailManagerClass pack("pack.th6", "pack.mix");
        EXPECT_EQ(pack.Get_Thumbnail_Count(), TEXTURES);
        EXPECT_EQ(pack.Peek_Thumbnail_Instance("ghost.tga"), nullptr);
        const ThumbnailClass* first = pack.Peek_Thumbnail_Instance("tex0.tga");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Get_Width(), 16) << "built from the archive, not the stale record";
    }
}

} // namespace
