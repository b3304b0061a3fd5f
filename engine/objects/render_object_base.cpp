/*
 * Implements the base render object's default behaviour: transform identity tracking, lazily
 * cached world bounds, container-chain transform validation, scene attach and detach, lookups and
 * bit aggregation over sub-objects, bounding-sphere ray tests, level-of-detail defaults and
 * dependency lists. Set_Transform and Set_Position clear BOUNDS_VALID, so the next world-bounds
 * getter rebuilds through Update_Cached_Bounds. That rebuild calls Validate_Transform, which first
 * resolves a dirty container chain from its outermost object. Get_Sub_Object hands out a
 * reference, so each loop releases every object it fetched and does not return. The fuller ray
 * tests run Test_Ray_Sphere_Quick first and reuse the Projection and Discriminant it stores.
 */
#include "engine/objects/render_object_base.h"

#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/camera.h"
#include "engine/scene/render_hook.h"
#include "engine/scene/scene.h"
#include "win32/runtime/crt.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A small non-zero cost reported in place of zero polygons.
constexpr float NO_POLYGON_COST = 1e-6f;

// Compares bit patterns, so -0.0f does not match 0.0f.
bool Same_Bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

RenderObjectClass::RenderObjectClass() : Transform(Mat34Class::IDENTITY) {}

// Scene, container, user value and render hook are not copied and keep their null initialisers.
// The destructor deletes RenderHook, so copying that pointer would give two owners.
RenderObjectClass::RenderObjectClass(const RenderObjectClass& other)
    : SoundParentClass(other), PersistObjectClass(other), ListMemberClass(other),
      Flags(other.Flags), Transform(other.Transform), WorldSphere(other.WorldSphere),
      WorldBox(other.WorldBox), AuxValue(other.AuxValue),
      IsTransformIdentity(other.IsTransformIdentity) {}

RenderObjectClass::~RenderObjectClass() {
    delete RenderHook;
}

void RenderObjectClass::Set_Render_Hook(RenderHookClass* hook) {
    // Without this check, setting the current hook again would delete it and keep the dangling
    // pointer.
    if (hook != RenderHook) {
        delete RenderHook;
        RenderHook = hook;
    }
}

RenderObjectClass& RenderObjectClass::operator=(const RenderObjectClass& other) {
    if (this == &other) {
        return *this;
    }
    Set_Hidden(other.Is_Hidden());
    Set_Anim_Hidden(other.Is_Anim_Hidden());
    Set_Always_In_View(other.Is_Always_In_View() != 0);
    Set_Collision_Type(other.Get_Collision_Type());
    Set_Aux_Value(other.Get_Aux_Value());
    // Reset rather than recomputed from the unchanged Transform. The next Set_Transform,
    // Set_Position or dirty Validate_Transform sets it again.
    IsTransformIdentity = false;
    return *this;
}

