/*
 * Holds a pointer and a size, and Release frees the block only when Owned was set by the buffer's
 * own allocation. Release runs in the destructor and before assignment, and it resets all three
 * fields.
 */
#include "foundation/streams/byte_buffer.h"

#include <new>

ByteBufferClass::ByteBufferClass(void* pointer, int32_t size)
    : Pointer(static_cast<unsigned char*>(pointer)), Size(size) {
    if (pointer == nullptr && size > 0) {
        // With nothrow, a failed allocation leaves a null, unowned, zero-size buffer instead of
        // throwing.
        Pointer = new (std::nothrow) unsigned char[size];
        Owned = Pointer != nullptr;
        if (Pointer == nullptr) {
            Size = 0;
        }
    }
}

ByteBufferClass::ByteBufferClass(int32_t size) : ByteBufferClass(nullptr, size > 0 ? size : 0) {}

ByteBufferClass::ByteBufferClass(const ByteBufferClass& other)
    : Pointer(other.Pointer), Size(other.Size) {}

ByteBufferClass& ByteBufferClass::operator=(const ByteBufferClass& other) {
    if (this != &other) {
        Release();
        Pointer = other.Pointer;
        Size = other.Size;
        // An assigned buffer never takes ownership, so only the buffer that allocated a block ever
        // frees it.
        Owned = false;
    }
    return *this;
}

ByteBufferClass::~ByteBufferClass() {
    Release();
}

void ByteBufferClass::Release() {
    if (Owned) {
        delete[] Pointer;
    }
    Pointer = nullptr;
    Size = 0;
    Owned = false;
}
