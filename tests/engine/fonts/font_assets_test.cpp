// Fonts through the asset manager: glyph caches shared by face (without regard to case), point
// size and weight; bitmap-font data shared by name, listed, and dropped when unused; instances
// made fresh over the shared data.

#include "tests/meshes/mesh_pixel_fixture.h"

#include "engine/assets/asset_manager.h"
#include "engine/fonts/font3d.h"
#include "engine/fonts/font_chars.h"

using namespace meshpixels;

namespace {

using FontAssets = MeshPixelTest;

TEST_F(FontAssets, GlyphCachesAreSharedByFaceSizeAndWeight) {
    OV3DAssetManager manager;
    FontCharsClass* a = manager.Get_FontChars("DejaVu Sans", 10, false);
    FontCharsClass* b = manager.Get_FontChars("dejavu sans", 10, false);
    FontCharsClass* c = manager.Get_FontChars("DejaVu Sans", 10, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->Num_Refs(), 3); // the list's and two callers'
    EXPECT_TRUE(c->Is_Bold());
    a->Release_Ref();
    b->Release_Ref();
    c->Release_Ref();
    EXPECT_EQ(a->Num_Refs(), 1);
    manager.Release_Font_Chars();
}

TEST_F(FontAssets, BitmapFontDataIsSharedByNameAndDroppedWhenUnused) {
    OV3DAssetManager manager;
    // No such file: the placeholder image is scanned like any other.
    Font3DDataClass* first = manager.Get_Font3DData("nofont.tga");
    ASSERT_NE(first, nullptr);
    Font3DDataClass* again = manager.Get_Font3DData("NoFont.TGA");
    EXPECT_EQ(first, again);
    EXPECT_STREQ(first->Get_Name(), "NOFONT.TGA");
    EXPECT_EQ(first->Num_Refs(), 3);

    auto* instance = manager.Get_Font3DInstance("NOFONT.tga");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Peek_Font_Data(), first);
    instance->Release_Ref();

    AssetIteratorClass* names = manager.Create_Font3DData_Iterator();
    names->First();
    ASSERT_FALSE(names->Is_Done());
    EXPECT_STREQ(names->Current_Item_Name(), "NOFONT.TGA");
    names->Next();
    EXPECT_TRUE(names->Is_Done());

    manager.Release_Unused_Font3DData(); // still held by the callers
    names->First();
    EXPECT_FALSE(names->Is_Done());
    first->Release_Ref();
    again->Release_Ref();
    manager.Release_Unused_Font3DData();
    names->First();
    EXPECT_TRUE(names->Is_Done());
    manager.Release_Iterator(names);
}

} // namespace
