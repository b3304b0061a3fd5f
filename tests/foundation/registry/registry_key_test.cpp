/*
 * Tests RegistryKeyClass: opening and creating keys, typed reads that fall back to defaults,
 * string reads into buffers and string classes, listing and removing values, Win32 error texts,
 * saving to the backing file, and moving key trees to and from INI text. RegistryKeyTest deletes
 * Software\VNTest before and after each case, so a case that stops midway leaves nothing for the
 * next. RegistryKeyWrites points VNCONFIG_REGISTRY at a file in its own temporary folder and
 * resets the store so it loads from there. It sends debug output into a string and restores the
 * environment and the output sink in TearDown.
 */
#include "foundation/ini/ini.h"
#include "foundation/registry/registry_key.h"
#include "foundation/registry/registry_tree.h"
#include "foundation/streams/push_stream.h"
#include "foundation/strings/pooled_string.h"
#include "foundation/strings/unicode_string.h"
#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "support/temp_dir.h"
#include "support/temp_working_dir.h"
#include "win32/debug/debug.h"
#include "win32/registry/registry_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Collects everything written into text, so saved INI output can be compared exactly; each write
// reports its whole size as written.
class StringPush : public PushStreamClass {
public:
    int32_t Write(const void* data, int32_t size) override {
        text.append(static_cast<const char*>(data), static_cast<size_t>(size));
        return size;
    }
    std::string text;
};

// Target for List_Value_Names; Add copies each name out of the pooled string.
struct NameList {
    bool Add(const PooledStringClass& name) {
        names.emplace_back(name.Peek_Buffer());
        return true;
    }
    std::vector<std::string> names;
};

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override { Delete_Key_Tree("Software\\VNTest"); }
    void TearDown() override { Delete_Key_Tree("Software\\VNTest"); }
};

TEST_F(RegistryKeyTest, OpenCreateAndClose) {
    EXPECT_FALSE(RegistryKeyClass::Key_Exists("Software\\VNTest\\Key"));
    {
        // Without the create flag a missing key stays closed rather than being made.
        RegistryKeyClass missing("Software\\VNTest\\Key");
        EXPECT_FALSE(missing.Is_Open());
        EXPECT_EQ(missing.Read_Dword("x", 17u), 17u); // a closed key reads the default
        EXPECT_FALSE(missing.Write_Dword("x", 1));
        EXPECT_EQ(missing.Last_Error(), ERROR_FILE_NOT_FOUND); // why it is not open
        EXPECT_FALSE(missing.Flush());
    }
    // The true second argument creates the key when it is missing.
    RegistryKeyClass key("Software\\VNTest\\Key", true);
    ASSERT_TRUE(key.Is_Open());
    EXPECT_TRUE(RegistryKeyClass::Key_Exists("Software\\VNTest\\Key"));
    EXPECT_TRUE(key.Close());
    EXPECT_FALSE(key.Is_Open());
    EXPECT_EQ(key.Last_Error(), ERROR_SUCCESS);
}

