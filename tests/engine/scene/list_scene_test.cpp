// The list scene and the render context: membership and references, lights, the release list,
// visibility, render hooks, point visibility, the scene chunk, the context's stacks and the
// static sort list's drawing order.
#include "../scene_fixture.h"
#include "engine/objects/box_objects.h"
#include "engine/objects/light_object.h"
#include "engine/scene/render_context.h"
#include "engine/scene/render_hook.h"
#include "engine/scene/static_sort_list.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"

#include <string>
#include <vector>

namespace scenetest {
namespace {

// Records its renders into a shared log.
class LoggingObject : public RenderObjectClass {
public:
    LoggingObject(std::vector<std::string>& log, const char* name) : Log(log), Name(name) {}
    const char* Get_Name() const override { return Name.c_str(); }
    void Render(RenderContextClass& /*context*/) override { Log.push_back(Name); }
    void On_Frame_Update() override { Log.push_back(Name + " update"); }
    // Logs the call and clears the part's container, then returns 1. The release-list test checks
    // this log line to see that the scene went through the container.
    int Remove_Sub_Object(RenderObjectClass* object) override {
        Log.push_back(Name + " lets go of " + object->Get_Name());
        object->Set_Container(nullptr);
        return 1;
    }

private:
    std::vector<std::string>& Log;
    std::string Name;
};

// Logs both hook calls and returns a fixed answer from Pre_Render. With false, the logs expect
// "pre" and "post" but not the object's own entry, so a refusing hook skips Render while
// Post_Render still runs.
class AnsweringHook : public RenderHookClass {
public:
    AnsweringHook(std::vector<std::string>& log, bool answer) : Log(log), Answer(answer) {}
    bool Pre_Render(RenderObjectClass* object, RenderContextClass& /*context*/) override {
        Log.push_back(std::string("pre ") + object->Get_Name());
        return Answer;
    }
    void Post_Render(RenderObjectClass* object, RenderContextClass& /*context*/) override {
        Log.push_back(std::string("post ") + object->Get_Name());
    }

private:
    std::vector<std::string>& Log;
    bool Answer;
};

class ListSceneTest : public SceneTest {
protected:
    void SetUp() override { Start(false); }
    // The new object carries one reference, owned by the caller, who must release it. The z value
    // moves it along the camera axis; in these tests z 50 lies behind the camera.
    LoggingObject* Make(const char* name, float z = 0.0f) {
        LoggingObject* object = new LoggingObject(Log, name);
        object->Set_Position(Float3Class(0, 0, z));
        return object;
    }
    // The log is cleared first, so each expectation sees the entries of exactly one frame.
    void Render_Once() {
        Log.clear();
        Frame();
    }
    std::vector<std::string> Log;
};

// The count is one reference from new plus one held by the scene. A second add leaves it at 2 and
// the object count at 1, so adding twice is not counted twice. Get_Scene returns a reference that
// must be released, as done right after it.
TEST_F(ListSceneTest, MembershipHoldsOneReferenceAndRemovalGivesItBack) {
    LoggingObject* object = Make("a");
    object->Add_To_Scene(Scene);
    EXPECT_EQ(object->Num_Refs(), 2);
    EXPECT_EQ(object->Peek_Scene(), Scene);
    Scene->Add_Render_Object(object);
    EXPECT_EQ(object->Num_Refs(), 2);
    EXPECT_EQ(Scene->Get_Object_Count(), 1);
    SceneClass* scene = object->Get_Scene();
    EXPECT_EQ(scene, Scene);
    scene->Release_Ref();
    object->Remove_From_Scene();
    EXPECT_EQ(object->Num_Refs(), 1);
    EXPECT_FALSE(object->Is_In_Scene());
    EXPECT_EQ(Scene->Get_Object_Count(), 0);

    // The scene's end drops what it holds and tells the objects.
    object->Add_To_Scene(Scene);
    // Dropping the fixture's scene while the object is a member gives back the scene's reference
    // and clears the object's membership. The pointer is then cleared because the reference has
    // been given back.
    Scene->Release_Ref();
    Scene = nullptr;
    EXPECT_EQ(object->Num_Refs(), 1);
    EXPECT_FALSE(object->Is_In_Scene());
    object->Release_Ref();
}

// Objects are added as drawn, refused, hidden, away and drawn newest first. In the first frame,
// "away" is skipped as out of view and "hidden" is skipped too; "refused" logs only its hook
// calls. The frame update comes before any render. In the second frame, the always-in-view flag
// lets "away" draw first, and no update is logged after unregistering.
TEST_F(ListSceneTest, RendersVisibleObjectsThroughTheirHooksAndUpdatesRegisteredOnes) {
    LoggingObject* drawn = Make("drawn");
    LoggingObject* refused = Make("refused");
    LoggingObject* hidden = Make("hidden");
    LoggingObject* away = Make("away", 50.0f);
    refused->Set_Render_Hook(new AnsweringHook(Log, false));
    hidden->Set_Hidden(true);
    for (LoggingObject* object : {drawn, refused, hidden, away}) {
        Scene->Add_Render_Object(object);
    }
    Scene->Register(drawn, SceneBaseClass::ON_FRAME_UPDATE);
    Render_Once();
    // The object list draws newest first; "away" is behind the camera.
    EXPECT_EQ(Log,
              (std::vector<std::string>{"drawn update", "pre refused", "post refused", "drawn"}));
    EXPECT_EQ(away->Is_In_View(), 0);
    EXPECT_NE(drawn->Is_In_View(), 0);
    away->Set_Always_In_View(true);
    Scene->Unregister(drawn, SceneBaseClass::ON_FRAME_UPDATE);
    Render_Once();
    EXPECT_EQ(Log, (std::vector<std::string>{"away", "pre refused", "post refused", "drawn"}));
    for (LoggingObject* object : {drawn, refused, hidden, away}) {
        object->Release_Ref();
    }
}

// Six lights are registered, but only the first four device slots are checked. Each light's red
// diffuse value, (i + 1) / 10, identifies it; for example, slot 2 must hold 0.3, the third
// registered light. Each light ends with two references: the caller's and the one taken by
// registering.
TEST_F(ListSceneTest, FirstFourLightsGoToTheDeviceInRegistrationOrder) {
    std::vector<LightClass*> lights;
    for (int i = 0; i < 6; ++i) {
        LightClass* light = new LightClass(LightValuesStruct::DIRECTIONAL);
        light->Set_Diffuse(Float3Class(float(i + 1) / 10.0f, 0, 0));
        Scene->Register(light, SceneBaseClass::LIGHT);
        lights.push_back(light);
    }
    Render_Once();
    const DeviceStateBlock& pending = DX8Wrapper::Peek_Pending_State();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pending.Light_Enabled[i], 1) << i;
        EXPECT_NEAR(pending.Lights[i].Diffuse.r, float(i + 1) / 10.0f, 1e-6f) << i;
        EXPECT_EQ(pending.Lights[i].Type, D3DLIGHT_DIRECTIONAL);
    }
    for (LightClass* light : lights) {
        EXPECT_EQ(light->Num_Refs(), 2);
        light->Release_Ref();
    }
}

