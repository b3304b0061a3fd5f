#pragma once
// The base of models made of other render objects: a name, the name of the model it was built
// from, object-space bounds merged from the sub-objects, and the whole-object operations passed
// to every sub-object. The derived kinds hold the sub-objects (Get_Sub_Object_Count and
// Get_Sub_Object).

#include "engine/objects/render_object_base.h"
#include "foundation/strings/pooled_string.h"

class CompositeRenderObjClass : public RenderObjectClass {
public:
    CompositeRenderObjClass() = default;
    // A default object part; only the two names are taken.
    CompositeRenderObjClass(const CompositeRenderObjClass& other);
    // Copies the two names only.
    CompositeRenderObjClass& operator=(const CompositeRenderObjClass& other);
    ~CompositeRenderObjClass() override = default;

    const char* Get_Name() const override { return Name; }
    // Null leaves the name as it is.
    void Set_Name(const char* name) override;
    // Null when empty.
    const char* Get_Base_Model_Name() const override;
    void Set_Base_Model_Name(const char* name) override;

    int Get_Polygon_Count() const override;
    void Sub_Object_Hook() override;
    void On_Added_To_Scene(SceneClass* scene) override;
    void On_Removed_From_Scene(SceneClass* scene) override;

    // Every sub-object is asked; the answers are ORed.
    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    bool Intersect_Axis_Box(CenterBoxIntersectTestClass& test) override;
    bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) override;

    void Get_Local_Bounding_Sphere(BallClass& out) const override { out = LocalSphere; }
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override { out = LocalBox; }
    // Merges the sub-objects' local bounds; zero without sub-objects.
    void Update_Local_Bounds() override;

    void Create_Decal(DecalGeneratorClass* generator) override;
    void Delete_Decal(uint32_t decal_id) override;
    void Set_User_Value(uintptr_t value, bool recurse) override;

protected:
    // Calls visit with each sub-object (held for the call), the count asked again each time.
    template <typename Visit> void For_Each_Sub_Object(Visit&& visit) const {
        for (int i = 0; i < Get_Sub_Object_Count(); ++i) {
            RenderObjectClass* object = Get_Sub_Object(i);
            if (object != nullptr) {
                visit(*object);
                object->Release_Ref();
            }
        }
    }
    // After the local bounds changed: world bounds stale, the container told.
    void Local_Bounds_Changed();

    BallClass LocalSphere = BallClass(Float3Class(0, 0, 0), 0.0f);
    CenterBoxClass LocalBox = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(0, 0, 0));

private:
    PooledStringClass Name;
    PooledStringClass BaseModelName;
};
