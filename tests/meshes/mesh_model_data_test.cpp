// The mesh model and its material description: texture-coordinate sharing, merging into the
// alternate set, copy on write, replacement, the material lists, copy maps, gatherers and
// passes, and the reduction of materials into vertex colours.

#include "mesh_model_fixture.h"

#include "device/wrapper/dx8_wrapper.h"
#include "meshes/model/material_copy_map.h"
#include "meshes/model/material_gatherer.h"
#include "meshes/model/material_pass.h"
#include "meshes/model/vertex_color.h"
#include "meshes/renderer/mesh_renderer.h"

using namespace meshmodel;

namespace {

class MeshModelDataTest : public MeshModelTest {
protected:
    // A texture lookup through the fixture's manager; each test releases the textures it asks for.
    TextureClass* Texture(const char* name) { return Manager->Get_Texture(name); }
};

// Coordinate pairs (offset + i, 0.5) for i below count. Coords(5) gives (5, 0.5) through (8, 0.5),
// so different offsets give arrays that do not compare equal.
std::vector<Float2Class> Coords(float offset, int count = 4) {
    std::vector<Float2Class> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(offset + static_cast<float>(i), 0.5f);
    }
    return out;
}

TEST(MeshMaterialSetTest, EqualCoordinatesShareOneArrayAndANinthIsDropped) {
    MeshMaterialSetClass set;
    // Reset takes polygons, vertices and passes: here two, four and four.
    set.Reset(2, 4, 4);
    const std::vector<Float2Class> a = Coords(0);
    set.Add_UV_Array(0, 0, a.data(), 4);
    // The same pairs for pass 3 stage 1 reuse array 0 rather than adding one.
    set.Add_UV_Array(3, 1, a.data(), 4);
    EXPECT_EQ(set.Get_UV_Array_Index(0, 0), 0);
    EXPECT_EQ(set.Get_UV_Array_Index(3, 1), 0);
    EXPECT_EQ(set.Get_UV_Array_Count(), 1);
    // Same bytes, other length: not the same array.
    set.Add_UV_Array(1, 0, a.data(), 3);
    EXPECT_EQ(set.Get_UV_Array_Index(1, 0), 1);
    // Six more distinct arrays, all for pass 2 stage 0, fill indexes 2 to 7, so that stage ends on
    // index 7, the last one added.
    for (int i = 2; i < 8; ++i) {
        const std::vector<Float2Class> c = Coords(static_cast<float>(10 * i));
        set.Add_UV_Array(2, 0, c.data(), 4);
    }
    EXPECT_EQ(set.Get_UV_Array_Count(), 8);
    const std::vector<Float2Class> ninth = Coords(1000);
    // A ninth distinct array is dropped, and the stage that asked for it reads -1.
    set.Add_UV_Array(2, 1, ninth.data(), 4);
    EXPECT_EQ(set.Get_UV_Array_Index(2, 1), -1);
    // Asking for it on a stage that already holds an array leaves that stage's index at 7.
    set.Add_UV_Array(2, 0, ninth.data(), 4);
    EXPECT_EQ(set.Get_UV_Array_Index(2, 0), 7);
}

// An array handed over with its reference is kept when stored and released otherwise: equal to
// one held, for a pass outside the set, or with every slot taken.
TEST(MeshMaterialSetTest, HandedOverCoordinatesKeepOrReleaseTheirReference) {
    // Each array holds the reference handed to the set plus the test's own, so Num_Refs is 2
    // before the hand-over.
    const auto made = [](float offset) {
        const std::vector<Float2Class> pairs = Coords(offset);
        auto* array = new SharedUVArrayClass(4);
        std::copy(pairs.begin(), pairs.end(), array->Get_Array());
        array->Update_CRC();
        array->Add_Ref(); // the test's own, to watch the count
        return array;
    };
    MeshMaterialSetClass set;
    set.Reset(2, 4, 2);
    SharedUVArrayClass* stored = made(0);
    // Stored: the set keeps the handed reference, so the count stays at 2.
    set.Take_UV_Array(0, 0, stored);
    EXPECT_EQ(stored->Num_Refs(), 2);
    EXPECT_EQ(set.Peek_Stage_UV_Array(0, 0), stored);
    SharedUVArrayClass* equal = made(0);
    // Contents equal to stored's: the handed reference is released and the stage points at stored.
    set.Take_UV_Array(1, 1, equal);
    EXPECT_EQ(equal->Num_Refs(), 1);
    EXPECT_EQ(set.Peek_Stage_UV_Array(1, 1), stored);
    SharedUVArrayClass* outside = made(5);
    // Pass 4 is outside a two-pass set, so the array is released without being stored.
    set.Take_UV_Array(4, 0, outside);
    EXPECT_EQ(outside->Num_Refs(), 1);
    // Seven fillers take slots 1 to 7. Each filler's test reference is dropped at once, leaving
    // the set as its only holder.
    for (int i = 1; i < 8; ++i) {
        SharedUVArrayClass* filler = made(static_cast<float>(10 * i));
        set.Take_UV_Array(1, 0, filler);
        filler->Release_Ref();
    }
    SharedUVArrayClass* ninth = made(1000);
    // All eight slots are taken: the ninth is released, and stage (1, 0) keeps the last filler's
    // index 7.
    set.Take_UV_Array(1, 0, ninth);
    EXPECT_EQ(ninth->Num_Refs(), 1);
    EXPECT_EQ(set.Get_UV_Array_Index(1, 0), 7);
    // Releases the test's own references; stored still has the set's.
    for (SharedUVArrayClass* array : {stored, equal, outside, ninth}) {
        array->Release_Ref();
    }
}

