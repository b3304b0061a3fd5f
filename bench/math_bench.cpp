// Matrix products and quaternion interpolation, each beside a plain reference loop.

#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Each benchmark works through this many input pairs per iteration, so the items-processed figure
// is iterations times 1024.
constexpr int COUNT = 1024;

// The same seed always yields the same transforms, so seeds 1 and 2 give both multiply benchmarks
// identical inputs. Each transform is a normalised random rotation plus a translation with
// components in [-1, 1).
std::vector<Mat34Class> Random_Transforms(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Mat34Class> out(COUNT);
    for (Mat34Class& m : out) {
        QuatClass q(u(rng), u(rng), u(rng), u(rng));
        q.Normalize();
        m.Set_Rotation_Translation(q, Float3Class(u(rng), u(rng), u(rng)));
    }
    return out;
}

std::vector<QuatClass> Random_Quats(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<QuatClass> out(COUNT);
    for (QuatClass& q : out) {
        q = QuatClass(u(rng), u(rng), u(rng), u(rng));
        q.Normalize();
    }
    return out;
}

void BM_Mat34_Multiply(benchmark::State& state) {
    const auto a = Random_Transforms(1);
    const auto b = Random_Transforms(2);
    std::vector<Mat34Class> out(COUNT);
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            Mat34Class::Multiply(a[i], b[i], out[i]);
        }
        // DoNotOptimize and ClobberMemory make the stored products count as used, so the compiler
        // cannot drop the loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Mat34_Multiply);

// Reference: the textbook 3x4 product over plain float arrays.
void BM_Mat34_Multiply_Reference(benchmark::State& state) {
    struct Plain {
        float m[3][4];
    };
    // Built from the same seeds as the benchmark above, so both compute the same 1024 products.
    const auto ta = Random_Transforms(1);
    const auto tb = Random_Transforms(2);
    std::vector<Plain> a(COUNT), b(COUNT), out(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                a[i].m[r][c] = ta[i][r][c];
                b[i].m[r][c] = tb[i][r][c];
            }
        }
    }
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) {
                    // The 3x4 matrices act as affine transforms with an implied bottom row of (0,
                    // 0, 0, 1). Column 3 therefore starts from a's translation and adds a's
                    // rotation applied to b's translation, while columns 0 to 2 start from zero.
                    float sum = (c == 3) ? a[i].m[r][3] : 0.0f;
                    for (int k = 0; k < 3; ++k) {
                        sum += a[i].m[r][k] * b[i].m[k][c];
                    }
                    out[i].m[r][c] = sum;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Mat34_Multiply_Reference);

// The template parameter is a pointer to a function with Table_Slerp's and Slerp's signature, so
// one body times both.
template <QuatClass& (*Interpolate)(QuatClass&, const QuatClass&, const QuatClass&, float)>
void BM_Quat_Interpolation(benchmark::State& state) {
    MathLibClass::Init();
    const auto a = Random_Quats(3);
    const auto b = Random_Quats(4);
    std::vector<QuatClass> out(COUNT);
    float t = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            Interpolate(out[i], a[i], b[i], t);
        }
        // The test comes before the step, so t can rise slightly past 1 once before it wraps to 0.
        t = (t > 1.0f) ? 0.0f : t + 0.01f;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK_TEMPLATE(BM_Quat_Interpolation, &QuatClass::Table_Slerp)->Name("BM_Quat_Table_Slerp");
BENCHMARK_TEMPLATE(BM_Quat_Interpolation, &QuatClass::Slerp)->Name("BM_Quat_Slerp");

// Reference: the textbook slerp with the C library's acos and sin.
void BM_Quat_Slerp_Reference(benchmark::State& state) {
    const auto a = Random_Quats(3);
    const auto b = Random_Quats(4);
    std::vector<QuatClass> out(COUNT);
    float t = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            // A negative dot product means the quaternions are more than a half-turn apart. The
            // dot is made positive, and the sign is later applied to b's weight, so the blend
            // takes the shorter arc.
            float cs = QuatClass::Dot_Product(a[i], b[i]);
            const float sign = cs < 0 ? -1.0f : 1.0f;
            cs *= sign;
            float w1 = 1 - t, w2 = t;
            // When cs is 0.9999 or more, sin(angle) is close to zero, so the plain linear weights
            // 1 - t and t are kept instead of dividing by it.
            if (cs < 0.9999f) {
                const float angle = std::acos(cs);
                const float s = std::sin(angle);
                w1 = std::sin((1 - t) * angle) / s;
                w2 = std::sin(t * angle) / s;
            }
            w2 *= sign;
            out[i] = QuatClass(w1 * a[i].x + w2 * b[i].x, w1 * a[i].y + w2 * b[i].y,
                               w1 * a[i].z + w2 * b[i].z, w1 * a[i].w + w2 * b[i].w);
        }
        t = (t > 1.0f) ? 0.0f : t + 0.01f;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Quat_Slerp_Reference);

// Largest angular error of the table slerp against the exact one, reported as a counter.
void BM_Quat_Table_Slerp_Error(benchmark::State& state) {
    MathLibClass::Init();
    const auto a = Random_Quats(5);
    const auto b = Random_Quats(6);
    double worst = 0;
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            QuatClass table, exact;
            // i % 11 steps t through 0, 0.1, ..., 1.0.
            const float t = float(i % 11) / 10.0f;
            QuatClass::Table_Slerp(table, a[i], b[i], t);
            QuatClass::Slerp(exact, a[i], b[i], t);
            // The dot product is divided by both lengths, so a table result that is not unit
            // length adds no error of its own. fabs treats q and -q as the same rotation.
            double dot = 0, lt = 0, le = 0;
            for (int k = 0; k < 4; ++k) {
                dot += double(table[k]) * exact[k];
                lt += double(table[k]) * table[k];
                le += double(exact[k]) * exact[k];
            }
            // min keeps rounding above 1 from making acos return NaN. Twice the half-angle gives
            // the rotation angle between the two results.
            const double c = std::min(1.0, std::fabs(dot) / std::sqrt(lt * le));
            worst = std::max(worst, 2 * std::acos(c));
        }
    }
    state.counters["max_angle_error_rad"] = worst;
}
// A single pass suffices because this benchmark reports an error, not a time.
BENCHMARK(BM_Quat_Table_Slerp_Error)->Iterations(1);

} // namespace
