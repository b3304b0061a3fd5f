#pragma once
// Hash table with index-chained entries in one array and a free list in the same array. The
// capacity (buckets and entries alike) is a power of two, at least 4, and doubles with a full
// rehash when an insertion finds no free entry. New entries go to the front of their chain and
// nothing checks for an existing equal key. The table does not own what its values point to.
// String keys are compared byte for byte: owners lower-case names before inserting and finding.

#include "foundation/containers/string_hash.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// Hash and equality of a key type. The general form hashes the key's bytes with the short-name
// rule and compares with ==.
template <typename KeyType> struct IndexHashKeyTraits {
    static_assert(std::has_unique_object_representations_v<KeyType>,
                  "hashing the bytes of a key needs keys without padding");
    static uint32_t Hash(const KeyType& key) { return Compute_Short_Hash(&key, sizeof(key)); }
    static bool Equal(const KeyType& a, const KeyType& b) { return a == b; }
};

template <> struct IndexHashKeyTraits<PooledStringClass> {
    static uint32_t Hash(const PooledStringClass& key) { return Compute_String_Hash(key); }
    static bool Equal(const PooledStringClass& a, const PooledStringClass& b) {
        return std::strcmp(a.Peek_Buffer(), b.Peek_Buffer()) == 0;
    }
};

template <typename KeyType, typename ValueType, typename Traits = IndexHashKeyTraits<KeyType>>
class IndexHashTableClass {
public:
    struct EntryStruct {
        int32_t Next; // next entry of the chain or of the free list, -1 at the end
        KeyType Key;
        ValueType Value;
    };

    IndexHashTableClass() = default;
    // Frees the buckets and entries; the values are not touched.
    ~IndexHashTableClass() {
        delete[] Buckets;
        delete[] Entries;
    }
    IndexHashTableClass(const IndexHashTableClass&) = delete;
    IndexHashTableClass& operator=(const IndexHashTableClass&) = delete;

    // Takes an entry off the free list, growing first when none is free. -1 when the table
    // cannot grow.
    int Get_Free_Entry() {
        if (Free_Head == -1 && !Grow()) {
            return -1;
        }
        int index = Free_Head;
        Free_Head = Entries[index].Next;
        return index;
    }

    // Adds an entry at the front of the key's chain; returns its index, or -1 when the table
    // cannot grow. key and value may come from this table's own entries.
    int Insert(const KeyType& key, const ValueType& value) {
        if (Free_Head == -1) {
            KeyType key_copy(key);
            ValueType value_copy(value);
            return Insert_Entry(key_copy, value_copy);
        }
        return Insert_Entry(key, value);
    }

    // Value of the newest entry with an equal key, or a value-initialised one (null).
    ValueType Find(const KeyType& key) const {
        int index = Find_Entry(key);
        return index >= 0 ? Entries[index].Value : ValueType();
    }

    // Index of the newest entry with an equal key, or -1.
    int Find_Entry(const KeyType& key) const {
        if (Buckets == nullptr) {
            return -1;
        }
        for (int index = Buckets[Bucket_Of(key)]; index != -1; index = Entries[index].Next) {
            if (Traits::Equal(Entries[index].Key, key)) {
                return index;
            }
        }
        return -1;
    }

    // Unlinks the newest entry with an equal key and puts it at the front of the free list.
    // Its key keeps its text until the entry is reused.
    void Remove(const KeyType& key) {
        if (Buckets == nullptr) {
            return;
        }
        int* link = &Buckets[Bucket_Of(key)];
        while (*link != -1) {
            EntryStruct& entry = Entries[*link];
            if (Traits::Equal(entry.Key, key)) {
                int index = *link;
                *link = entry.Next;
                entry.Next = Free_Head;
                Free_Head = index;
                return;
            }
            link = &entry.Next;
        }
    }

    // Doubles the capacity (to 4 at first) and rehashes every entry, bucket by bucket.
    bool Grow() {
        if (Capacity > (1 << 29)) {
            return false;
        }
        int n = Capacity * 2 < 4 ? 4 : Capacity * 2;
        EntryStruct* entries = new (std::nothrow) EntryStruct[static_cast<size_t>(n)];
        int32_t* buckets = new (std::nothrow) int32_t[static_cast<size_t>(n)];
        if (entries == nullptr || buckets == nullptr) {
            delete[] entries;
            delete[] buckets;
            return false;
        }
        for (int i = 0; i < n; ++i) {
            buckets[i] = -1;
            entries[i].Next = -1;
        }
        int used = 0;
        for (int bucket = 0; bucket < Capacity; ++bucket) {
            for (int index = Buckets[bucket]; index != -1; index = Entries[index].Next) {
                EntryStruct& entry = entries[used];
                entry.Key = Entries[index].Key;
                entry.Value = Entries[index].Value;
                uint32_t target = Traits::Hash(entry.Key) & static_cast<uint32_t>(n - 1);
                entry.Next = buckets[target];
                buckets[target] = used;
                ++used;
            }
        }
        delete[] Buckets;
        delete[] Entries;
        for (int i = used; i < n; ++i) {
            entries[i].Next = i + 1 < n ? i + 1 : -1;
        }
        Free_Head = used < n ? used : -1;
        Buckets = buckets;
        Entries = entries;
        Capacity = n;
        return true;
    }

    int Get_Capacity() const { return Capacity; }
    int Get_Free_Head() const { return Free_Head; }
    // First entry of a bucket's chain, -1 when empty.
    int Get_Bucket_Head(int bucket) const { return Buckets[bucket]; }
    const EntryStruct& Peek_Entry(int index) const { return Entries[index]; }
    EntryStruct& Peek_Entry(int index) { return Entries[index]; }

private:
    uint32_t Bucket_Of(const KeyType& key) const {
        return Traits::Hash(key) & static_cast<uint32_t>(Capacity - 1);
    }

    int Insert_Entry(const KeyType& key, const ValueType& value) {
        int index = Get_Free_Entry();
        if (index < 0) {
            return -1;
        }
        uint32_t bucket = Bucket_Of(key);
        EntryStruct& entry = Entries[index];
        entry.Key = key;
        entry.Value = value;
        entry.Next = Buckets[bucket];
        Buckets[bucket] = index;
        return index;
    }

    int32_t* Buckets = nullptr;
    EntryStruct* Entries = nullptr;
    int32_t Free_Head = -1;
    int32_t Capacity = 0;
};

// Walks a table bucket by bucket, each chain from its head. Removing the current entry while
// walking is not supported.
template <typename TableType> class IndexHashIteratorClass {
public:
    explicit IndexHashIteratorClass(const TableType& table) : Table(&table) { Start(); }

    void Start() {
        Entry = -1;
        Bucket = -1;
        Seek_From(0);
    }
    void Advance() {
        Entry = Table->Peek_Entry(Entry).Next;
        if (Entry == -1) {
            Seek_From(Bucket + 1);
        }
    }
    bool Is_Done() const { return Bucket >= Table->Get_Capacity(); }

    int Get_Bucket() const { return Bucket; }
    int Get_Entry() const { return Entry; }
    const auto& Peek_Key() const { return Table->Peek_Entry(Entry).Key; }
    const auto& Peek_Value() const { return Table->Peek_Entry(Entry).Value; }

private:
    void Seek_From(int bucket) {
        for (Bucket = bucket; Bucket < Table->Get_Capacity(); ++Bucket) {
            Entry = Table->Get_Bucket_Head(Bucket);
            if (Entry != -1) {
                return;
            }
        }
        Entry = -1;
    }

    int32_t Bucket = 0;
    int32_t Entry = -1;
    const TableType* Table;
};