TEST(MeshMaterialSetTest, AccessorsRefuseIndexesOutsideTheSet) {
    MeshMaterialSetClass set;
    // One pass, two polygons and three vertices, so vertex 3, vertex -1, polygon 2 and passes 4
    // and -1 all lie outside it.
    set.Reset(2, 3, 1);
    auto* material = new LightingMaterialClass();
    set.Set_Single_Material(material, 4);
    set.Set_Material(3, material, 0);
    set.Set_Material(-1, material, 0);
    set.Set_Shader(2, ShaderBitsClass(), 0);
    set.Set_Single_Shader(ShaderBitsClass(), -1);
    // None of the refused calls took a reference.
    EXPECT_EQ(material->Num_Refs(), 1);
    EXPECT_EQ(set.Peek_Material(0, 7), nullptr);
    // An out-of-range read gives a zero word rather than failing.
    EXPECT_EQ(set.Get_Shader(0, 9).Get_Bits(), 0u);
    EXPECT_EQ(set.Get_UV_Array_Index(0, 2), -1);
    // Index 2 lies outside the set, so no array is made even with the create flag set.
    EXPECT_EQ(set.Get_Texture_Array(0, 2, true), nullptr);
    EXPECT_FALSE(set.Has_Shader_Array(0));
    EXPECT_TRUE(set.Is_Empty());
    // Words alone leave a set empty.
    set.Set_Single_Shader(ShaderBitsClass(), 0);
    set.Set_Shader(1, ShaderBitsClass(), 0);
    EXPECT_TRUE(set.Is_Empty());
    set.Set_Material(2, material, 0);
    EXPECT_FALSE(set.Is_Empty());
    // The valid call took exactly one reference.
    EXPECT_EQ(material->Num_Refs(), 2);
    material->Release_Ref();
}

