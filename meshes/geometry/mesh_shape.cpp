/*
 * Keeps a mesh's triangle geometry and the data derived from it. Reset_Named releases every shared
 * array and lays the new geometry arrays and name out in one joint allocation. Stale flags mark
 * the planes, normals and bounds for recomputation. Plane equations go into one static scratch
 * array shared by all meshes, so callers must use them before another mesh calls
 * Fill_Plane_Scratch. Scale rescales positions and bounds, then scales or rebuilds the box tree.
 */
#include "meshes/geometry/mesh_shape.h"

#include "bytes/byte_order.h"
#include "math/array/array_math.h"
#include "math/mathlib/math_lib.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/boxtree/aabtree_generator.h"
#include "meshes/geometry/polygon_tests.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float SCALE_TOLERANCE = 0.0001f;

// Returns a new shared array holding text and its NUL, or null for null text; Set_Name and
// Set_User_Text store the result in the slot they just released.
SharedCharArrayClass* Copy_Text(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text) + 1;
    auto* array = new SharedCharArrayClass(static_cast<int32_t>(length));
    std::memcpy(array->Get_Array(), text, length);
    return array;
}

// Zeroes array's elements from written on; all of them count as written then.
template <typename T> void Zero_From(SharedArrayClass<T>* array, int32_t& written) {
    if (array == nullptr) {
        return;
    }
    const int32_t count = array->Get_Count();
    if (written < count) {
        std::memset(static_cast<void*>(array->Get_Array() + written), 0,
                    sizeof(T) * static_cast<size_t>(count - written));
    }
    written = count;
}

} // namespace

PodArrayClass<Float4Class>& MeshShapeClass::Plane_Scratch() {
    // A function-local static: it is built once with room for 1024 planes, is shared by every
    // mesh, and grows only through Ensure_Capacity.
    static PodArrayClass<Float4Class> scratch(PLANE_SCRATCH_CAPACITY);
    return scratch;
}

MeshShapeClass::MeshShapeClass() = default;

// The bases are built fresh, so the new object starts with its own reference count and list links;
// the assignment then shares the arrays.
MeshShapeClass::MeshShapeClass(const MeshShapeClass& other) : RefCountedClass(), ListMemberClass() {
    *this = other;
}

MeshShapeClass& MeshShapeClass::operator=(const MeshShapeClass& other) {
    if (&other == this) {
        return *this;
    }
    Flags = other.Flags;
    Sort_Level = other.Sort_Level;
    Attributes = other.Attributes;
    Polygon_Count = other.Polygon_Count;
    Vertex_Count = other.Vertex_Count;
    Box_Min = other.Box_Min;
    Box_Max = other.Box_Max;
    Sphere_Center = other.Sphere_Center;
    Sphere_Radius = other.Sphere_Radius;
    Written = other.Written;
    // The arrays and box tree are shared, not copied: both objects point at the same data
    // afterward, so a write through one is seen by the other.
    Share_Ref(Name, other.Name);
    Share_Ref(User_Text, other.User_Text);
    Share_Ref(Triangles, other.Triangles);
    Share_Ref(Positions, other.Positions);
    Share_Ref(Normals, other.Normals);
    Share_Ref(Shade_Indices, other.Shade_Indices);
    Share_Ref(Bone_Indices, other.Bone_Indices);
    Share_Ref(Surface_Types, other.Surface_Types);
    Share_Ref(Box_Tree, other.Box_Tree);
    return *this;
}

MeshShapeClass::~MeshShapeClass() {
    Reset(0, 0);
}

void MeshShapeClass::Reset(int32_t polygon_count, int32_t vertex_count) {
    Reset_Named(polygon_count, vertex_count, nullptr, 0, true);
}

void MeshShapeClass::Reset_Named(int32_t polygon_count, int32_t vertex_count, const char* name,
                                 size_t name_length, bool zeroed, JointAllocationClass* spare) {
    Flags = 0;
    Sort_Level = 0;
    Release_Ref_Slot(Name);
    Release_Ref_Slot(User_Text);
    Release_Ref_Slot(Triangles);
    Release_Ref_Slot(Surface_Types);
    Release_Ref_Slot(Positions);
    Release_Ref_Slot(Normals);
    Release_Ref_Slot(Shade_Indices);
    Release_Ref_Slot(Bone_Indices);
    Release_Ref_Slot(Box_Tree);
    Polygon_Count = polygon_count > 0 ? polygon_count : 0;
    Vertex_Count = vertex_count > 0 ? vertex_count : 0;
    Written = WrittenCounts{};
    const auto name_size = static_cast<int32_t>(name_length + 1);
    // With no polygons or no vertices nothing is allocated, and the name, if any, is copied on its
    // own; name_length is not used on this path.
    if (Polygon_Count == 0 || Vertex_Count == 0) {
        Name = Copy_Text(name);
        return;
    }
    // The arrays and the name in one allocation.
    using Block = SharedArrayBlockClass;
    // Each array's share of the block: triangles and surface types per polygon, positions and
    // normals per vertex, and the name with its NUL only when one is given. Shade and bone indices
    // are not in the block.
    const size_t room = Block::Room_For<TriIndexStruct>(Polygon_Count) +
                        Block::Room_For<uint8_t>(Polygon_Count) +
                        2 * Block::Room_For<Float3Class>(Vertex_Count) +
                        (name != nullptr ? Block::Room_For<char>(name_size) : 0);
    // The Make calls below must ask for no more than room, because spare is used only when it has
    // that much space.
    JointAllocationClass& joint = JointAllocationClass::Spare_Or_Create(spare, room);
    Triangles = Block::Make<TriIndexStruct>(joint, Polygon_Count);
    Surface_Types = Block::Make<uint8_t>(joint, Polygon_Count);
    Positions = Block::Make<Float3Class>(joint, Vertex_Count);
    Normals = Block::Make<Float3Class>(joint, Vertex_Count);
    if (name != nullptr) {
        Name = Block::Make<char>(joint, name_size);
        // Copies name_length + 1 bytes, so name must have its NUL at name_length.
        std::memcpy(Name->Get_Array(), name, static_cast<size_t>(name_size));
    }
    if (zeroed) {
        Zero_Unwritten_Geometry();
    }
}

