/*
 * Reads a MIX1 archive's index once, at construction, and serves its entries by name. The header
 * holds the magic and the offsets of two tables. The index is a count followed by CRC, offset and
 * size records. The names table is a count followed by length-prefixed names. Get_File hashes the
 * uppercased name, finds its record by binary search in Index and narrows a base-provider file of
 * the archive to the entry's bytes. Find_Entry needs Index sorted by ascending CRC, as
 * MixFileWriterClass::Finish writes it. List_Names and List_Names_By_Offset reopen the archive on
 * each call, while KeepList and Additions hold the pending changes.
 */
#include "foundation/mix/mix_file_provider.h"

#include "bytes/byte_order.h"
#include "foundation/streams/crc32.h"
#include "win32/runtime/crt.h"

#include <algorithm>
#include <cstring>

using namespace mix_format;

namespace {

// Opens the archive for reading: the file, or null (given back) when that fails.
FileClass* Open_Archive(FileProviderClass* provider, const char* name) {
    FileClass* file = provider->Get_File(name);
    if (file == nullptr) {
        return nullptr;
    }
    if (!file->Exists(0) || !file->Open(FileClass::READ)) {
        provider->Return_File(file);
        return nullptr;
    }
    return file;
}

bool Read_Exact(FileClass& file, void* buffer, uint32_t count) {
    return file.Read(buffer, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

bool Seek_To(FileClass& file, uint32_t offset) {
    return file.Seek(static_cast<int32_t>(offset), FileClass::SEEK_FROM_START) ==
           static_cast<int32_t>(offset);
}

} // namespace

// A failed open leaves Valid at 0 and Index empty, so Get_File returns null for every name. A bad
// index is cleared again along with its counts.
MixFileProviderClass::MixFileProviderClass(const char* archive_name,
                                           FileProviderClass* base_provider)
    : BaseProvider(base_provider), ArchiveName(archive_name) {
    KeepList.Set_Growth_Step(KEEP_LIST_GROWTH_STEP);
    if (BaseProvider == nullptr || archive_name == nullptr) {
        return;
    }
    FileClass* file = Open_Archive(BaseProvider, archive_name);
    if (file == nullptr) {
        return;
    }
    if (Read_Index(*file)) {
        Valid = 1;
        // Entry offsets count from the start of the archive.
        DataBaseOffset = 0;
    } else {
        Index.Clear();
        EntryCount = 0;
        NamesOffset = 0;
    }
    file->Close();
    BaseProvider->Return_File(file);
}

// Checks every count and offset against the file size before trusting it. Any failure returns
// false, possibly with Index partly filled, which the constructor then clears.
bool MixFileProviderClass::Read_Index(FileClass& file) {
    int32_t signed_size = file.Get_Size();
    if (signed_size < static_cast<int32_t>(HEADER_SIZE)) {
        return false;
    }
    uint32_t size = static_cast<uint32_t>(signed_size);
    uint8_t header[12];
    if (!Seek_To(file, 0) || !Read_Exact(file, header, sizeof(header)) ||
        std::memcmp(header, MAGIC, sizeof(MAGIC)) != 0) {
        return false;
    }
    uint32_t index_offset = ByteOrder::Get_U32(header + 4);
    uint32_t names_offset = ByteOrder::Get_U32(header + 8);
    // Both tables lie after the header and leave room for their counts.
    if (index_offset < HEADER_SIZE || index_offset > size - 4 || names_offset < HEADER_SIZE ||
        names_offset > size - 4) {
        return false;
    }
    uint8_t word[4];
    if (!Seek_To(file, index_offset) || !Read_Exact(file, word, 4)) {
        return false;
    }
    uint32_t count = ByteOrder::Get_U32(word);
    // Bounds the count before Resize, so a corrupt header cannot force a large allocation. If 100
    // bytes follow the count and ENTRY_SIZE is 12, at most 8 entries pass.
    if (count > (size - index_offset - 4) / ENTRY_SIZE) {
        return false; // the count claims more entries than the file holds
    }
    if (!Index.Resize(static_cast<int>(count))) {
        return false;
    }
    Index.Set_Count(0);
    // Records are read in batches of up to 256 into this stack buffer, so 600 entries take reads
    // of 256, 256 and 88.
    uint8_t records[ENTRY_SIZE * 256];
    uint32_t done = 0;
    while (done < count) {
        uint32_t batch = std::min<uint32_t>(count - done, 256);
        if (!Read_Exact(file, records, batch * ENTRY_SIZE)) {
            return false;
        }
        for (uint32_t i = 0; i < batch; ++i) {
            const uint8_t* record = records + i * ENTRY_SIZE;
            // Size is compared with size - Offset only once Offset is known not to pass size, so
            // Offset + Size never has to be formed and cannot overflow. In a 1000-byte file,
            // Offset 900 with Size 200 is refused.
            MixEntryStruct entry{ByteOrder::Get_U32(record), ByteOrder::Get_U32(record + 4),
                                 ByteOrder::Get_U32(record + 8)};
            // Every entry's bytes lie inside the file.
            if (entry.Offset < HEADER_SIZE || entry.Offset > size ||
                entry.Size > size - entry.Offset) {
                return false;
            }
            Index.Add(entry);
        }
        done += batch;
    }
    EntryCount = count;
    NamesOffset = names_offset;
    return true;
}

// Binary search over the span starting at p with n records; returns the index of a record with
// that CRC, or -1. With CRCs {3, 7, 9} and crc 9, middle 1 holds 7, so p becomes 2 and n becomes
// 1; middle 2 holds 9, and 2 is returned. With duplicate CRCs, any one of them may be found.
int MixFileProviderClass::Find_Entry(uint32_t crc) const {
    int p = 0;
    int n = Index.Get_Count();
    while (n > 0) {
        int middle = p + n / 2;
        uint32_t value = Index[middle].Crc;
        if (value > crc) {
            n = n / 2;
        } else if (value == crc) {
            return middle;
        } else {
            p = middle + 1;
            // Keeps only the records after middle: n - n/2 - 1 of them.
            n = n - n / 2 - 1;
        }
    }
    return -1;
}

FileClass* MixFileProviderClass::Get_File(const char* name) {
    // An invalid provider has an empty index, so it serves nothing.
    if (Index.Get_Count() == 0 || name == nullptr) {
        return nullptr;
    }
    // Names are hashed uppercased, so a lookup ignores case the same way the writer hashed the
    // stored names.
    int found = Find_Entry(Compute_Upper_String_CRC32(name));
    if (found < 0) {
        return nullptr;
    }
    FileClass* file = BaseProvider->Get_File(ArchiveName);
    if (file == nullptr) {
        return nullptr;
    }
    const MixEntryStruct& entry = Index[found];
    // DataBaseOffset is 0 after construction, so the range starts at the entry's own offset.
    file->Set_Sub_Range(static_cast<int32_t>(DataBaseOffset + entry.Offset),
                        static_cast<int32_t>(entry.Size));
    return file;
}

// Files handed out belong to the base provider, so they go back to it.
void MixFileProviderClass::Return_File(FileClass* file) {
    if (file != nullptr) {
        BaseProvider->Return_File(file);
    }
}

// Appends to names without emptying it first.
bool MixFileProviderClass::List_Names(GrowArrayClass<PooledStringClass>& names) {
    if (!Valid) {
        return false;
    }
    FileClass* file = Open_Archive(BaseProvider, ArchiveName);
    if (file == nullptr) {
        return false;
    }
    uint8_t word[4];
    int32_t size = file->Get_Size();
    if (size >= 0 && Seek_To(*file, NamesOffset) && Read_Exact(*file, word, 4)) {
        // Each name takes at least its length byte: a count beyond the rest of the file lies.
        uint32_t left = static_cast<uint32_t>(size) - NamesOffset - 4;
        uint32_t count = std::min(ByteOrder::Get_U32(word), left);
        char buffer[256];
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t length = 0;
            // A length byte is at most 255, so the name always fits the 256-byte buffer. A short
            // read ends the list early, but the call still returns true.
            if (!Read_Exact(*file, &length, 1) || !Read_Exact(*file, buffer, length)) {
                break;
            }
            buffer[length > 0 ? length - 1 : 0] = '\0'; // the stored terminator, or ours
            names.Add(PooledStringClass(buffer));
        }
    }
    file->Close();
    BaseProvider->Return_File(file);
    return true;
}

// Pairs the name at position i with Index record i, relying on both tables being written in the
// same order. The names are then ordered by their record's offset; stable_sort keeps table order
// for equal offsets.
bool MixFileProviderClass::List_Names_By_Offset(GrowArrayClass<PooledStringClass>& names) {
    names.Set_Count(0);
    GrowArrayClass<PooledStringClass> table;
    if (!Valid || !List_Names(table)) {
        return false;
    }
    struct NamedOffset {
        uint32_t Offset;
        int Name;
    };
    // Names past the index have no data to order them by.
    int count = std::min(table.Get_Count(), Index.Get_Count());
    NamedOffset* pairs = new NamedOffset[static_cast<size_t>(count > 0 ? count : 1)];
    for (int i = 0; i < count; ++i) {
        pairs[i] = NamedOffset{Index[i].Offset, i};
    }
    std::stable_sort(pairs, pairs + count, [](const NamedOffset& a, const NamedOffset& b) {
        return a.Offset < b.Offset;
    });
    for (int i = 0; i < count; ++i) {
        names.Add(table[pairs[i].Name]);
    }
    delete[] pairs;
    return true;
}

bool MixFileProviderClass::Keep_All() {
    return List_Names_By_Offset(KeepList);
}

// Records the addition and marks the provider dirty, with no check against names already queued or
// kept.
void MixFileProviderClass::Queue_Add(const char* source_path, const char* stored_name) {
    if (source_path == nullptr || stored_name == nullptr) {
        return;
    }
    Additions.Add(AdditionStruct{PooledStringClass(source_path), PooledStringClass(stored_name)});
    Dirty = 1;
}

// Removes the first keep-list name that matches ignoring case, shifting the later names down one
// slot. A name not in the keep list changes nothing and leaves Dirty as it was.
void MixFileProviderClass::Queue_Remove(const char* stored_name) {
    if (stored_name == nullptr) {
        return;
    }
    int count = KeepList.Get_Count();
    for (int i = 0; i < count; ++i) {
        if (crt::Stricmp(KeepList[i], stored_name) == 0) {
            for (int j = i + 1; j < count; ++j) {
                KeepList[j - 1] = KeepList[j];
            }
            KeepList[count - 1] = "";
            KeepList.Set_Count(count - 1);
            Dirty = 1;
            return;
        }
    }
}
