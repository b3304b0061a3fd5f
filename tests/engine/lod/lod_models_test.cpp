/*
 * Loads solid test models and level-of-detail chunks through the asset manager, then checks two
 * level-of-detail objects. The distance switch picks one model by camera distance. The
 * hierarchical object hangs its level models on tree bones and reports cost and value tables to
 * the budget optimiser. The fixture registers the solid loader and loads the base solids before
 * each test. Every object a test creates goes into Created, whose Releaser entries each drop one
 * reference at teardown. Hierarchical tests follow the frame order Prepare_Lod, then
 * LodBudgetOptimizerClass::Optimize, which applies the chosen levels and empties the optimiser's
 * list.
 */
#include "../anim_fixtures.h"
#include "../lod_model_files.h"
#include "engine/lod/distance_lod.h"
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/lod/lod_hierarchy_def.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_context.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using lod_files::Builder;
using lod_files::LevelSpec;
using lod_files::Record;
using lod_files::SolidObject;

// The arm tree, the solid test models M0 (100 polygons), M1 (400) and M2 (1600), and a
// "Big" solid of radius 10.
class LodModelsTest : public anim_fixtures::ModelFileTest {
protected:
    // The solid loader is registered before Load so the manager can turn these solid chunks into
    // prototypes. "Empty", with no polygons, gives the tests a level that costs nothing.
    void SetUp() override {
        ModelFileTest::SetUp();
        Manager->Register_Prototype_Loader(&Solids);
        Builder file;
        lod_files::Solid(file, "M0", 100, 1.0f);
        lod_files::Solid(file, "M1", 400, 1.0f);
        lod_files::Solid(file, "M2", 1600, 1.0f);
        lod_files::Solid(file, "Empty", 0, 1.0f);
        Load(file);
    }
    void TearDown() override {
        // The optimiser is static and holds a reference to each listed object. Shutting it down
        // first drops those references before the base fixture tears the manager down, and keeps
        // one test's list from reaching the next.
        LodBudgetOptimizerClass::Shutdown();
        ModelFileTest::TearDown();
    }
    // The object made by a prototype, released by the test.
    RenderObjectClass* Create(const char* name) {
        // An unknown name gives null; only real objects are queued, each with the one reference
        // the manager handed back.
        RenderObjectClass* object = Manager->Create_Render_Obj(name);
        if (object != nullptr) {
            Created.emplace_back(object);
        }
        return object;
    }
    struct Releaser {
        explicit Releaser(RenderObjectClass* object) : Object(object) {}
        // Moving nulls the source, so each reference is released once even when the vector moves
        // its entries as it grows. Releaser can't be copied, so the vector can only move it.
        Releaser(Releaser&& other) noexcept : Object(other.Object) { other.Object = nullptr; }
        ~Releaser() {
            if (Object != nullptr) {
                Object->Release_Ref();
            }
        }
        RenderObjectClass* Object;
    };

    lod_files::SolidLoader Solids;
    std::vector<Releaser> Created;
};

// ---- Distance level of detail ----

class DistanceSwitchTest : public LodModelsTest {
protected:
    DistanceLodObjClass* Make(std::vector<DistanceLodDefClass::ModelStruct> models) {
        // The definition is a local that ends with this call, so every test below also shows the
        // object keeps working without it.
        DistanceLodDefClass definition("Switch", std::move(models));
        auto* object = new DistanceLodObjClass(definition);
        Created.emplace_back(object);
        return object;
    }
    CameraObjClass Camera;
};

