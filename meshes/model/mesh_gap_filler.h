#pragma once
// Triangles that close the cracks N-patch tessellation opens along seams: edges whose end points
// have equal positions but different vertices in the two polygons that meet there. Each added
// triangle carries the textures, render-state word and lighting material of the polygon it was
// made for; triangle i stands for polygon (model polygon count + i) in the renderer's tables.

#include "meshes/geometry/mesh_shape.h"

#include <cstdint>
#include <vector>

class LightingMaterialClass;
class MeshDataClass;
class TextureClass;

class MeshGapFillerClass {
public:
    static constexpr int MAX_PASSES = 4;
    static constexpr int MAX_STAGES = 2;

    // Empty, with room for 6 x the model's polygons and the tables its current set asks for.
    explicit MeshGapFillerClass(MeshDataClass* model);
    // A copy belonging to model (the source's model when null).
    MeshGapFillerClass(const MeshGapFillerClass& source, MeshDataClass* model = nullptr);
    MeshGapFillerClass& operator=(const MeshGapFillerClass&) = delete;
    ~MeshGapFillerClass();

    // Appends (v0, v1, v2) with the data of the model's polygon; nothing once full.
    void Add_Polygon(int32_t polygon, uint16_t v0, uint16_t v1, uint16_t v2);
    // Capacity becomes the count.
    void Shrink();

    // The construction over the model's current geometry and set, without the device and flag
    // tests; null when no seam gives a triangle.
    static MeshGapFillerClass* Build(MeshDataClass* model);

    int32_t Get_Count() const { return static_cast<int32_t>(Triangles.size()); }
    int32_t Get_Capacity() const { return Capacity; }
    const TriIndexStruct* Get_Triangles() const { return Triangles.data(); }
    // Per triangle, or null where the model's set has no per-element data for the pass (stage).
    TextureClass* Peek_Texture(int32_t triangle, int pass, int stage) const;
    LightingMaterialClass* Peek_Material(int32_t triangle, int pass) const;
    bool Has_Texture_Table(int pass, int stage) const;
    bool Has_Material_Table(int pass) const;
    bool Has_Shader_Table(int pass) const;
    uint32_t Get_Shader(int32_t triangle, int pass) const;

private:
    void Release_Entries();

    MeshDataClass* Model;
    int32_t Capacity;
    int Pass_Count = 0;
    std::vector<TriIndexStruct> Triangles;
    bool Texture_Table[MAX_PASSES][MAX_STAGES] = {};
    bool Material_Table[MAX_PASSES] = {};
    bool Shader_Table[MAX_PASSES] = {};
    std::vector<TextureClass*> Textures[MAX_PASSES][MAX_STAGES];
    std::vector<LightingMaterialClass*> Materials[MAX_PASSES];
    std::vector<uint32_t> Shaders[MAX_PASSES];
};
