// The registry file on disk: persistence, changes by other processes, damaged files, a writer
// killed mid-way, and where the file lives.
#include "win32/debug/debug.h"
#include "win32/registry/registry.h"
#include "win32/registry/registry_file.h"
#include "win32/registry/registry_store.h"

#include "support/child_process.h"
#include "support/lowered_bound.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Fixture: each test starts with the store pointed at registry.reg in its own temporary folder,
// with debug text collected in debug_output_; TearDown undoes the time step, the sink and the file
// choice.
class RegistryStore : public ::testing::Test {
protected:
    // Points the store at a fresh file, then routes debug text into debug_output_, keeping the
    // sink that was there so TearDown can put it back.
    void SetUp() override {
        Use_File(dir_.File("registry.reg"));
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output_ += text; });
    }
    // The time step goes back to 0 here as well, so a coarse clock cannot reach the next test even
    // when a failed ASSERT ends this one early. The store is pointed back at the environment's
    // file only when one was named before the test.
    void TearDown() override {
        win32::Registry_Store_Set_Time_Step(0);
        win32::Set_Debug_Output_Sink(previous_sink_);
        if (original_ != nullptr) {
            Use_File(original_);
        }
    }

    // setenv comes first because Registry_Store_Reset makes the store look its path up again, as
    // FileLocationFollowsTheEnvironment shows; a reset before the setenv would keep the old file.
    void Use_File(const std::string& path) {
        path_ = path;
        setenv("VNCONFIG_REGISTRY", path.c_str(), 1);
        win32::Registry_Store_Reset();
    }

    // Opens or makes HKLM\path with full access; any nonzero code gives nullptr, which the tests
    // check with ASSERT_NE.
    static HKEY Create(const char* path) {
        HKEY key = nullptr;
        const LONG code =
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return code == 0 ? key : nullptr;
    }
    static LONG Set_Dword(HKEY key, const char* name, DWORD value) {
        // 4 is sizeof(DWORD); the value's bytes are passed as they lie in memory.
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    static LONG Set_Text(HKEY key, const char* name, const std::string& text) {
        // The size counts the terminating NUL, so "abc" is stored as 4 bytes.
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }
    // Sets the values through one key in another process, which closes the key.
    static bool Set_In_Child(const char* path,
                             const std::vector<std::pair<const char*, DWORD>>& values) {
        // The lambda runs in another process, and its 0 or 1 is expected back as that child's exit
        // code; 0 means every set and the close succeeded.
        const auto child = vn::test::Run_In_Child([&] {
            HKEY key = Create(path);
            bool set = key != nullptr;
            for (const auto& [name, value] : values) {
                set = set && Set_Dword(key, name, value) == 0;
            }
            // Closing the key is what writes its batch to the file, so the parent can read the
            // values once the child has exited.
            return set && RegCloseKey(key) == 0 ? 0 : 1;
        });
        // A child ended by a signal counts as a failure, whatever its exit code field holds.
        return child.exited && child.exit_code == 0;
    }
    // The DWORD at HKLM\path\name, or nothing.
    static std::optional<DWORD> Read_Dword(const char* path, const char* name) {
        HKEY key = nullptr;
        // A missing key gives nothing, the same as a missing value or one of another type.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != 0) {
            return std::nullopt;
        }
        DWORD value = 0;
        // The buffer holds exactly one DWORD; any nonzero answer to the query reads as nothing.
        DWORD size = 4;
        DWORD type = 0;
        const LONG code =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        // The key is closed before the checks, so every way out after the open leaves no handle
        // behind.
        RegCloseKey(key);
        // Checking the type keeps a REG_SZ or REG_BINARY value from being read as a number.
        if (code != 0 || type != REG_DWORD) {
            return std::nullopt;
        }
        return value;
    }
    std::vector<std::string> Aside_Files() const {
        std::vector<std::string> found;
        const std::string prefix = fs::path(path_).filename().string() + ".damaged-";
        for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    vn::test::TempDir dir_;
    std::string path_;
    std::string debug_output_;
    win32::DebugOutputSink previous_sink_;
    // Read when the fixture is built, before SetUp sets the variable, so it holds what the
    // environment named outside the test, or nullptr if it named nothing.
    const char* const original_ = std::getenv("VNCONFIG_REGISTRY");
};

