#pragma once
// A mesh built vertex by vertex while the program runs, as triangle strips or fans, and drawn
// straight through the shared dynamic buffers. Per pass the builder selects one lighting
// material and one stage-0 texture at a time; a second, different selection switches the pass
// to one material per vertex (one texture per polygon). Up to two colour arrays take the current
// colour of each new vertex once a colour has been set. Vertices and polygons past the maxima
// are refused.

#include "engine/objects/render_object_base.h"
#include "math/vector/float4.h"
#include "meshes/model/material_list.h"

#include <cstdint>

class LightingMaterialClass;
class RuntimeMeshModelClass;
class TextureClass;

class RuntimeMeshClass : public RenderObjectClass {
public:
    static constexpr int MAX_PASSES = 4;
    static constexpr int COLOR_ARRAYS = 2;

    RuntimeMeshClass(int32_t max_polygons, int32_t max_vertices);
    RuntimeMeshClass(int32_t max_polygons, int32_t max_vertices, MaterialListClass* list);
    RuntimeMeshClass(const RuntimeMeshClass& other);
    RuntimeMeshClass& operator=(const RuntimeMeshClass&) = delete;
    ~RuntimeMeshClass() override;

    RenderObjectClass* Clone() const override;
    int Get_Class_Id() const override { return CLASSID_RUNTIME_MESH; }
    int Get_Polygon_Count() const override { return Polygon_Count; }
    void Render(RenderContextClass& context) override;
    void Get_Local_Bounding_Sphere(BallClass& out) const override;
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override;
    // With a reference added.
    MaterialListClass* Get_Material_List() const override;
    int Get_Sort_Level() const override { return Sort_Level; }
    // A non-zero level clears the model's SORTED flag.
    void Set_Sort_Level(int level) override;

    MaterialListClass* Peek_Material_List() const;
    virtual void Set_Material_List(MaterialListClass* list);
    virtual int32_t Get_Vertex_Count() const { return Vertex_Count; }
    // Empties the mesh for reuse with the same maxima. Colours and the per-polygon texture
    // switches stay; the next vertex starts a strip (no triangle reaches back before vertex 0).
    virtual void Reset();
    // The position of the vertex being built.
    virtual void Set_Location(float x, float y, float z);
    virtual void Move_Vertex(int32_t index, float x, float y, float z);
    // (0, 0, 0) for an index past the maxima.
    virtual void Get_Vertex(int32_t index, float& x, float& y, float& z) const;
    // Colour (red, green, blue, alpha) of vertex index in colour array 0 or 1, which becomes
    // the array's current colour.
    virtual void Set_Vertex_Color(int32_t index, const Float4Class& color, int array);
    virtual bool Is_Winding_Flipped() const { return (Strip_Vertex_Count & 1) == 0; }

    // A new model of the new maxima; selections are dropped.
    void Resize(int32_t max_polygons, int32_t max_vertices);
    // Forgets the counts; arrays, materials and selections stay; the next vertex starts a strip.
    void Clear();

    // The index of the material (texture) in the list; -1 for a pass outside 0..3.
    int Select_Material(LightingMaterialClass* material, bool append, int pass);
    int Select_Material_By_Index(int index, int pass);
    int Select_Texture(TextureClass* texture, bool append, int pass);
    int Select_Texture_By_Index(int index, int pass);

    // Commits the vertex being built; false (nothing changed) past the maxima.
    bool Add_Vertex();
    void Begin_Fan();
    void End_Strip() { Strip_Vertex_Count = 0; }
    void Translate(const Float3Class& offset);

    RuntimeMeshModelClass* Peek_Model() const { return Model; }
    int32_t Get_Strip_Vertex_Count() const { return Strip_Vertex_Count; }
    bool Is_Vertex_Material_Pass(int pass) const;
    bool Is_Polygon_Texture_Pass(int pass) const;
    bool Is_Color_Array_In_Use(int array) const;
    int Get_Material_Index(int pass) const;
    int Get_Texture_Index(int pass) const;
    // Each channel clamped to 0..1, times 255 and truncated; alpha, red, green, blue.
    static uint32_t Color_Word(const Float4Class& color);

private:
    void Clear_Selections();
    void Restart_Strips();
    LightingMaterialClass* List_Material(int index) const;
    TextureClass* List_Texture(int index) const;

    RuntimeMeshModelClass* Model = nullptr;
    int Material_Index[MAX_PASSES];
    bool Vertex_Materials[MAX_PASSES] = {};
    int Texture_Index[MAX_PASSES];
    bool Polygon_Textures[MAX_PASSES] = {};
    Float4Class Color[COLOR_ARRAYS] = {Float4Class(1, 1, 1, 1), Float4Class(1, 1, 1, 1)};
    bool Color_In_Use[COLOR_ARRAYS] = {};
    int32_t Polygon_Count = 0;
    int32_t Vertex_Count = 0;
    int32_t Strip_Vertex_Count = 0;
    int32_t Fan_Center = 0;
    uint32_t Fan_Mode = 0;
    int8_t Sort_Level = 0;
};

// Places vertices by screen coordinates x, y in 0..1 (y downwards) on a screen whose half
// height is h in the mesh's units and whose half width is 1.
class ScreenRuntimeMeshClass : public RuntimeMeshClass {
public:
    ScreenRuntimeMeshClass(int32_t max_polygons, int32_t max_vertices, float half_height);
    ScreenRuntimeMeshClass(const ScreenRuntimeMeshClass& other) = default;

    RenderObjectClass* Clone() const override;

    float Get_Half_Height() const { return Half_Height; }
    void Set_Location_Screen(float x, float y);
    void Move_Vertex_Screen(int32_t index, float x, float y);
    void Translate_Screen(float dx, float dy);

private:
    float Half_Height;
};
