/*
 * Checks composite objects and animated objects. Composite checks: bounds are merged from
 * sub-objects, polygon counts are summed, user values are forwarded, and copies take only the
 * names. Animated checks: the frame advances from the sync time according to the play mode,
 * animation reference counts balance, and an object falls back to one root bone when it has no
 * known tree. The fixture sets the sync time to 1000 and loads "Arm.Long" before each test, then
 * resets the sync time to 0 afterwards. Each sync time is set before the call that reads it:
 * before Set_Animation it fixes the start, and before Update_Frame or Render it fixes the present.
 */
#include "../anim_fixtures.h"
#include "../lod_model_files.h"
#include "engine/animation/hanim.h"
#include "engine/lod/lod_hierarchy_obj.h"
#include "engine/objects/animated_render_obj.h"
#include "engine/objects/camera.h"
#include "engine/objects/composite_render_obj.h"
#include "engine/ov3d.h"
#include "engine/scene/render_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using anim_fixtures::Expect_Translation;
using model_file::Builder;

// A sphere and box of its own, placed anywhere in object space.
class BallObject : public RenderObjectClass {
public:
    // The box is derived from the sphere: a cube around the same center with each half-extent
    // equal to the radius.
    BallObject(Float3Class center, float radius) : Ball(center, radius) {}
    void Get_Local_Bounding_Sphere(BallClass& out) const override { out = Ball; }
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override {
        out = CenterBoxClass(Ball.Center, Float3Class(Ball.Radius, Ball.Radius, Ball.Radius));
    }
    // A fixed count, so three of these in a composite give 30.
    int Get_Polygon_Count() const override { return 10; }
    BallClass Ball;
};

class TestComposite : public CompositeRenderObjClass {
public:
    // The composite owns one reference to each pointer in Objects and drops it here.
    ~TestComposite() override {
        for (RenderObjectClass* object : Objects) {
            object->Release_Ref();
        }
    }
    int Get_Sub_Object_Count() const override { return int(Objects.size()); }
    // The caller receives an added reference and must release it.
    RenderObjectClass* Get_Sub_Object(int index) const override {
        Objects[size_t(index)]->Add_Ref();
        return Objects[size_t(index)];
    }
    std::vector<RenderObjectClass*> Objects;
};

TEST(CompositeRenderObj, MergesSubObjectBoundsAndForwards) {
    TestComposite composite;
    // With no sub-objects, the merged sphere and box both come out with zero size.
    composite.Update_Local_Bounds();
    BallClass sphere;
    CenterBoxClass box;
    composite.Get_Local_Bounding_Sphere(sphere);
    composite.Get_Local_Bounding_Box(box);
    EXPECT_EQ(sphere.Radius, 0.0f);
    EXPECT_EQ(box.Extent, Float3Class(0, 0, 0));

    // Unit spheres at the origin and at (4, 0, 0), plus a zero-radius one at the origin.
    composite.Objects = {new BallObject(Float3Class(0, 0, 0), 1), new BallObject({4, 0, 0}, 1),
                         new BallObject(Float3Class(0, 0, 0), 0)};
    composite.Update_Local_Bounds();
    composite.Get_Local_Bounding_Sphere(sphere);
    composite.Get_Local_Bounding_Box(box);
    // The unit spheres span x from -1 to 5, so the merged sphere has center 2 and radius 3. The
    // box follows the same span: center x 2, extent 3, with y and z at ±1.
    EXPECT_EQ(sphere.Center, Float3Class(2, 0, 0));
    EXPECT_FLOAT_EQ(sphere.Radius, 3.0f);
    // The zero box is ignored; the first one always counts.
    EXPECT_EQ(box.Center, Float3Class(2, 0, 0));
    EXPECT_EQ(box.Extent, Float3Class(3, 1, 1));
    EXPECT_EQ(composite.Get_Polygon_Count(), 30);

    // With true as the second argument, the value is expected to reach every sub-object.
    composite.Set_User_Value(7, true);
    for (RenderObjectClass* object : composite.Objects) {
        EXPECT_EQ(object->Get_User_Value(), 7u);
    }
}

TEST(CompositeRenderObj, CopiesTakeOnlyTheNames) {
    TestComposite source;
    source.Set_Name("Ship");
    source.Set_Base_Model_Name("Hull");
    source.Set_Transform(Mat34Class::ROTATE_Z90);
    source.Set_Hidden(true);
    TestComposite assigned;
    assigned.Set_Transform(Mat34Class::ROTATE_X90);
    // Assignment takes the name and base model name only. The hidden flag stays off, and the
    // transform stays ROTATE_X90.
    assigned = source;
    EXPECT_STREQ(assigned.Get_Name(), "Ship");
    EXPECT_STREQ(assigned.Get_Base_Model_Name(), "Hull");
    EXPECT_FALSE(assigned.Is_Hidden());
    EXPECT_EQ(assigned.Get_Transform()[0].y, Mat34Class::ROTATE_X90[0].y);

    // A copy starts with an identity transform and unhidden, whatever the source had.
    CompositeRenderObjClass copy(source);
    EXPECT_EQ(copy.Get_Transform()[0].x, 1.0f);
    EXPECT_EQ(copy.Get_Transform()[0].y, 0.0f);
    EXPECT_FALSE(copy.Is_Hidden());
    // A null name leaves "Ship" in place, but a null base model name clears it.
    copy.Set_Name(nullptr);
    EXPECT_STREQ(copy.Get_Name(), "Ship");
    copy.Set_Base_Model_Name(nullptr);
    EXPECT_EQ(copy.Get_Base_Model_Name(), nullptr);
}