// Passes after the first read as cleared until something is set in them; what is set in them
// goes with a copy and leaves with a reset, words alone included.
TEST_F(MeshModelDataTest, LaterPassesReadClearedUntilSetAndFollowCopiesAndResets) {
    const auto expect_cleared = [](const MeshMaterialSetClass& set, int pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(set.Get_Single_Shader(pass).Get_Bits(), 0u);
        EXPECT_EQ(set.Get_Shader(0, pass).Get_Bits(), 0u);
        EXPECT_EQ(set.Peek_Single_Texture(pass, 1), nullptr);
        EXPECT_EQ(set.Peek_Single_Material(pass), nullptr);
        EXPECT_EQ(set.Peek_Material_Array(pass), nullptr);
        EXPECT_EQ(set.Get_UV_Array_Index(pass, 0), -1);
        EXPECT_EQ(set.Get_Diffuse_Source(pass), COLOR_SOURCE_MATERIAL);
        EXPECT_EQ(set.Get_Emissive_Source(pass), COLOR_SOURCE_MATERIAL);
    };
    MeshMaterialSetClass set;
    set.Reset(2, 3, 4);
    // On a fresh set, every pass after 0 up to MAX_PASSES reads as cleared.
    for (int pass = 1; pass < MeshMaterialSetClass::MAX_PASSES; ++pass) {
        expect_cleared(set, pass);
    }
    TextureClass* texture = Texture("later.tga");
    auto* material = new LightingMaterialClass();
    // Values are set only in passes 2 and 3, so pass 1 stays cleared.
    set.Set_Single_Texture(texture, 2, 1);
    set.Set_Material(1, material, 3);
    set.Set_Single_Shader(ShaderBitsClass(0x55), 3);
    set.Set_Diffuse_Source(3, COLOR_SOURCE_COLOR1);
    const std::vector<Float2Class> pairs = Coords(0, 3);
    set.Add_UV_Array(3, 0, pairs.data(), 3);
    expect_cleared(set, 1);
    EXPECT_FALSE(set.Is_Empty());

    // The copy shares texture and material pointers but has its own per-vertex material array, so
    // the material's count is 3: the test's, the set's and the copy's.
    const MeshMaterialSetClass copy(set);
    EXPECT_EQ(copy.Peek_Single_Texture(2, 1), texture);
    EXPECT_EQ(copy.Peek_Material(1, 3), material);
    EXPECT_NE(copy.Peek_Material_Array(3), set.Peek_Material_Array(3));
    EXPECT_EQ(copy.Get_Single_Shader(3).Get_Bits(), 0x55u);
    EXPECT_EQ(copy.Get_Diffuse_Source(3), COLOR_SOURCE_COLOR1);
    EXPECT_EQ(copy.Get_UV_Array_Index(3, 0), 0);
    EXPECT_EQ(material->Num_Refs(), 3);

    // A reset drops the set's reference, leaving 2.
    set.Reset(2, 3, 4);
    for (int pass = 1; pass < MeshMaterialSetClass::MAX_PASSES; ++pass) {
        expect_cleared(set, pass);
    }
    EXPECT_TRUE(set.Is_Empty());
    EXPECT_EQ(material->Num_Refs(), 2);
    // Words alone in a later pass, then a reset.
    set.Set_Single_Shader(ShaderBitsClass(0x7), 2);
    EXPECT_TRUE(set.Is_Empty());
    set.Reset(2, 3, 4);
    expect_cleared(set, 2);
    material->Release_Ref();
    texture->Release_Ref();
}
TEST_F(MeshModelDataTest, MergeTakesTheSecondarySetsDataOverTheBase) {
    MeshMaterialSetClass base;
    // Base has two passes and over has one; the merged set keeps two.
    base.Reset(2, 4, 2);
    MeshMaterialSetClass over;
    over.Reset(2, 4, 1);
    auto* base_material = new LightingMaterialClass();
    auto* over_material = new LightingMaterialClass();
    TextureClass* base_texture = Texture("base.tga");
    TextureClass* over_texture = Texture("over.tga");
    const std::vector<Float2Class> a = Coords(0);
    const std::vector<Float2Class> b = Coords(5);
    base.Set_Single_Material(base_material, 0);
    base.Set_Single_Material(base_material, 1);
    base.Set_Single_Texture(base_texture, 0, 0);
    base.Set_Single_Texture(base_texture, 1, 0);
    base.Set_Single_Shader(ShaderBitsClass(0x1234), 0);
    base.Add_UV_Array(0, 0, a.data(), 4);
    base.Add_UV_Array(1, 0, b.data(), 4);
    // Creates pass 0's colour array in base; the merged set points at that same array.
    base.Get_Color_Array(0, true);
    base.Set_Diffuse_Source(1, COLOR_SOURCE_COLOR1);
    over.Set_Single_Material(over_material, 0);
    // Over gives polygon 1 a per-polygon texture in pass 0 stage 0, which replaces base's single
    // texture there.
    over.Set_Texture(1, over_texture, 0, 0);
    over.Add_UV_Array(0, 0, b.data(), 4);
    over.Set_Single_Shader(ShaderBitsClass(0x5678), 0);
    over.Set_Diffuse_Source(0, COLOR_SOURCE_COLOR2);

    MeshMaterialSetClass merged;
    merged.Merge(base, over);
    EXPECT_EQ(merged.Get_Pass_Count(), 2);
    EXPECT_EQ(merged.Peek_Color_Array(0), base.Peek_Color_Array(0));
    // Over's coordinates first; base's second array found there by checksum.
    EXPECT_EQ(merged.Get_UV_Array_Count(), 1);
    EXPECT_EQ(merged.Get_UV_Array_Index(0, 0), 0);
    EXPECT_EQ(merged.Get_UV_Array_Index(1, 0), 0);
    // Pass 0 stage 0 now holds over's per-polygon textures, so there is no single texture, while
    // pass 1 keeps base's.
    EXPECT_EQ(merged.Peek_Single_Texture(0, 0), nullptr);
    EXPECT_EQ(merged.Peek_Texture(1, 0, 0), over_texture);
    EXPECT_EQ(merged.Peek_Single_Texture(1, 0), base_texture);
    // The word is base's 0x1234; over's 0x5678 is not taken.
    EXPECT_EQ(merged.Get_Single_Shader(0).Get_Bits(), 0x1234u);
    // Colour sources come from over where over set one (pass 0) and from base in pass 1.
    EXPECT_EQ(merged.Get_Diffuse_Source(0), COLOR_SOURCE_COLOR2);
    EXPECT_EQ(merged.Get_Diffuse_Source(1), COLOR_SOURCE_COLOR1);
    EXPECT_EQ(merged.Peek_Single_Material(0), over_material);
    // Without over's material the pass gets a copy of base's.
    ASSERT_NE(merged.Peek_Single_Material(1), nullptr);
    EXPECT_NE(merged.Peek_Single_Material(1), base_material);
    base_material->Release_Ref();
    over_material->Release_Ref();
    base_texture->Release_Ref();
    over_texture->Release_Ref();
}

