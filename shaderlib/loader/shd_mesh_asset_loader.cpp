#include "shaderlib/loader/shd_mesh_asset_loader.h"

#include "engine/asset_manager.h"

namespace {

ShdMeshAssetLoaderClass Static_Loader;

} // namespace

AssetPrototypeClass* ShdMeshAssetLoaderClass::Load(ChunkReaderClass& /*reader*/) {
    return UnsupportedAssetLoaderClass::Not_Supported(CHUNK_ID, "shader mesh");
}

ShdMeshAssetLoaderClass& ShdMeshAssetLoaderClass::Get_Static_Loader() {
    return Static_Loader;
}

void ShdMeshAssetLoaderClass::Register_Loader(OV3DAssetManager* manager) {
    if (manager != nullptr) {
        manager->Register_Prototype_Loader(&Static_Loader);
    }
}
