/*
 * Checks that textures loaded from Targa and DDS files, the placeholder for a missing file, and a
 * render target all reach the window with the right colours. Each test writes or builds a file and
 * loads it through TextureClass. It then draws the texture on a quad covering the whole clip-space
 * view, presents, and samples the window at points centred on texels, comparing each channel
 * within a tolerance. SetUp and TearDown reset the shader applier, and TearDown frees the dynamic
 * buffers that Draw_Quad fills. Each case releases its texture and removes its file.
 */
#include "../targa_file_builder.h"
#include "support/pixel_requirement.h"
#include "texture_fixture.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/state/shader_bits.h"
#include "device/textures/missing_texture.h"
#include "math/matrix/mat44.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using namespace texture_test;

// Colours are written 0xRRGGBB, the layout every check compares against once the screen pixel is
// masked to its low 24 bits.
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t WHITE = 0xFFFFFF;
// Colours of the pixels of the small images, in file order (top row first).
constexpr uint32_t SMALL_IMAGE_COLOURS[9] = {RED,      GREEN,    BLUE,     WHITE,   0xFFFF00,
                                             0x00FFFF, 0xFF00FF, 0x808080, 0xFF8000};

// The four layouts Small_Targa_Bytes can write, which cover true colour with and without alpha, a
// colour map, and bottom-up row order.
enum class SmallTargaKind { TRUE_COLOUR_32, TRUE_COLOUR_24, MAPPED, BOTTOM_UP_24 };

// A Targa file of width x height pixels of the first colours above in reading order; all but
// BOTTOM_UP_24 store the top row first.
std::string Small_Targa_Bytes(SmallTargaKind kind, int width, int height) {
    // count may not exceed nine, the length of SMALL_IMAGE_COLOURS; the largest case, 3 x 3, uses
    // all nine.
    const int count = width * height;
    std::string body;
    targatest::TargaDesc desc;
    if (kind == SmallTargaKind::MAPPED) {
        // The map is written with one entry per pixel in colour order, followed by one index byte
        // per pixel pointing at its own entry, so pixel i shows colour i; descriptor 0x20 stores
        // the top row first.
        desc = targatest::Mapped(1, int16_t(width), int16_t(height), 0, uint16_t(count), 24);
        desc.descriptor = 0x20;
        for (int i = 0; i < count; ++i) {
            // Green and blue go in as one 16-bit value, then red as a separate byte.
            test_bytes::Put16(body, uint16_t(SMALL_IMAGE_COLOURS[i] & 0xFFFF));
            body += char(SMALL_IMAGE_COLOURS[i] >> 16);
        }
        for (int i = 0; i < count; ++i) {
            // char(i) cannot overflow because count is at most nine.
            body += char(i);
        }
    } else {
        const bool alpha = kind == SmallTargaKind::TRUE_COLOUR_32;
        const bool bottom_up = kind == SmallTargaKind::BOTTOM_UP_24;
        // Descriptor 0x28 is the top-row-first bit plus eight alpha bits, 0x20 is top-first with
        // no alpha, and 0 stores the bottom row first.
        desc = targatest::Image(2, int16_t(width), int16_t(height), alpha ? 32 : 24,
                                alpha ? 0x28 : (bottom_up ? 0 : 0x20));
        for (int row = 0; row < height; ++row) {
            // In a bottom-up file the first stored row is the image's last; for height 3, row 0
            // writes y = 2, which is colours 6 to 8.
            const int y = bottom_up ? height - 1 - row : row;
            for (int x = 0; x < width; ++x) {
                const uint32_t colour = SMALL_IMAGE_COLOURS[y * width + x];
                test_bytes::Put16(body, uint16_t(colour & 0xFFFF));
                body += char(colour >> 16);
                if (alpha) {
                    // Alpha is fully opaque, so alpha plays no part in the drawn colour.
                    body += char(0xFF);
                }
            }
        }
    }
    return targatest::File(desc, body);
}

