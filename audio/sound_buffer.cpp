/*
 * Loads sound files into buffers and derives their format statistics. A load frees the old data
 * and records the name. It opens the file only if it is not already open and closes it again only
 * in that case. It reads the whole file within a size cap and passes the bytes to Determine_Stats,
 * which asks the sound system for the WAV format and computes the duration. The streamed variant
 * keeps only the file size and analyses a header-sized prefix. Loading and analysis run under the
 * sound system's lock, and Determine_Stats takes that lock as well.
 */
#include "audio/sound_buffer.h"

#include "foundation/files/file.h"
#include "foundation/files/file_bound.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profiler.h"
#include "mss/mss.h"

#include <cstring>
#include <new>

namespace {

// A sound held in memory is read whole; minutes of CD-quality sound fit, longer ones stream.
constexpr int32_t MAX_SOUND_BYTES = 256 << 20;

// Holds the sound system's lock for one scope.
class AudioLockScope {
public:
    // The lock is taken in the constructor and released in the destructor, so every return path
    // unlocks.
    AudioLockScope() { AIL_lock(); }
    ~AudioLockScope() { AIL_unlock(); }
    // Copying is deleted so that one lock is never released twice.
    AudioLockScope(const AudioLockScope&) = delete;
    AudioLockScope& operator=(const AudioLockScope&) = delete;
};

// Opens the file for reading unless it is open; true when this call opened it. ok is false when
// it could not be opened.
bool Open_For_Reading(FileClass& file, bool& ok) {
    // ok starts true so that an already open file counts as usable.
    ok = true;
    if (file.Is_Open()) {
        return false;
    }
    ok = file.Open(FileClass::READ) == 1;
    return ok;
}

uint32_t File_Size(FileClass& file) {
    int32_t size = file.Get_Size();
    // A size of zero or below becomes 0, which the loaders treat as an empty file.
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

} // namespace

SoundBufferClass::~SoundBufferClass() {
    delete[] FileName;
    delete[] Data;
}

void SoundBufferClass::Set_Filename(const char* name) {
    delete[] FileName;
    FileName = nullptr;
    if (name != nullptr) {
        const size_t length = std::strlen(name);
        FileName = new char[length + 1];
        std::memcpy(FileName, name, length + 1);
    }
}

void SoundBufferClass::Free_Buffer() {
    delete[] Data;
    Data = nullptr;
    RawLength = 0;
}

bool SoundBufferClass::Load_From_File(FileClass& file) {
    AudioLockScope lock;
    ProfileScopeClass profile("SoundBufferClass::Load_From_File");
    // Freeing first means a failed load leaves no stale data; the name is still recorded even when
    // the load fails.
    Free_Buffer();
    Set_Filename(file.Get_Name());
    bool ok = true;
    const bool opened_here = Open_For_Reading(file, ok);
    if (!ok) {
        return false;
    }
    bool result = false;
    // RawLength is the file size only when Whole_File_Fits accepts the file against
    // MAX_SOUND_BYTES; otherwise it is 0, and the load reports false.
    RawLength = Whole_File_Fits(file, MAX_SOUND_BYTES, "SoundBufferClass::Load_From_File")
                    ? File_Size(file)
                    : 0;
    if (RawLength != 0) {
        // The nothrow allocation returns null on failure instead of throwing, and result then
        // stays false.
        Data = new (std::nothrow) uint8_t[RawLength];
        if (Data != nullptr) {
            const int32_t wanted = static_cast<int32_t>(RawLength);
            // The wanted > 0 test rejects a length that turns negative when cast to int32_t.
            result = wanted > 0 && file.Read(Data, wanted) == wanted;
        }
        if (!result) {
            Free_Buffer();
        }
        // This runs even after a failure; Data is null then, so all statistics are reset.
        Determine_Stats(Data, RawLength);
    }
    if (opened_here) {
        file.Close();
    }
    return result;
}

bool SoundBufferClass::Load_From_File(const char* file_name) {
    ProfileScopeClass profile("SoundBufferClass::Load_From_File");
    if (file_name == nullptr || Current_File_Provider == nullptr) {
        return false;
    }
    FileClass* file = Current_File_Provider->Get_File(file_name);
    if (file == nullptr) {
        return false;
    }
    // The file is returned to the provider whether or not it existed and loaded.
    const bool result = file->Exists() && Load_From_File(*file);
    Current_File_Provider->Return_File(file);
    return result;
}

bool SoundBufferClass::Load_From_Memory(const uint8_t* data, uint32_t size) {
    AudioLockScope lock;
    Free_Buffer();
    // The name is set before the input check, so even a rejected load carries it.
    Set_Filename("unknown.wav");
    if (data == nullptr || size == 0) {
        return false;
    }
    Data = new (std::nothrow) uint8_t[size];
    if (Data == nullptr) {
        return false;
    }
    std::memcpy(Data, data, size);
    RawLength = size;
    Determine_Stats(Data, RawLength);
    return true;
}

void SoundBufferClass::Determine_Stats(const uint8_t* data, uint32_t length) {
    AudioLockScope lock;
    ProfileScopeClass profile("Determine_Stats");
    Duration = 0;
    Rate = 0;
    Channels = 0;
    Bits = 0;
    Type = UNKNOWN_TYPE;
    AILSOUNDINFO info;
    // When analysis fails, every statistic stays zero and Type stays UNKNOWN_TYPE.
    if (data == nullptr || AIL_WAV_info(data, length, &info) == 0) {
        return;
    }
    Bits = info.bits;
    Type = info.format;
    Rate = static_cast<int32_t>(info.rate);
    Channels = info.channels;
    // Bytes per second; the whole file, header included, counts into the duration.
    const int64_t bytes_per_second = int64_t(Bits) * Channels * Rate / 8;
    if (bytes_per_second > 0) {
        Duration = static_cast<int32_t>(double(RawLength) / double(bytes_per_second) * 1000.0);
    }
}

bool StreamSoundBufferClass::Load_From_File(FileClass& file) {
    AudioLockScope lock;
    ProfileScopeClass profile("StreamSoundBufferClass::Load_From_File");
    // Free_Buffer is an empty override here, so this call keeps nothing and frees nothing.
    Free_Buffer();
    Set_Filename(file.Get_Name());
    bool ok = true;
    const bool opened_here = Open_For_Reading(file, ok);
    RawLength = ok ? File_Size(file) : 0;
    uint8_t header[STREAM_HEADER_SIZE] = {};
    int32_t read = 0;
    if (ok) {
        // The read size is the smaller of the file size and STREAM_HEADER_SIZE; a 1000-byte file
        // reads 1000 bytes.
        const int32_t wanted =
            RawLength < STREAM_HEADER_SIZE ? int32_t(RawLength) : int32_t(STREAM_HEADER_SIZE);
        read = wanted > 0 ? file.Read(header, wanted) : 0;
        // A negative read result counts as nothing read.
        read = read < 0 ? 0 : read;
    }
    // Only the bytes the file gave are analysed.
    Determine_Stats(header, static_cast<uint32_t>(read));
    if (opened_here) {
        file.Close();
    }
    return true;
}

bool StreamSoundBufferClass::Load_From_File(const char*) {
    ProfileScopeClass profile("StreamSoundBufferClass::Load_From_File");
    return true;
}

bool StreamSoundBufferClass::Load_From_File(const char*, uint32_t, uint32_t) {
    ProfileScopeClass profile("StreamSoundBufferClass::Load_From_File");
    return true;
}
