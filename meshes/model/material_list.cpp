/*
 * Holds a model's materials and textures in fixed index order, one reference per slot. The copy
 * constructor duplicates each lighting material as a new object and adds a reference to each
 * texture, so the copy's indices line up with the source's. Name lookups ignore case, and
 * Release_All, which the destructor runs, drops every held reference.
 */
#include "meshes/model/material_list.h"

#include "meshes/geometry/shared_arrays.h"
#include "win32/runtime/crt.h"

#include <algorithm>

MaterialListClass::MaterialListClass(const MaterialListClass& other) : RefCountedClass() {
    // Capacity is reserved beyond the current size, which is zero here.
    Reserve(other.Material_Count(), other.Texture_Count());
    for (LightingMaterialClass* material : other.Materials) {
        // A null slot stays null so that positions keep matching the source, which is what the
        // copy map's positional pairing depends on.
        Materials.push_back(material != nullptr ? new LightingMaterialClass(*material) : nullptr);
    }
    for (TextureClass* texture : other.Textures) {
        Add_Texture(texture);
    }
}

MaterialListClass::~MaterialListClass() {
    Release_All();
}

void MaterialListClass::Reserve(int materials, int textures) {
    // Negative requests are clamped to zero.
    Materials.reserve(Materials.size() + static_cast<size_t>(std::max(materials, 0)));
    Textures.reserve(Textures.size() + static_cast<size_t>(std::max(textures, 0)));
}

int MaterialListClass::Add_Texture(TextureClass* texture) {
    return Adopt_Texture(Add_Ref_To(texture));
}

int MaterialListClass::Add_Material(LightingMaterialClass* material) {
    return Adopt_Material(Add_Ref_To(material));
}

int MaterialListClass::Find_Texture(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < Texture_Count(); ++i) {
        // Null slots are skipped. The first match wins, so duplicate names return the lowest
        // index.
        if (Textures[static_cast<size_t>(i)] != nullptr &&
            crt::Stricmp(Textures[static_cast<size_t>(i)]->Get_Texture_Name(), name) == 0) {
            return i;
        }
    }
    return -1;
}

TextureClass* MaterialListClass::Get_Texture(int index) const {
    if (index < 0 || index >= Texture_Count()) {
        return nullptr;
    }
    TextureClass* texture = Textures[static_cast<size_t>(index)];
    // The caller owns this added reference and must release it.
    Add_Ref_To(texture);
    return texture;
}

void MaterialListClass::Release_All() {
    for (LightingMaterialClass*& material : Materials) {
        Release_Ref_Slot(material);
    }
    for (TextureClass*& texture : Textures) {
        Release_Ref_Slot(texture);
    }
    Materials.clear();
    Textures.clear();
}
