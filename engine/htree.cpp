/*
 * Builds trees that carry a name and pivot count only; Load reports chunk 0x100 as unsupported and
 * always returns 1.
 */
#include "engine/htree.h"

#include "engine/asset_loader.h"

#include <cstring>

HTree::HTree() = default;

HTree::HTree(const char* name) : NumPivots(1) {
    if (name != nullptr) {
        std::strncpy(Name, name, NAME_SIZE - 1);
        Name[NAME_SIZE - 1] = '\0';
    }
}

int HTree::Load(ChunkReaderClass& /*reader*/) {
    UnsupportedAssetLoaderClass::Not_Supported(0x100, "hierarchy tree");
    return 1;
}
