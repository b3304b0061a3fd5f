/*
 * Gives composite models their names and passes whole-object operations down to every sub-object.
 * For_Each_Sub_Object fetches the sub-objects one at a time, with a reference taken by
 * Get_Sub_Object and released after each visit. Local bounds are merged from the sub-objects' own
 * local bounds. Local_Bounds_Changed then marks this object's world bounds stale and has the
 * container recompute its bounds, so a change climbs the tree. Copies take only the two names; the
 * sub-objects belong to the derived kinds.
 */
#include "engine/objects/composite_render_obj.h"

#include "engine/objects/bounds_merge.h"

CompositeRenderObjClass::CompositeRenderObjClass(const CompositeRenderObjClass& other)
    : RenderObjectClass() {
    Set_Name(other.Get_Name());
    Set_Base_Model_Name(other.Get_Base_Model_Name());
}

CompositeRenderObjClass& CompositeRenderObjClass::operator=(const CompositeRenderObjClass& other) {
    if (this != &other) {
        Set_Name(other.Get_Name());
        Set_Base_Model_Name(other.Get_Base_Model_Name());
    }
    return *this;
}

void CompositeRenderObjClass::Set_Name(const char* name) {
    if (name != nullptr) {
        Name = name;
    }
}

const char* CompositeRenderObjClass::Get_Base_Model_Name() const {
    // Set_Base_Model_Name stores null as an empty string, so an unset name and an empty one both
    // read back as null.
    return BaseModelName.Peek_Buffer()[0] == '\0' ? nullptr : BaseModelName.Peek_Buffer();
}

void CompositeRenderObjClass::Set_Base_Model_Name(const char* name) {
    BaseModelName = name != nullptr ? name : "";
}

int CompositeRenderObjClass::Get_Polygon_Count() const {
    int count = 0;
    For_Each_Sub_Object(
        [&count](RenderObjectClass& object) { count += object.Get_Polygon_Count(); });
    return count;
}

void CompositeRenderObjClass::Sub_Object_Hook() {
    For_Each_Sub_Object([](RenderObjectClass& object) { object.Sub_Object_Hook(); });
}

void CompositeRenderObjClass::On_Added_To_Scene(SceneClass* scene) {
    // The base joins the scene before the sub-objects; removal below runs the other way, so
    // sub-objects leave while this object is still in the scene.
    RenderObjectClass::On_Added_To_Scene(scene);
    For_Each_Sub_Object([scene](RenderObjectClass& object) { object.On_Added_To_Scene(scene); });
}

void CompositeRenderObjClass::On_Removed_From_Scene(SceneClass* scene) {
    For_Each_Sub_Object(
        [scene](RenderObjectClass& object) { object.On_Removed_From_Scene(scene); });
    RenderObjectClass::On_Removed_From_Scene(scene);
}

bool CompositeRenderObjClass::Cast_Ray(SegmentSweepTestClass& test) {
    bool hit = false;
    // The call comes before || so every sub-object still runs its test after a hit; with the
    // operands swapped, the first hit would skip the rest. The same holds for the four tests
    // below.
    For_Each_Sub_Object([&](RenderObjectClass& object) { hit = object.Cast_Ray(test) || hit; });
    return hit;
}

bool CompositeRenderObjClass::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    bool hit = false;
    For_Each_Sub_Object(
        [&](RenderObjectClass& object) { hit = object.Cast_Axis_Box(test) || hit; });
    return hit;
}

bool CompositeRenderObjClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    bool hit = false;
    For_Each_Sub_Object(
        [&](RenderObjectClass& object) { hit = object.Cast_Oriented_Box(test) || hit; });
    return hit;
}

bool CompositeRenderObjClass::Intersect_Axis_Box(CenterBoxIntersectTestClass& test) {
    bool hit = false;
    For_Each_Sub_Object(
        [&](RenderObjectClass& object) { hit = object.Intersect_Axis_Box(test) || hit; });
    return hit;
}

bool CompositeRenderObjClass::Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) {
    bool hit = false;
    For_Each_Sub_Object(
        [&](RenderObjectClass& object) { hit = object.Intersect_Oriented_Box(test) || hit; });
    return hit;
}

void CompositeRenderObjClass::Update_Local_Bounds() {
    // With no sub-objects the bounds become a zero sphere and box, and the early return skips
    // Local_Bounds_Changed.
    if (Get_Sub_Object_Count() == 0) {
        LocalSphere = BallClass(Float3Class(0, 0, 0), 0.0f);
        LocalBox = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));
        return;
    }
    bool first = true;
    BoundsMerge::BoxExtremes extremes;
    For_Each_Sub_Object([&](RenderObjectClass& object) {
        BallClass sphere;
        CenterBoxClass box;
        object.Get_Local_Bounding_Sphere(sphere);
        object.Get_Local_Bounding_Box(box);
        // The first sub-object seeds the sphere and the box extremes; each later one grows them.
        if (first) {
            LocalSphere = sphere;
            extremes.Start(box);
            first = false;
        } else {
            BoundsMerge::Add_Sphere(LocalSphere, sphere);
            extremes.Add(box);
        }
    });
    LocalBox = extremes.Get();
    Local_Bounds_Changed();
}

void CompositeRenderObjClass::Local_Bounds_Changed() {
    Flags &= ~BOUNDS_VALID;
    if (Container != nullptr) {
        Container->Update_Local_Bounds();
    }
}

void CompositeRenderObjClass::Create_Decal(DecalGeneratorClass* generator) {
    For_Each_Sub_Object([generator](RenderObjectClass& object) { object.Create_Decal(generator); });
}

void CompositeRenderObjClass::Delete_Decal(uint32_t decal_id) {
    For_Each_Sub_Object([decal_id](RenderObjectClass& object) { object.Delete_Decal(decal_id); });
}

void CompositeRenderObjClass::Set_User_Value(uintptr_t value, bool recurse) {
    // The base gets the value with the caller's flag; when recursing, each sub-object is asked
    // with true, so the whole tree below takes the value.
    RenderObjectClass::Set_User_Value(value, recurse);
    if (recurse) {
        For_Each_Sub_Object(
            [value](RenderObjectClass& object) { object.Set_User_Value(value, true); });
    }
}
