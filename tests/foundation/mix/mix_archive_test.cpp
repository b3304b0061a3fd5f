/*
 * Exercises MIX archives end to end: MixFileWriterClass packs source files into an archive and
 * MixFileProviderClass reads it back, both through a plain Win32FileProviderClass over a temporary
 * folder. One case checks the byte layout exactly: a 16-byte header with index and names offsets,
 * data padded to 8 bytes, an index of CRC, offset and size entries sorted as unsigned numbers,
 * then a names table of length-prefixed strings. Other cases corrupt these fields and expect the
 * archive to be refused, limit stored name lengths, and rebuild an archive from queued keeps,
 * removals and additions through _tmpmix temporary files. The last case packs a folder with
 * Build_Makemix_Archive.
 */
#include "foundation/mix/mix_file_provider.h"
#include "foundation/mix/mix_file_writer.h"

#include "foundation/files/win32_file.h"
#include "foundation/streams/crc32.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "win32/files/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

// Returns the four bytes test_bytes::Put32 writes for v, for building expected archive bytes.
std::string U32(uint32_t v) {
    std::string s;
    test_bytes::Put32(s, v);
    return s;
}

// Copies pooled names into std::string so name lists compare with EXPECT_EQ.
std::vector<std::string> Names_Of(const GrowArrayClass<PooledStringClass>& names) {
    std::vector<std::string> result;
    for (int i = 0; i < names.Get_Count(); ++i) {
        result.emplace_back(names[i].Peek_Buffer());
    }
    return result;
}

// Each test gets its own temporary folder and a plain file provider that reads and writes real
// files.
class MixTest : public ::testing::Test {
protected:
    // Writes an archive of {stored name, content} through source files in the temp folder.
    std::string Build(const std::string& archive,
                      const std::vector<std::pair<std::string, std::string>>& files) {
        // Sources are written as source0, source1 and so on, so the stored name can differ freely
        // from the file on disk.
        std::string path = dir_.File(archive);
        MixFileWriterClass writer(path.c_str(), &plain_);
        EXPECT_TRUE(writer.Is_Open());
        int n = 0;
        for (const auto& [stored, content] : files) {
            std::string source = dir_.Write("source" + std::to_string(n++), content);
            EXPECT_TRUE(writer.Add_File(source.c_str(), stored.c_str()));
        }
        EXPECT_TRUE(writer.Finish());
        return path;
    }
    // The whole content of an entry, read through the provider.
    static std::string Read_Entry(MixFileProviderClass& mix, const char* name) {
        // "<missing>" marks an absent entry so callers can compare it like any content.
        FileClass* file = mix.Get_File(name);
        if (file == nullptr) {
            return "<missing>";
        }
        // Clamping at 0 keeps a negative size from turning into a huge std::string length.
        std::string content(size_t(std::max(file->Get_Size(), 0)), '\0');
        EXPECT_EQ(1, file->Open(FileClass::READ));
        EXPECT_EQ(int32_t(content.size()), file->Read(content.data(), int32_t(content.size())));
        char extra;
        // A read past the recorded size must return 0 bytes, showing the entry stops at its size
        // and does not run into padding or the next entry's data.
        EXPECT_EQ(0, file->Read(&extra, 1));
        mix.Return_File(file);
        return content;
    }

    TempDir dir_;
    Win32FileProviderClass plain_;
};

TEST_F(MixTest, OneFileArchiveIsLaidOutExactly) {
    std::string path = Build("one.mix", {{"Sub\\Hello.txt", "abcde"}});
    // Header: magic, index offset 24 (16 header bytes plus 8 of padded data), names offset 40 (24
    // plus a 4-byte count and one 12-byte entry), and a zero field.
    std::string expected = std::string("MIX1") + U32(24) + U32(40) + U32(0);
    // The 5 data bytes are padded with zeros to 8.
    expected += std::string("abcde\0\0\0", 8);
    // The index holds a count, then per entry the CRC of the upper-cased name, the data offset 16
    // and the size 5; hashing the upper-cased name is why lookups ignore case.
    expected += U32(1) + U32(Compute_Upper_String_CRC32("SUB\\HELLO.TXT")) + U32(16) + U32(5);
    // The names table holds a count, then a length byte of 14 (13 characters plus the terminator)
    // and the name in its stored case.
    expected += U32(1) + std::string("\x0E", 1) + std::string("Sub\\Hello.txt\0", 14);
    EXPECT_EQ(expected, TempDir::Read(path));

    MixFileProviderClass mix(path.c_str(), &plain_);
    ASSERT_TRUE(mix.Is_Valid());
    EXPECT_EQ("abcde", Read_Entry(mix, "sub\\hello.txt")); // case does not matter
    FileClass* file = mix.Get_File("SUB\\HELLO.TXT");
    ASSERT_NE(nullptr, file);
    // Files are handed out closed; the caller opens them, as Read_Entry does.
    EXPECT_FALSE(file->Is_Open()); // handed out closed
    EXPECT_EQ(5, file->Get_Size());
    mix.Return_File(file);
    EXPECT_EQ(nullptr, mix.Get_File("other.txt"));
    // Returning nullptr is accepted.
    mix.Return_File(nullptr);
}

