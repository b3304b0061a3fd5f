/*
 * Reads the chunk into a new hierarchy model definition and wraps it in a prototype; null when
 * either step fails.
 */
#include "engine/assets/prototype_loaders.h"

#include "engine/base/definition_loader.h"
#include "engine/hierarchy/hierarchy_model_def.h"

AssetPrototypeClass* Load_HModel_Prototype(ChunkReaderClass& reader) {
    return Load_Definition_Prototype<HierarchyModelDefClass, HModelPrototypeClass>(reader);
}
