#pragma once
// Collections (model chunk 0x420, class id 23): a flat list of models sharing the collection's
// transform, named placeholders (a name and a transform each, kept and handed out) and snap
// points.

#include "engine/base/asset_prototype.h"
#include "engine/objects/composite_render_obj.h"
#include "foundation/strings/pooled_string.h"

#include <string>
#include <vector>

class ChunkReaderClass;
class SnapPointsClass;

class PlaceholderClass {
public:
    bool operator==(const PlaceholderClass& other) const;

    PooledStringClass Name;
    Mat34Class Transform = Mat34Class::IDENTITY;
};

class ObjectGroupDefClass {
public:
    static constexpr uint32_t MODEL_CHUNK = 0x420;
    static constexpr uint32_t HEADER_CHUNK = 0x421;
    static constexpr uint32_t MODEL_NAME_CHUNK = 0x422;
    static constexpr uint32_t PLACEHOLDER_CHUNK = 0x423;
    static constexpr uint32_t SNAP_POINTS_CHUNK = 0x440;
    static constexpr uint32_t HEADER_SIZE = 32;
    static constexpr uint32_t PLACEHOLDER_SIZE = 56;

    ObjectGroupDefClass() = default;
    ObjectGroupDefClass(const ObjectGroupDefClass&) = delete;
    ObjectGroupDefClass& operator=(const ObjectGroupDefClass&) = delete;
    ~ObjectGroupDefClass() { Free(); }

    // Reads chunk 0x420 (the reader inside it); 0, or 2 without a proper header. A placeholder
    // whose name runs past its chunk is left out.
    int Load(ChunkReaderClass& reader);

    const char* Get_Name() const { return Name; }
    int Get_Model_Count() const { return int(ModelNames.size()); }
    const char* Get_Model_Name(int index) const { return ModelNames[size_t(index)].c_str(); }
    int Get_Placeholder_Count() const { return int(Placeholders.size()); }
    const PlaceholderClass& Get_Placeholder(int index) const { return Placeholders[size_t(index)]; }
    SnapPointsClass* Peek_Snap_Points() const { return SnapPoints; }

private:
    void Free();
    bool Read_Placeholder(ChunkReaderClass& reader);

    char Name[16] = {};
    std::vector<std::string> ModelNames;
    std::vector<PlaceholderClass> Placeholders;
    SnapPointsClass* SnapPoints = nullptr;
};

class ObjectGroupClass : public CompositeRenderObjClass {
public:
    ObjectGroupClass() = default;
    // Names the asset manager cannot create are left out.
    explicit ObjectGroupClass(const ObjectGroupDefClass& definition);
    // Models cloned; placeholders copied; snap points shared.
    ObjectGroupClass(const ObjectGroupClass& other);
    ObjectGroupClass& operator=(const ObjectGroupClass&) = delete;
    ~ObjectGroupClass() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_COLLECTION; }
    // Every model, shown or not.
    int Get_Polygon_Count() const override;
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    int Get_Sub_Object_Count() const override { return int(Models.size()); }
    RenderObjectClass* Get_Sub_Object(int index) const override;
    int Add_Sub_Object(RenderObjectClass* object) override;
    // The object keeps the collection's world transform as its own.
    int Remove_Sub_Object(RenderObjectClass* object) override;
    void Update_Sub_Object_Transforms() override;
    // The models' world bounds with the collection at the identity.
    void Update_Local_Bounds() override;
    int Get_Snap_Point_Count() const override;
    void Get_Snap_Point(int index, Float3Class& out) const override;
    void Scale_Xyz(float x, float y, float z) override;
    void Scale(float factor) override;

    virtual int Get_Placeholder_Count() const { return int(Placeholders.size()); }
    virtual bool Get_Placeholder(int index, PlaceholderClass& out) const;
    virtual int Get_Snap_Count() const { return Get_Snap_Point_Count(); }

private:
    void Append(RenderObjectClass* object);

    std::vector<PlaceholderClass> Placeholders;
    std::vector<RenderObjectClass*> Models;
    SnapPointsClass* SnapPoints = nullptr;
};

class ObjectGroupPrototypeClass : public AssetPrototypeClass {
public:
    explicit ObjectGroupPrototypeClass(ObjectGroupDefClass* definition) : Definition(definition) {}
    ~ObjectGroupPrototypeClass() override { delete Definition; }

    const char* Get_Name() const override { return Definition->Get_Name(); }
    int Get_Class_Id() const override { return RenderObjectClass::CLASSID_COLLECTION; }
    RenderObjectClass* Create() override;

private:
    ObjectGroupDefClass* Definition;
};

// The prototype loader of collections (0x420): the prototype owns the definition.
AssetPrototypeClass* Load_Collection_Prototype(ChunkReaderClass& reader);
