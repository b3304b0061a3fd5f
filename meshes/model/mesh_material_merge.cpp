// The alternate set of a load: the default set with the secondary set's data laid on it.

#include "meshes/model/mesh_material_set.h"

void MeshMaterialSetClass::Merge(const MeshMaterialSetClass& base,
                                 const MeshMaterialSetClass& over) {
    // Merging a set from itself would reset data it still reads, so such calls do nothing.
    if (&base == this || &over == this) {
        return;
    }
    // Counts are taken from base alone.
    Reset(base.Polygon_Count, base.Vertex_Count, base.Pass_Count);
    for (int i = 0; i < COLOR_ARRAYS; ++i) {
        // Each colour array comes from over when it has one, else from base, and is shared, not
        // copied.
        Share_Ref(Colors[i], over.Colors[i] != nullptr ? over.Colors[i] : base.Colors[i]);
    }
    // Over's UV arrays are taken up to its first null. Base's arrays enter only per stage, through
    // Find_Or_Store_UV.
    for (int i = 0; i < MAX_UV_ARRAYS && over.UV_Arrays[i] != nullptr; ++i) {
        Share_Ref(UV_Arrays[i], over.UV_Arrays[i]);
    }
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        const PassSlotsStruct* base_slots = base.Peek_Pass(pass);
        const PassSlotsStruct* over_slots = over.Peek_Pass(pass);
        if (base_slots == nullptr && over_slots == nullptr) {
            continue; // both cleared
        }
        // A pass missing on one side is read as cleared slots.
        const PassSlotsStruct cleared;
        const PassSlotsStruct& from_base = base_slots != nullptr ? *base_slots : cleared;
        const PassSlotsStruct& from_over = over_slots != nullptr ? *over_slots : cleared;
        PassSlotsStruct& slots = *Make_Pass(pass);
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            if (from_over.UV_Index[stage] != -1) {
                slots.UV_Index[stage] = from_over.UV_Index[stage];
            } else if (SharedUVArrayClass* uv = base.Peek_Stage_UV_Array(pass, stage)) {
                // With all eight slots taken the stage keeps no array.
                slots.UV_Index[stage] = Find_Or_Store_UV(*uv, false);
            }
            // Single texture and texture array come from the same side, so a stage never mixes the
            // two sets.
            const bool over_has =
                from_over.Single_Texture[stage] != nullptr || from_over.Textures[stage] != nullptr;
            const PassSlotsStruct& from = over_has ? from_over : from_base;
            Share_Ref(slots.Single_Texture[stage], from.Single_Texture[stage]);
            Share_Ref(slots.Textures[stage], from.Textures[stage]);
        }
        // Over's diffuse source wins unless it is the material.
        slots.Diffuse_Source = from_over.Diffuse_Source != COLOR_SOURCE_MATERIAL
                                   ? from_over.Diffuse_Source
                                   : from_base.Diffuse_Source;
        // Shader words always come from base.
        slots.Single_Shader = from_base.Single_Shader;
        Share_Ref(slots.Shaders, from_base.Shaders);
        // Over's materials win when it has any. Otherwise base's single material is duplicated, so
        // changing this set's material leaves base's alone; base's per-vertex materials are not
        // carried over.
        if (from_over.Single_Material != nullptr || from_over.Materials != nullptr) {
            Share_Ref(slots.Single_Material, from_over.Single_Material);
            Share_Ref(slots.Materials, from_over.Materials);
        } else if (from_base.Single_Material != nullptr) {
            slots.Single_Material = new LightingMaterialClass(*from_base.Single_Material);
        }
    }
}