TEST_F(MeshModelDataTest, ACopiedModelChangesItsOwnMaterialsAndSharesTextures) {
    MeshDataClass* source = Load_Model(Mesh_File([&](ModelWriter& w) {
        w.Geometry(Quad());
        w.Material_Info(1, 2, 0, 1);
        MaterialDesc other;
        other.Name = "other";
        w.Materials({MaterialDesc{}, other});
        w.Textures({"hull.tga"});
        w.Pass([&] {
            // Pass 0 takes material id 1, so both models' pass 0 material is named other.
            w.Data(0x39, U32s({1}));
            w.Stage([&] { w.Data(0x49, U32s({0})); });
        });
    }));
    ASSERT_EQ(source->Num_Refs(), 1);
    LightingMaterialClass* source_material = source->Peek_Current_Set().Peek_Single_Material(0);
    TextureClass* texture = source->Peek_Current_Set().Peek_Single_Texture(0, 0);
    const int texture_refs = texture->Num_Refs();

    // Copy on write: a second holder copies before it changes anything.
    auto* copy = new MeshDataClass(*source);
    // Get_Material_List gives a reference. The copy's list is its own, with cloned materials and
    // the same texture pointers.
    MaterialListClass* list = copy->Get_Material_List();
    EXPECT_NE(list, source->Peek_Material_List());
    ASSERT_EQ(list->Material_Count(), 2);
    EXPECT_NE(list->Peek_Material(1), source->Peek_Material_List()->Peek_Material(1));
    EXPECT_EQ(list->Peek_Texture(0), texture);
    list->Release_Ref();
    LightingMaterialClass* copy_material = copy->Peek_Current_Set().Peek_Single_Material(0);
    ASSERT_NE(copy_material, nullptr);
    EXPECT_NE(copy_material, source_material);
    EXPECT_STREQ(copy_material->Get_Name(), "other");
    EXPECT_EQ(copy->Peek_Current_Set().Peek_Single_Texture(0, 0), texture);
    // The copy adds references to the shared texture; releasing it brings the count back to
    // texture_refs.
    EXPECT_GT(texture->Num_Refs(), texture_refs);

    copy_material->Set_Diffuse_Color(0.25f, 0.5f, 0.75f);
    // Changing the copy's material leaves the source's diffuse red at its loaded 1.0.
    EXPECT_FLOAT_EQ(source_material->Get_Diffuse_Color().x, 1.0f);
    // The geometry stays shared until made unique.
    EXPECT_EQ(copy->Get_Vertices(), source->Get_Vertices());
    copy->Make_Geometry_Unique();
    copy->Get_Vertices()[0] = Float3Class(9, 9, 9);
    // After Make_Geometry_Unique the copy writes to its own vertices, and the source's vertex 0
    // keeps x = 0.
    EXPECT_FLOAT_EQ(source->Get_Vertices()[0].x, 0.0f);
    copy->Release_Ref();
    EXPECT_EQ(texture->Num_Refs(), texture_refs);
    source->Release_Ref();
}