class AnimatedObjTest : public anim_fixtures::ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // Set after the base SetUp and before loading, so every test starts at sync time 1000.
        OV3D::Set_Sync_Time(1000);
        // Arm.Long: 31 frames at 30 fps moving the hand along its X.
        std::vector<float> values;
        // Each frame's value equals its index, so frame f moves the hand by f.
        for (int i = 0; i < 31; ++i) {
            values.push_back(float(i));
        }
        Load(Builder().Uncompressed("Long", "Arm", 31, 30, {{0, 30, 1, 0, 2, values}}));
    }
    void TearDown() override {
        // Reset before the base TearDown so the next test does not inherit the sync time.
        OV3D::Set_Sync_Time(0);
        ModelFileTest::TearDown();
    }
};

TEST_F(AnimatedObjTest, FrameAdvanceByPlayMode) {
    auto anim = Anim("Arm.Long");
    ASSERT_NE(anim->get(), nullptr);
    // At 30 fps, PLAY_ONCE over 2000 ms would pass 60 frames; it holds at the last frame, 30, and
    // reports complete. Looping over 1500 ms gives 45 frames, which wraps to 15. Manual mode does
    // not move with time.
    struct Case {
        int Play_Mode;
        uint32_t Start;
        uint32_t Now;
        float Frame;
        bool Complete;
    } cases[] = {
        {AnimatedRenderObjClass::PLAY_ONCE, 1000, 3000, 30.0f, true},
        {AnimatedRenderObjClass::PLAY_LOOP, 1000, 2500, 15.0f, false},
        {AnimatedRenderObjClass::PLAY_LOOP, 1000, 3500, 0.0f, false},
        {AnimatedRenderObjClass::PLAY_MANUAL, 1000, 3000, 0.0f, false},
        // The sync time wraps: 512 ms pass.
        {AnimatedRenderObjClass::PLAY_LOOP, 0xFFFFFF00u, 0x100u, 15.36f, false},
    };
    for (const Case& c : cases) {
        AnimatedRenderObjClass object("Arm");
        // The first sync time becomes the animation's start, and the second is the present read by
        // Update_Frame.
        OV3D::Set_Sync_Time(c.Start);
        object.Set_Animation(anim->get(), 0.0f, c.Play_Mode);
        OV3D::Set_Sync_Time(c.Now);
        object.Update_Frame();
        EXPECT_NEAR(object.Get_Frame(), c.Frame, 1e-3f) << c.Play_Mode << " " << c.Now;
        EXPECT_EQ(object.Is_Animation_Complete(), c.Complete) << c.Play_Mode;
    }
}

// In manual mode, setting a new frame moves the old one (4) to the previous frame, and
// Update_Frame leaves it there.
TEST_F(AnimatedObjTest, ManualFrameKeepsTheOlderPreviousFrame) {
    auto anim = Anim("Arm.Long");
    AnimatedRenderObjClass object("Arm");
    object.Set_Animation(anim->get(), 4.0f, AnimatedRenderObjClass::PLAY_MANUAL);
    object.Set_Animation(anim->get(), 6.0f, AnimatedRenderObjClass::PLAY_MANUAL);
    EXPECT_EQ(object.Get_Previous_Frame(), 4.0f);
    object.Update_Frame();
    EXPECT_EQ(object.Get_Frame(), 6.0f);
    EXPECT_EQ(object.Get_Previous_Frame(), 4.0f);
}

TEST_F(AnimatedObjTest, AnimationReferencesStayBalanced) {
    auto anim = Anim("Arm.Long");
    // Baseline count, so the checks below see only what the object adds or drops.
    const int refs = (*anim)->Num_Refs();
    {
        AnimatedRenderObjClass object("Arm");
        object.Set_Animation(anim->get(), 0.0f, 1);
        // The same animation again: the new reference comes before the old one goes.
        object.Set_Animation(anim->get(), 0.0f, 1);
        EXPECT_EQ((*anim)->Num_Refs(), refs + 1);
        // After the blend call, which names the animation in both slots, two references are held
        // in total.
        object.Set_Blend_Animation(anim->get(), 0.0f, anim->get(), 1.0f, 0.5f);
        EXPECT_EQ((*anim)->Num_Refs(), refs + 2);
        // Clearing the combo drops every reference the object held.
        object.Set_Combo_Animation(nullptr);
        EXPECT_EQ((*anim)->Num_Refs(), refs);
        object.Set_Animation(anim->get(), 0.0f, 1);
        // A null animation returns the object to its base pose and drops its reference.
        object.Set_Animation(nullptr, 0.0f, 1);
        EXPECT_EQ(object.Get_Animation_Mode(), AnimatedRenderObjClass::MODE_BASE_POSE);
        EXPECT_EQ((*anim)->Num_Refs(), refs);
        // This last reference must be dropped when the object is destroyed at the end of the
        // block, as checked just after.
        object.Set_Animation(anim->get(), 0.0f, 1);
    }
    EXPECT_EQ((*anim)->Num_Refs(), refs);
}

