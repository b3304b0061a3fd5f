/*
 * Reads, draws and collision-tests box render objects. A BoxRecordStruct converts to and from its
 * 68-byte form. BoxPrototypeClass keeps one record, and its Create makes an OrientedBoxObjClass or
 * an AxisBoxObjClass according to the record's oriented bit. BoxObjClass holds the name, colour,
 * local centre and local extent. Each subclass's Update_Box turns these and the transform into a
 * cached world box, which Set_Transform, Set_Position and Get_Box refresh. The collision queries
 * in BoxShapeObjClass read that world box, while Draw_Box and Draw_Box_Visibility expand the
 * shared corner and triangle tables using the shared box material.
 */
#include "engine/objects/box_objects.h"

#include "bytes/byte_order.h"
#include "device/buffers/dynamic_buffers.h"
#include "device/state/shader_bits.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/box_render_obj.h"
#include "engine/occlusion/occlusion_raster.h"
#include "engine/scene/render_context.h"
#include "math/collision/aabox_tests.h"
#include "math/collision/obbox_tests.h"
#include "math/collision/segment_tests.h"
#include "math/matrix/mat44.h"
#include "math/queries/query_records.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int CORNER_COUNT = 8;
constexpr int TRIANGLE_COUNT = 12;
// This is 1/√3: it scales each ±1 corner vector, whose length is √3, to a unit normal pointing
// away from the box centre.
constexpr float CORNER_NORMAL_SCALE = 0.57735026f;
// Attribute bits 4-10 carry collision type bits 1-7.
constexpr int ATTRIBUTE_COLLISION_SHIFT = 3;
// Example: attributes 0x10 (bit 4) shift to 0x2 and survive the mask as collision type bit 1.
// Attribute bit 3 shifts to bit 0, which the mask clears.
constexpr uint32_t ATTRIBUTE_COLLISION_MASK = 0xFE;

// These are unit-cube corners. Indices 0-3 lie on z = +1 and 4-7 on z = -1, going round z in the
// same order.
const Float3Class CORNERS[CORNER_COUNT] = {
    {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
    {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1},
};

// Two triangles per face on six faces, indexing CORNERS. Draw_Box and the occlusion raster both
// use this one table.
const uint16_t TRIANGLES[TRIANGLE_COUNT * 3] = {
    0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 3, 7, 0, 7, 4,
    1, 5, 6, 1, 6, 2, 4, 5, 1, 4, 1, 0, 3, 2, 6, 3, 6, 7,
};

// Reads three consecutive floats from 12 bytes through ByteOrder.
Float3Class Get_Float3(const uint8_t* bytes) {
    return Float3Class(ByteOrder::Get_Float(bytes), ByteOrder::Get_Float(bytes + 4),
                       ByteOrder::Get_Float(bytes + 8));
}

void Put_Float3(uint8_t* bytes, const Float3Class& value) {
    ByteOrder::Put_Float(bytes, value.x);
    ByteOrder::Put_Float(bytes + 4, value.y);
    ByteOrder::Put_Float(bytes + 8, value.z);
}

void Copy_Name(char (&out)[BoxObjClass::NAME_LENGTH], const char* name) {
    // A null name gives an empty string. The memset zero-fills every byte after the copied
    // characters, so the buffer always ends in NUL.
    const size_t length = name != nullptr ? strnlen(name, BoxObjClass::NAME_LENGTH - 1) : 0;
    std::memcpy(out, name != nullptr ? name : "", length);
    std::memset(out + length, 0, BoxObjClass::NAME_LENGTH - length);
}

// The translation-only transform of an axis-aligned box.
Mat44Class Translation(const Float3Class& position) {
    // AxisBoxObjClass::Render uses this so the box draws without the rotation of its transform.
    Mat34Class m = Mat34Class::IDENTITY;
    m.Set_Translation(position);
    return Mat44Class(m);
}

} // namespace

// ---- Record ----

