#pragma once
// The one list of prototype loaders: rows of {chunk id, name, load function}. It starts with the
// engine's own rows; the libraries above the engine append theirs when they install themselves.
// An asset manager registers the list's loaders, in list order, when it is built, and a row
// appended while a manager exists is registered with it at once (through the callback the manager
// sets), so the manager has every loader whichever comes first.
//
// One row per chunk id. The engine's row for meshes (0x000) has no load function until the
// meshes fill it in place, so the order in which loaders are consulted stays the same whatever
// is installed; a chunk whose row has no load function is reported as not supported and skipped.

#include "engine/assets/asset_loader.h"

#include <cstdint>

using PrototypeLoadFunction = AssetPrototypeClass* (*)(ChunkReaderClass& reader);

struct PrototypeLoaderRowStruct {
    uint32_t Chunk_Id = 0;
    // For messages: the kind of model the chunk holds.
    const char* Name = "";
    PrototypeLoadFunction Load = nullptr;
};

// The loader of one row of the list.
class ListedAssetLoaderClass final : public AssetLoaderClass {
public:
    explicit ListedAssetLoaderClass(const PrototypeLoaderRowStruct& row) : Row(row) {}
    uint32_t Chunk_Id() const override { return Row.Chunk_Id; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override;
    const PrototypeLoaderRowStruct& Get_Row() const { return Row; }

private:
    friend class PrototypeLoaderListClass;
    PrototypeLoaderRowStruct Row;
};

class PrototypeLoaderListClass {
public:
    // A row for a chunk id not in the list is appended (and handed to the appended-loader
    // callback when one is set); a row for the meshes' reserved row fills it; the same row again
    // changes nothing. A different load function for a chunk id that already has one is refused
    // with a line on the debugger output. True when the row is in the list afterwards.
    static bool Append(const PrototypeLoaderRowStruct& row);
    // What a loader appended later is handed to: the asset manager sets it when built (it
    // registers the loader) and clears it with null when deleted.
    using AppendedLoaderCallback = void (*)(AssetLoaderClass* loader);
    static void Set_Appended_Loader_Callback(AppendedLoaderCallback callback);
    static int Get_Count();
    // The loaders keep their addresses for the life of the process.
    static ListedAssetLoaderClass& Get_Loader(int index);
    // Back to the engine's own rows, the meshes' row reserved again (for tests; no asset manager
    // may exist).
    static void Reset();
};