TEST_F(MixTest, IndexIsSortedUnsignedAndEveryEntryIsFound) {
    std::vector<std::pair<std::string, std::string>> files;
    // Entry i holds i * 3 + 1 copies of one letter, so every entry has a distinct size.
    for (int i = 0; i < 40; ++i) {
        files.emplace_back("file" + std::to_string(i) + ".dat",
                           std::string(size_t(i * 3 + 1), char('a' + i % 26)));
    }
    std::string path = Build("many.mix", files);
    MixFileProviderClass mix(path.c_str(), &plain_);
    ASSERT_TRUE(mix.Is_Valid());
    ASSERT_EQ(40, mix.Get_Entry_Count());
    bool high_crc = false;
    for (int i = 0; i < mix.Get_Entry_Count(); ++i) {
        // Every entry's data starts on an 8-byte boundary.
        EXPECT_EQ(0u, mix.Get_Entry(i).Offset % 8);
        high_crc = high_crc || mix.Get_Entry(i).Crc >= 0x80000000u;
        if (i > 0) {
            // CRCs must rise strictly; with CRCs on both sides of 2^31, a signed sort would break
            // this order.
            EXPECT_LT(mix.Get_Entry(i - 1).Crc, mix.Get_Entry(i).Crc);
        }
    }
    EXPECT_TRUE(high_crc) << "the set should hold CRCs on both sides of 2^31";
    for (const auto& [stored, content] : files) {
        EXPECT_EQ(content, Read_Entry(mix, stored.c_str())) << stored;
    }

    GrowArrayClass<PooledStringClass> names;
    ASSERT_TRUE(mix.List_Names(names));
    EXPECT_EQ(40, names.Get_Count());
    // Ordering by data offset gives back the order the files were added.
    ASSERT_TRUE(mix.List_Names_By_Offset(names));
    std::vector<std::string> by_offset = Names_Of(names);
    ASSERT_EQ(40u, by_offset.size());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(files[size_t(i)].first, by_offset[size_t(i)]); // data lies in adding order
    }
}

TEST_F(MixTest, ArchivesThatLieAreRefused) {
    std::string good = TempDir::Read(Build("good.mix", {{"a.txt", "abcde"}, {"b.txt", "xyz"}}));
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        bytes.replace(at, 4, U32(value));
        return bytes;
    };
    // The index starts at 32: the 16-byte header plus "abcde" and "xyz", each padded to 8.
    uint32_t index = 16 + 8 + 8;
    // Within an entry the offset is 4 bytes after the entry's start and the size 8 bytes after it,
    // and entries start after the 4-byte count; a wrapping offset is 0xFFFFFFF8, whose sum with
    // the size overflows 32 bits.
    const std::map<std::string, std::string> cases = {
        {"empty", ""},
        {"short header", good.substr(0, 10)},
        {"wrong magic", "MIX2" + good.substr(4)},
        {"index offset past end", patched(4, uint32_t(good.size()))},
        {"index offset inside header", patched(4, 8)},
        {"names offset past end", patched(8, 0xFFFFFFF0u)},
        {"count past end", patched(index, 3)},
        {"huge count", patched(index, 0x7FFFFFFFu)},
        {"entry past end", patched(index + 4 + 8, 1000)},
        {"entry offset wraps", patched(index + 4 + 4, 0xFFFFFFF8u)},
        {"truncated index", good.substr(0, index + 10)},
    };
    // Every corrupt image is written under the same name; each must make the provider invalid,
    // hand out no file and list no names.
    for (const auto& [label, bytes] : cases) {
        std::string path = dir_.Write("bad.mix", bytes);
        MixFileProviderClass mix(path.c_str(), &plain_);
        EXPECT_FALSE(mix.Is_Valid()) << label;
        EXPECT_EQ(nullptr, mix.Get_File("a.txt")) << label;
        GrowArrayClass<PooledStringClass> names;
        EXPECT_FALSE(mix.List_Names(names)) << label;
        EXPECT_EQ(0, names.Get_Count()) << label;
    }
    // A file that does not exist is refused the same way.
    MixFileProviderClass missing(dir_.File("missing.mix").c_str(), &plain_);
    EXPECT_FALSE(missing.Is_Valid());
    EXPECT_EQ(nullptr, missing.Get_File("a.txt"));
}