TEST_F(MeshModelDataTest, AlternateSetsSwitchOnlyWhenPresentAndReplacementsFollowTheCurrentSet) {
    MeshDataClass* model = Load_Model(Mesh_File([&](ModelWriter& w) { w.Geometry(Quad()); }));
    const int invalidations = DX8MeshRenderer::Get_Invalidation_Count();
    // No alternate set was loaded, so the switch is refused and the renderer is not invalidated.
    model->Use_Alternate_Materials(true);
    EXPECT_FALSE(model->Is_Using_Alternate_Materials());
    EXPECT_EQ(DX8MeshRenderer::Get_Invalidation_Count(), invalidations);

    TextureClass* old_texture = Texture("old.tga");
    TextureClass* new_texture = Texture("new.tga");
    MeshMaterialSetClass& set = model->Peek_Current_Set();
    // Polygons 0 and 1 get per-polygon textures in pass 0 stage 1, and stage 0 gets a single
    // texture, so both kinds of entry are checked after the replacement.
    set.Set_Texture(0, old_texture, 0, 1);
    set.Set_Texture(1, new_texture, 0, 1);
    set.Set_Single_Texture(old_texture, 0, 0);
    model->Replace_Texture(old_texture, new_texture);
    EXPECT_EQ(set.Peek_Texture(0, 0, 1), new_texture);
    EXPECT_EQ(set.Peek_Single_Texture(0, 0), new_texture);
    LightingMaterialClass* old_material = set.Peek_Single_Material(0);
    auto* new_material = new LightingMaterialClass();
    // Replace_Material swaps the pass-0 single material taken from the current set.
    model->Replace_Material(old_material, new_material);
    EXPECT_EQ(set.Peek_Single_Material(0), new_material);
    new_material->Release_Ref();
    old_texture->Release_Ref();
    new_texture->Release_Ref();
    model->Release_Ref();
}

TEST_F(MeshModelDataTest, MaterialListsCopyMapsAndGatherers) {
    auto* list = new MaterialListClass();
    auto* a = new LightingMaterialClass();
    auto* b = new LightingMaterialClass();
    b->Set_Name("b");
    TextureClass* textures[3] = {Texture("one.tga"), Texture("two.tga"), Texture("three.tga")};
    list->Add_Material(a);
    list->Add_Material(b);
    for (TextureClass* t : textures) {
        // Add_Texture returns the new texture's index, which is the count before adding.
        const int index = list->Texture_Count();
        EXPECT_EQ(list->Add_Texture(t), index);
    }
    // Lookups ignore case, and a name not in the list gives -1.
    EXPECT_EQ(list->Find_Texture("TWO.tga"), 1);
    EXPECT_EQ(list->Find_Texture("four.tga"), -1);
    const int refs = textures[2]->Num_Refs();
    // Clone gives new materials with the same names but shares textures, adding one reference to
    // each.
    MaterialListClass* copy = list->Clone();
    EXPECT_EQ(textures[2]->Num_Refs(), refs + 1);
    ASSERT_EQ(copy->Material_Count(), 2);
    EXPECT_NE(copy->Peek_Material(1), b);
    EXPECT_STREQ(copy->Peek_Material(1)->Get_Name(), "b");
    {
        // The map pairs each material of list with the copy's material at the same position.
        // Repeated lookups agree, textures map to themselves, and nullptr or a material outside
        // list maps to nullptr.
        MaterialCopyMapClass map(list, copy);
        EXPECT_EQ(map.Map_Material(b), copy->Peek_Material(1));
        EXPECT_EQ(map.Map_Material(b), copy->Peek_Material(1));
        EXPECT_EQ(map.Map_Texture(textures[0]), textures[0]);
        EXPECT_EQ(map.Map_Material(nullptr), nullptr);
        auto* stranger = new LightingMaterialClass();
        EXPECT_EQ(map.Map_Material(stranger), nullptr);
        stranger->Release_Ref();
    }
    copy->Release_Ref();
    // Releasing the copy gives back the reference Clone added.
    EXPECT_EQ(textures[2]->Num_Refs(), refs);

    auto* model = new MeshDataClass();
    // Four polygons, four vertices, one pass.
    model->Reset(4, 4, 1);
    MeshMaterialSetClass& set = model->Peek_Current_Set();
    // Texture picks per polygon: three polygons use one.tga and polygon 2 uses two.tga, so there
    // are two distinct textures.
    const int polygon_textures[] = {0, 0, 1, 0};
    for (int32_t v = 0; v < 4; ++v) {
        set.Set_Material(v, a, 0);
    }
    for (int32_t p = 0; p < 4; ++p) {
        set.Set_Texture(p, textures[polygon_textures[p]], 0, 0);
    }
    MaterialGathererClass gatherer;
    // The gatherer collects each distinct material, word and texture once, textures in first-seen
    // order: one.tga at 0, two.tga at 1, and three.tga absent.
    gatherer.Gather(*model);
    EXPECT_EQ(gatherer.Get_Material_Count(), 1);
    EXPECT_EQ(gatherer.Get_Shader_Count(), 1);
    ASSERT_EQ(gatherer.Get_Texture_Count(), 2);
    EXPECT_EQ(gatherer.Get_Texture(0), textures[0]);
    EXPECT_EQ(gatherer.Get_Texture(1), textures[1]);
    EXPECT_EQ(gatherer.Find_Texture(textures[2]), -1);
    model->Release_Ref();
    for (TextureClass* t : textures) {
        t->Release_Ref();
    }
    a->Release_Ref();
    b->Release_Ref();
    list->Release_Ref();
}

