// CRC-32 against zlib, on the same bytes (INI loading is in ini_bench.cpp).
#include "foundation/streams/crc32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#ifdef VN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

const std::vector<unsigned char>& Mebibyte() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> bytes(1u << 20);
        uint32_t state = 2463534242u;
        for (auto& byte : bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<unsigned char>(state);
        }
        return bytes;
    }();
    return data;
}

void BM_Crc32_Project(benchmark::State& state) {
    const auto& data = Mebibyte();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Compute_CRC32(data.data(), static_cast<int32_t>(data.size()), 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32_Project);

#ifdef VN_HAVE_ZLIB
void BM_Crc32_Zlib(benchmark::State& state) {
    const auto& data = Mebibyte();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    }
    if (crc32(0L, data.data(), static_cast<uInt>(data.size())) !=
        Compute_CRC32(data.data(), static_cast<int32_t>(data.size()), 0)) {
        state.SkipWithError("CRC-32 differs from zlib");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32_Zlib);
#endif

} // namespace