TEST_F(RegistryKeyTest, TypedReadsFallBackToDefaults) {
    RegistryKeyClass key("Software\\VNTest\\Typed", true);
    ASSERT_TRUE(key.Is_Open());
    key.Write_Dword("d", 7);
    key.Write_String("s", "text");
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    key.Write_Binary("b8", eight, 8);
    key.Write_Binary("b4", eight, 4);
    EXPECT_EQ(key.Read_Dword("d", 99), 7u);
    // A string and an eight-byte binary both fall back to the default, as does a four-byte binary,
    // whose size matches a dword.
    EXPECT_EQ(key.Read_Dword("s", 99), 99u);
    EXPECT_EQ(key.Read_Dword("b8", 99), 99u);
    EXPECT_EQ(key.Read_Dword("b4", 99), 99u); // not a REG_DWORD
    EXPECT_EQ(key.Read_Dword("missing", 99), 99u);

    key.Write_Bool("flag", true);
    EXPECT_TRUE(key.Read_Bool("flag", false));
    EXPECT_FALSE(key.Read_Bool("missing", false));
    key.Write_Float("f", 1.5f);
    // Write_Float stores the float's bit pattern as a dword: 1.5f is 0x3FC00000, which Read_Dword
    // returns raw.
    EXPECT_EQ(key.Read_Dword("f", 0), 0x3FC00000u);
    EXPECT_FLOAT_EQ(key.Read_Float("f", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(key.Read_Float("missing", 2.5f), 2.5f);

    // The size counts the terminator: "text" is four characters plus one.
    EXPECT_EQ(key.Read_Value_Size("s"), 5u);
    EXPECT_EQ(key.Read_Value_Size("missing"), 0u);
    unsigned char raw[8] = {};
    EXPECT_EQ(key.Read_Raw("b8", raw, 8), ERROR_SUCCESS);
    EXPECT_EQ(raw[7], 8);
}

TEST_F(RegistryKeyTest, StringsIntoBuffersAndStrings) {
    RegistryKeyClass key("Software\\VNTest\\Text", true);
    key.Write_String("name", "Software Display");
    char buffer[32];
    EXPECT_STREQ(key.Read_String("name", buffer, 32, "dflt"), "Software Display");
    char small[8];
    EXPECT_STREQ(key.Read_String("name", small, 8, "dflt"), "dflt"); // not a cut text
    // A default too long for the buffer is cut to fit: seven characters plus the terminator in
    // eight bytes give "a defau".
    EXPECT_STREQ(key.Read_String("name", small, 8, "a default too long"), "a defau");
    // A null default reads back as an empty string.
    EXPECT_STREQ(key.Read_String("missing", small, 8, nullptr), "");
    // A text stored without its terminator still reads back terminated.
    key.Write_Binary("dummy", "x", 1);
    // Writes "abcd" as REG_SZ with a size of four, so the stored text has no terminator.
    RegSetValueExA(key.Get_Key(), "bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcd"), 4);
    char four[4];
    // Four bytes cannot hold four characters and a terminator, so the default comes back; the
    // 32-byte buffer gets "abcd" terminated.
    EXPECT_STREQ(key.Read_String("bare", four, 4, "d"), "d");
    EXPECT_STREQ(key.Read_String("bare", buffer, 32, "d"), "abcd");

    PooledStringClass result;
    EXPECT_EQ(key.Read_String("name", result, "dflt"), ERROR_SUCCESS);
    EXPECT_STREQ(result.Peek_Buffer(), "Software Display");
    EXPECT_EQ(key.Read_String("bare", result, "dflt"), ERROR_SUCCESS);
    EXPECT_STREQ(result.Peek_Buffer(), "abcd");
    // On failure the string holds the default.
    EXPECT_NE(key.Read_String("missing", result, "dflt"), ERROR_SUCCESS);
    EXPECT_STREQ(result.Peek_Buffer(), "dflt");
    // A one-byte binary value read as a string with a null default answers ERROR_SUCCESS and
    // leaves the result empty.
    EXPECT_EQ(key.Read_String("dummy", result, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(result.Peek_Buffer(), "");

    // The wide variants take char16_t names and values, and a non-ASCII character survives the
    // round trip.
    EXPECT_EQ(key.Write_Wide_String(u"wide", u"caf\u00e9"), ERROR_SUCCESS);
    UnicodeStringClass wide;
    EXPECT_EQ(key.Read_Wide_String(u"wide", wide, u"d"), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(wide.Peek_Buffer()), u"caf\u00e9");
    EXPECT_NE(key.Read_Wide_String(u"missing", wide, u"d"), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(wide.Peek_Buffer()), u"d");
}

TEST_F(RegistryKeyTest, ListAndRemoveValues) {
    RegistryKeyClass key("Software\\VNTest\\List", true);
    key.Write_Dword("one", 1);
    key.Write_Dword("two", 2);
    // A value name of 130 characters, written between "two" and "three".
    key.Write_String(std::string(130, 'n').c_str(), "long name");
    key.Write_Dword("three", 3);
    NameList list;
    EXPECT_EQ(key.List_Value_Names(list), ERROR_MORE_DATA); // the long name ends the listing
    EXPECT_EQ(list.names, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(key.Remove_Value("one"), ERROR_SUCCESS);
    EXPECT_NE(key.Remove_Value("one"), ERROR_SUCCESS);
    // Remove_All_Values stops at the same long name, so it removes "two" but keeps the long name
    // and "three".
    key.Remove_All_Values();
    NameList after;
    key.List_Value_Names(after);
    // Only the names listed before the long one went; the listing now ends at once.
    EXPECT_TRUE(after.names.empty());
    EXPECT_EQ(key.Read_Dword("two", 0), 0u);
    EXPECT_EQ(key.Read_Dword("three", 0), 3u);
}

TEST(RegistryKeyErrors, TextsOfWin32Codes) {
    // Set first so the check after the loop shows that Error_Text leaves the thread's last error
    // as it was.
    SetLastError(1234);
    const struct {
        LONG code;
        const char* text;
    } cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_DISK_FULL, "There is not enough space on the disk."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
        {99999, "Error 99999."},
    };
    for (const auto& c : cases) {
        // A code the table does not hold comes back as "Error" followed by its number.
        EXPECT_EQ(RegistryKeyClass::Error_Text(c.code), c.text) << c.code;
    }
    EXPECT_EQ(GetLastError(), 1234u); // left as it was
}

// A registry file of the test's own, which each case can make unwritable.
class RegistryKeyWrites : public ::testing::Test {
protected:
    // Order matters: save the old path, point at the temporary file, reset the store so it reloads
    // from there, capture debug output, then save v=1 and keep the file's text as the baseline.
    // The failure is cleared last, so each case starts clean.
    void SetUp() override {
        if (const char* original = std::getenv("VNCONFIG_REGISTRY")) {
            original_ = original;
        }
        setenv("VNCONFIG_REGISTRY", path_.c_str(), 1);
        win32::Registry_Store_Reset();
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output_ += text; });
        RegistryKeyClass key("Software\\Saved", true);
        ASSERT_TRUE(key.Write_Dword("v", 1));
        ASSERT_TRUE(key.Close());
        stored_ = vn::test::TempDir::Read(path_);
        win32::Registry_Store_Clear_Failure();
    }
    void TearDown() override {
        // Restores the file mode and removes any ".tmp" folder a case left, so the temporary
        // folder can be removed.
        chmod(path_.c_str(), 0644);
        std::filesystem::remove_all(path_ + ".tmp");
        win32::Registry_Store_Reset();
        win32::Registry_Store_Clear_Failure();
        win32::Set_Debug_Output_Sink(previous_sink_);
        if (!original_.empty()) {
            setenv("VNCONFIG_REGISTRY", original_.c_str(), 1);
        }
        win32::Registry_Store_Reset();
    }

    vn::test::TempDir dir_;
    // Initialised after dir_ because members are set up in declaration order, and dir_ must exist
    // before File is called.
    const std::string path_ = dir_.File("registry.reg");
    std::string stored_;
    std::string debug_output_;
    win32::DebugOutputSink previous_sink_;
    std::string original_;
};

TEST_F(RegistryKeyWrites, WritesReachTheFileAtFlushOrClose) {
    // Writes alone do not rewrite the file; the checks below expect Flush and Close each to add
    // exactly one rewrite.
    const uint64_t before = win32::Registry_Store_Rewrites();
    RegistryKeyClass key("Software\\Saved", true);
    EXPECT_TRUE(key.Write_Dword("v", 2));
    EXPECT_TRUE(key.Write_String("s", "text"));
    EXPECT_TRUE(key.Write_Float("f", 1.5f));
    EXPECT_EQ(key.Read_Dword("v", 0), 2u); // seen at once
    // Before Flush the file still holds only the text saved in SetUp.
    EXPECT_EQ(vn::test::TempDir::Read(path_), stored_);
    EXPECT_TRUE(key.Flush());
    EXPECT_EQ(win32::Registry_Store_Rewrites(), before + 1);
    // The float is saved as a dword of its bits, written as 3fc00000.
    EXPECT_NE(vn::test::TempDir::Read(path_).find("\"f\"=dword:3fc00000"), std::string::npos);
    EXPECT_TRUE(key.Write_Bool("b", true));
    EXPECT_TRUE(key.Close());
    EXPECT_EQ(win32::Registry_Store_Rewrites(), before + 2);
    EXPECT_EQ(key.Last_Error(), ERROR_SUCCESS);
    EXPECT_EQ(win32::Registry_Store_Failure(), ERROR_SUCCESS);
}

TEST_F(RegistryKeyWrites, ARefusedOrFailedSaveSaysWhyAndKeepsWhatWasStored) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& path);
        bool refused_at_once; // else the failure shows at Flush
        LONG error;
    };
    // A read-only file refuses writes at once with ERROR_ACCESS_DENIED. A folder at the path plus
    // ".tmp" lets writes through, but the save at Flush fails with ERROR_WRITE_FAULT.
    const Case cases[] = {
        {"a read-only file", [](const std::string& path) { chmod(path.c_str(), 0444); }, true,
         ERROR_ACCESS_DENIED},
        {"no room for the new copy",
         [](const std::string& path) {
             std::filesystem::create_directories(path + ".tmp/blocker");
         },
         false, ERROR_WRITE_FAULT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The store's failure is cleared at the start of each case, so one case's error does not
        // carry into the next.
        win32::Registry_Store_Clear_Failure();
        RegistryKeyClass key("Software\\Saved", true);
        ASSERT_TRUE(key.Is_Open());
        test.spoil(path_);
        EXPECT_EQ(key.Write_Dword("v", 2), !test.refused_at_once);
        EXPECT_EQ(key.Write_String("s", "x"), !test.refused_at_once);
        EXPECT_FALSE(key.Flush());
        EXPECT_EQ(key.Last_Error(), test.error);
        // After a failure later writes or flushes do not succeed; && calls Flush only when the
        // write answered true.
        EXPECT_FALSE(key.Write_Dword("w", 3) && key.Flush()); // stays failed
        EXPECT_FALSE(key.Close());
        EXPECT_EQ(key.Last_Error(), test.error);
        EXPECT_EQ(win32::Registry_Store_Failure(), test.error);
        // The failure is reported to the debug sink with the file's path.
        EXPECT_NE(debug_output_.find(path_), std::string::npos);
        // What was stored is kept in the file. Values refused at once were never taken; values
        // whose save failed stay pending, and reads see them, until a save succeeds.
        EXPECT_EQ(vn::test::TempDir::Read(path_), stored_);
        RegistryKeyClass reader("Software\\Saved");
        // Two bytes for "x" means its terminator is counted.
        EXPECT_EQ(reader.Read_Dword("v", 0), test.refused_at_once ? 1u : 2u);
        EXPECT_EQ(reader.Read_Value_Size("s"), test.refused_at_once ? 0u : 2u);
        // Undoes the spoiling so the next case starts from a writable file.
        chmod(path_.c_str(), 0644);
        std::filesystem::remove_all(path_ + ".tmp");
    }
}

