// Posing a 60-pivot tree with each animation kind, at sequential (30 fps playback) and random
// frames; the ns_per_pivot counter is the cost of one pivot of one update.
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/hanim.h"
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "foundation/files/memory_file.h"
#include "math/mathlib/math_lib.h"
#include "tests/engine/model_file_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Pivot count of the tree. The per-pivot counter multiplies by it, and the read-back after each
// update takes pivot PIVOTS - 1 (59), the last one.
constexpr int PIVOTS = 60;
// Every animation spans frames 0 to 599 at 30 per second; the keyed channels stop at frame 595,
// their last multiple of 5.
constexpr int FRAMES = 600;

// Builds one model file in memory holding a tree and four animations of it, loads it through the
// asset manager and keeps a copy of the tree for the benchmarks to pose.
class AnimScene {
public:
    AnimScene() {
        MathLibClass::Init();
        using namespace model_file;
        std::vector<PivotSpec> pivots;
        // Pivot i hangs under pivot (i - 1) / 2, so the tree is a binary heap: pivots 1 and 2 sit
        // under the root 0, 3 and 4 under 1, and so on. Each pivot is offset 0.5 along x with the
        // identity rotation.
        for (int i = 0; i < PIVOTS; ++i) {
            pivots.push_back(
                {"P" + std::to_string(i), i == 0 ? -1 : (i - 1) / 2, {0.5f, 0, 0}, {0, 0, 0, 1}});
        }
        std::vector<ChannelSpec> channels;
        std::vector<KeyedSpec> keyed;
        std::vector<DeltaSpec> delta;
        // One step per frame gap, shared by every delta channel. (f * 7) % 15 - 7 stays in -7..7
        // and repeats every 15 frames, for example f = 0 gives -7, f = 1 gives 0, f = 2 gives 7
        // and f = 3 gives -1.
        std::vector<int> steps(FRAMES - 1);
        for (int f = 0; f < FRAMES - 1; ++f) {
            steps[f] = (f * 7) % 15 - 7;
        }
        // Starts at 1, so the root keeps its base pose and only pivots 1 to 59 are animated.
        for (uint16_t p = 1; p < PIVOTS; ++p) {
            std::vector<float> x(FRAMES);
            std::vector<float> q;
            KeyedSpec kx{p, 1, 0, {}, {}};
            KeyedSpec kq{p, 4, 6, {}, {}};
            for (int f = 0; f < FRAMES; ++f) {
                // Each pivot runs out of phase with the next by 0.1; for example pivot 3 at frame
                // 100 has angle 1.3. The four values are a unit quaternion turning by that angle
                // about z.
                const float angle = 0.01f * f + 0.1f * p;
                x[f] = std::sin(angle);
                const float values[4] = {0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
                q.insert(q.end(), values, values + 4);
                // Keys on every fifth frame, 120 per channel, carrying the same values as the
                // uncompressed channels at those frames.
                if (f % 5 == 0) {
                    kx.Times.push_back(uint32_t(f));
                    kx.Values.push_back(x[f]);
                    kq.Times.push_back(uint32_t(f));
                    kq.Values.insert(kq.Values.end(), values, values + 4);
                }
            }
            channels.push_back({0, FRAMES - 1, 1, 0, p, x});
            channels.push_back({0, FRAMES - 1, 4, 6, p, q});
            keyed.push_back(kx);
            keyed.push_back(kq);
            delta.push_back({FRAMES, p, 1, 0, 0.01f, Pack_Deltas(0.0f, 16, steps)});
            // Frame 0 of the four components, then per block one packet per component.
            std::vector<uint8_t> packed;
            // The single-component packing is read here as a 4-byte start followed by 9-byte
            // blocks. Each block is copied once per component, so all four components share the
            // same deltas. Only their starts differ, with component 3 starting at 1, which makes
            // frame 0 the identity quaternion.
            const auto one = Pack_Deltas(0.0f, 20, steps);
            for (int i = 0; i < 4; ++i) {
                const auto start = Pack_Deltas(i == 3 ? 1.0f : 0.0f, 20, {});
                packed.insert(packed.end(), start.begin(), start.begin() + 4);
            }
            for (size_t block = 0; 4 + block * 9 < one.size(); ++block) {
                for (int i = 0; i < 4; ++i) {
                    packed.insert(packed.end(), one.begin() + 4 + block * 9,
                                  one.begin() + 4 + block * 9 + 9);
                }
            }
            delta.push_back({FRAMES, p, 4, 6, 0.001f, packed});
        }
        Builder file;
        // Animations are named after the tree, which is why they are looked up below as
        // "Body.Plain", "Body.Keyed" and so on. The morph animation refers to the Plain one by
        // that full name.
        file.Tree("Body", 0x40000, pivots)
            .Uncompressed("Plain", "Body", FRAMES, 30, channels)
            .Keyed("Keyed", "Body", FRAMES, 30, keyed)
            .Delta("Delta", "Body", FRAMES, 30, delta)
            .Morph("Morph", "Body", FRAMES, 30.0f,
                   {{"Body.Plain", {{0, 0}, {300, 599}, {599, 10}}}},
                   std::vector<uint32_t>(PIVOTS, 0));
        MemoryFileClass memory(file.Bytes());
        Manager.Load_3D_Assets(memory);
        // The benchmarks pose this copy of the loaded tree.
        Tree = std::make_unique<HTree>(*Manager.Get_HTree("Body"));
    }
    // Drops the reference that Get_HAnim added, so the caller holds a pointer without owning a
    // reference. The pointer stays usable only while the manager keeps its own.
    HAnimClass* Peek(const char* name) {
        HAnimClass* anim = Manager.Get_HAnim(name);
        anim->Release_Ref();
        return anim;
    }

    OV3DAssetManager Manager;
    std::unique_ptr<HTree> Tree;
};

// Built once on the first call and shared by every benchmark. The build runs before each timed
// loop, so it is not timed.
AnimScene& Scene() {
    static AnimScene scene;
    return scene;
}

void Report(benchmark::State& state) {
    // kIsRate divides pivots posed by elapsed time and kInvert turns that into seconds per pivot.
    // For example, 1e6 iterations in 0.6 s give 6e7 pivots, a rate of 1e8 per second and 1e-8 s,
    // shown as 10 ns.
    state.counters["ns_per_pivot"] =
        benchmark::Counter(double(state.iterations()) * PIVOTS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

void Pose(benchmark::State& state, const char* name, bool random) {
    AnimScene& scene = Scene();
    HAnimClass* anim = scene.Peek(name);
    // Fixed seed, so the random runs visit the same frame sequence each time.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> any_frame(0.0f, FRAMES - 1.0f);
    float frame = 0.0f;
    for (auto _ : state) {
        // The sequential path advances one frame per update and wraps 599 + 1 = 600 back to 0. The
        // random path takes fractional frames anywhere in 0..599.
        frame = random ? any_frame(generator) : std::fmod(frame + 1.0f, float(FRAMES));
        scene.Tree->Anim_Update(Mat34Class::IDENTITY, anim, frame);
        // Reading the last pivot's transform keeps the update from being optimized away.
        benchmark::DoNotOptimize(scene.Tree->Get_Transform(PIVOTS - 1));
    }
    Report(state);
}

void Combo(benchmark::State& state) {
    AnimScene& scene = Scene();
    // Three equally weighted animations at the same frame, so one update samples and blends all
    // three.
    AnimBlendSetClass set(3);
    set.Set_Animation(0, scene.Peek("Body.Plain"));
    set.Set_Animation(1, scene.Peek("Body.Keyed"));
    set.Set_Animation(2, scene.Peek("Body.Delta"));
    for (int i = 0; i < 3; ++i) {
        set.Set_Weight(i, 1.0f / 3.0f);
    }
    float frame = 0.0f;
    for (auto _ : state) {
        frame = std::fmod(frame + 1.0f, float(FRAMES));
        for (int i = 0; i < 3; ++i) {
            set.Set_Frame(i, frame);
        }
        scene.Tree->Combo_Update(Mat34Class::IDENTITY, &set);
        benchmark::DoNotOptimize(scene.Tree->Get_Transform(PIVOTS - 1));
    }
    Report(state);
}

// Updates the tree with no animation, as the floor the posing benchmarks are measured against.
void Base(benchmark::State& state) {
    AnimScene& scene = Scene();
    for (auto _ : state) {
        scene.Tree->Base_Update(Mat34Class::IDENTITY);
        benchmark::DoNotOptimize(scene.Tree->Get_Transform(PIVOTS - 1));
    }
    Report(state);
}

} // namespace

BENCHMARK(Base);
BENCHMARK_CAPTURE(Pose, uncompressed_sequential, "Body.Plain", false);
BENCHMARK_CAPTURE(Pose, uncompressed_random, "Body.Plain", true);
BENCHMARK_CAPTURE(Pose, keyed_sequential, "Body.Keyed", false);
BENCHMARK_CAPTURE(Pose, keyed_random, "Body.Keyed", true);
BENCHMARK_CAPTURE(Pose, delta_sequential, "Body.Delta", false);
BENCHMARK_CAPTURE(Pose, delta_random, "Body.Delta", true);
BENCHMARK_CAPTURE(Pose, morph_sequential, "Body.Morph", false);
BENCHMARK_CAPTURE(Pose, morph_random, "Body.Morph", true);
BENCHMARK(Combo);