TEST_F(RegistryStore, ChangesLastAcrossAFreshLoad) {
    HKEY key = Create("Software\\Valdrenn\\Config");
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(0, Set_Dword(key, "Width", 1024));
    ASSERT_EQ(0, Set_Text(key, "Device", "Software Display \"Adapter\" \\ 1"));
    ASSERT_NE(nullptr, Create("Software\\Valdrenn\\Empty"));
    RegCloseKey(key);
    // Besides Config and Empty, the file gets a section for each parent key made on the way.
    // Values keep the order they were set in, a DWORD is written as eight hex digits (1024 is
    // 00000400), and a text's quotes and backslashes are escaped.
    EXPECT_EQ("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn\\Config]\n"
              "\"Width\"=dword:00000400\n"
              "\"Device\"=\"Software Display \\\"Adapter\\\" \\\\ 1\"\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn\\Empty]\n\n",
              vn::test::TempDir::Read(path_));

    // After the reset, the reads below come from the file as it was written.
    win32::Registry_Store_Reset();
    // Names match without regard to case: the key and value were written with other capitals.
    EXPECT_EQ(1024u, Read_Dword("SOFTWARE\\valdrenn\\config", "width"));
    HKEY empty = nullptr;
    // A key with no values survives the round trip too.
    EXPECT_EQ(0,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Valdrenn\\Empty", 0, KEY_READ, &empty));
    RegCloseKey(empty);
    EXPECT_EQ("", debug_output_);
    // Nothing but the file and its lock file is left beside it.
    std::vector<std::string> names;
    // Only this test's file lives in dir_, so any other name here would be a temporary file or a
    // copy left behind.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"registry.reg", "registry.reg.lock"}), names);
}

TEST_F(RegistryStore, ReadsSeeChangesOfOtherProcesses) {
    HKEY key = Create("Software\\Shared");
    ASSERT_EQ(0, Set_Dword(key, "n", 1));
    // The flush puts n=1 in the file before the child starts.
    ASSERT_EQ(0, RegFlushKey(key));
    EXPECT_EQ(1u, Read_Dword("Software\\Shared", "n"));
    // The child sets n to 2, adds m and closes the key, all in its own process.
    ASSERT_TRUE(Set_In_Child("Software\\Shared", {{"n", 2}, {"m", 3}}));
    // No reset: the open handle and fresh reads see the other process's values.
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(0,
              RegQueryValueExA(key, "n", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(2u, value);
    EXPECT_EQ(3u, Read_Dword("Software\\Shared", "m"));
    // A change here keeps the other process's values.
    ASSERT_EQ(0, Set_Dword(key, "k", 4));
    // After the change of k and a reload, the file still holds the child's n and m, not this
    // process's older copy of the key.
    win32::Registry_Store_Reset();
    EXPECT_EQ(2u, Read_Dword("Software\\Shared", "n"));
    EXPECT_EQ(3u, Read_Dword("Software\\Shared", "m"));
    RegCloseKey(key);
}

TEST_F(RegistryStore, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    // A fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(300, '\0');
    for (char& byte : garbage) {
        byte = static_cast<char>(random());
    }
    const std::string valid = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Old]\n"
                              "\"kept\"=dword:00000001\n"
                              "\"name\"=\"a long text value\"\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Cutting the last 8 bytes leaves the last value's line unfinished; the empty case shows that
    // a file with no bytes at all also counts as damaged.
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() - 8)},
        {"garbage", garbage},
        {"empty", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new folder per case keeps Aside_Files from seeing an earlier case's copy.
        vn::test::TempDir folder;
        Use_File(folder.Write("registry.reg", test.bytes));
        debug_output_.clear();

        // The first read loads the file; finding it damaged, the store sets it aside and starts
        // with no keys.
        EXPECT_EQ(std::nullopt, Read_Dword("Software\\Old", "kept"));
        const std::vector<std::string> aside = Aside_Files();
        ASSERT_EQ(1u, aside.size());
        // The copy holds the original bytes unchanged.
        EXPECT_EQ(test.bytes, vn::test::TempDir::Read(aside[0]));
        // The line names both the file and where its copy went.
        EXPECT_NE(std::string::npos, debug_output_.find(path_)) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find(aside[0])) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find("damaged")) << debug_output_;

        // Reported once; new changes go to a new file and leave the kept copy alone.
        debug_output_.clear();
        HKEY key = Create("Software\\New");
        ASSERT_NE(nullptr, key);
        ASSERT_EQ(0, Set_Dword(key, "v", 5));
        RegCloseKey(key);
        // No second report: the damage is said when the file is loaded, not on later writes.
        EXPECT_EQ("", debug_output_);
        EXPECT_EQ(test.bytes, vn::test::TempDir::Read(aside[0]));
        // After a reload the new value comes from the new file, and the copy count stays at one,
        // so the new file was not itself taken for damaged.
        win32::Registry_Store_Reset();
        EXPECT_EQ(5u, Read_Dword("Software\\New", "v"));
        EXPECT_EQ(1u, Aside_Files().size());
    }
}

// A file past the bound is never read whole: it is set aside unread, kept as it was, as a damaged
// one is, and the store starts empty. Past 2 GiB and past 4 GiB alike, zeros or a valid file
// followed by a hole; sparse, so they cost no disk.
TEST_F(RegistryStore, AFileFarTooLargeIsSetAsideUnread) {
    const std::string valid = "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Old]\n"
                              "\"kept\"=dword:00000001\n";
    // (64u << 20) + 1 is 67108865, one byte past the 64 MiB named in the expected message; the
    // larger sizes come from the sparse-file support constants.
    const struct {
        const char* what;
        std::string head;
        uint64_t size;
    } cases[] = {
        {"just past the bound", valid, (64u << 20) + 1},
        {"zeros, 2.5 GiB", "", vn::test::SPARSE_2_5_GIB},
        {"valid, then a hole to 2.5 GiB", valid, vn::test::SPARSE_2_5_GIB},
        {"zeros, 4 GiB + 1 KiB", "", vn::test::SPARSE_4_GIB_1_KIB},
        {"valid, then a hole to 4 GiB + 1 KiB", valid, vn::test::SPARSE_4_GIB_1_KIB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vn::test::TempDir folder;
        ASSERT_TRUE(vn::test::Write_Sparse_File(folder.File("registry.reg"), c.head, c.size));
        // The store is pointed at the file only once it exists at its full size, so the first load
        // meets it whole.
        Use_File(folder.File("registry.reg"));
        debug_output_.clear();
        vn::test::PeakMemoryCheck memory;

        EXPECT_EQ(std::nullopt, Read_Dword("Software\\Old", "kept"));
        const std::vector<std::string> aside = Aside_Files();
        ASSERT_EQ(1u, aside.size());
        // Same size as made: the copy is the whole file set aside, not a shortened one.
        EXPECT_EQ(static_cast<int64_t>(c.size), vn::test::File_Size(aside[0]));
        // Reading 16 bytes past the head checks that the head is intact and that zeros follow it;
        // with an empty head this reads just 16 zeros.
        std::string head(c.head.size() + 16, '?');
        const int fd = open(aside[0].c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(head.size()), pread(fd, head.data(), head.size(), 0));
        EXPECT_EQ(c.head + std::string(16, '\0'), head);
        char last = '?';
        // The last byte, at size - 1, must be there and be zero, so the hole still reaches the
        // full size.
        EXPECT_EQ(1, pread(fd, &last, 1, static_cast<off_t>(c.size - 1)));
        EXPECT_EQ('\0', last);
        close(fd);
        EXPECT_NE(std::string::npos, debug_output_.find(path_)) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find(aside[0])) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find("larger than 64 MiB")) << debug_output_;

        // The store is empty and writable; the kept copy is left alone.
        HKEY key = Create("Software\\New");
        ASSERT_NE(nullptr, key);
        ASSERT_EQ(0, Set_Dword(key, "v", 5));
        RegCloseKey(key);
        win32::Registry_Store_Reset();
        EXPECT_EQ(5u, Read_Dword("Software\\New", "v"));
        EXPECT_EQ(std::nullopt, Read_Dword("Software\\Old", "kept"));
        // The copy keeps its size after the new file is written.
        EXPECT_EQ(static_cast<int64_t>(c.size), vn::test::File_Size(aside[0]));
        EXPECT_EQ(1u, Aside_Files().size());
    }
}