// Only the three low bytes are compared and alpha is ignored; for example, 0xFE0000 is near RED (a
// difference of 1), but 0xF00000 is not (15 > 6).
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
        // The applier is reset here and again in TearDown, so each test starts and ends from the
        // same applier state.
        ShaderBitsClass::Reset_Applier();
    }
    void TearDown() override {
        // The vertex and index buffers Draw_Quad allocates are freed before the base teardown
        // runs.
        Release_Dynamic_Vertex_Buffers();
        Release_Dynamic_Index_Buffers();
        ShaderBitsClass::Reset_Applier();
        TextureTest::TearDown();
    }

    void Begin(const Float3Class& clear = Float3Class(0, 0, 0)) {
        // The clear colour defaults to black, and the frame uses the opaque preset with clip space
        // as model space.
        Begin_Clip_Space_Frame(ShaderBitsClass::Preset_Opaque, clear);
    }

    // A white quad over the whole view, texture corner (0, 0) at the top left, the texture
    // repeated the given number of times across and down.
    void Draw_Quad(BaseTextureClass* texture, float repeats = 1) {
        DX8Wrapper::Set_Texture(0, texture);
        const float r = repeats;
        // Each row holds x, y, u, v; the top left (-1, 1) gets u = v = 0 and the bottom right gets
        // (r, r), so with r = 1000 the texture tiles 1000 times and each copy shrinks below a
        // pixel.
        const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, r, 0}, {-1, -1, 0, r}, {1, -1, r, r}};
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
            // The two triangles share the diagonal between vertices 1 and 2 and together cover the
            // whole quad.
            const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
            std::memcpy(lock.Get_Index_Array(), indices, sizeof indices);
        }
        DX8Wrapper::Set_Dynamic_Vertex_Buffer(quad);
        DX8Wrapper::Set_Dynamic_Index_Buffer(list, 0);
        DX8Wrapper::Draw_Triangles(0, 2, 0, 4);
        // Stage 0 is unbound so it does not keep pointing at a texture the test later releases.
        DX8Wrapper::Set_Texture(0, nullptr);
    }

    // A texture of the file, loaded whole.
    static TextureClass* Load_File_Texture(const std::string& path) {
        auto* texture = new TextureClass(path.c_str(), "", 0);
        Init_And_Load(texture);
        // EXPECT rather than ASSERT, so the texture is still returned and the caller still
        // releases it.
        EXPECT_FALSE(texture->Is_Missing());
        return texture;
    }

    // Draws the texture over the whole view in a new frame and presents it.
    const d3d8core::ScreenImage* Show(BaseTextureClass* texture, float repeats = 1) {
        Begin();
        Draw_Quad(texture, repeats);
        return Present();
    }

    static std::string Write_Bytes(const std::string& name, const std::string& bytes) {
        return Write_File(name.c_str(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // Presents and gives the window's pixel (RGB).
    const d3d8core::ScreenImage* Present() {
        // Presents the frame; every sample point assumes an 800 x 600 view. A null result makes
        // callers stop at ASSERT_NE before they read any pixels.
        DX8Wrapper::End_Scene(true);
        const d3d8core::ScreenImage* screen = d3d8core::Screen(DX8Wrapper::Peek_D3D_Device());
        EXPECT_TRUE(screen != nullptr && screen->width >= 800 && screen->height >= 600);
        return screen != nullptr && screen->width >= 800 ? screen : nullptr;
    }
};

TEST_F(TexturePixelsTest, TextureLoadedFromAFileShowsItsTexels) {
    // The same 2 x 2 image goes through both the Targa loader and the DDS loader.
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
        // Only Draw_Quad has run at this point, so the texture must have become initialised and
        // loaded by being drawn.
        EXPECT_TRUE(texture->Is_Initialized());
        EXPECT_FALSE(texture->Is_Missing());
        const d3d8core::ScreenImage* screen = Present();
        ASSERT_NE(screen, nullptr);
        // A 2 x 2 texture over 800 x 600 gives each texel 400 x 300 pixels, so (200, 150) is the
        // centre of the top-left texel.
        EXPECT_TRUE(Near(screen->At(200, 150) & 0xFFFFFF, RED)) << std::hex << screen->At(200, 150);
        EXPECT_TRUE(Near(screen->At(600, 150) & 0xFFFFFF, GREEN));
        EXPECT_TRUE(Near(screen->At(200, 450) & 0xFFFFFF, BLUE));
        EXPECT_TRUE(Near(screen->At(600, 450) & 0xFFFFFF, WHITE));
        texture->Release_Ref();
        Remove_File(path);
    }
}

// Rows narrower than GL's default row alignment; odd sizes are widened to powers of two by
// nearest sampling. Every texel of the texture shows its source pixel.
TEST_F(TexturePixelsTest, SmallTargaFilesShowTheirPixels) {
    struct Case {
        int Width;
        int Height;
        int Texture_Width;
        int Texture_Height;
    };
    // Each case is source width, height, then the expected texture size; 3 widens to 4.
    const Case cases[] = {{1, 1, 1, 1}, {1, 2, 1, 2}, {2, 1, 2, 1},
                          {3, 1, 4, 1}, {1, 3, 1, 4}, {3, 3, 4, 4}};
    const std::pair<SmallTargaKind, const char*> kinds[] = {
        {SmallTargaKind::TRUE_COLOUR_32, "32-bit"},
        {SmallTargaKind::TRUE_COLOUR_24, "24-bit"},
        {SmallTargaKind::MAPPED, "colour map"},
        {SmallTargaKind::BOTTOM_UP_24, "24-bit bottom row first"}};
    for (const auto& [kind, kind_name] : kinds) {
        for (const Case& size : cases) {
            SCOPED_TRACE(testing::Message()
                         << kind_name << " " << size.Width << "x" << size.Height);
            // The kind number is part of the name so that files from different layouts never
            // collide.
            const std::string path = Write_Bytes("small_" + std::to_string(int(kind)) + "_" +
                                                     std::to_string(size.Width) + "x" +
                                                     std::to_string(size.Height) + ".tga",
                                                 Small_Targa_Bytes(kind, size.Width, size.Height));
            TextureClass* texture = Load_File_Texture(path);
            const d3d8core::ScreenImage* screen = Show(texture);
            ASSERT_NE(screen, nullptr);
            for (int y = 0; y < size.Texture_Height; ++y) {
                for (int x = 0; x < size.Texture_Width; ++x) {
                    // Nearest sampling from 3 to 4 maps texel x = 0, 1, 2, 3 to columns 0, 0, 1, 2
                    // (3 * 3 / 4 = 2); rows are mapped the same way and scaled by the source
                    // width.
                    const int source = y * size.Height / size.Texture_Height * size.Width +
                                       x * size.Width / size.Texture_Width;
                    const uint32_t expected = SMALL_IMAGE_COLOURS[source];
                    // Texel centres fall at (2x + 1) * 400 / width; for width 4, x = 0 samples 100
                    // and x = 3 samples 700.
                    const uint32_t actual = screen->At((2 * x + 1) * 400 / size.Texture_Width,
                                                       (2 * y + 1) * 300 / size.Texture_Height) &
                                            0xFFFFFF;
                    EXPECT_TRUE(Near(actual, expected))
                        << "texel " << x << "," << y << ": " << std::hex << actual << " not "
                        << expected;
                }
            }
            texture->Release_Ref();
            Remove_File(path);
        }
    }
}

// Smaller levels of a chain that reaches one pixel in one direction first: every level holds the
// image's colour, so that a texture drawn far smaller than itself keeps it.
TEST_F(TexturePixelsTest, NarrowTargaFilesKeepTheirColourWhenMinified) {
    // Each size reaches one pixel along one side first; 3 x 1 is also not a power of two.
    const std::pair<int, int> sizes[] = {{1, 2}, {2, 1}, {3, 1}, {1, 4}, {8, 2}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const std::vector<uint32_t> pixels(size_t(width * height), 0xFF000000u | RED);
        const std::string name =
            "narrow_" + std::to_string(width) + "x" + std::to_string(height) + ".tga";
        const std::string path = Write_Targa(name.c_str(), width, height, pixels);
        TextureClass* texture = Load_File_Texture(path);
        // With 1000 repeats across 800 pixels, each copy of the texture covers under one pixel, so
        // its smallest levels are sampled.
        const d3d8core::ScreenImage* screen = Show(texture, 1000);
        ASSERT_NE(screen, nullptr);
        for (const auto& [x, y] : {std::pair{200, 150}, std::pair{600, 450}}) {
            EXPECT_TRUE(Near(screen->At(x, y) & 0xFFFFFF, RED)) << std::hex << screen->At(x, y);
        }
        texture->Release_Ref();
        Remove_File(path);
    }
}

// A DXT file of one block holding an image smaller than the block: the reader's levels are never
// below 4 x 4, so the texture is the whole block.
TEST_F(TexturePixelsTest, DdsImageSmallerThanItsBlockShowsTheWholeBlock) {
    // Colour 0 red, colour 1 blue: the left two columns of the block colour 0, the others 1.
    const std::string block = dds_test::Dxt1_Block(0xF800, 0x001F, 0x50505050u);
    // Both sides are smaller than the 4-pixel block.
    for (const uint32_t side : {1u, 2u}) {
        SCOPED_TRACE(side);
        const std::string path =
            Write_Bytes("small_" + std::to_string(side) + ".dds",
                        dds_test::Dds_Header({.Width = side, .Height = side}) + block);
        TextureClass* texture = Load_File_Texture(path);
        const d3d8core::ScreenImage* screen = Show(texture);
        ASSERT_NE(screen, nullptr);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Four texels across 800 x 600 gives texel centres at 100 + 200x and 75 + 150y.
                const uint32_t actual = screen->At(100 + 200 * x, 75 + 150 * y) & 0xFFFFFF;
                EXPECT_TRUE(Near(actual, x < 2 ? RED : BLUE))
                    << "texel " << x << "," << y << ": " << std::hex << actual;
            }
        }
        texture->Release_Ref();
        Remove_File(path);
    }
}

