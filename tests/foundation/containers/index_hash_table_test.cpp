/*
 * Tests for IndexHashTableClass. Entries live in one array and are addressed by index. Each bucket
 * heads a chain linked through the entries' Next field, and unused entries form a free list
 * through the same field. Capacity goes from 0 to 4 on the first insert, then doubles, and each
 * doubling rehashes every entry into bucket hash & (capacity - 1). Most tests map pooled-string
 * names to Texture pointers, and one uses a plain struct key.
 */
#include "foundation/containers/index_hash_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Texture {
    int id;
};

using TextureTable = IndexHashTableClass<PooledStringClass, Texture*>;

// Returns the free-list indices in order, starting from Get_Free_Head and following Next until -1.
std::vector<int> Free_List(const TextureTable& table) {
    std::vector<int> free_entries;
    for (int i = table.Get_Free_Head(); i != -1; i = table.Peek_Entry(i).Next) {
        free_entries.push_back(i);
    }
    return free_entries;
}

// A table that never grew has no buckets: lookups return null, Remove does nothing and allocates
// nothing, and an iterator is done at once.
TEST(IndexHashTable, NeverGrownTableFindsAndRemovesNothing) {
    TextureTable table;
    EXPECT_EQ(table.Get_Capacity(), 0);
    EXPECT_EQ(table.Find("anything"), nullptr);
    table.Remove("anything");
    EXPECT_EQ(table.Get_Capacity(), 0);
    IndexHashIteratorClass<TextureTable> it(table);
    EXPECT_TRUE(it.Is_Done());
}

// The first insert allocates 4 entries and takes entry 0, so entries 1, 2 and 3 are left on the
// free list in order.
TEST(IndexHashTable, FirstInsertGrowsToFourAndTakesEntryZero) {
    TextureTable table;
    Texture t{1};
    EXPECT_EQ(table.Insert("first", &t), 0);
    EXPECT_EQ(table.Get_Capacity(), 4);
    EXPECT_EQ(Free_List(table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(table.Find("first"), &t);
}

TEST(IndexHashTable, FifthInsertDoublesWithAFullRehash) {
    TextureTable table;
    Texture textures[5] = {{0}, {1}, {2}, {3}, {4}};
    const char* names[5] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.Insert(names[i], &textures[i]), i);
    }
    EXPECT_EQ(table.Get_Free_Head(), -1);
    EXPECT_EQ(table.Insert(names[4], &textures[4]), 4);
    EXPECT_EQ(table.Get_Capacity(), 8);
    EXPECT_EQ(Free_List(table), (std::vector<int>{5, 6, 7}));
    std::set<int> rehashed;
    for (int bucket = 0; bucket < 8; ++bucket) {
        for (int i = table.Get_Bucket_Head(bucket); i != -1; i = table.Peek_Entry(i).Next) {
            EXPECT_EQ(Compute_String_Hash(table.Peek_Entry(i).Key) & 7u, uint32_t(bucket));
            rehashed.insert(i);
        }
    }
    EXPECT_EQ(rehashed, (std::set<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table.Find(names[i]), &textures[i]) << names[i];
    }
}

// Insert puts each new entry at the head of its chain, so the shared bucket reads 3, 2, 1, 0. Grow
// walks that chain and pushes each entry to the front of its new chain, which reverses the order.
TEST(IndexHashTable, RehashReversesEntriesSharingABucket) {
    // Long names that differ only before the hashed characters share every bucket.
    TextureTable table;
    Texture textures[4] = {{0}, {1}, {2}, {3}};
    const char* names[4] = {"aaa_0001.tga", "bbb_0001.tga", "ccc_0001.tga", "ddd_0001.tga"};
    for (int i = 0; i < 4; ++i) {
        table.Insert(names[i], &textures[i]);
    }
    uint32_t bucket = Compute_String_Hash(PooledStringClass(names[0])) & 3u;
    std::vector<int> chain;
    for (int i = table.Get_Bucket_Head(int(bucket)); i != -1; i = table.Peek_Entry(i).Next) {
        chain.push_back(table.Peek_Entry(i).Value->id);
    }
    EXPECT_EQ(chain, (std::vector<int>{3, 2, 1, 0})); // newest first
    ASSERT_TRUE(table.Grow());
    bucket = Compute_String_Hash(PooledStringClass(names[0])) & 7u;
    chain.clear();
    for (int i = table.Get_Bucket_Head(int(bucket)); i != -1; i = table.Peek_Entry(i).Next) {
        chain.push_back(table.Peek_Entry(i).Value->id);
    }
    EXPECT_EQ(chain, (std::vector<int>{0, 1, 2, 3})); // visited 3, 2, 1, 0, each to the front
}

