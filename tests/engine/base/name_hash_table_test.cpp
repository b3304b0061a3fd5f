/*
 * Checks a name-keyed hash table whose bucket is the CRC32 of the upper-cased name masked by the
 * bucket count, so lookups ignore case. Entries are the test's own objects, added by pointer. Find
 * hands back the very object added, the newest of equal names first, and Remove, Reset and the
 * bucket-ordered iterator all work over those same pointers.
 */
#include "engine/base/name_hash_table.h"
#include "foundation/streams/crc32.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The smallest entry: its key is the c_str of a string it owns, valid while the object lives.
class Named : public NameHashEntryClass {
public:
    explicit Named(std::string name) : Name(std::move(name)) {}
    const char* Get_Key() const override { return Name.c_str(); }

private:
    std::string Name;
};

TEST(NameHashTable, BucketsByUpperCaseCrcAndFindsWithoutCase) {
    NameHashTableClass table(2048);
    EXPECT_EQ(table.Get_Bucket_Count(), 2048);
    // The mask 2047 is the bucket count less one, so the bucket is the low 11 bits of the
    // upper-case CRC.
    EXPECT_EQ(table.Get_Bucket("Tree.Walk"),
              static_cast<int>(Compute_Upper_String_CRC32("TREE.WALK", 0) & 2047u));
    EXPECT_EQ(table.Get_Bucket("tree.walk"), table.Get_Bucket("TREE.WALK"));

    Named first("Tree.Walk");
    Named second("TREE.WALK");
    Named other("Tree.Run");
    table.Add(&first);
    table.Add(&other);
    EXPECT_EQ(table.Find("tree.walk"), &first);
    // A newer entry of the same name goes to the head of the chain.
    table.Add(&second);
    EXPECT_EQ(table.Find("tree.walk"), &second);
    EXPECT_EQ(table.Find("Tree.Jump"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);

    EXPECT_TRUE(table.Remove(&second));
    EXPECT_FALSE(table.Remove(&second));
    EXPECT_EQ(table.Find("TREE.WALK"), &first);
    table.Reset();
    EXPECT_EQ(table.Find("Tree.Walk"), nullptr);
    EXPECT_EQ(table.Find("Tree.Run"), nullptr);
}

TEST(NameHashTable, IteratorVisitsEveryEntryOnce) {
    NameHashTableClass table(3); // rounded up to 4 buckets: chains share buckets
    EXPECT_EQ(table.Get_Bucket_Count(), 4);
    std::vector<Named> entries;
    // Reserving keeps emplace_back from reallocating, which would move the entries whose addresses
    // the table holds.
    entries.reserve(20);
    for (int i = 0; i < 20; ++i) {
        entries.emplace_back("anim" + std::to_string(i));
    }
    for (Named& entry : entries) {
        table.Add(&entry);
    }
    std::multiset<std::string> seen;
    int last_bucket = -1;
    for (NameHashIteratorClass walk(table); !walk.Is_Done(); walk.Next()) {
        const int bucket = table.Get_Bucket(walk.Get_Current()->Get_Key());
        EXPECT_GE(bucket, last_bucket);
        last_bucket = bucket;
        seen.insert(walk.Get_Current()->Get_Key());
    }
    EXPECT_EQ(seen.size(), 20u);
    // A set of the same size as the multiset proves no name was visited twice.
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 20u);

    NameHashTableClass empty(8);
    NameHashIteratorClass none(empty);
    EXPECT_TRUE(none.Is_Done());
    none.Next();
    EXPECT_TRUE(none.Is_Done());
}

} // namespace
