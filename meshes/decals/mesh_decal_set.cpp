/*
 * Each mesh's decals are kept as parallel arrays. Per triangle there are Triangles, Shaders and
 * Textures; per vertex there are Materials and Texture_Coords, plus the kind's own arrays; per
 * decal there is one record. Create_Decal appends one contiguous block and then its record.
 * Delete_Decal cuts a block out and shifts every later index and record down. Draw streams the
 * arrays into dynamic buffers and draws runs of equal state. A rigid set clips polygons into
 * object-space pieces, while a skinned set stores mesh vertex indices and reads the deformed skin
 * when it renders. Textures and materials gain a reference when added and lose it on truncate,
 * delete or destruction.
 */
#include "meshes/decals/mesh_decal_set.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/caps/device_caps.h"
#include "device/textures/texture.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/render_object_base.h"
#include "meshes/decals/decal_clipper.h"
#include "meshes/decals/decal_factory.h"
#include "meshes/decals/decal_maker.h"
#include "meshes/lighting_material.h"
#include "meshes/model/material_pass.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/texture_refs.h"

#include <cstring>

namespace {

template <typename T> void Remove_Range(PodGrowArrayClass<T>& array, int first, int count) {
    const int total = array.Get_Count();
    // An empty or out-of-range request changes nothing.
    if (count <= 0 || first < 0 || first + count > total) {
        return;
    }
    T* items = array.Peek_Items();
    // memmove, because the source and destination ranges overlap.
    std::memmove(static_cast<void*>(items + first), items + first + count,
                 sizeof(T) * static_cast<size_t>(total - first - count));
    array.Set_Count(total - count);
    // An array that fell below a quarter of its capacity is shrunk to its count.
    if (array.Get_Count() < array.Get_Capacity() / 4) {
        array.Resize(array.Get_Count());
    }
}

template <typename T> void Release_Range(PodGrowArrayClass<T*>& array, int first, int end) {
    // Releases [first, end) but leaves the count alone; callers shrink or overwrite the range
    // afterwards.
    for (int i = first; i < end; ++i) {
        if (array[i] != nullptr) {
            array[i]->Release_Ref();
        }
    }
}

bool Device_Has_Z_Bias() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // No caps counts as no z-bias, so Create_Decal falls back to the depth offset.
    return caps != nullptr && caps->Support_ZBias();
}

// The maker's pass, referenced while a decal is made.
class PassReferenceClass {
public:
    explicit PassReferenceClass(MaterialPassClass* pass) : Pass(Add_Ref_To(pass)) {}
    // The release is unchecked, so the maker must supply a pass.
    ~PassReferenceClass() { Pass->Release_Ref(); }
    PassReferenceClass(const PassReferenceClass&) = delete;
    PassReferenceClass& operator=(const PassReferenceClass&) = delete;
    MaterialPassClass* operator->() const { return Pass; }

private:
    MaterialPassClass* Pass;
};

Float2Class UV_Of(const DecalMakerClass& maker, const Float3Class& point) {
    Float3Class uvw;
    maker.Compute_UV(point, uvw);
    // Only the first two of Compute_UV's three values are used.
    return Float2Class(uvw.x, uvw.y);
}

} // namespace

// ---- The factory link ----------------------------------------------------------------------

MeshDecalSetClass::MeshDecalSetClass(Mesh* mesh, DecalFactoryClass* factory)
    : Owner(mesh), Factory(factory) {
    // Pushes this set onto the head of the factory's doubly linked Fed_Sets list.
    if (Factory != nullptr) {
        Next_Fed = Factory->Fed_Sets;
        if (Next_Fed != nullptr) {
            Next_Fed->Prev_Fed = this;
        }
        Factory->Fed_Sets = this;
    }
}

MeshDecalSetClass::~MeshDecalSetClass() {
    Detach_Factory();
}