TEST_F(DistanceSwitchTest, StepsOneModelPerFrameAtItsDistances) {
    DistanceLodObjClass* lod =
        Make({{"M0", 10.0f, 0.0f}, {"M1", 20.0f, 10.0f}, {"M2", 1e6f, 20.0f}});
    ASSERT_EQ(lod->Get_Sub_Object_Count(), 3);
    EXPECT_EQ(lod->Get_Polygon_Count(), 100);
    struct Case {
        float Z;
        int Model;
    } steps[] = {
        {10.0f, 0},  // exactly the maximum: no step
        {10.5f, 1},  // just past it
        {100.0f, 2}, // far: one step per frame
        {100.0f, 2}, {5.0f, 1}, {5.0f, 0}, {5.0f, 0},
    };
    // Select_Model moves at most one model per call. From M1 at 10.5, the jump to 100 lands on M2
    // in one call only because M2 is the next model. The return to 5 takes two calls, M2 to M1 and
    // then M1 to M0.
    for (const Case& step : steps) {
        Camera.Set_Position(Float3Class(0, 0, step.Z));
        lod->Select_Model(Camera);
        EXPECT_EQ(lod->Get_Current_Model(), step.Model) << step.Z;
    }
    // The polygon count follows the current model, which is M0 after the final steps.
    EXPECT_EQ(lod->Get_Polygon_Count(), 100);
    Camera.Set_Position(Float3Class(0, 0, 15.0f));
    RenderContextClass context(Camera);
    // Render selects as well: at 15 it steps from M0 to M1, then renders M1 alone, once.
    lod->Render(context);
    EXPECT_EQ(lod->Get_Current_Model(), 1);
    RenderObjectClass* m1 = lod->Get_Sub_Object(1);
    EXPECT_EQ(static_cast<SolidObject*>(m1)->Render_Count, 1);
    // Get_Sub_Object hands back a counted reference, which the test releases.
    m1->Release_Ref();
}

TEST_F(DistanceSwitchTest, ApproximateDistanceOfTheOffset) {
    // (3, 4, 0) and (0, 3, 4) both give 4 + 3 x 0.34375 = 5.03125.
    for (Float3Class offset : {Float3Class(3, 4, 0), Float3Class(0, 3, 4), Float3Class(4, 0, 3)}) {
        for (float max : {5.03f, 5.04f}) {
            DistanceLodObjClass* lod = Make({{"M0", max, 0.0f}, {"M1", 1e6f, 0.0f}});
            Camera.Set_Position(offset);
            lod->Select_Model(Camera);
            // The exact distance is 5 for all three offsets. A maximum of 5.03 is still passed,
            // because the approximation gives 5.03125, while 5.04 keeps M0.
            EXPECT_EQ(lod->Get_Current_Model(), max < 5.03125f ? 1 : 0) << max;
        }
    }
}

TEST_F(DistanceSwitchTest, ForwardsToEveryModelOnceAndSkipsMissingOnes) {
    DistanceLodObjClass* lod =
        Make({{"M0", 10.0f, 0.0f}, {"Missing", 20.0f, 10.0f}, {"M2", 1e6f, 20.0f}});
    ASSERT_EQ(lod->Get_Sub_Object_Count(), 2);
    // Scale and position reach every held model exactly once, whether or not it is current, and
    // each model records the switch as its container.
    lod->Scale(2.0f);
    lod->Set_Position(Float3Class(1, 2, 3));
    for (int i = 0; i < 2; ++i) {
        RenderObjectClass* model = lod->Get_Sub_Object(i);
        EXPECT_EQ(static_cast<SolidObject*>(model)->Scale_Count, 1);
        EXPECT_EQ(model->Get_Position(), Float3Class(1, 2, 3));
        EXPECT_EQ(model->Get_Container(), lod);
        model->Release_Ref();
    }
    // A switch with no models must come through selection and rendering and report zero polygons
    // and zero bones.
    DistanceLodObjClass* empty = Make({});
    Camera.Set_Position(Float3Class(0, 0, 50));
    empty->Select_Model(Camera);
    RenderContextClass context(Camera);
    empty->Render(context);
    EXPECT_EQ(empty->Get_Polygon_Count(), 0);
    EXPECT_EQ(empty->Get_Bone_Count(), 0);
}

TEST_F(LodModelsTest, DistanceChunkBuildsAHierarchicalModelFarthestFirst) {
    Builder file;
    lod_files::Distance_Lod(file, "Dist", {{"M0", 0, 10}, {"M1", 10, 20}, {"M2", 20, 1e6f}});
    Load(file);
    ASSERT_NE(Manager->Find_Prototype("Dist"), nullptr);
    EXPECT_EQ(Manager->Find_Prototype("Dist")->Get_Class_Id(), 2);
    auto* lod = dynamic_cast<LodHierarchyObjClass*>(Create("Dist"));
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->Get_Class_Id(), 25);
    ASSERT_EQ(lod->Get_Level_Count(), 3);
    // Levels are stored farthest model first: level 0 holds M2 and the last level holds M0. Each
    // level model is contained by the new object.
    EXPECT_STREQ(lod->Peek_Level_Model(0, 0)->Get_Name(), "M2");
    EXPECT_STREQ(lod->Peek_Level_Model(2, 0)->Get_Name(), "M0");
    EXPECT_EQ(lod->Peek_Level_Model(0, 0)->Get_Container(), lod);
    EXPECT_STREQ(lod->Get_Name(), "Dist");
}

