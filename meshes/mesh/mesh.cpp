/*
 * A render object that holds one reference-counted mesh model, which copies share until
 * Make_Unique gives one its own. Load_Model reads the model and derives collision type, hidden
 * state and translucency from it; most other queries forward to the model and fall back to zero,
 * null or the base name when there is none. Skin deformation uses the container's hierarchy tree
 * when a container exists; otherwise the mesh's own transform is applied. Two static scratch
 * buffers are shared by every mesh.
 */
#include "meshes/mesh/mesh.h"

#include "device/buffers/vertex_buffers.h"
#include "engine/hierarchy/htree.h"
#include "math/array/array_math.h"
#include "meshes/model/dynamic_vertices.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"

namespace {

// Destination blend in use or alpha test on.
constexpr uint32_t TRANSLUCENT_WORD_BITS = 0xE0;
constexpr uint32_t ALPHA_TEST_BIT = 0x40000;

// True when any of the three bits in TRANSLUCENT_WORD_BITS or the alpha-test bit is set.
bool Is_Translucent_Word(uint32_t word) {
    return (word & TRANSLUCENT_WORD_BITS) != 0 || (word & ALPHA_TEST_BIT) != 0;
}

// Drops one reference and nulls the pointer, so a second call does nothing.
template <typename T> void Release(T*& object) {
    if (object != nullptr) {
        object->Release_Ref();
        object = nullptr;
    }
}

} // namespace

// Post-increment: the first mesh gets id 0, and afterwards the counter equals the number of meshes
// made.
Mesh::Mesh() : Unique_Id(Unique_Id_Counter++) {}

Mesh::Mesh(const Mesh& other)
    : RenderObjectClass(other), Model(other.Model), Skin_Base_Vertex(other.Skin_Base_Vertex),
      Unique_Id(Unique_Id_Counter++) {
    if (Model != nullptr) {
        Model->Add_Ref();
    }
}

Mesh& Mesh::operator=(const Mesh& other) {
    if (&other == this) {
        return *this;
    }
    RenderObjectClass::operator=(other);
    // The new model gains its reference before the old one is released, so assigning from a mesh
    // that shares this model never drops its count to zero in between.
    if (other.Model != nullptr) {
        other.Model->Add_Ref();
    }
    Release(Model);
    Model = other.Model;
    Skin_Base_Vertex = other.Skin_Base_Vertex;
    // Decals and the light environment are dropped rather than taken from other.
    Release_Decal_Set();
    Light_Environment = nullptr;
    return *this;
}

Mesh::~Mesh() {
    Release_Model();
}

RenderObjectClass* Mesh::Clone() const {
    return new Mesh(*this);
}

void Mesh::Release_Model() {
    Release(Model);
    Release_Decal_Set();
}

void Mesh::Set_Model(MeshDataClass* model) {
    // Adding the reference first keeps model alive when it is the one Release_Model is about to
    // release.
    if (model != nullptr) {
        model->Add_Ref();
    }
    Release_Model();
    Model = model;
}

// The caller owns the added reference.
MeshDataClass* Mesh::Get_Model() const {
    if (Model != nullptr) {
        Model->Add_Ref();
    }
    return Model;
}

int32_t Mesh::Load_Model(ChunkReaderClass& reader) {
    return Load_Model(reader, new MeshDataClass());
}

int32_t Mesh::Load_Model(ChunkReaderClass& reader, MeshDataClass* model,
                         JointAllocationClass* spare) {
    // If loading fails, the new model is released as well, leaving the mesh with no model.
    Release_Model();
    Model = model;
    if (Model->Load_New(reader, spare) != MeshDataClass::LOAD_OK) {
        Release_Model();
        return MeshDataClass::LOAD_ERROR;
    }
    const uint32_t attributes = Model->Get_Attributes();
    // Takes bits 4 to 11 of the attributes and shifts them up one: attributes 0x30 give 3, then 6.
    Set_Collision_Type(static_cast<int>(((attributes >> 4) & 0xFF) << 1));
    Set_Hidden((attributes & 0x1000) != 0);
    Set_Translucent(Compute_Translucency());
    return MeshDataClass::LOAD_OK;
}

// Only pass 0 of the current material set is checked. One translucent polygon word makes the whole
// mesh translucent; without a per-polygon array, the pass's single shader decides.
bool Mesh::Compute_Translucency() const {
    if ((Model->Get_Flags() & MeshShapeClass::SORTED) != 0) {
        return true;
    }
    const MeshMaterialSetClass& set = Model->Peek_Current_Set();
    const SharedShaderArrayClass* words = set.Peek_Shader_Array(0);
    if (words == nullptr) {
        return Is_Translucent_Word(set.Get_Single_Shader(0).Get_Bits());
    }
    for (int32_t p = 0; p < words->Get_Count(); ++p) {
        if (Is_Translucent_Word(words->Get_Array()[p])) {
            return true;
        }
    }
    return false;
}

void Mesh::Make_Unique(bool force) {
    // Nothing to do without a model, or when this mesh holds the only reference and copying is not
    // forced.
    if (Model == nullptr || (Model->Num_Refs() == 1 && !force)) {
        return;
    }
    auto* copy = new MeshDataClass(*Model);
    // Only this mesh's reference to the shared model is dropped; other holders keep it.
    Model->Release_Ref();
    Model = copy;
}

const char* Mesh::Get_Name() const {
    return Model != nullptr ? Model->Get_Name() : RenderObjectClass::Get_Name();
}

void Mesh::Set_Name(const char* name) {
    if (Model != nullptr) {
        Model->Set_Name(name);
    }
}

