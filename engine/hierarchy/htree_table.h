#pragma once
// The asset manager's hierarchy trees, owned, numbered in load order and found by lower-cased
// name.

#include "foundation/containers/index_hash_table.h"
#include "foundation/strings/pooled_string.h"

class ChunkReaderClass;
class HTree;

class HTreeTableClass {
public:
    static constexpr int MAX_TREES = 4096;

    HTreeTableClass();
    ~HTreeTableClass();
    HTreeTableClass(const HTreeTableClass&) = delete;
    HTreeTableClass& operator=(const HTreeTableClass&) = delete;

    // Loads the tree of the reader's chunk 0x100; 0 entered, 1 on a load error, a duplicate name
    // or a full table.
    int Load_Tree(ChunkReaderClass& reader);
    // Enters a loaded tree and takes ownership; 1 (tree deleted) for a duplicate name or a full
    // table.
    int Add_Tree(HTree* tree);

    HTree* Get_Tree(const char* name) const;
    HTree* Get_Tree(int index) const;
    int Get_Tree_Index(const char* name) const;
    int Get_Tree_Count() const { return TreeCount; }

    // Deletes every tree and empties the name hash.
    void Reset();

private:
    using NameTableType = IndexHashTableClass<PooledStringClass, int>;

    int TreeCount = 0;
    HTree** Trees;
    NameTableType* Names;
};
