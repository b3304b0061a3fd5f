/*
 * Tests the base render object: its flag and collision-type rules, the identity-transform flag and
 * lazily rebuilt bounds, assignment, and sub-object lookup by name. It also covers bits that
 * travel up through containers, transform validation along container chains, ray tests against the
 * bounding sphere, dependency and LOD defaults, and saving through the save-load manager. Holder
 * is the test's container. It keeps raw pointers to its sub-objects without taking references,
 * hands them out with a reference added, and counts calls to Update_Sub_Object_Transforms so the
 * chain test can see which level was updated.
 */
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/matrix/mat34.h"
#include "support/render_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A named object that may hold sub-objects and counts the updates of their transforms.
class Holder : public RenderObjectClass {
public:
    explicit Holder(const char* name = "UNNAMED") : Name(name) {}
    const char* Get_Name() const override { return Name.c_str(); }
    int Get_Sub_Object_Count() const override { return static_cast<int>(Subs.size()); }
    // The caller owns the added reference and must release it.
    RenderObjectClass* Get_Sub_Object(int index) const override {
        Subs[index]->Add_Ref();
        return Subs[index];
    }
    void Update_Sub_Object_Transforms() override { ++Updates; }
    void Hold(RenderObjectClass* sub) {
        Subs.push_back(sub);
        // Setting the container lets the sub-object walk up to this holder. Hold takes no
        // reference, so each held object must outlive the holder's use of it.
        sub->Set_Container(this);
    }
    void Mark_Dirty(bool on) { Set_Flag(SUB_OBJECT_TRANSFORMS_DIRTY, on); }

    std::string Name;
    std::vector<RenderObjectClass*> Subs;
    int Updates = 0;
};

TEST(RenderObjectBase, FlagsAndCollisionType) {
    RenderObjectClass object;
    // Bit 0 of the collision type is always set and only the low 8 bits are kept, so 0 reads back
    // as 1 and 0x1FE as 0xFE | 1 = 0xFF.
    EXPECT_EQ(object.Get_Collision_Type(), 1);
    EXPECT_TRUE(object.Is_Shown());
    // An object counts as visible only once it is marked in view, and anim-hidden turns that off
    // again.
    EXPECT_EQ(object.Is_In_View(), 0);
    EXPECT_FALSE(object.Is_Visible());
    object.Set_Collision_Type(0);
    EXPECT_EQ(object.Get_Collision_Type(), 1);
    object.Set_Collision_Type(0x1FE);
    EXPECT_EQ(object.Get_Collision_Type(), 0xFF);
    object.Set_In_View(true);
    EXPECT_TRUE(object.Is_Visible());
    object.Set_Anim_Hidden(true);
    EXPECT_FALSE(object.Is_Visible());
    EXPECT_STREQ(object.Get_Name(), "UNNAMED");
}

TEST(RenderObjectBase, TransformIdentityFlagAndLazyBounds) {
    RenderObjectClass object;
    object.Set_Transform(Mat34Class::IDENTITY);
    EXPECT_TRUE(object.Is_Transform_Identity());
    Mat34Class negative_zero = Mat34Class::IDENTITY;
    // Negative zero compares equal to 0.0f, yet the identity flag stays clear, so the check tells
    // the two apart.
    negative_zero[0].y = -0.0f;
    object.Set_Transform(negative_zero);
    EXPECT_FALSE(object.Is_Transform_Identity());

    // Moving the object clears BOUNDS_VALID. The next world-sphere query rebuilds the bounds, a
    // radius-1 sphere at the position, and sets the bit again.
    object.Set_Position(Float3Class(3, 4, 5));
    EXPECT_EQ(object.Get_Flags() & RenderObjectClass::BOUNDS_VALID, 0u);
    const BallClass sphere = object.Get_World_Bounding_Sphere();
    EXPECT_EQ(sphere.Center, Float3Class(3, 4, 5));
    EXPECT_EQ(sphere.Radius, 1.0f);
    EXPECT_NE(object.Get_Flags() & RenderObjectClass::BOUNDS_VALID, 0u);
}

