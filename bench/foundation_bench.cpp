// CRC-32 against zlib, on the same bytes (INI loading is in ini_bench.cpp).
#include "foundation/streams/crc32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#ifdef VN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// Sizes from a short name to a large archive.
constexpr int64_t SMALLEST = 24;
// 64 MiB, which is both the largest size and the length of the shared random buffer.
constexpr int64_t LARGEST = int64_t(64) << 20;

const std::vector<unsigned char>& Random_Bytes() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> bytes(LARGEST);
        // A 32-bit xorshift with shifts 13, 17 and 5 from a fixed nonzero seed, so the bytes are
        // the same in every run. The buffer is built once.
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

void Sizes(benchmark::internal::Benchmark* bench) {
    // Sizes grow eightfold from 24: 24, 192, 1536, ... up to 50331648, the last one not above 64
    // MiB. The largest size is then added on its own.
    for (int64_t size = SMALLEST; size <= LARGEST; size *= 8) {
        bench->Arg(size);
    }
    bench->Arg(LARGEST);
}

void BM_Crc32_Project(benchmark::State& state) {
    const unsigned char* data = Random_Bytes().data();
    const auto size = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Compute_CRC32(data, size, 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Crc32_Project)->Apply(Sizes);

#ifdef VN_HAVE_ZLIB
void BM_Crc32_Zlib(benchmark::State& state) {
    const unsigned char* data = Random_Bytes().data();
    const auto size = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0L, data, static_cast<uInt>(size)));
    }
    // Checked once after timing, so the comparison stays out of the measured loop. A mismatch
    // marks the run as failed.
    if (crc32(0L, data, static_cast<uInt>(size)) != Compute_CRC32(data, size, 0)) {
        state.SkipWithError("CRC-32 differs from zlib");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_Crc32_Zlib)->Apply(Sizes);
#endif

} // namespace
