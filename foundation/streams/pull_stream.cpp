/*
 * Pull-chain links hold non-owning Source and Consumer pointers, which Set_Source keeps mutual:
 * each source has at most one consumer. The base Read forwards to Source. The memory link copies
 * from a fixed block. The buffered link refills its block with one full-size source read and
 * serves requests from it. The Base64 link pulls one 3-byte or 4-character unit per source read,
 * converts it, and hands the result out over as many Reads as the caller needs.
 */
#include "foundation/streams/pull_stream.h"

#include "foundation/streams/base64.h"

#include <cstring>

PullStreamClass::~PullStreamClass() {
    // Both sides are detached before consumer->Set_Source(source) runs, so that call sees no
    // previous source and no existing consumer on source. It therefore touches only the two
    // surviving links. Worked case: with C reading from B reading from A, destroying B leaves C
    // reading from A.
    PullStreamClass* source = Source;
    PullStreamClass* consumer = Consumer;
    if (source != nullptr) {
        source->Consumer = nullptr;
    }
    Source = nullptr;
    if (consumer != nullptr) {
        consumer->Source = nullptr;
        Consumer = nullptr;
        consumer->Set_Source(source);
    }
}

PullStreamClass* PullStreamClass::Set_Source(PullStreamClass* source) {
    // Null is also returned when the previous source was null, so the two cases look alike to the
    // caller.
    if (source == Source) {
        return nullptr;
    }
    // A source feeds only one consumer, so its current consumer is detached first.
    if (source != nullptr && source->Consumer != nullptr) {
        source->Consumer->Set_Source(nullptr);
    }
    PullStreamClass* previous = Source;
    if (previous != nullptr) {
        previous->Consumer = nullptr;
    }
    Source = source;
    if (source != nullptr) {
        source->Consumer = this;
    }
    return previous;
}

int32_t PullStreamClass::Read(void* destination, int32_t size) {
    return Source != nullptr ? Source->Read(destination, size) : 0;
}

MemoryPullStreamClass::MemoryPullStreamClass(const void* pointer, int32_t size)
    : Buffer(const_cast<void*>(pointer), size) {}

int32_t MemoryPullStreamClass::Read(void* destination, int32_t size) {
    if (Buffer.Get_Buffer() == nullptr || destination == nullptr || size <= 0) {
        return 0;
    }
    // With a block size of 0, no bound is checked and the copy runs from the pointer for whatever
    // size is asked.
    if (Buffer.Get_Size() != 0) {
        const int32_t left = Buffer.Get_Size() - Index;
        if (left <= 0) {
            return 0;
        }
        if (size > left) {
            size = left;
        }
    }
    std::memcpy(destination, Buffer.Get_Buffer() + Index, static_cast<size_t>(size));
    Index += size;
    return size;
}

BufferedPullStreamClass::BufferedPullStreamClass(int32_t buffer_size) : Buffer(buffer_size) {}

// Loops until the request is met or a refill returns nothing. Worked case: with an 8-byte block
// and 10 bytes in the source, Read of 12 refills 8 and copies 8, refills 2 and copies 2, then gets
// 0 and returns 10.
int32_t BufferedPullStreamClass::Read(void* destination, int32_t size) {
    if (Buffer.Get_Buffer() == nullptr || destination == nullptr) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(destination);
    int32_t delivered = 0;
    while (size > 0) {
        if (Left <= 0) {
            // The base Read goes to the source; a negative result is treated as 0.
            const int32_t got = PullStreamClass::Read(Buffer.Get_Buffer(), Buffer.Get_Size());
            Index = 0;
            Left = got > 0 ? got : 0;
            if (Left == 0) {
                break;
            }
        }
        const int32_t count = size < Left ? size : Left;
        std::memcpy(out + delivered, Buffer.Get_Buffer() + Index, static_cast<size_t>(count));
        Index += count;
        Left -= count;
        delivered += count;
        size -= count;
    }
    return delivered;
}

Base64PullStreamClass::Base64PullStreamClass(int32_t direction) : Direction(direction) {}

int32_t Base64PullStreamClass::Read(void* destination, int32_t size) {
    if (destination == nullptr) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(destination);
    const bool decoding = Direction == DECODE;
    // Converted output lives in Bytes when decoding and in Text when encoding.
    const unsigned char* output =
        decoding ? Bytes : reinterpret_cast<const unsigned char*>(static_cast<const char*>(Text));
    int32_t delivered = 0;
    while (size > 0) {
        if (Pending > 0) {
            const int32_t count = size < Pending ? size : Pending;
            // Pending counts the not-yet-delivered tail of the last unit, which starts at
            // Output_Length - Pending.
            std::memcpy(out + delivered, output + (Output_Length - Pending),
                        static_cast<size_t>(count));
            Pending -= count;
            size -= count;
            delivered += count;
        }
        if (size <= 0) {
            break;
        }
        if (decoding) {
            // A short read (fewer than 4 characters, or 3 bytes when encoding) is converted as it
            // is, and the conversion result sets the output length.
            const int32_t got = PullStreamClass::Read(Text, 4);
            Output_Length = got > 0 ? Decode_Base64(Text, got, Bytes, 3) : 0;
        } else {
            const int32_t got = PullStreamClass::Read(Bytes, 3);
            Output_Length = got > 0 ? Encode_Base64(Bytes, got, Text, 4) : 0;
        }
        Pending = Output_Length;
        // A unit that converts to nothing ends the read, just as an empty source does.
        if (Pending == 0) {
            break;
        }
    }
    return delivered;
}
