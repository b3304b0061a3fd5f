/*
 * Tests the collection render object built from chunked model files. The fixture registers the
 * solid-model loader and loads two solid prototypes, Hull with 100 polygons and Gun with 50. Each
 * test then writes collection chunks that name these solids and creates the collection through the
 * asset manager. The checks cover model lists, placeholders, snap points, cloning, merged bounds,
 * removal of models, malformed chunks and collections that name themselves. BallObject gives a
 * group a model whose sphere can sit anywhere in object space.
 */
#include "../anim_fixtures.h"
#include "../lod_model_files.h"
#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/objects/object_group.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <string>
#include <vector>

namespace {

using lod_files::Builder;
using lod_files::Record;
using lod_files::SolidObject;

class ObjectGroupTest : public anim_fixtures::ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // The solid loader must be registered before Load, or the Hull and Gun records would not
        // become prototypes.
        Manager->Register_Prototype_Loader(&Solids);
        Builder file;
        lod_files::Solid(file, "Hull", 100, 1.0f);
        lod_files::Solid(file, "Gun", 50, 1.0f);
        Load(file);
    }
    // Returns null when the name has no prototype or the prototype is not a collection.
    ObjectGroupClass* Create(const char* name) {
        return dynamic_cast<ObjectGroupClass*>(Manager->Create_Render_Obj(name));
    }
    lod_files::SolidLoader Solids;
};

// A sphere of its own anywhere in object space.
class BallObject : public RenderObjectClass {
public:
    BallObject(Float3Class center, float radius) : Ball(center, radius) {}
    void Get_Local_Bounding_Sphere(BallClass& out) const override { out = Ball; }
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override {
        out = CenterBoxClass(Ball.Center, Float3Class(Ball.Radius, Ball.Radius, Ball.Radius));
    }
    BallClass Ball;
};

TEST_F(ObjectGroupTest, LoadsModelsPlaceholdersAndSnapPoints) {
    Builder file;
    // Missing has no prototype and is dropped, so the group holds Hull and Gun: 2 models with 100
    // + 50 polygons. Dock's twelve values end with the translation 5, 6, 7, and the last list is
    // one snap point.
    lod_files::Collection(file, "Fleet", {"Hull", "Missing", "Gun"},
                          {{"Dock", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7}}}, {1, 2, 3});
    Load(file);
    ObjectGroupClass* fleet = Create("Fleet");
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->Get_Class_Id(), 23);
    EXPECT_STREQ(fleet->Get_Name(), "Fleet");
    ASSERT_EQ(fleet->Get_Sub_Object_Count(), 2);
    EXPECT_EQ(fleet->Get_Polygon_Count(), 150);
    // Get_Sub_Object adds a reference, which the Release_Ref below gives back.
    RenderObjectClass* gun = fleet->Get_Sub_Object(1);
    gun->Set_Hidden(true);
    // Hidden models still count.
    EXPECT_EQ(fleet->Get_Polygon_Count(), 150);
    gun->Release_Ref();

    ASSERT_EQ(fleet->Get_Placeholder_Count(), 1);
    PlaceholderClass dock;
    ASSERT_TRUE(fleet->Get_Placeholder(0, dock));
    EXPECT_STREQ(dock.Name, "Dock");
    EXPECT_EQ(dock.Transform.Get_Translation(), Float3Class(5, 6, 7));
    EXPECT_EQ(dock.Transform[0].x, 1.0f);
    // An index past the placeholder count returns false.
    EXPECT_FALSE(fleet->Get_Placeholder(1, dock));
    ASSERT_EQ(fleet->Get_Snap_Point_Count(), 1);
    Float3Class point;
    fleet->Get_Snap_Point(0, point);
    EXPECT_EQ(point, Float3Class(1, 2, 3));

    // A copy clones the models and shares the snap points.
    RenderObjectClass* copy = fleet->Clone();
    ASSERT_EQ(copy->Get_Sub_Object_Count(), 2);
    RenderObjectClass* original_hull = fleet->Get_Sub_Object(0);
    RenderObjectClass* copied_hull = copy->Get_Sub_Object(0);
    EXPECT_NE(original_hull, copied_hull);
    // Cloned models are new objects owned by the copy, and each has the copy as its container.
    EXPECT_EQ(copied_hull->Get_Container(), copy);
    EXPECT_EQ(copy->Get_Snap_Point_Count(), 1);
    original_hull->Release_Ref();
    copied_hull->Release_Ref();
    copy->Release_Ref();
    fleet->Release_Ref();
}

TEST_F(ObjectGroupTest, BoundsMergeTheModelsSpheres) {
    struct Case {
        float Second_Radius;
        Float3Class Center;
        float Radius;
    } cases[] = {{1.0f, Float3Class(2, 0, 0), 3.0f}, {10.0f, Float3Class(4, 0, 0), 10.0f}};
    for (const Case& c : cases) {
        ObjectGroupClass group;
        BallClass sphere;
        // An empty group's bounds have radius 0.
        group.Update_Local_Bounds();
        group.Get_Local_Bounding_Sphere(sphere);
        EXPECT_EQ(sphere.Radius, 0.0f);
        group.Set_Position(Float3Class(0, 0, 9));
        for (auto* ball : {new BallObject(Float3Class(0, 0, 0), 1.0f),
                           new BallObject(Float3Class(4, 0, 0), c.Second_Radius)}) {
            group.Add_Sub_Object(ball);
            // Add_Sub_Object keeps its own reference, so the test drops the one it got from new.
            ball->Release_Ref();
        }
        group.Get_Local_Bounding_Sphere(sphere);
        EXPECT_EQ(sphere.Center, c.Center);
        EXPECT_FLOAT_EQ(sphere.Radius, c.Radius);
        // The collection's own place is kept.
        EXPECT_EQ(group.Get_Position(), Float3Class(0, 0, 9));
    }
}

