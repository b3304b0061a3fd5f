/*
 * Keeps the process-wide loader list in a function-local deque, filled with the engine rows on
 * first use, so the rows exist before any Append or asset manager whatever the order of static
 * start-up. Append looks a row up by chunk id: it fills a reserved row in place, appends an unseen
 * id at the back and hands it to the manager's callback, and otherwise accepts or refuses. Reset
 * clears the deque and rebuilds the engine rows.
 */
#include "engine/assets/prototype_loader_list.h"

#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/lod/distance_lod.h"
#include "engine/lod/lod_hierarchy_def.h"
#include "engine/objects/attachment_model.h"
#include "engine/objects/box_null_loaders.h"
#include "engine/objects/object_group.h"
#include "foundation/diagnostics/debug_hooks.h"

#include <cstddef>
#include <deque>

namespace {

// The engine's own rows, in the order the asset manager consults them.
constexpr PrototypeLoaderRowStruct ENGINE_ROWS[] = {
    {0x000, "mesh", nullptr},
    {0x300, "hierarchical model", Load_HModel_Prototype},
    {0x420, "collection", Load_Collection_Prototype},
    {0x740, "box", Load_Box_Prototype},
    {0x700, "hierarchical level of detail", Load_HLod_Prototype},
    {0x400, "distance level of detail", Load_Dist_Lod_Prototype},
    {0x600, "attachment model", Load_Attachment_Prototype},
    {0x750, "null object", Load_Null_Prototype},
};

void Add_Engine_Rows(std::deque<ListedAssetLoaderClass>& loaders) {
    for (const PrototypeLoaderRowStruct& row : ENGINE_ROWS) {
        loaders.emplace_back(row);
    }
}

// A deque keeps the loaders' addresses as rows are appended.
std::deque<ListedAssetLoaderClass>& Loaders() {
    static std::deque<ListedAssetLoaderClass> loaders = [] {
        std::deque<ListedAssetLoaderClass> engine_rows;
        Add_Engine_Rows(engine_rows);
        return engine_rows;
    }();
    return loaders;
}

PrototypeLoaderListClass::AppendedLoaderCallback Appended_Loader_Callback = nullptr;

} // namespace

// A row with no load function, such as the mesh row before the meshes fill it, gives a warning and
// null, so the chunk is skipped instead of read.
AssetPrototypeClass* ListedAssetLoaderClass::Load(ChunkReaderClass& reader) {
    if (Row.Load != nullptr) {
        return Row.Load(reader);
    }
    Debug_Warning("Model chunk 0x%03X (%s): not supported yet; skipped.\n",
                  static_cast<unsigned>(Row.Chunk_Id), Row.Name);
    return nullptr;
}

bool PrototypeLoaderListClass::Append(const PrototypeLoaderRowStruct& row) {
    // The first row with the id decides, since Append never lets two rows share an id.
    for (ListedAssetLoaderClass& loader : Loaders()) {
        if (loader.Row.Chunk_Id != row.Chunk_Id) {
            continue;
        }
        if (loader.Row.Load == nullptr) {
            // Load reads Row on every call, so a manager that already registered this loader
            // starts using the new function without being told.
            loader.Row = row;
            return true;
        }
        if (loader.Row.Load == row.Load) {
            return true;
        }
        Debug_Warning("Prototype loader for chunk 0x%03X (%s) refused: the %s loader has it.\n",
                      static_cast<unsigned>(row.Chunk_Id), row.Name, loader.Row.Name);
        return false;
    }
    // Appending to a deque moves no existing element, so loader addresses handed out earlier stay
    // valid.
    ListedAssetLoaderClass& loader = Loaders().emplace_back(row);
    // A manager built before the row came consults it too.
    if (Appended_Loader_Callback != nullptr) {
        Appended_Loader_Callback(&loader);
    }
    return true;
}

void PrototypeLoaderListClass::Set_Appended_Loader_Callback(AppendedLoaderCallback callback) {
    Appended_Loader_Callback = callback;
}

int PrototypeLoaderListClass::Get_Count() {
    return static_cast<int>(Loaders().size());
}

ListedAssetLoaderClass& PrototypeLoaderListClass::Get_Loader(int index) {
    return Loaders()[static_cast<size_t>(index)];
}

void PrototypeLoaderListClass::Reset() {
    // Every appended loader is destroyed here, before the engine rows come back with the mesh row
    // empty.
    Loaders().clear();
    Add_Engine_Rows(Loaders());
}
