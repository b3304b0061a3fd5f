#pragma once
// The render object that places a loaded mesh model in a scene. Every copy shares one model until
// it has to change it (scaling, restarting its own mapper animations), then takes a private copy.
// Each frame it is culled, handed to the static sort list or queued with the mesh renderer, which
// calls back to draw the material passes laid over it. Collision queries go to the model's
// geometry in object space; decals go to a decal set made on the first decal.

#include "engine/objects/render_object_base.h"
#include "foundation/containers/pod_array.h"
#include "foundation/refcount/joint_allocation.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"
#include "meshes/model/material_list.h"

#include <cstdint>

class ChunkReaderClass;
class DecalMakerClass;
class IndexBufferBaseClass;
class LightingMaterialClass;
class MaterialPassClass;
class MeshDataClass;
class MeshDecalSetClass;
class TextureClass;
struct DynamicVertexStruct;
struct LightEnvironmentStruct;

// A prototype's mesh shares one allocation with the prototype and its model.
class Mesh : public RenderObjectClass, public JointAllocatedClass {
public:
    // Bits of a render context's override word that Render reads.
    static constexpr uint32_t OVERRIDE_LATE_PASSES = 0x4;
    static constexpr uint32_t OVERRIDE_KEEP_ALPHA_BASE = 0x8;
    // A decal set farther than this in front of the camera is not queued.
    static constexpr float DECAL_QUEUE_DISTANCE = 1000000.0f;

    Mesh();
    // Shares other's model; no decals, no light environment, a new unique id.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_MESH; }
    const char* Get_Name() const override;
    void Set_Name(const char* name) override;
    int Get_Polygon_Count() const override;

    // ---- Model ----
    // Reads the mesh chunk the reader is in: 0 on success, 2 when the model could not be read
    // (the mesh is then without one). Named apart from the persistence Load.
    int32_t Load_Model(ChunkReaderClass& reader);
    // The same into model, a new one as constructed, whose reference the mesh takes over (spare:
    // see MeshDataClass::Load_New).
    int32_t Load_Model(ChunkReaderClass& reader, MeshDataClass* model,
                       JointAllocationClass* spare = nullptr);
    // Gives this mesh a model of its own when it is shared (or always with force).
    void Make_Unique(bool force = false);
    void Release_Model();
    // Takes a reference of its own (null allowed); drops the decal set.
    void Set_Model(MeshDataClass* model);
    // With a reference added, or null.
    MeshDataClass* Get_Model() const;
    MeshDataClass* Peek_Model() const { return Model; }
    uint32_t Get_Attributes() const;
    const char* Get_User_Text() const;
    MaterialListClass* Get_Material_List() const override;
    int Get_Sort_Level() const override;
    void Set_Sort_Level(int level) override;

    void Replace_Texture(TextureClass* old, TextureClass* replacement);
    void Replace_Material(LightingMaterialClass* old, LightingMaterialClass* replacement);
    void Generate_Box_Tree();
    bool Contains_Point(const Float3Class& world_point);

    // Skin deformation with the container's tree, in world space. Outside a container every bone
    // takes the mesh's own transform.
    void Get_Deformed_Vertices(Float3Class* positions);
    void Get_Deformed_Vertices_And_Normals(Float3Class* positions, Float3Class* normals);
    void Write_Deformed_Vertices(DynamicVertexStruct* out, const Float2Class* uvs, int unused,
                                 const uint32_t* colors);

    // Sets or clears bits of the model flags of every mesh in object's tree.
    static void Set_Model_Flags(RenderObjectClass* object, uint32_t bits, bool on);

    // ---- Drawing ----
    void Render(RenderContextClass& context) override;
    // Called by the renderer for each material pass Render queued for this mesh.
    void Render_Material_Pass(MaterialPassClass* pass, IndexBufferBaseClass* index_buffer);
    void Render_Visibility(RenderContextClass& context) override;
    void Add_Dependencies(DependencyListType& list, bool textures_only) override;

    // ---- Bounds and scaling ----
    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    void Update_Cached_Bounds() override;
    void Scale(float factor) override;
    void Scale_Xyz(float x, float y, float z) override;

    // ---- Collision ----
    bool Cast_Ray(SegmentSweepTestClass& test) override;
    bool Cast_Axis_Box(CenterBoxSweepTestClass& test) override;
    bool Cast_Oriented_Box(OrientedBoxSweepTestClass& test) override;
    bool Intersect_Axis_Box(CenterBoxIntersectTestClass& test) override;
    bool Intersect_Oriented_Box(OrientedBoxIntersectTestClass& test) override;

    // ---- Decals ----
    // The engine's entry; Add_Decal also says whether a decal was laid.
    // Decals from the meshes' decal makers; other generators are ignored.
    void Create_Decal(DecalGeneratorClass* generator) override;
    bool Add_Decal(DecalMakerClass* maker);
    void Delete_Decal(uint32_t decal_id) override;
    MeshDecalSetClass* Peek_Decal_Set() const { return Decal_Set; }

    // ---- What the renderer keeps per mesh ----
    const LightEnvironmentStruct* Peek_Light_Environment() const { return Light_Environment; }
    void Set_Light_Environment(const LightEnvironmentStruct* environment) {
        Light_Environment = environment;
    }
    uint16_t Get_Base_Vertex_Offset() const { return static_cast<uint16_t>(Skin_Base_Vertex); }
    void Set_Base_Vertex_Offset(uint32_t offset) { Skin_Base_Vertex = offset; }
    Mesh* Peek_Next_Skinned() const { return Next_Skinned; }
    void Set_Next_Skinned(Mesh* next) { Next_Skinned = next; }
    uint32_t Get_Unique_Id() const { return Unique_Id; }
    bool Is_Disabled_By_Debugger() const { return Disabled != 0; }
    void Set_Debugger_Disable(bool on) { Disabled = on ? 1 : 0; }

    // Limited material passes gather only the polygons inside their box (on at start).
    static void Enable_Limited_Passes(bool on) { Limited_Passes_Enabled = on; }
    static bool Are_Limited_Passes_Enabled() { return Limited_Passes_Enabled; }
    // Every mesh constructed or copied so far.
    static uint32_t Get_Unique_Id_Count() { return Unique_Id_Counter; }

    // The shared work buffers (polygon indices; deformed positions).
    static PodGrowArrayClass<uint32_t>& Polygon_Scratch();
    static PodGrowArrayClass<Float3Class>& Position_Scratch();

private:
    // The container's tree, or null.
    const HTree* Peek_Container_Tree() const;
    bool Compute_Translucency() const;
    void Release_Decal_Set();
    // Bring the model's triangles into a limited pass's index list; false when none qualify.
    bool Render_Limited_Pass(MaterialPassClass* pass);
    void Draw_Links();

    MeshDataClass* Model = nullptr;
    MeshDecalSetClass* Decal_Set = nullptr;
    const LightEnvironmentStruct* Light_Environment = nullptr;
    uint32_t Skin_Base_Vertex = 0;
    Mesh* Next_Skinned = nullptr;
    uint32_t Unique_Id;
    uint8_t Disabled = 0;

    static inline uint32_t Unique_Id_Counter = 0;
    static inline bool Limited_Passes_Enabled = true;
};