TEST_F(TexturePixelsTest, MissingFileShowsThePlaceholder) {
    auto* texture = new TextureClass(Temp_Path("absent.tga").c_str(), "", 0);
    Begin();
    Draw_Quad(texture);
    EXPECT_TRUE(texture->Is_Missing());
    const d3d8core::ScreenImage* screen = Present();
    ASSERT_NE(screen, nullptr);
    // The middle of texel rows and columns 8 and 24 of the 128 x 128 placeholder.
    const auto at = [&](int texel_x, int texel_y) {
        // Maps a texel centre to a pixel; texel 8 gives 8.5 * 800 / 128 = 53 across and 39 down.
        return screen->At(int((texel_x + 0.5) * 800 / 128), int((texel_y + 0.5) * 600 / 128)) &
               0xFFFFFF;
    };
    for (const auto& [x, y] :
         {std::pair{8, 8}, std::pair{24, 8}, std::pair{8, 24}, std::pair{40, 100}}) {
        const uint32_t expected = MissingTexture::Pixel_At(x, y) & 0xFFFFFF;
        EXPECT_TRUE(Near(at(x, y), expected)) << x << "," << y << ": " << std::hex << at(x, y);
    }
    // The two texels in the same row must differ, so a flat fill cannot satisfy the checks above.
    EXPECT_FALSE(Near(at(8, 8), at(24, 8)));
    texture->Release_Ref();
}

