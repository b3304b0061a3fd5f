// The registry file: reading and writing a key of N values and a key of N sub-keys (the fitted
// complexity shows the cost per value staying flat), and saving values through one key.
#include "win32/registry/registry.h"
#include "win32/registry/registry_file.h"
#include "win32/registry/registry_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using win32::registry::Key;

// Each generated text starts with this line and a blank line.
const std::string HEADER = "Windows Registry Editor Version 5.00\n\n";

// From 1,250 to 80,000 items, with the complexity fitted over them.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    // Complexity() with no argument lets the library fit whichever curve suits the times over the
    // sizes best.
    benchmark->RangeMultiplier(4)->Range(1250, 80000)->Unit(benchmark::kMillisecond)->Complexity();
}

std::string Values_In_One_Key(size_t count) {
    std::string text = HEADER + "[HKEY_LOCAL_MACHINE\\Software\\Big]\n";
    for (size_t i = 0; i < count; ++i) {
        // Every value sits in the one key, and value i holds i % 10; Value7 is dword:7.
        text += "\"Value" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    }
    return text;
}

std::string Sub_Keys_In_One_Key(size_t count) {
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    // A fixed seed shuffles the sub-keys, so the text lists them in the same unsorted order on
    // every run, each with the one value v.
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    std::string text = HEADER;
    for (size_t i : order) {
        text += "[HKEY_LOCAL_MACHINE\\Software\\Big\\Key" + std::to_string(i) + "]\n";
        text += "\"v\"=dword:00000001\n\n";
    }
    return text;
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A fresh root each iteration, so the cost includes building the whole tree; a failed
        // parse stops the benchmark.
        Key root;
        if (!win32::registry::Parse_Registry_File(text, root)) {
            state.SkipWithError("the text does not parse");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    // Fits the complexity against the item count, not the text size.
    state.SetComplexityN(state.range(0));
}

void BM_Registry_Parse_Values(benchmark::State& state) {
    Parse(state, Values_In_One_Key(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Registry_Parse_Values)->Apply(Sizes);

void BM_Registry_Parse_Sub_Keys(benchmark::State& state) {
    Parse(state, Sub_Keys_In_One_Key(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Registry_Parse_Sub_Keys)->Apply(Sizes);

void BM_Registry_Format_Values(benchmark::State& state) {
    Key root;
    // Parsed once outside the loop, so only formatting is timed.
    win32::registry::Parse_Registry_File(Values_In_One_Key(static_cast<size_t>(state.range(0))),
                                         root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(win32::registry::Format_Registry_File(root));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Registry_Format_Values)->Apply(Sizes);

// Saving N settings through one key, as OK does: one durable rewrite of the file per close.
void BM_Registry_Save_Through_One_Key(benchmark::State& state) {
    // A folder per process id keeps concurrent runs apart; VNCONFIG_REGISTRY is overwritten to
    // point at the file before the store is reset.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vn_registry_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    setenv("VNCONFIG_REGISTRY", (folder / "registry.reg").c_str(), 1);
    win32::Registry_Store_Reset();
    // The counter is read after the reset, and kAvgIterations divides the change by the
    // iterations, giving rewrites per save.
    const uint64_t rewrites = win32::Registry_Store_Rewrites();
    DWORD round = 0;
    for (auto _ : state) {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr);
        // The round number changes every iteration, so each save writes new data.
        ++round;
        for (int64_t i = 0; i < state.range(0); ++i) {
            const std::string name = "v" + std::to_string(i);
            RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round),
                           sizeof(round));
        }
        // The close is where a failed write is reported.
        if (RegCloseKey(key) != ERROR_SUCCESS) {
            state.SkipWithError("the registry file could not be written");
            break;
        }
    }
    state.counters["rewrites_per_save"] =
        benchmark::Counter(static_cast<double>(win32::Registry_Store_Rewrites() - rewrites),
                           benchmark::Counter::kAvgIterations);
    // The store is reset again before the folder is removed.
    win32::Registry_Store_Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Registry_Save_Through_One_Key)->Arg(25)->Unit(benchmark::kMillisecond);

} // namespace
