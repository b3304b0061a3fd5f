/*
 * Tests TextureClass: how many top levels a reduction skips, construction by name under each
 * card's format rules, loading on first Apply with a placeholder for missing files, reduction at
 * load, switched-off texturing, idle release with extra inactivation allowances, recreation of
 * default-pool textures across device resets, and textures wrapping a D3D texture or made from a
 * surface. Settings and the clock are set through TextureWorld::Set, with SyncTime in
 * milliseconds.
 */
#include "texture_fixture.h"

#include "device/textures/image_surface.h"
#include "device/textures/missing_texture.h"
#include "device/textures/texture_recreate_list.h"
#include "device/textures/texture_table.h"

namespace {

using namespace texture_test;

class TextureClassTest : public TextureTest {};

TEST_F(TextureClassTest, ReductionSkipsTopLevelsOfLargeTexturesOnly) {
    struct Case {
        int width, height, mips, reduction;
        bool large;
        int expected;
    } cases[] = {
        {64, 512, 0, 1, true, 2}, {64, 512, 0, 1, false, 1}, {64, 512, 1, 1, true, 0},
        {16, 512, 0, 3, true, 0}, {64, 64, 0, 1, true, 1},   {512, 512, 2, 3, false, 2},
        {33, 33, 0, 2, false, 2}, {32, 512, 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        // Each case sets both settings before Set_Size, and Get_Reduction is read afterwards. For
        // example, 64x512 with the large-texture setting on gains one step over the same size with
        // it off, while 64x64 does not, and a single level is never reduced.
        TextureWorld::Set(&TextureSettingsStruct::Reduction, c.reduction);
        TextureWorld::Set(&TextureSettingsStruct::LargeTextureExtraReduction, c.large);
        auto* texture = new TextureClass("a.tga", "", c.mips);
        texture->Set_Size(c.width, c.height);
        EXPECT_EQ(texture->Get_Reduction(), c.expected)
            << c.width << "x" << c.height << " mips " << c.mips;
        texture->Release_Ref();
    }
}

TEST_F(TextureClassTest, TexturesByNameStartUnloadedWithTheirFormatRules) {
    Start_Texture_Card("Texture Full Card");
    // The next serial number is read before construction, so it must be the one the texture takes.
    const uint32_t serial = BaseTextureClass::Peek_Next_Serial_Number();
    auto* plain = new TextureClass("Rock.tga", "", 0, TF_UNKNOWN, false);
    EXPECT_EQ(plain->Get_Serial_Number(), serial);
    EXPECT_FALSE(plain->Is_Initialized());
    EXPECT_EQ(plain->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(plain->Get_Pool(), BaseTextureClass::POOL_MANAGED);
    EXPECT_EQ(plain->Get_Inactivation_Time(), BaseTextureClass::DEFAULT_INACTIVATION_TIME);
    EXPECT_STREQ(plain->Get_Texture_Name(), "Rock.tga");

    auto* compressed = new TextureClass("a.dds", "", 0, TF_DXT3, false);
    EXPECT_TRUE(compressed->Is_Compression_Allowed());
    // A bump format the card takes: one level, no compression; one it refuses: the loader decides.
    auto* bump = new TextureClass("b.tga", "", 0, TF_U8V8, true);
    EXPECT_EQ(bump->Get_Mip_Count(), 1);
    EXPECT_FALSE(bump->Is_Compression_Allowed());
    EXPECT_EQ(bump->Get_Mip_Filter(), TextureClass::FILTER_POINT);
    EXPECT_EQ(bump->Get_Texture_Format(), TF_U8V8);
    for (TextureClass* texture : {plain, compressed, bump}) {
        texture->Release_Ref();
    }
    // The device is shut down before the same test starts another card.
    DX8Wrapper::Shutdown();
    Start_Texture_Card("Texture Plain Card");
    auto* refused = new TextureClass("b.tga", "", 0, TF_U8V8, true);
    // On a card that refuses the bump format, the request falls back to TF_UNKNOWN with all
    // levels.
    EXPECT_EQ(refused->Get_Texture_Format(), TF_UNKNOWN);
    EXPECT_EQ(refused->Get_Mip_Count(), 0);
    refused->Release_Ref();
}

TEST_F(TextureClassTest, FirstApplyLoadsTheFileAndAMissingFileShowsThePlaceholder) {
    Start_Texture_Card("Texture Full Card");
    ASSERT_TRUE(MissingTexture::Is_Ready());
    const std::string path = Write_Targa("loaded.tga", 4, 2,
                                         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                          0xFF000000, 0xFF808080, 0xFF102030, 0xFFFFFF00});
    auto* loaded = new TextureClass(path.c_str(), "", 1);
    auto* missing = new TextureClass("no such file.tga", "", 0);
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 1234);
    // Apply binds the texture to the given stage, loading it first; the access time is taken from
    // SyncTime.
    loaded->Apply(0);
    missing->Apply(1);
    EXPECT_TRUE(loaded->Is_Initialized());
    EXPECT_FALSE(loaded->Is_Missing());
    EXPECT_EQ(loaded->Get_Width(), 4);
    EXPECT_EQ(loaded->Get_Height(), 2);
    EXPECT_EQ(loaded->Get_Last_Accessed(), 1234u);
    EXPECT_EQ(DX8Wrapper::Peek_DX8_Texture(0), loaded->Peek_D3D_Base_Texture());
    EXPECT_EQ(Device_State().textures[0], loaded->Peek_D3D_Base_Texture());
    EXPECT_TRUE(missing->Is_Initialized());
    EXPECT_TRUE(missing->Is_Missing());
    EXPECT_EQ(missing->Get_Width(), MissingTexture::SIZE);

    // The texel at (1, 0) of the file is green, through a surface of level 0.
    ImageSurfaceClass* level = loaded->Get_Surface_Level(0);
    ASSERT_NE(level, nullptr);
    Float3Class rgb;
    level->Get_Pixel(rgb, 1, 0);
    EXPECT_EQ(rgb.y, 1.0f);
    EXPECT_EQ(rgb.x, 0.0f);
    level->Release_Ref();
    EXPECT_GT(loaded->Get_Texture_Memory_Usage(), 0);
    // Both stages are unbound before the textures are released.
    TextureClass::Clear_Stage_Texture(0);
    TextureClass::Clear_Stage_Texture(1);
    loaded->Release_Ref();
    missing->Release_Ref();
    Remove_File(path);
}

TEST_F(TextureClassTest, GlobalReductionSkipsTopLevelsOfTheLoadedImage) {
    Start_Texture_Card("Texture Full Card");
    const std::string path = Write_Targa("big.tga", 64, 64, std::vector<uint32_t>(64 * 64, ~0u));
    TextureWorld::Set(&TextureSettingsStruct::Reduction, 1);
    auto* reduced = new TextureClass(path.c_str(), "", 0);
    auto* single = new TextureClass(path.c_str(), "", 1);
    // Reads the width the device texture actually has at level 0, as opposed to Get_Width, which
    // keeps the full size.
    const auto top_width = [](TextureClass* texture) {
        D3DSURFACE_DESC desc{};
        texture->Peek_D3D_Texture()->GetLevelDesc(0, &desc);
        return desc.Width;
    };
    // No thumbnail tells the size before the first load, so that one is whole; later loads are
    // reduced, and the texture keeps the full size, so every later load is reduced alike.
    const struct {
        unsigned width, levels;
    } loads[] = {{64, 7}, {32, 6}, {32, 6}};
    for (const auto& load : loads) {
        Init_And_Load(reduced);
        EXPECT_EQ(top_width(reduced), load.width);
        EXPECT_EQ(reduced->Peek_D3D_Texture()->GetLevelCount(), load.levels);
        EXPECT_EQ(reduced->Get_Width(), 64);
        // Each pass unloads, so the next Init_And_Load reads the file again.
        reduced->Unload();
    }
    // One level: never reduced.
    Init_And_Load(single);
    Init_And_Load(single);
    EXPECT_EQ(top_width(single), 64u);
    reduced->Release_Ref();
    single->Release_Ref();
    Remove_File(path);
}

TEST_F(TextureClassTest, TexturingSwitchedOffMakesTexturesThatNeverLoad) {
    Start_Texture_Card("Texture Full Card");
    TextureWorld::Set(&TextureSettingsStruct::TexturingEnabled, false);
    auto* texture = new TextureClass("rock.tga", "", 0);
    EXPECT_TRUE(texture->Is_Initialized());
    texture->Apply(0);
    EXPECT_EQ(texture->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(DX8Wrapper::Peek_DX8_Texture(0), nullptr);
    texture->Release_Ref();
}

TEST_F(TextureClassTest, IdleTexturesGiveTheirMemoryBackUnlessHeldOrLocked) {
    Start_Texture_Card("Texture Full Card");
    // Both named textures load the same file; locked is made by size and is therefore locked.
    const std::string path = Write_Targa("idle.tga", 2, 2, std::vector<uint32_t>(4, 0xFF336699));
    auto* idle = new TextureClass(path.c_str(), "", 0);
    auto* held = new TextureClass(path.c_str(), "", 0);
    auto* locked = new TextureClass(8, 8, TF_A8R8G8B8, 1);
    Init_And_Load(idle);
    Init_And_Load(held);
    ASSERT_TRUE(idle->Is_Initialized());
    int job_marker = 0;
    auto* job = reinterpret_cast<TextureLoadJobClass*>(&job_marker);
    // While a load task is set, idle release leaves the texture loaded.
    held->Set_Load_Task(job);

    // Used 4 s ago: not idle for its own 20 s, nor for a 5000 ms limit.
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 4000);
    Release_Idle_Textures(5000);
    Release_Idle_Textures(0);
    EXPECT_TRUE(idle->Is_Initialized());
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 6000);
    Release_Idle_Textures(5000);
    // Last used at load, 6 s ago, which is past the 5000 ms limit; the access and unload times
    // both become 6000.
    EXPECT_FALSE(idle->Is_Initialized());
    EXPECT_EQ(idle->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(idle->Get_Last_Accessed(), 6000u);
    EXPECT_EQ(idle->Get_Last_Idle_Unload_Time(), 6000u);
    // A job holds it: it stays, but counts as unloaded at that time.
    EXPECT_TRUE(held->Is_Initialized());
    EXPECT_NE(held->Peek_D3D_Texture(), nullptr);
    EXPECT_EQ(held->Get_Last_Idle_Unload_Time(), 6000u);
    // Locked textures have no inactivation time.
    EXPECT_NE(locked->Peek_D3D_Texture(), nullptr);
    // Three textures exist. The idle one is no longer initialized, so only held and locked count
    // toward the size totals, and the locked 8x8 A8R8G8B8 texture is 256 bytes.
    EXPECT_EQ(Get_Texture_Count(), 3);
    EXPECT_EQ(Get_Locked_Texture_Count(), 1);
    EXPECT_EQ(Get_Initialized_Texture_Count(), 2);
    EXPECT_EQ(Get_Total_Locked_Texture_Size(), 8 * 8 * 4);
    EXPECT_EQ(Get_Total_Texture_Size(),
              held->Get_Texture_Memory_Usage() + locked->Get_Texture_Memory_Usage());
    EXPECT_EQ(Get_Total_Preview_Texture_Size(), 0);

    // Needed again 10 s after the unload: three times its inactivation time more.
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 16000);
    idle->Apply(0);
    EXPECT_FALSE(idle->Is_Initialized()) << "the preview until the loader hands the image over";
    // Apply only starts the load; Flush_Pending finishes it.
    TextureLoader::Flush_Pending();
    EXPECT_TRUE(idle->Is_Initialized());
    // The allowance of 60000 is added to the 20 s inactivation time, so release at 41000 keeps the
    // texture, while 96001 is 80001 past the access at 16000 and unloads it.
    EXPECT_EQ(idle->Get_Extra_Inactivation_Allowance(), 3u * 20000u);
    EXPECT_EQ(idle->Get_Last_Idle_Unload_Time(), 0u);
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 16000 + 25000);
    Release_Idle_Textures(0);
    EXPECT_TRUE(idle->Is_Initialized());
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 16000 + 80001);
    Release_Idle_Textures(0);
    EXPECT_FALSE(idle->Is_Initialized());
    // 30 s later: no allowance added.
    auto* late = new TextureClass(path.c_str(), "", 0);
    Init_And_Load(late);
    late->Set_Last_Idle_Unload_Time(1000);
    late->Unload();
    TextureWorld::Set(&TextureSettingsStruct::SyncTime, 31000);
    late->Init();
    EXPECT_EQ(late->Get_Extra_Inactivation_Allowance(), 0u);

    // The load task is cleared before the textures are released.
    held->Set_Load_Task(nullptr);
    TextureClass::Clear_Stage_Texture(0);
    for (TextureClass* texture : {idle, held, locked, late}) {
        texture->Release_Ref();
    }
    Remove_File(path);
}

