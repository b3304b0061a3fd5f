/*
 * Wraps a loaded shader mesh as an asset prototype that hands out clones, and supplies the chunk
 * loader registered for it.
 */
#include "shaderlib/loader/shd_mesh_asset_loader.h"

#include "engine/assets/prototype_loader_list.h"
#include "shaderlib/mesh/shd_mesh.h"

#include <new>

ShdMeshPrototypeClass::ShdMeshPrototypeClass(ShdMeshClass* mesh) : Mesh(mesh) {
    Mesh->Add_Ref();
}

ShdMeshPrototypeClass::~ShdMeshPrototypeClass() {
    Mesh->Release_Ref();
}

const char* ShdMeshPrototypeClass::Get_Name() const {
    return Mesh->Get_Name();
}

int ShdMeshPrototypeClass::Get_Class_Id() const {
    return Mesh->Get_Class_Id();
}

RenderObjectClass* ShdMeshPrototypeClass::Create() {
    return Mesh->Clone();
}

AssetPrototypeClass* ShdMeshAssetLoaderClass::Load(ChunkReaderClass& reader) {
    auto* mesh = new (std::nothrow) ShdMeshClass();
    if (mesh == nullptr) {
        return nullptr;
    }
    AssetPrototypeClass* prototype = nullptr;
    if (mesh->Load_Mesh(reader) == ShdMeshClass::LOAD_OK) {
        prototype = new (std::nothrow) ShdMeshPrototypeClass(mesh);
    }
    // The prototype took its own reference, so dropping the loader's one leaves the mesh held by
    // the prototype alone, or by nobody when loading or allocation failed.
    mesh->Release_Ref();
    return prototype;
}

void ShdMeshAssetLoaderClass::Register_Loader() {
    PrototypeLoaderListClass::Append({CHUNK_ID, "shader mesh", Load});
}