TEST_F(MixTest, LyingNamesTableStopsAtTheEndOfTheFile) {
    std::string path = Build("names.mix", {{"a.txt", "1"}, {"b.txt", "2"}});
    std::string bytes = TempDir::Read(path);
    // The names table starts at 60: 16 header bytes, two 1-byte files padded to 8 each, a 4-byte
    // count and two 12-byte index entries.
    size_t names = 16 + 16 + 4 + 24;
    // The count claims 0x00FFFFFF names, and the appended length byte 0xF0 (240) is followed by
    // only two characters.
    bytes.replace(names, 4, U32(0x00FFFFFF));
    bytes += std::string("\xF0zz", 3); // a name whose length passes the end
    dir_.Write("names.mix", bytes);
    MixFileProviderClass mix(path.c_str(), &plain_);
    ASSERT_TRUE(mix.Is_Valid());
    GrowArrayClass<PooledStringClass> list;
    EXPECT_TRUE(mix.List_Names(list));
    // Listing stops at the end of the file and keeps the two real names read before it.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), Names_Of(list));
}

TEST_F(MixTest, WriterRefusesNamesThatDoNotFitTheLengthByte) {
    std::string path = dir_.File("long.mix");
    std::string source = dir_.Write("src", "data");
    MixFileWriterClass writer(path.c_str(), &plain_);
    // 254 characters plus the terminator make 255, which still fits the length byte; 255
    // characters would need 256.
    EXPECT_TRUE(writer.Add_File(source.c_str(), std::string(254, 'n').c_str()));
    EXPECT_FALSE(writer.Add_File(source.c_str(), std::string(255, 'n').c_str()));
    // A missing source file is refused without adding an entry.
    EXPECT_FALSE(writer.Add_File(dir_.File("absent").c_str(), "absent"));
    EXPECT_EQ(1, writer.Get_Entry_Count());
    EXPECT_TRUE(writer.Finish());
    MixFileProviderClass mix(path.c_str(), &plain_);
    // The 254-character name is still found, in other case.
    EXPECT_EQ("data", Read_Entry(mix, std::string(254, 'N').c_str()));
}