TEST_F(RegistryKeyTest, TreeExportAndImportAsIniText) {
    {
        RegistryKeyClass a("Software\\VNTest\\A", true);
        a.Write_String("n", "x");
        a.Write_Dword("d", 7);
        RegistryKeyClass b("Software\\VNTest\\A\\B", true);
        // Only the given byte count is stored, so the literal's terminator is left out.
        b.Write_Binary("b", "\x01\x02\x03", 3);
        b.Write_Binary("one", "\xff", 1);
        RegistryKeyClass empty("Software\\VNTest\\A\\Empty", true);
    }
    INIClass ini;
    Export_Key_Tree("Software\\VNTest\\A", ini);
    StringPush text;
    ini.Save(text);
    // Each key with values becomes a section, and each value name gets a type prefix. Binary
    // values are base64 without padding: bytes 1, 2, 3 give AQID and 0xFF gives /w. The key with
    // no values has no section.
    EXPECT_EQ(text.text, "[Software\\VNTest\\A]\r\nSTRING_n=x\r\nDWORD_d=7\r\n\r\n"
                         "[Software\\VNTest\\A\\B]\r\nBIN_b=AQID\r\nBIN_one=/w\r\n\r\n");

    vn::test::TempDir dir;
    const std::string file = dir.File("tree.ini");
    EXPECT_TRUE(Export_Registry_Tree(file.c_str(), "Software\\VNTest\\A"));
    EXPECT_EQ(vn::test::TempDir::Read(file), text.text);

    // Sections under the A path are stored under C instead, keeping the B child below it.
    Import_Registry_Tree(file.c_str(), "Software\\VNTest\\A", "Software\\VNTest\\C");
    RegistryKeyClass c("Software\\VNTest\\C");
    ASSERT_TRUE(c.Is_Open());
    char buffer[8];
    EXPECT_STREQ(c.Read_String("n", buffer, 8, ""), "x");
    EXPECT_EQ(c.Read_Dword("d", 0), 7u);
    RegistryKeyClass cb("Software\\VNTest\\C\\B");
    unsigned char bytes[4] = {};
    EXPECT_EQ(cb.Read_Value_Size("b"), 3u);
    cb.Read_Raw("b", bytes, 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(cb.Read_Value_Size("one"), 1u);
    cb.Read_Raw("one", bytes, 1);
    EXPECT_EQ(bytes[0], 0xFF);

    INIClass again;
    Export_Key_Tree("Software\\VNTest\\C", again);
    StringPush text_again;
    again.Save(text_again);
    // Exporting the imported tree gives the same text with only the root name changed, so nothing
    // was lost on the way.
    EXPECT_EQ(text_again.text, "[Software\\VNTest\\C]\r\nSTRING_n=x\r\nDWORD_d=7\r\n\r\n"
                               "[Software\\VNTest\\C\\B]\r\nBIN_b=AQID\r\nBIN_one=/w\r\n\r\n");
}

// An export that cannot be saved answers false and leaves the old file as it was: in the child
// files stop at 4 KiB, and the tree makes about 16 KiB. A tree without values saves an empty file,
// which is a success all the same.
TEST_F(RegistryKeyTest, TreeExportAnswersWhetherItSaved) {
    {
        RegistryKeyClass big("Software\\VNTest\\Big", true);
        for (int i = 0; i < 16; ++i) {
            big.Write_String(("s" + std::to_string(i)).c_str(), std::string(1000, 'v').c_str());
        }
    }
    INIClass ini;
    Export_Key_Tree("Software\\VNTest\\Big", ini);
    StringPush big_text;
    ini.Save(big_text);
    // The tree must be larger than the child's file size limit for the save below to fail.
    ASSERT_GT(big_text.text.size(), vn::test::CHILD_FILE_SIZE_LIMIT);

    vn::test::TempWorkingDir dir;
    const std::string old_text = "[Old]\r\nk=v\r\n\r\n";
    dir.Write("tree.ini", old_text);
    // The lambda runs under the file size limit and returns bits: 1 if the export claimed success,
    // 2 if the expected debug line is missing.
    const int failures = vn::test::Run_With_File_Size_Limit([] {
        vn::test::DebugLines debug;
        int failed = Export_Registry_Tree("tree.ini", "Software\\VNTest\\Big") ? 1 : 0;
        failed |= !debug.Has("INIClass::Save - \"tree.ini\" could not be written (") ? 2 : 0;
        return failed;
    });
    EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
    EXPECT_EQ(old_text, vn::test::TempDir::Read(dir.File("tree.ini")));
    // A failed save leaves no other file behind in the folder.
    EXPECT_EQ(std::vector<std::string>{"tree.ini"}, vn::test::Names_In(dir.Path()));

    const struct {
        const char* path;
        const char* file;
        bool saved;
        std::string text; // of tree.ini afterwards
    } cases[] = {
        {"Software\\VNTest\\Big", "tree.ini", true, big_text.text},
        {"Software\\VNTest\\Missing", "tree.ini", true, ""},
        {"Software\\VNTest\\Missing", "gone\\tree.ini", false, ""},
    };
    vn::test::DebugLines quiet;
    // The cases run in order: the third expects tree.ini still empty from the second, since a save
    // into a missing folder writes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" to ") + c.file);
        EXPECT_EQ(c.saved, Export_Registry_Tree(c.file, c.path));
        EXPECT_EQ(c.text, vn::test::TempDir::Read(dir.File("tree.ini")));
    }
}