int Mesh::Get_Polygon_Count() const {
    if (Model == nullptr) {
        return 0;
    }
    // Counts every pass: 2 passes over 100 polygons give 200.
    return Model->Peek_Current_Set().Get_Pass_Count() * Model->Get_Polygon_Count();
}

uint32_t Mesh::Get_Attributes() const {
    return Model != nullptr ? Model->Get_Attributes() : 0;
}

const char* Mesh::Get_User_Text() const {
    return Model != nullptr ? Model->Get_User_Text() : nullptr;
}

MaterialListClass* Mesh::Get_Material_List() const {
    // Peeking first avoids calling Get_Material_List when the model has no list.
    if (Model == nullptr || Model->Peek_Material_List() == nullptr) {
        return nullptr;
    }
    return Model->Get_Material_List();
}

int Mesh::Get_Sort_Level() const {
    return Model != nullptr ? Model->Get_Sort_Level() : 0;
}

void Mesh::Set_Sort_Level(int level) {
    if (Model != nullptr) {
        // Narrowed to int8_t, so only values from -128 to 127 pass through unchanged.
        Model->Set_Sort_Level(static_cast<int8_t>(level));
    }
}

void Mesh::Replace_Texture(TextureClass* old, TextureClass* replacement) {
    if (Model != nullptr) {
        Model->Replace_Texture(old, replacement);
    }
}

void Mesh::Replace_Material(LightingMaterialClass* old, LightingMaterialClass* replacement) {
    if (Model != nullptr) {
        Model->Replace_Material(old, replacement);
    }
}

void Mesh::Generate_Box_Tree() {
    if (Model != nullptr) {
        Model->Generate_Box_Tree();
    }
}

const HTree* Mesh::Peek_Container_Tree() const {
    const RenderObjectClass* container = Get_Container();
    return container != nullptr ? container->Peek_HTree() : nullptr;
}

void Mesh::Get_Deformed_Vertices(Float3Class* positions) {
    if (Model == nullptr || positions == nullptr || Model->Get_Vertices() == nullptr) {
        return;
    }
    // positions must hold one entry per model vertex. A container's tree does the whole
    // deformation; otherwise the rest vertices are carried by the mesh's validated Transform.
    if (const HTree* tree = Peek_Container_Tree()) {
        Model->Get_Deformed_Vertices(positions, *tree);
        return;
    }
    Validate_Transform();
    ArrayMathClass::Transform_Points(positions, Model->Get_Vertices(), Transform,
                                     Model->Get_Vertex_Count());
}

void Mesh::Get_Deformed_Vertices_And_Normals(Float3Class* positions, Float3Class* normals) {
    if (Model == nullptr) {
        return;
    }
    if (const HTree* tree = Peek_Container_Tree()) {
        Model->Get_Deformed_Vertices_And_Normals(positions, normals, *tree);
        return;
    }
    const Float3Class* rest = Model->Get_Vertex_Normals();
    // Without normals, positions are not written either, because this return comes first.
    if (normals == nullptr || rest == nullptr) {
        return;
    }
    Get_Deformed_Vertices(positions);
    Mat34Class rotation = Transform;
    // Zeroing the translation means the normals are only rotated (and scaled, if Transform
    // scales), not moved.
    rotation.Set_Translation(Float3Class(0, 0, 0));
    ArrayMathClass::Transform_Points(normals, rest, rotation, Model->Get_Vertex_Count());
}

void Mesh::Write_Deformed_Vertices(DynamicVertexStruct* out, const Float2Class* uvs, int unused,
                                   const uint32_t* colors) {
    if (Model == nullptr || out == nullptr) {
        return;
    }
    if (const HTree* tree = Peek_Container_Tree()) {
        Model->Write_Deformed_Vertices(out, uvs, unused, colors, *tree);
        return;
    }
    // Every bone at rest, then the whole skin carried by the mesh's own transform.
    static const HTree* const REST_POSE = new HTree(); // never destroyed
    Model->Write_Deformed_Vertices(out, uvs, unused, colors, *REST_POSE);
    Validate_Transform();
    // Each position is transformed and each normal rotated in place after the model has written
    // them.
    for (int32_t v = 0; v < Model->Get_Vertex_Count(); ++v) {
        DynamicVertexStruct& o = out[v];
        Put_Position_And_Normal(o, Transform.Transform_Point(Float3Class(o.x, o.y, o.z)),
                                Transform.Rotate_Direction(Float3Class(o.nx, o.ny, o.nz)));
    }
}

void Mesh::Set_Model_Flags(RenderObjectClass* object, uint32_t bits, bool on) {
    if (object == nullptr) {
        return;
    }
    // A mesh sets its own model's flags and stops; any other object passes the call down to its
    // sub-objects.
    if (object->Get_Class_Id() == CLASSID_MESH) {
        if (MeshDataClass* model = static_cast<Mesh*>(object)->Peek_Model()) {
            model->Set_Flags(bits, on);
        }
        return;
    }
    for (int i = 0; i < object->Get_Sub_Object_Count(); ++i) {
        RenderObjectClass* sub = object->Get_Sub_Object(i);
        Set_Model_Flags(sub, bits, on);
        if (sub != nullptr) {
            // Get_Sub_Object hands back a reference, which is released here.
            sub->Release_Ref();
        }
    }
}

PodGrowArrayClass<uint32_t>& Mesh::Polygon_Scratch() {
    // Never destroyed: meshes may still be released during static destruction.
    static auto* scratch = new PodGrowArrayClass<uint32_t>();
    return *scratch;
}

PodGrowArrayClass<Float3Class>& Mesh::Position_Scratch() {
    // Kept alive the same way as Polygon_Scratch; one buffer serves every mesh.
    static auto* scratch = new PodGrowArrayClass<Float3Class>();
    return *scratch;
}
