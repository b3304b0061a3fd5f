/*
 * Collects the render-state words, lighting materials and textures that a model's current set
 * uses, across every pass and stage, without duplicates and in first-seen order. Gather reads the
 * per-vertex or per-polygon arrays where a pass has them, and otherwise the pass's single value.
 * Each value goes through an Add method, which compares it with the last value added before
 * searching the list. The Find methods return the position a value holds in these lists, or -1.
 * Materials and textures gain a reference when added and release it on destruction.
 */
#include "meshes/model/material_gatherer.h"

#include "meshes/model/mesh_data.h"

#include <algorithm>

namespace {

// The returned position is the same index that the Get_ accessors take.
template <typename T> int Index_Of(const std::vector<T>& list, const T& value) {
    const auto at = std::find(list.begin(), list.end(), value);
    return at != list.end() ? static_cast<int>(at - list.begin()) : -1;
}

// The adding rule for referenced objects.
template <typename T> void Add_Object(std::vector<T*>& list, T*& last, T* object) {
    // Comparing with the last value first skips the linear search when the same value arrives
    // several times in a row.
    if (object == nullptr || object == last || Index_Of(list, object) >= 0) {
        return;
    }
    list.push_back(Add_Ref_To(object));
    last = object;
}

} // namespace

MaterialGathererClass::~MaterialGathererClass() {
    for (LightingMaterialClass*& material : Materials) {
        Release_Ref_Slot(material);
    }
    for (TextureClass*& texture : Textures) {
        Release_Ref_Slot(texture);
    }
}

void MaterialGathererClass::Add_Shader(uint32_t word) {
    if (word == Last_Shader || Index_Of(Shaders, word) >= 0) {
        return;
    }
    Shaders.push_back(word);
    Last_Shader = word;
}

void MaterialGathererClass::Add_Material(LightingMaterialClass* material) {
    Add_Object(Materials, Last_Material, material);
}

void MaterialGathererClass::Add_Texture(TextureClass* texture) {
    Add_Object(Textures, Last_Texture, texture);
}

int MaterialGathererClass::Find_Shader(uint32_t word) const {
    return Index_Of(Shaders, word);
}

int MaterialGathererClass::Find_Material(const LightingMaterialClass* material) const {
    // The const_cast only makes the value match the vector's element type for the comparison;
    // nothing is modified through it.
    return Index_Of(Materials, const_cast<LightingMaterialClass*>(material));
}

int MaterialGathererClass::Find_Texture(const TextureClass* texture) const {
    return Index_Of(Textures, const_cast<TextureClass*>(texture));
}

void MaterialGathererClass::Gather(const MeshDataClass& model) {
    const MeshMaterialSetClass& set = model.Peek_Current_Set();
    for (int pass = 0; pass < set.Get_Pass_Count(); ++pass) {
        if (set.Has_Material_Array(pass)) {
            // Materials are read per vertex; shaders and textures are read per polygon.
            for (int32_t v = 0; v < model.Get_Vertex_Count(); ++v) {
                Add_Material(set.Peek_Material(v, pass));
            }
        } else {
            Add_Material(set.Peek_Single_Material(pass));
        }
        if (set.Has_Shader_Array(pass)) {
            for (int32_t p = 0; p < model.Get_Polygon_Count(); ++p) {
                Add_Shader(set.Get_Shader(p, pass).Get_Bits());
            }
        } else {
            Add_Shader(set.Get_Single_Shader(pass).Get_Bits());
        }
        // Every stage of every pass is visited, so a texture used only on a high stage is still
        // collected.
        for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
            if (set.Has_Texture_Array(pass, stage)) {
                for (int32_t p = 0; p < model.Get_Polygon_Count(); ++p) {
                    Add_Texture(set.Peek_Texture(p, pass, stage));
                }
            } else {
                Add_Texture(set.Peek_Single_Texture(pass, stage));
            }
        }
    }
}
