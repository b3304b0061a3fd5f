#pragma once
// Prototype loaders and prototypes. A loader is a static object for one model-file chunk id that
// builds a named prototype from that chunk; the asset manager owns the prototypes and makes
// render objects from them by name.

#include <cstdint>

class ChunkReaderClass;
class RenderObjectClass;

class AssetPrototypeClass {
public:
    AssetPrototypeClass() = default;
    AssetPrototypeClass(const AssetPrototypeClass&) = delete;
    AssetPrototypeClass& operator=(const AssetPrototypeClass&) = delete;
    virtual ~AssetPrototypeClass() = default;

    virtual const char* Get_Name() const { return nullptr; }
    virtual int Get_Class_Id() const { return 0; }
    // A new render object with one reference for the caller.
    virtual RenderObjectClass* Create() { return nullptr; }

    // Link to the next prototype of the same hash chain (the asset manager's).
    AssetPrototypeClass* Next_Hash = nullptr;
};

class AssetLoaderClass {
public:
    virtual ~AssetLoaderClass() = default;
    virtual uint32_t Chunk_Id() const { return 0; }
    // A new prototype from the chunk the reader is in, or null.
    virtual AssetPrototypeClass* Load(ChunkReaderClass& /*reader*/) { return nullptr; }
};

// A loader whose model kind is not available in this build: every load reports "not supported
// yet" through the diagnostics hook and answers null, so the chunk is skipped.
class UnsupportedAssetLoaderClass : public AssetLoaderClass {
public:
    UnsupportedAssetLoaderClass(uint32_t chunk_id, const char* kind)
        : ChunkId(chunk_id), Kind(kind) {}
    uint32_t Chunk_Id() const override { return ChunkId; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;

    const char* Get_Kind() const { return Kind; }
    // How many loads were refused.
    int Get_Refused_Count() const { return RefusedCount; }

    // Reports the unsupported chunk; always null.
    static AssetPrototypeClass* Not_Supported(uint32_t chunk_id, const char* kind);

private:
    uint32_t ChunkId;
    const char* Kind;
    int RefusedCount = 0;
};
