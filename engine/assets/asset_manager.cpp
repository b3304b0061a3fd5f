// Construction, destruction, prototypes and model-file reading of the asset manager.
#include "engine/assets/asset_manager.h"

#include "engine/animation/hanim.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/asset_usage_stats.h"
#include "engine/assets/metal_texture_set.h"
#include "engine/assets/prototype_loader_list.h"
#include "engine/hierarchy/htree.h"
#include "engine/objects/empty_object.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/diagnostics/debug_hooks.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "foundation/refcount/joint_region.h"
#include "foundation/streams/crc32.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Set by the constructor, and cleared only by the destructor of that same manager.
OV3DAssetManager* OV3DAssetManager::Instance = nullptr;

namespace {

// Starting capacities and growth steps; Append grows by more than the step once an array is
// larger.
constexpr int LOADER_CAPACITY = 32;
constexpr int LOADER_GROWTH = 16;
constexpr int PROTOTYPE_CAPACITY = 256;
constexpr int PROTOTYPE_GROWTH = 32;
// These chunk ids go to the tree and animation tables, not to the prototype loaders.
constexpr uint32_t TREE_CHUNK = 0x100;
constexpr uint32_t ANIM_CHUNK = 0x200;
constexpr uint32_t COMPRESSED_ANIM_CHUNK = 0x280;
constexpr uint32_t MORPH_ANIM_CHUNK = 0x2C0;

// A row appended to the prototype loader list while a manager exists.
void Register_With_Instance(AssetLoaderClass* loader) {
    // Set as the list's append callback only after the constructor has registered every row
    // already present.
    if (OV3DAssetManager* manager = OV3DAssetManager::Get_Instance()) {
        manager->Register_Prototype_Loader(loader);
    }
}

// The case-blind hash of a prototype name; its low bits pick the chain.
uint32_t Prototype_Hash(const char* name) {
    // A null name hashes as empty. Upper-case CRC makes names that differ only in letter case hash
    // alike, matching the Stricmp comparisons.
    return Compute_Upper_String_CRC32(name != nullptr ? name : "", 0);
}

uint32_t Prototype_Bucket(uint32_t hash) {
    // The mask reaches every bucket only when PROTOTYPE_HASH_SIZE is a power of two.
    return hash & static_cast<uint32_t>(OV3DAssetManager::PROTOTYPE_HASH_SIZE - 1);
}

// A name's bit in its chain's set of names, from hash bits above those of the bucket.
uint32_t Prototype_Name_Bit(uint32_t hash) {
    static_assert(OV3DAssetManager::PROTOTYPE_HASH_SIZE <= (1 << 27));
    // The top five bits give 32 possible bits per chain; the assert keeps them clear of the bucket
    // bits. Example: hash 0xF8000001 gives bucket 1 and bit 31.
    return 1u << (hash >> 27);
}

bool Is_Null_Name(const char* name) {
    // Only a name that starts with the letter is compared.
    return name != nullptr && (name[0] == 'N' || name[0] == 'n') && crt::Stricmp(name, "NULL") == 0;
}

// Adds the element; a full array doubles (at least its step), so n additions copy O(n).
template <typename T> bool Append(GrowArrayClass<T>& array, const T& value) {
    const int capacity = array.Get_Capacity();
    // Example: capacity 32 with step 16 grows to 64, then 128; capacity 0 grows to 16.
    if (array.Get_Count() >= capacity &&
        !array.Resize(capacity + std::max(capacity, array.Get_Growth_Step()))) {
        return false;
    }
    return array.Add(value);
}

// Walks Prototypes by index in load order, reading the live array, so additions or removals while
// it runs change what it visits.
class RenderObjIterator : public RenderObjIteratorClass {
public:
    explicit RenderObjIterator(const OV3DAssetManager& manager) : Manager(manager) {}
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Is_Done() const override { return Index >= Manager.Get_Prototype_Count(); }
    const char* Current_Item_Name() const override {
        // Past the end it answers null and -1 without reading the array.
        return Is_Done() ? nullptr : Manager.Get_Prototype(Index)->Get_Name();
    }
    int Current_Item_Class_Id() const override {
        return Is_Done() ? -1 : Manager.Get_Prototype(Index)->Get_Class_Id();
    }

private:
    const OV3DAssetManager& Manager;
    int Index = 0;
};

// Walks the animation table's name hash with its own iterator, casting each item to HAnimClass.
class HAnimIterator : public AssetIteratorClass {
public:
    explicit HAnimIterator(const NameHashTableClass& table) : Walk(table) {}
    void First() override { Walk.First(); }
    void Next() override { Walk.Next(); }
    bool Is_Done() const override { return Walk.Is_Done(); }
    const char* Current_Item_Name() const override {
        return Is_Done() ? nullptr : static_cast<HAnimClass*>(Walk.Get_Current())->Get_Name();
    }

private:
    NameHashIteratorClass Walk;
};

// Indexes the tree table by position; an index without a tree gives a null name but does not end
// the walk.
class HTreeIterator : public AssetIteratorClass {
public:
    explicit HTreeIterator(const HTreeTableClass& table) : Table(table) {}
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Is_Done() const override { return Index >= Table.Get_Tree_Count(); }
    const char* Current_Item_Name() const override {
        const HTree* tree = Table.Get_Tree(Index);
        return tree != nullptr ? tree->Get_Name() : nullptr;
    }

private:
    const HTreeTableClass& Table;
    int Index = 0;
};

} // namespace

