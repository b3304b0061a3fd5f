#pragma once
// The loader step shared by the model kinds read into a definition: a new definition loads the
// chunk; on success a new prototype owns it, on failure it is deleted and nothing is made.

#include "engine/base/asset_prototype.h"

#include <new>

class ChunkReaderClass;

template <typename Definition, typename Prototype>
AssetPrototypeClass* Load_Definition_Prototype(ChunkReaderClass& reader) {
    Definition* definition = new (std::nothrow) Definition;
    if (definition == nullptr) {
        return nullptr;
    }
    if (definition->Load(reader) != 0) {
        delete definition;
        return nullptr;
    }
    AssetPrototypeClass* prototype = new (std::nothrow) Prototype(definition);
    if (prototype == nullptr) {
        delete definition;
    }
    return prototype;
}
