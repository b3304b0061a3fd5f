#pragma once
// Triangle geometry shared by every mesh kind: positions, normals, triangles of three 16-bit
// vertex indices, one surface type per polygon, optional shade and bone indices, bounds and an
// optional polygon box tree. Arrays are shared between copies by reference counting. Queries work
// in object space and never read outside the arrays: a loaded index at or past its count is
// refused (the chunk reader reports a format error and the triangle becomes (0, 0, 0)). A load
// keeps only the polygons whose records arrived: the count drops to the records read.

#include "foundation/containers/multi_list.h"
#include "foundation/containers/pod_array.h"
#include "math/queries/query_records.h"
#include "math/shapes/ball.h"
#include "math/shapes/planes.h"
#include "math/vector/float3.h"
#include "math/vector/float4.h"
#include "meshes/geometry/shared_arrays.h"

#include <cstdint>

class AABoxTreeClass;
class ChunkContentClass;
class ChunkReaderClass;

struct TriIndexStruct {
    uint16_t I[3];
};

using SharedCharArrayClass = SharedArrayClass<char>;
using SharedByteArrayClass = SharedArrayClass<uint8_t>;
using SharedTriArrayClass = SharedArrayClass<TriIndexStruct>;
using SharedBoneArrayClass = SharedArrayClass<uint16_t>;
using SharedShadeArrayClass = SharedArrayClass<int32_t>;
using SharedFloat3ArrayClass = SharedArrayClass<Float3Class>;

// An oriented-box overlap query: mask, the box and its axis-aligned bounds.
struct OBBoxIntersectStruct {
    int32_t Mask = 0;
    OrientedBoxClass Box;
    CenterBoxClass Bounds;
};

class MeshShapeClass : public RefCountedClass, public ListMemberClass {
public:
    enum : uint32_t {
        BOUNDS_STALE = 0x1,
        PLANES_STALE = 0x2,
        NORMALS_STALE = 0x4,
        SORTED = 0x10,
        TWO_SIDED = 0x100,
        ALIGN_TO_VIEW = 0x200,
        SKINNED = 0x400,
        POINT_AT_VIEWER = 0x800,
        GEOMETRY_FLAG_1000 = 0x1000,
    };
    enum : uint32_t { COLLISION_TYPE_MASK = 0xFF0 };
    enum : int32_t { LOAD_OK = 0, LOAD_ERROR = 2 };
    static constexpr int32_t HEADER_SIZE = 116;
    static constexpr int32_t PLANE_SCRATCH_CAPACITY = 1024;

    MeshShapeClass();
    MeshShapeClass(const MeshShapeClass& other);
    MeshShapeClass& operator=(const MeshShapeClass& other);
    ~MeshShapeClass() override;

    void Reset(int32_t polygon_count, int32_t vertex_count);

    const char* Get_Name() const;
    void Set_Name(const char* text);
    const char* Get_User_Text() const;
    void Set_User_Text(const char* text);

    virtual int32_t Load(ChunkReaderClass& reader);
    virtual void Compute_Plane_Equations(Float4Class* planes);
    virtual void Compute_Vertex_Normals(Float3Class* normals);
    virtual void Compute_Bounds(const Float3Class* positions);

    void Set_Flags(uint32_t bits, bool on);
    uint32_t Get_Flags() const { return Flags; }
    int8_t Get_Sort_Level() const { return Sort_Level; }
    void Set_Sort_Level(int8_t level) { Sort_Level = level; }
    uint32_t Get_Attributes() const { return Attributes; }
    void Set_Attributes(uint32_t attributes) { Attributes = attributes; }
    int32_t Get_Polygon_Count() const { return Polygon_Count; }
    int32_t Get_Vertex_Count() const { return Vertex_Count; }

    // The arrays as stored (null when absent).
    TriIndexStruct* Get_Polygons() { return Array_Of(Triangles); }
    const TriIndexStruct* Get_Polygons() const { return Array_Of(Triangles); }
    Float3Class* Get_Vertices() { return Array_Of(Positions); }
    const Float3Class* Get_Vertices() const { return Array_Of(Positions); }
    uint8_t* Get_Surface_Types() { return Array_Of(Surface_Types); }
    const uint8_t* Get_Surface_Types() const { return Array_Of(Surface_Types); }
    int32_t* Get_Shade_Indices() { return Array_Of(Shade_Indices); }
    uint16_t* Get_Bone_Indices() { return Array_Of(Bone_Indices); }
    Float3Class* Peek_Vertex_Normals() { return Array_Of(Normals); }
    const Float3Class* Peek_Vertex_Normals() const { return Array_Of(Normals); }
    // Recomputes the normals first while NORMALS_STALE is set.
    Float3Class* Get_Vertex_Normals();

    PlaneEqClass Get_Polygon_Plane(int32_t polygon) const;
    CenterBoxClass Get_Local_Bounding_Box() const;
    BallClass Get_Local_Bounding_Sphere() const;
    const Float3Class& Get_Box_Min() const { return Box_Min; }
    const Float3Class& Get_Box_Max() const { return Box_Max; }

    void Scale(const Float3Class& factors);
    void Generate_Box_Tree();
    AABoxTreeClass* Peek_Box_Tree() const { return Box_Tree; }