OV3DAssetManager::OV3DAssetManager() : Loaders(LOADER_CAPACITY), Prototypes(PROTOTYPE_CAPACITY) {
    Loaders.Set_Growth_Step(LOADER_GROWTH);
    Prototypes.Set_Growth_Step(PROTOTYPE_GROWTH);
    Instance = this;
    AssetLookupClass::Register(&Lookup);

    for (int i = 0; i < PrototypeLoaderListClass::Get_Count(); ++i) {
        // Rows already in the global list are registered here, before the append callback is set,
        // so each row is registered once.
        Register_Prototype_Loader(&PrototypeLoaderListClass::Get_Loader(i));
    }
    PrototypeLoaderListClass::Set_Appended_Loader_Callback(Register_With_Instance);

    // The () zero-initializes both tables: every chain starts empty and every name set is 0.
    PrototypeHash = new AssetPrototypeClass*[PROTOTYPE_HASH_SIZE]();
    PrototypeNames = new uint32_t[PROTOTYPE_HASH_SIZE]();
}

OV3DAssetManager::~OV3DAssetManager() {
    // Deletes every prototype and clears the chains while the tables still exist.
    Free_Assets();
    // Only the current instance detaches the global callback, so destroying another manager leaves
    // the current one attached.
    if (Instance == this) {
        Instance = nullptr;
        PrototypeLoaderListClass::Set_Appended_Loader_Callback(nullptr);
    }
    AssetLookupClass::Unregister(&Lookup);
    delete[] PrototypeHash;
    PrototypeHash = nullptr;
    delete[] PrototypeNames;
    PrototypeNames = nullptr;
}

void OV3DAssetManager::Register_Prototype_Loader(AssetLoaderClass* loader) {
    // Null loaders are ignored. A loader given twice is stored twice, and Find_Prototype_Loader
    // meets the earlier one first.
    if (loader != nullptr) {
        Append(Loaders, loader);
    }
}

AssetLoaderClass* OV3DAssetManager::Find_Prototype_Loader(uint32_t chunk_id) const {
    // Scans in registration order, so the first loader with the id wins.
    for (int i = 0; i < Loaders.Get_Count(); ++i) {
        if (Loaders[i]->Chunk_Id() == chunk_id) {
            return Loaders[i];
        }
    }
    return nullptr;
}

// ---- Prototypes ----

void OV3DAssetManager::Add_Prototype(AssetPrototypeClass* prototype) {
    if (prototype != nullptr) {
        // Unlike Load_Prototype, this does not check for an existing name. The new prototype goes
        // to the chain's front, so Find_In_Chain meets it first.
        Link_Prototype(prototype, Prototype_Hash(prototype->Get_Name()));
    }
}

void OV3DAssetManager::Link_Prototype(AssetPrototypeClass* prototype, uint32_t hash) {
    const uint32_t bucket = Prototype_Bucket(hash);
    // The hash is cached on the prototype so chain scans and name-set rebuilds need no rehashing.
    prototype->Name_Hash = hash;
    prototype->Next_Hash = PrototypeHash[bucket];
    PrototypeHash[bucket] = prototype;
    // The bit lets Find_In_Chain reject most absent names without walking the chain; a shared bit
    // only costs a walk.
    PrototypeNames[bucket] |= Prototype_Name_Bit(hash);
    Append(Prototypes, prototype);
}

