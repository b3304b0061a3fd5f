/*
 * Push-chain links hold non-owning Target and Feeder pointers, which Set_Target keeps mutual. The
 * base Write forwards to the target, and with no target reports every byte as accepted. Flush
 * travels down the chain, and Finish is a Flush. The memory link copies into a fixed block. The
 * Base64 link gathers input into 3-byte (encode) or 4-character (decode) units, converts each
 * whole unit and writes it on, and keeps a partial unit pending until Flush.
 */
#include "foundation/streams/push_stream.h"

#include "foundation/streams/base64.h"

#include <cstring>

PushStreamClass::~PushStreamClass() {
    // The target is flushed only when this link had both a feeder and a target. During that flush
    // the target is detached from both sides, and afterwards feeder and target are joined. Worked
    // case: destroying B in A to B to C flushes C, then leaves A writing into C.
    PushStreamClass* target = Target;
    PushStreamClass* feeder = Feeder;
    if (target != nullptr) {
        target->Feeder = feeder;
    }
    if (feeder != nullptr) {
        // The feeder takes this link's target; on the way the target is flushed once.
        feeder->Target = nullptr;
        Feeder = nullptr;
        if (target != nullptr) {
            target->Feeder = nullptr;
            Target = nullptr;
            target->Flush();
            feeder->Target = target;
            target->Feeder = feeder;
        }
    }
    Target = nullptr;
    Feeder = nullptr;
}

int32_t PushStreamClass::Flush() {
    return Target != nullptr ? Target->Flush() : 0;
}

int32_t PushStreamClass::Finish() {
    return Flush();
}

int32_t PushStreamClass::Set_Target(PushStreamClass* target) {
    if (target == Target) {
        return 0;
    }
    // Detaching the target's old feeder flushes the target once before it is rejoined here.
    if (target != nullptr && target->Feeder != nullptr) {
        target->Feeder->Set_Target(nullptr);
    }
    int32_t result = 0;
    PushStreamClass* previous = Target;
    if (previous != nullptr) {
        previous->Feeder = nullptr;
        Target = nullptr;
        // The previous target is unlinked before its flush, and the flush result is what
        // Set_Target returns.
        result = previous->Flush();
    }
    Target = target;
    if (target != nullptr) {
        target->Feeder = this;
    }
    return result;
}

int32_t PushStreamClass::Write(const void* data, int32_t size) {
    // With no target, the full size is reported, so the end of a chain swallows data.
    return Target != nullptr ? Target->Write(data, size) : size;
}

MemoryPushStreamClass::MemoryPushStreamClass(void* pointer, int32_t size) : Buffer(pointer, size) {}

int32_t MemoryPushStreamClass::Write(const void* data, int32_t size) {
    if (Buffer.Get_Buffer() == nullptr || data == nullptr || size <= 0) {
        return 0;
    }
    // A block size of 0 means no bound check.
    if (Buffer.Get_Size() != 0) {
        const int32_t left = Buffer.Get_Size() - Index;
        if (left <= 0) {
            return 0;
        }
        if (size > left) {
            size = left;
        }
    }
    std::memcpy(Buffer.Get_Buffer() + Index, data, static_cast<size_t>(size));
    Index += size;
    return size;
}

Base64PushStreamClass::Base64PushStreamClass(int32_t direction) : Direction(direction) {}

// Returns what the target accepted of the converted output, so counts are in output units, not
// input bytes. A length below a full unit comes only from Flush.
int32_t Base64PushStreamClass::Convert_And_Write(const void* input, int32_t length) {
    if (Direction == DECODE) {
        unsigned char bytes[3];
        const int32_t count = Decode_Base64(static_cast<const char*>(input), length, bytes, 3);
        return count > 0 ? PushStreamClass::Write(bytes, count) : 0;
    }
    char text[4];
    const int32_t count = Encode_Base64(input, length, text, 4);
    return count > 0 ? PushStreamClass::Write(text, count) : 0;
}

int32_t Base64PushStreamClass::Write(const void* data, int32_t size) {
    if (data == nullptr || size <= 0) {
        // Null or empty input goes straight to the base, which forwards it or reports it accepted.
        return PushStreamClass::Write(data, size);
    }
    const int32_t block = Direction == DECODE ? 4 : 3;
    unsigned char* input = Direction == DECODE ? reinterpret_cast<unsigned char*>(Text) : Bytes;
    const auto* in = static_cast<const unsigned char*>(data);
    int32_t result = 0;
    // Tops up the pending unit first. Worked case: encoding with 2 bytes pending, a Write of 5
    // takes 1 to finish and convert that unit, converts one more 3-byte unit, and leaves 1 byte
    // pending.
    if (Pending > 0) {
        const int32_t take = (block - Pending) < size ? (block - Pending) : size;
        std::memcpy(input + Pending, in, static_cast<size_t>(take));
        Pending += take;
        in += take;
        size -= take;
        // Still short of a unit: nothing is written yet and 0 is returned.
        if (Pending < block) {
            return result;
        }
        Pending = 0;
        result += Convert_And_Write(input, block);
    }
    while (size >= block) {
        result += Convert_And_Write(in, block);
        in += block;
        size -= block;
    }
    if (size > 0) {
        std::memcpy(input, in, static_cast<size_t>(size));
        Pending = size;
    }
    return result;
}

int32_t Base64PushStreamClass::Flush() {
    int32_t result = 0;
    if (Pending > 0) {
        const unsigned char* input =
            Direction == DECODE ? reinterpret_cast<unsigned char*>(Text) : Bytes;
        const int32_t length = Pending;
        // Pending is cleared before converting, so a failed write does not resend the same bytes.
        Pending = 0;
        result += Convert_And_Write(input, length);
    }
    // The partial unit is written before the target is flushed, so it reaches the target ahead of
    // the flush.
    return result + PushStreamClass::Flush();
}
