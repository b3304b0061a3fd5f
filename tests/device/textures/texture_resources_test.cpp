/*
 * Checks how textures are made through DX8Wrapper and TextureClass on the card that SetUp starts.
 * A Targa read from a file becomes a managed texture with a full mip chain. On a card that takes
 * palettised textures, a colour-mapped Targa gives the shared MissingTexture placeholder, and so
 * does a file that does not exist. Update_Texture is checked to issue one Direct3D UpdateTexture
 * call, and a texture built from a surface must fill every level of its chain.
 */
#include "texture_fixture.h"

#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"

namespace {

using namespace texture_test;

class TextureResourcesTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // Every test begins on this card; the first test shuts the wrapper down and starts the
        // palette card partway through.
        Start_Texture_Card("Texture Full Card");
    }
};

TEST_F(TextureResourcesTest, TexturesFromFilesAreManagedAndPalettesGetThePlaceholder) {
    const std::string path = Write_Targa("file.tga", 4, 4, std::vector<uint32_t>(16, 0xFF123456));
    IDirect3DTexture8* texture = DX8Wrapper::Create_Texture_From_File(path.c_str(), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture, MissingTexture::Peek());
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Width, 4u);
    // A 4 x 4 image halves to 2 x 2 and then 1 x 1, so its full chain has three levels.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    texture->Release();

    // A colour-mapped Targa: two 24-bit entries, 2 x 2 indices.
    std::vector<uint8_t> mapped = {0, 1, 1, 0,    0, 2, 0,   24,  0, 0, 0, 0, 2, 0,
                                   2, 0, 8, 0x20, 0, 0, 255, 255, 0, 0, 0, 1, 1, 0};
    const std::string palettised = Write_File("mapped.tga", mapped);
    // A card that takes palettised textures keeps the palette: the placeholder stands in.
    DX8Wrapper::Shutdown();
    Start_Texture_Card("Texture Palette Card");
    IDirect3DTexture8* placeholder = DX8Wrapper::Create_Texture_From_File(palettised.c_str(), 0);
    EXPECT_EQ(placeholder, MissingTexture::Peek());
    // The test releases the placeholder and the missing-file result just as it does a real
    // texture, one release for each pointer returned.
    placeholder->Release();
    IDirect3DTexture8* missing =
        DX8Wrapper::Create_Texture_From_File(Temp_Path("gone.tga").c_str(), 0);
    EXPECT_EQ(missing, MissingTexture::Peek());
    missing->Release();
    Remove_File(path);
    Remove_File(palettised);
}

TEST_F(TextureResourcesTest, UpdateTextureCopiesBetweenTheDirect3DTextures) {
    // The source lives in system memory and the destination in the default pool, the pair of pools
    // UpdateTexture copies between.
    auto* source = new TextureClass(8, 8, TF_A8R8G8B8, 1, BaseTextureClass::POOL_SYSTEMMEM);
    auto* destination = new TextureClass(8, 8, TF_A8R8G8B8, 1, BaseTextureClass::POOL_DEFAULT);
    ASSERT_NE(source->Peek_D3D_Texture(), nullptr);
    ASSERT_NE(destination->Peek_D3D_Texture(), nullptr);
    ImageSurfaceClass* level = source->Get_Surface_Level(0);
    ASSERT_NE(level, nullptr);
    level->Set_Pixel(2, 2, 0xFF00FF00);
    level->Release_Ref();
    // The call log is cleared after construction and Set_Pixel, so the count below only holds what
    // Update_Texture itself issued.
    d3d8core::Clear_Calls();
    DX8Wrapper::Update_Texture(source, destination);
    EXPECT_EQ(d3d8core::Count_Calls("UpdateTexture"), 1u);
    source->Release_Ref();
    destination->Release_Ref();
}

TEST_F(TextureResourcesTest, TexturesFromSurfacesFillTheirChain) {
    ImageSurfaceClass surface(8, 8, TF_A8R8G8B8);
    for (int y = 0; y < 8; ++y) {
        surface.Draw_Horizontal_Line(y, 0, 7, 0xFFFF0000);
    }
    auto* texture = new TextureClass(&surface, 0);
    ASSERT_NE(texture->Peek_D3D_Texture(), nullptr);
    // An 8 x 8 surface gives levels of 8, 4, 2 and 1, so four levels.
    EXPECT_EQ(texture->Peek_D3D_Texture()->GetLevelCount(), 4u);
    // Level 3 is the 1 x 1 end of the chain.
    ImageSurfaceClass* smallest = texture->Get_Surface_Level(3);
    ASSERT_NE(smallest, nullptr);
    Float3Class rgb;
    smallest->Get_Pixel(rgb, 0, 0);
    // Every source pixel is opaque red, so any averaging down the chain must still give a red of
    // exactly 1.0.
    EXPECT_EQ(rgb.x, 1.0f);
    smallest->Release_Ref();
    texture->Release_Ref();
}

} // namespace
