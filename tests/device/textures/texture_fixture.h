#pragma once
// A device on a simulated card with the engine settings and the texture table the textures read
// held by the test: a clock, the reduction options, the bit depth, the texturing switch and a
// list standing in for the asset manager's table. Small Targa files are written into the test's
// own temporary folder.

#include "../dds_file_fixture.h"
#include "../device_card_fixture.h"

#include "device/textures/texture.h"
#include "device/textures/texture_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace texture_test {

struct TextureWorld {
    static inline uint32_t Now = 0;
    static inline bool Texturing = true;
    static inline int Reduction = 0;
    static inline bool Large_Reduction = false;
    static inline int Bit_Depth = 32;
    static inline std::vector<TextureClass*> Table;
    // What the asset manager's Get_Texture was last asked for.
    static inline std::string Asked_Name;
    static inline int Asked_Mips = -1;
    static inline int Asked_Format = -1;
    static inline bool Asked_Compression = false;

    static void Reset() {
        Now = 0;
        Texturing = true;
        Reduction = 0;
        Large_Reduction = false;
        Bit_Depth = 32;
        Table.clear();
        Asked_Name.clear();
        Asked_Mips = Asked_Format = -1;
        Asked_Compression = false;
    }
    static void Install() {
        DeviceResourceHooksStruct hooks = DX8Wrapper::Get_Resource_Hooks();
        hooks.Is_Texturing_Enabled = [] { return Texturing; };
        hooks.Get_Sync_Time = [] { return Now; };
        hooks.Get_Texture_Reduction = [] { return Reduction; };
        hooks.Get_Large_Texture_Extra_Reduction = [] { return Large_Reduction; };
        hooks.Get_Texture_Bit_Depth = [] { return Bit_Depth; };
        hooks.For_Each_Texture = [](void (*visit)(TextureClass*, void*), void* context) {
            for (TextureClass* texture : Table) {
                visit(texture, context);
            }
        };
        hooks.Get_Texture = [](const char* name, int mips, int format,
                               bool compression) -> TextureClass* {
            Asked_Name = name;
            Asked_Mips = mips;
            Asked_Format = format;
            Asked_Compression = compression;
            return new TextureClass(name, "", mips, TextureFormatType(format), compression);
        };
        DX8Wrapper::Set_Resource_Hooks(hooks);
    }
};

class TextureTest : public device_test::DeviceCardTest {
protected:
    void SetUp() override {
        DeviceCardTest::SetUp();
        TextureWorld::Reset();
        TextureWorld::Install();
    }
    void TearDown() override {
        TextureWorld::Reset();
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
        std::vector<uint8_t> bytes(18, 0);
        bytes[2] = 2; // true colour
        bytes[12] = uint8_t(width);
        bytes[13] = uint8_t(width >> 8);
        bytes[14] = uint8_t(height);
        bytes[15] = uint8_t(height >> 8);
        bytes[16] = 32;
        bytes[17] = 0x28; // top row first, 8 alpha bits
        Append_Words(bytes, pixels);
        return Write_File(name, bytes);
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