// "part" has a container but is not in the scene, while "loose" is in the scene with no container.
// After the frame, the holder's log line shows that removal went through the container. Both
// objects end with only the caller's reference, so whatever the release list held has been given
// back.
TEST_F(ListSceneTest, ReleaseListTakesObjectsOutAfterTheRenderThroughTheirContainer) {
    LoggingObject* holder = Make("holder");
    LoggingObject* part = Make("part");
    LoggingObject* loose = Make("loose");
    part->Set_Container(holder);
    Scene->Add_Render_Object(loose);
    Scene->Register(part, SceneBaseClass::RELEASE);
    Scene->Register(loose, SceneBaseClass::RELEASE);
    Render_Once();
    EXPECT_EQ(Log.back(), "holder lets go of part");
    EXPECT_FALSE(loose->Is_In_Scene());
    EXPECT_EQ(Scene->Get_Object_Count(), 0);
    EXPECT_EQ(loose->Num_Refs(), 1);
    EXPECT_EQ(part->Num_Refs(), 1);
    for (LoggingObject* object : {holder, part, loose}) {
        object->Release_Ref();
    }
}

// Only the point hidden by the box gets 0. Moving the point 4 units aside, or to z 5 on the other
// side, gives full visibility of 1.
TEST_F(ListSceneTest, PointVisibilityIsZeroBehindAnObject) {
    AxisBoxObjClass* box =
        new AxisBoxObjClass(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1)));
    box->Set_Collision_Type(0x4);
    Scene->Add_Render_Object(box);
    box->Release_Ref();
    RenderContextClass context(*Camera);
    EXPECT_EQ(Scene->Compute_Point_Visibility(context, Float3Class(0, 0, -5)), 0.0f);
    EXPECT_EQ(Scene->Compute_Point_Visibility(context, Float3Class(4, 0, -5)), 1.0f);
    EXPECT_EQ(Scene->Compute_Point_Visibility(context, Float3Class(0, 0, 5)), 1.0f);
}

