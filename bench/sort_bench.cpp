// The sorting renderer's batch sort against std::sort of the same (key, entry) pairs, at 1k and
// 10k keys, over the orders a batch produces: random depths, meshes that each list their
// triangles far to near (two and eight such descending runs over the same depths), descending
// triples, nearly ordered keys and wholly reversed ones. Each iteration sorts the next of
// INPUTS key sets of the order: sorted over and over, one set of 1k keys lets the branch
// predictor learn std::sort's comparisons (some five times faster than on keys it has not
// seen), which no frame's batch gets.
#include "engine/scene/sorting_renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using Entry = SortingRenderer::SortEntryStruct;

constexpr unsigned INPUTS = 64;

enum class Shape { Random, TwoRuns, EightRuns, Triples, Nearly, Reversed };

std::vector<float> Keys_Of(Shape shape, int count, unsigned seed) {
    std::mt19937 random(seed);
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

Entry Entry_Of(size_t i) {
    return Entry{{uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)}, uint16_t(i)};
}

void BM_SortingRendererSort(benchmark::State& state, Shape shape) {
    const int count = int(state.range(0));
    const size_t size = size_t(count);
    std::vector<std::vector<float>> source_keys;
    std::vector<std::vector<Entry>> source_entries;
    for (unsigned input = 0; input < INPUTS; ++input) {
        source_keys.push_back(Keys_Of(shape, count, 11 + input));
        source_entries.emplace_back(size);
        for (size_t i = 0; i < size; ++i) {
            source_entries.back()[i] = Entry_Of(i);
        }
    }
    std::vector<float> keys(size);
    std::vector<Entry> entries(size);
    unsigned input = 0;
    for (auto _ : state) {
        std::copy(source_keys[input].begin(), source_keys[input].end(), keys.begin());
        std::copy(source_entries[input].begin(), source_entries[input].end(), entries.begin());
        SortingRenderer::Sort(keys.data(), entries.data(), count);
        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(entries.data());
        input = (input + 1) % INPUTS;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void BM_StdSort(benchmark::State& state, Shape shape) {
    const int count = int(state.range(0));
    std::vector<std::vector<std::pair<float, Entry>>> sources;
    for (unsigned input = 0; input < INPUTS; ++input) {
        const std::vector<float> keys = Keys_Of(shape, count, 11 + input);
        sources.emplace_back(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            sources.back()[i] = {keys[i], Entry_Of(i)};
        }
    }
    std::vector<std::pair<float, Entry>> pairs(sources.back().size());
    unsigned input = 0;
    for (auto _ : state) {
        std::copy(sources[input].begin(), sources[input].end(), pairs.begin());
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
        input = (input + 1) % INPUTS;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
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
