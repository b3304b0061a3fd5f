/*
 * Chains named entries through their own Next_Hash links from an array of bucket heads whose size
 * is a power of two, and picks a bucket from the low bits of Compute_Upper_String_CRC32 of the
 * name. Find compares names with Stricmp. The table frees only its head array, and neither the
 * destructor nor Reset releases any entry. The iterator walks the buckets in order and each chain
 * from its head.
 */
#include "engine/base/name_hash_table.h"

#include "foundation/streams/crc32.h"
#include "win32/runtime/crt.h"

#include <new>

namespace {

int Round_To_Power_Of_Two(int count) {
    int result = 1;
    // Rounds up and stops at 1 << 30, so 100 gives 128 and 0 or a negative count gives 1.
    while (result < count && result < (1 << 30)) {
        result <<= 1;
    }
    return result;
}

} // namespace

NameHashTableClass::NameHashTableClass(int bucket_count)
    : BucketCount(Round_To_Power_Of_Two(bucket_count)),
      Heads(new NameHashEntryClass*[static_cast<size_t>(BucketCount)]()) {}

NameHashTableClass::~NameHashTableClass() {
    delete[] Heads;
}

int NameHashTableClass::Get_Bucket(const char* name) const {
    // The power-of-two count makes the mask a modulo: with 128 buckets, a CRC ending in 0x1F5
    // lands in bucket 0x75. A null name hashes as an empty string.
    return static_cast<int>(Compute_Upper_String_CRC32(name != nullptr ? name : "", 0) &
                            static_cast<uint32_t>(BucketCount - 1));
}

void NameHashTableClass::Add(NameHashEntryClass* entry) {
    if (entry == nullptr) {
        return;
    }
    const int bucket = Get_Bucket(entry->Get_Key());
    // New entries go to the head, so Find meets the most recently added of two equal names first.
    entry->Next_Hash = Heads[bucket];
    Heads[bucket] = entry;
}

bool NameHashTableClass::Remove(NameHashEntryClass* entry) {
    if (entry == nullptr) {
        return false;
    }
    // Walking link pointers unlinks a head entry and an inner entry the same way.
    NameHashEntryClass** link = &Heads[Get_Bucket(entry->Get_Key())];
    while (*link != nullptr) {
        if (*link == entry) {
            *link = entry->Next_Hash;
            entry->Next_Hash = nullptr;
            return true;
        }
        link = &(*link)->Next_Hash;
    }
    return false;
}

NameHashEntryClass* NameHashTableClass::Find(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (NameHashEntryClass* entry = Heads[Get_Bucket(name)]; entry != nullptr;
         entry = entry->Next_Hash) {
        const char* key = entry->Get_Key();
        if (key != nullptr && crt::Stricmp(key, name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

void NameHashTableClass::Reset() {
    for (int i = 0; i < BucketCount; ++i) {
        Heads[i] = nullptr;
    }
}

void NameHashIteratorClass::First() {
    Seek_From(0);
}

void NameHashIteratorClass::Next() {
    if (Current == nullptr) {
        return;
    }
    Current = Current->Get_Next_Hash();
    if (Current == nullptr) {
        // At the end of a chain the walk goes on to the next non-empty bucket, or ends with
        // Current null.
        Seek_From(Bucket + 1);
    }
}

void NameHashIteratorClass::Seek_From(int bucket) {
    for (Bucket = bucket; Bucket < Table.Get_Bucket_Count(); ++Bucket) {
        Current = Table.Get_Bucket_Head(Bucket);
        if (Current != nullptr) {
            return;
        }
    }
    Current = nullptr;
}