// A write that would make the file larger than its bound is refused as by a full registry: the
// file stays byte for byte, the line names it and the bound, and this process reads what the file
// holds. A change that keeps the file within the bound, up to the byte, still goes.
TEST_F(RegistryStore, AWriteThatWouldPassTheBoundIsRefusedAndTheFileKept) {
    // Render starts with Width and Device and is closed, so the file holds both.
    HKEY render = Create("Software\\Valdrenn\\Render");
    ASSERT_EQ(0, Set_Dword(render, "Width", 1024));
    ASSERT_EQ(0, Set_Text(render, "Device", "Software Display Adapter"));
    ASSERT_EQ(0, RegCloseKey(render));
    const std::string before = vn::test::TempDir::Read(path_);
    // The bound is set to the file's present size, so any change that makes the file grow passes
    // it.
    const uint64_t bound = before.size();
    vn::test::LoweredBound lowered(win32::Registry_File_Bound, bound);
    // 64 characters against the 24 of "Software Display Adapter", so setting Device to it makes
    // the file grow.
    const std::string long_text(64, 'x');
    const std::string long_key = "Software\\" + std::string(64, 'k');

    const struct {
        const char* what;
        std::function<LONG()> write;
    } cases[] = {
        {"a set flushed at the key's close",
         [&] {
             // Both sets succeed in memory; the refusal comes at the close, and neither value
             // reaches the file.
             HKEY key = Create("Software\\Valdrenn\\Render");
             EXPECT_EQ(0, Set_Text(key, "Device", long_text));
             EXPECT_EQ(0, Set_Dword(key, "Height", 768));
             return RegCloseKey(key);
         }},
        {"a set flushed by RegFlushKey",
         [&] {
             // Name is a new value in an existing key; the refusal comes back from RegFlushKey,
             // not from the set.
             HKEY key = Create("Software\\Valdrenn\\Render");
             EXPECT_EQ(0, Set_Text(key, "Name", long_text));
             const LONG result = RegFlushKey(key);
             // Nothing of the refused batch is left to write at the close.
             EXPECT_EQ(0, RegCloseKey(key));
             return result;
         }},
        {"a new key, written at once",
         [&] {
             // A new key is written when it is made, so the refusal comes back from
             // RegCreateKeyExA itself and no handle is given.
             HKEY key = nullptr;
             const LONG result =
                 RegCreateKeyExA(HKEY_LOCAL_MACHINE, long_key.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
             EXPECT_EQ(nullptr, key);
             return result;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        debug_output_.clear();
        // The store keeps its last failure; clearing it here means the check after the write sees
        // only this case's.
        win32::Registry_Store_Clear_Failure();

        EXPECT_EQ(ERROR_NO_SYSTEM_RESOURCES, c.write());
        EXPECT_EQ(ERROR_NO_SYSTEM_RESOURCES, win32::Registry_Store_Failure());
        EXPECT_EQ(before, vn::test::TempDir::Read(path_));
        EXPECT_NE(std::string::npos, debug_output_.find(path_)) << debug_output_;
        EXPECT_NE(std::string::npos,
                  debug_output_.find("would be larger than " + std::to_string(bound) + " bytes"))
            << debug_output_;
        // Exactly one newline: the refusal is one line, however many values the batch held.
        EXPECT_EQ(1, std::count(debug_output_.begin(), debug_output_.end(), '\n')) << debug_output_;

        // Seen as the file holds it, in this process and the next.
        for (bool fresh : {false, true}) {
            // The first pass reads this process's store as it stands, the second reads after a
            // reload from the file; both must show what the file kept, so a refused batch is
            // dropped from memory too.
            if (fresh) {
                win32::Registry_Store_Reset();
            }
            HKEY key = nullptr;
            ASSERT_EQ(0, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Valdrenn\\Render", 0,
                                       KEY_READ, &key));
            char text[128] = {};
            DWORD size = sizeof(text);
            EXPECT_EQ(0, RegQueryValueExA(key, "Device", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(text), &size));
            EXPECT_STREQ("Software Display Adapter", text);
            EXPECT_EQ(ERROR_FILE_NOT_FOUND,
                      RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, nullptr));
            RegCloseKey(key);
            EXPECT_EQ(1024u, Read_Dword("Software\\Valdrenn\\Render", "Width"));
            // Height, from the first case, was never written.
            EXPECT_EQ(std::nullopt, Read_Dword("Software\\Valdrenn\\Render", "Height"));
            EXPECT_EQ(ERROR_FILE_NOT_FOUND,
                      RegOpenKeyExA(HKEY_LOCAL_MACHINE, long_key.c_str(), 0, KEY_READ, &key));
        }
        EXPECT_EQ(before, vn::test::TempDir::Read(path_));
    }

    // A change of the same size leaves the file exactly at the bound, and is written.
    render = Create("Software\\Valdrenn\\Render");
    ASSERT_EQ(0, Set_Dword(render, "Width", 800));
    EXPECT_EQ(0, RegCloseKey(render));
    win32::Registry_Store_Reset();
    EXPECT_EQ(800u, Read_Dword("Software\\Valdrenn\\Render", "Width"));
    EXPECT_EQ(static_cast<int64_t>(bound), vn::test::File_Size(path_));
}

// A flush of the whole registry that the bound refuses drops only what does not fit: the small
// key's values are written, the large key's are dropped with a line naming the file, the bound and
// the key. The flush answers ERROR_NO_SYSTEM_RESOURCES, and so does the large key's next flush or
// close, once; the small key's answers 0.
TEST_F(RegistryStore, AFlushOfEveryKeyDropsOnlyTheKeysThatDoNotFit) {
    // flush_all writes every key at once and next is then called on each key; RegCloseKey and
    // RegFlushKey both have the LONG(HKEY) shape, so either fits in next.
    struct Case {
        const char* what;
        std::function<LONG()> flush_all; // its answer
        LONG (*next)(HKEY);              // each key's next call
    };
    const auto reset = [] {
        win32::Registry_Store_Reset();
        return win32::Registry_Store_Failure(); // Reset answers nothing else
    };
    const Case cases[] = {
        {"RegFlushKey(HKEY_LOCAL_MACHINE), then each key closed",
         [] { return RegFlushKey(HKEY_LOCAL_MACHINE); }, RegCloseKey},
        {"RegFlushKey(HKEY_LOCAL_MACHINE), then each key flushed",
         [] { return RegFlushKey(HKEY_LOCAL_MACHINE); }, RegFlushKey},
        {"Registry_Store_Reset(), then each key closed", reset, RegCloseKey},
        {"Registry_Store_Reset(), then each key flushed", reset, RegFlushKey},
    };
    const std::string small_text = "0123456789";
    const std::string large_text(2000, 'x');
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts a new file; once both keys are made, it holds just them.
        Use_File(dir_.File("bounded" + std::to_string(round++) + ".reg"));
        HKEY small = Create("Software\\Small");
        HKEY large = Create("Software\\Large");
        ASSERT_NE(nullptr, small);
        ASSERT_NE(nullptr, large);
        // 200 bytes of room: enough for the 10-character small value, not for the 2000-character
        // large one.
        const uint64_t bound = static_cast<uint64_t>(vn::test::File_Size(path_)) + 200;
        vn::test::LoweredBound lowered(win32::Registry_File_Bound, bound);
        // Both sets stay pending in memory until flush_all.
        ASSERT_EQ(0, Set_Text(small, "a", small_text));
        ASSERT_EQ(0, Set_Text(large, "b", large_text));
        debug_output_.clear();
        win32::Registry_Store_Clear_Failure();

        // The refusal covers only Large: Small's value is written in the same flush, as the reload
        // at the end checks.
        EXPECT_EQ(ERROR_NO_SYSTEM_RESOURCES, test.flush_all());
        EXPECT_EQ(ERROR_NO_SYSTEM_RESOURCES, win32::Registry_Store_Failure());
        EXPECT_EQ(1, std::count(debug_output_.begin(), debug_output_.end(), '\n')) << debug_output_;
        for (const std::string& part :
             {path_, "would be larger than " + std::to_string(bound) + " bytes",
              std::string("HKEY_LOCAL_MACHINE\\Software\\Large")}) {
            EXPECT_NE(std::string::npos, debug_output_.find(part)) << debug_output_;
        }

        // Each key hears of its own batch, the large one once.
        EXPECT_EQ(ERROR_NO_SYSTEM_RESOURCES, test.next(large));
        EXPECT_EQ(0, test.next(small));
        // Comparing function pointers picks out the flush cases. There the keys are still open, so
        // a second flush of Large must answer 0, showing the refusal is given once, and both keys
        // still need closing.
        if (test.next == RegFlushKey) {
            EXPECT_EQ(0, RegFlushKey(large));
            EXPECT_EQ(0, RegCloseKey(large));
            EXPECT_EQ(0, RegCloseKey(small));
        }
        // The per-key answers add no new lines.
        EXPECT_EQ(1, std::count(debug_output_.begin(), debug_output_.end(), '\n')) << debug_output_;

        win32::Registry_Store_Reset();
        HKEY key = nullptr;
        ASSERT_EQ(0, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Small", 0, KEY_READ, &key));
        char text[32] = {};
        DWORD size = sizeof(text);
        EXPECT_EQ(
            0, RegQueryValueExA(key, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size));
        EXPECT_EQ(small_text, text);
        RegCloseKey(key);
        ASSERT_EQ(0, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Large", 0, KEY_READ, &key));
        EXPECT_EQ(ERROR_FILE_NOT_FOUND,
                  RegQueryValueExA(key, "b", nullptr, nullptr, nullptr, nullptr));
        RegCloseKey(key);
        // No part of the large text reaches the file.
        EXPECT_EQ(std::string::npos, vn::test::TempDir::Read(path_).find(large_text));
    }
    // The failure left by the last case must not carry into later tests.
    win32::Registry_Store_Clear_Failure();
}

TEST_F(RegistryStore, AFileDamagedByAnotherProgramIsSetAside) {
    HKEY key = Create("Software\\A");
    // v=1 is pending on the key when another program overwrites the file.
    ASSERT_EQ(0, Set_Dword(key, "v", 1));
    dir_.Write("registry.reg", "not a registry file");
    // The key went with the damaged file; the file is kept, not overwritten.
    EXPECT_EQ(ERROR_KEY_DELETED, Set_Dword(key, "v", 2));
    // No reset was called: the set itself noticed the changed file, found it damaged and set it
    // aside as one copy.
    ASSERT_EQ(1u, Aside_Files().size());
    EXPECT_EQ("not a registry file", vn::test::TempDir::Read(Aside_Files()[0]));
    EXPECT_NE(std::string::npos, debug_output_.find("damaged"));
    RegCloseKey(key);
    // A key made afresh goes to a new file, and the copy keeps its text.
    key = Create("Software\\A");
    ASSERT_EQ(0, Set_Dword(key, "v", 3));
    RegCloseKey(key);
    EXPECT_EQ("not a registry file", vn::test::TempDir::Read(Aside_Files()[0]));
}

// Runs body in a child that is killed should it block, so that a hang fails the test instead.
int Run_Guarded(const std::function<int()>& body) {
    const auto child = vn::test::Run_In_Child([&] {
        // SIGALRM's default action ends the child after 20 seconds; that shows as 1000 + the
        // signal number, well above the largest bit mask the bodies here return (63).
        alarm(20);
        return body();
    });
    return child.exited ? child.exit_code : 1000 + child.signal;
}

TEST_F(RegistryStore, OnlyARegularFileIsReadOrReplaced) {
    // kind is the word the store's line must use; type is the st_mode file type the node must
    // still have afterwards.
    struct Case {
        const char* what;
        const char* kind;
        std::function<bool(const std::string& path)> make;
        mode_t type;
    };
    const Case cases[] = {
        {"a folder", "a folder",
         [](const std::string& path) { return fs::create_directories(path + "/inner"); }, S_IFDIR},
        {"a FIFO", "a FIFO",
         [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }, S_IFIFO},
        {"a socket", "a socket",
         [](const std::string& path) {
             // Binding makes a socket node at path; closing the descriptor leaves the node in
             // place.
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // address was zeroed and at most sizeof(sun_path) - 1 bytes are copied, so the path
             // stays NUL-terminated.
             std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
             const bool made =
                 fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
             close(fd);
             return made;
         },
         S_IFSOCK},
        {"a device (as /dev/null)", "a device",
         [](const std::string& path) {
             // makedev(1, 3) gives the numbers of /dev/null, as the case name says.
             return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         S_IFCHR},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A short folder name: socket paths are limited to about 100 bytes.
        char folder_template[] = "/tmp/vnregXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder_template));
        const std::string folder = folder_template;
        Use_File(folder + "/registry.reg");
        // The folder is removed before skipping or failing, so nothing is left in /tmp.
        if (!test.make(path_)) {
            fs::remove_all(folder);
            if (test.type == S_IFCHR) {
                continue; // no right to make device nodes here
            }
            FAIL() << "cannot make " << test.what;
        }
        debug_output_.clear();
        // Reads see an empty registry and writes are refused; nothing blocks.
        const int failures = Run_Guarded([&] {
            win32::Registry_Store_Clear_Failure();
            int failed = 0;
            // Bit 1: a read found a value where the store should look empty.
            failed |= Read_Dword("Software", "v").has_value() ? 1 : 0;
            HKEY key = nullptr;
            // Bit 2: making a key was not refused with access denied.
            failed |= RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr) != ERROR_ACCESS_DENIED
                          ? 2
                          : 0;
            // Bit 4: a value set on HKEY_LOCAL_MACHINE itself was not refused.
            failed |= Set_Dword(HKEY_LOCAL_MACHINE, "v", 1) != ERROR_ACCESS_DENIED ? 4 : 0;
            // Bit 8: the stored failure is not access denied.
            failed |= win32::Registry_Store_Failure() != ERROR_ACCESS_DENIED ? 8 : 0;
            // Said once, with the file's name and what it is.
            const std::string said = std::string(test.kind) + ", not a regular file";
            const size_t first = debug_output_.find(said);
            // Bit 16: the line or the file's path is missing; bit 32: the line came twice.
            failed |= first == std::string::npos || debug_output_.find(path_) == std::string::npos
                          ? 16
                          : 0;
            failed |= first != std::string::npos &&
                              debug_output_.find(said, first + 1) != std::string::npos
                          ? 32
                          : 0;
            return failed;
        });
        EXPECT_EQ(0, failures) << "failed checks (bits) or 1000 + signal";
        // Left as it is: never renamed nor replaced.
        struct stat info {};
        // lstat reports the node itself; the store must neither have renamed it nor put a regular
        // file in its place.
        ASSERT_EQ(0, lstat(path_.c_str(), &info));
        EXPECT_EQ(test.type, info.st_mode & S_IFMT);
        EXPECT_TRUE(Aside_Files().empty());
        // path_ + ".tmp" is where a new copy is made (a folder there blocks writes in the
        // failed-flush test), so its absence shows no write was started.
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        fs::remove_all(folder);
    }
}

TEST_F(RegistryStore, ASymbolicLinkIsWrittenThroughToItsTarget) {
    const std::string stored = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\Software]\n"
                               "\"old\"=dword:00000001\n\n";
    struct Case {
        const char* what;
        std::string link_text; // what the link holds
        std::string target;    // where the file is
        bool exists;
    };
    // Relative link text is resolved from the link's folder; the second case names a file whose
    // folder does not exist yet; the third goes through second.lnk, itself a link to
    // real/target.reg.
    const Case cases[] = {
        {"relative, to a file", "real/target.reg", dir_.File("real/target.reg"), true},
        {"absolute, to a file yet to be made", dir_.File("later/new.reg"),
         dir_.File("later/new.reg"), false},
        {"to another link", "second.lnk", dir_.File("real/target.reg"), true},
    };
    // real/ and second.lnk are shared by all cases; second.lnk's relative text also resolves from
    // dir_.
    fs::create_directories(dir_.File("real"));
    fs::create_symlink("real/target.reg", dir_.File("second.lnk"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.exists) {
            // Rewritten for each case, so the new value from the case before is gone.
            dir_.Write("real/target.reg", stored);
        }
        const std::string link = dir_.File("registry.reg");
        // The link is made anew each case, and the store is pointed at the link's path, not at its
        // target.
        fs::remove(link);
        fs::create_symlink(test.link_text, link);
        Use_File(link);

        // The old value is read only when the target was there before.
        EXPECT_EQ(test.exists ? std::optional<DWORD>(1) : std::nullopt,
                  Read_Dword("Software", "old"));
        HKEY key = Create("Software");
        ASSERT_NE(nullptr, key);
        ASSERT_EQ(0, Set_Dword(key, "new", 2));
        ASSERT_EQ(0, RegCloseKey(key));

        // The link keeps its text, and the target is a regular file: the write went through the
        // link instead of replacing it.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(test.link_text, fs::read_symlink(link).string());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(test.target)));
        const std::string text = vn::test::TempDir::Read(test.target);
        EXPECT_NE(std::string::npos, text.find("\"new\"=dword:00000002")) << text;
        EXPECT_EQ(test.exists, text.find("\"old\"=dword:00000001") != std::string::npos) << text;
        // No line for any case: a link is neither damaged nor an odd kind of file.
        EXPECT_EQ("", debug_output_);
    }
}

TEST_F(RegistryStore, AReadOnlyFileIsLeftAsItIs) {
    const std::string stored = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\Software]\n"
                               "\"v\"=dword:00000001\n\n";
    dir_.Write("registry.reg", stored);
    ASSERT_EQ(0, chmod(path_.c_str(), 0444));
    // The reset comes after chmod, so the store loads a file that is already read-only.
    win32::Registry_Store_Reset();
    // Clearing the failure makes the later check see only this test's refusals.
    win32::Registry_Store_Clear_Failure();

    // Read as usual.
    EXPECT_EQ(1u, Read_Dword("Software", "v"));
    EXPECT_EQ("", debug_output_);
    // Every kind of write is refused at once, and said once.
    HKEY key = nullptr;
    // Opening with full access still succeeds; the refusals come with each write below.
    ASSERT_EQ(0, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS, &key));
    EXPECT_EQ(ERROR_ACCESS_DENIED, Set_Dword(key, "v", 2));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueA(key, "v"));
    HKEY created = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                                   nullptr, &created, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key)); // nothing was pending
    EXPECT_EQ(ERROR_ACCESS_DENIED, win32::Registry_Store_Failure());
    const size_t said = debug_output_.find("is read-only");
    EXPECT_NE(std::string::npos, said) << debug_output_;
    // Searching again past the first hit checks that three refused writes were reported once.
    EXPECT_EQ(std::string::npos, debug_output_.find("is read-only", said + 1)) << debug_output_;
    EXPECT_NE(std::string::npos, debug_output_.find(path_)) << debug_output_;
    // Untouched.
    EXPECT_EQ(stored, vn::test::TempDir::Read(path_));
    struct stat info {};
    ASSERT_EQ(0, stat(path_.c_str(), &info));
    // 07777 keeps the permission and special bits and drops the file type.
    EXPECT_EQ(0444u, info.st_mode & 07777);
    EXPECT_EQ(1u, Read_Dword("Software", "v"));

    // Made writable again, it takes changes (and keeps its mode).
    ASSERT_EQ(0, chmod(path_.c_str(), 0640));
    key = Create("Software");
    ASSERT_EQ(0, Set_Dword(key, "v", 3));
    ASSERT_EQ(0, RegCloseKey(key));
    win32::Registry_Store_Reset();
    EXPECT_EQ(3u, Read_Dword("Software", "v"));
    ASSERT_EQ(0, stat(path_.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);

    // Damaged and read-only: not set aside either.
    dir_.Write("registry.reg", "not a registry file");
    ASSERT_EQ(0, chmod(path_.c_str(), 0444));
    debug_output_.clear();
    win32::Registry_Store_Reset();
    // The store reads as empty and refuses the new key.
    EXPECT_EQ(std::nullopt, Read_Dword("Software", "v"));
    EXPECT_EQ(nullptr, Create("Software"));
    // A read-only file is not set aside: it stays where it was, with its text.
    EXPECT_TRUE(Aside_Files().empty());
    EXPECT_EQ("not a registry file", vn::test::TempDir::Read(path_));
    // One line tells both things: that the file is damaged and that it is read-only.
    EXPECT_NE(std::string::npos, debug_output_.find("is damaged (")) << debug_output_;
    EXPECT_NE(std::string::npos, debug_output_.find("and read-only")) << debug_output_;
    // The access failure must not carry into later tests.
    win32::Registry_Store_Clear_Failure();
}

