#pragma once
// A fixed table of chains of named entries. The bucket of a name is the CRC-32 of the upper-cased
// name masked by the bucket count (a power of two); names compare without regard to case. The
// table does not own its entries.

#include <cstdint>

class NameHashEntryClass {
public:
    NameHashEntryClass() = default;
    NameHashEntryClass(const NameHashEntryClass&) : Next_Hash(nullptr) {}
    NameHashEntryClass& operator=(const NameHashEntryClass&) { return *this; }
    virtual ~NameHashEntryClass() = default;
    virtual const char* Get_Key() const = 0;

    NameHashEntryClass* Get_Next_Hash() const { return Next_Hash; }

private:
    friend class NameHashTableClass;
    NameHashEntryClass* Next_Hash = nullptr;
};

class NameHashTableClass {
public:
    // bucket_count is rounded up to a power of two (at least 1).
    explicit NameHashTableClass(int bucket_count);
    ~NameHashTableClass();
    NameHashTableClass(const NameHashTableClass&) = delete;
    NameHashTableClass& operator=(const NameHashTableClass&) = delete;

    // The entry goes to the head of its chain.
    void Add(NameHashEntryClass* entry);
    // Unlinks that entry (compared by address); false when it was not in the table.
    bool Remove(NameHashEntryClass* entry);
    // The first entry of the name's chain whose key equals the name without regard to case.
    NameHashEntryClass* Find(const char* name) const;
    int Get_Bucket(const char* name) const;
    // Clears every chain head; the entries are not deleted.
    void Reset();

    int Get_Bucket_Count() const { return BucketCount; }
    NameHashEntryClass* Get_Bucket_Head(int bucket) const { return Heads[bucket]; }

private:
    int BucketCount;
    NameHashEntryClass** Heads;
};

// Visits the buckets in index order and each chain from its head.
class NameHashIteratorClass {
public:
    explicit NameHashIteratorClass(const NameHashTableClass& table) : Table(table) { First(); }
    void First();
    void Next();
    bool Is_Done() const { return Current == nullptr; }
    NameHashEntryClass* Get_Current() const { return Current; }

private:
    void Seek_From(int bucket);

    const NameHashTableClass& Table;
    int Bucket = 0;
    NameHashEntryClass* Current = nullptr;
};