TEST_F(ObjectGroupTest, RemovedModelKeepsItsWorldTransform) {
    ObjectGroupClass group;
    RenderObjectClass* hull = Manager->Create_Render_Obj("Hull");
    group.Add_Sub_Object(hull);
    group.Set_Position(Float3Class(3, 4, 5));
    EXPECT_EQ(hull->Get_Position(), Float3Class(3, 4, 5));
    // Removal returns how many models were taken out: 1, then 0 once the hull is gone. The hull
    // keeps the world position it had through the group.
    EXPECT_EQ(group.Remove_Sub_Object(hull), 1);
    EXPECT_EQ(group.Remove_Sub_Object(hull), 0);
    EXPECT_EQ(hull->Get_Container(), nullptr);
    EXPECT_EQ(hull->Get_Position(), Float3Class(3, 4, 5));
    EXPECT_EQ(group.Get_Sub_Object_Count(), 0);
    hull->Release_Ref();
}

TEST_F(ObjectGroupTest, MalformedChunks) {
    struct Case {
        const char* Name;
        Builder File;
        int Models;       // -1: no prototype
        int Placeholders; // read
    };
    std::vector<Case> cases;
    // Chunk 0x420 wraps a collection, 0x421 is its header, 0x422 a model name, 0x423 a placeholder
    // and 0x440 the snap points. Without a header, or with a 31-byte header where the other cases
    // write 32 bytes, no prototype is made.
    cases.push_back({"no header", Builder(), -1, 0});
    cases.back().File.Begin(0x420).Chunk(0x422, Record().Name("Hull", 5).Bytes).End();
    cases.push_back({"short header", Builder(), -1, 0});
    cases.back().File.Begin(0x420).Chunk(0x421, std::vector<uint8_t>(31, 0)).End();
    // A model name with no terminating zero still loads the Hull model.
    cases.push_back({"name without terminator", Builder(), 1, 0});
    cases.back()
        .File.Begin(0x420)
        .Chunk(0x421, Record().U32(0).Name("C", 16).U32(1).U32(0).U32(0).Bytes)
        .Chunk(0x422, Record().Name("Hull", 4).Bytes)
        .End();
    for (uint32_t length : {5u, 0xFFFFFFFFu}) {
        cases.push_back({"placeholder name past its chunk", Builder(), 0, 0});
        Record r;
        r.U32(0);
        for (int i = 0; i < 12; ++i) {
            r.F32(0);
        }
        // The placeholder's name length, 5 or 0xFFFFFFFF, runs past the three name bytes left in
        // the chunk. No placeholder is read, but the prototype is still made.
        r.U32(length).Name("Doc", 3);
        cases.back()
            .File.Begin(0x420)
            .Chunk(0x421, Record().U32(0).Name("C", 16).U32(0xFFFFFFFFu).U32(0).U32(0).Bytes)
            .Chunk(0x423, r.Bytes)
            .End();
    }
    // Thirteen bytes of snap points still yield a prototype, with no models.
    cases.push_back({"short snap points", Builder(), 0, 0});
    cases.back()
        .File.Begin(0x420)
        .Chunk(0x421, Record().U32(0).Name("C", 16).U32(0).U32(0).U32(0).Bytes)
        .Chunk(0x440, std::vector<uint8_t>(13, 0))
        .End();
    for (Case& c : cases) {
        // Removing the previous case's C means each case loads into a manager without it.
        Manager->Delete_Prototype("C");
        Load(c.File);
        ObjectGroupClass* group = Create("C");
        EXPECT_EQ(group != nullptr, c.Models >= 0) << c.Name;
        if (group != nullptr) {
            EXPECT_EQ(group->Get_Sub_Object_Count(), c.Models) << c.Name;
            EXPECT_EQ(group->Get_Placeholder_Count(), c.Placeholders) << c.Name;
            group->Release_Ref();
        }
    }
}

} // namespace

namespace {

// Models that name themselves, directly or through another, end instead of recursing.
TEST_F(ObjectGroupTest, SelfNamingModelsEnd) {
    // Loop names itself, so only Hull stays. Ping holds Pong and Gun, and Pong's single level
    // names Ping and Hull. Pong ends with one model instead of recursing into Ping.
    Builder file;
    lod_files::Collection(file, "Loop", {"Hull", "Loop"});
    lod_files::Collection(file, "Ping", {"Pong", "Gun"});
    lod_files::HLod(file, "Pong", "Arm", {{FLT_MAX, {{0, "Ping"}, {0, "Hull"}}}});
    Load(file);
    ObjectGroupClass* loop = Create("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Get_Sub_Object_Count(), 1);
    loop->Release_Ref();
    ObjectGroupClass* ping = Create("Ping");
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(ping->Get_Sub_Object_Count(), 2);
    RenderObjectClass* pong = ping->Get_Sub_Object(0);
    EXPECT_EQ(pong->Get_Sub_Object_Count(), 1);
    pong->Release_Ref();
    ping->Release_Ref();
}

} // namespace
