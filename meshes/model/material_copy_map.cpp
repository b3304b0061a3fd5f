/*
 * Pairs the materials and textures of a source list with those of its clone by position, then
 * walks a material set and swaps each reference for its partner. The map holds a reference to both
 * lists for as long as it lives. Each lookup first checks the last pair it hit before searching
 * the whole list, which makes runs of the same pointer cheap. Copy_Model_Materials runs the whole
 * sequence: clone the list, build the map, then remap the set.
 */
#include "meshes/model/material_copy_map.h"

#include "meshes/model/material_list.h"
#include "meshes/model/mesh_material_set.h"

#include <algorithm>

namespace {

// Searches linearly, using last as a one-entry cache. Null and unknown values come back as null.
// The cache changes only on a hit, so a miss leaves it pointing at the previous pair.
template <typename T>
T* Map(std::vector<std::pair<T*, T*>>& pairs, std::pair<T*, T*>& last, T* value) {
    if (value == nullptr) {
        return nullptr;
    }
    if (value == last.first) {
        return last.second;
    }
    for (const std::pair<T*, T*>& pair : pairs) {
        if (pair.first == value) {
            last = pair;
            return pair.second;
        }
    }
    return nullptr;
}

} // namespace

MaterialCopyMapClass::MaterialCopyMapClass(MaterialListClass* source, MaterialListClass* copy)
    : Source(source), Copy(copy) {
    Source->Add_Ref();
    Copy->Add_Ref();
    // Entry i of the source pairs with entry i of the copy. When the counts differ, the extra tail
    // of the longer list stays unpaired, so those entries map to null.
    const int materials = std::min(Source->Material_Count(), Copy->Material_Count());
    for (int i = 0; i < materials; ++i) {
        Material_Pairs.emplace_back(Source->Peek_Material(i), Copy->Peek_Material(i));
    }
    const int textures = std::min(Source->Texture_Count(), Copy->Texture_Count());
    for (int i = 0; i < textures; ++i) {
        Texture_Pairs.emplace_back(Source->Peek_Texture(i), Copy->Peek_Texture(i));
    }
}

MaterialCopyMapClass::~MaterialCopyMapClass() {
    Source->Release_Ref();
    Copy->Release_Ref();
}

LightingMaterialClass* MaterialCopyMapClass::Map_Material(LightingMaterialClass* material) {
    return Map(Material_Pairs, Last_Material, material);
}

TextureClass* MaterialCopyMapClass::Map_Texture(TextureClass* texture) {
    return Map(Texture_Pairs, Last_Texture, texture);
}

void MaterialCopyMapClass::Remap_Material_Set(const MeshMaterialSetClass& source,
                                              MeshMaterialSetClass& destination) {
    const int passes = source.Get_Pass_Count();
    // When the source has no materials there are no pairs. In that case the destination's
    // materials are left untouched instead of all being set to null.
    if (Source->Material_Count() > 0) {
        for (int pass = 0; pass < passes; ++pass) {
            if (source.Has_Material_Array(pass)) {
                // Material arrays are indexed per vertex, while the texture arrays below are
                // indexed per polygon.
                for (int32_t v = 0; v < source.Get_Vertex_Count(); ++v) {
                    destination.Set_Material(v, Map_Material(source.Peek_Material(v, pass)), pass);
                }
            } else {
                destination.Set_Single_Material(Map_Material(source.Peek_Single_Material(pass)),
                                                pass);
            }
        }
    }
    if (Source->Texture_Count() > 0) {
        for (int pass = 0; pass < passes; ++pass) {
            for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
                if (source.Has_Texture_Array(pass, stage)) {
                    for (int32_t p = 0; p < source.Get_Polygon_Count(); ++p) {
                        destination.Set_Texture(p, Map_Texture(source.Peek_Texture(p, pass, stage)),
                                                pass, stage);
                    }
                } else {
                    destination.Set_Single_Texture(
                        Map_Texture(source.Peek_Single_Texture(pass, stage)), pass, stage);
                }
            }
        }
    }
}

void Copy_Model_Materials(MaterialListClass* source_list, const MeshMaterialSetClass& source_set,
                          MaterialListClass*& copy_list, MeshMaterialSetClass& copy_set) {
    // The old list's reference is dropped before the pointer is overwritten. source_list must not
    // be null, since it is cloned without a check.
    if (copy_list != nullptr) {
        copy_list->Release_Ref();
    }
    copy_list = source_list->Clone();
    // The map holds its own references only until it goes out of scope at the end of this
    // function.
    MaterialCopyMapClass map(source_list, copy_list);
    map.Remap_Material_Set(source_set, copy_set);
}
