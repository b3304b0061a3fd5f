// The alternate set of a load: the default set with the secondary set's data laid on it.

#include "meshes/model/mesh_material_set.h"

void MeshMaterialSetClass::Merge(const MeshMaterialSetClass& base,
                                 const MeshMaterialSetClass& over) {
    if (&base == this || &over == this) {
        return;
    }
    Reset(base.Polygon_Count, base.Vertex_Count, base.Pass_Count);
    for (int i = 0; i < COLOR_ARRAYS; ++i) {
        Share_Ref(Colors[i], over.Colors[i] != nullptr ? over.Colors[i] : base.Colors[i]);
    }
    for (int i = 0; i < MAX_UV_ARRAYS && over.UV_Arrays[i] != nullptr; ++i) {
        Share_Ref(UV_Arrays[i], over.UV_Arrays[i]);
    }
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            if (over.UV_Index[pass][stage] != -1) {
                UV_Index[pass][stage] = over.UV_Index[pass][stage];
            } else if (SharedUVArrayClass* uv = base.Peek_Stage_UV_Array(pass, stage)) {
                // With all eight slots taken the stage keeps no array.
                UV_Index[pass][stage] = Find_Or_Store_UV(*uv, false);
            }
            const bool over_has = over.Single_Texture[pass][stage] != nullptr ||
                                  over.Textures[pass][stage] != nullptr;
            const MeshMaterialSetClass& from = over_has ? over : base;
            Share_Ref(Single_Texture[pass][stage], from.Single_Texture[pass][stage]);
            Share_Ref(Textures[pass][stage], from.Textures[pass][stage]);
        }
        Diffuse_Source[pass] = over.Diffuse_Source[pass] != COLOR_SOURCE_MATERIAL
                                   ? over.Diffuse_Source[pass]
                                   : base.Diffuse_Source[pass];
        Single_Shader[pass] = base.Single_Shader[pass];
        Share_Ref(Shaders[pass], base.Shaders[pass]);
        if (over.Single_Material[pass] != nullptr || over.Materials[pass] != nullptr) {
            Share_Ref(Single_Material[pass], over.Single_Material[pass]);
            Share_Ref(Materials[pass], over.Materials[pass]);
        } else if (base.Single_Material[pass] != nullptr) {
            Single_Material[pass] = new LightingMaterialClass(*base.Single_Material[pass]);
        }
    }
}