BoxRecordStruct BoxRecordStruct::From_Bytes(const uint8_t* bytes) {
    BoxRecordStruct record;
    // Offsets are version 0, attributes 4, name 8-39, colour 40-42, centre 44 and extent 56. Byte
    // 43 is not read.
    record.Version = ByteOrder::Get_U32(bytes);
    record.Attributes = ByteOrder::Get_U32(bytes + 4);
    std::memcpy(record.Name, bytes + 8, NAME_LENGTH);
    // Forces termination even when all 32 stored name bytes are non-zero.
    record.Name[NAME_LENGTH - 1] = '\0';
    std::memcpy(record.Color, bytes + 40, 3);
    record.Center = Get_Float3(bytes + 44);
    record.Extent = Get_Float3(bytes + 56);
    return record;
}

void BoxRecordStruct::To_Bytes(uint8_t* bytes) const {
    // Zeroing first leaves byte 43, which no field writes, at 0.
    std::memset(bytes, 0, SIZE);
    ByteOrder::Put_U32(bytes, Version);
    ByteOrder::Put_U32(bytes + 4, Attributes);
    std::memcpy(bytes + 8, Name, NAME_LENGTH);
    std::memcpy(bytes + 40, Color, 3);
    Put_Float3(bytes + 44, Center);
    Put_Float3(bytes + 56, Extent);
}

// ---- Shared box part ----

BoxObjClass::BoxObjClass(const BoxRecordStruct& record)
    : Color(record.Color[0] / 255.0f, record.Color[1] / 255.0f, record.Color[2] / 255.0f),
      LocalCenter(record.Center), LocalExtent(record.Extent) {
    // The colour bytes were scaled to 0-1 in the initializer: 255, 128, 0 becomes 1, about 0.502,
    // 0.
    Copy_Name(Name, record.Name);
    Set_Collision_Type(static_cast<int>((record.Attributes >> ATTRIBUTE_COLLISION_SHIFT) &
                                        ATTRIBUTE_COLLISION_MASK));
}

BoxObjClass::BoxObjClass(const BoxObjClass& other) : RenderObjectClass() {
    *this = other;
}

BoxObjClass& BoxObjClass::operator=(const BoxObjClass& other) {
    if (this != &other) {
        RenderObjectClass::operator=(other);
        // Going through Set_Name re-clips and zero-fills the copied name.
        Set_Name(other.Get_Name());
        Color = other.Color;
        LocalCenter = other.LocalCenter;
        LocalExtent = other.LocalExtent;
    }
    return *this;
}

void BoxObjClass::Set_Name(const char* name) {
    Copy_Name(Name, name);
}

void BoxObjClass::Set_Local_Center_Extent(const Float3Class& center, const Float3Class& extent) {
    LocalCenter = center;
    LocalExtent = extent;
    // Clearing BOUNDS_VALID makes the cached bounds be rebuilt from the new local box, and
    // Update_Box refreshes the world box.
    Flags &= ~BOUNDS_VALID;
    Update_Box();
}

void BoxObjClass::Get_Local_Bounding_Sphere(BallClass& out) const {
    // The radius is the half-diagonal, so every corner lies on the sphere: extent (1, 2, 2) gives
    // radius 3.
    out = BallClass(LocalCenter, std::sqrt(Float3Class::Dot_Product(LocalExtent, LocalExtent)));
}

void BoxObjClass::Get_Local_Bounding_Box(CenterBoxClass& out) const {
    out = CenterBoxClass(LocalCenter, LocalExtent);
}

void BoxObjClass::Set_Transform(const Mat34Class& transform) {
    RenderObjectClass::Set_Transform(transform);
    // Each transform change is followed by Update_Box so the cached world box keeps up with it.
    Update_Box();
}

void BoxObjClass::Set_Position(const Float3Class& position) {
    RenderObjectClass::Set_Position(position);
    Update_Box();
}