// A foreign chunk with id 0x1234 is written after the scene's own chunk. The first Load restores
// the scene values. The second Load meets the foreign chunk and still returns true, but the fog
// end set to 2 just before it survives.
TEST_F(ListSceneTest, SceneChunkRoundTripsAndForeignChunksChangeNothing) {
    Scene->Set_Ambient_Light(Float3Class(0.1f, 0.2f, 0.3f));
    Scene->Set_Polygon_Mode(SceneBaseClass::LINE);
    Scene->Set_Fog_Enable(true);
    Scene->Set_Fog_Color(Float3Class(0.4f, 0.5f, 0.6f));
    Scene->Set_Fog_Range(3.0f, 77.0f);
    MemoryFileClass file;
    {
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(Scene->Save(writer));
        writer.Start_Chunk(0x1234);
        writer.Finish_Chunk();
    }
    ListSceneClass* copy = new ListSceneClass;
    // The file is rewound to its start so the reader begins at the scene chunk.
    file.Seek(0, FileClass::SEEK_FROM_START);
    ChunkReaderClass reader(&file);
    EXPECT_TRUE(copy->Load(reader));
    EXPECT_FLOAT_EQ(copy->Get_Ambient_Light().y, 0.2f);
    EXPECT_EQ(copy->Get_Polygon_Mode(), SceneBaseClass::LINE);
    EXPECT_TRUE(copy->Get_Fog_Enable());
    EXPECT_FLOAT_EQ(copy->Get_Fog_Color().z, 0.6f);
    float start = 0;
    float end = 0;
    copy->Get_Fog_Range(&start, &end);
    EXPECT_FLOAT_EQ(start, 3.0f);
    EXPECT_FLOAT_EQ(end, 77.0f);
    // The next chunk is another one: nothing changes.
    copy->Set_Fog_Range(1.0f, 2.0f);
    EXPECT_TRUE(copy->Load(reader));
    copy->Get_Fog_Range(&start, &end);
    EXPECT_FLOAT_EQ(end, 2.0f);
    copy->Release_Ref();
}

// After 33 pushes, the count stops at 31 and the pass holds 32 references: its own plus one per
// counted push. The two uncounted pushes are undone by the first two pops, which leave the count
// at 31; only the third pop lowers it, so slots 0 to 29 remain. Override flags behave the same
// way: after pushing 1 to 40, the top stays 31, and 40 pops bring it back to 0.
TEST(RenderContext, MaterialPassesPastThirtyOneAreCountedAndStacksStayBalanced) {
    CameraObjClass camera;
    RefCountedClass* pass = new RefCountedClass;
    {
        RenderContextClass context(camera);
        for (int i = 0; i < 33; ++i) {
            context.Push_Material_Pass(pass);
        }
        EXPECT_EQ(context.Get_Material_Pass_Count(), 31);
        EXPECT_EQ(pass->Num_Refs(), 32);
        context.Pop_Material_Pass();
        context.Pop_Material_Pass();
        EXPECT_EQ(context.Get_Material_Pass_Count(), 31);
        context.Pop_Material_Pass();
        EXPECT_EQ(context.Get_Material_Pass_Count(), 30);
        EXPECT_EQ(context.Get_Material_Pass(0), pass);
        EXPECT_EQ(context.Get_Material_Pass(30), nullptr);

        EXPECT_EQ(*context.Peek_Override_Flags(), 0u);
        for (uint32_t i = 1; i <= 40; ++i) {
            context.Push_Override_Flags(i);
        }
        EXPECT_EQ(*context.Peek_Override_Flags(), 31u);
        for (int i = 0; i < 40; ++i) {
            context.Pop_Override_Flags();
        }
        EXPECT_EQ(*context.Peek_Override_Flags(), 0u);
    }
    // The passes left on the stack are released with the context.
    EXPECT_EQ(pass->Num_Refs(), 1);
    pass->Release_Ref();
}

// Levels 0 and 33 are refused, while 5 and 20 are accepted, and each accepted add takes a
// reference. Level 20 is drawn before level 5. Within level 5, "a" comes before "c", whose hook
// refuses it. Render_And_Clear gives back every reference and empties level 5.
TEST(StaticSortList, HigherLevelsDrawFirstAndHooksDecide) {
    std::vector<std::string> log;
    CameraObjClass camera;
    RenderContextClass context(camera);
    SortLevelListClass list;
    LoggingObject* a = new LoggingObject(log, "a");
    LoggingObject* b = new LoggingObject(log, "b");
    LoggingObject* c = new LoggingObject(log, "c");
    c->Set_Render_Hook(new AnsweringHook(log, false));
    EXPECT_FALSE(list.Add_To_List(a, 0));
    EXPECT_FALSE(list.Add_To_List(a, 33));
    EXPECT_TRUE(list.Add_To_List(a, 5));
    EXPECT_TRUE(list.Add_To_List(b, 20));
    EXPECT_TRUE(list.Add_To_List(c, 5));
    EXPECT_EQ(a->Num_Refs(), 2);
    list.Render_And_Clear(context);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "pre c", "post c"}));
    for (LoggingObject* object : {a, b, c}) {
        EXPECT_EQ(object->Num_Refs(), 1);
        object->Release_Ref();
    }
    EXPECT_EQ(list.Get_Count(5), 0);
}

} // namespace
} // namespace scenetest
