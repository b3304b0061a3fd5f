/*
 * Checks how the search-path provider turns a requested name into the name of the file it hands
 * out, and how its search path is edited. It also checks the default providers, the file holder
 * and the plain provider. Most cases go through Name_Of, which borrows a file, checks that it is
 * an unopened read-ahead file, copies its name and gives it back, so each Get_File is paired with
 * a Return_File. A folder earlier in the path wins when it has the file, a name found nowhere goes
 * to the last folder, and rooted names pass through unchanged.
 */
#include "foundation/files/file_provider.h"
#include "foundation/files/read_ahead_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::test::TempDir;

// The file is handed back before returning, so the result is a copy of its name that does not
// depend on the file.
std::string Name_Of(SearchPathFileProviderClass& provider, const char* name) {
    FileClass* file = provider.Get_File(name);
    EXPECT_NE(nullptr, dynamic_cast<ReadAheadFileClass*>(file));
    // The provider only picks a name; the file it hands out is still closed.
    EXPECT_FALSE(file->Is_Open());
    std::string result = file->Get_Name();
    provider.Return_File(file);
    return result;
}

// Copies the path into a std::string before the pooled string is destroyed.
std::string Path_Of(SearchPathFileProviderClass& provider) {
    PooledStringClass path;
    provider.Get_Search_Path(path);
    return path.Peek_Buffer();
}

TEST(SearchPathProvider, ResolvesAgainstTheFolders) {
    TempDir dir;
    // Each entry ends in a backslash, and each resolved name is expected to be the entry text
    // followed directly by the file name.
    const std::string x = dir.Path() + "/x\\";
    const std::string y = dir.Path() + "/y\\";
    dir.Write("x/both.ini", "x");
    dir.Write("y/both.ini", "y");
    dir.Write("y/only_y.ini", "y");
    SearchPathFileProviderClass provider;
    // With no search path set, the name comes back as given.
    EXPECT_EQ("plain.ini", Name_Of(provider, "plain.ini"));

    provider.Set_Search_Path(x.c_str());
    // With a single folder, the name is joined to it even though the file is not there.
    EXPECT_EQ(x + "missing.ini", Name_Of(provider, "missing.ini"));

    provider.Set_Search_Path((x + ";" + y).c_str());
    // only_y.ini is not in x, so the search moves on to y.
    EXPECT_EQ(y + "only_y.ini", Name_Of(provider, "only_y.ini"));
    EXPECT_EQ(x + "both.ini", Name_Of(provider, "both.ini"));
    // A name that is in no folder is joined to the last entry, here y.
    EXPECT_EQ(y + "neither.ini", Name_Of(provider, "neither.ini"));
    EXPECT_EQ(x + "BOTH.INI", Name_Of(provider, "BOTH.INI")); // the path layer folds case

    // A drive-letter path, a UNC path and a slash-rooted path are taken as they are and joined to
    // no folder.
    const char* unchanged[] = {"C:\\game\\a.ini", "\\\\server\\a.ini", "/abs/a.ini"};
    for (const char* name : unchanged) {
        EXPECT_EQ(name, Name_Of(provider, name));
    }

    // The file handed out reads the winning folder's copy.
    FileClass* file = provider.Get_File("both.ini");
    char byte = 0;
    EXPECT_EQ(1, file->Read(&byte, 1));
    EXPECT_EQ('x', byte);
    provider.Return_File(file);
    // Returning a null file must not fail.
    provider.Return_File(nullptr);
}

TEST(SearchPathProvider, StripDirectories) {
    SearchPathFileProviderClass provider;
    provider.Set_Search_Path("data\\");
    provider.Set_Strip_Directories(true);
    // With stripping on, only c.tga, the last part of the name, is joined to the folder.
    EXPECT_EQ("data\\c.tga", Name_Of(provider, "a\\b\\c.tga"));
    provider.Set_Strip_Directories(false);
    EXPECT_EQ("data\\a\\c.tga", Name_Of(provider, "a\\c.tga"));
}