void MeshDecalSetClass::Detach_Factory() {
    if (Factory == nullptr) {
        return;
    }
    (Prev_Fed != nullptr ? Prev_Fed->Next_Fed : Factory->Fed_Sets) = Next_Fed;
    if (Next_Fed != nullptr) {
        Next_Fed->Prev_Fed = Prev_Fed;
    }
    Prev_Fed = nullptr;
    Next_Fed = nullptr;
    // Clearing Factory makes any later call a no-op, including the one from the destructor.
    Factory = nullptr;
}

// ---- What both kinds share ---------------------------------------------------------------

ArrayDecalSetClass::~ArrayDecalSetClass() {
    // This runs before the base destructor unlinks the set, so the factory is told of each decal
    // while the set is still in its list.
    if (Factory != nullptr) {
        for (int i = 0; i < Records.Get_Count(); ++i) {
            Factory->Decal_Removed(Records[i].Id, this);
        }
    }
    Release_Range(Textures, 0, Textures.Get_Count());
    Release_Range(Materials, 0, Materials.Get_Count());
}

bool ArrayDecalSetClass::Has_Room(int vertices, int triangles) const {
    // Written as a subtraction from the limit so that a large request cannot overflow. With 65000
    // vertices held, a request for 600 fails because 600 > 535.
    return vertices <= MeshDecalSetClass::MAX_VERTICES - Get_Vertex_Count() &&
           triangles <= MeshDecalSetClass::MAX_TRIANGLES - Get_Triangle_Count();
}

void ArrayDecalSetClass::Add_Triangle(const DecalTriangleStruct& triangle, ShaderBitsClass shader,
                                      TextureClass* texture) {
    // The three per-triangle arrays must grow together; each is indexed by triangle.
    Triangles.Add(triangle);
    Shaders.Add(shader);
    Textures.Add(Add_Ref_To(texture));
}

void ArrayDecalSetClass::Add_Vertex(LightingMaterialClass* material, const Float2Class& uv) {
    // Get_Vertex_Count reads Texture_Coords, so a kind's own vertex arrays must be grown in step
    // with this call.
    Materials.Add(Add_Ref_To(material));
    Texture_Coords.Add(uv);
}

void ArrayDecalSetClass::Truncate(int vertex_count, int triangle_count) {
    // Releases come before the counts shrink, while the dropped pointers can still be reached. A
    // kind's own vertex arrays are trimmed by the caller.
    Release_Range(Textures, triangle_count, Textures.Get_Count());
    Release_Range(Materials, vertex_count, Materials.Get_Count());
    Triangles.Set_Count(triangle_count);
    Shaders.Set_Count(triangle_count);
    Textures.Set_Count(triangle_count);
    Materials.Set_Count(vertex_count);
    Texture_Coords.Set_Count(vertex_count);
}

void ArrayDecalSetClass::Add_Record(uint32_t id, int first_vertex, int first_triangle) {
    DecalRecordStruct record;
    record.Id = id;
    record.First_Vertex = static_cast<uint16_t>(first_vertex);
    // Counts come from the current totals, so this is called after the decal's vertices and
    // triangles are added. Has_Room keeps every total within 16 bits.
    record.Vertex_Count = static_cast<uint16_t>(Get_Vertex_Count() - first_vertex);
    record.First_Triangle = static_cast<uint16_t>(first_triangle);
    record.Triangle_Count = static_cast<uint16_t>(Get_Triangle_Count() - first_triangle);
    Records.Add(record);
}

