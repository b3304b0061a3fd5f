/*
 * A loader for chunk ids that have no builder yet: each load attempt is counted, warned about, and
 * yields no prototype.
 */
#include "engine/assets/asset_loader.h"

#include "foundation/diagnostics/debug_hooks.h"

AssetPrototypeClass* UnsupportedAssetLoaderClass::Load(ChunkReaderClass& /*reader*/) {
    ++RefusedCount;
    return Not_Supported(ChunkId, Kind);
}

AssetPrototypeClass* UnsupportedAssetLoaderClass::Not_Supported(uint32_t chunk_id,
                                                                const char* kind) {
    Debug_Warning("Model chunk 0x%03X (%s): not supported yet; skipped.\n",
                  static_cast<unsigned>(chunk_id), kind != nullptr ? kind : "unknown");
    return nullptr;
}
