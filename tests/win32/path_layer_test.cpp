#include "support/temp_dir.h"
#include "win32/files/path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::test::TempDir;

class PathLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("Data/OVAudio.ini", "a");
        dir_.Write("Data/Sub/Deep.TXT", "b");
        dir_.Write("Both/readme", "c");
        dir_.Write("Both/README", "d");
        dir_.Write("Both/ReadMe", "e");
        dir_.Write("Both/Other", "f");
    }
    std::string Base() const { return dir_.Path(); }
    TempDir dir_;
};

struct CaseRow {
    const char* given;    // below the temporary folder, Windows style
    const char* expected; // below the temporary folder
};

TEST_F(PathLayerTest, MatchesEachComponentWithoutCase) {
    const CaseRow rows[] = {
        {"\\Data\\OVAudio.ini", "/Data/OVAudio.ini"},    // exact
        {"\\DATA\\ovaudio.INI", "/Data/OVAudio.ini"},    // both components folded
        {"/data/sub/deep.txt", "/Data/Sub/Deep.TXT"},    // forward slashes too
        {"\\data\\SUB\\Deep.txt", "/Data/Sub/Deep.TXT"}, // three levels
        {"\\Both\\ReadMe", "/Both/ReadMe"},              // exact match wins over sorted order
        {"\\Both\\readme", "/Both/readme"},              // exact
        {"\\Both\\rEADME", "/Both/README"},              // first folded match in byte order
        {"\\data\\New File.ini", "/Data/New File.ini"},  // new names keep their case
        {"\\data\\NewDir\\X.ini", "/Data/NewDir/X.ini"}, // below a missing folder: unchanged
        {"\\Data\\\\OVAudio.ini", "/Data/OVAudio.ini"},  // doubled separators collapse
        {"\\Data\\.\\Sub\\..\\OVAudio.INI", "/Data/./Sub/../OVAudio.ini"},
    };
    for (const CaseRow& row : rows) {
        SCOPED_TRACE(row.given);
        std::optional<std::string> resolved = win32::Resolve_Path(Base() + row.given);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(Base() + row.expected, *resolved);
    }
}

TEST_F(PathLayerTest, RelativeNamesResolveAgainstTheCurrentFolder) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Base());
    EXPECT_EQ("Data/OVAudio.ini", win32::Resolve_Path("data\\ovaudio.ini").value_or("?"));
    EXPECT_EQ("Data/Sub/", win32::Resolve_Path("DATA\\SUB\\").value_or("?"));
    EXPECT_EQ("missing.txt", win32::Resolve_Path("missing.txt").value_or("?"));
    std::filesystem::current_path(previous);
}

TEST(PathLayerRefusals, DrivesSharesAndEmptyNamesAreRefused) {
    const char* refused[] = {"", "C:\\Windows\\win.ini", "c:file", "\\\\server\\share\\x",
                             "//server/share"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(win32::Resolve_Path(name).has_value());
    }
    EXPECT_EQ("C:\\x", win32::Native_Path("C:\\x")); // left as is, so an open just fails
    EXPECT_EQ("", win32::Native_Path(nullptr));
}

} // namespace