void BoxObjClass::Draw_Box(const Float3Class& center, const Float3Class& extent) {
    // Nothing draws before Init_Box_Material or after Shutdown_Box_Material, nor when the
    // collision type shares no bit with the display mask.
    if (!Is_Box_Material_Ready() ||
        (static_cast<uint32_t>(Get_Collision_Type()) & DisplayMask) == 0) {
        return;
    }
    // The object's Opacity becomes the alpha of every vertex colour.
    const uint32_t color = Convert_Color(Float4Class(Color.x, Color.y, Color.z, Opacity));
    // Reserves eight vertices in the shared dynamic buffer. The lock is scoped so it is released
    // before the buffer is bound below.
    DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF, CORNER_COUNT);
    {
        DynamicVertexWriteLockClass lock(vertices);
        DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array();
        // If the lock yields no array, the loop writes nothing.
        for (int i = 0; out != nullptr && i < CORNER_COUNT; ++i) {
            const Float3Class& corner = CORNERS[i];
            // Each corner is scaled by the extent and offset by the centre: corner (-1, 1, 1) with
            // extent (2, 3, 4) and centre 0 gives (-2, 3, 4).
            out[i].x = corner.x * extent.x + center.x;
            out[i].y = corner.y * extent.y + center.y;
            out[i].z = corner.z * extent.z + center.z;
            out[i].nx = corner.x * CORNER_NORMAL_SCALE;
            out[i].ny = corner.y * CORNER_NORMAL_SCALE;
            out[i].nz = corner.z * CORNER_NORMAL_SCALE;
            out[i].diffuse = color;
        }
    }
    // The 36 indices go into the shared dynamic index buffer in their own lock scope, just like
    // the vertices.
    DynamicIndexAccessClass indices(DYNAMIC_DEVICE, TRIANGLE_COUNT * 3);
    {
        DynamicIndexWriteLockClass lock(indices);
        if (uint16_t* out = lock.Get_Index_Array()) {
            std::memcpy(out, TRIANGLES, sizeof TRIANGLES);
        }
    }
    // Sets the material, the render-state word and no texture on stage 0 before the draw.
    DX8Wrapper::Set_Material(Peek_Box_Material());
    DX8Wrapper::Set_Shader(ShaderBitsClass(Get_Box_Shader_Bits()));
    DX8Wrapper::Set_Texture(0, nullptr);
    DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertices);
    DX8Wrapper::Set_Dynamic_Index_Buffer(indices, 0);
    // Kind 2: drawn at once, not sorted.
    DX8Wrapper::Draw_Or_Queue_Triangles(2, 0, TRIANGLE_COUNT, 0, CORNER_COUNT);
    // The reservations end here: the device keeps no binding to them.
    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
}

void BoxObjClass::Draw_Box_Visibility(RenderContextClass& context, const Mat34Class& model,
                                      const CenterBoxClass& world_box) {
    // Runs only in occlusion-raster visibility mode with a raster present. Unlike Draw_Box, it
    // does not check the display mask.
    if (context.Visibility_Mode != RenderContextClass::VISIBILITY_OCCLUSION_RASTER ||
        context.Occlusion_Raster == nullptr || !Is_Box_Material_Ready()) {
        return;
    }
    Float3Class corners[CORNER_COUNT];
    for (int i = 0; i < CORNER_COUNT; ++i) {
        // The corners stay in local space; the raster applies the model transform it is given.
        corners[i] = Float3Class(CORNERS[i].x * LocalExtent.x + LocalCenter.x,
                                 CORNERS[i].y * LocalExtent.y + LocalCenter.y,
                                 CORNERS[i].z * LocalExtent.z + LocalCenter.z);
    }
    context.Occlusion_Raster->Set_Model_Transform(model);
    context.Occlusion_Raster->Render_Triangles(corners, CORNER_COUNT, TRIANGLES, TRIANGLE_COUNT,
                                               world_box);
}

// ---- Collision queries of both kinds ----

