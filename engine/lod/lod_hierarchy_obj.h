#pragma once
// The hierarchical level-of-detail model (class id 25): sub-objects in levels from the cheapest
// (level 0) to the most detailed, of which only the current level draws, plus aggregate models
// drawn at every level, each hung on a bone of the model's tree. Each frame it reports its cost
// and the value of more detail to the level-of-detail optimiser, which picks its level. It also
// serves the hierarchical model (one level) and the distance-switch model.

#include "engine/objects/animated_render_obj.h"

#include <cfloat>
#include <vector>

class HierarchyModelDefClass;
class LodHierarchyDefClass;
class ProxyListClass;
class SnapPointsClass;
struct LodProxyClass;

class LodHierarchyObjClass : public AnimatedRenderObjClass {
public:
    LodHierarchyObjClass();
    explicit LodHierarchyObjClass(const LodHierarchyDefClass& definition);
    // One level holding the definition's nodes.
    explicit LodHierarchyObjClass(const HierarchyModelDefClass& definition);
    // Level i from objects[i]: the object itself, or its sub-objects on their bones.
    LodHierarchyObjClass(const char* name, RenderObjectClass* const* objects, int count);
    LodHierarchyObjClass(const LodHierarchyObjClass& other);
    LodHierarchyObjClass& operator=(const LodHierarchyObjClass&) = delete;
    ~LodHierarchyObjClass() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_HLOD; }
    int Get_Polygon_Count() const override;
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    void On_Added_To_Scene(SceneClass* scene) override;
    void On_Removed_From_Scene(SceneClass* scene) override;

    // ---- Sub-objects: the levels in order, then the aggregates ----
    int Get_Sub_Object_Count() const override;
    RenderObjectClass* Get_Sub_Object(int index) const override;
    int Add_Sub_Object(RenderObjectClass* object) override;
    int Remove_Sub_Object(RenderObjectClass* object) override;
    int Get_Bone_Sub_Object_Count(int bone) const override;
    RenderObjectClass* Get_Bone_Sub_Object(int n, int bone) const override;
    int Get_Sub_Object_Bone(RenderObjectClass* object) const override;
    // Appends an aggregate; refused (0) for a bone the tree lacks.
    int Add_Sub_Object_To_Bone(RenderObjectClass* object, int bone) override;
    void Update_Sub_Object_Transforms() override;

    void Set_Combo_Animation(AnimBlendSetClass* set) override;
    void Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1, float frame1,
                             float percentage) override;
    void Set_Animation(HAnimClass* anim, float frame, int play_mode) override;
    void Clear_Animation() override;

    // The most detailed level and the aggregates are asked.
    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    bool Intersect_Axis_Box(CenterBoxIntersectTestClass& test) override;
    bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) override;

    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    void Update_Local_Bounds() override;

    // ---- Level of detail ----
    void Prepare_Lod(CameraObjClass& camera) override;
    void Recalculate_Lod_Factors() override;
    void Increment_Lod() override;
    void Decrement_Lod() override;
    void Set_Lod_Bias(float bias) override;
    RenderObjectClass* Get_Current_Lod_Object() override;
    float Get_Lod_Cost() const override;
    float Get_Lod_Value() const override;
    float Get_Next_Lod_Value() const override;
    void Set_Lod_Level(int level) override;
    int Get_Lod_Level() const override { return CurrentLevel; }
    int Get_Lod_Count() const override { return int(Levels.size()); }
    // Fills costs and values (level count + 1 entries); the lowest level allowed.
    int Compute_Lod_Tables(float screen_size, float* values, float* costs) override;

    int Get_Snap_Point_Count() const override;
    void Get_Snap_Point(int index, Float3Class& out) const override;
    void Scale(float factor) override;
    void Scale_Xyz(float /*x*/, float /*y*/, float /*z*/) override {}
    void Set_Hidden(bool hidden) override;

    void Set_Max_Screen_Size(int level, float size);
    float Get_Max_Screen_Size(int level) const;
    int Get_Level_Count() const { return int(Levels.size()); }
    int Get_Level_Model_Count(int level) const;
    RenderObjectClass* Peek_Level_Model(int level, int index) const;
    RenderObjectClass* Get_Level_Model(int level, int index) const;
    int Get_Level_Model_Bone(int level, int index) const;
    int Get_Aggregate_Count() const { return int(Aggregates.Models.size()); }
    RenderObjectClass* Peek_Aggregate(int index) const;
    RenderObjectClass* Get_Aggregate(int index) const;
    int Get_Aggregate_Bone(int index) const;
    // Places the object on the bone in the level; nothing is recalculated.
    void Add_Level_Model(int level, RenderObjectClass* object, int bone);
    bool Has_Null_Lowest_Level() const;
    void Set_Null_Lowest_Level(bool on);
    int Get_Proxy_Count() const;
    bool Get_Proxy(int index, LodProxyClass& out);

    float Get_Lod_Bias() const { return LodBias; }
    int Get_Bounding_Box_Index() const { return BoundingBoxIndex; }

private:
    struct ModelNode {
        RenderObjectClass* Model;
        int Bone;
    };
    struct LevelRecord {
        std::vector<ModelNode> Models;
        float MaxScreenSize = FLT_MAX;
        float Cost = 0.0f;
        float SizeFactor = 0.0f;
        float ValueFactor = 0.0f;
    };

    bool Valid_Level(int level) const { return level >= 0 && level < int(Levels.size()); }
    // The pivot's world transform and visibility under the current pose.
    Mat34Class Bone_World(int bone) const;
    bool Bone_Visible(int bone) const;
    // Creates the named object and places it on the bone of the level.
    void Create_Level_Model(int level, const char* name, int bone);
    void Take_Objects(RenderObjectClass* const* objects, int count);
    // Factors, tables at screen size 1, the minimum level, dirty pose, bits and bounds.
    void Finish_Construction();
    void Recalculate_Tables();
    void Change_Level(int level);
    void Release_Level(LevelRecord& level);
    void Find_Bounding_Box_Model();
    // Every model of every level, then the aggregates.
    template <typename Visit> void For_Each_Model(Visit&& visit) const {
        for (const LevelRecord& level : Levels) {
            for (const ModelNode& node : level.Models) {
                visit(node);
            }
        }
        for (const ModelNode& node : Aggregates.Models) {
            visit(node);
        }
    }
    template <typename Test> bool Any_Detailed_Model(Test&& test);

    std::vector<LevelRecord> Levels;
    int CurrentLevel = 0;
    int BoundingBoxIndex = -1;
    std::vector<float> Costs;
    std::vector<float> Values;
    LevelRecord Aggregates;
    SnapPointsClass* SnapPoints = nullptr;
    ProxyListClass* Proxies = nullptr;
    float LodBias = 1.0f;
};
