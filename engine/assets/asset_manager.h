#pragma once
// The engine's single asset manager. It keeps render-object prototypes built by registered
// prototype loaders, hierarchy trees and animations by name, every texture by its lower-cased
// name, the text fonts and glyph caches, and the metal texture set.

#include "device/format_codes.h"
#include "engine/animation/hanim_table.h"
#include "engine/base/asset_lookup.h"
#include "engine/fonts/font3d.h"
#include "engine/fonts/font_chars.h"
#include "engine/hierarchy/htree_table.h"
#include "foundation/containers/array.h"
#include "foundation/containers/index_hash_table.h"
#include "foundation/strings/pooled_string.h"

#include <cstddef>
#include <cstdint>

class AssetLoaderClass;
class AssetPrototypeClass;
class ChunkReaderClass;
class FileClass;
class HAnimClass;
class HTree;
class JointRegionClass;
class MetalTextureSetClass;
class RenderObjectClass;
class TextureClass;

// Iterators over the manager's assets; delete them through Release_Iterator.
class AssetIteratorClass {
public:
    virtual ~AssetIteratorClass() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Is_Done() const = 0;
    virtual const char* Current_Item_Name() const = 0;
};

class RenderObjIteratorClass : public AssetIteratorClass {
public:
    virtual int Current_Item_Class_Id() const = 0;
};

class OV3DAssetManager {
public:
    static constexpr int PROTOTYPE_HASH_SIZE = 4096;
    static constexpr int RELEASE_BATCH_SIZE = 256;

    using TextureTableType = IndexHashTableClass<PooledStringClass, TextureClass*>;

