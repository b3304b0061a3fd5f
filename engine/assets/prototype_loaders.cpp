#include "engine/assets/prototype_loaders.h"

#include "engine/assets/definition_loader.h"
#include "engine/hierarchy/hmodel_def.h"
#include "engine/ov3d.h"

#include <new>

MeshLoaderClass Mesh_Loader;
HModelLoaderClass HModel_Loader;
CollectionLoaderClass Collection_Loader;
BoxLoaderClass Box_Loader;
HLodLoaderClass HLod_Loader;
DistLodLoaderClass Dist_Lod_Loader;
AttachmentLoaderClass Attachment_Loader;
NullLoaderClass Null_Loader;

AssetPrototypeClass* MeshLoaderClass::Load(ChunkReaderClass& reader) {
    const auto load = OV3D::Get_Hooks().Load_Mesh_Prototype;
    if (load != nullptr) {
        return load(reader);
    }
    return UnsupportedAssetLoaderClass::Load(reader);
}

AssetPrototypeClass* HModelLoaderClass::Load(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<HierarchyModelDefClass, HModelPrototypeClass>(reader);
}
