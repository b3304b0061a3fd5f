#pragma once
// The engine's own prototype loaders, one static object per model-file chunk id. Kinds whose
// model classes are not in this build refuse their chunks cleanly.

#include "engine/asset_loader.h"

class MeshLoaderClass : public UnsupportedAssetLoaderClass {
public:
    MeshLoaderClass() : UnsupportedAssetLoaderClass(0x000, "mesh") {}
};

// Hierarchical models (0x300): the prototype owns the definition.
class HModelLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x300; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

class CollectionLoaderClass : public UnsupportedAssetLoaderClass {
public:
    CollectionLoaderClass() : UnsupportedAssetLoaderClass(0x420, "collection") {}
};

class BoxLoaderClass : public UnsupportedAssetLoaderClass {
public:
    BoxLoaderClass() : UnsupportedAssetLoaderClass(0x740, "box") {}
};

class HLodLoaderClass : public UnsupportedAssetLoaderClass {
public:
    HLodLoaderClass() : UnsupportedAssetLoaderClass(0x700, "hierarchical level of detail") {}
};

class DistLodLoaderClass : public UnsupportedAssetLoaderClass {
public:
    DistLodLoaderClass() : UnsupportedAssetLoaderClass(0x400, "distance level of detail") {}
};

class AttachmentLoaderClass : public UnsupportedAssetLoaderClass {
public:
    AttachmentLoaderClass() : UnsupportedAssetLoaderClass(0x600, "attachment") {}
};

class NullLoaderClass : public UnsupportedAssetLoaderClass {
public:
    NullLoaderClass() : UnsupportedAssetLoaderClass(0x750, "null object") {}
};

extern MeshLoaderClass Mesh_Loader;
extern HModelLoaderClass HModel_Loader;
extern CollectionLoaderClass Collection_Loader;
extern BoxLoaderClass Box_Loader;
extern HLodLoaderClass HLod_Loader;
extern DistLodLoaderClass Dist_Lod_Loader;
extern AttachmentLoaderClass Attachment_Loader;
extern NullLoaderClass Null_Loader;
