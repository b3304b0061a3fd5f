#pragma once
// Push chains: a feeder writes into its target. Links do not own each other; destroying a link
// splices it out (the target receives one Flush on the way).

#include "foundation/streams/byte_buffer.h"

#include <cstdint>

class PushStreamClass {
public:
    PushStreamClass() = default;
    PushStreamClass(const PushStreamClass&) = delete;
    PushStreamClass& operator=(const PushStreamClass&) = delete;
    virtual ~PushStreamClass();

    // Forwards to the target; 0 without one.
    virtual int32_t Flush();
    // Marks the end of the data; calls Flush.
    virtual int32_t Finish();
    // Makes target this link's target; returns the result of flushing the previous target, or 0.
    virtual int32_t Set_Target(PushStreamClass* target);
    // Returns the count accepted; the base forwards to its target (size unchanged without one).
    virtual int32_t Write(const void* data, int32_t size);

    PushStreamClass* Get_Target() const { return Target; }
    PushStreamClass* Get_Feeder() const { return Feeder; }

private:
    PushStreamClass* Target = nullptr;
    PushStreamClass* Feeder = nullptr;
};

// Writes into a memory block; a block size of 0 writes without bound.
class MemoryPushStreamClass : public PushStreamClass {
public:
    MemoryPushStreamClass(void* pointer, int32_t size);
    int32_t Write(const void* data, int32_t size) override;
    int32_t Get_Write_Index() const { return Index; }

private:
    ByteBufferClass Buffer;
    int32_t Index = 0;
};

// Encodes (direction 0) or decodes (direction 1) what is written and writes the result on.
// A partial unit stays pending until Flush or Finish; destruction drops it.
class Base64PushStreamClass : public PushStreamClass {
public:
    enum { ENCODE = 0, DECODE = 1 };
    explicit Base64PushStreamClass(int32_t direction);
    int32_t Flush() override;
    int32_t Write(const void* data, int32_t size) override;

private:
    int32_t Convert_And_Write(const void* input, int32_t length);

    int32_t Direction;
    int32_t Pending = 0;
    char Text[4] = {};
    unsigned char Bytes[4] = {};
};
