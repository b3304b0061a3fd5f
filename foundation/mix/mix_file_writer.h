#pragma once
// Writes a new MIX1 archive: the header at construction, each file's data as it is added, the
// index and names table at Finish.

#include "foundation/containers/array.h"
#include "foundation/files/file_provider.h"
#include "foundation/mix/mix_format.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class MixFileWriterClass {
public:
    static constexpr int COPY_BLOCK_SIZE = 4096;

    struct EntryStruct {
        uint32_t Crc;
        uint32_t Offset;
        uint32_t Size;
        PooledStringClass Name;
        bool operator==(const EntryStruct&) const = default;
    };

    // Creates (or empties) the archive through the writers' own provider, or through the given
    // one, and writes the header.
    explicit MixFileWriterClass(const char* archive_name, FileProviderClass* provider = nullptr);
    // Finishes the archive when Finish was not called.
    ~MixFileWriterClass();
    MixFileWriterClass(const MixFileWriterClass&) = delete;
    MixFileWriterClass& operator=(const MixFileWriterClass&) = delete;

    // Adds a file found through the writers' provider; a null stored name stores the source
    // path. False (and nothing added) when the archive is not open, the source is missing or
    // the name is longer than 254 characters.
    bool Add_File(const char* source_path, const char* stored_name = nullptr);
    // The same for a file the caller has opened; it stays open.
    bool Add_Open_File(const char* stored_name, FileClass* file);
    // Writes the index and names, patches the header and closes the archive. True when every
    // byte of the archive was written.
    bool Finish();

    bool Is_Open() const { return File != nullptr; }
    bool Has_Failed() const { return Failed; }
    int Get_Entry_Count() const { return Entries.Get_Count(); }

    // The provider shared by all writers (empty search path at start-up); sources are found
    // through it.
    static SearchPathFileProviderClass& Get_Provider();

private:
    bool Write_Bytes(const void* data, uint32_t count);
    bool Pad();

    GrowArrayClass<EntryStruct> Entries;
    FileClass* File = nullptr;
    FileProviderClass* Provider;
    uint32_t Position = 0;
    bool Failed = false;
};

// Packs every file below "data\makemix\" into "DATA\MAKEMIX.MIX". False when the archive could
// not be written completely.
bool Build_Makemix_Archive();