TEST_F(TexturePixelsTest, RenderTargetWithDepthIsDrawnIntoAndThenDrawn) {
    TextureClass* target = nullptr;
    DepthTextureClass* depth = nullptr;
    // 100 x 100 is requested, and the checks below expect both surfaces widened to 128.
    DX8Wrapper::Create_Render_Target_With_Depth(100, 100, TF_A8R8G8B8, DF_D24S8, target, depth);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(target->Get_Width(), 128);
    EXPECT_EQ(depth->Get_Width(), 128);

    DX8Wrapper::Begin_Scene();
    DX8Wrapper::Set_Render_Target_Texture(target, depth);
    EXPECT_TRUE(DX8Wrapper::Has_Own_Depth());
    // Colour and depth are both cleared into the target; the target is green and the window's
    // later clear is red, so seeing green proves the target was drawn.
    DX8Wrapper::Clear(true, true, Float3Class(0, 1, 0));
    // Rendering goes back to the window before the scene ends, and End_Scene(false) ends the scene
    // without presenting.
    DX8Wrapper::Set_Render_Target(nullptr);
    DX8Wrapper::End_Scene(false);

    Begin(Float3Class(1, 0, 0));
    Draw_Quad(target);
    const d3d8core::ScreenImage* screen = Present();
    ASSERT_NE(screen, nullptr);
    // The window centre must show the target's green, not the red the window was cleared to.
    EXPECT_TRUE(Near(screen->At(400, 300) & 0xFFFFFF, GREEN)) << std::hex << screen->At(400, 300);
    target->Release_Ref();
    depth->Release_Ref();
}

} // namespace