TEST_F(MeshModelDataTest, MaterialPassesWriteThePendingStateOnce) {
    auto* pass = new MaterialPassClass();
    // A new pass starts with a zero word, Draw_On_Translucent 1 and no limit box.
    EXPECT_EQ(pass->Get_Shader().Get_Bits(), 0u);
    EXPECT_EQ(pass->Draw_On_Translucent, 1);
    EXPECT_EQ(pass->Limit_Box, nullptr);
    auto* material = new LightingMaterialClass();
    pass->Set_Material(material);
    pass->Set_Shader(ShaderBitsClass::Preset_Additive);
    // Apply writes the material and word into the wrapper's pending state.
    pass->Apply();
    DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    EXPECT_EQ(pending.Material, material);
    EXPECT_EQ(pending.Shader.Get_Bits(), pass->Get_Shader().Get_Bits());
    DX8Wrapper::Clear_Shader_Reapply_Flag();
    // Clearing the reapply flag and the dirty bits lets the next Apply show whether it marks
    // anything.
    pending.Dirty = 0;
    // Nothing changed since the last Apply, so neither changed bit is set.
    pass->Apply();
    EXPECT_EQ(pending.Dirty &
                  (DeviceStateBlock::MATERIAL_CHANGED | DeviceStateBlock::SHADER_CHANGED),
              0u);
    // While the force-apply flag is set the word is marked again.
    DX8Wrapper::Request_Shader_Reapply();
    pass->Apply();
    EXPECT_NE(pending.Dirty & DeviceStateBlock::SHADER_CHANGED, 0u);
    // The pending state belongs to the wrapper and outlives this test. It is returned to no
    // material and a default word, with no dirty bits, before the material is released.
    DX8Wrapper::Set_Material(nullptr);
    DX8Wrapper::Set_Shader(ShaderBitsClass());
    pending.Dirty = 0;
    material->Release_Ref();
    pass->Release_Ref();
}

TEST_F(MeshModelDataTest, OnlyLitModelsOrNormalReadingMappersNeedNormals) {
    auto* model = new MeshDataClass();
    model->Reset(1, 3, 1);
    // A fresh model after Reset needs normals.
    EXPECT_TRUE(model->Needs_Vertex_Normals());
    // With PRELIT_MODE_1 set, it no longer needs them.
    model->Set_Flags(MeshDataClass::PRELIT_MODE_1, true);
    EXPECT_FALSE(model->Needs_Vertex_Normals());
    model->Release_Ref();
}

TEST_F(MeshModelDataTest, RenderLinksJoinTheirModelsListAndLeaveItWithTheModel) {
    auto* model = new MeshDataClass();
    // The constructor puts the new link at the head of the model's list. The 6 and 12 read back
    // below as Index_Count and Vertex_Offset.
    auto* link = new MeshRenderLinkClass(6, model, nullptr, 12, 30, 0);
    EXPECT_EQ(model->Peek_Render_Links().Peek_Head(), link);
    // A copied model does not take the source's links.
    auto* other = new MeshDataClass(*model);
    EXPECT_TRUE(other->Peek_Render_Links().Is_Empty());
    // Copying a link for another model keeps its counts and joins that model's list.
    auto* copied = new MeshRenderLinkClass(*link, other);
    EXPECT_EQ(copied->Index_Count, 6);
    EXPECT_EQ(copied->Vertex_Offset, 12);
    EXPECT_EQ(other->Peek_Render_Links().Peek_Head(), copied);
    // Deleting a link unlinks it from its model.
    delete link;
    EXPECT_TRUE(model->Peek_Render_Links().Is_Empty());
    // A model going away withdraws from the mesh renderer, which deletes its links (copied too).
    other->Release_Ref();
    model->Release_Ref();
}

// Reduction: one pass over a set with colour array 0, diffuse source 1.
struct ReductionCase {
    const char* Name;
    Float3Class Diffuse;
    Float3Class Ambient;
    Float3Class Emissive;
    float Opacity;
    uint32_t Color; // before
    uint32_t Expected;
    ColorSourceType Ambient_Source, Diffuse_Source, Emissive_Source;
    bool Lighting;
};