TEST_F(TextureClassTest, DefaultPoolTexturesSurviveADeviceReset) {
    Start_Texture_Card("Texture Full Card");
    const int listed = TextureRecreateList::Count();
    auto* target = new TextureClass(64, 64, TF_A8R8G8B8, 1, BaseTextureClass::POOL_DEFAULT, true);
    auto* depth = new DepthTextureClass(64, 64, DF_D24S8);
    auto* managed = new TextureClass(64, 64, TF_A8R8G8B8, 1);
    ASSERT_NE(target->Peek_D3D_Texture(), nullptr);
    ASSERT_NE(depth->Peek_D3D_Texture(), nullptr);
    // Only the render target and the depth texture, both in the default pool, join the recreate
    // list; the managed texture does not.
    EXPECT_EQ(TextureRecreateList::Count(), listed + 2);
    // Bound when the reset comes.
    target->Apply(0);
    const unsigned resets = Device_State().resets;
    EXPECT_TRUE(DX8Wrapper::Reset_Device());
    EXPECT_EQ(Device_State().resets, resets + 1);
    ASSERT_NE(target->Peek_D3D_Texture(), nullptr);
    ASSERT_NE(depth->Peek_D3D_Texture(), nullptr);
    D3DSURFACE_DESC desc{};
    target->Peek_D3D_Texture()->GetLevelDesc(0, &desc);
    // The recreated texture keeps its pool, render-target usage and size.
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(depth->Get_Depth_Format(), DF_D24S8);
    // A second reset works as well: nothing else holds the new textures.
    EXPECT_TRUE(DX8Wrapper::Reset_Device());
    EXPECT_EQ(Device_State().resets, resets + 2);
    target->Release_Ref();
    depth->Release_Ref();
    managed->Release_Ref();
    // Releasing the textures takes them off the list again.
    EXPECT_EQ(TextureRecreateList::Count(), listed);
}