TEST_F(RegistryStore, ValuesSetThroughAKeyAreWrittenTogetherWhenItIsClosedOrFlushed) {
    HKEY key = Create("Software\\Settings");
    ASSERT_NE(nullptr, key);
    // created is the file just after the key was made; nothing set below may change it before the
    // close.
    const std::string created = vn::test::TempDir::Read(path_);
    // The rewrite counter is read before and after, so the checks count writes of the file instead
    // of comparing bytes.
    const uint64_t before = win32::Registry_Store_Rewrites();
    for (DWORD i = 0; i < 25; ++i) {
        ASSERT_EQ(0, Set_Dword(key, ("v" + std::to_string(i)).c_str(), i));
    }
    // Deleting v3 joins the same pending batch as the sets.
    ASSERT_EQ(0, RegDeleteValueA(key, "v3"));
    // Seen at once by every read of this process, not yet in the file.
    EXPECT_EQ(24u, Read_Dword("Software\\Settings", "v24"));
    EXPECT_EQ(std::nullopt, Read_Dword("Software\\Settings", "v3"));
    EXPECT_EQ(created, vn::test::TempDir::Read(path_));
    EXPECT_EQ(before, win32::Registry_Store_Rewrites());

    // Another process changes the same key meanwhile; both changes are kept.
    ASSERT_TRUE(Set_In_Child("Software\\Settings", {{"other", 7}, {"v0", 100}}));
    // The child's rewrites happen in its own process, so this process's count does not move.
    EXPECT_EQ(before, win32::Registry_Store_Rewrites());

    // One rewrite for the whole key.
    ASSERT_EQ(0, RegCloseKey(key));
    EXPECT_EQ(before + 1, win32::Registry_Store_Rewrites());
    win32::Registry_Store_Reset();
    // other, set only by the child, survives this process's rewrite of the key; v0 is 0 because
    // this process's close came after the child's.
    EXPECT_EQ(7u, Read_Dword("Software\\Settings", "other"));
    EXPECT_EQ(0u, Read_Dword("Software\\Settings", "v0")); // set here last
    EXPECT_EQ(24u, Read_Dword("Software\\Settings", "v24"));
    EXPECT_EQ(std::nullopt, Read_Dword("Software\\Settings", "v3"));

    struct Case {
        const char* what;
        std::function<LONG(HKEY first, HKEY second)> write;
        uint64_t rewrites;
    };
    // rewrites is how many file writes each case may cause, counting from after both handles are
    // made to after both are closed. In the first case v1 already holds 1 from above, so setting
    // it again writes nothing.
    const Case cases[] = {
        {"the same values again: nothing to write",
         [](HKEY first, HKEY) { return Set_Dword(first, "v1", 1); }, 0},
        {"two keys, each closed",
         [](HKEY first, HKEY second) {
             // Each handle keeps its own batch, so each close writes once: 2. Using | rather than
             // || runs every call, and the result is 0 only if all were 0.
             return Set_Dword(first, "a", 1) | Set_Dword(second, "b", 1);
         },
         2},
        {"flushed, then more set and closed",
         [](HKEY first, HKEY second) {
             // The flush writes c (1), closing first writes d (2) and closing second writes e (3).
             return Set_Dword(first, "c", 1) | RegFlushKey(first) | Set_Dword(first, "d", 1) |
                    Set_Dword(second, "e", 1);
         },
         3},
        {"every key flushed at once through HKEY_LOCAL_MACHINE",
         [](HKEY first, HKEY second) {
             // One flush of the whole registry writes both handles' batches together, and the
             // closes then find nothing left: 1.
             return Set_Dword(first, "f", 1) | Set_Dword(second, "g", 1) |
                    RegFlushKey(HKEY_LOCAL_MACHINE);
         },
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        HKEY first = Create("Software\\Settings");
        HKEY second = Create("Software\\Settings");
        const uint64_t start = win32::Registry_Store_Rewrites();
        // The closes come after the write, so any values still pending are written by them and
        // counted from start.
        ASSERT_EQ(0, test.write(first, second));
        ASSERT_EQ(0, RegCloseKey(first));
        ASSERT_EQ(0, RegCloseKey(second));
        EXPECT_EQ(start + test.rewrites, win32::Registry_Store_Rewrites());
    }
    EXPECT_EQ("", debug_output_);
}

// exit runs the process's normal end, which writes what is pending; _exit skips it, as a crash
// would, so the value is lost.
TEST_F(RegistryStore, UnwrittenValuesAreWrittenWhenTheProcessEndsNormally) {
    struct Case {
        const char* what;
        void (*end)();
        std::optional<DWORD> kept;
    };
    const Case cases[] = {
        {"exit", [] { std::exit(0); }, 5},
        {"_exit, as after a crash", [] { _exit(0); }, std::nullopt},
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new file per case, so the first case's value cannot be read in the second.
        Use_File(dir_.File("ending" + std::to_string(round++) + ".reg"));
        const auto child = vn::test::Run_In_Child([&] {
            HKEY key = Create("Software\\Ending");
            if (key == nullptr || Set_Dword(key, "v", 5) != 0) {
                return 1;
            }
            // end never returns; were it to, the 2 would fail the exit-code check.
            test.end();
            return 2;
        });
        ASSERT_TRUE(child.exited);
        // Both ways end with 0, so only the file tells them apart.
        ASSERT_EQ(0, child.exit_code);
        win32::Registry_Store_Reset();
        EXPECT_EQ(test.kept, Read_Dword("Software\\Ending", "v"));
    }
}

// A flush or close that cannot write (a folder stands where the new copy goes) reports it every
// time and keeps the values pending and readable; once the disk recovers, the key's next flush,
// or a flush of the whole registry after a close, writes them.
TEST_F(RegistryStore, AFailedFlushKeepsTheValuesPendingUntilAWriteSucceeds) {
    struct Case {
        const char* what;
        std::function<LONG(HKEY)> fail;
        std::function<LONG(HKEY)> retry;
    };
    const Case cases[] = {
        {"flushed, then flushed again", RegFlushKey, RegFlushKey},
        {"closed, then the registry flushed", RegCloseKey,
         [](HKEY) { return RegFlushKey(HKEY_LOCAL_MACHINE); }},
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case has its own file, so the earlier case's values are not in the way.
        Use_File(dir_.File("full" + std::to_string(round++) + ".reg"));
        debug_output_.clear();
        HKEY key = Create("Software\\Kept");
        ASSERT_EQ(0, Set_Dword(key, "v", 1));
        // v=1 is written first, so stored is the file as a good write left it.
        ASSERT_EQ(0, RegFlushKey(key));
        const std::string stored = vn::test::TempDir::Read(path_);
        // A non-empty folder where the store makes its new copy makes every write fail until the
        // folder is removed.
        fs::create_directories(path_ + ".tmp/blocker");
        win32::Registry_Store_Clear_Failure();

        ASSERT_EQ(0, Set_Dword(key, "v", 2));
        ASSERT_EQ(0, Set_Dword(key, "w", 2));
        // The failure is ERROR_WRITE_FAULT; it is kept as the store's failure and reported with
        // the file's path.
        EXPECT_EQ(ERROR_WRITE_FAULT, test.fail(key));
        EXPECT_EQ(ERROR_WRITE_FAULT, win32::Registry_Store_Failure());
        EXPECT_NE(std::string::npos, debug_output_.find("cannot write " + path_)) << debug_output_;
        // The values that could not be written stay readable in this process.
        EXPECT_EQ(2u, Read_Dword("Software\\Kept", "v"));
        EXPECT_EQ(2u, Read_Dword("Software\\Kept", "w"));
        // Retrying while the folder is still there fails again and leaves the file as it was; the
        // values are still pending, not dropped.
        EXPECT_EQ(ERROR_WRITE_FAULT, test.retry(key));
        EXPECT_EQ(stored, vn::test::TempDir::Read(path_));

        fs::remove_all(path_ + ".tmp");
        win32::Registry_Store_Clear_Failure();
        // With the folder gone the same retry writes them. In the second case the key was closed
        // before, so the registry-wide flush must still hold its batch.
        EXPECT_EQ(ERROR_SUCCESS, test.retry(key));
        EXPECT_NE(stored, vn::test::TempDir::Read(path_));
        // The reload shows that the file itself now holds both values.
        win32::Registry_Store_Reset();
        EXPECT_EQ(2u, Read_Dword("Software\\Kept", "v"));
        EXPECT_EQ(2u, Read_Dword("Software\\Kept", "w"));
        RegCloseKey(key);
    }
}

// Each child overwrites its own value and a shared one, one closed key per write, on a file
// system whose clock moves once a second, and sets the file's times back after each write. Every
// write that reported success must still be there: a child's own value never goes back.
TEST_F(RegistryStore, NoCompletedWriteIsLostWhenFileTimesAreCoarse) {
    constexpr int CHILDREN = 8;
    constexpr DWORD ROUNDS = 40;
    // The step is undone at the end and again in TearDown, in case an assertion ends the test
    // early.
    win32::Registry_Store_Set_Time_Step(1000000000);
    // The key is made before forking, so every child opens an existing key.
    HKEY key = Create("Software\\Race");
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    std::vector<pid_t> children;
    for (int child = 0; child < CHILDREN; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The parent only records each child; the code below runs in the children alone.
        if (pid != 0) {
            children.push_back(pid);
            continue;
        }
        const std::string own = "p" + std::to_string(child);
        // Access and change times are both set to one fixed value after every write, so the file's
        // times never tell one write from the next.
        const timespec coarse[2] = {{1000000000, 0}, {1000000000, 0}};
        int failures = 0;
        for (DWORD round = 1; round <= ROUNDS; ++round) {
            // A missing value counts as 0, so the first round expects nothing yet.
            if (Read_Dword("Software\\Race", own.c_str()).value_or(0) != round - 1) {
                ++failures; // a write of ours was lost
            }
            // A new handle each round, closed at once, so every round is one write of the file.
            HKEY race = Create("Software\\Race");
            const bool written = race != nullptr && Set_Dword(race, own.c_str(), round) == 0 &&
                                 Set_Dword(race, "shared", child * 1000 + round) == 0 &&
                                 RegCloseKey(race) == 0;
            // A failed write counts 100, a lost one 1.
            failures += written ? 0 : 100;
            utimensat(AT_FDCWD, path_.c_str(), coarse, 0);
        }
        // Exit statuses keep only 8 bits, so the sum is capped at 99: 3 failed writes, 300, would
        // otherwise read as 44.
        _exit(failures > 99 ? 99 : failures);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status)) << "lost or failed writes";
    }
    win32::Registry_Store_Set_Time_Step(0);
    win32::Registry_Store_Reset();
    for (int child = 0; child < CHILDREN; ++child) {
        // Each child's own value must end at ROUNDS, 40.
        EXPECT_EQ(ROUNDS, Read_Dword("Software\\Race", ("p" + std::to_string(child)).c_str()));
    }
    // shared holds child * 1000 + round from whichever child wrote last, and a child's last write
    // is its round 40, so % 1000 gives 40 for any child (7040 for child 7).
    EXPECT_EQ(ROUNDS, Read_Dword("Software\\Race", "shared").value_or(0) % 1000);
    EXPECT_EQ("", debug_output_);
}

