/*
 * Owns the references a mesh load collects until they are handed on. Add_Material and Add_Texture
 * append with a reference of their own, and the destructor releases every entry still listed.
 * New_Material builds inside the spare allocation while it has room.
 */
#include "meshes/loading/mesh_load_state.h"

#include "meshes/lighting_material.h"

MeshLoadStateClass::~MeshLoadStateClass() {
    for (LightingMaterialClass*& material : Materials) {
        Release_Ref_Slot(material);
    }
    for (TextureClass*& texture : Textures) {
        Release_Ref_Slot(texture);
    }
}

LightingMaterialClass* MeshLoadStateClass::New_Material() {
    if (Spare != nullptr && Spare->Has_Room(sizeof(LightingMaterialClass))) {
        return new (*Spare) LightingMaterialClass();
    }
    return new LightingMaterialClass();
}

LightingMaterialClass* MeshLoadStateClass::Material(uint32_t id) const {
    // An id past the list gives null, and Texture does the same for textures.
    return id < Materials.size() ? Materials[id] : nullptr;
}

TextureClass* MeshLoadStateClass::Texture(uint32_t id) const {
    return id < Textures.size() ? Textures[id] : nullptr;
}

int32_t MeshLoadStateClass::Add_Material(LightingMaterialClass* material) {
    Materials.push_back(Add_Ref_To(material));
    return static_cast<int32_t>(Materials.size()) - 1;
}

int32_t MeshLoadStateClass::Add_Texture(TextureClass* texture) {
    Textures.push_back(Add_Ref_To(texture));
    return static_cast<int32_t>(Textures.size()) - 1;
}
