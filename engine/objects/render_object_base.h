#pragma once
// The base of every object that can be drawn, placed in a scene, attached to another object or
// hit by a collision query: the flags word, the transform with its identity flag, cached world
// bounds, the container chain, sub-object, bone and level-of-detail defaults, ray tests against
// the bounding sphere and the dependency lists. It is also what a sound attached to the object
// reads of it (the audio library's SoundParentClass).

#include "audio/sounds/sound_parent.h"
#include "engine/objects/ray_test.h"
#include "foundation/containers/array.h"
#include "foundation/containers/multi_list.h"
#include "foundation/saveload/persist_object.h"
#include "foundation/strings/pooled_string.h"
#include "math/matrix/mat34.h"
#include "math/queries/query_records.h"
#include "math/shapes/ball.h"
#include "math/shapes/boxes.h"

#include <cstdint>

class AnimBlendSetClass;
class CameraObjClass;
class DecalGeneratorClass;
class HAnimClass;
class HTree;
class RefCountedClass;
class RenderContextClass;
class RenderHookClass;
class SceneBaseClass;
using SceneClass = SceneBaseClass;

using DependencyListType = GrowArrayClass<PooledStringClass>;

class RenderObjectClass : public SoundParentClass,
                          public PersistObjectClass,
                          public ListMemberClass {
public:
    // Class ids: the only run-time type tag.
    static constexpr int CLASSID_UNKNOWN = -1;
    static constexpr int CLASSID_MESH = 0;
    static constexpr int CLASSID_DISTLOD = 2;
    static constexpr int CLASSID_CAMERA = 8;
    static constexpr int CLASSID_RUNTIME_MESH = 9;
    static constexpr int CLASSID_NULL = 22;
    static constexpr int CLASSID_COLLECTION = 23;
    static constexpr int CLASSID_HLOD = 25;
    static constexpr int CLASSID_AABOX = 26;
    static constexpr int CLASSID_OBBOX = 27;
    static constexpr int CLASSID_DAZZLE = 32;
    static constexpr int CLASSID_SHDMESH = 36;

    // The flags word.
    static constexpr uint32_t COLLISION_TYPE_MASK = 0xFF;
    static constexpr uint32_t IS_IN_VIEW = 0x100;
    static constexpr uint32_t IS_SHOWN = 0x200;
    static constexpr uint32_t IS_SHOWN_BY_ANIMATION = 0x400;
    static constexpr uint32_t IS_ALWAYS_IN_VIEW = 0x800;
    static constexpr uint32_t BOUNDS_VALID = 0x2000;
    static constexpr uint32_t IS_TRANSLUCENT = 0x4000;
    static constexpr uint32_t SKIP_PREPARE_LOD = 0x8000;
    static constexpr uint32_t AGGREGATES_FOLLOW_LOD = 0x10000;
    static constexpr uint32_t SUB_OBJECT_TRANSFORMS_DIRTY = 0x20000;
    static constexpr uint32_t DEFAULT_FLAGS = 0x601;

    RenderObjectClass();
    // Copies flags, transform, bounds, aux value and identity flag; scene, container, user value
    // and extension start empty.
    RenderObjectClass(const RenderObjectClass& other);
    // Copies the hidden, animation-hidden and always-in-view states, the collision type and the
    // aux value; the transform, bounds, in-view and translucent bits stay.
    RenderObjectClass& operator=(const RenderObjectClass& other);
    // Deletes the render hook; the list-member part then leaves every object list.
    ~RenderObjectClass() override;

    // Saved and restored by name and transform through the one render-object factory.
    PersistObjectFactoryClass* Get_Factory() const override;

    // A copy with one reference; null in the base.
    virtual RenderObjectClass* Clone() const { return nullptr; }
    virtual int Get_Class_Id() const { return CLASSID_UNKNOWN; }
    virtual const char* Get_Name() const { return "UNNAMED"; }
    virtual void Set_Name(const char* /*name*/) {}
    virtual const char* Get_Base_Model_Name() const { return nullptr; }
    virtual void Set_Base_Model_Name(const char* /*name*/) {}
    virtual int Get_Polygon_Count() const { return 0; }
    // Draws the object (every drawable kind supplies it; the base draws nothing).
    virtual void Render(RenderContextClass& /*context*/) {}
    // Draws into the occlusion raster or mask of a visibility pass.
    virtual void Render_Visibility(RenderContextClass& /*context*/) {}
    virtual void On_Frame_Update() {}
    virtual void Sub_Object_Hook() {}

    // ---- Scene and container ----
    // Stores the scene, then the scene's Add_Render_Object with this object.
    virtual void Add_To_Scene(SceneClass* scene);
    // Through the container when there is one, else through the scene.
    virtual void Remove_From_Scene();
    // With a reference, or null.
    virtual SceneClass* Get_Scene() const;
    SceneClass* Peek_Scene() const { return Scene; }
    bool Is_In_Scene() const { return Scene != nullptr; }
    virtual void On_Added_To_Scene(SceneClass* scene) { Scene = scene; }
    virtual void On_Removed_From_Scene(SceneClass* /*scene*/) { Scene = nullptr; }
    virtual void Set_Container(RenderObjectClass* container) { Container = container; }
    virtual RenderObjectClass* Get_Container() const { return Container; }

    // ---- Transform ----
    // Brings the transform up to date through the container chain.
    virtual void Validate_Transform() const;
    virtual void Set_Transform(const Mat34Class& transform);
    virtual void Set_Position(const Float3Class& position);
    const Mat34Class& Get_Transform() const override {
        Validate_Transform();
        return Transform;
    }
    Float3Class Get_Position() const {
        Validate_Transform();
        return Transform.Get_Translation();
    }
    bool Is_Transform_Identity() const { return IsTransformIdentity; }

    // ---- Sub-objects ----
    virtual int Get_Sub_Object_Count() const { return 0; }
    // With a reference, or null.
    virtual RenderObjectClass* Get_Sub_Object(int /*index*/) const { return nullptr; }
    virtual int Add_Sub_Object(RenderObjectClass* /*object*/) { return 0; }
    virtual int Remove_Sub_Object(RenderObjectClass* /*object*/) { return 0; }
    // By name without regard to case, then by the part after the first '.'; with a reference.
    virtual RenderObjectClass* Find_Sub_Object(const char* name) const;
    virtual int Get_Bone_Sub_Object_Count(int /*bone*/) const { return 0; }
    virtual RenderObjectClass* Get_Bone_Sub_Object(int /*n*/, int /*bone*/) const {
        return nullptr;
    }
    virtual int Get_Sub_Object_Bone(RenderObjectClass* /*object*/) const { return 0; }
    virtual int Add_Sub_Object_To_Named_Bone(RenderObjectClass* object, const char* bone_name) {
        return Add_Sub_Object_To_Bone(object, Get_Bone_Index(bone_name));
    }
    virtual int Add_Sub_Object_To_Bone(RenderObjectClass* /*object*/, int /*bone*/) { return 0; }
    virtual int Remove_Sub_Objects_From_Named_Bone(const char* bone_name) {
        return Remove_Sub_Objects_From_Bone(Get_Bone_Index(bone_name));
    }
    virtual int Remove_Sub_Objects_From_Bone(int bone);
    virtual void Update_Sub_Object_Transforms() {}
    // ORs the sub-objects' collision types and translucency into this object and up the chain.
    virtual void Update_Sub_Object_Bits();

    // ---- Animation and bones ----
    virtual void Set_Combo_Animation(AnimBlendSetClass* /*set*/) {}
    virtual void Set_Animation(HAnimClass* /*anim*/, float /*frame*/, int /*mode*/) {}
    virtual void Set_Blend_Animation(HAnimClass* /*anim0*/, float /*frame0*/, HAnimClass* /*anim1*/,
                                     float /*frame1*/, float /*percentage*/) {}
    virtual void Clear_Animation() {}
    virtual HAnimClass* Peek_Animation() const { return nullptr; }
    virtual int Get_Bone_Count() const { return 0; }
    virtual const char* Get_Bone_Name(int /*bone*/) const { return nullptr; }
    int Get_Bone_Index(const char* /*bone_name*/) const override { return 0; }
    Mat34Class Get_Bone_Transform(int /*bone_index*/) const override {
        Validate_Transform();
        return Transform;
    }
    virtual Mat34Class Get_Named_Bone_Transform(const char* bone_name) const {
        return Get_Bone_Transform(Get_Bone_Index(bone_name));
    }
    virtual void Capture_Bone(int /*bone*/) {}
    virtual void Release_Bone(int /*bone*/) {}
    virtual bool Is_Bone_Captured(int /*bone*/) const { return false; }
    virtual void Control_Bone(int /*bone*/, const Mat34Class& /*transform*/, bool /*world_space*/) {
    }
    virtual const HTree* Peek_HTree() const { return nullptr; }
    bool Is_Camera() const override { return Get_Class_Id() == CLASSID_CAMERA; }

    // ---- Collision and ray tests ----
    virtual bool Cast_Ray(SegmentSweepTestClass& /*test*/) { return false; }
    virtual bool Cast_Axis_Box(CenterBoxSweepTestClass& /*test*/) { return false; }
    virtual bool Cast_Oriented_Box(OrientedBoxSweepTestClass& /*test*/) { return false; }
    virtual bool Intersect_Axis_Box(CenterBoxIntersectTestClass& /*test*/) { return false; }
    virtual bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& /*test*/) { return false; }
    virtual bool Test_Ray(const RayTestClass& ray, RayTestResultClass& result);
    virtual bool Test_Ray_Sphere(const RayTestClass& ray, RayTestResultClass& result);
    virtual bool Test_Ray_Sphere_Quick(const RayTestClass& ray, RayTestResultClass& result);

    // ---- Bounds ----
    const BallClass& Get_World_Bounding_Sphere();
    const CenterBoxClass& Get_World_Bounding_Box();
    virtual void Get_Local_Bounding_Sphere(BallClass& out) const;
    virtual void Get_Local_Bounding_Box(CenterBoxClass& out) const;
    virtual void Update_Local_Bounds() {}
    virtual void Update_Cached_Bounds();

    // ---- Level of detail ----
    // Adds the object's cost to the level-of-detail optimiser's running total.
    virtual void Prepare_Lod(CameraObjClass& camera);
    // The projected area of the bounding sphere in viewport units.
    virtual float Get_Screen_Size(CameraObjClass& camera);
    virtual void Recalculate_Lod_Factors() {}
    virtual void Increment_Lod() {}
    virtual void Decrement_Lod() {}
    virtual void Set_Lod_Bias(float /*bias*/) {}
    // The object itself, with a reference.
    virtual RenderObjectClass* Get_Current_Lod_Object() {
        Add_Ref();
        return this;
    }
    virtual float Get_Lod_Cost() const;
    virtual float Get_Lod_Value() const;
    virtual float Get_Next_Lod_Value() const { return -1.0f; }
    virtual void Set_Lod_Level(int /*level*/) {}
    virtual int Get_Lod_Level() const { return 0; }
    virtual int Get_Lod_Count() const { return 1; }
    virtual int Compute_Lod_Tables(float screen_size, float* values, float* costs);

    // ---- Dependencies ----
    virtual bool Build_Dependency_List(DependencyListType& list, bool recurse);
    virtual bool Build_Texture_List(DependencyListType& list, bool recurse);
    virtual void Add_Dependencies(DependencyListType& list, bool textures_only);
    // "Tank.Body" gives "Tank.ovm"; null gives an empty string.
    static PooledStringClass Make_Model_File_Name(const char* name);

    // ---- Decals and materials ----
    virtual void Create_Decal(DecalGeneratorClass* /*generator*/) {}
    virtual void Delete_Decal(uint32_t /*decal_id*/) {}
    // The object's material list (a mesh returns its own list type) with a reference, or null.
    virtual RefCountedClass* Get_Material_List() const { return nullptr; }

    // ---- Render hook (owned; replaced hooks are deleted) ----
    void Set_Render_Hook(RenderHookClass* hook);
    RenderHookClass* Peek_Render_Hook() const { return RenderHook; }

    // ---- Flags and values ----
    virtual void Set_User_Value(uintptr_t value, bool /*recurse*/) { UserValue = value; }
    virtual uintptr_t Get_User_Value() const { return UserValue; }
    virtual int Get_Snap_Point_Count() const { return 0; }
    virtual void Get_Snap_Point(int /*index*/, Float3Class& /*out*/) const {}
    virtual void Scale_Xyz(float /*x*/, float /*y*/, float /*z*/) {}
    virtual void Scale(float /*factor*/) {}
    virtual int Get_Sort_Level() const { return 0; }
    virtual void Set_Sort_Level(int /*level*/) {}
    virtual bool Is_Visible() const {
        const uint32_t all = IS_IN_VIEW | IS_SHOWN | IS_SHOWN_BY_ANIMATION;
        return (Flags & all) == all;
    }
    virtual bool Is_Shown() const {
        const uint32_t all = IS_SHOWN | IS_SHOWN_BY_ANIMATION;
        return (Flags & all) == all;
    }
    virtual int Is_In_View() const { return static_cast<int>(Flags & IS_IN_VIEW); }
    virtual void Set_In_View(bool on) { Set_Flag(IS_IN_VIEW, on); }
    virtual bool Is_Hidden() const { return (Flags & IS_SHOWN) == 0; }
    virtual void Set_Hidden(bool hidden) { Set_Flag(IS_SHOWN, !hidden); }
    virtual bool Is_Anim_Hidden() const { return (Flags & IS_SHOWN_BY_ANIMATION) == 0; }
    virtual void Set_Anim_Hidden(bool hidden) { Set_Flag(IS_SHOWN_BY_ANIMATION, !hidden); }
    virtual int Is_Always_In_View() const { return static_cast<int>(Flags & IS_ALWAYS_IN_VIEW); }
    virtual void Set_Always_In_View(bool on) { Set_Flag(IS_ALWAYS_IN_VIEW, on); }
    virtual int Is_Translucent() const { return static_cast<int>(Flags & IS_TRANSLUCENT); }
    virtual void Set_Translucent(bool on) { Set_Flag(IS_TRANSLUCENT, on); }
    virtual int Get_Collision_Type() const { return static_cast<int>(Flags & COLLISION_TYPE_MASK); }
    // Bits 1-7 from the argument; bit 0 always set.
    virtual void Set_Collision_Type(int bits) {
        Flags = (Flags & ~COLLISION_TYPE_MASK) | (uint32_t(bits) & 0xFE) | 1u;
    }
    virtual bool Is_Flagged() const { return false; }
    virtual float Get_Aux_Value() const { return AuxValue; }
    virtual void Set_Aux_Value(float value) { AuxValue = value; }
    uint32_t Get_Flags() const { return Flags; }
    // Aggregate models take this object's level of detail (flag 0x10000).
    void Set_Aggregates_Follow_Lod(bool on) { Set_Flag(AGGREGATES_FOLLOW_LOD, on); }

protected:
    void Set_Flag(uint32_t flag, bool on) { Flags = on ? (Flags | flag) : (Flags & ~flag); }
    // Exactly the identity's twelve values (a negative zero is not).
    static bool Is_Identity(const Mat34Class& m);

    uint32_t Flags = DEFAULT_FLAGS;
    mutable Mat34Class Transform;
    BallClass WorldSphere = BallClass(Float3Class(0, 0, 0), 1.0f);
    CenterBoxClass WorldBox = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(1, 1, 1));
    float AuxValue = 1.0f;
    mutable bool IsTransformIdentity = false;
    SceneClass* Scene = nullptr;
    RenderObjectClass* Container = nullptr;
    // Pointer-wide: owners may keep a pointer in it.
    uintptr_t UserValue = 0;
    RenderHookClass* RenderHook = nullptr;
};
