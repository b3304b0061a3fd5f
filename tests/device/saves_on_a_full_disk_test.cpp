// Every file the engine saves over an old one replaces it whole or not at all. Each writer saves
// about 16 KiB over a good small file of the same name in a child whose files stop at 4 KiB, as on
// a full disk: the failure is answered, one line names the file, the old file is byte-identical
// and no temporary file is left. With room, the same save succeeds and reads back.

#include "thumbnail_fixture.h"

#include "foundation/files/file_provider.h"
#include "foundation/ini/ini.h"
#include "foundation/mix/mix_file_provider.h"
#include "foundation/profiler/profile_reader.h"
#include "foundation/profiler/profiler.h"
#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"

#include <algorithm>
#include <functional>

namespace {

using namespace thumbnail_test;

constexpr int BIG_ENTRIES = 400;  // about 16 KiB of INI text
constexpr int BIG_FRAMES = 400;   // about 16 KiB of frame log
constexpr int BIG_THUMBNAILS = 8; // 2 KiB of pixels each

void Fill_Settings(INIClass& ini, int entries) {
    for (int i = 0; i < entries; ++i) {
        const std::string name = "Entry" + std::to_string(i);
        ini.Put_String("Settings", name.c_str(), "a value of some thirty characters");
    }
}

bool Save_Settings_By_Name(const char* name, int entries) {
    INIClass ini;
    Fill_Settings(ini, entries);
    return ini.Save(name) > 0;
}

bool Save_Settings_On_File(const char* name, int entries) {
    INIClass ini;
    Fill_Settings(ini, entries);
    Win32FileClass file(name);
    return ini.Save(&file) > 0;
}

bool Holds_Settings(const char* name, int entries) {
    INIClass ini(name);
    return ini.Entry_Count("Settings") == entries;
}

uint64_t Fake_Ticks = 0;
uint64_t Read_Fake_Ticks() {
    return Fake_Ticks;
}

// Records frames, each with two sections, and writes them to the log.
bool Record_Frames(const char* name, int frames) {
    ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 0.0001);
    ProfilerClass::Reset();
    ProfilerClass::Begin_Recording();
    for (int i = 0; i < frames; ++i) {
        ProfilerClass::Enter_Section("Frame::Scene");
        Fake_Ticks += 30 + i % 7;
        ProfilerClass::Enter_Section("Frame::Scene::Meshes");
        Fake_Ticks += 20;
        ProfilerClass::Leave_Section();
        ProfilerClass::Leave_Section();
        Fake_Ticks += 50;
        ProfilerClass::End_Frame();
    }
    const bool written = ProfilerClass::Write_Recording(name);
    ProfilerClass::Set_Tick_Source(nullptr, 0.0);
    return written;
}

bool Holds_Frames(const char* name, int frames) {
    ProfileReaderNodeClass** read = nullptr;
    int32_t count = 0;
    ProfilerClass::Read_Recording(name, read, count);
    for (int32_t i = 0; i < count; ++i) {
        delete read[i];
    }
    delete[] read;
    return count == frames;
}

class FullDiskTest : public ThumbnailTest {
protected:
    // Adds thumbnails "<prefix><i>.tga" to those the database holds, and saves it.
    bool Save_Thumbnails(const char* name, const std::string& prefix, int count,
                         std::string& said) {
        ThumbnailManagerClass manager(name, "");
        for (int i = 0; i < count; ++i) {
            Add(manager, (prefix + std::to_string(i) + ".tga").c_str(), 32, 32, uint16_t(i));
        }
        vn::test::DebugLines debug;
        const bool saved = manager.Save(true);
        said = debug.text; // before the manager, going, tries once more
        return saved;
    }
    static bool Holds_Thumbnails(const char* name, int count) {
        ThumbnailManagerClass manager(name, "");
        return manager.Get_Thumbnail_Count() == count;
    }

    // An archive of one entry of the given size, rebuilt with `added` bytes more.
    bool Rebuild_Archive(const std::string& name, const std::string& addition) {
        Win32FileProviderClass plain;
        MixFileProviderClass mix(Mix_Path(name).c_str(), &plain);
        if (!mix.Keep_All()) {
            return false;
        }
        mix.Queue_Add(addition.c_str(), "added.bin");
        return mix.Apply_Changes();
    }
    bool Holds_Entries(const std::string& name, int count) {
        Win32FileProviderClass plain;
        MixFileProviderClass mix(Mix_Path(name).c_str(), &plain);
        return mix.Is_Valid() && mix.Get_Entry_Count() == count;
    }
};