TEST_F(RegistryStore, AFailedWriteChangesNothing) {
    // A regular file named blocker stands where the store's folder would be, so the folder cannot
    // be made.
    dir_.Write("blocker", "a file where a folder should be");
    Use_File(dir_.File("blocker/registry.reg"));
    HKEY key = nullptr;
    // Making a key writes the file at once, so the create fails with path not found and gives no
    // handle.
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\X", 0, nullptr,
                                                    0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
    // The line names the part of the path that blocked.
    EXPECT_NE(std::string::npos, debug_output_.find("blocker")) << debug_output_;
    EXPECT_EQ(std::nullopt, Read_Dword("Software\\X", "v"));
    // HKEY_LOCAL_MACHINE itself can still be read.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegQueryValueExA(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryStore, HandWrittenFilesAreRead) {
    // CRLF line ends, a ';' comment, spaces around '=', a dword without leading zeros (400 hex is
    // 1024), and a hex value continued with a backslash onto the next line.
    dir_.Write("registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                               "; the game's settings\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Game]\r\n"
                               "\"Width\" = dword:400\r\n"
                               "\"Data\"=hex:00,01,\\\r\n   02\r\n");
    win32::Registry_Store_Reset();
    // SOFTWARE and Game in the file match other capitals in the query.
    EXPECT_EQ(1024u, Read_Dword("Software\\game", "width"));
    EXPECT_EQ("", debug_output_);
    // None of this is taken for damage.
    EXPECT_TRUE(Aside_Files().empty());
}

