#pragma once
// The hierarchical level-of-detail definition (model chunk 0x700): a tree name, levels of models
// hung on bones from the cheapest to the most detailed, aggregate models drawn at every level,
// and named proxy bones.

#include "engine/base/asset_prototype.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"
#include "math/matrix/mat34.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class LodHierarchyObjClass;

// A proxy of the definition: a bone and a name up to 32 characters.
struct LodProxyRecord {
    int Bone = 0;
    char Name[33] = {};
};

// The proxies of a definition, shared by the objects built from it.
class ProxyListClass : public RefCountedClass {
public:
    std::vector<LodProxyRecord> Proxies;
};

// What Get_Proxy hands out: the proxy's name and its bone's world transform.
struct LodProxyClass {
    PooledStringClass Name;
    Mat34Class Transform = Mat34Class::IDENTITY;
};

class LodHierarchyDefClass {
public:
    static constexpr uint32_t MODEL_CHUNK = 0x700;
    static constexpr uint32_t HEADER_CHUNK = 0x701;
    static constexpr uint32_t LEVEL_CHUNK = 0x702;
    static constexpr uint32_t LEVEL_HEADER_CHUNK = 0x703;
    static constexpr uint32_t SUB_OBJECT_CHUNK = 0x704;
    static constexpr uint32_t AGGREGATES_CHUNK = 0x705;
    static constexpr uint32_t PROXIES_CHUNK = 0x706;
    static constexpr uint32_t HEADER_SIZE = 40;
    static constexpr uint32_t LEVEL_HEADER_SIZE = 8;
    static constexpr uint32_t SUB_OBJECT_SIZE = 36;
    static constexpr uint32_t VERSION = 0x10000;

    struct ModelStruct {
        std::string Name;
        int Bone = 0;
    };
    struct LevelStruct {
        float MaxScreenSize = FLT_MAX;
        std::vector<ModelStruct> Models;
    };

    LodHierarchyDefClass() = default;
    LodHierarchyDefClass(const LodHierarchyDefClass&) = delete;
    LodHierarchyDefClass& operator=(const LodHierarchyDefClass&) = delete;
    ~LodHierarchyDefClass() { Free(); }

    // Reads chunk 0x700 (the reader inside it); 0, or 2 on a format error.
    int Load(ChunkReaderClass& reader);
    // Writes chunk 0x700; 0, or 3 when a write fails. Proxies are not written.
    int Save(ChunkWriterClass& writer) const;
    int Save_Header(ChunkWriterClass& writer) const;
    int Save_Levels(ChunkWriterClass& writer) const;
    int Save_Aggregates(ChunkWriterClass& writer) const;
    // Names, tree name and every level's screen size, models and bones of a live object.
    void Init_From_Object(const LodHierarchyObjClass& object);

    const char* Get_Name() const { return ModelName.c_str(); }
    const char* Get_Tree_Name() const { return TreeName.c_str(); }
    int Get_Level_Count() const { return int(Levels.size()); }
    const LevelStruct& Get_Level(int level) const { return Levels[size_t(level)]; }
    const LevelStruct& Get_Aggregates() const { return Aggregates; }
    ProxyListClass* Peek_Proxies() const { return Proxies; }

private:
    void Free();
    static void Read_Level(ChunkReaderClass& reader, LevelStruct& level);
    static int Save_Level(ChunkWriterClass& writer, uint32_t id, const LevelStruct& level);
    void Read_Proxies(ChunkReaderClass& reader);

    std::string ModelName;
    std::string TreeName;
    std::vector<LevelStruct> Levels;
    LevelStruct Aggregates;
    ProxyListClass* Proxies = nullptr;
};

class LodHierarchyPrototypeClass : public AssetPrototypeClass {
public:
    explicit LodHierarchyPrototypeClass(LodHierarchyDefClass* definition)
        : Definition(definition) {}
    ~LodHierarchyPrototypeClass() override { delete Definition; }

    const char* Get_Name() const override { return Definition->Get_Name(); }
    int Get_Class_Id() const override { return 25; }
    RenderObjectClass* Create() override;
    const LodHierarchyDefClass* Peek_Definition() const { return Definition; }

private:
    LodHierarchyDefClass* Definition;
};

// The prototype loader of hierarchical level of detail (0x700): the prototype owns the
// definition.
AssetPrototypeClass* Load_HLod_Prototype(ChunkReaderClass& reader);
