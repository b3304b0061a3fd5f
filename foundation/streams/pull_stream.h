#pragma once
// Pull chains: a consumer reads from its source. Links do not own each other; destroying a link
// splices it out so that its consumer reads straight from its source.

#include "foundation/streams/byte_buffer.h"

#include <cstdint>

class PullStreamClass {
public:
    PullStreamClass() = default;
    PullStreamClass(const PullStreamClass&) = delete;
    PullStreamClass& operator=(const PullStreamClass&) = delete;
    virtual ~PullStreamClass();

    // Makes source this link's source; returns the previous source (null when unchanged).
    virtual PullStreamClass* Set_Source(PullStreamClass* source);
    // Returns the bytes delivered; the base forwards to its source (0 without one).
    virtual int32_t Read(void* destination, int32_t size);

    PullStreamClass* Get_Source() const { return Source; }
    PullStreamClass* Get_Consumer() const { return Consumer; }

private:
    PullStreamClass* Source = nullptr;
    PullStreamClass* Consumer = nullptr;
};

// Reads from a memory block; a block size of 0 reads without bound.
class MemoryPullStreamClass : public PullStreamClass {
public:
    MemoryPullStreamClass(const void* pointer, int32_t size);
    int32_t Read(void* destination, int32_t size) override;

private:
    ByteBufferClass Buffer;
    int32_t Index = 0;
};

// Read-ahead link: refills its block with one full-size read from its source.
class BufferedPullStreamClass : public PullStreamClass {
public:
    explicit BufferedPullStreamClass(int32_t buffer_size);
    int32_t Read(void* destination, int32_t size) override;
    // One byte, as Read of 1 gives it, without the call through the chain.
    bool Read_Byte(unsigned char* byte) {
        if (Left > 0) {
            *byte = Buffer.Get_Buffer()[Index++];
            --Left;
            return true;
        }
        return Read(byte, 1) == 1;
    }

private:
    ByteBufferClass Buffer;
    int32_t Index = 0;
    int32_t Left = 0;
};

// Encodes (direction 0) bytes to Base64 text or decodes (direction 1) text to bytes, one unit
// per source read.
class Base64PullStreamClass : public PullStreamClass {
public:
    enum { ENCODE = 0, DECODE = 1 };
    explicit Base64PullStreamClass(int32_t direction);
    int32_t Read(void* destination, int32_t size) override;

private:
    int32_t Direction;
    int32_t Pending = 0;
    int32_t Output_Length = 0;
    char Text[4] = {};
    unsigned char Bytes[4] = {};
};