bool ArrayDecalSetClass::Delete_Decal(uint32_t id) {
    int index = 0;
    // Linear search; the first record with the id wins.
    while (index < Records.Get_Count() && Records[index].Id != id) {
        ++index;
    }
    if (index == Records.Get_Count()) {
        return false;
    }
    const DecalRecordStruct removed = Records[index];
    const int first_vertex = removed.First_Vertex;
    const int vertex_count = removed.Vertex_Count;
    const int first_triangle = removed.First_Triangle;
    const int triangle_count = removed.Triangle_Count;

    Remove_Range(Triangles, first_triangle, triangle_count);
    // Later decals' indices lie past the removed block and drop by its size. If vertices 10..15
    // are removed, index 20 becomes 14.
    for (int t = 0; t < Triangles.Get_Count(); ++t) {
        for (uint16_t& i : Triangles[t].I) {
            if (i > first_vertex) {
                i = static_cast<uint16_t>(i - vertex_count);
            }
        }
    }
    // Released before the ranges close up, because Remove_Range moves later pointers over these
    // slots.
    Release_Range(Textures, first_triangle, first_triangle + triangle_count);
    Release_Range(Materials, first_vertex, first_vertex + vertex_count);
    Remove_Range(Shaders, first_triangle, triangle_count);
    Remove_Range(Textures, first_triangle, triangle_count);
    Remove_Range(Materials, first_vertex, vertex_count);
    Remove_Range(Texture_Coords, first_vertex, vertex_count);
    // Rigid sets drop positions and normals here; skinned sets drop mesh indices.
    Remove_Vertices(first_vertex, vertex_count);

    // Only later records move, because blocks are stored in creation order.
    for (int r = index + 1; r < Records.Get_Count(); ++r) {
        Records[r].First_Triangle =
            static_cast<uint16_t>(Records[r].First_Triangle - triangle_count);
        Records[r].First_Vertex = static_cast<uint16_t>(Records[r].First_Vertex - vertex_count);
    }
    Remove_Range(Records, index, 1);
    return true;
}

void ArrayDecalSetClass::Draw(const Float3Class* positions, const Float3Class* normals,
                              const uint32_t* mesh_indices, int source_count) const {
    const int vertex_count = Get_Vertex_Count();
    const int triangle_count = Get_Triangle_Count();
    if (vertex_count == 0 || triangle_count == 0) {
        return;
    }
    DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF,
                                      static_cast<uint16_t>(vertex_count));
    {
        DynamicVertexWriteLockClass lock(vertices);
        DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array();
        // A failed lock yields null and no vertex is written.
        for (int i = 0; out != nullptr && i < vertex_count; ++i) {
            int source = i;
            if (mesh_indices != nullptr) {
                // A mesh index outside source_count gives a vertex at the origin with a +z normal.
                source = mesh_indices[i] < static_cast<uint32_t>(source_count)
                             ? static_cast<int>(mesh_indices[i])
                             : -1;
            }
            const Float3Class p = source >= 0 ? positions[source] : Float3Class(0, 0, 0);
            const Float3Class n = source >= 0 ? normals[source] : Float3Class(0, 0, 1);
            out[i] = DynamicVertexStruct{p.x,
                                         p.y,
                                         p.z,
                                         n.x,
                                         n.y,
                                         n.z,
                                         0xFFFFFFFFu,
                                         Texture_Coords[i].x,
                                         Texture_Coords[i].y,
                                         0.0f,
                                         0.0f};
        }
    }
    // At most 3 x 21845 = 65535 indices, so the 16-bit count holds.
    DynamicIndexAccessClass indices(DYNAMIC_DEVICE, static_cast<uint16_t>(3 * triangle_count));
    {
        DynamicIndexWriteLockClass lock(indices);
        if (uint16_t* out = lock.Get_Index_Array()) {
            // Each triangle's three 16-bit indices are copied straight in as the index list.
            std::memcpy(out, Triangles.Peek_Items(),
                        sizeof(DecalTriangleStruct) * static_cast<size_t>(triangle_count));
        }
    }
    // Triangles are grouped with the triangles after them while texture, shader and the material
    // of their first vertex stay the same.
    for (int t = 0; t < triangle_count;) {
        TextureClass* texture = Textures[t];
        const ShaderBitsClass shader = Shaders[t];
        LightingMaterialClass* material = Materials[Triangles[t].I[0]];
        DX8Wrapper::Set_Texture(0, texture);
        DX8Wrapper::Set_Material(material);
        DX8Wrapper::Set_Shader(shader);
        int end = t + 1;
        while (end < triangle_count && Textures[end] == texture && Shaders[end] == shader &&
               Materials[Triangles[end].I[0]] == material) {
            ++end;
        }
        DX8Wrapper::Set_Dynamic_Index_Buffer(indices, 0);
        DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertices);
        // Vertex numbers rise with triangle order and each triangle's I[2] is its largest. Two
        // fans at vertices 0..4 and 5..8 in one run draw from vertex 0 over 9 vertices.
        const int first_vertex = Triangles[t].I[0];
        const int last_vertex = Triangles[end - 1].I[2];
        DX8Wrapper::Draw_Triangles(3 * t, end - t, first_vertex, last_vertex + 1 - first_vertex);
        t = end;
    }
}