void MeshShapeClass::Zero_Unwritten_Geometry() {
    Zero_From(Triangles, Written.Triangles);
    Zero_From(Surface_Types, Written.Surface_Types);
    Zero_From(Positions, Written.Positions);
    Zero_From(Normals, Written.Normals);
}

const char* MeshShapeClass::Get_Name() const {
    return Name != nullptr ? Name->Get_Array() : nullptr;
}

void MeshShapeClass::Set_Name(const char* text) {
    Release_Ref_Slot(Name);
    Name = Copy_Text(text);
}

const char* MeshShapeClass::Get_User_Text() const {
    return User_Text != nullptr ? User_Text->Get_Array() : nullptr;
}

void MeshShapeClass::Set_User_Text(const char* text) {
    Release_Ref_Slot(User_Text);
    User_Text = Copy_Text(text);
}

void MeshShapeClass::Set_Flags(uint32_t bits, bool on) {
    Flags = on ? (Flags | bits) : (Flags & ~bits);
}

int32_t MeshShapeClass::Get_Query_Polygon_Count() const {
    if (Triangles == nullptr || Positions == nullptr) {
        return 0;
    }
    // The smaller of the stored triangle count and Polygon_Count, so a loop bounded by it never
    // runs past the triangle array.
    return Triangles->Get_Count() < Polygon_Count ? Triangles->Get_Count() : Polygon_Count;
}

void MeshShapeClass::Compute_Plane_Equations(Float4Class* planes) {
    const TriIndexStruct* tris = Get_Polygons();
    const Float3Class* v = Get_Vertices();
    const int32_t count = Get_Query_Polygon_Count();
    for (int32_t i = 0; i < count; ++i) {
        planes[i] = PolygonTests::Triangle_Plane(v[tris[i].I[0]], v[tris[i].I[1]], v[tris[i].I[2]]);
    }
    Set_Flags(PLANES_STALE, false);
}

Float4Class* MeshShapeClass::Fill_Plane_Scratch() {
    PodArrayClass<Float4Class>& scratch = Plane_Scratch();
    if (!scratch.Ensure_Capacity(Polygon_Count)) {
        return nullptr;
    }
    Compute_Plane_Equations(scratch.Peek_Items());
    return scratch.Peek_Items();
}

void MeshShapeClass::Compute_Vertex_Normals(Float3Class* normals) {
    if (Polygon_Count == 0 || Vertex_Count == 0 || normals == nullptr) {
        return;
    }
    // The planes come from the shared scratch, so this overwrites whatever mesh filled it last.
    const Float4Class* planes = Fill_Plane_Scratch();
    if (planes == nullptr) {
        return;
    }
    ArrayMathClass::Zero_Fill(normals, Vertex_Count);
    const TriIndexStruct* tris = Get_Polygons();
    const int32_t* shade = Get_Shade_Indices();
    const int32_t count = Get_Query_Polygon_Count();
    for (int32_t i = 0; i < count; ++i) {
        const Float3Class n(planes[i].x, planes[i].y, planes[i].z);
        // Each face normal is added to its three vertices, or to the vertex their shade index
        // names, so vertices with the same shade index sum into one slot.
        for (uint16_t v : tris[i].I) {
            normals[shade != nullptr ? shade[v] : v] += n;
        }
    }
    if (shade != nullptr) {
        for (int32_t v = 0; v < Vertex_Count; ++v) {
            // A vertex whose shade index is itself holds its group's sum and is normalized, with a
            // zero sum left at zero; the others take their group's normal.
            if (shade[v] == v) {
                const float length2 = normals[v].Length2();
                if (length2 != 0.0f) {
                    normals[v] *= MathLibClass::Fast_Reciprocal_Sqrt(length2);
                }
            } else {
                normals[v] = normals[shade[v]];
            }
        }
    }
    // Every normal is made unit at the end, which also covers the path without shade indices,
    // where the sums were left unnormalized.
    ArrayMathClass::Make_Unit(normals, Vertex_Count);
    Set_Flags(NORMALS_STALE, false);
}

