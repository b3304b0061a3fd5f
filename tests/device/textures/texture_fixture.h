#pragma once
// A device on a simulated card with the engine settings the textures read written down by the
// test: a clock, the reduction options, the bit depth, the texturing switch. Small Targa files are
// written into the test's own temporary folder.

#include "../dds_file_fixture.h"
#include "../device_card_fixture.h"

#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"
#include "device/textures/texture_settings.h"
#include "device/wrapper/dx8_wrapper.h"
#include "support/targa_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace texture_test {

struct TextureWorld {
    // The engine's defaults, textures at 32 bits.
    static void Reset() {
        TextureSettings::Set({});
        DX8Wrapper::Set_Texture_Bit_Depth(32);
    }
    // Writes one setting down as the engine does, the others kept.
    template <class T>
    static void Set(T TextureSettingsStruct::*field, std::type_identity_t<T> value) {
        TextureSettingsStruct settings = TextureSettings::Get();
        settings.*field = value;
        TextureSettings::Set(settings);
    }
};

class TextureTest : public device_test::DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        TextureWorld::Reset();
    }
    void TearDown() override {
        TextureSettings::Set({});
        DX8Wrapper::Set_Texture_Bit_Depth(16);
        DeviceCardTest::TearDown();
    }

    void Start_Texture_Card(const char* name) { Start_Card("texture_cards.adapters", name); }

    // First use shows a preview and queues the full image; this waits until it is in.
    static void Init_And_Load(TextureClass* texture) {
        texture->Init();
        TextureLoader::Flush_Pending();
    }

    // A path in the test's own temporary folder.
    static std::string Temp_Path(const char* name) {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/" + name;
    }

    // An uncompressed 32-bit Targa file, rows top first, pixels as 0xAARRGGBB.
    static std::string Write_Targa(const char* name, int width, int height,
                                   const std::vector<uint32_t>& pixels) {
        const std::string path = Temp_Path(name);
        test_support::Write_Targa(path.c_str(), width, height, pixels);
        return path;
    }

    // A DXT1 DDS file of one level made of solid 4 x 4 blocks, rows of blocks top first; each
    // block's colour is R5G6B5.
    static std::string Write_DXT1(const char* name, uint32_t blocks_wide, uint32_t blocks_high,
                                  const std::vector<uint16_t>& block_colours) {
        std::string data =
            dds_test::Dds_Header({.Width = 4 * blocks_wide, .Height = 4 * blocks_high});
        for (uint16_t colour : block_colours) {
            data += dds_test::Dxt1_Block(colour, colour, 0);
        }
        return Write_File(name, std::vector<uint8_t>(data.begin(), data.end()));
    }

    static void Append_Words(std::vector<uint8_t>& bytes, const std::vector<uint32_t>& words) {
        for (uint32_t word : words) {
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(uint8_t(word >> shift));
            }
        }
    }

    static std::string Write_File(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = Temp_Path(name);
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    static void Remove_File(const std::string& path) { std::remove(path.c_str()); }
};

} // namespace texture_test
