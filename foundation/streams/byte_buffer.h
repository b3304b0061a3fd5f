#pragma once
// A byte block {pointer, size, owned}; releases the block only when it allocated it itself.

#include <cstdint>

class ByteBufferClass {
public:
    // Keeps the pointer, not owned; a null pointer with size > 0 allocates and owns size bytes.
    ByteBufferClass(void* pointer, int32_t size);
    // Allocates and owns size bytes when size > 0.
    explicit ByteBufferClass(int32_t size);
    // Shares the other's block without owning it.
    ByteBufferClass(const ByteBufferClass& other);
    ByteBufferClass& operator=(const ByteBufferClass& other);
    ~ByteBufferClass();

    unsigned char* Get_Buffer() const { return Pointer; }
    int32_t Get_Size() const { return Size; }
    bool Is_Owned() const { return Owned; }

private:
    void Release();

    unsigned char* Pointer = nullptr;
    int32_t Size = 0;
    bool Owned = false;
};
