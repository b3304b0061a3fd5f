// A file saved over an old one replaces it whole or not at all: a failed write, a refused target
// or an abandoned save leaves the old file byte-identical, no temporary file, and one line naming
// the file and the error.
#include "win32/files/file_replacement.h"

#include "support/debug_lines.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "support/temp_working_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Contents for old files, read back to prove that a failed save left them unchanged.
const std::string OLD_TEXT = "old contents\n";

mode_t Mode_Of(const std::string& path) {
    struct stat info {};
    // Keeps only permission bits, since 07777 drops the file-type bits. It gives 0 when stat
    // fails, for example on a missing file.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A regular file's contents; nothing for anything else, which a read could block on.
std::string Read_Regular(const std::string& path) {
    return fs::is_regular_file(path) ? vn::test::TempDir::Read(path) : std::string();
}

// Writes text to name through a FileReplacement whose tag, Test_Save, begins its debug lines, and
// returns what Commit returned.
bool Save(const char* name, const std::string& text) {
    win32::FileReplacement replacement(name, "Test_Save");
    replacement.Write(text);
    return replacement.Commit();
}

TEST(FileReplacement, ReplacesWholeAndKeepsWhatAPersonSet) {
    vn::test::TempWorkingDir dir;
    vn::test::DebugLines debug;

    EXPECT_TRUE(Save("NEW.INI", "fresh"));
    EXPECT_EQ("fresh", vn::test::TempDir::Read(dir.File("NEW.INI")));
    // The umask can only be read by setting it, so it is set to 0 and restored at once. A new file
    // gets 0666 less the mask, for example 0644 under mask 022.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0666u & ~mask, Mode_Of(dir.File("NEW.INI")));

    // The old file's permissions stay, and the name (any case) finds it.
    dir.Write("kept.ini", OLD_TEXT);
    ASSERT_EQ(0, chmod(dir.File("kept.ini").c_str(), 0640));
    // Upper-case KEPT.INI finds lower-case kept.ini instead of creating a second file, as the name
    // list below confirms.
    EXPECT_TRUE(Save("KEPT.INI", "second"));
    EXPECT_EQ("second", vn::test::TempDir::Read(dir.File("kept.ini")));
    EXPECT_EQ(0640u, Mode_Of(dir.File("kept.ini")));

    // A link is written through: its target is replaced, the link stays a link.
    dir.Write("target.ini", OLD_TEXT);
    ASSERT_EQ(0, symlink("target.ini", dir.File("link.ini").c_str()));
    EXPECT_TRUE(Save("link.ini", "through"));
    EXPECT_EQ("through", vn::test::TempDir::Read(dir.File("target.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.ini")));

    // Exactly four names appear: no temporary file is left, and no second copy exists under
    // another case.
    EXPECT_EQ((std::vector<std::string>{"NEW.INI", "kept.ini", "link.ini", "target.ini"}),
              vn::test::Names_In(dir.Path()));
    EXPECT_EQ("", debug.text);
}

// One refused target. what names the case, make builds the obstacle in a fresh folder, and reason
// is the text expected in parentheses in the debug line.
struct RefusedCase {
    const char* what;
    const char* name;
    const char* reason;
    std::function<void(const vn::test::TempDir&)> make;
};

TEST(FileReplacement, ARefusedTargetIsLeftAsItIsWithALine) {
    const RefusedCase cases[] = {
        {"a folder", "folder.ini", "it is a folder, not a regular file",
         [](const vn::test::TempDir& dir) { fs::create_directory(dir.File("folder.ini")); }},
        {"a FIFO", "pipe.ini", "it is a FIFO, not a regular file",
         [](const vn::test::TempDir& dir) { mkfifo(dir.File("pipe.ini").c_str(), 0600); }},
        {"read-only", "locked.ini", "Permission denied",
         [](const vn::test::TempDir& dir) {
             dir.Write("locked.ini", OLD_TEXT);
             chmod(dir.File("locked.ini").c_str(), 0444);
         }},
        {"a drive letter", "C:\\x.ini", "the name is refused", [](const vn::test::TempDir&) {}},
        {"a missing folder", "gone\\x.ini", "No such file or directory",
         [](const vn::test::TempDir&) {}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh working folder, so one case's obstacle cannot affect the next.
        vn::test::TempWorkingDir dir;
        c.make(dir);
        if (getuid() == 0 && std::string(c.what) == "read-only") {
            continue; // root writes anything
        }
        const std::vector<std::string> before = vn::test::Names_In(dir.Path());
        // Read_Regular gives empty text for the folder, the FIFO and missing names, so the
        // before-and-after comparison means something only where a regular file exists.
        const std::string old = Read_Regular(dir.File(c.name));
        vn::test::DebugLines debug;

        win32::FileReplacement replacement(c.name, "Test_Save");
        // Write already fails on a refused target, and Commit then fails as well.
        EXPECT_FALSE(replacement.Write("new"));
        EXPECT_FALSE(replacement.Commit());
        EXPECT_NE(0, replacement.Error());
        EXPECT_EQ(before, vn::test::Names_In(dir.Path()));
        EXPECT_EQ(old, Read_Regular(dir.File(c.name)));
        EXPECT_TRUE(debug.Has(std::string("Test_Save - \"") + c.name + "\" could not be written (" +
                              c.reason + ")"))
            << debug.text;
        // Exactly one newline: the failure is reported once, even though both Write and Commit
        // fail.
        EXPECT_EQ(1, std::count(debug.text.begin(), debug.text.end(), '\n')) << debug.text;
    }
}

// The child writes 16 KiB where files stop at 4 KiB; exit code: bits of the checks that failed.
TEST(FileReplacement, AWriteCutShortLeavesTheOldFileWhole) {
    vn::test::TempWorkingDir dir;
    dir.Write("cut.ini", OLD_TEXT);
    const std::string big(16384, 'x');
    // The lambda runs under the size limit, so the 16 KiB write fails there while this process can
    // still read and save afterwards. DebugLines is created inside the lambda, because the child's
    // output is not seen here.
    const int failures = vn::test::Run_With_File_Size_Limit([&] {
        vn::test::DebugLines debug;
        win32::FileReplacement replacement("cut.ini", "Test_Save");
        int failed = replacement.Write(big) ? 1 : 0;
        // Commit's text is appended to the line, followed by the note that the old file was left
        // as it was.
        failed |= replacement.Commit("16 KiB lost") ? 2 : 0;
        // Error gives the errno of the failure, EFBIG when the size limit is hit.
        failed |= replacement.Error() != EFBIG ? 4 : 0;
        failed |= debug.text != "Test_Save - \"cut.ini\" could not be written (File too large); "
                                "16 KiB lost, the old file is left as it was\n"
                      ? 8
                      : 0;
        return failed;
    });
    EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
    EXPECT_EQ(OLD_TEXT, vn::test::TempDir::Read(dir.File("cut.ini")));
    EXPECT_EQ(std::vector<std::string>{"cut.ini"}, vn::test::Names_In(dir.Path()));

    EXPECT_TRUE(Save("cut.ini", big)); // with room, the same write goes through
    EXPECT_EQ(big, vn::test::TempDir::Read(dir.File("cut.ini")));
}

TEST(FileReplacement, AnAbandonedSaveLeavesNothingBehind) {
    vn::test::TempWorkingDir dir;
    dir.Write("a.ini", OLD_TEXT);
    vn::test::DebugLines debug;
    {
        // The replacement goes out of scope without Commit. The old file stays, the temporary file
        // is removed, and no line is written.
        win32::FileReplacement replacement("a.ini", "Test_Save");
        EXPECT_TRUE(replacement.Write("half"));
    }
    EXPECT_EQ(OLD_TEXT, vn::test::TempDir::Read(dir.File("a.ini")));
    EXPECT_EQ(std::vector<std::string>{"a.ini"}, vn::test::Names_In(dir.Path()));
    EXPECT_EQ("", debug.text);
}

// The registry's own temporary name, which its lock keeps to one writer; the caller reports.
TEST(FileReplacement, AGivenTemporaryNameIsUsedAndAFailureIsLeftToTheCaller) {
    // TempDir is used instead of TempWorkingDir because the target here is a full path.
    vn::test::TempDir dir;
    const std::string target = dir.Write("store.reg", OLD_TEXT);
    vn::test::DebugLines debug;
    {
        // Here the second string is the temporary file's path, not a debug tag. With it, a failure
        // writes no debug line, as the end of the test checks.
        win32::FileReplacement replacement(target, target + ".tmp");
        EXPECT_TRUE(replacement.Write("new"));
        EXPECT_TRUE(replacement.Commit());
    }
    EXPECT_EQ("new", vn::test::TempDir::Read(target));

    // A non-empty folder at the temporary path cannot be replaced by a file, so Write fails with
    // EISDIR. The folder and its contents survive.
    fs::create_directories(target + ".tmp/blocker");
    win32::FileReplacement blocked(target, target + ".tmp");
    EXPECT_FALSE(blocked.Write("newer"));
    EXPECT_FALSE(blocked.Commit());
    EXPECT_EQ(EISDIR, blocked.Error());
    EXPECT_TRUE(fs::exists(target + ".tmp/blocker"));
    EXPECT_EQ("new", vn::test::TempDir::Read(target));
    EXPECT_EQ("", debug.text);
}

} // namespace