TEST(MeshReductionTest, MaterialColoursFoldIntoVertexColours) {
    const Float3Class black(0, 0, 0);
    // Worked case: 0xFF808080 with diffuse (1, 0, 0) and opacity 0.5. Alpha 0xFF × 0.5 becomes
    // 0x7F, red 0x80 × 1 stays 0x80, green and blue go to 0, giving 0x7F800000. In the
    // ambient-only case, 0xC8 × 0.5 gives 0x64 per channel.
    const ReductionCase cases[] = {
        {"diffuse only", Float3Class(1, 0, 0), black, black, 0.5f, 0xFF808080, 0x7F800000,
         COLOR_SOURCE_MATERIAL, COLOR_SOURCE_COLOR1, COLOR_SOURCE_MATERIAL, true},
        {"diffuse and ambient", Float3Class(1, 1, 1), Float3Class(1, 1, 1), black, 1.0f, 0xFF204060,
         0xFF204060, COLOR_SOURCE_COLOR1, COLOR_SOURCE_COLOR1, COLOR_SOURCE_MATERIAL, true},
        {"ambient only", black, Float3Class(0.5f, 0.5f, 0.5f), black, 1.0f, 0xFFC8C8C8, 0xFF646464,
         COLOR_SOURCE_COLOR1, COLOR_SOURCE_MATERIAL, COLOR_SOURCE_MATERIAL, true},
        {"emissive only", black, black, Float3Class(0.5f, 0.5f, 0.5f), 1.0f, 0xFFC8C8C8, 0xFF646464,
         COLOR_SOURCE_MATERIAL, COLOR_SOURCE_COLOR1, COLOR_SOURCE_MATERIAL, false},
        {"diffuse and emissive", Float3Class(1, 0, 0), black, Float3Class(1, 1, 1), 0.5f,
         0xFF808080, 0xFF808080, COLOR_SOURCE_MATERIAL, COLOR_SOURCE_COLOR1, COLOR_SOURCE_COLOR2,
         true},
    };
    for (const ReductionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshMaterialSetClass set;
        set.Reset(1, 2, 1);
        auto* m = new LightingMaterialClass();
        m->Set_Diffuse_Color(c.Diffuse);
        m->Set_Ambient_Color(c.Ambient);
        m->Set_Emissive_Color(c.Emissive);
        m->Set_Diffuse_Alpha(c.Opacity);
        set.Set_Single_Material(m, 0);
        // The create flag makes the array on the first call; the second call fetches the same one.
        set.Get_Color_Array(0, true)->Get_Array()[0] = c.Color;
        set.Get_Color_Array(0)->Get_Array()[1] = c.Color;
        set.Set_Diffuse_Source(0, COLOR_SOURCE_COLOR1);
        // In every case the set's emissive source is expected to read MATERIAL after the bake.
        set.Set_Emissive_Source(0, COLOR_SOURCE_COLOR2);
        set.Bake_Vertex_Colors(true);
        EXPECT_EQ((*set.Peek_Color_Array(0))[1], c.Expected);
        EXPECT_EQ(set.Get_Emissive_Source(0), COLOR_SOURCE_MATERIAL);
        EXPECT_EQ(m->Get_Ambient_Color_Source(), c.Ambient_Source);
        EXPECT_EQ(m->Get_Diffuse_Color_Source(), c.Diffuse_Source);
        EXPECT_EQ(m->Get_Emissive_Color_Source(), c.Emissive_Source);
        // Lighting ends off only in the emissive-only case.
        EXPECT_EQ(m->Get_Lighting(), c.Lighting);
        m->Release_Ref();
    }
}