Float3Class* MeshShapeClass::Get_Vertex_Normals() {
    // Compute_Vertex_Normals clears the flag only after a full pass; when it returns early the
    // flag stays set and the stored normals are returned as they are.
    if ((Flags & NORMALS_STALE) != 0) {
        Compute_Vertex_Normals(Peek_Vertex_Normals());
    }
    return Peek_Vertex_Normals();
}

void MeshShapeClass::Compute_Bounds(const Float3Class* positions) {
    // Bounds are zeroed first, so an empty mesh or one without positions ends with a zero box and
    // radius and with BOUNDS_STALE still set.
    Box_Min.Set(0, 0, 0);
    Box_Max.Set(0, 0, 0);
    Sphere_Center.Set(0, 0, 0);
    Sphere_Radius = 0.0f;
    if (Vertex_Count == 0) {
        return;
    }
    if (positions == nullptr) {
        positions = Get_Vertices();
        if (positions == nullptr) {
            return;
        }
    }
    ArrayMathClass::Bounds_Of(positions, Box_Min, Box_Max, Vertex_Count);
    // The sphere is centered on the box, and its radius is the half-diagonal scaled by the
    // constant below: a box from (0,0,0) to (2,2,2) gives center (1,1,1) and half-diagonal
    // sqrt(3), about 1.732.
    Sphere_Center = (Box_Min + Box_Max) * 0.5f;
    Set_Flags(BOUNDS_STALE, false);
    Sphere_Radius = (Box_Max - Sphere_Center).Length() * ByteOrder::Float_From_Bits(0x3F800054u);
}

PlaneEqClass MeshShapeClass::Get_Polygon_Plane(int32_t polygon) const {
    const TriIndexStruct& t = Get_Polygons()[polygon];
    const Float3Class* v = Get_Vertices();
    const Float3Class n = PolygonTests::Triangle_Normal(v[t.I[0]], v[t.I[1]], v[t.I[2]]);
    // A degenerate triangle gives the +Z plane through the origin instead of a zero normal.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
        return PlaneEqClass(Float3Class(0, 0, 1), 0.0f);
    }
    return PlaneEqClass(n, Float3Class::Dot_Product(n, v[t.I[0]]));
}

CenterBoxClass MeshShapeClass::Get_Local_Bounding_Box() const {
    return CenterBoxClass((Box_Min + Box_Max) * 0.5f, (Box_Max - Box_Min) * 0.5f);
}

BallClass MeshShapeClass::Get_Local_Bounding_Sphere() const {
    return BallClass(Sphere_Center, Sphere_Radius);
}

void MeshShapeClass::Scale(const Float3Class& factors) {
    const auto scale = [&factors](Float3Class& p) {
        p.Set(p.x * factors.x, p.y * factors.y, p.z * factors.z);
    };
    Float3Class* v = Get_Vertices();
    if (v != nullptr) {
        for (int32_t i = 0; i < Positions->Get_Count(); ++i) {
            scale(v[i]);
        }
    }
    scale(Box_Min);
    scale(Box_Max);
    scale(Sphere_Center);
    // The radius scales by the largest factor, so the sphere still encloses the box: factors (1,
    // 2, 3) triple it.
    float largest = factors.x > factors.y ? factors.x : factors.y;
    largest = largest > factors.z ? largest : factors.z;
    Sphere_Radius *= largest;
    // Uneven scaling changes normal directions, so only that case marks the normals stale; the
    // planes change with any scaling.
    if (factors.x != factors.y || factors.y != factors.z) {
        Set_Flags(NORMALS_STALE, true);
    }
    Set_Flags(PLANES_STALE, true);
    if (Box_Tree == nullptr) {
        return;
    }
    // When the factors are within 0.0001 of each other, the tree is copied and the copy is scaled
    // by x, which leaves any other holder of the old tree unchanged. Otherwise the tree is rebuilt
    // from the scaled vertices.
    if (std::fabs(factors.x - factors.y) < SCALE_TOLERANCE &&
        std::fabs(factors.x - factors.z) < SCALE_TOLERANCE) {
        auto* copy = new AABoxTreeClass(*Box_Tree);
        copy->Set_Mesh(this);
        copy->Scale(factors.x);
        Box_Tree->Release_Ref();
        Box_Tree = copy;
    } else {
        Release_Ref_Slot(Box_Tree);
        Generate_Box_Tree();
    }
}

void MeshShapeClass::Generate_Box_Tree() {
    Release_Ref_Slot(Box_Tree);
    const int32_t polygons = Get_Query_Polygon_Count();
    if (polygons == 0) {
        return;
    }
    AABoxTreeGeneratorClass generator;
    generator.Build(polygons, Get_Polygons(), Vertex_Count, Get_Vertices());
    Box_Tree = new AABoxTreeClass(generator);
    Box_Tree->Set_Mesh(this);
}
