// The registry file on disk: persistence, changes by other processes, damaged files, a writer
// killed mid-way, and where the file lives.
#include "win32/debug.h"
#include "win32/registry.h"
#include "win32/registry_file.h"
#include "win32/registry_store.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        Use_File(dir_.File("registry.reg"));
        previous_sink_ = win32::Set_Debug_Output_Sink(
            [this](const std::string& text) { debug_output_ += text; });
    }
    void TearDown() override {
        win32::Set_Debug_Output_Sink(previous_sink_);
        if (original_ != nullptr) {
            Use_File(original_);
        }
    }

    void Use_File(const std::string& path) {
        path_ = path;
        setenv("VNCONFIG_REGISTRY", path.c_str(), 1);
        win32::Registry_Store_Reset();
    }

    static HKEY Create(const char* path) {
        HKEY key = nullptr;
        const LONG code =
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return code == 0 ? key : nullptr;
    }
    static LONG Set_Dword(HKEY key, const char* name, DWORD value) {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    }
    static LONG Set_Text(HKEY key, const char* name, const std::string& text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }
    // The DWORD at HKLM\path\name, or nothing.
    static std::optional<DWORD> Read_Dword(const char* path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != 0) {
            return std::nullopt;
        }
        DWORD value = 0;
        DWORD size = 4;
        DWORD type = 0;
        const LONG code =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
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
    const char* const original_ = std::getenv("VNCONFIG_REGISTRY");
};

TEST_F(RegistryStore, ChangesLastAcrossAFreshLoad) {
    HKEY key = Create("Software\\Valdrenn\\Config");
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(0, Set_Dword(key, "Width", 1024));
    ASSERT_EQ(0, Set_Text(key, "Device", "Software Display \"Adapter\" \\ 1"));
    ASSERT_NE(nullptr, Create("Software\\Valdrenn\\Empty"));
    RegCloseKey(key);
    EXPECT_EQ("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn\\Config]\n"
              "\"Width\"=dword:00000400\n"
              "\"Device\"=\"Software Display \\\"Adapter\\\" \\\\ 1\"\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Valdrenn\\Empty]\n\n",
              vn::test::TempDir::Read(path_));

    win32::Registry_Store_Reset();
    EXPECT_EQ(1024u, Read_Dword("SOFTWARE\\valdrenn\\config", "width"));
    HKEY empty = nullptr;
    EXPECT_EQ(0,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Valdrenn\\Empty", 0, KEY_READ, &empty));
    RegCloseKey(empty);
    EXPECT_EQ("", debug_output_);
    // Nothing but the file and its lock file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"registry.reg", "registry.reg.lock"}), names);
}

TEST_F(RegistryStore, ReadsSeeChangesOfOtherProcesses) {
    HKEY key = Create("Software\\Shared");
    ASSERT_EQ(0, Set_Dword(key, "n", 1));
    EXPECT_EQ(1u, Read_Dword("Software\\Shared", "n"));
    const auto child = vn::test::Run_In_Child([] {
        HKEY other = Create("Software\\Shared");
        return Set_Dword(other, "n", 2) == 0 && Set_Dword(other, "m", 3) == 0 ? 0 : 1;
    });
    ASSERT_TRUE(child.exited);
    ASSERT_EQ(0, child.exit_code);
    // No reset: the open handle and fresh reads see the other process's values.
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(0,
              RegQueryValueExA(key, "n", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(2u, value);
    EXPECT_EQ(3u, Read_Dword("Software\\Shared", "m"));
    // A change here keeps the other process's values.
    ASSERT_EQ(0, Set_Dword(key, "k", 4));
    win32::Registry_Store_Reset();
    EXPECT_EQ(2u, Read_Dword("Software\\Shared", "n"));
    EXPECT_EQ(3u, Read_Dword("Software\\Shared", "m"));
    RegCloseKey(key);
}

TEST_F(RegistryStore, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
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
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() - 8)},
        {"garbage", garbage},
        {"empty", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        vn::test::TempDir folder;
        Use_File(folder.Write("registry.reg", test.bytes));
        debug_output_.clear();

        EXPECT_EQ(std::nullopt, Read_Dword("Software\\Old", "kept"));
        const std::vector<std::string> aside = Aside_Files();
        ASSERT_EQ(1u, aside.size());
        EXPECT_EQ(test.bytes, vn::test::TempDir::Read(aside[0]));
        EXPECT_NE(std::string::npos, debug_output_.find(path_)) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find(aside[0])) << debug_output_;
        EXPECT_NE(std::string::npos, debug_output_.find("damaged")) << debug_output_;

        // Reported once; new changes go to a new file and leave the kept copy alone.
        debug_output_.clear();
        HKEY key = Create("Software\\New");
        ASSERT_NE(nullptr, key);
        ASSERT_EQ(0, Set_Dword(key, "v", 5));
        RegCloseKey(key);
        EXPECT_EQ("", debug_output_);
        EXPECT_EQ(test.bytes, vn::test::TempDir::Read(aside[0]));
        win32::Registry_Store_Reset();
        EXPECT_EQ(5u, Read_Dword("Software\\New", "v"));
        EXPECT_EQ(1u, Aside_Files().size());
    }
}