void OV3DAssetManager::Remove_Prototype(AssetPrototypeClass* prototype) {
    if (prototype == nullptr) {
        return;
    }
    // The first prototype of that name leaves its chain.
    const char* name = prototype->Get_Name();
    const uint32_t bucket = Prototype_Bucket(Prototype_Hash(name));
    AssetPrototypeClass** link = &PrototypeHash[bucket];
    while (*link != nullptr) {
        const char* other = (*link)->Get_Name();
        if (*link == prototype ||
            (name != nullptr && other != nullptr && crt::Stricmp(other, name) == 0)) {
            AssetPrototypeClass* found = *link;
            *link = found->Next_Hash;
            found->Next_Hash = nullptr;
            break;
        }
        link = &(*link)->Next_Hash;
    }
    // The names left in the chain.
    uint32_t names = 0;
    // Rebuilt from the cached hashes because two names may share a bit, and clearing only the
    // removed name's bit could hide the other.
    for (const AssetPrototypeClass* left = PrototypeHash[bucket]; left != nullptr;
         left = left->Next_Hash) {
        names |= Prototype_Name_Bit(left->Name_Hash);
    }
    PrototypeNames[bucket] = names;
    // Shifting down keeps the array in load order, the order the render-object iterator shows.
    const int index = Prototypes.Find(prototype);
    if (index >= 0) {
        for (int i = index + 1; i < Prototypes.Get_Count(); ++i) {
            Prototypes[i - 1] = Prototypes[i];
        }
        Prototypes.Set_Count(Prototypes.Get_Count() - 1);
    }
}

AssetPrototypeClass* OV3DAssetManager::Find_Prototype(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    // "NULL" in any letter case maps to a built-in prototype that is never in the tables.
    if (Is_Null_Name(name)) {
        return &EmptyPrototypeClass::Built_In();
    }
    return Find_In_Chain(name, Prototype_Hash(name));
}

AssetPrototypeClass* OV3DAssetManager::Find_In_Chain(const char* name, uint32_t hash) const {
    const uint32_t bucket = Prototype_Bucket(hash);
    // A clear bit means no name in this chain has this hash's bit, so the answer is null without a
    // walk.
    if ((PrototypeNames[bucket] & Prototype_Name_Bit(hash)) == 0) {
        return nullptr;
    }
    for (AssetPrototypeClass* prototype = PrototypeHash[bucket]; prototype != nullptr;
         prototype = prototype->Next_Hash) {
        // Cached hashes are compared first, so Stricmp runs only on likely matches.
        if (prototype->Name_Hash != hash) {
            continue;
        }
        const char* other = prototype->Get_Name();
        if (other != nullptr && crt::Stricmp(other, name) == 0) {
            return prototype;
        }
    }
    return nullptr;
}

void OV3DAssetManager::Delete_Prototype(const char* name) {
    // The built-in "NULL" prototype is not the manager's to delete.
    if (name == nullptr || Is_Null_Name(name)) {
        return;
    }
    AssetPrototypeClass* prototype = Find_Prototype(name);
    if (prototype != nullptr) {
        Remove_Prototype(prototype);
        // Unlinked before the delete so neither the chain nor the array keeps the pointer.
        delete prototype;
    }
}

bool OV3DAssetManager::Render_Obj_Exists(const char* name) {
    return Find_Prototype(name) != nullptr;
}

bool OV3DAssetManager::Load_Prototype(ChunkReaderClass& reader) {
    ProfileScopeClass scope("OV3DAssetManager::Load_Prototype");
    AssetLoaderClass* loader = Find_Prototype_Loader(reader.Get_Chunk_Id());
    if (loader == nullptr) {
        Debug_Warning("Model chunk 0x%03X: no loader; skipped.\n",
                      static_cast<unsigned>(reader.Get_Chunk_Id()));
        return false;
    }
    // The loader allocates the prototype; from here on the manager either links it or deletes it.
    AssetPrototypeClass* prototype = loader->Load(reader);
    if (prototype == nullptr) {
        return false;
    }
    // A prototype without a name cannot be asked for; the first definition of a name wins.
    // The name is hashed once, for the look-up and the link.
    const char* name = prototype->Get_Name();
    // A null name gets hash 0 only as a placeholder; the check below rejects the name before the
    // hash is used.
    const uint32_t hash = name != nullptr ? Prototype_Hash(name) : 0;
    if (name == nullptr || name[0] == '\0' || Is_Null_Name(name) ||
        Find_In_Chain(name, hash) != nullptr) {
        delete prototype;
        return false;
    }
    Link_Prototype(prototype, hash);
    return true;
}