TEST_F(LodModelsTest, MalformedDistanceChunksGiveNoPrototype) {
    struct Case {
        const char* Name;
        Builder File;
        bool Loads;
    };
    std::vector<Case> cases;
    // Each case loads into an emptied manager; Loads says whether exactly one prototype should
    // result.
    cases.push_back({"no header", Builder(), false});
    cases.back().File.Begin(0x400).Chunk(0x402, Record().Name("M0", 32).F32(0).F32(1).Bytes).End();
    cases.push_back({"short header", Builder(), false});
    // Twenty-three bytes are too short for the header, so no prototype results.
    cases.back().File.Begin(0x400).Chunk(0x401, std::vector<uint8_t>(23, 'A')).End();
    cases.push_back({"fewer models than counted", Builder(), false});
    // A count of 2 with only one model record refuses the whole chunk rather than keeping the one
    // model.
    lod_files::Distance_Lod(cases.back().File, "A", {{"M0", 0, 1}}, 2);
    cases.push_back({"short model", Builder(), false});
    cases.back()
        .File.Begin(0x400)
        .Chunk(0x401, Record().U32(0).Name("A", 16).U16(1).U16(0).Bytes)
        .Chunk(0x402, std::vector<uint8_t>(39, 'M'))
        .End();
    cases.push_back({"no models", Builder(), true});
    lod_files::Distance_Lod(cases.back().File, "A", {});
    cases.push_back({"names without terminators", Builder(), true});
    // A 16-character switch name and a 32-character model name, both without terminators, still
    // load. The created object's name is cut to at most 15 characters.
    lod_files::Distance_Lod(cases.back().File, std::string(16, 'A'),
                            {{std::string(32, 'M'), 0, 1}});
    for (Case& c : cases) {
        // M0 is not loaded again after Free_Assets, so when the count is 1 the only prototype is
        // the switch itself. The solid loader is registered again for every case.
        Manager->Free_Assets();
        Manager->Register_Prototype_Loader(&Solids);
        Load(c.File);
        const bool loaded = Manager->Get_Prototype_Count() == 1;
        EXPECT_EQ(loaded, c.Loads) << c.Name;
        if (loaded) {
            // Creating from the prototype shows the accepted record really builds an object.
            RenderObjectClass* object = Manager->Get_Prototype(0)->Create();
            ASSERT_NE(object, nullptr) << c.Name;
            EXPECT_LE(std::string(object->Get_Name()).size(), 15u);
            object->Release_Ref();
        }
    }
}

// ---- Hierarchical level of detail ----

