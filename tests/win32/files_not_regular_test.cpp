// Files opened by name are regular files: a FIFO, a device and a socket in a data file's place are
// refused at once, as a missing file, by every opener of the file layer, with a debugger line that
// names them; regular files read whole; a folder is refused without a line.
#include "support/debug_lines.h"
#include "support/sparse_file.h"
#include "support/temp_working_dir.h"
#include "win32/debug/debug.h"
#include "win32/files/files.h"
#include "win32/files/regular_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr uint64_t BOUND = 1u << 20;

// A socket bound at the name (relative: socket paths are short), left behind when it closes.
bool Bind_Socket(const char* name) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof(address.sun_path) - 1);
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return bound;
}

struct NotRegularCase {
    const char* name; // as made; opened by its upper-case name, through the path layer
    const char* upper;
    const char* kind;
    std::function<bool(const char*)> make;
};

TEST(FilesNotRegular, AreRefusedAsMissingWithALineNamingThem) {
    vn::test::TempWorkingDir dir;
    const NotRegularCase cases[] = {
        {"pipe.ini", "PIPE.INI", "a FIFO", [](const char* p) { return mkfifo(p, 0600) == 0; }},
        {"zero.ini", "ZERO.INI", "a device",
         [](const char* p) { return symlink("/dev/zero", p) == 0; }},
        {"socket.ini", "SOCKET.INI", "a socket", Bind_Socket},
    };
    for (const NotRegularCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make(c.name));
        vn::test::DebugLines lines;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateFileA(c.upper, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_NE(lines.text.find(std::string(c.name) + "\" is " + c.kind), std::string::npos)
            << lines.text;
        // Nor written over: a FIFO would hold the open up as well.
        EXPECT_EQ(CreateFileA(c.upper, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE);
        std::string bytes = "left over";
        EXPECT_FALSE(win32::Read_Regular_File(c.upper, bytes, BOUND, "Test_Reader"));
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(win32::Open_Regular_Stream(c.upper), nullptr);
    }
}

TEST(FilesNotRegular, RegularFilesReadWholeAndFoldersAreRefusedQuietly) {
    vn::test::TempWorkingDir dir;
    const std::string text = "[Section]\nName=Value\n" + std::string(70000, 'x');
    dir.Write("data.ini", text);
    ASSERT_EQ(mkdir("folder.ini", 0700), 0);
    vn::test::DebugLines lines;
    std::string bytes;
    EXPECT_TRUE(win32::Read_Regular_File("DATA.INI", bytes, BOUND, "Test_Reader"));
    EXPECT_EQ(bytes, text);
    FILE* stream = win32::Open_Regular_Stream("Data.Ini");
    ASSERT_NE(stream, nullptr);
    char first[10] = {};
    EXPECT_EQ(std::fread(first, 1, 9, stream), 9u);
    EXPECT_STREQ(first, "[Section]");
    std::fclose(stream);
    EXPECT_FALSE(win32::Read_Regular_File("folder.ini", bytes, BOUND, "Test_Reader"));
    EXPECT_EQ(win32::Open_Regular_Stream("folder.ini"), nullptr);
    EXPECT_EQ(lines.text, "");
}

// A file past the reader's bound is refused from its size, with a line, and nothing of it is
// read; one at the bound is read whole. Sparse files past 2 GiB and 4 GiB cost no disk.
TEST(FilesNotRegular, FilesPastTheBoundAreRefusedUnread) {
    vn::test::TempWorkingDir dir;
    const std::string head = "[Section]\nName=Value\n";
    const struct {
        const char* name;
        std::string head;
        uint64_t size;
        bool read;
    } cases[] = {
        {"at_bound.ini", head, BOUND, true},
        {"past_bound.ini", head, BOUND + 1, false},
        {"zeros_2_5_gib.ini", "", vn::test::SPARSE_2_5_GIB, false},
        {"head_2_5_gib.ini", head, vn::test::SPARSE_2_5_GIB, false},
        {"zeros_4_gib_1_kib.ini", "", vn::test::SPARSE_4_GIB_1_KIB, false},
        {"head_4_gib_1_kib.ini", head, vn::test::SPARSE_4_GIB_1_KIB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vn::test::Write_Sparse_File(c.name, c.head, c.size));
        vn::test::PeakMemoryCheck memory;
        vn::test::DebugLines lines;
        std::string bytes = "left over";
        errno = 0;
        EXPECT_EQ(win32::Read_Regular_File(c.name, bytes, BOUND, "Test_Reader"), c.read);
        FILE* stream = win32::Open_Regular_Stream(c.name, BOUND);
        EXPECT_EQ(stream != nullptr, c.read);
        if (stream != nullptr) {
            std::fclose(stream);
        }
        if (c.read) {
            EXPECT_EQ(bytes.size(), c.size);
            EXPECT_EQ(bytes.compare(0, head.size(), head), 0);
            EXPECT_EQ(lines.text, "");
        } else {
            EXPECT_EQ(errno, EFBIG);
            EXPECT_EQ(bytes, "");
            const std::string said = std::string(c.name) + "\" is larger than 1 MiB; not read";
            EXPECT_NE(lines.text.find("Test_Reader - \""), std::string::npos) << lines.text;
            EXPECT_NE(lines.text.find("Open_Regular_Stream - \""), std::string::npos) << lines.text;
            EXPECT_NE(lines.text.find(said), std::string::npos) << lines.text;
        }
        unlink(c.name);
    }
}

} // namespace
