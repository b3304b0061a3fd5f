/*
 * Drives the frame statistics counters on simulated cards and checks what they report once a frame
 * ends. Each test selects a card from an adapter description file, records texture sets or polygon
 * counts between Begin_Statistics and End_Statistics, and reads the totals afterwards. The getters
 * answer for the frame last ended, not the one in progress. Textures made by the fixture are kept
 * in one list and released in TearDown, which also restores the report mode and the N-patch level
 * so later tests start from the defaults.
 */
#include "device_card_fixture.h"

#include "device/state/shader_bits.h"
#include "device/stats/frame_statistics.h"
#include "device/textures/texture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace device_test;

class FrameStatisticsTest : public DeviceCardTest {
protected:
    void TearDown() override {
        FrameStatistics::Set_Texture_Report_Mode(FrameStatistics::REPORT_OFF);
        ShaderBitsClass::Set_NPatch_Level(1);
        for (TextureClass* texture : Textures) {
            texture->Release_Ref();
        }
        DeviceCardTest::TearDown();
    }

    // A locked texture of 64 x 64 A8R8G8B8 pixels, one level (16 kb), made at once.
    TextureClass* Made_Texture(const char* name) {
        // Because it is made with a size and format, the texture has memory at once: 64 x 64 x 4
        // bytes is 16384, the memory the cases below expect for it.
        auto* texture = new TextureClass(64, 64, TF_A8R8G8B8, 1);
        texture->Set_Texture_Name(name);
        Textures.push_back(texture);
        return texture;
    }
    // A texture loaded by name that has not been used yet: no memory, not initialised.
    TextureClass* Named_Texture(const char* name) {
        auto* texture = new TextureClass(name, "");
        Textures.push_back(texture);
        return texture;
    }
    static void Record(const std::vector<TextureClass*>& sets) {
        for (TextureClass* texture : sets) {
            FrameStatistics::Record_Texture(texture);
        }
    }

    std::vector<TextureClass*> Textures;
};