    // Registers the loaders of the prototype loader list, in its order, and becomes the manager
    // that Get_Instance returns (the list registers the rows appended later with it) and the
    // registered look-up by name (asset_lookup.h).
    OV3DAssetManager();
    OV3DAssetManager(const OV3DAssetManager&) = delete;
    OV3DAssetManager& operator=(const OV3DAssetManager&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~OV3DAssetManager();
    virtual bool Load_3D_Assets(FileClass& file);
    virtual bool Load_3D_Assets(const char* file_name);
    virtual void Free_Assets();
    virtual void Free_Unused_Assets();
    virtual RenderObjectClass* Create_Render_Obj(const char* name);
    virtual bool Render_Obj_Exists(const char* name);
    virtual RenderObjIteratorClass* Create_Render_Obj_Iterator();
    virtual void Release_Iterator(AssetIteratorClass* iterator);
    virtual AssetIteratorClass* Create_HAnim_Iterator();
    virtual HAnimClass* Get_HAnim(const char* name);
    virtual bool Add_HAnim(HAnimClass* anim);
    virtual TextureClass* Get_Texture(const char* name, int mip_count = 0,
                                      TextureFormatType format = TF_UNKNOWN,
                                      bool allow_compression = true);
    virtual void Release_All_Textures();
    virtual void Release_Unused_Textures();
    virtual void Remove_Texture(TextureClass* texture);
    // Makes the metal set from "metals.ini" and enters each of its textures in the texture table
    // under its name; called again, it keeps the set and its entries. Free_Assets deletes the set.
    virtual void Load_Metal_Table();
    virtual MetalTextureSetClass* Get_Metal_Table();
    virtual Font3DInstanceClass* Get_Font3DInstance(const char* name);
    virtual FontCharsClass* Get_FontChars(const char* face_name, int point_size, bool bold);
    virtual AssetIteratorClass* Create_HTree_Iterator();
    virtual HTree* Get_HTree(const char* name);
    virtual void Register_Prototype_Loader(AssetLoaderClass* loader);
    virtual AssetIteratorClass* Create_Font3DData_Iterator();
    virtual void Add_Font3DData(Font3DDataClass* font);
    virtual void Remove_Font3DData(Font3DDataClass* font);
    virtual Font3DDataClass* Get_Font3DData(const char* name);
    virtual void Release_All_Font3DData();
    virtual void Release_Unused_Font3DData();
    virtual void Release_Font_Chars();

    // ---- Prototypes ----
    bool Load_Prototype(ChunkReaderClass& reader);
    AssetLoaderClass* Find_Prototype_Loader(uint32_t chunk_id) const;
    void Add_Prototype(AssetPrototypeClass* prototype);
    void Remove_Prototype(AssetPrototypeClass* prototype);
    AssetPrototypeClass* Find_Prototype(const char* name) const;
    void Delete_Prototype(const char* name);
    int Get_Prototype_Count() const { return Prototypes.Get_Count(); }
    AssetPrototypeClass* Get_Prototype(int index) const { return Prototypes[index]; }
    int Get_Loader_Count() const { return Loaders.Get_Count(); }
    AssetLoaderClass* Get_Loader(int index) const { return Loaders[index]; }

    // ---- Textures ----
    // Every texture by lower-cased name; the table holds one reference to each.
    const TextureTableType& Peek_Texture_Table() const { return Textures; }
    int Get_Texture_Count() const;
    // Finishes the pending loads and unloads every texture of the table; each loads again on
    // its next use.
    void Invalidate_Textures();

    // ---- Tables and switches ----
    HTreeTableClass& Peek_Tree_Table() { return Trees; }
    HAnimTableClass& Peek_Anim_Table() { return Anims; }
    void Set_Load_On_Demand(bool on) { LoadOnDemand = on; }
    bool Get_Load_On_Demand() const { return LoadOnDemand; }
    void Set_Material_Fog_Fixup(bool on) { MaterialFogFixup = on; }
    bool Get_Material_Fog_Fixup() const { return MaterialFogFixup; }

    // The region the small objects of the file being loaded are carved from, or null outside
    // Load_3D_Assets.
    JointRegionClass* Peek_Load_Region() const { return LoadRegion; }

    // The manager that exists, or null.
    static OV3DAssetManager* Get_Instance() { return Instance; }

private:
    static constexpr int RECENT_TEXTURE_BITS = 8;
    static constexpr int RECENT_TEXTURE_SLOTS = 1 << RECENT_TEXTURE_BITS;
    static constexpr size_t RECENT_NAME_MIDDLE = 36;

    // A texture name resolved lately, as the caller spelled it: its first and last eight bytes
    // (the whole name, zero-filled, below eight) and those between. Names longer than 16 +
    // RECENT_NAME_MIDDLE bytes are not kept.
    struct RecentTextureStruct {
        uint64_t First = 0;
        uint64_t Last = 0;
        uint32_t Length = 0;
        // The table's state the name was resolved in: the slot holds while it is current.
        uint32_t State = 0;
        int32_t Entry = -1;
        char Middle[RECENT_NAME_MIDDLE];
    };

    // The look-ups by name of the engine's lower rooms, answered by this manager.
    class LookupClass final : public AssetLookupClass {
    public:
        explicit LookupClass(OV3DAssetManager& manager) : Manager(manager) {}
        HTree* Get_HTree(const char* name) override { return Manager.Get_HTree(name); }
        HAnimClass* Get_HAnim(const char* name) override { return Manager.Get_HAnim(name); }
        Font3DDataClass* Get_Font3DData(const char* name) override {
            return Manager.Get_Font3DData(name);
        }
        RenderObjectClass* Create_Render_Obj(const char* name) override {
            return Manager.Create_Render_Obj(name);
        }
        bool Load_3D_Assets(const char* file_name) override {
            return Manager.Load_3D_Assets(file_name);
        }

    private:
        OV3DAssetManager& Manager;
    };

    // The first prototype of the name, whose hash is given, in that hash's chain, or null.
    AssetPrototypeClass* Find_In_Chain(const char* name, uint32_t hash) const;
    // Puts the prototype, named with that hash, at the head of the hash's chain and at the end of
    // the list.
    void Link_Prototype(AssetPrototypeClass* prototype, uint32_t hash);
    void Release_Texture_Batch(TextureClass** batch, int count);
    // The table entry of a lower-cased name with the table's hash of it, or -1.
    int Find_Texture_Entry(const char* lower_name, uint32_t hash) const;
    // The table entry of a name of length bytes, entered with a new texture when missing; -1
    // when the table cannot grow.
    int Find_Or_Add_Texture(const char* name, size_t length, int mip_count,
                            TextureFormatType format, bool allow_compression);
    // Moves the texture table to a new state, which no recent slot holds; called whenever an
    // entry leaves the table, moves or may be shadowed by a newer one of its name.
    void Forget_Recent_Textures();

    GrowArrayClass<AssetLoaderClass*> Loaders;
    GrowArrayClass<AssetPrototypeClass*> Prototypes;
    // Chains of prototypes by the low bits of their name hash, and apart from them each chain's
    // names as a set of bits picked by higher bits of the hash (a name whose bit is clear is not
    // in the chain): small enough to stay in the cache while a load writes much new memory, so
    // that a new name is told apart without touching its chain.
    AssetPrototypeClass** PrototypeHash = nullptr;
    uint32_t* PrototypeNames = nullptr;
    HTreeTableClass Trees;
    HAnimTableClass Anims;
    bool LoadOnDemand = false;
    bool MaterialFogFixup = false;
    MetalTextureSetClass* MetalSet = nullptr;
    TextureTableType Textures;
    // By a hash of the name as spelled: the entry a name of that slot resolved to last.
    RecentTextureStruct RecentTextures[RECENT_TEXTURE_SLOTS];
    uint32_t TextureTableState = 1;
    // Font data and glyph caches, one reference each.
    GrowArrayClass<Font3DDataClass*> FontData;
    GrowArrayClass<FontCharsClass*> FontChars;
    LookupClass Lookup{*this};
    JointRegionClass* LoadRegion = nullptr;

    static OV3DAssetManager* Instance;
};
