#pragma once
// What one mesh load collects before it is written into the model: the header, the material
// info, the chosen prelit variant, the pass and stage being read, the shader words, lighting
// materials and textures that ids index, the legacy material records and the secondary set for
// pass data that arrives when the default set already holds that kind of data.

#include "foundation/containers/small_vector.h"
#include "meshes/model/mesh_material_set.h"

#include <cstdint>
#include <optional>
#include <vector>

class JointAllocationClass;
class LightingMaterialClass;
class TextureClass;

// Indexes into the state's lists; -1 for none.
struct LegacyMaterialRecord {
    int32_t Material = -1;
    int32_t Shader = -1;
    int32_t Texture = -1;
};

class MeshLoadStateClass {
public:
    static constexpr int32_t NO_PRELIT_CHUNK = -1;

    MeshLoadStateClass(uint32_t version, int32_t polygon_count, int32_t vertex_count)
        : Version(version), Polygon_Count(polygon_count), Vertex_Count(vertex_count) {}
    MeshLoadStateClass(const MeshLoadStateClass&) = delete;
    MeshLoadStateClass& operator=(const MeshLoadStateClass&) = delete;
    ~MeshLoadStateClass();

    // The list entry of id, or null / the default word when id is past the list.
    LightingMaterialClass* Material(uint32_t id) const;
    TextureClass* Texture(uint32_t id) const;
    bool Has_Shader(uint32_t id) const { return id < Shaders.size(); }

    // A new lighting material with one reference, in Spare while it has room.
    LightingMaterialClass* New_Material();
    // Appends with a reference of the state's own; the new index.
    int32_t Add_Material(LightingMaterialClass* material);
    int32_t Add_Texture(TextureClass* texture);

    // The secondary set, made empty with the mesh's counts when first asked for; Peek_Secondary
    // answers null until then.
    MeshMaterialSetClass& Secondary() {
        if (!Secondary_Set) {
            Secondary_Set.emplace(Polygon_Count, Vertex_Count, 1);
        }
        return *Secondary_Set;
    }
    const MeshMaterialSetClass* Peek_Secondary() const {
        return Secondary_Set ? &*Secondary_Set : nullptr;
    }

    uint32_t Version = 0;
    uint32_t Attributes = 0;
    uint32_t Legacy_Count = 0;
    uint32_t Info_Pass_Count = 0;
    uint32_t Info_Vertex_Material_Count = 0;
    uint32_t Info_Shader_Count = 0;
    uint32_t Info_Texture_Count = 0;
    int32_t Prelit_Chunk = NO_PRELIT_CHUNK;
    int32_t Pass = 0;
    int32_t Stage = 0;
    bool Modulate_Seen = false;
    // The allocation the model lives in, where its small parts go while it has room, or null.
    JointAllocationClass* Spare = nullptr;

    // The lists a mesh of a few materials fills without an allocation.
    static constexpr size_t SHORT_LIST = 16;

    std::vector<LegacyMaterialRecord> Legacy;
    SmallVectorClass<uint32_t, SHORT_LIST> Shaders;
    SmallVectorClass<LightingMaterialClass*, SHORT_LIST> Materials;
    std::vector<uint32_t> Material_Keys;
    SmallVectorClass<TextureClass*, SHORT_LIST> Textures;

private:
    int32_t Polygon_Count = 0;
    int32_t Vertex_Count = 0;
    std::optional<MeshMaterialSetClass> Secondary_Set;
};
