#pragma once
// Distance level of detail (model chunk 0x400): models each used within a range of camera
// distances, model 0 the nearest. The switch object draws its current model and steps to the
// neighbouring one when the camera leaves the current range. The chunk's prototype hands out a
// hierarchical level-of-detail object made of the same models instead.

#include "engine/base/asset_prototype.h"
#include "engine/objects/composite_render_obj.h"

#include <string>
#include <vector>

class ChunkReaderClass;

class DistanceLodDefClass {
public:
    static constexpr uint32_t MODEL_CHUNK = 0x400;
    static constexpr uint32_t HEADER_CHUNK = 0x401;
    static constexpr uint32_t LEVEL_CHUNK = 0x402;
    static constexpr uint32_t HEADER_SIZE = 24;
    static constexpr uint32_t LEVEL_SIZE = 40;

    struct ModelStruct {
        std::string Name;
        float MaxDistance = 0.0f;
        float MinDistance = 0.0f;
    };

    DistanceLodDefClass() = default;
    DistanceLodDefClass(const char* name, std::vector<ModelStruct> models)
        : Name(name != nullptr ? name : ""), Models(std::move(models)) {}

    // Reads chunk 0x400 (the reader inside it); 0, or 2 on a format error.
    int Load(ChunkReaderClass& reader);

    const char* Get_Name() const { return Name.c_str(); }
    int Get_Model_Count() const { return int(Models.size()); }
    const ModelStruct& Get_Model(int index) const { return Models[size_t(index)]; }

private:
    std::string Name;
    std::vector<ModelStruct> Models;
};

class DistanceLodObjClass : public CompositeRenderObjClass {
public:
    // Models the asset manager cannot create are left out.
    explicit DistanceLodObjClass(const DistanceLodDefClass& definition);
    DistanceLodObjClass(const DistanceLodObjClass& other);
    DistanceLodObjClass& operator=(const DistanceLodObjClass&) = delete;
    ~DistanceLodObjClass() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_DISTLOD; }
    int Get_Polygon_Count() const override;
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    int Get_Sub_Object_Count() const override { return int(Models.size()); }
    RenderObjectClass* Get_Sub_Object(int index) const override;
    int Add_Sub_Object_To_Bone(RenderObjectClass* object, int bone) override;

    void Set_Combo_Animation(AnimBlendSetClass* set) override;
    void Set_Animation(HAnimClass* anim, float frame, int play_mode) override;
    void Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1, float frame1,
                             float percentage) override;
    void Clear_Animation() override;
    HAnimClass* Peek_Animation() const override;
    int Get_Bone_Count() const override;
    const char* Get_Bone_Name(int bone) const override;
    int Get_Bone_Index(const char* bone_name) const override;
    Mat34Class Get_Bone_Transform(int bone) const override;
    Mat34Class Get_Named_Bone_Transform(const char* bone_name) const override;
    void Capture_Bone(int bone) override;
    void Release_Bone(int bone) override;
    bool Is_Bone_Captured(int bone) const override;
    void Control_Bone(int bone, const Mat34Class& transform, bool world_space) override;

    // Model 0 answers when the collision types share a bit with the test's mask.
    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    int Get_Snap_Point_Count() const override;
    void Get_Snap_Point(int index, Float3Class& out) const override;
    void Scale_Xyz(float x, float y, float z) override;
    void Scale(float factor) override;

    virtual float Get_Lod_Min_Distance(int index) const;
    virtual float Get_Lod_Max_Distance(int index) const;
    virtual void Set_Lod_Min_Distance(int index, float distance);
    virtual void Set_Lod_Max_Distance(int index, float distance);

    // The distance step of Render without drawing.
    void Select_Model(const CameraObjClass& camera);
    void Use_Previous_Model();
    void Use_Next_Model();
    int Get_Current_Model() const { return Current; }

private:
    struct ModelEntry {
        RenderObjectClass* Model;
        float MinDistance;
        float MaxDistance;
    };

    void Add_Model(RenderObjectClass* model, float min_distance, float max_distance);
    void Switch_To(int index);
    RenderObjectClass* First() const { return Models.empty() ? nullptr : Models.front().Model; }
    RenderObjectClass* Current_Model() const {
        return Models.empty() ? nullptr : Models[size_t(Current)].Model;
    }
    template <typename Visit> void For_Each_Model(Visit&& visit) const {
        for (const ModelEntry& entry : Models) {
            visit(*entry.Model);
        }
    }

    std::vector<ModelEntry> Models;
    int Current = 0;
};

class DistanceLodPrototypeClass : public AssetPrototypeClass {
public:
    explicit DistanceLodPrototypeClass(DistanceLodDefClass* definition) : Definition(definition) {}
    ~DistanceLodPrototypeClass() override { delete Definition; }

    const char* Get_Name() const override { return Definition->Get_Name(); }
    int Get_Class_Id() const override { return RenderObjectClass::CLASSID_DISTLOD; }
    // A hierarchical level-of-detail object whose level 0 is the farthest model.
    RenderObjectClass* Create() override;

private:
    DistanceLodDefClass* Definition;
};

// The prototype loader of distance level of detail (0x400): the prototype owns the definition.
AssetPrototypeClass* Load_Dist_Lod_Prototype(ChunkReaderClass& reader);
