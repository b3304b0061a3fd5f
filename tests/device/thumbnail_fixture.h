#pragma once
// A working folder for the thumbnail databases: the test runs in <temp>/work, databases and
// archives live in <temp>/data/client/mixfiles (the engine's "..\data\client\mixfiles\"), and
// the archive scan looks in <temp>/work/Data. Message boxes are counted, never shown.

#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/files/win32_file.h"
#include "foundation/mix/mix_file_writer.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace thumbnail_test {

// DOS date << 16 | DOS time.
constexpr uint32_t Dos_Stamp(int year, int month, int day, int hour, int minute, int second) {
    return uint32_t(((year - 1980) << 9) | (month << 5) | day) << 16 |
           uint32_t((hour << 11) | (minute << 5) | (second / 2));
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root.File("work/Data"));
        std::filesystem::create_directories(Root.File("data/client/mixfiles"));
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Root.File("work"));
        Previous_Hook = win32::Set_Message_Box_Hook(
            [this](const std::string& text, const std::string& caption, UINT) {
                Messages.emplace_back(text, caption);
                return IDOK;
            });
        ThumbnailManagerClass::Deinit();
    }
    void TearDown() override {
        ThumbnailManagerClass::Deinit();
        ThumbnailManagerClass::Set_Creating_On_Demand(false);
        win32::Set_Message_Box_Hook(Previous_Hook);
        std::filesystem::current_path(Previous);
    }

    std::string Mix_Path(const std::string& name) const {
        return Root.File("data/client/mixfiles/" + name);
    }
    std::string Work_Path(const std::string& name) const { return Root.File("work/" + name); }

    static void Write(const std::string& path, const std::string& bytes, uint32_t stamp = 0) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Win32FileClass file(path.c_str());
        ASSERT_TRUE(file.Open(FileClass::WRITE));
        file.Write(bytes.data(), int32_t(bytes.size()));
        if (stamp != 0) {
            file.Set_Time_Stamp(stamp);
        }
        file.Close();
    }
    static void Set_Stamp(const std::string& path, uint32_t stamp) {
        Win32FileClass file(path.c_str());
        ASSERT_TRUE(file.Open(FileClass::READ_WRITE));
        ASSERT_TRUE(file.Set_Time_Stamp(stamp));
        file.Close();
    }
    static uint32_t Stamp(const std::string& path) {
        Win32FileClass file(path.c_str());
        return file.Get_Time_Stamp();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string Read(const std::string& path) { return vn::test::TempDir::Read(path); }

    // An archive in the mix folder of the given {stored name, bytes} entries.
    void Write_Archive(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& entries,
                       uint32_t stamp) {
        std::vector<std::string> sources;
        for (size_t i = 0; i < entries.size(); ++i) {
            sources.push_back(Root.Write("sources/" + std::to_string(i), entries[i].second));
        }
        {
            Win32FileProviderClass provider;
            MixFileWriterClass writer(Mix_Path(name).c_str(), &provider);
            for (size_t i = 0; i < entries.size(); ++i) {
                ASSERT_TRUE(writer.Add_File(sources[i].c_str(), entries[i].first.c_str()));
            }
            ASSERT_TRUE(writer.Finish());
        }
        Set_Stamp(Mix_Path(name), stamp);
    }

    vn::test::TempDir Root;
    std::filesystem::path Previous;
    win32::MessageBoxHook Previous_Hook;
    std::vector<std::pair<std::string, std::string>> Messages;
};

} // namespace thumbnail_test
