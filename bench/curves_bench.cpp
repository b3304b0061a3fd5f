// Key-frame curve evaluation and curve-table sampling, beside a plain reference loop over the
// same keys.

#include "math/curves/catmull_rom_curve.h"
#include "math/curves/curve_table.h"
#include "math/curves/linear_curve.h"
#include "math/curves/tcb_curve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Evaluations per timed iteration; the items counters report per-evaluation cost.
constexpr int SAMPLES = 1024;

// Fixed seed, so every curve benchmark samples the same times.
std::vector<float> Sample_Times(float end) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, end);
    std::vector<float> times(SAMPLES);
    for (float& t : times) {
        t = u(rng);
    }
    return times;
}

// Same values for equal key counts, so each curve and its reference interpolate identical data.
std::vector<float> Key_Values(int count) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> values(static_cast<size_t>(count));
    for (float& v : values) {
        v = u(rng);
    }
    return values;
}

// Key i sits at time i, one unit apart.
template <typename Curve> void Fill_Scalar(Curve& curve, int count) {
    const auto values = Key_Values(count);
    for (int i = 0; i < count; ++i) {
        curve.Add_Key(values[size_t(i)], float(i), 0);
    }
}

void BM_Linear_Scalar_Evaluate(benchmark::State& state) {
    const int keys = int(state.range(0));
    LinearScalarCurveClass curve;
    Fill_Scalar(curve, keys);
    // Ending at keys - 1 keeps samples within the keys; 4 keys give times in [0, 3].
    const auto times = Sample_Times(float(keys - 1));
    // Sums across all iterations and is passed to DoNotOptimize, so no evaluation can be dropped.
    float sum = 0;
    for (auto _ : state) {
        for (float t : times) {
            float v;
            curve.Evaluate(t, &v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}
BENCHMARK(BM_Linear_Scalar_Evaluate)->Arg(4)->Arg(32);

// Reference: the same search and interpolation over a plain array of {value, time}.
void BM_Linear_Scalar_Reference(benchmark::State& state) {
    const int keys = int(state.range(0));
    const auto values = Key_Values(keys);
    std::vector<float> key_times(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        key_times[size_t(i)] = float(i);
    }
    const auto times = Sample_Times(float(keys - 1));
    float sum = 0;
    for (auto _ : state) {
        for (float t : times) {
            int i = 0;
            // Stops at keys - 2 so that i + 1 is always a valid key. For example, with 4 keys and
            // t = 2.3 the search ends at i = 2, giving s = 0.3.
            while (i < keys - 2 && t > key_times[size_t(i + 1)]) {
                ++i;
            }
            const float s =
                (t - key_times[size_t(i)]) / (key_times[size_t(i + 1)] - key_times[size_t(i)]);
            sum += values[size_t(i)] + (values[size_t(i + 1)] - values[size_t(i)]) * s;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}
BENCHMARK(BM_Linear_Scalar_Reference)->Arg(4)->Arg(32);

void BM_CatmullRom_Scalar_Evaluate(benchmark::State& state) {
    const int keys = int(state.range(0));
    CatmullRomScalarCurveClass curve;
    Fill_Scalar(curve, keys);
    const auto times = Sample_Times(float(keys - 1));
    float sum = 0;
    for (auto _ : state) {
        for (float t : times) {
            float v;
            curve.Evaluate(t, &v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}
BENCHMARK(BM_CatmullRom_Scalar_Evaluate)->Arg(4)->Arg(32);

// Reference: precomputed tangents and the cubic written out, over plain arrays.
void BM_CatmullRom_Scalar_Reference(benchmark::State& state) {
    const int keys = int(state.range(0));
    const auto p = Key_Values(keys);
    std::vector<float> in(static_cast<size_t>(keys), 0.0f);
    std::vector<float> out(static_cast<size_t>(keys), 0.0f);
    // Interior tangents are half the difference of the neighbours and the end tangents stay 0. In
    // and out tangents are equal.
    for (int i = 1; i + 1 < keys; ++i) {
        in[size_t(i)] = out[size_t(i)] = (p[size_t(i + 1)] - p[size_t(i - 1)]) * 0.5f;
    }
    const auto times = Sample_Times(float(keys - 1));
    float sum = 0;
    for (auto _ : state) {
        for (float t : times) {
            int i = 0;
            // Key times equal their indices here, so the search compares against i + 1 directly.
            while (i < keys - 2 && t > float(i + 1)) {
                ++i;
            }
            // Span length is 1, so s is already in 0..1. The Hermite basis gives p[i] at s = 0 and
            // p[i + 1] at s = 1.
            const float s = t - float(i), s2 = s * s, s3 = s2 * s;
            sum += (2 * s3 - 3 * s2 + 1) * p[size_t(i)] + (3 * s2 - 2 * s3) * p[size_t(i + 1)] +
                   (s3 - 2 * s2 + s) * out[size_t(i)] + (s3 - s2) * in[size_t(i + 1)];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}
BENCHMARK(BM_CatmullRom_Scalar_Reference)->Arg(4)->Arg(32);

void BM_Tcb_Vector_Evaluate(benchmark::State& state) {
    const int keys = int(state.range(0));
    const auto values = Key_Values(keys * 3);
    TcbVectorCurveClass curve;
    for (int i = 0; i < keys; ++i) {
        curve.Add_Key(Float3Class(values[size_t(3 * i)], values[size_t(3 * i + 1)],
                                  values[size_t(3 * i + 2)]),
                      float(i));
        // Every key gets the same three parameters.
        curve.Set_TCB_Params(i, 0.25f, 0.1f, -0.2f);
    }
    const auto times = Sample_Times(float(keys - 1));
    Float3Class sum(0, 0, 0);
    for (auto _ : state) {
        for (float t : times) {
            Float3Class v;
            curve.Evaluate(t, &v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}
BENCHMARK(BM_Tcb_Vector_Evaluate)->Arg(4)->Arg(32);

// Tangent recomputation after every key change.
void BM_CatmullRom_Update_Tangents(benchmark::State& state) {
    const int keys = int(state.range(0));
    CatmullRomScalarCurveClass curve;
    Fill_Scalar(curve, keys);
    for (auto _ : state) {
        // ClobberMemory forces the tangent writes to count as done.
        curve.Update_Tangents();
        benchmark::ClobberMemory();
    }
    // Items are keys, so the rate reads as time per key.
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_CatmullRom_Update_Tangents)->Arg(32)->Arg(1024);

void BM_Curve_Table_Init(benchmark::State& state) {
    CatmullRomScalarCurveClass curve;
    Fill_Scalar(curve, 16);
    for (auto _ : state) {
        // Construction sits inside the loop, so each iteration times a fresh 256-sample table
        // built from a 16-key curve.
        CurveTableClass table(256);
        table.Init("bench", curve);
        benchmark::DoNotOptimize(table.Peek_Samples());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Curve_Table_Init);

} // namespace