TEST_F(LodModelsTest, CostAndValueTables) {
    Builder file;
    // One model per level, on bones 0, 1 and 2, and no level has a screen-size limit.
    lod_files::HLod(file, "Ship", "Arm",
                    {{FLT_MAX, {{0, "M0"}}}, {FLT_MAX, {{1, "M1"}}}, {FLT_MAX, {{2, "M2"}}}});
    Load(file);
    auto* ship = dynamic_cast<LodHierarchyObjClass*>(Create("Ship"));
    ASSERT_NE(ship, nullptr);
    float costs[3];
    float values[4];
    // At screen size 1 no level is ruled out, so the returned minimum level is 0. Each cost is the
    // level model's polygon count.
    EXPECT_EQ(ship->Compute_Lod_Tables(1.0f, values, costs), 0);
    EXPECT_EQ(costs[0], 100.0f);
    EXPECT_EQ(costs[1], 400.0f);
    EXPECT_EQ(costs[2], 1600.0f);
    // FLT_MAX marks a level that may not be left downwards. The -1 one past the top level marks
    // that there is nothing to raise to.
    EXPECT_EQ(values[0], FLT_MAX);
    // Worked for level 1: 0.5 / 400² = 0.000003125, so the value is 0.999996875 / 400, about
    // 0.0025 per polygon.
    EXPECT_FLOAT_EQ(values[1], (1.0f - 0.5f / (400.0f * 400.0f)) / 400.0f);
    EXPECT_FLOAT_EQ(values[2], (1.0f - 0.5f / (1600.0f * 1600.0f)) / 1600.0f);
    EXPECT_EQ(values[3], -1.0f);

    // A level past the top is clamped to the last level, 2, which holds M2 with 1600 polygons.
    ship->Set_Lod_Level(99);
    EXPECT_EQ(ship->Get_Lod_Level(), 2);
    EXPECT_EQ(ship->Get_Polygon_Count(), 1600);
    ship->Decrement_Lod();
    EXPECT_EQ(ship->Get_Polygon_Count(), 400);
    // The current level's object comes back counted and is released.
    RenderObjectClass* current = ship->Get_Current_Lod_Object();
    EXPECT_STREQ(current->Get_Name(), "M1");
    current->Release_Ref();
    // Level models sit on their bones: the hand of the arm is at (1, 2, 0).
    anim_fixtures::Expect_Translation(ship->Peek_Level_Model(2, 0)->Get_Transform(), 1, 2, 0);
}

TEST_F(LodModelsTest, EmptyLevelsAndScreenSizeLimits) {
    Builder file;
    // Thin's second level holds only the zero-polygon "Empty".
    lod_files::HLod(file, "Thin", "Arm", {{FLT_MAX, {{0, "M0"}}}, {FLT_MAX, {{0, "Empty"}}}});
    lod_files::HLod(file, "Near", "Arm", {{0.1f, {{0, "M0"}}}, {FLT_MAX, {{0, "M1"}}}});
    Load(file);
    auto* thin = dynamic_cast<LodHierarchyObjClass*>(Create("Thin"));
    ASSERT_NE(thin, nullptr);
    float costs[2];
    float values[3];
    thin->Compute_Lod_Tables(1.0f, values, costs);
    // A level with no polygons costs 1e-6 rather than 0, and its value is 0.
    EXPECT_FLOAT_EQ(costs[1], 1e-6f);
    EXPECT_EQ(values[1], 0.0f);

    auto* near_only = dynamic_cast<LodHierarchyObjClass*>(Create("Near"));
    ASSERT_NE(near_only, nullptr);
    // Screen size 0.5 is past level 0's limit of 0.1, so the minimum level returned is 1. The
    // values of levels 0 and 1 are both FLT_MAX, so neither may be lowered from.
    EXPECT_EQ(near_only->Compute_Lod_Tables(0.5f, values, costs), 1);
    EXPECT_EQ(values[0], FLT_MAX);
    EXPECT_EQ(values[1], FLT_MAX);
    // Setting a limit raises the current level to the new minimum (tables at screen size 1).
    near_only->Set_Max_Screen_Size(0, 0.5f);
    EXPECT_EQ(near_only->Get_Lod_Level(), 1);
    // Index 7 is out of range and reads as no limit, FLT_MAX.
    EXPECT_EQ(near_only->Get_Max_Screen_Size(7), FLT_MAX);
}

TEST_F(LodModelsTest, PrepareListsOnlyModelsWithLevelsToChoose) {
    Builder file;
    lod_files::HLod(file, "Ship", "Arm", {{FLT_MAX, {{0, "M0"}}}, {FLT_MAX, {{0, "M1"}}}});
    lod_files::HLod(file, "Rock", "Arm", {{FLT_MAX, {{0, "M2"}}}});
    Load(file);
    RenderObjectClass* ship = Create("Ship");
    RenderObjectClass* rock = Create("Rock");
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(rock, nullptr);
    CameraObjClass camera;
    camera.Set_Position(Float3Class(0, 0, 10));
    // Rock has a single level and nothing to choose, so it isn't listed. Its 1600 polygons still
    // go into the total cost.
    rock->Prepare_Lod(camera);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 0);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Total_Cost(), 1600.0f);
    ship->Prepare_Lod(camera);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 1);
    // A budget that holds both at their best.
    LodBudgetOptimizerClass::Optimize(2000.0f);
    EXPECT_EQ(ship->Get_Lod_Level(), 1);
    // Level 1 is Ship's top. Optimize has emptied the list, so Ship must prepare again before the
    // next pass.
    ship->Prepare_Lod(camera);
    // Rock was not prepared again, so only Ship's 400 counts. Against a budget of 50, Ship falls
    // to level 0 even though its 100 polygons still exceed the budget.
    LodBudgetOptimizerClass::Optimize(50.0f);
    EXPECT_EQ(ship->Get_Lod_Level(), 0);
}