// Checks the three rows of the 3x4 matrix: 1 where the column equals the row, 0 elsewhere,
// including the translation column w.
bool RenderObjectClass::Is_Identity(const Mat34Class& m) {
    for (int r = 0; r < 3; ++r) {
        const float row[4] = {m[r].x, m[r].y, m[r].z, m[r].w};
        for (int c = 0; c < 4; ++c) {
            if (!Same_Bits(row[c], r == c ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

void RenderObjectClass::Set_Transform(const Mat34Class& transform) {
    Transform = transform;
    IsTransformIdentity = Is_Identity(Transform);
    // Clearing this makes the next Get_World_Bounding_Sphere or Get_World_Bounding_Box rebuild the
    // bounds from the new transform.
    Flags &= ~BOUNDS_VALID;
}

void RenderObjectClass::Set_Position(const Float3Class& position) {
    Transform.Set_Translation(position);
    IsTransformIdentity = Is_Identity(Transform);
    Flags &= ~BOUNDS_VALID;
}

// Walks up to the outermost container and, when the chain is dirty, has it recompute every
// sub-object transform, which writes this object's Transform. Example: A contains B, and B
// contains this object; B is dirty, so A->Update_Sub_Object_Transforms() runs.
void RenderObjectClass::Validate_Transform() const {
    RenderObjectClass* top = Container;
    if (top == nullptr) {
        return;
    }
    // The topmost container's own bit counts only when it is the direct container.
    bool dirty = (top->Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0;
    while (top->Container != nullptr) {
        dirty = dirty || (top->Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0;
        top = top->Container;
    }
    if (dirty) {
        top->Update_Sub_Object_Transforms();
        // Recomputed because the container update may have rewritten the mutable Transform.
        IsTransformIdentity = Is_Identity(Transform);
    }
}

// ---- Scene ----

void RenderObjectClass::Add_To_Scene(SceneClass* scene) {
    // Stored even when null, so a null scene clears the pointer without notifying anything.
    Scene = scene;
    if (scene != nullptr) {
        scene->Add_Render_Object(this);
    }
}

void RenderObjectClass::Remove_From_Scene() {
    // A contained object leaves through its container rather than directly through the scene.
    if (Container != nullptr) {
        Container->Remove_Sub_Object(this);
    } else if (Scene != nullptr) {
        Scene->Remove_Render_Object(this);
    }
}

SceneClass* RenderObjectClass::Get_Scene() const {
    if (Scene != nullptr) {
        // The caller owns the added reference and must release it; Peek_Scene returns the pointer
        // without one.
        Scene->Add_Ref();
    }
    return Scene;
}

// ---- Sub-objects ----

RenderObjectClass* RenderObjectClass::Find_Sub_Object(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    // Pass 0 compares whole names, pass 1 the text after the first dot. So "Body" matches
    // "Tank.Body" only when no sub-object is named exactly "Body". The matched object keeps its
    // reference for the caller.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < Get_Sub_Object_Count(); ++i) {
            RenderObjectClass* object = Get_Sub_Object(i);
            if (object == nullptr) {
                continue;
            }
            const char* candidate = object->Get_Name();
            if (pass == 1) {
                const char* dot = std::strchr(candidate, '.');
                candidate = dot != nullptr ? dot + 1 : candidate;
            }
            if (crt::Stricmp(candidate, name) == 0) {
                return object;
            }
            object->Release_Ref();
        }
    }
    return nullptr;
}

int RenderObjectClass::Remove_Sub_Objects_From_Bone(int bone) {
    int total = 0;
    // Runs from the last index down, so a removal that shrinks the bone's list leaves the lower
    // indices still valid.
    for (int i = Get_Bone_Sub_Object_Count(bone) - 1; i >= 0; --i) {
        RenderObjectClass* object = Get_Bone_Sub_Object(i, bone);
        if (object != nullptr) {
            total += Remove_Sub_Object(object);
            object->Release_Ref();
        }
    }
    return total;
}

void RenderObjectClass::Update_Sub_Object_Bits() {
    const int count = Get_Sub_Object_Count();
    // With no sub-objects, the object's own collision type and translucency are left unchanged.
    if (count == 0) {
        return;
    }
    int collision = 0;
    int translucent = 0;
    for (int i = 0; i < count; ++i) {
        RenderObjectClass* object = Get_Sub_Object(i);
        if (object != nullptr) {
            collision |= object->Get_Collision_Type();
            translucent |= object->Is_Translucent();
            object->Release_Ref();
        }
    }
    // Set_Collision_Type keeps only bits 1-7 of the OR and always sets bit 0.
    Set_Collision_Type(collision);
    Set_Translucent(translucent != 0);
    // Each ancestor re-ORs its own sub-objects, so a change reaches the outermost container.
    if (Container != nullptr) {
        Container->Update_Sub_Object_Bits();
    }
}

// ---- Ray tests ----

bool RenderObjectClass::Test_Ray_Sphere_Quick(const RayTestClass& ray, RayTestResultClass& result) {
    const BallClass& sphere = Get_World_Bounding_Sphere();
    // t is the distance along the unit direction to the point nearest the centre, and the
    // discriminant is r² minus the squared miss distance. Example: centre 5 ahead on the ray with
    // r=1 gives t=5 and disc=1, a hit. Max_Length and spheres behind the start are ignored here.
    const Float3Class v = sphere.Center - *ray.Start;
    const float t = Float3Class::Dot_Product(v, *ray.Direction);
    result.Projection = t;
    result.Discriminant = sphere.Radius * sphere.Radius - (Float3Class::Dot_Product(v, v) - t * t);
    result.Hit = result.Discriminant >= 0.0f;
    return result.Hit;
}

bool RenderObjectClass::Test_Ray_Sphere(const RayTestClass& ray, RayTestResultClass& result) {
    if (!Test_Ray_Sphere_Quick(ray, result)) {
        result.Hit = false;
        return false;
    }
    result.Hit = true;
    // The near crossing is t − sqrt(disc); with t=5 and disc=1, Distance is 4. It is negative when
    // the start lies inside the sphere.
    result.Distance = result.Projection - std::sqrt(result.Discriminant);
    // The line meets the sphere beyond the ray's reach: no hit, the flag stays set.
    if (result.Distance > ray.Max_Length) {
        return false;
    }
    result.Hit_Point = *ray.Start + *ray.Direction * result.Distance;
    if (ray.Normal != nullptr) {
        *ray.Normal = result.Hit_Point - Get_World_Bounding_Sphere().Center;
    }
    return true;
}

bool RenderObjectClass::Test_Ray(const RayTestClass& ray, RayTestResultClass& result) {
    if (!Test_Ray_Sphere_Quick(ray, result)) {
        result.Hit = false;
        return false;
    }
    const Float3Class start = *ray.Start;
    // The segment runs Max_Length along the direction, and the hit point below interpolates along
    // it by hit.Fraction.
    const Float3Class end = start + *ray.Direction * ray.Max_Length;
    SweepHitStruct hit;
    SegmentSweepTestClass test;
    test.Result = &hit;
    test.Mask = 1;
    test.Hit_Object = nullptr;
    test.Segment = SegmentClass(start, end);
    test.User_Word = 0;
    // The base Cast_Ray always returns false, so the base Test_Ray never reports a hit; kinds with
    // geometry override Cast_Ray.
    if (!Cast_Ray(test)) {
        result.Hit = false;
        return false;
    }
    result.Hit_Point = start + (end - start) * hit.Fraction;
    result.Hit = true;
    result.Hit_Word = 1;
    if (ray.Normal != nullptr) {
        *ray.Normal = hit.Normal;
    }
    result.Hit_Object = this;
    result.Transform = Get_Transform();
    return true;
}

// ---- Bounds ----

void RenderObjectClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    // Default local bounds: a unit sphere at the origin and a zero-extent box.
    out = BallClass(Float3Class(0, 0, 0), 1.0f);
}

void RenderObjectClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));
}

// The centre and box pass through the world transform, but the sphere radius is copied unscaled.
void RenderObjectClass::Update_Cached_Bounds() {
    CenterBoxClass box;
    Get_Local_Bounding_Box(box);
    Get_Local_Bounding_Sphere(WorldSphere);
    Validate_Transform();
    WorldSphere.Center = Transform.Transform_Point(WorldSphere.Center);
    Validate_Transform();
    Transform.Transform_Center_Box(box.Center, box.Extent, WorldBox.Center, WorldBox.Extent);
    Flags |= BOUNDS_VALID;
}

const BallClass& RenderObjectClass::Get_World_Bounding_Sphere() {
    if ((Flags & BOUNDS_VALID) == 0) {
        Update_Cached_Bounds();
    }
    return WorldSphere;
}

const CenterBoxClass& RenderObjectClass::Get_World_Bounding_Box() {
    if ((Flags & BOUNDS_VALID) == 0) {
        Update_Cached_Bounds();
    }
    return WorldBox;
}

// ---- Level of detail ----

float RenderObjectClass::Get_Lod_Cost() const {
    const int polygons = Get_Polygon_Count();
    // Zero polygons cost NO_POLYGON_COST instead of 0.
    return polygons == 0 ? NO_POLYGON_COST : static_cast<float>(polygons);
}

void RenderObjectClass::Prepare_Lod(CameraObjClass& /*camera*/) {
    LodBudgetOptimizerClass::Add_Cost(Get_Lod_Cost());
}

float RenderObjectClass::Get_Screen_Size(CameraObjClass& camera) {
    camera.Validate_Transform();
    const Float3Class eye = camera.Get_Transform().Get_Translation();
    Float2Class viewport_min;
    Float2Class viewport_max;
    camera.Get_Viewport(viewport_min, viewport_max);
    Float2Class plane_min;
    Float2Class plane_max;
    camera.Get_View_Plane(plane_min, plane_max);
    // sx and sy convert view-plane units to viewport units on each axis.
    const float sx = (viewport_max.x - viewport_min.x) / (plane_max.x - plane_min.x);
    const float sy = (viewport_max.y - viewport_min.y) / (plane_max.y - plane_min.y);
    const BallClass& sphere = Get_World_Bounding_Sphere();
    const Float3Class offset = sphere.Center - eye;
    const float distance = std::sqrt(Float3Class::Dot_Product(offset, offset));
    const float r = distance == 0.0f ? 0.0f : sphere.Radius / distance;
    // π·(radius/distance)²·sx·sy. Example: radius 1 at distance 10 with sx=sy=100 gives
    // 0.01·10000·π ≈ 314. A sphere centred on the eye gives 0.
    return r * r * sy * sx * 3.1415927f;
}

float RenderObjectClass::Get_Lod_Value() const {
    return FLT_MAX;
}

// Fills one level: value FLT_MAX with the object's cost, then -1.0f in the next value slot, and
// returns level 0. The caller must provide at least two value slots and one cost slot.
int RenderObjectClass::Compute_Lod_Tables(float /*screen_size*/, float* values, float* costs) {
    values[0] = FLT_MAX;
    values[1] = -1.0f;
    costs[0] = Get_Lod_Cost();
    return 0;
}

// ---- Dependencies ----

PooledStringClass RenderObjectClass::Make_Model_File_Name(const char* name) {
    if (name == nullptr) {
        return PooledStringClass("");
    }
    const char* dot = std::strchr(name, '.');
    // Cuts at the first dot, so "Tank.Body" gives "Tank.ovm" and a name without a dot gets ".ovm"
    // appended.
    const std::string base = dot != nullptr ? std::string(name, dot) : std::string(name);
    return PooledStringClass((base + ".ovm").c_str());
}

bool RenderObjectClass::Build_Dependency_List(DependencyListType& list, bool recurse) {
    if (recurse) {
        for (int i = 0; i < Get_Sub_Object_Count(); ++i) {
            RenderObjectClass* object = Get_Sub_Object(i);
            if (object != nullptr) {
                object->Build_Dependency_List(list, true);
                object->Release_Ref();
            }
        }
    }
    // Sub-objects' entries come first, then this object's.
    Add_Dependencies(list, false);
    return list.Get_Count() > 0;
}

bool RenderObjectClass::Build_Texture_List(DependencyListType& list, bool recurse) {
    if (recurse) {
        for (int i = 0; i < Get_Sub_Object_Count(); ++i) {
            RenderObjectClass* object = Get_Sub_Object(i);
            if (object != nullptr) {
                object->Build_Texture_List(list, true);
                object->Release_Ref();
            }
        }
    }
    Add_Dependencies(list, true);
    return list.Get_Count() > 0;
}

void RenderObjectClass::Add_Dependencies(DependencyListType& list, bool textures_only) {
    // The base adds no textures.
    if (textures_only) {
        return;
    }
    list.Add(Make_Model_File_Name(Get_Name()));
    const HTree* tree = Peek_HTree();
    // The hierarchy's file is added only when its name differs, ignoring case, from the object's,
    // so the same file is not listed twice.
    if (tree != nullptr && crt::Stricmp(tree->Get_Name(), Get_Name()) != 0) {
        list.Add(Make_Model_File_Name(tree->Get_Name()));
    }
    if (Get_Base_Model_Name() != nullptr) {
        list.Add(Make_Model_File_Name(Get_Base_Model_Name()));
    }
}