// ---- Rigid meshes ------------------------------------------------------------------------------

bool RigidMeshDecalSetClass::Create_Decal(DecalMakerClass* maker, const OrientedBoxClass& box,
                                          const PodGrowArrayClass<uint32_t>& candidates,
                                          const Float3Class* /*deformed_positions*/) {
    RenderObjectClass* object = Peek_Mesh_Object();
    MeshDataClass* model = Peek_Mesh_Model();
    // Empty candidates store nothing.
    if (maker == nullptr || object == nullptr || model == nullptr || candidates.Get_Count() == 0) {
        return false;
    }
    const Mat34Class& transform = object->Get_Transform();
    Float3Class offset(0.0f, 0.0f, 0.0f);
    if (!Device_Has_Z_Bias()) {
        const Mat34Class& projector = maker->Get_Transform();
        // Column 2 of the projector matrix is its z axis in world space. It is rotated into object
        // space because the mesh positions are in object space.
        const Float3Class z_axis(projector[0].z, projector[1].z, projector[2].z);
        offset = transform.Inverse_Rotate_Direction(z_axis) * DEPTH_OFFSET;
    }

    // Saved for the record and for rollback if the decal is refused.
    const int first_vertex = Get_Vertex_Count();
    const int first_triangle = Get_Triangle_Count();
    PassReferenceClass pass(maker->Peek_Material_Pass());
    // The maker gets the object transform so that Compute_UV can map object-space points.
    maker->Set_Object_Transform(transform);

    const Float3Class x_axis = box.Get_Axis(0);
    const Float3Class y_axis = box.Get_Axis(1);
    const Float3Class z_axis = box.Get_Axis(2);
    const Float3Class& c = box.Center;
    // Planes sit at the box's faces at ±extent along x and y, each normal facing the center. The
    // box's z extent is not clipped.
    const PlaneEqClass planes[4] = {
        PlaneEqClass(-x_axis, -Float3Class::Dot_Product(x_axis, c + box.Extent.x * x_axis)),
        PlaneEqClass(x_axis, Float3Class::Dot_Product(x_axis, c - box.Extent.x * x_axis)),
        PlaneEqClass(-y_axis, -Float3Class::Dot_Product(y_axis, c + box.Extent.y * y_axis)),
        PlaneEqClass(y_axis, Float3Class::Dot_Product(y_axis, c - box.Extent.y * y_axis)),
    };

    const TriIndexStruct* polygons = model->Get_Polygons();
    const Float3Class* positions = model->Get_Vertices();
    const Float3Class* normals = model->Get_Vertex_Normals();
    const int polygon_count = model->Get_Polygon_Count();
    const int mesh_vertex_count = model->Get_Vertex_Count();
    // Shared scratch clippers, used in turn a to b to a to b to a, so the result ends in a.
    DecalClipperClass& a = DecalClipperClass::Scratch(0);
    DecalClipperClass& b = DecalClipperClass::Scratch(1);
    bool stored = false;
    bool refused = false;
    // The loop stops at the first refusal.
    for (int k = 0; k < candidates.Get_Count() && !refused; ++k) {
        const uint32_t polygon = candidates[k];
        if (polygon >= static_cast<uint32_t>(polygon_count) || polygons == nullptr ||
            positions == nullptr) {
            continue;
        }
        const PlaneEqClass plane = model->Get_Polygon_Plane(static_cast<int32_t>(polygon));
        // Only polygons facing the box's z axis beyond the threshold are used; NaN fails the test.
        if (!(Float3Class::Dot_Product(plane.N, z_axis) > maker->Get_Facing_Threshold())) {
            continue;
        }
        a.Reset();
        for (uint16_t v : polygons[polygon].I) {
            // A bad vertex index ends the polygon early, and fewer than three vertices are dropped
            // below.
            if (v >= mesh_vertex_count) {
                break;
            }
            a.Add_Vertex(positions[v] + offset, normals != nullptr ? normals[v] : plane.N);
        }
        a.Clip(planes[0], b);
        b.Clip(planes[1], a);
        a.Clip(planes[2], b);
        b.Clip(planes[3], a);
        const int n = a.Get_Vertex_Count();
        if (n < 3) {
            continue;
        }
        // n clipped vertices make a fan of n - 2 triangles. One piece that does not fit refuses
        // the whole decal.
        if (!Has_Room(n, n - 2)) {
            refused = true;
            break;
        }
        const int base = Get_Vertex_Count();
        // For n = 5 the fan is (b,b+1,b+2), (b,b+2,b+3) and (b,b+3,b+4).
        for (int f = 1; f <= n - 2; ++f) {
            const DecalTriangleStruct triangle{{static_cast<uint16_t>(base),
                                                static_cast<uint16_t>(base + f),
                                                static_cast<uint16_t>(base + f + 1)}};
            Add_Triangle(triangle, pass->Get_Shader(), pass->Peek_Texture(0));
        }
        for (int i = 0; i < n; ++i) {
            const Float3Class& position = a.Peek_Position(i);
            Float3Class normal = a.Peek_Attribute(i);
            // The clipper's interpolated normals are brought back to unit length.
            normal.Normalize();
            // Positions and Normals grow in step with Add_Vertex, which grows Texture_Coords.
            Positions.Add(position);
            Normals.Add(normal);
            Add_Vertex(pass->Peek_Material(), UV_Of(*maker, position));
        }
        stored = true;
    }
    if (refused) {
        // The decal would pass the 16-bit limits: none of it is kept.
        Truncate(first_vertex, first_triangle);
        Positions.Set_Count(first_vertex);
        Normals.Set_Count(first_vertex);
        return false;
    }
    // A record is written only when some piece survived, so nothing is recorded for an empty
    // decal.
    if (stored) {
        Add_Record(maker->Get_Decal_ID(), first_vertex, first_triangle);
        maker->Record_Object(object);
    }
    return stored;
}

