#pragma once
// The model of a mesh: geometry with a material description (a default and an optional
// alternate set, one of them current), the list of the materials and textures it owns, the
// renderer links that hold it and, when N-patches ask for them, polygons that close the cracks
// between split vertices. Models are shared by reference count; whoever changes a shared model
// copies it first (the copy shares the geometry arrays until Make_Geometry_Unique).

#include "foundation/refcount/joint_allocation.h"
#include "meshes/geometry/mesh_shape.h"
#include "meshes/model/mesh_material_set.h"
#include "meshes/model/mesh_render_link.h"

#include <cstdint>

class HTree;
class Mat34Class;
class MaterialListClass;
class MeshGapFillerClass;
class MeshLoadStateClass;
class RenderContextClass;
class VertexFormatBucketClass;
struct DynamicVertexStruct;

class MeshDataClass : public MeshShapeClass, public JointAllocatedClass {
public:
    // Geometry flags set from the mesh header.
    static constexpr uint32_t PRELIT_VERTEX_LIT = 0x2000;
    static constexpr uint32_t PRELIT_MODE_1 = 0x4000;
    static constexpr uint32_t PRELIT_MODE_2 = 0x8000;
    static constexpr uint32_t PRELIT_MASK = 0xE000;
    static constexpr uint32_t NPATCHES_ALLOWED = 0x10000;

    MeshDataClass();
    // With the material list placed in joint.
    explicit MeshDataClass(JointAllocationClass& joint);
    MeshDataClass(const MeshDataClass& other);
    MeshDataClass& operator=(const MeshDataClass& other);
    ~MeshDataClass() override;

    void Reset(int32_t polygon_count, int32_t vertex_count, int32_t pass_count);
    // The mesh chunk's content: 2 only for a missing or short header.
    int32_t Load(ChunkReaderClass& reader) override;
    // Load for a model as its constructor left it: nothing to reset first. spare, when given,
    // is an allocation the load places the model's small parts in (geometry arrays, lighting
    // materials, coordinates) while it has room.
    int32_t Load_New(ChunkReaderClass& reader, JointAllocationClass* spare = nullptr);

    // Private copies of the position and normal arrays.
    void Make_Geometry_Unique();
    void Make_UV_Array_Unique(int pass, int stage);
    void Make_Color_Array_Unique(int index);

    void Use_Alternate_Materials(bool on);
    bool Is_Using_Alternate_Materials() const { return Current_Set == Alternate_Set; }
    MeshMaterialSetClass& Peek_Default_Set() { return *Default_Set; }
    const MeshMaterialSetClass& Peek_Default_Set() const { return *Default_Set; }
    MeshMaterialSetClass* Peek_Alternate_Set() const { return Alternate_Set; }
    MeshMaterialSetClass& Peek_Current_Set() { return *Current_Set; }
    const MeshMaterialSetClass& Peek_Current_Set() const { return *Current_Set; }
    MaterialListClass* Peek_Material_List() const { return Material_List; }
    // With a reference added.
    MaterialListClass* Get_Material_List() const;

    // Builds or drops the gap-fill polygons as the engine's N-patch settings ask, then hands the
    // model to the mesh renderer.
    void Register_For_Rendering();
    // The bucket behind the batch of the first render link, or null.
    VertexFormatBucketClass* Peek_Link_Bucket() const;
    MeshGapFillerClass* Peek_Gap_Filler() const { return Gap_Filler; }
    void Build_Gap_Filler();
    void Delete_Gap_Filler();
    MeshRenderLinkListClass& Peek_Render_Links() { return Render_Links; }

    // In the current set, every use of old becomes replacement.
    void Replace_Texture(TextureClass* old, TextureClass* replacement);
    void Replace_Material(LightingMaterialClass* old, LightingMaterialClass* replacement);
    bool Needs_Vertex_Normals() const;

    // Skin deformation: each vertex through the transform of its bone (a pivot of tree); a bone
    // the tree lacks leaves the vertex where it is. out may be the position array itself.
    void Get_Deformed_Vertices(Float3Class* out, const HTree& tree);
    void Get_Deformed_Vertices_And_Normals(Float3Class* positions, Float3Class* normals,
                                           const HTree& tree);
    void Write_Deformed_Vertices(DynamicVertexStruct* out, const Float2Class* uvs, int unused,
                                 const uint32_t* colors, const HTree& tree);

    // Projects the triangles into the context's mask rasterizer, when it has one: positions
    // through projection x view x object (x bone for a skinned model with a tree), kept as
    // (x, -y) without the divide by w.
    void Render_To_Mask(RenderContextClass& context, const Mat34Class& object, const HTree* tree);

    // ---- Fix-ups at the end of a load and when the current set changes ----
    void Finish_Load();
    void Update_Sort_Level();
    // Mask of 1 << blend class over the pass's words in the current set.
    uint32_t Get_Pass_Blend_Classes(int pass) const;
    uint32_t Get_Blend_Classes() const;
    void Match_Material_Fog();
    void Apply_Modulate2X();

private:
    friend class MeshChunkLoaderClass;

    explicit MeshDataClass(MaterialListClass* list);
    void Copy_Materials_From(const MeshDataClass& other);
    void Finish_Material_Sets(MeshLoadStateClass& state);

    // The default set lives in the model.
    MeshMaterialSetClass Default_Storage;
    MeshMaterialSetClass* Default_Set;
    MeshMaterialSetClass* Alternate_Set = nullptr;
    MeshMaterialSetClass* Current_Set;
    MaterialListClass* Material_List;
    MeshRenderLinkListClass Render_Links;
    MeshGapFillerClass* Gap_Filler = nullptr;
};
