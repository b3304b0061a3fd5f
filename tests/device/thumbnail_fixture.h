/*
 * Shared helpers build the inputs: DOS stamps, thumbnails with counting pixels, grey Targa images,
 * and archives stamped with a given date. ThumbnailTest moves the process into the work folder and
 * hooks message boxes into Messages. It also calls Deinit in both SetUp and TearDown, so static
 * manager state cannot pass from one test to the next. TearDown resets the on-demand flag, then
 * puts the hook and the working folder back.
 */
#pragma once
// A working folder for the thumbnail databases: the test runs in <temp>/work, databases and
// archives live in <temp>/data/client/mixfiles (the engine's "..\data\client\mixfiles\"), and
// the archive scan looks in <temp>/work/Data. Message boxes are counted, never shown.

#include "targa_file_builder.h"

#include "bytes/byte_order.h"
#include "device/thumbnails/thumbnail_manager.h"
#include "foundation/files/win32_file.h"
#include "foundation/mix/mix_file_writer.h"
#include "support/temp_dir.h"
#include "win32/debug/debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace thumbnail_test {

// DOS date << 16 | DOS time.
constexpr uint32_t Dos_Stamp(int year, int month, int day, int hour, int minute, int second) {
    // The DOS date packs years since 1980, the month and the day; the time packs the hour, the
    // minute and seconds / 2. For 15 June 2020, 13:05:08 the date is (40 << 9) | (6 << 5) | 15 =
    // 20687 and the time is (13 << 11) | (5 << 5) | 4 = 26788. Odd seconds drop to the even second
    // below.
    return uint32_t(((year - 1980) << 9) | (month << 5) | day) << 16 |
           uint32_t((hour << 11) | (minute << 5) | (second / 2));
}

// An even second, so the date is held exactly.
inline constexpr uint32_t THUMBNAIL_DATE = Dos_Stamp(2020, 6, 15, 13, 5, 8);

// A thumbnail with its own pixels (value, value + 1, ...), filed in the manager.
inline ThumbnailClass* Add(ThumbnailManagerClass& manager, const char* name, int width, int height,
                           uint16_t value, uint32_t date = THUMBNAIL_DATE) {
    auto* pixels = new uint8_t[size_t(width) * height * 2];
    for (int i = 0; i < width * height; ++i) {
        // Pixels are written 2 bytes each, low byte first, counting up from value and wrapping at
        // 16 bits.
        ByteOrder::Put_U16(pixels + 2 * i, uint16_t(value + i));
    }
    // 256, 128, 8 and A8R8G8B8 are what the thumbnail reports as the original texture's size, mip
    // count and format.
    return new ThumbnailClass(&manager, name, pixels, width, height, 256, 128, 8, TF_A8R8G8B8, true,
                              date);
}

// A grey Targa image stored bottom row first: the lower half of the image has the value
// `bottom`, the upper half `top`.
inline std::string Grey_Targa(int16_t width, int16_t height, uint8_t bottom = 0x00,
                              uint8_t top = 0xFF) {
    // The lower half takes height / 2 rows, so an odd height gives its extra row to the top. A 64
    // x 64 image has 2048 bytes of each value.
    const size_t half = size_t(width) * size_t(height / 2);
    std::string pixels(half, char(bottom));
    pixels.append(size_t(width) * height - half, char(top));
    // Targa image type 3 with 8 bits per pixel: uncompressed greyscale.
    return targatest::File(targatest::Image(3, width, height, 8), pixels);
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root.File("work/Data"));
        std::filesystem::create_directories(Root.File("data/client/mixfiles"));
        Previous = std::filesystem::current_path();
        // Relative names now resolve in work, and ..\data\client\mixfiles reaches the mix folder.
        std::filesystem::current_path(Root.File("work"));
        Previous_Hook = win32::Set_Message_Box_Hook(
            [this](const std::string& text, const std::string& caption, UINT) {
                Messages.emplace_back(text, caption);
                // Answering IDOK lets the code go on as if the box had been confirmed.
                return IDOK;
            });
        // Clears any managers a previous test left in static state.
        ThumbnailManagerClass::Deinit();
    }
    void TearDown() override {
        ThumbnailManagerClass::Deinit();
        // On-demand creation is static state that one test switches on.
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
        // A zero stamp leaves the time the write gave the file, so zero cannot be set as a stamp
        // through this helper.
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
    // The names of the files in the mix folder.
    std::set<std::string> Mix_Folder_Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Mix_Path(""))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::string Read(const std::string& path) { return vn::test::TempDir::Read(path); }

    // An archive in the mix folder of the given {stored name, bytes} entries.
    void Write_Archive(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& entries,
                       uint32_t stamp) {
        std::vector<std::string> sources;
        for (size_t i = 0; i < entries.size(); ++i) {
            // MixFileWriterClass adds entries from files on disk, so each entry's bytes are first
            // written to a file under sources/.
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
        // The stamp is set only after the writer's scope has ended.
        Set_Stamp(Mix_Path(name), stamp);
    }

    vn::test::TempDir Root;
    std::filesystem::path Previous;
    win32::MessageBoxHook Previous_Hook;
    std::vector<std::pair<std::string, std::string>> Messages;
};

} // namespace thumbnail_test
