/*
 * Writes a MIX1 archive in one pass. The constructor opens the target through the given provider,
 * or the shared search-path provider, and writes a zeroed header holding the magic. Each Add_File
 * or Add_Open_File appends a file's bytes at Position, pads to DATA_ALIGNMENT and records the CRC,
 * offset, size and name. Finish writes the index sorted by CRC and the names table in the same
 * order, then patches both offsets into the header; the destructor calls it if the caller has not.
 * Any failed write sets Failed, which stays set and makes Finish return false.
 */
#include "foundation/mix/mix_file_writer.h"

#include "bytes/byte_order.h"
#include "foundation/streams/crc32.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace mix_format;

// One provider, created on first use, is shared by all writers. Add_File resolves sources through
// it even when the writer was given another provider.
SearchPathFileProviderClass& MixFileWriterClass::Get_Provider() {
    static SearchPathFileProviderClass provider;
    return provider;
}

MixFileWriterClass::MixFileWriterClass(const char* archive_name, FileProviderClass* provider)
    : Provider(provider != nullptr ? provider : &Get_Provider()) {
    File = Provider->Get_File(archive_name);
    if (File == nullptr) {
        return;
    }
    if (!File->Open(FileClass::WRITE)) {
        Provider->Return_File(File);
        File = nullptr;
        return;
    }
    // The two offset words stay zero until Finish patches them.
    uint8_t header[HEADER_SIZE] = {};
    std::memcpy(header, MAGIC, sizeof(MAGIC));
    Write_Bytes(header, sizeof(header));
}

MixFileWriterClass::~MixFileWriterClass() {
    if (File != nullptr) {
        Finish();
    }
}

bool MixFileWriterClass::Write_Bytes(const void* data, uint32_t count) {
    // Keeps Position + count within INT32_MAX, tested in a form where the sum itself cannot
    // overflow.
    if (count > uint32_t(INT32_MAX) - Position) {
        Failed = true; // the archive would pass what a file offset can hold
        return false;
    }
    int32_t written = File->Write(data, static_cast<int32_t>(count));
    if (written != static_cast<int32_t>(count)) {
        Failed = true;
        // Position still counts a partial write, so it matches what actually reached the file.
        if (written > 0) {
            Position += static_cast<uint32_t>(written);
        }
        return false;
    }
    Position += count;
    return true;
}

// If DATA_ALIGNMENT were 16, Position 37 would get 11 zero bytes to reach 48. An already aligned
// Position writes nothing.
bool MixFileWriterClass::Pad() {
    static const uint8_t zeros[DATA_ALIGNMENT] = {};
    uint32_t rest = Position % DATA_ALIGNMENT;
    return rest == 0 || Write_Bytes(zeros, DATA_ALIGNMENT - rest);
}

bool MixFileWriterClass::Add_File(const char* source_path, const char* stored_name) {
    if (File == nullptr || source_path == nullptr) {
        return false;
    }
    FileProviderClass& sources = Get_Provider();
    FileClass* source = sources.Get_File(source_path);
    if (source == nullptr) {
        return false;
    }
    bool added = false;
    if (source->Exists(0) && source->Open(FileClass::READ)) {
        // Without a stored name, the source path itself becomes the entry name.
        added = Add_Open_File(stored_name != nullptr ? stored_name : source_path, source);
        source->Close();
    }
    sources.Return_File(source);
    return added;
}

// Copies the file from its current position, so the file must already be open.
bool MixFileWriterClass::Add_Open_File(const char* stored_name, FileClass* file) {
    if (File == nullptr || file == nullptr || stored_name == nullptr ||
        std::strlen(stored_name) > size_t(MAX_NAME_LENGTH)) {
        return false;
    }
    int32_t size = file->Get_Size();
    if (size < 0) {
        return false;
    }
    // The entry is recorded before the copy, so a failed copy leaves it in Entries with Failed
    // set, and Finish returns false.
    EntryStruct* entry = Entries.Add_New();
    if (entry == nullptr) {
        Failed = true;
        return false;
    }
    entry->Crc = Compute_Upper_String_CRC32(stored_name);
    entry->Offset = Position;
    entry->Size = static_cast<uint32_t>(size);
    entry->Name = stored_name;

    uint8_t block[COPY_BLOCK_SIZE];
    int32_t left = size;
    while (left > 0) {
        int32_t want = left < COPY_BLOCK_SIZE ? left : COPY_BLOCK_SIZE;
        int32_t got = file->Read(block, want);
        if (got != want) {
            Failed = true; // the entry would claim bytes the archive does not hold
            return false;
        }
        if (!Write_Bytes(block, static_cast<uint32_t>(got))) {
            return false;
        }
        left -= got;
    }
    return Pad();
}

bool MixFileWriterClass::Finish() {
    if (File == nullptr) {
        return false;
    }
    EntryStruct* items = Entries.Peek_Items();
    int count = Entries.Get_Count();
    if (items != nullptr) {
        // Sorted by CRC so that MixFileProviderClass::Find_Entry can binary search the index;
        // names are written below in this same order.
        std::stable_sort(items, items + count,
                         [](const EntryStruct& a, const EntryStruct& b) { return a.Crc < b.Crc; });
    }
    uint8_t word[4];
    uint32_t index_offset = Position;
    ByteOrder::Put_U32(word, static_cast<uint32_t>(count));
    // Return values are not checked here, because Write_Bytes sets Failed itself.
    Write_Bytes(word, 4);
    for (int i = 0; i < count; ++i) {
        uint8_t record[ENTRY_SIZE];
        ByteOrder::Put_U32(record, items[i].Crc);
        ByteOrder::Put_U32(record + 4, items[i].Offset);
        ByteOrder::Put_U32(record + 8, items[i].Size);
        Write_Bytes(record, sizeof(record));
    }
    uint32_t names_offset = Position;
    ByteOrder::Put_U32(word, static_cast<uint32_t>(count));
    Write_Bytes(word, 4);
    for (int i = 0; i < count; ++i) {
        int length = items[i].Name.Get_Text_Length();
        // The length byte counts the terminator, which is written too.
        uint8_t length_byte = static_cast<uint8_t>(length + 1);
        Write_Bytes(&length_byte, 1);
        Write_Bytes(items[i].Name.Peek_Buffer(), static_cast<uint32_t>(length + 1));
    }
    uint8_t offsets[8];
    ByteOrder::Put_U32(offsets, index_offset);
    ByteOrder::Put_U32(offsets + 4, names_offset);
    // Header bytes 4 to 11 receive the two table offsets, where Read_Index reads them.
    if (File->Seek(4, FileClass::SEEK_FROM_START) != 4 || File->Write(offsets, 8) != 8) {
        Failed = true;
    }
    // The writer is spent after this: File is null, so later Add calls return false and the
    // destructor does nothing.
    File->Close();
    Provider->Return_File(File);
    File = nullptr;
    Entries.Clear();
    return !Failed;
}