void RigidMeshDecalSetClass::Remove_Vertices(int first, int count) {
    Remove_Range(Positions, first, count);
    Remove_Range(Normals, first, count);
}

void RigidMeshDecalSetClass::Render() {
    RenderObjectClass* object = Peek_Mesh_Object();
    // Positions are in object space, so the object's own transform is the world matrix.
    if (Records.Get_Count() == 0 || object == nullptr) {
        return;
    }
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class(object->Get_Transform()));
    Draw(Positions.Peek_Items(), Normals.Peek_Items(), nullptr, Positions.Get_Count());
}

// ---- Skinned meshes ----------------------------------------------------------------------------

bool SkinMeshDecalSetClass::Create_Decal(DecalMakerClass* maker, const OrientedBoxClass& /*box*/,
                                         const PodGrowArrayClass<uint32_t>& candidates,
                                         const Float3Class* deformed_positions) {
    RenderObjectClass* object = Peek_Mesh_Object();
    MeshDataClass* model = Peek_Mesh_Model();
    const int count = candidates.Get_Count();
    // Room is checked for the worst case of three vertices per candidate, so no rollback is needed
    // later.
    if (maker == nullptr || object == nullptr || model == nullptr || count == 0 ||
        !Has_Room(3 * count, count)) {
        return false;
    }
    const TriIndexStruct* polygons = model->Get_Polygons();
    const Float3Class* positions =
        deformed_positions != nullptr ? deformed_positions : model->Get_Vertices();
    if (polygons == nullptr || positions == nullptr) {
        return false;
    }
    const int first_vertex = Get_Vertex_Count();
    const int first_triangle = Get_Triangle_Count();
    PassReferenceClass pass(maker->Peek_Material_Pass());
    // The vertex positions used here are in world space, so the maker gets the identity.
    maker->Set_Object_Transform(Mat34Class::IDENTITY);

    // Sized for the worst case before the loop appends.
    Triangles.Resize(first_triangle + count);
    Shaders.Resize(first_triangle + count);
    Textures.Resize(first_triangle + count);
    Mesh_Vertices.Resize(first_vertex + 3 * count);
    Materials.Resize(first_vertex + 3 * count);
    Texture_Coords.Resize(first_vertex + 3 * count);
    for (int k = 0; k < count; ++k) {
        const uint32_t polygon = candidates[k];
        if (polygon >= static_cast<uint32_t>(model->Get_Polygon_Count())) {
            continue;
        }
        const TriIndexStruct& source = polygons[polygon];
        if (source.I[0] >= model->Get_Vertex_Count() || source.I[1] >= model->Get_Vertex_Count() ||
            source.I[2] >= model->Get_Vertex_Count()) {
            continue;
        }
        // Every triangle gets three fresh vertices; none are shared. UVs are fixed from the
        // positions at creation, so the texture follows those vertices as the skin moves.
        const int base = Get_Vertex_Count();
        const DecalTriangleStruct triangle{{static_cast<uint16_t>(base),
                                            static_cast<uint16_t>(base + 1),
                                            static_cast<uint16_t>(base + 2)}};
        Add_Triangle(triangle, pass->Get_Shader(), pass->Peek_Texture(0));
        for (uint16_t v : source.I) {
            // Each decal vertex keeps the mesh vertex it copies, and Render reads the deformed
            // skin through it.
            Mesh_Vertices.Add(v);
            Add_Vertex(pass->Peek_Material(), UV_Of(*maker, positions[v]));
        }
    }
    // If every candidate was skipped, no record is written.
    if (Get_Triangle_Count() == first_triangle) {
        return false;
    }
    Add_Record(maker->Get_Decal_ID(), first_vertex, first_triangle);
    maker->Record_Object(object);
    return true;
}

void SkinMeshDecalSetClass::Remove_Vertices(int first, int count) {
    Remove_Range(Mesh_Vertices, first, count);
}

void SkinMeshDecalSetClass::Render() {
    MeshDataClass* model = Peek_Mesh_Model();
    if (Records.Get_Count() == 0 || model == nullptr ||
        (model->Get_Flags() & MeshShapeClass::SORTED) != 0) {
        return;
    }
    // The deformed skin is already in world space.
    DX8Wrapper::Set_Transform(D3DTS_WORLD, Mat44Class::IDENTITY);
    // Only grow; the contents are written afresh every time.
    static PodArrayClass<Float3Class> positions;
    static PodArrayClass<Float3Class> normals;
    const int vertex_count = model->Get_Vertex_Count();
    if (vertex_count <= 0 || !positions.Ensure_Capacity(vertex_count) ||
        !normals.Ensure_Capacity(vertex_count)) {
        return;
    }
    Get_Mesh_Deformed_Vertices(positions.Peek_Items(), normals.Peek_Items());
    // vertex_count bounds the Mesh_Vertices lookups inside Draw.
    Draw(positions.Peek_Items(), normals.Peek_Items(), Mesh_Vertices.Peek_Items(), vertex_count);
}
