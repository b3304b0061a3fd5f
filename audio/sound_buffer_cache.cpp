// The audio manager's buffer cache and the sound system's file callbacks.
#include "audio/ov_audio.h"
#include "audio/sound_buffer.h"
#include "foundation/files/file.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "foundation/streams/crc32.h"
#include "win32/runtime/crt.h"

#include <cstring>

namespace {

// Returns a heap copy that the caller frees with delete[]; a null name gives null.
char* Copy_Name(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// The low 8 bits of the name's CRC pick a bucket index from 0 to 255. Lookups and insertions must
// use this same function, so an entry is found in the bucket it was added to.
int Bucket_Of(const char* name) {
    return static_cast<int>(Compute_Upper_String_CRC32(name, 0) & 0xFF);
}

} // namespace

// Each copy owns its own name and its own buffer reference, so the two entries release
// independently.
OVAudioClass::CacheEntry::CacheEntry(const CacheEntry& other)
    : Name(Copy_Name(other.Name)), Buffer(other.Buffer) {
    if (Buffer != nullptr) {
        Buffer->Add_Ref();
    }
}

OVAudioClass::CacheEntry& OVAudioClass::CacheEntry::operator=(const CacheEntry& other) {
    if (this != &other) {
        // The new name and reference are taken before the old ones are dropped, so assigning an
        // entry that shares the same buffer never lets its count reach zero first.
        char* name = Copy_Name(other.Name);
        SoundBufferClass* buffer = other.Buffer;
        if (buffer != nullptr) {
            buffer->Add_Ref();
        }
        delete[] Name;
        if (Buffer != nullptr) {
            Buffer->Release_Ref();
        }
        Name = name;
        Buffer = buffer;
    }
    return *this;
}

OVAudioClass::CacheEntry::~CacheEntry() {
    delete[] Name;
    if (Buffer != nullptr) {
        Buffer->Release_Ref();
    }
}

// Entries compare by buffer only; names are ignored.
bool OVAudioClass::CacheEntry::operator==(const CacheEntry& other) const {
    return Buffer == other.Buffer;
}

SoundBufferClass* OVAudioClass::Find_Cached_Buffer(const char* name) {
    ProfileScopeClass profile("Find_Cached_Buffer");
    if (name == nullptr) {
        return nullptr;
    }
    // Matching within the bucket ignores case, and the first match wins. The added reference
    // belongs to the caller.
    GrowArrayClass<CacheEntry>& bucket = Cache[Bucket_Of(name)];
    for (int i = 0; i < bucket.Get_Count(); ++i) {
        if (crt::Stricmp(bucket[i].Name, name) == 0) {
            bucket[i].Buffer->Add_Ref();
            return bucket[i].Buffer;
        }
    }
    return nullptr;
}

bool OVAudioClass::Cache_Buffer(SoundBufferClass* buffer, const char* name) {
    ProfileScopeClass profile("Cache_Buffer");
    if (buffer == nullptr || name == nullptr) {
        return false;
    }
    // The reference added below is the entry's own and is released by the entry's destructor.
    // Names are not checked for duplicates, so caching a name twice adds a second entry that
    // Find_Cached_Buffer never reaches.
    CacheEntry entry;
    entry.Name = Copy_Name(name);
    entry.Buffer = buffer;
    buffer->Add_Ref();
    Cache[Bucket_Of(name)].Add(entry);
    CachedBytes += static_cast<int32_t>(buffer->Get_Raw_Length());
    return true;
}

int OVAudioClass::Get_Cache_Entry_Count() const {
    int count = 0;
    for (const auto& bucket : Cache) {
        count += bucket.Get_Count();
    }
    return count;
}

SoundBufferClass* OVAudioClass::Create_Sound_Buffer(FileClass& file, const char* name, bool is_3d) {
    ProfileScopeClass profile("Create_Sound_Buffer");
    // A file larger than the limit is streamed: with a 100000-byte limit, a 150000-byte file gets
    // a StreamSoundBufferClass.
    const int32_t limit = is_3d ? MemoryLimit3D : MemoryLimit2D;
    SoundBufferClass* buffer = nullptr;
    if (limit < file.Get_Size()) {
        buffer = new StreamSoundBufferClass();
    } else {
        buffer = new SoundBufferClass();
    }
    const bool loaded = buffer->Load_From_File(file);
    // The given name replaces the one taken from the file, even when it is null.
    buffer->Set_Filename(name);
    if (!loaded) {
        // A failed load drops the creation reference, so the buffer is released.
        buffer->Release_Ref();
        return nullptr;
    }
    // Unnamed buffers are returned but never cached; the returned pointer carries the caller's
    // reference.
    if (name != nullptr) {
        Cache_Buffer(buffer, name);
    }
    return buffer;
}

SoundBufferClass* OVAudioClass::Create_Sound_Buffer(const uint8_t* data, uint32_t size,
                                                    const char* name, bool) {
    ProfileScopeClass profile("Create_Sound_Buffer");
    auto* buffer = new SoundBufferClass();
    const bool loaded = buffer->Load_From_Memory(data, size);
    buffer->Set_Filename(name);
    if (!loaded) {
        buffer->Release_Ref();
        return nullptr;
    }
    if (name != nullptr) {
        Cache_Buffer(buffer, name);
    }
    return buffer;
}

SoundBufferClass* OVAudioClass::Get_Sound_Buffer(const char* name, bool is_3d) {
    ProfileScopeClass profile("Get_Sound_Buffer");
    SoundBufferClass* buffer = Find_Cached_Buffer(name);
    // A cache hit already carries the reference that Find_Cached_Buffer added.
    if (buffer != nullptr) {
        return buffer;
    }
    FileClass* file = Get_File(name);
    if (file != nullptr && file->Exists()) {
        buffer = Create_Sound_Buffer(*file, name, is_3d);
    }
    Return_File(file);
    return buffer;
}

SoundBufferClass* OVAudioClass::Get_Sound_Buffer(FileClass& file, const char* name, bool is_3d) {
    ProfileScopeClass profile("Get_Sound_Buffer");
    SoundBufferClass* buffer = Find_Cached_Buffer(name);
    // Unlike the name-only overload, this one does not check that the file exists.
    return buffer != nullptr ? buffer : Create_Sound_Buffer(file, name, is_3d);
}

void OVAudioClass::Flush_Cache() {
    for (auto& bucket : Cache) {
        for (int i = 0; i < bucket.Get_Count(); ++i) {
            // Assigning an empty entry frees each name and releases each buffer reference before
            // the count is set to zero.
            bucket[i] = CacheEntry();
        }
        bucket.Set_Count(0);
    }
    CachedBytes = 0;
}

bool OVAudioClass::Free_Cache_Space(int32_t bytes) {
    int64_t freed = 0;
    // Buckets are scanned in order until enough is freed; a request of 0 or less frees nothing and
    // returns true.
    for (int b = 0; b < CACHE_BUCKET_COUNT && freed < bytes; ++b) {
        GrowArrayClass<CacheEntry>& bucket = Cache[b];
        int i = 0;
        while (i < bucket.Get_Count() && freed < bytes) {
            // Only entries whose buffer has exactly one reference, the cache's own, are evicted.
            if (bucket[i].Buffer == nullptr || bucket[i].Buffer->Num_Refs() != 1) {
                ++i;
                continue;
            }
            freed += bucket[i].Buffer->Get_Raw_Length();
            // Shifting down overwrites the evicted entry, and that assignment releases its
            // reference. i is not advanced, because the next entry now sits at i.
            for (int j = i + 1; j < bucket.Get_Count(); ++j) {
                bucket[j - 1] = bucket[j];
            }
            // Clearing the last slot drops the extra reference left by the shift.
            bucket[bucket.Get_Count() - 1] = CacheEntry();
            bucket.Set_Count(bucket.Get_Count() - 1);
        }
    }
    CachedBytes -= static_cast<int32_t>(freed);
    // True when at least the requested number of bytes was freed.
    return freed >= bytes;
}

U32 OVAudioClass::File_Open_Callback(const char* name, uintptr_t* handle) {
    OVAudioClass* manager = Instance;
    if (manager == nullptr || handle == nullptr) {
        return 0;
    }
    // The manager's own provider is preferred, and the global provider is used otherwise.
    FileProviderClass* provider =
        manager->FileProvider != nullptr ? manager->FileProvider : Current_File_Provider;
    FileClass* file = provider != nullptr ? provider->Get_File(name) : nullptr;
    if (file == nullptr) {
        return 0;
    }
    // An Open result of 0 means failure.
    if (file->Open(FileClass::READ) == 0) {
        // Back to the provider that gave it.
        provider->Return_File(file);
        return 0;
    }
    *handle = reinterpret_cast<uintptr_t>(file);
    return 1;
}

void OVAudioClass::File_Close_Callback(uintptr_t handle) {
    OVAudioClass* manager = Instance;
    if (manager == nullptr || handle == 0) {
        return;
    }
    FileClass* file = reinterpret_cast<FileClass*>(handle);
    // A file is returned to the manager's provider when one is set and deleted otherwise.
    if (manager->FileProvider != nullptr) {
        manager->FileProvider->Return_File(file);
    } else {
        delete file;
    }
}

S32 OVAudioClass::File_Seek_Callback(uintptr_t handle, S32 offset, U32 origin) {
    if (Instance == nullptr || handle == 0) {
        return 0;
    }
    // Any origin other than begin or end counts as relative to the current position.
    int32_t from = FileClass::SEEK_FROM_CURRENT;
    if (origin == AIL_FILE_SEEK_BEGIN) {
        from = FileClass::SEEK_FROM_START;
    } else if (origin == AIL_FILE_SEEK_END) {
        from = FileClass::SEEK_FROM_END;
    }
    return reinterpret_cast<FileClass*>(handle)->Seek(offset, from);
}

U32 OVAudioClass::File_Read_Callback(uintptr_t handle, void* buffer, U32 bytes) {
    if (Instance == nullptr || handle == 0) {
        return 0;
    }
    int32_t read = reinterpret_cast<FileClass*>(handle)->Read(buffer, static_cast<int32_t>(bytes));
    // A negative read is reported as 0 bytes.
    return read > 0 ? static_cast<U32>(read) : 0;
}
