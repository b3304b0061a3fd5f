// Releasing the sounds that left an audio scene, as a scene's destruction or a level's end does,
// for 1k and 10k sounds, against releasing the same sounds from a plain vector. The sounds leave
// newest first, so that the sound ID registry's own removals stay at its end and what grows with
// the count is the scene's departed list alone. Time per sound should not grow with the count.
#include "audio/audio_scene.h"
#include "audio/delayed_release.h"
#include "math/mathlib/math_lib.h"
#include "tests/audio/audio_test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using audio_test::FakeSound;

// Sounds out of every listener's reach, newest first; the caller holds one reference on each.
std::vector<FakeSound*> Make_Sounds(int count) {
    std::vector<FakeSound*> sounds(static_cast<size_t>(count));
    for (FakeSound*& sound : sounds) {
        sound = new FakeSound;
        sound->Set_Max_Distance(0.0f);
    }
    return {sounds.rbegin(), sounds.rend()};
}

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Setup(const benchmark::State&) {
    MathLibClass::Init();
    // Proxies go at once rather than to the release thread.
    Release_All_Now();
}

// 1k and 10k sounds, each run timed by hand around the releases alone.
void Release_Runs(benchmark::internal::Benchmark* benchmark) {
    benchmark->Setup(Setup)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void BM_Scene_Releases_Departed_Sounds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto* scene = new AudioSceneClass();
        for (FakeSound* sound : Make_Sounds(count)) {
            scene->Add_Sound(sound, false);
            sound->Release_Ref();
            scene->Remove_Sound(sound, false);
        }
        if (scene->Get_Departed_Count() != count) {
            state.SkipWithError("sounds did not depart");
        }
        const auto start = std::chrono::steady_clock::now();
        delete scene;
        state.SetIterationTime(Seconds_Since(start));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_Scene_Releases_Departed_Sounds)->Apply(Release_Runs);

void BM_Vector_Releases_Sounds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<FakeSound*> sounds = Make_Sounds(count);
        const auto start = std::chrono::steady_clock::now();
        for (FakeSound* sound : sounds) {
            sound->Release_Ref();
        }
        state.SetIterationTime(Seconds_Since(start));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_Vector_Releases_Sounds)->Apply(Release_Runs);

} // namespace
