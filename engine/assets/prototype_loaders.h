#pragma once
// The engine's own prototype loaders, one static object per model-file chunk id. Kinds whose
// model classes are not in this build refuse their chunks cleanly.

#include "engine/assets/asset_loader.h"

// Meshes (0x000) load through the meshes library's hook; without it they are refused.
class MeshLoaderClass : public UnsupportedAssetLoaderClass {
public:
    MeshLoaderClass() : UnsupportedAssetLoaderClass(0x000, "mesh") {}
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Hierarchical models (0x300): the prototype owns the definition.
class HModelLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x300; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Collections (0x420): the prototype owns the definition.
class CollectionLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x420; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Boxes (0x740): exactly one 68-byte record.
class BoxLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x740; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Hierarchical level of detail (0x700): the prototype owns the definition.
class HLodLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x700; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Distance level of detail (0x400): the prototype owns the definition.
class DistLodLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x400; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Attachment models (0x600): the prototype owns the definition.
class AttachmentLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x600; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

// Null objects (0x750): exactly one 48-byte record.
class NullLoaderClass : public AssetLoaderClass {
public:
    uint32_t Chunk_Id() const override { return 0x750; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
};

extern MeshLoaderClass Mesh_Loader;
extern HModelLoaderClass HModel_Loader;
extern CollectionLoaderClass Collection_Loader;
extern BoxLoaderClass Box_Loader;
extern HLodLoaderClass HLod_Loader;
extern DistLodLoaderClass Dist_Lod_Loader;
extern AttachmentLoaderClass Attachment_Loader;
extern NullLoaderClass Null_Loader;