// One byte changed in a file made a pivot's rotation w = +inf: the posed bones, the bounds, the
// screen size and the summed cost turned NaN and the optimiser spun forever. Loaded, posed and
// optimised, the model now ends its frame with finite bounds.
TEST_F(LodModelsTest, NonFinitePivotRotationNeitherHangsNorPoisonsTheFrame) {
    std::vector<model_file::PivotSpec> pivots = anim_fixtures::Arm_Pivots();
    pivots[1].Q[3] = std::numeric_limits<float>::infinity();
    Builder file;
    file.Tree("Bent", 0x40000, pivots);
    lod_files::HLod(file, "Ship", "Bent", {{FLT_MAX, {{2, "M0"}}}, {FLT_MAX, {{2, "M1"}}}});
    Load(file);
    RenderObjectClass* ship = Create("Ship");
    ASSERT_NE(ship, nullptr);
    CameraObjClass camera;
    camera.Set_Position(Float3Class(0, 0, 10));
    ship->Set_Position(Float3Class(1, 2, 3));
    // The frame runs in order: pose the sub-objects, prepare, then optimise.
    ship->Update_Sub_Object_Transforms();
    ship->Prepare_Lod(camera);
    LodBudgetOptimizerClass::Optimize(1000.0f);
    // Ship has two levels and so was listed; an empty list afterwards shows the pass came to an
    // end.
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 0);
    const BallClass& sphere = ship->Get_World_Bounding_Sphere();
    EXPECT_TRUE(std::isfinite(sphere.Center.x) && std::isfinite(sphere.Radius));
}

TEST_F(LodModelsTest, AggregatesProxiesAndNullLevel) {
    Builder file;
    // Bone 9 lies past the arm tree's three pivots.
    LevelSpec aggregates{FLT_MAX, {{2, "M0"}, {9, "M1"}}};
    // The proxy name is 32 characters with no terminator.
    LevelSpec proxies{0.0f, {{1, std::string(32, 'P')}}};
    lod_files::HLod(file, "Ship", "Arm", {{FLT_MAX, {{0, "M1"}}}, {FLT_MAX, {{0, "M2"}}}},
                    &aggregates, &proxies);
    Load(file);
    auto* ship = dynamic_cast<LodHierarchyObjClass*>(Create("Ship"));
    ASSERT_NE(ship, nullptr);
    // The aggregate on a bone the tree lacks is refused.
    ASSERT_EQ(ship->Get_Aggregate_Count(), 1);
    EXPECT_EQ(ship->Get_Aggregate_Bone(0), 2);
    // Three sub-objects: M1 and M2 from the two levels, both on bone 0, plus the kept aggregate
    // M0.
    EXPECT_EQ(ship->Get_Sub_Object_Count(), 3);
    EXPECT_EQ(ship->Get_Bone_Sub_Object_Count(0), 2);
    // Only the current level counts here, level 0's M1 with 400 polygons, plus the aggregate's
    // 100.
    EXPECT_EQ(ship->Get_Polygon_Count(), 400 + 100);
    ASSERT_EQ(ship->Get_Proxy_Count(), 1);
    LodProxyClass proxy;
    ASSERT_TRUE(ship->Get_Proxy(0, proxy));
    // The proxy keeps all 32 characters, unlike the 15 kept for tree and object names.
    EXPECT_EQ(std::string(proxy.Name), std::string(32, 'P'));
    // The proxy sits on bone 1, the shoulder, at (1,0,0).
    anim_fixtures::Expect_Translation(proxy.Transform, 1, 0, 0);
    // Index 1 is past the single proxy.
    EXPECT_FALSE(ship->Get_Proxy(1, proxy));

    // The null lowest level adds one empty level to the count, and clearing it takes that level
    // away again.
    ship->Set_Null_Lowest_Level(true);
    EXPECT_TRUE(ship->Has_Null_Lowest_Level());
    EXPECT_EQ(ship->Get_Level_Count(), 3);
    ship->Set_Null_Lowest_Level(false);
    EXPECT_FALSE(ship->Has_Null_Lowest_Level());
    EXPECT_EQ(ship->Get_Level_Count(), 2);

    // The clone holds the same three sub-objects and joins Created to be released.
    RenderObjectClass* copy = ship->Clone();
    Created.emplace_back(copy);
    EXPECT_EQ(copy->Get_Sub_Object_Count(), 3);
    RenderObjectClass* m1 = ship->Get_Level_Model(0, 0);
    // Removal returns 1 when the model is found and detached and 0 once it is already gone. The
    // reference from Get_Level_Model keeps m1 alive after removal until it is released.
    EXPECT_EQ(ship->Remove_Sub_Object(m1), 1);
    EXPECT_EQ(m1->Get_Container(), nullptr);
    EXPECT_EQ(ship->Remove_Sub_Object(m1), 0);
    m1->Release_Ref();
}