TEST_F(FrameStatisticsTest, TextureSetsAreCountedAsTheModeAsks) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    TextureClass* a = Made_Texture("a.tga");
    TextureClass* b = Named_Texture("b+.tga");
    struct Case {
        const char* name;
        int mode;
        std::vector<TextureClass*> sets;
        int expected_sets, expected_changes, distinct, memory, plus, locked;
        std::vector<std::pair<int, int>> uses; // references and changes per table record
    };
    // Columns follow the struct. When a and b alternate, every set differs from the one before,
    // giving 4 changes, and only the made texture a adds memory and counts as locked. In mode 1
    // each texture's table record shows one reference and one change, whatever the number of sets.
    // In the null case the null set counts as a set and a change but gets no record of its own.
    const Case cases[] = {
        {"same texture three times", 2, {a, a, a}, 3, 1, 1, 16384, 0, 1, {{3, 1}}},
        {"two textures alternating", 2, {a, b, a, b}, 4, 4, 2, 16384, 1, 1, {{2, 2}, {2, 2}}},
        {"mode 1 counts textures only", 1, {a, b, a, b}, 4, 4, 2, 16384, 1, 1, {{1, 1}, {1, 1}}},
        {"mode 0 counts sets only", 0, {a, b, a, b}, 4, 4, 0, 0, 0, 0, {}},
        {"null unbinds", 2, {a, nullptr, a}, 3, 3, 1, 16384, 0, 1, {{2, 2}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        FrameStatistics::Set_Texture_Report_Mode(item.mode);
        FrameStatistics::Begin_Statistics();
        Record(item.sets);
        // The per-texture table is read while the frame is still open; the set, change and memory
        // totals are read after End_Statistics.
        ASSERT_EQ(FrameStatistics::Get_Texture_Use_Count(), int(item.uses.size()));
        for (size_t i = 0; i < item.uses.size(); ++i) {
            EXPECT_EQ(FrameStatistics::Get_Texture_Use(int(i)).References, item.uses[i].first);
            EXPECT_EQ(FrameStatistics::Get_Texture_Use(int(i)).Changes, item.uses[i].second);
        }
        FrameStatistics::End_Statistics();
        EXPECT_EQ(FrameStatistics::Get_Texture_Sets(), item.expected_sets);
        EXPECT_EQ(FrameStatistics::Get_Texture_Changes(), item.expected_changes);
        EXPECT_EQ(FrameStatistics::Get_Texture_Count(), item.distinct);
        EXPECT_EQ(FrameStatistics::Get_Texture_Memory(), item.memory);
        EXPECT_EQ(FrameStatistics::Get_Plus_Texture_Count(), item.plus);
        EXPECT_EQ(FrameStatistics::Get_Plus_Texture_Memory(), 0);
        EXPECT_EQ(FrameStatistics::Get_Locked_Texture_Count(), item.locked);
        EXPECT_EQ(FrameStatistics::Get_Locked_Texture_Memory(), item.memory);
    }
}

// Formats the serial number the way the report prints it: at least four digits with leading zeros,
// so serial 7 gives 0007.
std::string Serial(const TextureClass* texture) {
    char text[16];
    std::snprintf(text, sizeof text, "%4.4d", int(texture->Get_Serial_Number()));
    return text;
}

TEST_F(FrameStatisticsTest, ReportTextOfTwoTextures) {
    Start_Card("shader_cards.adapters", "Simulated Full Card");
    TextureClass* rock = Made_Texture("rock.tga");
    TextureClass* sky = Named_Texture("sky+.tga");
    FrameStatistics::Set_Texture_Report_Mode(FrameStatistics::REPORT_TEXT);
    FrameStatistics::Begin_Statistics();
    Record({rock, rock, sky, rock});
    FrameStatistics::End_Statistics();

    // The sets rock, rock, sky, rock give rock 3 references and 2 changes (its first set and its
    // return after sky) and sky 1 of each. Rock's 16384 bytes print as 0016kb, while sky has no
    // memory and its row carries the * the legend calls a thumbnail.
    const std::string expected =
        "Set_DX8_Texture count: 4\nactual changes: 3\n\n"
        "id      refs changes  size      name\n"
        "--------------------------------------\n" +
        Serial(rock) + "  003   002        " + "  " + "0016kb         rock.tga\n" + Serial(sky) +
        "  001   001        " + "*" + "0000kb         sky+.tga\n" +
        "\nid              = id of texture. Use with command 'flash_texture [id]'\n"
        "refs          = # of times texture is used when rendering\n"
        "changes    = # of times texture change needed - BAD IF HIGH!\n"
        "red         = texture reduction factor\n"
        "size          = amount of memory needed for texture\n"
        "(w/o red)     = size of reduction not used\n"
        "percent    = savings of reduction system, in percents\n"
        "\n* = thumbnail used\n"
        "\n";
    EXPECT_EQ(std::string(FrameStatistics::Get_Texture_Report()), expected);

    // The next frame forgets the table; the report is rebuilt, or left empty below mode 2.
    FrameStatistics::Begin_Statistics();
    EXPECT_EQ(FrameStatistics::Get_Texture_Use_Count(), 0);
    FrameStatistics::Set_Texture_Report_Mode(FrameStatistics::REPORT_COUNT);
    FrameStatistics::End_Statistics();
    EXPECT_STREQ(FrameStatistics::Get_Texture_Report(), "");
}

TEST_F(FrameStatisticsTest, PolygonCountersGiveThePreviousFrame) {
    Start_Card("stats_cards.adapters", "Simulated Patch Card");
    ShaderBitsClass patched;
    patched.Set_NPatch_Enable(1);
    const uint32_t flat = ShaderBitsClass().Get_Bits();
    ShaderBitsClass::Set_NPatch_Level(3);

    FrameStatistics::Begin_Statistics();
    // With the patch card at level 3, the 100 patched polygons count as 100 x 3 x 3 = 900, plus
    // the 10 flat ones, for 910; vertices are not scaled, so the total is 50 + 5 = 55.
    FrameStatistics::Record_DX8_Polygons(100, 50, patched.Get_Bits());
    FrameStatistics::Record_DX8_Polygons(10, 5, flat);
    // Each renderer record adds one batch, so these give 20 + 1 polygons, 30 + 2 vertices and 2
    // batches.
    FrameStatistics::Record_Renderer_Polygons(20, 30);
    FrameStatistics::Record_Renderer_Polygons(1, 2);
    FrameStatistics::Record_Sorting_Polygons(7, 21);
    EXPECT_EQ(FrameStatistics::Get_DX8_Polygons(), 0) << "getters answer for the frame ended";
    FrameStatistics::End_Statistics();
    EXPECT_EQ(FrameStatistics::Get_DX8_Polygons(), 910);
    EXPECT_EQ(FrameStatistics::Get_DX8_Vertices(), 55);
    EXPECT_EQ(FrameStatistics::Get_Renderer_Polygons(), 21);
    EXPECT_EQ(FrameStatistics::Get_Renderer_Vertices(), 32);
    EXPECT_EQ(FrameStatistics::Get_Renderer_Batches(), 2);
    EXPECT_EQ(FrameStatistics::Get_Sorting_Polygons(), 7);
    EXPECT_EQ(FrameStatistics::Get_Sorting_Vertices(), 21);

    // An empty frame resets the totals to zero instead of carrying the previous frame's figures.
    FrameStatistics::Begin_Statistics();
    FrameStatistics::End_Statistics();
    EXPECT_EQ(FrameStatistics::Get_DX8_Polygons(), 0);
    EXPECT_EQ(FrameStatistics::Get_Renderer_Batches(), 0);
}

TEST_F(FrameStatisticsTest, NPatchesCountOnlyWhereTheDeviceTessellates) {
    // The flat card does not tessellate, so the same patched record counts its 100 polygons
    // unscaled.
    Start_Card("stats_cards.adapters", "Simulated Flat Card");
    ShaderBitsClass patched;
    patched.Set_NPatch_Enable(1);
    ShaderBitsClass::Set_NPatch_Level(3);
    FrameStatistics::Begin_Statistics();
    FrameStatistics::Record_DX8_Polygons(100, 50, patched.Get_Bits());
    FrameStatistics::End_Statistics();
    EXPECT_EQ(FrameStatistics::Get_DX8_Polygons(), 100);
}

} // namespace
