// The sorting renderer's batch sort against std::sort of the same (key, entry) pairs, at 1k and
// 10k keys, over the orders a batch produces: random depths, meshes that each list their
// triangles far to near (two and eight such descending runs over the same depths), descending
// triples, nearly ordered keys and wholly reversed ones.
#include "engine/scene/sorting_renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using Entry = SortingRenderer::SortEntryStruct;

enum class Shape { Random, TwoRuns, EightRuns, Triples, Nearly, Reversed };

std::vector<float> Keys_Of(Shape shape, int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> depth(-500.0f, -1.0f);
    std::vector<float> keys(static_cast<size_t>(count));
    for (float& key : keys) {
        key = depth(random);
    }
    const auto descending = [](auto first, auto last) { std::sort(first, last, std::greater<>()); };
    switch (shape) {
    case Shape::Random:
        break;
    case Shape::TwoRuns:
    case Shape::EightRuns: {
        const int runs = shape == Shape::TwoRuns ? 2 : 8;
        for (int run = 0; run < runs; ++run) {
            descending(keys.begin() + run * count / runs, keys.begin() + (run + 1) * count / runs);
        }
        break;
    }
    case Shape::Triples:
        for (int first = 0; first + 3 <= count; first += 3) {
            descending(keys.begin() + first, keys.begin() + first + 3);
        }
        break;
    case Shape::Nearly: {
        // Ordered, then one key in fifty swapped with one at most eight places on.
        std::sort(keys.begin(), keys.end());
        std::uniform_int_distribution<int> position(0, count - 9);
        std::uniform_int_distribution<int> distance(1, 8);
        for (int swaps = 0; swaps < count / 50; ++swaps) {
            const int at = position(random);
            std::swap(keys[size_t(at)], keys[size_t(at + distance(random))]);
        }
        break;
    }
    case Shape::Reversed:
        descending(keys.begin(), keys.end());
        break;
    }
    return keys;
}

void BM_SortingRendererSort(benchmark::State& state, Shape shape) {
    const std::vector<float> source = Keys_Of(shape, int(state.range(0)));
    std::vector<Entry> source_entries(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        source_entries[i] = Entry{{uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)}, uint16_t(i)};
    }
    std::vector<float> keys(source.size());
    std::vector<Entry> entries(source.size());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), keys.begin());
        std::copy(source_entries.begin(), source_entries.end(), entries.begin());
        SortingRenderer::Sort(keys.data(), entries.data(), int(keys.size()));
        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_StdSort(benchmark::State& state, Shape shape) {
    const std::vector<float> source = Keys_Of(shape, int(state.range(0)));
    std::vector<std::pair<float, Entry>> source_pairs(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        source_pairs[i] = {source[i],
                           Entry{{uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)}, uint16_t(i)}};
    }
    std::vector<std::pair<float, Entry>> pairs(source.size());
    for (auto _ : state) {
        std::copy(source_pairs.begin(), source_pairs.end(), pairs.begin());
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

#define VN_SORT_CASE(name, shape)                                                                  \
    BENCHMARK_CAPTURE(BM_SortingRendererSort, name, shape)->Arg(1000)->Arg(10000);                 \
    BENCHMARK_CAPTURE(BM_StdSort, name, shape)->Arg(1000)->Arg(10000)

VN_SORT_CASE(random, Shape::Random);
VN_SORT_CASE(two_descending_runs, Shape::TwoRuns);
VN_SORT_CASE(eight_descending_runs, Shape::EightRuns);
VN_SORT_CASE(descending_triples, Shape::Triples);
VN_SORT_CASE(nearly_sorted, Shape::Nearly);
VN_SORT_CASE(reversed, Shape::Reversed);

} // namespace