TEST_F(AnimatedObjTest, TreeFallbacks) {
    // With no tree, there is one bone named "RootTransform", every name maps to index 0, and even
    // bone index 5 yields the object's own transform.
    AnimatedRenderObjClass none(nullptr);
    EXPECT_EQ(none.Peek_HTree(), nullptr);
    EXPECT_EQ(none.Get_Bone_Count(), 1);
    EXPECT_STREQ(none.Get_Bone_Name(0), "RootTransform");
    EXPECT_EQ(none.Get_Bone_Index("Hand"), 0);
    none.Set_Position(Float3Class(1, 2, 3));
    Expect_Translation(none.Get_Bone_Transform(5), 1, 2, 3);

    // An unknown tree name still gives a tree, but one with a single bone.
    AnimatedRenderObjClass unknown("NoSuchTree");
    ASSERT_NE(unknown.Peek_HTree(), nullptr);
    EXPECT_EQ(unknown.Get_Bone_Count(), 1);

    // A copy of the manager's tree: capturing a bone does not touch the manager's.
    AnimatedRenderObjClass arm("Arm");
    EXPECT_EQ(arm.Get_Bone_Count(), 3);
    // The lower-case "hand" still finds index 2.
    EXPECT_EQ(arm.Get_Bone_Index("hand"), 2);
    arm.Capture_Bone(2);
    EXPECT_TRUE(arm.Is_Bone_Captured(2));
    EXPECT_FALSE(Arm()->Is_Bone_Captured(2));
    // The copy keeps all three bones but starts in the base pose.
    AnimatedRenderObjClass copy(arm);
    EXPECT_EQ(copy.Get_Bone_Count(), 3);
    EXPECT_EQ(copy.Get_Animation_Mode(), AnimatedRenderObjClass::MODE_BASE_POSE);
}

// A model file with a tree, an animation, a null object and a hierarchical model hanging the
// null object on the hand: the built object poses the null object as the animation moves.
TEST_F(AnimatedObjTest, ModelFromAFilePosesItsSubObjects) {
    Builder file;
    lod_files::Null(file, "Robot.Hand");
    // The model "Robot" over tree "Arm" hangs "Hand" on bone 2.
    file.HModel(0x40000, "Robot", "Arm", {{"Hand", 2}});
    Load(file);
    auto anim = Anim("Arm.Long");
    RenderObjectClass* robot = Manager->Create_Render_Obj("Robot");
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->Get_Sub_Object_Count(), 1);
    RenderObjectClass* hand = robot->Get_Sub_Object(0);
    ASSERT_NE(hand, nullptr);
    // The sub-object's container is the robot itself.
    EXPECT_EQ(hand->Get_Container(), robot);

    robot->Set_Position(Float3Class(10, 0, 0));
    CameraObjClass camera;
    RenderContextClass context(camera);
    robot->Render(context);
    // After a render at (10, 0, 0), the hand sits at the bone-2 offset (1, 2, 0) plus the robot's
    // position.
    Expect_Translation(hand->Get_Transform(), 11, 2, 0);

    robot->Set_Animation(anim->get(), 3.0f, AnimatedRenderObjClass::PLAY_MANUAL);
    robot->Render(context);
    // Frame 3 adds 3 to Y: 2 + 3 = 5.
    Expect_Translation(hand->Get_Transform(), 11, 5, 0);

    // Looping at 30 frames a second: half a second later the frame is 15.
    OV3D::Set_Sync_Time(1000);
    robot->Set_Animation(anim->get(), 0.0f, AnimatedRenderObjClass::PLAY_LOOP);
    OV3D::Set_Sync_Time(1500);
    robot->Render(context);
    // 500 ms at 30 fps is frame 15, so Y is 2 + 15 = 17.
    Expect_Translation(hand->Get_Transform(), 11, 17, 0);
    // A parent's move reaches the hand through the container chain.
    robot->Set_Position(Float3Class(0, 0, 5));
    // No render is needed: the new position (0, 0, 5) plus offset (1, 17, 0) gives (1, 17, 5).
    Expect_Translation(hand->Get_Transform(), 1, 17, 5);
    // Get_Sub_Object added this reference, so it is released along with the robot.
    hand->Release_Ref();
    robot->Release_Ref();
}

} // namespace
