#include "support/pixel_requirement.h"
#include "texture_fixture.h"

#include "device/dynamic_buffers.h"
#include "device/shader_bits.h"
#include "device/textures/missing_texture.h"
#include "math/matrix/mat44.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace texture_test;

constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t WHITE = 0xFFFFFF;

bool Near(uint32_t actual, uint32_t expected, int tolerance = 6) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((actual >> shift) & 255) - int((expected >> shift) & 255)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Draws textures over the whole view (clip space is model space) and reads the presented
// window back.
class TexturePixelsTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        REQUIRE_PIXELS();
        Start_Texture_Card("Texture Full Card");
        ShaderBitsClass::Reset_Applier();
    }
    void TearDown() override {
        Release_Dynamic_Vertex_Buffers();
        Release_Dynamic_Index_Buffers();
        ShaderBitsClass::Reset_Applier();
        TextureTest::TearDown();
    }

    void Begin(const Float3Class& clear = Float3Class(0, 0, 0)) {
        Begin_Clip_Space_Frame(ShaderBitsClass::Preset_Opaque, clear);
    }

    // A white quad over the whole view, texture corner (0, 0) at the top left.
    void Draw_Quad(BaseTextureClass* texture) {
        DX8Wrapper::Set_Texture(0, texture);
        const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
        DynamicVertexAccessClass quad(DYNAMIC_DEVICE, DYNAMIC_FVF, 4);
        {
            DynamicVertexWriteLockClass lock(quad);
            auto* vertices =
                reinterpret_cast<DynamicVertexStruct*>(lock.Get_Formatted_Vertex_Array());
            for (int i = 0; i < 4; ++i) {
                vertices[i] =
                    DynamicVertexStruct{corners[i][0], corners[i][1], 0.5f,          0, 0, -1,
                                        0xFFFFFFFF,    corners[i][2], corners[i][3], 0, 0};
            }
        }
        DynamicIndexAccessClass list(DYNAMIC_DEVICE, 6);
        {
            DynamicIndexWriteLockClass lock(list);
            const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
            std::memcpy(lock.Get_Index_Array(), indices, sizeof indices);
        }
        DX8Wrapper::Set_Dynamic_Vertex_Buffer(quad);
        DX8Wrapper::Set_Dynamic_Index_Buffer(list, 0);
        DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
        DX8Wrapper::Set_Texture(0, nullptr);
    }

    // Presents and gives the window's pixel (RGB).
    const d3d8sim::ScreenImage* Present() {
        DX8Wrapper::End_Scene(true);
        const d3d8sim::ScreenImage* screen = d3d8sim::Screen(DX8Wrapper::Peek_D3D_Device());
        EXPECT_TRUE(screen != nullptr && screen->width >= 800 && screen->height >= 600);
        return screen != nullptr && screen->width >= 800 ? screen : nullptr;
    }
};

TEST_F(TexturePixelsTest, TextureLoadedFromAFileShowsItsTexels) {
    for (const bool dds : {false, true}) {
        SCOPED_TRACE(dds ? "DDS" : "Targa");
        const std::vector<uint32_t> texels = {0xFF000000u | RED, 0xFF000000u | GREEN,
                                              0xFF000000u | BLUE, 0xFF000000u | WHITE};
        // The DDS file: four solid DXT1 blocks of the same colours (R5G6B5).
        const std::string path =
            dds ? Write_DXT1("quad.dds", 2, 2, {0xF800, 0x07E0, 0x001F, 0xFFFF})
                : Write_Targa("quad.tga", 2, 2, texels);
        auto* texture = new TextureClass(path.c_str(), "", 1);
        Begin();
        Draw_Quad(texture);
        EXPECT_TRUE(texture->Is_Initialized());
        EXPECT_FALSE(texture->Is_Missing());
        const d3d8sim::ScreenImage* screen = Present();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(Near(screen->At(200, 150) & 0xFFFFFF, RED)) << std::hex << screen->At(200, 150);
        EXPECT_TRUE(Near(screen->At(600, 150) & 0xFFFFFF, GREEN));
        EXPECT_TRUE(Near(screen->At(200, 450) & 0xFFFFFF, BLUE));
        EXPECT_TRUE(Near(screen->At(600, 450) & 0xFFFFFF, WHITE));
        texture->Release_Ref();
        Remove_File(path);
    }
}

TEST_F(TexturePixelsTest, MissingFileShowsThePlaceholder) {
    auto* texture = new TextureClass(Temp_Path("absent.tga").c_str(), "", 0);
    Begin();
    Draw_Quad(texture);
    EXPECT_TRUE(texture->Is_Missing());
    const d3d8sim::ScreenImage* screen = Present();
    ASSERT_NE(screen, nullptr);
    // The middle of texel rows and columns 8 and 24 of the 128 x 128 placeholder.
    const auto at = [&](int texel_x, int texel_y) {
        return screen->At(int((texel_x + 0.5) * 800 / 128), int((texel_y + 0.5) * 600 / 128)) &
               0xFFFFFF;
    };
    for (const auto& [x, y] :
         {std::pair{8, 8}, std::pair{24, 8}, std::pair{8, 24}, std::pair{40, 100}}) {
        const uint32_t expected = MissingTexture::Pixel_At(x, y) & 0xFFFFFF;
        EXPECT_TRUE(Near(at(x, y), expected)) << x << "," << y << ": " << std::hex << at(x, y);
    }
    EXPECT_FALSE(Near(at(8, 8), at(24, 8)));
    texture->Release_Ref();
}

TEST_F(TexturePixelsTest, RenderTargetWithDepthIsDrawnIntoAndThenDrawn) {
    TextureClass* target = nullptr;
    DepthTextureClass* depth = nullptr;
    DX8Wrapper::Create_Render_Target_With_Depth(100, 100, TF_A8R8G8B8, DF_D24S8, target, depth);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(target->Get_Width(), 128);
    EXPECT_EQ(depth->Get_Width(), 128);

    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Set_Render_Target_Texture(target, depth);
    EXPECT_TRUE(DX8Wrapper::Has_Own_Depth());
    DX8Wrapper::Clear(true, true, Float3Class(0, 1, 0));
    DX8Wrapper::Set_Render_Target(nullptr);
    DX8Wrapper::End_Scene(false);

    Begin(Float3Class(1, 0, 0));
    Draw_Quad(target);
    const d3d8sim::ScreenImage* screen = Present();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Near(screen->At(400, 300) & 0xFFFFFF, GREEN)) << std::hex << screen->At(400, 300);
    target->Release_Ref();
    depth->Release_Ref();
}

} // namespace