namespace {

// The target box's motion in the sweeps that also take a motion for the second box.
const Float3Class NO_MOTION(0.0f, 0.0f, 0.0f);

// Sweeps the test's axis box along its Move against an axis-aligned world box.
bool Sweep_Box(const CenterBoxSweepTestClass& test, const CenterBoxClass& box) {
    return ShapeTestClass::Sweep(test.Box, test.Move, box, *test.Result);
}

// Against an oriented world box, the world box is passed as stationary.
bool Sweep_Box(const CenterBoxSweepTestClass& test, const OrientedBoxClass& box) {
    return ShapeTestClass::Sweep(test.Box, test.Move, box, NO_MOTION, *test.Result);
}

// A sweep's answer: on a hit the test records the object.
template <typename Test> bool Hit_If(bool hit, Test& test, RenderObjectClass* object) {
    if (hit) {
        test.Hit_Object = object;
    }
    return hit;
}

} // namespace

// Validate_Transform comes first so that Update_Box reads a current Transform. Every query below
// gets its box through this.
template <typename WorldBoxType> const WorldBoxType& BoxShapeObjClass<WorldBoxType>::Get_Box() {
    Validate_Transform();
    Update_Box();
    return WorldBox;
}

template <typename WorldBoxType>
bool BoxShapeObjClass<WorldBoxType>::Cast_Ray(SegmentSweepTestClass& test) {
    // A result that already starts inside ends the test. A ray also skips boxes hidden by
    // animation, which the box sweeps do not check.
    if (!Collides_With(test.Mask) || test.Result->Start_Inside || Is_Anim_Hidden()) {
        return false;
    }
    // Hit_If writes this object into the test only on a hit, so a miss leaves any earlier
    // Hit_Object as it was.
    return Hit_If(ShapeTestClass::Sweep(test.Segment, Get_Box(), *test.Result), test, this);
}

template <typename WorldBoxType>
bool BoxShapeObjClass<WorldBoxType>::Cast_Axis_Box(CenterBoxSweepTestClass& test) {
    if (!Collides_With(test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    return Hit_If(Sweep_Box(test, Get_Box()), test, this);
}

template <typename WorldBoxType>
bool BoxShapeObjClass<WorldBoxType>::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    if (!Collides_With(test.Mask) || test.Result->Start_Inside) {
        return false;
    }
    return Hit_If(ShapeTestClass::Sweep(test.Box, test.Move, Get_Box(), NO_MOTION, *test.Result),
                  test, this);
}

template <typename WorldBoxType>
bool BoxShapeObjClass<WorldBoxType>::Intersect_Axis_Box(CenterBoxIntersectTestClass& test) {
    // The overlap tests record no hit object and do not look at Start_Inside.
    return Collides_With(test.Mask) && ShapeTestClass::Intersects(Get_Box(), test.Box);
}

template <typename WorldBoxType>
bool BoxShapeObjClass<WorldBoxType>::Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) {
    return Collides_With(test.Mask) && ShapeTestClass::Intersects(Get_Box(), test.Box);
}

// The member bodies are defined only in this file, so both world-box kinds are instantiated here
// for other files to link against.
template class BoxShapeObjClass<CenterBoxClass>;
template class BoxShapeObjClass<OrientedBoxClass>;

// ---- Axis-aligned ----

AxisBoxObjClass::AxisBoxObjClass() {
    Update_Box();
}

AxisBoxObjClass::AxisBoxObjClass(const BoxRecordStruct& record) : BoxShapeObjClass(record) {
    Update_Box();
}

AxisBoxObjClass::AxisBoxObjClass(const CenterBoxClass& box) {
    // Moves the box's centre into the position. Set_Position then calls Update_Box, which yields a
    // world box with the given centre and extent.
    LocalCenter = Float3Class(0.0f, 0.0f, 0.0f);
    LocalExtent = box.Extent;
    Set_Position(box.Center);
}

AxisBoxObjClass::AxisBoxObjClass(const AxisBoxObjClass& other) : BoxShapeObjClass(other) {
    Update_Box();
}

AxisBoxObjClass& AxisBoxObjClass::operator=(const AxisBoxObjClass& other) {
    BoxShapeObjClass::operator=(other);
    WorldBox = other.WorldBox;
    return *this;
}