TEST_F(LodModelsTest, BoundingBoxModelIsAnOrientedBoxNamedBoundingBox) {
    class Box : public SolidObject {
    public:
        Box(const char* name, int id) : SolidObject(name, 12, 2.0f), Id(id) {}
        int Get_Class_Id() const override { return Id; }
        int Id;
    };
    // As these cases record, the box is picked only with class id 27 and a name that is the box
    // name alone or after one dot, in any letter case. A second dot, a class id of 0 or another
    // suffix leaves it unpicked.
    struct Case {
        const char* Name;
        int Class_Id;
        bool Taken;
    } cases[] = {{"Ship.BoundingBox", 27, true},
                 {"BOUNDINGBOX", 27, true},
                 {"a.b.boundingbox", 27, false},
                 {"Ship.BOUNDINGBOX", 0, false},
                 {"Ship.Hull", 27, false}};
    for (const Case& c : cases) {
        RenderObjectClass* hull = Manager->Create_Render_Obj("M0");
        // The hull becomes sub-object 0. lod keeps its own reference, so the creator's reference
        // is dropped at once.
        LodHierarchyObjClass lod("Ship", &hull, 1);
        hull->Release_Ref();
        Box* box = new Box(c.Name, c.Class_Id);
        // The box joins level 0 on bone 0 as sub-object 1; lod again keeps its own reference.
        lod.Add_Level_Model(0, box, 0);
        box->Release_Ref();
        lod.Update_Local_Bounds();
        // Update_Local_Bounds chooses the box; the index is 1 only when the box was taken.
        EXPECT_EQ(lod.Get_Bounding_Box_Index() == 1, c.Taken) << c.Name;
    }
}

TEST_F(LodModelsTest, DefinitionSavesWhatItLoads) {
    Builder file;
    LevelSpec aggregates{FLT_MAX, {{2, "M0"}}};
    lod_files::HLod(file, "Ship", "Arm", {{0.25f, {{0, "M0"}, {1, "M1"}}}, {FLT_MAX, {{2, "M2"}}}},
                    &aggregates);
    LodHierarchyDefClass definition;
    // A definition loaded straight from the bytes must save back to the same bytes.
    ASSERT_EQ(lod_files::Load_From(definition, file.Bytes()), 0);
    EXPECT_EQ(lod_files::Save_To(definition), file.Bytes());

    // From a live object: long names are cut when saved.
    auto* ship = dynamic_cast<LodHierarchyObjClass*>(Create("M0"));
    // M0 is a solid, not a hierarchical object, so the cast yields null.
    EXPECT_EQ(ship, nullptr);
    Load(file);
    ship = dynamic_cast<LodHierarchyObjClass*>(Create("Ship"));
    ASSERT_NE(ship, nullptr);
    // The live object gets a 20-character name; after saving and reloading only 15 characters
    // remain.
    ship->Set_Name(std::string(20, 'S').c_str());
    LodHierarchyDefClass copy;
    // The copy takes its levels, limits, model names, tree name and aggregates from the live
    // object, as the checks below confirm.
    copy.Init_From_Object(*ship);
    EXPECT_EQ(copy.Get_Level_Count(), 2);
    EXPECT_EQ(copy.Get_Level(0).MaxScreenSize, 0.25f);
    EXPECT_EQ(copy.Get_Level(0).Models[1].Name, "M1");
    LodHierarchyDefClass reloaded;
    ASSERT_EQ(lod_files::Load_From(reloaded, lod_files::Save_To(copy)), 0);
    EXPECT_EQ(std::string(reloaded.Get_Name()), std::string(15, 'S'));
    EXPECT_STREQ(reloaded.Get_Tree_Name(), "Arm");
    EXPECT_EQ(reloaded.Get_Aggregates().Models.size(), 1u);
}