// Forks a child that writes values v1, v2, ... (and "last" with each) until it is killed.
pid_t Start_Writer() {
    // The parent gets the pid, or -1 if fork failed; the child never returns from here.
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Writer", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != 0) {
        _exit(1);
    }
    for (DWORD i = 1;; ++i) {
        const std::string name = "v" + std::to_string(i);
        // Value i holds 40 + i % 100 bytes, each being i cut to a byte: v7 is 47 bytes of 7, and
        // v260 is 100 bytes of 4.
        const std::vector<BYTE> payload(40 + i % 100, static_cast<BYTE>(i));
        // v_i and last = i go out in one flush; any failure ends the child with 2, which the test
        // sees as an exit, not a kill.
        if (RegSetValueExA(key, name.c_str(), 0, REG_BINARY, payload.data(),
                           static_cast<DWORD>(payload.size())) != 0 ||
            RegSetValueExA(key, "last", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != 0 ||
            RegFlushKey(key) != 0) {
            _exit(2);
        }
    }
}

TEST_F(RegistryStore, AWriterKilledMidWayLeavesACompleteState) {
    // Each run kills at different moments; the delay goes into the trace so a failing one can be
    // told apart.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int round = 0; round < 5; ++round) {
        Use_File(dir_.File("killed" + std::to_string(round) + ".reg"));
        const pid_t pid = Start_Writer();
        ASSERT_GT(pid, 0);
        // Waits up to about 5 seconds for the first write, so the kill falls inside the writing
        // loop rather than before it starts.
        for (int wait = 0; wait < 5000 && !fs::exists(path_); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Up to a quarter of a second of writing before the kill.
        const int delay_us = static_cast<int>(random() % 250000);
        SCOPED_TRACE("killed after " + std::to_string(delay_us) + " us");
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        // The file parses as it is.
        win32::registry::Key parsed;
        win32::registry::ParseError error;
        // The file must parse whole: a kill never leaves a half-written file at the path.
        ASSERT_TRUE(
            win32::registry::Parse_Registry_File(vn::test::TempDir::Read(path_), parsed, &error))
            << "line " << error.line << ": " << error.reason;

        // And holds v1..vN in order with their data, "last" being N (both are flushed together).
        win32::Registry_Store_Reset();
        HKEY key = nullptr;
        ASSERT_EQ(0,
                  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Writer", 0, KEY_ALL_ACCESS, &key));
        DWORD count = 0;
        std::optional<DWORD> last;
        // Values are expected in the order they were set: index 0 is v1.
        for (DWORD index = 0;; ++index) {
            char name[64];
            // 64 bytes fit every name here, and 256 bytes fit the largest value, 40 + 99 = 139
            // bytes.
            DWORD name_length = sizeof(name);
            BYTE data[256];
            DWORD size = sizeof(data);
            DWORD type = 0;
            const LONG code =
                RegEnumValueA(key, index, name, &name_length, nullptr, &type, data, &size);
            if (code == ERROR_NO_MORE_ITEMS) {
                break;
            }
            ASSERT_EQ(0, code);
            if (std::string(name) == "last") {
                ASSERT_EQ(4u, size);
                DWORD value = 0;
                std::memcpy(&value, data, 4);
                last = value;
                continue;
            }
            ++count;
            // A gap or a reordering fails here: the n-th value counted must be vn.
            ASSERT_EQ("v" + std::to_string(count), std::string(name));
            ASSERT_EQ(40 + count % 100, size);
            for (DWORD i = 0; i < size; ++i) {
                ASSERT_EQ(static_cast<BYTE>(count), data[i]);
            }
        }
        // Records in the test report how many values survived this round.
        RecordProperty("values_" + std::to_string(round), static_cast<int>(count));
        const DWORD seen = last.value_or(0); // none when killed before the first "last"
        // Both went out in the same flush, so last must equal the number of v values.
        EXPECT_EQ(seen, count);
        // The killed writer's lock is gone.
        EXPECT_EQ(0, Set_Dword(key, "after", 1));
        RegCloseKey(key);
        EXPECT_EQ("", debug_output_);
        EXPECT_TRUE(Aside_Files().empty());
    }
}

TEST_F(RegistryStore, TwoProcessesWritingInTurnLoseNothing) {
    constexpr int COUNT = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // Each child flushes after every value, so the two processes' rewrites interleave and each
        // must keep the other's values.
        if (pid == 0) {
            HKEY key = Create("Software\\Both");
            int failures = key == nullptr ? 1 : 0;
            for (int i = 0; i < COUNT; ++i) {
                const std::string name = prefix + std::to_string(i);
                failures += Set_Dword(key, name.c_str(), static_cast<DWORD>(i)) != 0;
                failures += RegFlushKey(key) != 0;
            }
            // The exit code is the failure count, at most 1 + 2 × 40 = 81, which fits in an exit
            // status.
            _exit(failures);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    win32::Registry_Store_Reset();
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < COUNT; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ(static_cast<DWORD>(i), Read_Dword("Software\\Both", name.c_str())) << name;
        }
    }
    EXPECT_EQ("", debug_output_);
}

