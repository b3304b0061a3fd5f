#pragma once
// Box render objects: named, coloured collision volumes from model chunk 0x740, drawn as
// translucent boxes when their collision type meets the global display mask. The axis-aligned
// kind keeps its world box unrotated; the oriented kind turns with its transform.

#include "engine/base/asset_prototype.h"
#include "engine/objects/render_object_base.h"
#include "math/shapes/oriented_box.h"

#include <cstdint>

// The 68-byte record of chunk 0x740.
struct BoxRecordStruct {
    static constexpr uint32_t SIZE = 68;
    static constexpr uint32_t ATTRIBUTE_ORIENTED = 0x1;
    static constexpr int NAME_LENGTH = 32;

    uint32_t Version = 0;
    uint32_t Attributes = 0;
    char Name[NAME_LENGTH] = {};
    uint8_t Color[3] = {};
    Float3Class Center{0.0f, 0.0f, 0.0f};
    Float3Class Extent{1.0f, 1.0f, 1.0f};

    // Little-endian fields; the name always ends with a NUL within its 32 bytes.
    static BoxRecordStruct From_Bytes(const uint8_t* bytes);
    void To_Bytes(uint8_t* bytes) const;
};

class BoxObjClass : public RenderObjectClass {
public:
    static constexpr int NAME_LENGTH = 32;

    BoxObjClass() = default;
    explicit BoxObjClass(const BoxRecordStruct& record);
    BoxObjClass(const BoxObjClass& other);
    BoxObjClass& operator=(const BoxObjClass& other);

    const char* Get_Name() const override { return Name; }
    // At most 31 characters are kept.
    void Set_Name(const char* name) override;
    int Get_Polygon_Count() const override { return 12; }
    void Set_Color(const Float3Class& color) { Color = color; }
    const Float3Class& Get_Color() const { return Color; }
    const Float3Class& Get_Local_Center() const { return LocalCenter; }
    const Float3Class& Get_Local_Extent() const { return LocalExtent; }
    void Set_Local_Center_Extent(const Float3Class& center, const Float3Class& extent);
    float Get_Opacity() const { return Opacity; }

    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    // Brings the world box up to date with the transform.
    virtual void Update_Box() = 0;

    // A box draws only while its collision type meets the mask (0 at start: none draws).
    static void Set_Collision_Box_Display_Mask(uint32_t mask) { DisplayMask = mask; }
    static uint32_t Get_Collision_Box_Display_Mask() { return DisplayMask; }

protected:
    // The eight corners and twelve triangles through the shared dynamic buffers.
    void Draw_Box(const Float3Class& center, const Float3Class& extent);
    // The same corners and triangles into the visibility pass's occlusion raster (mode 0 only).
    void Draw_Box_Visibility(RenderContextClass& context, const Mat34Class& model,
                             const CenterBoxClass& world_box);
    // The test's mask meets the collision type.
    bool Collides_With(int32_t mask) const { return (Get_Collision_Type() & mask) != 0; }

    char Name[NAME_LENGTH] = {};
    Float3Class Color{1.0f, 1.0f, 1.0f};
    Float3Class LocalCenter{0.0f, 0.0f, 0.0f};
    Float3Class LocalExtent{1.0f, 1.0f, 1.0f};
    float Opacity = 0.25f;

private:
    static inline uint32_t DisplayMask = 0;
};

// The collision queries of a box against its world box (a CenterBoxClass or an
// OrientedBoxClass), each gated by the test's collision mask.
template <typename WorldBoxType> class BoxShapeObjClass : public BoxObjClass {
public:
    using BoxObjClass::BoxObjClass;

    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    bool Intersect_Axis_Box(CenterBoxIntersectTestClass& test) override;
    bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) override;
    // The world box brought up to date with the transform.
    const WorldBoxType& Get_Box();

protected:
    WorldBoxType WorldBox{};
};

class AxisBoxObjClass : public BoxShapeObjClass<CenterBoxClass> {
public:
    AxisBoxObjClass();
    explicit AxisBoxObjClass(const BoxRecordStruct& record);
    // Local centre 0, the box's extent, positioned at the box's centre.
    explicit AxisBoxObjClass(const CenterBoxClass& box);
    AxisBoxObjClass(const AxisBoxObjClass& other);
    AxisBoxObjClass& operator=(const AxisBoxObjClass& other);

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_AABOX; }
    // Drawn translated only: the rotation is ignored.
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Update_Box() override;
};

class OrientedBoxObjClass : public BoxShapeObjClass<OrientedBoxClass> {
public:
    OrientedBoxObjClass();
    explicit OrientedBoxObjClass(const BoxRecordStruct& record);
    // Local centre 0, the box's extent; the transform is its basis and centre.
    explicit OrientedBoxObjClass(const OrientedBoxClass& box);
    OrientedBoxObjClass(const OrientedBoxObjClass& other);
    OrientedBoxObjClass& operator=(const OrientedBoxObjClass& other);

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_OBBOX; }
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Update_Box() override;
};

class BoxPrototypeClass : public AssetPrototypeClass {
public:
    explicit BoxPrototypeClass(const BoxRecordStruct& record) : Record(record) {}
    const char* Get_Name() const override { return Record.Name; }
    int Get_Class_Id() const override;
    RenderObjectClass* Create() override;

private:
    BoxRecordStruct Record;
};