    int32_t Read_Chunks(ChunkReaderClass& reader);
    // The geometry's record chunks read from their content, in place or through the reader.
    int32_t Read_Vertices(ChunkContentClass& chunk);
    int32_t Read_Vertex_Normals(ChunkContentClass& chunk);
    int32_t Read_User_Text(ChunkReaderClass& reader);
    int32_t Read_Bone_Indices(ChunkReaderClass& reader);
    int32_t Read_Triangles(ChunkContentClass& chunk);
    int32_t Read_Shade_Indices(ChunkReaderClass& reader);
    // A tree that fails its checks is dropped; Load then builds one when collision needs it.
    int32_t Read_Box_Tree(ChunkReaderClass& reader);

    // Casts: true when the cast recorded a hit.
    bool Cast_Ray(SegmentSweepTestClass& test);
    bool Cast_Local_Axis_Box(CenterBoxSweepTestClass& test);
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test);
    bool Intersect_Oriented_Box(const OBBoxIntersectStruct& test);
    // World-space box test; exact quarter turns about Z stay axis-aligned.
    bool Cast_Axis_Box(const CenterBoxSweepTestClass& test, const Mat34Class& transform);
    bool Cast_AABox_Identity(const CenterBoxSweepTestClass& test, const Float3Class& translation);
    bool Cast_AABox_Z90(const CenterBoxSweepTestClass& test, const Float3Class& translation);
    bool Cast_AABox_Z180(const CenterBoxSweepTestClass& test, const Float3Class& translation);
    bool Cast_AABox_Z270(const CenterBoxSweepTestClass& test, const Float3Class& translation);
    bool Contains_Point(const Float3Class& point);

    void Collect_Front_Facing_Polygons(const Float3Class& direction,
                                       PodGrowArrayClass<uint32_t>& indices);
    void Collect_Polygons_In_Box(const OrientedBoxClass& box, PodGrowArrayClass<uint32_t>& indices);
    void Collect_Front_Facing_Polygons_In_Box(const OrientedBoxClass& box,
                                              const Float3Class& direction,
                                              PodGrowArrayClass<uint32_t>& indices);
    void Collect_Deformed_Polygons_In_Box(const OrientedBoxClass& box,
                                          PodGrowArrayClass<uint32_t>& indices,
                                          const Float3Class* positions);

    // Polygons the queries may read: 0 unless triangles and positions are both there.
    int32_t Get_Query_Polygon_Count() const;
    // Plane records of the geometry that filled it last.
    static PodArrayClass<Float4Class>& Plane_Scratch();
    // Grows Plane_Scratch to the polygon count and fills it; null when it could not grow.
    Float4Class* Fill_Plane_Scratch();

protected:
    template <typename T> static T* Array_Of(SharedArrayClass<T>* array) {
        return array != nullptr ? array->Get_Array() : nullptr;
    }

    SharedCharArrayClass* Name = nullptr;
    SharedCharArrayClass* User_Text = nullptr;
    uint32_t Flags = 0;
    int8_t Sort_Level = 0;
    uint32_t Attributes = 0;
    int32_t Polygon_Count = 0;
    int32_t Vertex_Count = 0;
    SharedTriArrayClass* Triangles = nullptr;
    SharedFloat3ArrayClass* Positions = nullptr;
    SharedFloat3ArrayClass* Normals = nullptr;
    SharedShadeArrayClass* Shade_Indices = nullptr;
    SharedBoneArrayClass* Bone_Indices = nullptr;
    SharedByteArrayClass* Surface_Types = nullptr;
    Float3Class Box_Min = Float3Class(0, 0, 0);
    Float3Class Box_Max = Float3Class(1, 1, 1);
    Float3Class Sphere_Center = Float3Class(0, 0, 0);
    float Sphere_Radius = 1.0f;
    AABoxTreeClass* Box_Tree = nullptr;
    int32_t Triangles_Read = 0; // whole triangle records of the last load
    // Elements of each geometry array written from the start on; past them the array is unset.
    struct WrittenCounts {
        int32_t Triangles = 0;
        int32_t Surface_Types = 0;
        int32_t Positions = 0;
        int32_t Normals = 0;
    };
    WrittenCounts Written;

    // Reset that stores name (when not null; name_length characters before its NUL) as well;
    // the geometry arrays stay unset (for a load to fill) unless zeroed. The arrays and name go
    // in spare when given and it has room for them, else in a joint allocation of their own.
    void Reset_Named(int32_t polygon_count, int32_t vertex_count, const char* name,
                     size_t name_length, bool zeroed, JointAllocationClass* spare = nullptr);
    // Zeroes the geometry arrays past what was written of them.
    void Zero_Unwritten_Geometry();
    // Reads chunk 0x1F and sizes the geometry from it (Reset_Named with spare); raw, when
    // given, receives its bytes.
    int32_t Read_Header(ChunkReaderClass& reader, uint32_t& version, uint8_t* raw = nullptr,
                        JointAllocationClass* spare = nullptr);

private:
    // Read_Header's work on the header's bytes h, in a chunk of room bytes.
    int32_t Apply_Header(const uint8_t* h, uint32_t room, uint32_t& version, uint8_t* raw,
                         JointAllocationClass* spare);
    bool Cast_Quarter_Turned(const CenterBoxSweepTestClass& test, const Float3Class& translation,
                             int32_t turns);
};