TEST_F(RegistryStore, FileLocationFollowsTheEnvironment) {
    // These two lambdas keep and later restore a variable as set or unset, so the test leaves the
    // environment as it found it.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::optional<std::string>() : std::string(value);
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    const auto config = saved("XDG_CONFIG_HOME");
    const auto home = saved("HOME");

    // With no file named directly, the location comes from XDG_CONFIG_HOME.
    unsetenv("VNCONFIG_REGISTRY");
    setenv("XDG_CONFIG_HOME", dir_.File("xdg").c_str(), 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("xdg/valdrenn/registry.reg"), win32::Registry_Store_Path());
    // The folders are made on the first change.
    HKEY key = Create("Software\\Where");
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    // The folders under xdg did not exist before the key was made.
    EXPECT_TRUE(fs::is_regular_file(dir_.File("xdg/valdrenn/registry.reg")));

    // Without XDG_CONFIG_HOME the file goes under HOME/.config.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir_.File("home").c_str(), 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("home/.config/valdrenn/registry.reg"), win32::Registry_Store_Path());
    // A relative XDG_CONFIG_HOME is ignored and HOME is used instead.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("home/.config/valdrenn/registry.reg"), win32::Registry_Store_Path());

    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
    // Use_File sets VNCONFIG_REGISTRY again, which this test removed, and the store follows it.
    Use_File(path_);
    EXPECT_EQ(path_, win32::Registry_Store_Path());
}

} // namespace