// Per-vertex materials over a large colour array: each vertex folds with its own material,
// however many materials take turns (more than are kept at once) and where vertices have none.
TEST(MeshReductionTest, LargeArraysFoldEachVertexWithItsMaterial) {
    constexpr int32_t VERTICES = 3000;
    struct Case {
        const char* Name;
        int Materials;
        int Run; // vertices in a row with one material
        int Gap; // the vertices v with v % 7 == Gap have no material (none for -1)
    };
    const Case cases[] = {
        {"two in turn", 2, 1, -1},
        {"three in turn with gaps", 3, 1, 3},
        {"two in turn with gaps from the first vertex on", 2, 1, 0},
        {"six in turn", 6, 1, 3},
        {"six in runs", 6, 400, -1},
        {"three in runs that end within a block", 3, 250, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshMaterialSetClass set;
        // One polygon, 3000 vertices, one pass.
        set.Reset(1, VERTICES, 1);
        std::vector<LightingMaterialClass*> materials;
        for (int i = 0; i < c.Materials; ++i) {
            auto* m = new LightingMaterialClass();
            m->Set_Diffuse_Color(0.1f + 0.15f * float(i), 0.9f - 0.1f * float(i), 0.5f);
            m->Set_Ambient_Color(0, 0, 0);
            m->Set_Diffuse_Alpha(1.0f - 0.12f * float(i));
            materials.push_back(m);
        }
        std::vector<uint32_t> before(VERTICES);
        std::vector<LightingMaterialClass*> at(VERTICES);
        uint32_t* colors = set.Get_Color_Array(0, true)->Get_Array();
        for (int32_t v = 0; v < VERTICES; ++v) {
            // Each vertex gets its own starting colour, kept in before for computing the expected
            // value.
            before[v] = colors[v] = 0x9E3779B9u * uint32_t(v + 1);
            // v / Run picks the run and % Materials the material, so with Run 400 and six
            // materials vertex 850 takes material 2. Vertices whose v % 7 equals Gap get no
            // material.
            at[v] = v % 7 == c.Gap ? nullptr : materials[size_t(v / c.Run % c.Materials)];
            set.Set_Material(v, at[v], 0);
        }
        set.Set_Diffuse_Source(0, COLOR_SOURCE_COLOR1);
        set.Bake_Vertex_Colors(true);
        const uint32_t* after = set.Peek_Color_Array(0)->Get_Array();
        for (int32_t v = 0; v < VERTICES; ++v) {
            // Vertices without a material keep their colour. The others must equal
            // VertexColor::Scale of the old colour by the diffuse colour and alpha, with ambient
            // black.
            uint32_t expected = before[v];
            if (at[v] != nullptr) {
                const Float3Class d = at[v]->Get_Diffuse_Color();
                expected = VertexColor::Scale(
                    before[v], Float4Class(d.x, d.y, d.z, at[v]->Get_Diffuse_Alpha()));
            }
            // ASSERT stops the case at the first mismatched vertex instead of reporting up to
            // 3000.
            ASSERT_EQ(after[v], expected) << v;
        }
        for (LightingMaterialClass* m : materials) {
            EXPECT_EQ(m->Get_Diffuse_Color_Source(), COLOR_SOURCE_COLOR1);
            m->Release_Ref();
        }
    }
}

TEST(MeshReductionTest, PassesWithoutMaterialsOrColoursAndSharedColourArrays) {
    MeshMaterialSetClass set;
    // One polygon, two vertices, two passes, with no materials or colour arrays.
    set.Reset(1, 2, 2);
    set.Set_Emissive_Source(1, COLOR_SOURCE_COLOR2);
    const std::vector<Float2Class> uv = Coords(0, 2);
    set.Add_UV_Array(1, 1, uv.data(), 2);
    // The bake gives each pass a material even though none was set.
    set.Bake_Vertex_Colors(false);
    ASSERT_NE(set.Peek_Single_Material(0), nullptr);
    ASSERT_NE(set.Peek_Single_Material(1), nullptr);
    // Without vertex colours the sources stay; the materials are configured.
    EXPECT_EQ(set.Get_Emissive_Source(1), COLOR_SOURCE_COLOR2);
    EXPECT_EQ(set.Peek_Single_Material(1)->Get_Emissive_Color_Source(), COLOR_SOURCE_COLOR2);
    // Stage 1 of pass 1 reads from the set's first array, index 0.
    EXPECT_EQ(set.Peek_Single_Material(1)->Get_UV_Source(1), 0);
    EXPECT_FALSE(set.Peek_Single_Material(0)->Get_Lighting());

    // A colour array shared with a copy is folded once in each set, not twice in one.
    MeshMaterialSetClass base;
    base.Reset(1, 1, 1);
    auto* red = new LightingMaterialClass();
    red->Set_Diffuse_Color(1, 0, 0);
    red->Set_Ambient_Color(0, 0, 0);
    base.Set_Single_Material(red, 0);
    base.Get_Color_Array(0, true)->Get_Array()[0] = 0xFF808080;
    base.Set_Diffuse_Source(0, COLOR_SOURCE_COLOR1);
    // The copy is made before either bake, so both sets start from the same colour array.
    MeshMaterialSetClass copy(base);
    base.Bake_Vertex_Colors(true);
    copy.Bake_Vertex_Colors(true);
    // 0xFF808080 with diffuse (1, 0, 0): red stays 0x80, green and blue go to 0 and alpha is
    // unchanged, in each set.
    EXPECT_EQ((*base.Peek_Color_Array(0))[0], 0xFF800000u);
    EXPECT_EQ((*copy.Peek_Color_Array(0))[0], 0xFF800000u);
    red->Release_Ref();
}

} // namespace