RenderObjectClass* OV3DAssetManager::Create_Render_Obj(const char* name) {
    ProfileScopeClass scope("OV3DAssetManager::Create_Render_Obj");
    if (name == nullptr) {
        return nullptr;
    }
    AssetPrototypeClass* prototype = Find_Prototype(name);
    // On a miss with on-demand loading, the part of the name before the first dot names the file.
    // The current directory is tried first, then the parent: "crate.lod1" tries crate.ovm, then
    // ..\crate.ovm.
    if (prototype == nullptr && LoadOnDemand) {
        AssetUsageStatsClass::Instance().Add_Load_On_Demand_Robj(name);
        const char* dot = std::strchr(name, '.');
        std::string file_name = dot != nullptr ? std::string(name, dot) : std::string(name);
        file_name += ".ovm";
        if (!Load_3D_Assets(file_name.c_str())) {
            Load_3D_Assets(("..\\" + file_name).c_str());
        }
        // Looked up again, because the file may or may not have defined the name.
        prototype = Find_Prototype(name);
    }
    if (prototype == nullptr) {
        // Counted as missing only after any on-demand attempt. Unlike animations, the miss is not
        // remembered, so a later call tries loading again.
        AssetUsageStatsClass::Instance().Add_Missing_Robj(name);
        return nullptr;
    }
    // Each call makes a new render object from the prototype.
    return prototype->Create();
}

RenderObjIteratorClass* OV3DAssetManager::Create_Render_Obj_Iterator() {
    // The caller frees it with Release_Iterator; it refers to the manager and must not outlive it.
    return new (std::nothrow) RenderObjIterator(*this);
}

void OV3DAssetManager::Release_Iterator(AssetIteratorClass* iterator) {
    delete iterator;
}

// ---- Model files ----

bool OV3DAssetManager::Load_3D_Assets(const char* file_name) {
    if (Current_File_Provider == nullptr || file_name == nullptr) {
        return false;
    }
    FileClass* file = Current_File_Provider->Get_File(file_name);
    if (file == nullptr) {
        return false;
    }
    bool result = false;
    // A file that does not exist is still returned to the provider.
    if (file->Exists()) {
        result = Load_3D_Assets(*file);
    }
    Current_File_Provider->Return_File(file);
    return result;
}

bool OV3DAssetManager::Load_3D_Assets(FileClass& file) {
    ProfileScopeClass scope("OV3DAssetManager::Load_3D_Assets");
    // Open answers 0 on failure.
    if (file.Open(FileClass::READ) == 0) {
        return false;
    }
    ChunkReaderClass reader(&file);
    // The bytes from the current position to the end, the budget every top-level chunk is checked
    // against.
    const int64_t file_rest = int64_t(file.Get_Size()) - file.Tell();
    // The file's loaders carve their small objects from one region (a load of another file
    // from inside has its own).
    JointRegionClass region;
    // Restored before the local region goes out of scope, so LoadRegion goes back to the outer
    // file's region and never keeps this one.
    JointRegionClass* const outer_region = LoadRegion;
    LoadRegion = &region;
    while (reader.Enter_Chunk()) {
        // A chunk that claims more than the file holds is cut short: its loaders would size
        // their arrays by the claim.
        if (int64_t(reader.Get_Chunk_Length()) > file_rest - int64_t(reader.Get_Offset())) {
            reader.Leave_Chunk();
            break;
        }
        switch (reader.Get_Chunk_Id()) {
        case TREE_CHUNK:
            Trees.Load_Tree(reader);
            break;
        case ANIM_CHUNK:
        case COMPRESSED_ANIM_CHUNK:
        case MORPH_ANIM_CHUNK:
            Anims.Load_Anim(reader);
            break;
        default:
            Load_Prototype(reader);
            break;
        }
        reader.Leave_Chunk();
    }
    LoadRegion = outer_region;
    file.Close();
    // Answers true once the file opened, whatever its chunks held.
    return true;
}