class MixRebuildTest : public MixTest {
protected:
    std::vector<std::string> Temp_Files() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            std::string name = entry.path().filename().string();
            // A prefix test: rfind starting at position 0 only matches at the start.
            if (name.rfind("_tmpmix", 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    }
};

TEST_F(MixRebuildTest, KeepsRemovesAndAddsAndKeptEntriesWin) {
    std::string path =
        Build("game.mix", {{"a.txt", "old a"}, {"b.txt", "old b"}, {"c.txt", "old c"}});
    std::string new_b = dir_.Write("new_b", "new b");
    std::string new_d = dir_.Write("new_d", "new d");
    {
        MixFileProviderClass mix(path.c_str(), &plain_);
        ASSERT_TRUE(mix.Keep_All());
        // Removal ignores case, and a name not in the archive is ignored.
        mix.Queue_Remove("C.TXT");
        mix.Queue_Remove("not there");
        // "B.txt" collides with the kept "b.txt"; the kept entry wins, so the old content
        // survives.
        mix.Queue_Add(new_b.c_str(), "B.txt");
        mix.Queue_Add(new_d.c_str(), "d.txt");
        // An added source that does not exist is dropped, so the rebuilt archive holds 3 entries.
        mix.Queue_Add(dir_.File("absent").c_str(), "e.txt");
        EXPECT_TRUE(mix.Is_Dirty());
        EXPECT_TRUE(mix.Apply_Changes());
        EXPECT_FALSE(mix.Is_Dirty());
        EXPECT_TRUE(mix.Apply_Changes()); // nothing left to do
    }
    MixFileProviderClass rebuilt(path.c_str(), &plain_);
    ASSERT_TRUE(rebuilt.Is_Valid());
    EXPECT_EQ(3, rebuilt.Get_Entry_Count());
    EXPECT_EQ("old a", Read_Entry(rebuilt, "a.txt"));
    EXPECT_EQ("old b", Read_Entry(rebuilt, "b.txt"));
    EXPECT_EQ("new d", Read_Entry(rebuilt, "d.txt"));
    EXPECT_EQ("<missing>", Read_Entry(rebuilt, "c.txt"));
    // A successful rebuild leaves no temporary file behind.
    EXPECT_TRUE(Temp_Files().empty());
}

TEST_F(MixRebuildTest, AllTemporaryNamesTakenLeavesTheArchiveUntouched) {
    std::string path = Build("game.mix", {{"a.txt", "old a"}});
    std::string before = TempDir::Read(path);
    // The twenty files _tmpmix01.dat through _tmpmix20.dat occupy the temporary names tried here,
    // so Apply_Changes finds no free one.
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "_tmpmix%02d.dat", i);
        dir_.Write(name, "busy");
    }
    MixFileProviderClass mix(path.c_str(), &plain_);
    ASSERT_TRUE(mix.Keep_All());
    mix.Queue_Add(dir_.Write("x", "x").c_str(), "x.txt");
    EXPECT_FALSE(mix.Apply_Changes());
    // The queued changes are cleared even though applying them failed.
    EXPECT_FALSE(mix.Is_Dirty());
    EXPECT_EQ(before, TempDir::Read(path));
    // The busy files are left alone and no extra temporary file is made.
    EXPECT_EQ(20u, Temp_Files().size());
}

TEST_F(MixRebuildTest, FailedCopyLeavesTheOldArchiveAndNoTemporaryFile) {
    std::string path = Build("game.mix", {{"a.txt", std::string(5000, 'a')}, {"b.txt", "bbb"}});
    MixFileProviderClass mix(path.c_str(), &plain_);
    ASSERT_TRUE(mix.Keep_All());
    // The archive is cut short behind the provider's back: its entries can no longer be read.
    std::string cut = TempDir::Read(path).substr(0, 100);
    dir_.Write("game.mix", cut);
    mix.Queue_Add(dir_.Write("x", "x").c_str(), "x.txt");
    // Copying the kept entries from the cut archive fails, so the archive is not replaced.
    EXPECT_FALSE(mix.Apply_Changes());
    EXPECT_EQ(cut, TempDir::Read(path));
    // The partial temporary archive is deleted after the failure.
    EXPECT_TRUE(Temp_Files().empty());
}

TEST(MakemixArchive, PacksTheFolderWithRelativeNames) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::path old = fs::current_path();
    // Build_Makemix_Archive works relative to the current folder: it packs data/makemix into
    // data/MAKEMIX.MIX.
    fs::current_path(dir.Path());
    fs::create_directories("data/makemix/sub");
    dir.Write("data/makemix/one.txt", "first");
    dir.Write("data/makemix/sub/two.txt", "second");
    EXPECT_TRUE(Build_Makemix_Archive());
    Win32FileProviderClass plain;
    PooledStringClass search;
    MixFileWriterClass::Get_Provider().Get_Search_Path(search);
    EXPECT_STREQ("", search); // the writers' folder is restored
    {
        MixFileProviderClass mix("data/MAKEMIX.MIX", &plain);
        ASSERT_TRUE(mix.Is_Valid());
        GrowArrayClass<PooledStringClass> names;
        ASSERT_TRUE(mix.List_Names_By_Offset(names));
        // Stored names are relative to the packed folder and use backslashes.
        EXPECT_EQ((std::vector<std::string>{"one.txt", "sub\\two.txt"}), Names_Of(names));
        FileClass* file = mix.Get_File("SUB\\TWO.TXT");
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(6, file->Get_Size());
        mix.Return_File(file);
    }
    // Restores the working folder so later tests run where they started.
    fs::current_path(old);
}

} // namespace
