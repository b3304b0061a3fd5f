#pragma once
// Helpers shared by the big-number tests: a seeded byte source and conversions to 128-bit
// integers for independent checks.

#include "foundation/streams/pull_stream.h"

#include <cstdint>
#include <random>
#include <vector>

namespace crypto_test {

using U128 = unsigned __int128;

// Deterministic random bytes from a seed, counting what was read.
class SeededByteStream : public PullStreamClass {
public:
    explicit SeededByteStream(uint64_t seed) : Engine(seed) {}
    int32_t Read(void* destination, int32_t size) override {
        auto* bytes = static_cast<uint8_t*>(destination);
        for (int32_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(Engine());
        }
        Bytes_Read += size;
        return size;
    }
    int64_t Bytes_Read = 0;

private:
    std::mt19937_64 Engine;
};

// Hands out a fixed list of bytes, then nothing.
class FixedByteStream : public PullStreamClass {
public:
    explicit FixedByteStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    int32_t Read(void* destination, int32_t size) override {
        auto* out = static_cast<uint8_t*>(destination);
        int32_t count = 0;
        while (count < size && Index < Bytes.size()) {
            out[count++] = Bytes[Index++];
        }
        return count;
    }

private:
    std::vector<uint8_t> Bytes;
    size_t Index = 0;
};

inline void To_Words(uint32_t* words, U128 value, int n) {
    for (int i = 0; i < n; ++i) {
        words[i] = static_cast<uint32_t>(value);
        value = i < 3 ? value >> 32 : 0;
    }
}

inline U128 From_Words(const uint32_t* words, int n) {
    U128 value = 0;
    for (int i = (n < 4 ? n : 4) - 1; i >= 0; --i) {
        value = (value << 32) | words[i];
    }
    return value;
}

inline U128 Random_U128(std::mt19937_64& engine, int bits) {
    U128 value = (static_cast<U128>(engine()) << 64) | engine();
    return bits >= 128 ? value : value & ((static_cast<U128>(1) << bits) - 1);
}

} // namespace crypto_test
