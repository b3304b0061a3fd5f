// Mixing cost per playing voice: 2D samples through the sound-system layer against plain OpenAL
// sources playing the same data, both rendered through the layer's loopback output.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alext.h>
#include <vector>

#include "mss/mss.h"
#include "tests/mss/wav_fixture.h"

namespace {

constexpr U32 kRate = 44100;
constexpr U32 kFrames = 1024;

bool Open_Output(HDIGDRIVER* driver) {
    AIL_startup();
    MSS_Use_Loopback_Output(kRate);
    MSS_WAVEFORMAT format;
    format.channels = 2;
    format.samples_per_sec = kRate;
    format.bits_per_sample = 16;
    format.block_align = 4;
    format.avg_bytes_per_sec = kRate * 4;
    return AIL_waveOutOpen(driver, nullptr, 0, &format) == 0;
}

void Report(benchmark::State& state, int voices) {
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["time_per_voice_block"] = benchmark::Counter(
        static_cast<double>(voices),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Layer_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    HDIGDRIVER driver = nullptr;
    if (!Open_Output(&driver)) {
        state.SkipWithError("no loopback output");
        return;
    }
    std::string file = vn::test::Pcm_Wav(vn::test::Sine(440, 22050, 22050, 1), 22050, 1, 16);
    for (int i = 0; i < voices; ++i) {
        HSAMPLE s = AIL_allocate_sample_handle(driver);
        AIL_set_named_sample_file(s, "v.wav", file.data(), static_cast<U32>(file.size()), 0);
        AIL_set_sample_loop_count(s, 0);
        AIL_set_sample_pan(s, (i * 37) % 128);
        AIL_set_sample_volume(s, 127 / voices + 1);
        AIL_start_sample(s);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        MSS_Render_Loopback(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, voices);
    AIL_shutdown();
}

void BM_Plain_OpenAL_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    HDIGDRIVER driver = nullptr;
    if (!Open_Output(&driver)) {
        state.SkipWithError("no loopback output");
        return;
    }
    auto pcm = vn::test::Sine(440, 22050, 22050, 1);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), 22050);
    std::vector<ALuint> sources(voices);
    alGenSources(voices, sources.data());
    for (int i = 0; i < voices; ++i) {
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(sources[i], AL_POSITION, (i % 3) - 1.0f, 0, -1);
        alSourcef(sources[i], AL_GAIN, 1.0f / voices);
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        MSS_Render_Loopback(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, voices);
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(1, &buffer);
    AIL_shutdown();
}

} // namespace

BENCHMARK(BM_Layer_Voices)->Arg(16)->Arg(64);
BENCHMARK(BM_Plain_OpenAL_Voices)->Arg(16)->Arg(64);