// The two names collide, so Find must compare the full keys. The comparison is case-sensitive, so
// "ALPHA" misses.
TEST(IndexHashTable, CollidingNamesAreToldApartByTheKey) {
    TextureTable table;
    Texture alpha{1}, gamma{2};
    table.Insert("alpha_001.tga", &alpha);
    table.Insert("gamma_001.tga", &gamma);
    EXPECT_EQ(table.Find("alpha_001.tga"), &alpha);
    EXPECT_EQ(table.Find("gamma_001.tga"), &gamma);
    EXPECT_EQ(table.Find("ALPHA_001.tga"), nullptr); // case-sensitive
    EXPECT_EQ(table.Find("delta_001.tga"), nullptr);
}

// Duplicate keys are allowed. Find and Remove both act on the newest entry, because it sits first
// in the chain. A removed entry becomes the new free-list head, and its key is kept until the
// entry is reused. Removing an absent key does nothing.
TEST(IndexHashTable, DuplicateKeysNewestFirst) {
    TextureTable table;
    Texture older{1}, newer{2};
    int first = table.Insert("same", &older);
    int second = table.Insert("same", &newer);
    EXPECT_EQ(table.Find("same"), &newer);
    table.Remove("same");
    EXPECT_EQ(table.Find("same"), &older);
    EXPECT_EQ(table.Get_Free_Head(), second);           // the removed entry heads the free list
    EXPECT_STREQ(table.Peek_Entry(second).Key, "same"); // its key stays until reused
    table.Remove("same");
    EXPECT_EQ(table.Find("same"), nullptr);
    EXPECT_EQ(table.Get_Free_Head(), first);
    table.Remove("same"); // absent: nothing
}

TEST(IndexHashTable, IteratorVisitsEveryEntryInBucketOrder) {
    TextureTable table;
    std::vector<Texture> textures(40);
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        PooledStringClass name;
        name.Set_Formatted("texture_%03d.tga", i);
        textures[i].id = i;
        table.Insert(name, &textures[i]);
        names.insert(name.Peek_Buffer());
    }
    // 40 entries are more than 32, so doubling from 4 reaches 64.
    EXPECT_EQ(table.Get_Capacity(), 64);
    std::set<std::string> seen;
    int last_bucket = -1;
    // The iterator goes through the buckets in non-decreasing order and yields every key exactly
    // once.
    for (IndexHashIteratorClass<TextureTable> it(table); !it.Is_Done(); it.Advance()) {
        EXPECT_GE(it.Get_Bucket(), last_bucket);
        last_bucket = it.Get_Bucket();
        seen.insert(it.Peek_Key().Peek_Buffer());
        EXPECT_EQ(it.Peek_Value(), &textures[it.Peek_Value()->id]);
    }
    EXPECT_EQ(seen, names);
}

// After four inserts the table is full, so the fifth insert grows it. Its key is a reference into
// the entry array that grow moves, and the new value must still be stored under "key2" and found
// first.
TEST(IndexHashTable, InsertingAnOwnKeyWhileGrowing) {
    TextureTable table;
    Texture textures[5] = {{0}, {1}, {2}, {3}, {4}};
    for (int i = 0; i < 4; ++i) {
        PooledStringClass name;
        name.Set_Formatted("key%d", i);
        table.Insert(name, &textures[i]);
    }
    ASSERT_EQ(table.Get_Free_Head(), -1);
    // The entry array moves while the key is read.
    table.Insert(table.Peek_Entry(2).Key, &textures[4]);
    EXPECT_EQ(table.Find("key2"), &textures[4]);
    EXPECT_EQ(table.Get_Capacity(), 8);
}

// Three int32 fields with no padding, so hashing the raw bytes gives the same result for equal
// keys.
struct CellKey {
    int32_t x, y, z;
    bool operator==(const CellKey& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

// Keys that are not strings are hashed over their bytes with Compute_Short_Hash. Find on a missing
// key returns 0 here, the same as a stored 0 would, so only Find_Entry's -1 shows the key is
// absent.
TEST(IndexHashTable, PlainKeysHashTheirBytes) {
    IndexHashTableClass<CellKey, int> table;
    CellKey key{1, 2, 3};
    EXPECT_EQ(IndexHashKeyTraits<CellKey>::Hash(key), Compute_Short_Hash(&key, sizeof(key)));
    table.Insert(key, 42);
    table.Insert(CellKey{3, 2, 1}, 7);
    EXPECT_EQ(table.Find(CellKey{1, 2, 3}), 42);
    EXPECT_EQ(table.Find(CellKey{3, 2, 1}), 7);
    EXPECT_EQ(table.Find(CellKey{0, 0, 0}), 0);
    EXPECT_EQ(table.Find_Entry(CellKey{0, 0, 0}), -1);
}

} // namespace