TEST(RenderObjectBase, AssignKeepsTransformAndTranslucency) {
    RenderObjectClass source;
    source.Set_Hidden(true);
    source.Set_Collision_Type(0x0E);
    source.Set_Aux_Value(2.5f);
    source.Set_Translucent(true);
    RenderObjectClass target;
    target.Set_Position(Float3Class(1, 2, 3));
    // Assignment copies the hidden state, the collision type (0x0E gains bit 0) and the aux value.
    // The target keeps its own transform and its translucency.
    target = source;
    EXPECT_TRUE(target.Is_Hidden());
    EXPECT_EQ(target.Get_Collision_Type(), 0x0F);
    EXPECT_EQ(target.Get_Aux_Value(), 2.5f);
    EXPECT_EQ(target.Is_Translucent(), 0);
    EXPECT_EQ(target.Get_Position(), Float3Class(1, 2, 3));
}

TEST(RenderObjectBase, FindSubObjectPrefersTheWholeName) {
    Holder ship("Ship");
    Holder qualified("Ship.Gun");
    Holder plain("gun");
    ship.Hold(&qualified);
    ship.Hold(&plain);
    // Both 'gun' and the part after the dot in 'Ship.Gun' match 'Gun' regardless of case. The
    // whole-name match wins, and the dotted name is found only once the plain one is gone.
    RenderObjectClass* found = ship.Find_Sub_Object("Gun");
    EXPECT_EQ(found, &plain);
    found->Release_Ref();
    ship.Subs.pop_back();
    found = ship.Find_Sub_Object("Gun");
    EXPECT_EQ(found, &qualified);
    found->Release_Ref();
    // Each Find_Sub_Object result carried one added reference, so after both releases the count is
    // back to 1.
    EXPECT_EQ(qualified.Num_Refs(), 1);
}

TEST(RenderObjectBase, SubObjectBitsTravelUp) {
    Holder top;
    Holder middle;
    RenderObjectClass leaf;
    top.Hold(&middle);
    middle.Hold(&leaf);
    leaf.Set_Collision_Type(0x10);
    leaf.Set_Translucent(true);
    // Updating the middle level gathers the leaf's collision bits (0x10 plus the forced 0x01) and
    // its translucency, then passes them on to top.
    middle.Update_Sub_Object_Bits();
    EXPECT_EQ(middle.Get_Collision_Type(), 0x11);
    EXPECT_EQ(top.Get_Collision_Type(), 0x11);
    EXPECT_NE(top.Is_Translucent(), 0);
}

// The dirty bit of each level in turn: the topmost container's own bit counts only when it
// holds the object directly (kept as specified).
TEST(RenderObjectBase, ValidateTransformThroughContainerChains) {
    struct Case {
        int Depth;
        int Dirty; // level marked dirty: 1 the direct container
        int Updates;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 0}, {3, 1, 1}, {3, 2, 1}, {3, 3, 0}};
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Holder>> levels;
        RenderObjectClass leaf;
        RenderObjectClass* child = &leaf;
        for (int i = 0; i < c.Depth; ++i) {
            levels.push_back(std::make_unique<Holder>());
            levels.back()->Hold(child);
            child = levels.back().get();
        }
        // levels[0] holds the leaf directly, and levels.back() is the topmost holder.
        levels[c.Dirty - 1]->Mark_Dirty(true);
        leaf.Validate_Transform();
        EXPECT_EQ(levels.back()->Updates, c.Updates) << c.Depth << " " << c.Dirty;
    }
}