TEST_F(RegistryStore, AFileDamagedByAnotherProgramIsSetAside) {
    HKEY key = Create("Software\\A");
    ASSERT_EQ(0, Set_Dword(key, "v", 1));
    dir_.Write("registry.reg", "not a registry file");
    // The key went with the damaged file; the file is kept, not overwritten.
    EXPECT_EQ(ERROR_KEY_DELETED, Set_Dword(key, "v", 2));
    ASSERT_EQ(1u, Aside_Files().size());
    EXPECT_EQ("not a registry file", vn::test::TempDir::Read(Aside_Files()[0]));
    EXPECT_NE(std::string::npos, debug_output_.find("damaged"));
    RegCloseKey(key);
    key = Create("Software\\A");
    ASSERT_EQ(0, Set_Dword(key, "v", 3));
    RegCloseKey(key);
    EXPECT_EQ("not a registry file", vn::test::TempDir::Read(Aside_Files()[0]));
}

TEST_F(RegistryStore, AFolderInPlaceOfTheFileIsSetAside) {
    fs::create_directories(dir_.File("registry.reg/inner"));
    EXPECT_EQ(std::nullopt, Read_Dword("Software", "v"));
    ASSERT_EQ(1u, Aside_Files().size());
    EXPECT_TRUE(fs::is_directory(Aside_Files()[0] + "/inner"));
    EXPECT_NE(nullptr, Create("Software"));
    EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(RegistryStore, AFailedWriteChangesNothing) {
    dir_.Write("blocker", "a file where a folder should be");
    Use_File(dir_.File("blocker/registry.reg"));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\X", 0, nullptr,
                                                    0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
    EXPECT_NE(std::string::npos, debug_output_.find("blocker")) << debug_output_;
    EXPECT_EQ(std::nullopt, Read_Dword("Software\\X", "v"));
    // HKEY_LOCAL_MACHINE itself can still be read.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegQueryValueExA(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryStore, HandWrittenFilesAreRead) {
    dir_.Write("registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                               "; the game's settings\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Game]\r\n"
                               "\"Width\" = dword:400\r\n"
                               "\"Data\"=hex:00,01,\\\r\n   02\r\n");
    win32::Registry_Store_Reset();
    EXPECT_EQ(1024u, Read_Dword("Software\\game", "width"));
    EXPECT_EQ("", debug_output_);
    EXPECT_TRUE(Aside_Files().empty());
}

// Forks a child that writes values v1, v2, ... (and "last" after each) until it is killed.
pid_t Start_Writer() {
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
        const std::vector<BYTE> payload(40 + i % 100, static_cast<BYTE>(i));
        if (RegSetValueExA(key, name.c_str(), 0, REG_BINARY, payload.data(),
                           static_cast<DWORD>(payload.size())) != 0 ||
            RegSetValueExA(key, "last", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != 0) {
            _exit(2);
        }
    }
}

TEST_F(RegistryStore, AWriterKilledMidWayLeavesACompleteState) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int round = 0; round < 5; ++round) {
        Use_File(dir_.File("killed" + std::to_string(round) + ".reg"));
        const pid_t pid = Start_Writer();
        ASSERT_GT(pid, 0);
        for (int wait = 0; wait < 5000 && !fs::exists(path_); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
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
        ASSERT_TRUE(
            win32::registry::Parse_Registry_File(vn::test::TempDir::Read(path_), parsed, &error))
            << "line " << error.line << ": " << error.reason;

        // And holds v1..vN in order with their data, "last" being N or N - 1.
        win32::Registry_Store_Reset();
        HKEY key = nullptr;
        ASSERT_EQ(0,
                  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Writer", 0, KEY_ALL_ACCESS, &key));
        DWORD count = 0;
        std::optional<DWORD> last;
        for (DWORD index = 0;; ++index) {
            char name[64];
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
            ASSERT_EQ("v" + std::to_string(count), std::string(name));
            ASSERT_EQ(40 + count % 100, size);
            for (DWORD i = 0; i < size; ++i) {
                ASSERT_EQ(static_cast<BYTE>(count), data[i]);
            }
        }
        RecordProperty("values_" + std::to_string(round), static_cast<int>(count));
        const DWORD seen = last.value_or(0); // none when killed before the first "last"
        EXPECT_TRUE(seen == count || seen + 1 == count) << seen << " of " << count;
        // The killed writer's lock is gone.
        EXPECT_EQ(0, Set_Dword(key, "after", 1));
        RegCloseKey(key);
        EXPECT_EQ("", debug_output_);
        EXPECT_TRUE(Aside_Files().empty());
    }
}

TEST_F(RegistryStore, TwoProcessesWritingInTurnLoseNothing) {
    constexpr int Count = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            HKEY key = Create("Software\\Both");
            int failures = key == nullptr ? 1 : 0;
            for (int i = 0; i < Count; ++i) {
                const std::string name = prefix + std::to_string(i);
                failures += Set_Dword(key, name.c_str(), static_cast<DWORD>(i)) != 0;
            }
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
        for (int i = 0; i < Count; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ(static_cast<DWORD>(i), Read_Dword("Software\\Both", name.c_str())) << name;
        }
    }
    EXPECT_EQ("", debug_output_);
}

TEST_F(RegistryStore, FileLocationFollowsTheEnvironment) {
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

    unsetenv("VNCONFIG_REGISTRY");
    setenv("XDG_CONFIG_HOME", dir_.File("xdg").c_str(), 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("xdg/valdrenn/registry.reg"), win32::Registry_Store_Path());
    // The folders are made on the first change.
    HKEY key = Create("Software\\Where");
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    EXPECT_TRUE(fs::is_regular_file(dir_.File("xdg/valdrenn/registry.reg")));

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir_.File("home").c_str(), 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("home/.config/valdrenn/registry.reg"), win32::Registry_Store_Path());
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    win32::Registry_Store_Reset();
    EXPECT_EQ(dir_.File("home/.config/valdrenn/registry.reg"), win32::Registry_Store_Path());

    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
    Use_File(path_);
    EXPECT_EQ(path_, win32::Registry_Store_Path());
}

} // namespace