void OV3DAssetManager::Free_Assets() {
    ProfileScopeClass scope("OV3DAssetManager::Free_Assets");
    // Deleted newest first, each slot nulled before its delete.
    for (int i = Prototypes.Get_Count() - 1; i >= 0; --i) {
        AssetPrototypeClass* prototype = Prototypes[i];
        Prototypes[i] = nullptr;
        delete prototype;
    }
    Prototypes.Set_Count(0);
    // Chains and name sets are cleared because every prototype they linked has just been deleted.
    if (PrototypeHash != nullptr) {
        std::fill_n(PrototypeHash, PROTOTYPE_HASH_SIZE, nullptr);
        std::fill_n(PrototypeNames, PROTOTYPE_HASH_SIZE, 0u);
    }
    Anims.Reset();
    Trees.Reset();
    // The metal textures go with the others, before OV3D::Shutdown releases the device.
    delete MetalSet;
    MetalSet = nullptr;
    Release_All_Textures();
    Release_All_Font3DData();
    Release_Font_Chars();
}

void OV3DAssetManager::Free_Unused_Assets() {
    // Only textures and 3D font data are trimmed; prototypes, animations and trees stay.
    Release_Unused_Textures();
    Release_Unused_Font3DData();
}

// ---- Animations and trees ----

AssetIteratorClass* OV3DAssetManager::Create_HAnim_Iterator() {
    return new (std::nothrow) HAnimIterator(Anims.Peek_Anim_Hash());
}

HAnimClass* OV3DAssetManager::Get_HAnim(const char* name) {
    ProfileScopeClass scope("OV3DAssetManager::Get_HAnim");
    if (name == nullptr) {
        return nullptr;
    }
    HAnimClass* anim = Anims.Get_Anim(name);
    // Returns without loading when the animation is found, when on-demand loading is off, or when
    // the name has already failed once.
    if (anim != nullptr || !LoadOnDemand || Anims.Is_Missing(name)) {
        return anim;
    }
    AssetUsageStatsClass::Instance().Add_Load_On_Demand_Hanim(name);
    const char* dot = std::strchr(name, '.');
    // A name without a dot names no file and is not recorded as missing.
    if (dot == nullptr) {
        return nullptr;
    }
    // tree.motion is looked for in motion.ovm.
    const std::string file_name = std::string(dot + 1) + ".ovm";
    if (!Load_3D_Assets(file_name.c_str())) {
        Load_3D_Assets(("..\\" + file_name).c_str());
    }
    anim = Anims.Get_Anim(name);
    if (anim == nullptr) {
        // Recorded so later calls skip the file search.
        Anims.Register_Missing(name);
        AssetUsageStatsClass::Instance().Add_Missing_Hanim(name);
    }
    return anim;
}

bool OV3DAssetManager::Add_HAnim(HAnimClass* anim) {
    return Anims.Add_Anim(anim);
}

AssetIteratorClass* OV3DAssetManager::Create_HTree_Iterator() {
    return new (std::nothrow) HTreeIterator(Trees);
}

HTree* OV3DAssetManager::Get_HTree(const char* name) {
    ProfileScopeClass scope("OV3DAssetManager::Get_HTree");
    if (name == nullptr) {
        return nullptr;
    }
    HTree* tree = Trees.Get_Tree(name);
    // Unlike animations, missing trees are not remembered, so each call retries the files.
    if (tree != nullptr || !LoadOnDemand) {
        return tree;
    }
    AssetUsageStatsClass::Instance().Add_Load_On_Demand_Htree(name);
    // The whole tree name picks the file: "man" tries man.ovm, then ..\man.ovm.
    const std::string file_name = std::string(name) + ".ovm";
    if (!Load_3D_Assets(file_name.c_str())) {
        Load_3D_Assets(("..\\" + file_name).c_str());
    }
    tree = Trees.Get_Tree(name);
    if (tree == nullptr) {
        AssetUsageStatsClass::Instance().Add_Missing_Htree(name);
    }
    return tree;
}
