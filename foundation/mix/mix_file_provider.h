#pragma once
// Serves the entries of one MIX1 archive: each entry is handed out as a file of the base provider
// narrowed to the entry's bytes, so loaders read it as they would a loose file. The provider also
// keeps a change list and rebuilds the archive from it.
//
// Archives whose header, index or names table lie about their counts or offsets are refused:
// the provider stays invalid and serves nothing.

#include "foundation/containers/array.h"
#include "foundation/files/file_provider.h"
#include "foundation/mix/mix_format.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class MixFileProviderClass : public FileProviderClass {
public:
    static constexpr int KEEP_LIST_GROWTH_STEP = 1000;
    // How many temporary names "_tmpmix01.dat".."_tmpmix20.dat" a rebuild tries.
    static constexpr int TEMP_NAME_TRIES = 20;

    struct AdditionStruct {
        PooledStringClass Source;
        PooledStringClass Stored;
        bool operator==(const AdditionStruct&) const = default;
    };

    MixFileProviderClass(const char* archive_name, FileProviderClass* base_provider);
    ~MixFileProviderClass() override = default;
    MixFileProviderClass(const MixFileProviderClass&) = delete;
    MixFileProviderClass& operator=(const MixFileProviderClass&) = delete;

    // The entry as a closed file of the base provider, or null.
    FileClass* Get_File(const char* name) override;
    void Return_File(FileClass* file) override;

    // Appends the names of the names table, in table order. False when the provider is invalid
    // or the archive cannot be opened.
    bool List_Names(GrowArrayClass<PooledStringClass>& names);
    // The names in the order their data lies in the archive; the array is emptied first.
    bool List_Names_By_Offset(GrowArrayClass<PooledStringClass>& names);

    // Change list, applied by Apply_Changes.
    void Queue_Add(const char* source_path, const char* stored_name);
    void Queue_Remove(const char* stored_name);
    // The keep list: the entries a rebuild carries over. The owner fills it.
    GrowArrayClass<PooledStringClass>& Get_Keep_List() { return KeepList; }
    // Fills the keep list with every entry, in data order.
    bool Keep_All();
    // Writes the rebuilt archive aside, checks it, and only then puts it in the archive's place;
    // the old archive stays untouched on any failure. True when there was nothing to do or the
    // new archive is in place.
    bool Apply_Changes();

    bool Is_Valid() const { return Valid != 0; }
    bool Is_Dirty() const { return Dirty != 0; }
    int Get_Entry_Count() const { return static_cast<int>(EntryCount); }
    const MixEntryStruct& Get_Entry(int index) const { return Index[index]; }
    const char* Get_Archive_Name() const { return ArchiveName; }

private:
    bool Read_Index(FileClass& file);
    int Find_Entry(uint32_t crc) const;

    FileProviderClass* BaseProvider;
    GrowArrayClass<MixEntryStruct> Index;
    PooledStringClass ArchiveName;
    uint32_t DataBaseOffset = 0;
    uint32_t EntryCount = 0;
    uint32_t NamesOffset = 0;
    uint8_t Valid = 0;
    GrowArrayClass<PooledStringClass> KeepList;
    GrowArrayClass<AdditionStruct> Additions;
    uint8_t Dirty = 0;
};