TEST_F(TextureClassTest, WrappedAndSurfaceTexturesAreLockedAndInitialized) {
    Start_Texture_Card("Texture Full Card");
    IDirect3DTexture8* d3d =
        DX8Wrapper::Create_Texture(16, 8, TF_A4R4G4B4, 0, D3DPOOL_MANAGED, false);
    ASSERT_NE(d3d, nullptr);
    auto* wrapped = new TextureClass(d3d);
    // The wrapper keeps its own reference, so the one from Create_Texture is dropped here.
    d3d->Release();
    EXPECT_TRUE(wrapped->Is_Locked());
    EXPECT_TRUE(wrapped->Is_Initialized());
    EXPECT_EQ(wrapped->Get_Texture_Format(), TF_A4R4G4B4);
    EXPECT_EQ(wrapped->Get_Width(), 16);
    EXPECT_EQ(wrapped->Get_Mip_Count(), 5);
    // A locked texture keeps its device texture through Unload.
    wrapped->Unload();
    EXPECT_NE(wrapped->Peek_D3D_Texture(), nullptr);

    ImageSurfaceClass surface(8, 8, TF_A8R8G8B8);
    surface.Set_Pixel(3, 3, 0xFF00FF00);
    // The surface's pixels end up in level 0 of the new texture, as the read below shows.
    auto* from_surface = new TextureClass(&surface, 1);
    EXPECT_EQ(from_surface->Get_Width(), 8);
    EXPECT_EQ(from_surface->Get_Texture_Format(), TF_A8R8G8B8);
    ImageSurfaceClass* level = from_surface->Get_Surface_Level(0);
    ASSERT_NE(level, nullptr);
    Float3Class rgb;
    level->Get_Pixel(rgb, 3, 3);
    EXPECT_EQ(rgb.y, 1.0f);
    level->Release_Ref();
    wrapped->Release_Ref();
    from_surface->Release_Ref();
}

TEST_F(TextureClassTest, HSVShiftUnloadsAndComesWithTheNextLoad) {
    Start_Texture_Card("Texture Full Card");
    const std::string path = Write_Targa("red.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    auto* texture = new TextureClass(path.c_str(), "", 1);
    texture->Init();
    ASSERT_TRUE(texture->Is_Initialized());
    // Setting a shift unloads the texture, and the next Init loads it with the shift applied: red
    // turned by 120 degrees becomes green.
    texture->Set_HSV_Shift(120.0f, 0.0f, 0.0f);
    EXPECT_FALSE(texture->Is_Initialized());
    texture->Init();
    ImageSurfaceClass* level = texture->Get_Surface_Level(0);
    ASSERT_NE(level, nullptr);
    Float3Class rgb;
    level->Get_Pixel(rgb, 0, 0);
    EXPECT_NEAR(rgb.x, 0.0f, 0.01f);
    EXPECT_NEAR(rgb.y, 1.0f, 0.01f);
    level->Release_Ref();
    texture->Release_Ref();
    Remove_File(path);
}

} // namespace