TEST(RenderObjectBase, RaySphereTests) {
    RenderObjectClass object;
    object.Set_Position(Float3Class(0, 0, 10));
    const Float3Class start(0, 0, 0);
    const Float3Class forward(0, 0, 1);
    Float3Class normal;
    RayTestClass ray{&start, &forward, &normal, 5.0f};
    RayTestResultClass result;
    // The unit sphere at z = 10 is first met at distance 9, beyond a ray of length 5, so the test
    // fails. At length 20 the ray hits, and the surface normal faces back along it.
    EXPECT_FALSE(object.Test_Ray_Sphere(ray, result));
    EXPECT_TRUE(result.Hit);
    ray.Max_Length = 20.0f;
    EXPECT_TRUE(object.Test_Ray_Sphere(ray, result));
    EXPECT_FLOAT_EQ(result.Distance, 9.0f);
    EXPECT_EQ(normal, Float3Class(0, 0, -1));
    const Float3Class backward(0, 0, -1);
    RayTestClass behind{&start, &backward, nullptr, 1.0f};
    EXPECT_TRUE(object.Test_Ray_Sphere_Quick(behind, result));
    // The base has no shape: Test_Ray answers through Cast_Ray, which refuses.
    EXPECT_FALSE(object.Test_Ray(ray, result));
}

TEST(RenderObjectBase, DependencyLists) {
    Holder body("Tank.Body");
    DependencyListType list;
    // The dependency is the name's part before the dot plus '.ovm', so 'Tank.Body' gives
    // 'Tank.ovm'. A name without a dot is used whole.
    EXPECT_TRUE(body.Build_Dependency_List(list, true));
    ASSERT_EQ(list.Get_Count(), 1);
    EXPECT_STREQ(list[0], "Tank.ovm");
    RenderObjectClass plain;
    DependencyListType plain_list;
    plain.Build_Dependency_List(plain_list, false);
    EXPECT_STREQ(plain_list[0], "UNNAMED.ovm");
    DependencyListType textures;
    EXPECT_FALSE(plain.Build_Texture_List(textures, true));
    EXPECT_STREQ(RenderObjectClass::Make_Model_File_Name(nullptr), "");
}

TEST(RenderObjectBase, LodDefaults) {
    RenderObjectClass object;
    float values[2];
    float costs[1];
    // With a single level the call returns 0, writes -1 after the first value and a cost of 1e-6,
    // and the object reports one LOD.
    EXPECT_EQ(object.Compute_Lod_Tables(1.0f, values, costs), 0);
    EXPECT_EQ(values[1], -1.0f);
    EXPECT_EQ(costs[0], 1e-6f);
    EXPECT_EQ(object.Get_Lod_Count(), 1);
}

// Saved by name, transform and a key of the save system; a name without a prototype comes back
// as the null object with the saved transform.
TEST(RenderObjectBase, PersistRoundTripFallsBackToTheNullObject) {
    test_support::Install_Render_Hooks();
    OV3DAssetManager manager;
    // A plain name, a 300-character name and an empty name all lack a prototype, so each reloads
    // as the null object.
    for (const std::string& name : {std::string("Gone"), std::string(300, 'L'), std::string()}) {
        Holder saved(name.c_str());
        saved.Set_Position(Float3Class(1, 2, 3));
        MemoryFileClass file;
        ChunkWriterClass writer(&file);
        SaveLoadMgrClass::Begin_Save();
        ASSERT_TRUE(SaveLoadMgrClass::Save_Object(writer, &saved));
        const uint32_t key = SaveLoadMgrClass::Get_Save_Id(&saved);
        SaveLoadMgrClass::End_Save();
        EXPECT_NE(key, 0u);

        MemoryFileClass copy(file.Get_Bytes());
        ChunkReaderClass reader(&copy);
        ASSERT_TRUE(reader.Enter_Chunk());
        // Save_Object wraps the object in a chunk with id 0x10000.
        EXPECT_EQ(reader.Get_Chunk_Id(), 0x10000u);
        const int pairs = SaveLoadMgrClass::Get_Fixup_Pair_Count();
        auto* loaded = dynamic_cast<RenderObjectClass*>(SaveLoadMgrClass::Load_Object(reader));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Get_Class_Id(), RenderObjectClass::CLASSID_NULL);
        EXPECT_EQ(loaded->Get_Position(), Float3Class(1, 2, 3));
        // Loading adds exactly one fixup pair to the manager.
        EXPECT_EQ(SaveLoadMgrClass::Get_Fixup_Pair_Count(), pairs + 1);
        loaded->Release_Ref();
    }
}

} // namespace