TEST_F(RegistryKeyTest, ImportPassesOverUnknownEntriesAndLongPaths) {
    INIClass ini;
    ini.Put_String("Old\\X", "STRING_s", "v");
    // An unknown type prefix is passed over, so "o" is never written.
    ini.Put_String("Old\\X", "OTHER_o", "1");
    ini.Put_String("Old\\X", "DWORD_neg", "-1");
    // A section path of about 2000 characters is passed over without stopping the import.
    ini.Put_String(("Old\\" + std::string(2000, 'p')).c_str(), "DWORD_d", "1");
    Import_Registry_Tree(ini, "Old", "Software\\VNTest\\New");
    RegistryKeyClass key("Software\\VNTest\\New\\X");
    ASSERT_TRUE(key.Is_Open());
    EXPECT_EQ(key.Read_Value_Size("s"), 2u);
    EXPECT_EQ(key.Read_Value_Size("o"), 0u);
    // "-1" is stored as the dword 0xFFFFFFFF.
    EXPECT_EQ(key.Read_Dword("neg", 0), 0xFFFFFFFFu);
}

TEST_F(RegistryKeyTest, DeleteKeyTree) {
    // A tree that does not exist answers ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Delete_Key_Tree("Software\\VNTest\\Nothing"), ERROR_FILE_NOT_FOUND);
    {
        RegistryKeyClass deep("Software\\VNTest\\D\\E\\F", true);
        deep.Write_Dword("v", 1);
        RegistryKeyClass mid("Software\\VNTest\\D\\E", true);
        mid.Write_String("s", "t");
        RegistryKeyClass top("Software\\VNTest\\D", true);
        // The top key has no values, so clearing them answers ERROR_NO_MORE_ITEMS.
        EXPECT_EQ(Clear_Key_Values(top.Get_Key()), ERROR_NO_MORE_ITEMS);
    }
    // The keys were closed when the block ended, and the whole nested tree with its values goes in
    // one call, leaving the parent key in place.
    EXPECT_EQ(Delete_Key_Tree("Software\\VNTest\\D"), ERROR_SUCCESS);
    EXPECT_FALSE(RegistryKeyClass::Key_Exists("Software\\VNTest\\D"));
    EXPECT_TRUE(RegistryKeyClass::Key_Exists("Software\\VNTest"));
}

} // namespace