RenderObjectClass* AxisBoxObjClass::Clone() const {
    return new (std::nothrow) AxisBoxObjClass(*this);
}

void AxisBoxObjClass::Update_Box() {
    // Only the translation is added, never rotated: position (5, 0, 0) with local centre (0, 1, 0)
    // gives world centre (5, 1, 0) whatever the rotation.
    WorldBox.Center = Transform.Get_Translation() + LocalCenter;
    WorldBox.Extent = LocalExtent;
}

void AxisBoxObjClass::Render(RenderContextClass& /*context*/) {
    // The world transform is the position alone, matching Update_Box; Draw_Box adds the local
    // centre per vertex.
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Translation(Get_Position()));
    Draw_Box(LocalCenter, LocalExtent);
}

void AxisBoxObjClass::Render_Visibility(RenderContextClass& context) {
    // The occlusion raster gets the same translation-only model.
    Mat34Class model = Mat34Class::IDENTITY;
    model.Set_Translation(Get_Position());
    Draw_Box_Visibility(context, model, Get_Box());
}

// ---- Oriented ----

OrientedBoxObjClass::OrientedBoxObjClass() {
    Update_Box();
}

OrientedBoxObjClass::OrientedBoxObjClass(const BoxRecordStruct& record) : BoxShapeObjClass(record) {
    Update_Box();
}

OrientedBoxObjClass::OrientedBoxObjClass(const OrientedBoxClass& box) {
    LocalCenter = Float3Class(0.0f, 0.0f, 0.0f);
    LocalExtent = box.Extent;
    // The box's basis and centre become the transform, and Set_Transform then builds the world
    // box.
    Mat34Class transform(box.Basis);
    transform.Set_Translation(box.Center);
    Set_Transform(transform);
}

OrientedBoxObjClass::OrientedBoxObjClass(const OrientedBoxObjClass& other)
    : BoxShapeObjClass(other) {
    Update_Box();
}

OrientedBoxObjClass& OrientedBoxObjClass::operator=(const OrientedBoxObjClass& other) {
    BoxShapeObjClass::operator=(other);
    WorldBox = other.WorldBox;
    return *this;
}

RenderObjectClass* OrientedBoxObjClass::Clone() const {
    return new (std::nothrow) OrientedBoxObjClass(*this);
}

void OrientedBoxObjClass::Update_Box() {
    // The basis comes from the transform's rotation part, and the local centre goes through the
    // full transform; the extent is kept unchanged.
    WorldBox.Basis = Mat33Class(Transform);
    WorldBox.Center = Transform.Transform_Point(LocalCenter);
    WorldBox.Extent = LocalExtent;
}

void OrientedBoxObjClass::Render(RenderContextClass& /*context*/) {
    // Unlike the axis-aligned kind, this draws with the full transform, rotation included.
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(Get_Transform()));
    Draw_Box(LocalCenter, LocalExtent);
}

void OrientedBoxObjClass::Render_Visibility(RenderContextClass& context) {
    // The raster's axis-aligned box argument comes from Get_World_Bounding_Box, not from the
    // oriented WorldBox.
    Draw_Box_Visibility(context, Get_Transform(), Get_World_Bounding_Box());
}

// ---- Prototype ----

int BoxPrototypeClass::Get_Class_Id() const {
    // Get_Class_Id and Create test the same oriented bit, so the reported id matches the object
    // Create makes.
    return (Record.Attributes & BoxRecordStruct::ATTRIBUTE_ORIENTED) != 0
               ? RenderObjectClass::CLASSID_OBBOX
               : RenderObjectClass::CLASSID_AABOX;
}

RenderObjectClass* BoxPrototypeClass::Create() {
    if ((Record.Attributes & BoxRecordStruct::ATTRIBUTE_ORIENTED) != 0) {
        return new (std::nothrow) OrientedBoxObjClass(Record);
    }
    return new (std::nothrow) AxisBoxObjClass(Record);
}