TEST(SearchPathProvider, PrependAndAppend) {
    struct Row {
        const char* start;
        bool prepend;
        std::string directory;
        std::string expected;
    };
    // A trailing backslash is added when missing, a prepended entry is followed by ';', an
    // existing trailing ';' is not doubled, and an empty directory changes nothing. The rows show
    // that at most 1023 characters fit: 1021 plus "\;" when prepending and 1022 plus "\" when
    // appending. One character more leaves the path empty.
    const Row rows[] = {
        {"old\\", true, "new", "new\\;old\\"},
        {"", true, "new", "new\\;"},
        {"", true, "new\\", "new\\;"},
        {"old\\", false, "new", "old\\;new\\"},
        {"old\\;", false, "new", "old\\;new\\"},
        {"", false, "new", "new\\"},
        {"old\\", true, "", "old\\"},
        {"old\\", false, "", "old\\"},
        {"", true, std::string(1022, 'd'), ""},
        {"", true, std::string(1021, 'd'), std::string(1021, 'd') + "\\;"},
        {"", false, std::string(1022, 'd'), std::string(1022, 'd') + "\\"},
        {"", false, std::string(1023, 'd'), ""},
    };
    for (const Row& row : rows) {
        // Only the length of the directory is printed, so the 1000-character rows stay readable.
        SCOPED_TRACE(testing::Message()
                     << row.start << (row.prepend ? " + " : " ++ ") << row.directory.size());
        SearchPathFileProviderClass provider;
        provider.Set_Search_Path(row.start);
        if (row.prepend) {
            provider.Prepend_Directory(row.directory.c_str());
        } else {
            provider.Append_Directory(row.directory.c_str());
        }
        EXPECT_EQ(row.expected, Path_Of(provider));
    }
    SearchPathFileProviderClass provider;
    provider.Set_Search_Path("kept\\");
    // A null path leaves the current path as it was.
    provider.Set_Search_Path(nullptr);
    EXPECT_EQ("kept\\", Path_Of(provider));
}

TEST(SearchPathProvider, LongNamesAreNotCut) {
    SearchPathFileProviderClass provider;
    std::string folder(600, 'f');
    folder += '\\';
    provider.Set_Search_Path(folder.c_str());
    // The resolved name must hold the whole 600-character folder plus the file name.
    EXPECT_EQ(folder + "name.ini", Name_Of(provider, "name.ini"));
}

TEST(DefaultProviders, ExistAndUseNamesUnchanged) {
    ASSERT_NE(nullptr, Current_File_Provider);
    ASSERT_NE(nullptr, Output_File_Provider);
    EXPECT_NE(Current_File_Provider, Output_File_Provider);
    TempDir dir;
    std::string name = dir.Write("cfg.ini", "abc");
    FileClass* file = Current_File_Provider->Get_File(name.c_str());
    // The default reading provider keeps the full name unchanged, and the size is the 3 bytes
    // written.
    EXPECT_STREQ(name.c_str(), file->Get_Name());
    EXPECT_EQ(3, file->Get_Size());
    Current_File_Provider->Return_File(file);
}

// Hands out nothing, and counts what comes back.
class EmptyProvider : public FileProviderClass {
public:
    FileClass* Get_File(const char*) override { return nullptr; }
    // Counts returns, so the test can tell whether the holder gave its own fallback file back to
    // this provider.
    void Return_File(FileClass*) override { ++returned; }
    int returned = 0;
};

TEST(FileHolder, NeverNull) {
    TempDir dir;
    std::string name = dir.Write("h.txt", "held");
    {
        // The holder gets the file when it is built and gives it back when the scope ends; reads
        // are forwarded through operator->.
        FileHolderClass holder(Current_File_Provider, name.c_str());
        char buffer[8];
        EXPECT_EQ(4, holder->Read(buffer, 8));
    }
    EmptyProvider empty;
    {
        // The provider hands out null, yet the holder still offers a file, and reading from it
        // yields 0 bytes.
        FileHolderClass holder(&empty, "anything");
        ASSERT_NE(nullptr, holder.Get_File());
        char buffer[8];
        EXPECT_EQ(0, holder->Read(buffer, 8));
    }
    EXPECT_EQ(0, empty.returned); // the stand-in file was the holder's own
}

TEST(PlainProvider, MakesWin32Files) {
    Win32FileProviderClass provider;
    FileClass* file = provider.Get_File("some\\name.txt");
    // The plain provider wraps the name in a Win32 file exactly as given, with no search.
    EXPECT_NE(nullptr, dynamic_cast<Win32FileClass*>(file));
    EXPECT_STREQ("some\\name.txt", file->Get_Name());
    provider.Return_File(file);
    provider.Return_File(nullptr);
}

} // namespace