struct SaveCase {
    const char* what;
    std::string path;  // the file saved over
    std::string named; // what its line calls it
    // The good small file.
    std::function<bool()> save_small;
    // The 16 KiB save; said gets what the debugger output heard up to its answer.
    std::function<bool(std::string& said)> save_big;
    std::function<bool()> reads_back_big;
};

TEST_F(FullDiskTest, ASaveCutShortLeavesTheOldFileWholeAndSaysSo) {
    const std::string addition = Root.Write("sources/addition", std::string(16384, 'a'));
    const auto heard = [](const std::function<bool()>& save) {
        return [save](std::string& said) {
            vn::test::DebugLines debug;
            const bool saved = save();
            said = debug.text;
            return saved;
        };
    };
    const SaveCase cases[] = {
        {"INI by name", Work_Path("settings.ini"), "settings.ini",
         [] { return Save_Settings_By_Name("settings.ini", 20); },
         heard([] { return Save_Settings_By_Name("settings.ini", BIG_ENTRIES); }),
         [] { return Holds_Settings("settings.ini", BIG_ENTRIES); }},
        {"INI on a file object", Work_Path("object.ini"), "object.ini",
         [] { return Save_Settings_On_File("object.ini", 20); },
         heard([] { return Save_Settings_On_File("object.ini", BIG_ENTRIES); }),
         [] { return Holds_Settings("object.ini", BIG_ENTRIES); }},
        {"frame log", Work_Path("frames.log"), "frames.log",
         [] { return Record_Frames("frames.log", 20); },
         heard([] { return Record_Frames("frames.log", BIG_FRAMES); }),
         [] { return Holds_Frames("frames.log", BIG_FRAMES); }},
        {"thumbnail database", Mix_Path("full.th6"), "mixfiles\\full.th6",
         [this] {
             std::string said;
             return Save_Thumbnails("full.th6", "small", 1, said);
         },
         [this](std::string& said) {
             return Save_Thumbnails("full.th6", "big", BIG_THUMBNAILS, said);
         },
         [] { return Holds_Thumbnails("full.th6", 1 + BIG_THUMBNAILS); }},
        {"archive rebuilt with its changes", Mix_Path("game.mix"), Mix_Path("game.mix"),
         [this] {
             Write_Archive("game.mix", {{"small.txt", std::string(900, 's')}},
                           Dos_Stamp(2020, 1, 2, 3, 4, 6));
             return Holds_Entries("game.mix", 1);
         },
         heard([&] { return Rebuild_Archive("game.mix", addition); }),
         [this] { return Holds_Entries("game.mix", 2); }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.save_small());
        const std::string old = Read(c.path);
        ASSERT_GT(old.size(), 0u);
        ASSERT_LT(old.size(), vn::test::CHILD_FILE_SIZE_LIMIT);
        const std::vector<std::string> work = vn::test::Names_In(Work_Path(""));
        const std::vector<std::string> mixfiles = vn::test::Names_In(Mix_Path(""));

        // Exit code: bits of the checks that failed in the child.
        const int failures = vn::test::Run_With_File_Size_Limit([&] {
            std::string said;
            int failed = c.save_big(said) ? 1 : 0;
            failed |= std::count(said.begin(), said.end(), '\n') != 1 ? 2 : 0;
            failed |= said.find("\"" + c.named) == std::string::npos &&
                              said.find(c.named + "\"") == std::string::npos
                          ? 4
                          : 0;
            failed |= said.find("could not be written") == std::string::npos ? 8 : 0;
            return failed;
        });
        EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
        EXPECT_EQ(old, Read(c.path));
        EXPECT_EQ(work, vn::test::Names_In(Work_Path("")));
        EXPECT_EQ(mixfiles, vn::test::Names_In(Mix_Path("")));

        std::string said;
        EXPECT_TRUE(c.save_big(said)) << said;
        EXPECT_GT(Read(c.path).size(), vn::test::CHILD_FILE_SIZE_LIMIT);
        EXPECT_TRUE(c.reads_back_big());
    }
}

} // namespace