TEST_F(LodModelsTest, MalformedHierarchicalChunks) {
    struct Case {
        const char* Name;
        Builder File;
        int Models; // -1: no prototype
    };
    std::vector<Case> cases;
    cases.push_back({"no header", Builder(), -1});
    cases.back().File.Begin(0x700).End();
    cases.push_back({"short header", Builder(), -1});
    cases.back().File.Begin(0x700).Chunk(0x701, std::vector<uint8_t>(39, 0)).End();
    // A header that counts two levels, followed by only one level, gives no prototype.
    cases.push_back({"missing level", Builder(), -1});
    cases.back()
        .File.Begin(0x700)
        .Chunk(0x701, Record().U32(0x10000).U32(2).Name("A", 16).Name("Arm", 16).Bytes)
        .Begin(0x702)
        .Chunk(0x703, Record().U32(0).F32(FLT_MAX).Bytes)
        .End()
        .End();
    // A level count of 0xFFFFFFFF gives no prototype.
    cases.push_back({"huge level count", Builder(), -1});
    cases.back()
        .File.Begin(0x700)
        .Chunk(0x701, Record().U32(0x10000).U32(0xFFFFFFFFu).Name("A", 16).Name("Arm", 16).Bytes)
        .End();
    // A level that promises two models but holds one still loads, keeping that one model.
    cases.push_back({"level short by one model", Builder(), 1});
    cases.back()
        .File.Begin(0x700)
        .Chunk(0x701, Record().U32(0x10000).U32(1).Name("A", 16).Name("Arm", 16).Bytes)
        .Begin(0x702)
        .Chunk(0x703, Record().U32(2).F32(FLT_MAX).Bytes)
        .Chunk(0x704, Record().U32(0).Name("M0", 32).Bytes)
        .End()
        .End();
    // A 35-byte model record is dropped, which leaves an empty level but an object that still
    // loads.
    cases.push_back({"short model record", Builder(), 0});
    cases.back()
        .File.Begin(0x700)
        .Chunk(0x701, Record().U32(0x10000).U32(1).Name("A", 16).Name("Arm", 16).Bytes)
        .Begin(0x702)
        .Chunk(0x703, Record().U32(1).F32(FLT_MAX).Bytes)
        .Chunk(0x704, std::vector<uint8_t>(35, 'M'))
        .End()
        .End();
    // A bone index of 4000000000, far past the tree, still leaves the model as a sub-object.
    cases.push_back({"bone out of the tree", Builder(), 1});
    lod_files::HLod(cases.back().File, "A", "Arm", {{FLT_MAX, {{4000000000u, "M0"}}}});
    for (Case& c : cases) {
        // Every case starts from an emptied manager with M0 loaded again, so the only prototype
        // named A is the one the case builds.
        Manager->Free_Assets();
        Manager->Register_Prototype_Loader(&Solids);
        Builder models;
        lod_files::Solid(models, "M0", 100, 1.0f);
        Load(models);
        Load(c.File);
        RenderObjectClass* object = Manager->Create_Render_Obj("A");
        EXPECT_EQ(object != nullptr, c.Models >= 0) << c.Name;
        if (object != nullptr) {
            EXPECT_EQ(object->Get_Sub_Object_Count(), c.Models) << c.Name;
            object->Release_Ref();
        }
    }
}

} // namespace
