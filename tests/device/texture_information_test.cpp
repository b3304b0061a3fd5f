// What the texture loader knows of an image before loading it, by source in order: a thumbnail
// record of the name first, then (for compressed loads only) the DDS file, else the Targa file.

#include "dds_file_fixture.h"
#include "targa_file_builder.h"
#include "thumbnail_fixture.h"

#include "device/textures/texture_formats.h"
#include "device/textures/texture_loader.h"
#include "device/thumbnails/thumbnail.h"
#include "device/wrapper/dx8_wrapper.h"

namespace {

using thumbnail_test::ThumbnailTest;

std::string Grey_Targa(int16_t width, int16_t height) {
    return targatest::File(targatest::Image(3, width, height, 8),
                           std::string(size_t(width) * size_t(height), '\x80'));
}

std::string Dxt1_File(uint32_t width, uint32_t height, uint32_t levels) {
    return dds_test::Dds_Header({.Width = width, .Height = height, .MipCount = levels}) +
           dds_test::Dxt_Chain(width, height, levels, 8);
}

class TextureInformationTest : public ThumbnailTest {
protected:
    void SetUp() override {
        ThumbnailTest::SetUp();
        DX8Wrapper::Init_Format_Tables();
        ThumbnailManagerClass::Init();
    }
    // A record of a full image of that size, levels and format in the global database.
    static void Record(const char* name, int width, int height, int levels,
                       TextureFormatType format) {
        new ThumbnailClass(ThumbnailManagerClass::Peek_Global_Manager(), name, new uint8_t[2], 1, 1,
                           width, height, levels, format, true, 0);
    }
};

TEST_F(TextureInformationTest, ThumbnailThenDDSWhenCompressedOnlyElseTarga) {
    // Every name has both files; the thumbnail records say other sizes.
    for (const char* stem : {"dxt", "plain", "files", "tga_only", "dds_only"}) {
        if (std::string(stem) != "dds_only") {
            Write(Work_Path(std::string(stem) + ".tga"), Grey_Targa(8, 4));
        }
        if (std::string(stem) != "tga_only") {
            Write(Work_Path(std::string(stem) + ".dds"), Dxt1_File(16, 32, 1));
        }
    }
    Record("dxt.tga", 64, 32, 7, TF_DXT1);
    Record("plain.tga", 128, 64, 8, TF_A8R8G8B8);
    const TextureFormatType targa = Get_Supported_Texture_Format(TF_X8R8G8B8, false);
    struct Case {
        const char* name;
        bool compressed_only;
        int reduction;
        bool known;
        int width, height;
        TextureFormatType format;
        int levels;
    };
    const Case cases[] = {
        // A thumbnail record answers first, its full size shifted by the reduction.
        {"dxt.tga", false, 0, true, 64, 32, TF_DXT1, 7},
        {"dxt.tga", true, 1, true, 32, 16, TF_DXT1, 7},
        {"plain.tga", false, 2, true, 32, 16, TF_A8R8G8B8, 8},
        // Compressed only, a record of an uncompressed image ends the search: the DDS file of
        // the name is not read.
        {"plain.tga", true, 0, false, 0, 0, TF_UNKNOWN, 0},
        // Without a record: the DDS file for compressed loads, else the Targa file.
        {"files.tga", true, 0, true, 16, 32, TF_DXT1, 1},
        {"files.tga", false, 0, true, 8, 4, targa, 0},
        {"files.tga", false, 1, true, 4, 2, targa, 0},
        {"tga_only.tga", true, 0, false, 0, 0, TF_UNKNOWN, 0},
        {"dds_only.tga", false, 0, false, 0, 0, TF_UNKNOWN, 0},
        {"none.tga", false, 0, false, 0, 0, TF_UNKNOWN, 0},
        {"", false, 0, false, 0, 0, TF_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.compressed_only ? " compressed" : "")
                                        << " reduced " << c.reduction);
        int width = 0;
        int height = 0;
        TextureFormatType format = TF_UNKNOWN;
        int levels = 0;
        ASSERT_EQ(TextureLoader::Get_Texture_Information(c.name, c.reduction, width, height, format,
                                                         levels, c.compressed_only),
                  c.known);
        if (c.known) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(format, c.format);
            EXPECT_EQ(levels, c.levels);
        }
    }
}

} // namespace
