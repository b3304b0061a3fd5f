#pragma once
// Sound buffers: SoundBufferClass holds a whole sound file in memory; StreamSoundBufferClass
// keeps only the file's name, size and statistics so that the sound system streams it.

#include "foundation/refcount/ref_counted.h"

#include <cstdint>

class FileClass;

class SoundBufferClass : public RefCountedClass {
public:
    // Format tag before and after a failed analysis.
    static constexpr int32_t UNKNOWN_TYPE = 17;
    // Bytes a streamed buffer reads to analyse the file.
    static constexpr uint32_t STREAM_HEADER_SIZE = 4096;

    SoundBufferClass() = default;
    ~SoundBufferClass() override;
    SoundBufferClass(const SoundBufferClass&) = delete;
    SoundBufferClass& operator=(const SoundBufferClass&) = delete;

    virtual bool Load_From_File(FileClass& file);
    virtual bool Load_From_File(const char* file_name);
    virtual bool Load_From_Memory(const uint8_t* data, uint32_t size);
    virtual uint8_t* Get_Raw_Buffer() const { return Data; }
    virtual uint32_t Get_Raw_Length() const { return RawLength; }
    virtual const char* Get_Filename() const { return FileName; }
    virtual void Set_Filename(const char* name);
    virtual int32_t Get_Duration() const { return Duration; }
    virtual int32_t Get_Rate() const { return Rate; }
    virtual int32_t Get_Bits() const { return Bits; }
    virtual int32_t Get_Channels() const { return Channels; }
    virtual int32_t Get_Type() const { return Type; }
    virtual bool Is_Streaming() const { return false; }
    virtual void Free_Buffer();
    // Takes the statistics from the WAV data (length bytes of it; null zeroes them).
    virtual void Determine_Stats(const uint8_t* data, uint32_t length);

protected:
    uint8_t* Data = nullptr;
    uint32_t RawLength = 0;
    char* FileName = nullptr;
    int32_t Duration = 0;
    int32_t Rate = 0;
    int32_t Bits = 0;
    int32_t Channels = 0;
    int32_t Type = UNKNOWN_TYPE;
};

class StreamSoundBufferClass : public SoundBufferClass {
public:
    StreamSoundBufferClass() = default;

    // Reads the size and the first 4096 bytes only; always true.
    bool Load_From_File(FileClass& file) override;
    // Keeps nothing and reports success.
    bool Load_From_File(const char* file_name) override;
    bool Load_From_Memory(const uint8_t*, uint32_t) override { return false; }
    bool Is_Streaming() const override { return true; }
    void Free_Buffer() override {}
    // Keeps nothing and reports success.
    virtual bool Load_From_File(const char* file_name, uint32_t offset, uint32_t length);
};
