// CRC-32 against zlib and INI loading against inih, on the same bytes.
#include "foundation/ini/ini.h"
#include "foundation/streams/crc32.h"
#include "foundation/streams/pull_stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef VN_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef VN_HAVE_INIH
#include <ini.h>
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

// About 1 MB of sections and entries.
const std::string& Large_Ini_Text() {
    static const std::string text = [] {
        std::string out;
        for (int section = 0; out.size() < (1u << 20); ++section) {
            out += "[Section" + std::to_string(section) + "]\r\n";
            for (int entry = 0; entry < 50; ++entry) {
                out += "Entry" + std::to_string(entry) + " = value " +
                       std::to_string(section * 50 + entry) + " ; comment\r\n";
            }
            out += "\r\n";
        }
        return out;
    }();
    return text;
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

void BM_Ini_Load_Project(benchmark::State& state) {
    const std::string& text = Large_Ini_Text();
    for (auto _ : state) {
        INIClass ini;
        MemoryPullStreamClass stream(text.data(), static_cast<int32_t>(text.size()));
        benchmark::DoNotOptimize(ini.Load(stream));
        benchmark::DoNotOptimize(ini.Section_Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Ini_Load_Project)->Unit(benchmark::kMillisecond);

#ifdef VN_HAVE_INIH
int Count_Entry(void* user, const char*, const char*, const char*) {
    ++*static_cast<int64_t*>(user);
    return 1;
}

void BM_Ini_Load_Inih(benchmark::State& state) {
    const std::string& text = Large_Ini_Text();
    for (auto _ : state) {
        int64_t entries = 0;
        benchmark::DoNotOptimize(ini_parse_string(text.c_str(), Count_Entry, &entries));
        benchmark::DoNotOptimize(entries);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Ini_Load_Inih)->Unit(benchmark::kMillisecond);
#endif

} // namespace
