/*
 * Creates one static loader object for each model-file chunk kind. It also implements the
 * hierarchical-model loader, which reads a definition from the chunk and wraps it in a prototype
 * that then owns it.
 */
#include "engine/prototype_loaders.h"

#include "engine/hmodel_def.h"

#include <new>

MeshLoaderClass Mesh_Loader;
HModelLoaderClass HModel_Loader;
CollectionLoaderClass Collection_Loader;
BoxLoaderClass Box_Loader;
HLodLoaderClass HLod_Loader;
DistLodLoaderClass Dist_Lod_Loader;
AttachmentLoaderClass Attachment_Loader;
NullLoaderClass Null_Loader;

AssetPrototypeClass* HModelLoaderClass::Load(ChunkReaderClass& reader) {
    HierarchyModelDefClass* definition = new (std::nothrow) HierarchyModelDefClass;
    if (definition == nullptr) {
        return nullptr;
    }
    // A nonzero result from the definition's Load is a failure, so the half-read definition is
    // freed and no prototype is returned.
    if (definition->Load(reader) != 0) {
        delete definition;
        return nullptr;
    }
    AssetPrototypeClass* prototype = new (std::nothrow) HModelPrototypeClass(definition);
    if (prototype == nullptr) {
        delete definition;
    }
    return prototype;
}
