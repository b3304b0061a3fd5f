// Mixing cost per playing voice: 2D samples through the sound-system layer against plain OpenAL
// sources playing the same data (22050 Hz, mono or stereo, on a 44100 Hz output), both rendered
// through the layer's loopback output in blocks of 1024 frames. BM_Empty_Output is the cost of a
// block with no voice, which both sides pay. Each run checks that its voices are heard.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alext.h>
#include <cmath>
#include <vector>

#include "mss/mss.h"
#include "tests/mss/wav_fixture.h"

namespace {

// Each timed iteration renders FRAMES stereo frames at RATE, so one iteration is one block and the
// item count is in frames.
constexpr U32 RATE = 44100;
constexpr U32 DATA_RATE = 22050;
constexpr U32 FRAMES = 1024;

// Starts the layer and picks the loopback output before the open, so the 16-bit stereo format at
// RATE is opened on it; true only when AIL_waveOutOpen returns 0.
bool Open_Output(HDIGDRIVER* driver) {
    AIL_startup();
    MSS_Use_Loopback_Output(RATE);
    const MSS_WAVEFORMAT format = MSS_Pcm_Format(RATE, 2, 16);
    return AIL_waveOutOpen(driver, nullptr, 0, &format) == 0;
}

// Renders blocks for the benchmark's loop; false when the last block is silent.
bool Render_Blocks(benchmark::State& state) {
    // One reused block of FRAMES interleaved stereo floats, 2048 values.
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        MSS_Render_Loopback(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
    // Only the last rendered block is measured: any non-zero sample makes the sum of squares
    // positive, and with no iterations the buffer stays all zero and the result is false.
    double energy = 0;
    for (float v : out) {
        energy += double(v) * v;
    }
    return energy > 0;
}

// kIsIterationInvariantRate multiplies the voice count by the iterations and divides by the time,
// and kInvert flips that to time per voice and block; e.g. 64 voices over 1000 blocks in 0.5 s
// gives 128000 per second, shown as about 7.8 µs.
void Report(benchmark::State& state, int voices, bool heard) {
    if (!heard) {
        state.SkipWithError("the voices were not heard");
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
    state.counters["time_per_voice_block"] = benchmark::Counter(
        static_cast<double>(voices),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Empty_Output(benchmark::State& state) {
    HDIGDRIVER driver = nullptr;
    if (!Open_Output(&driver)) {
        state.SkipWithError("no loopback output");
        return;
    }
    // Silence is expected with no voice, so the heard result is not checked.
    Render_Blocks(state);
    state.SetItemsProcessed(state.iterations() * FRAMES);
    AIL_shutdown();
}

void BM_Layer_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    HDIGDRIVER driver = nullptr;
    if (!Open_Output(&driver)) {
        state.SkipWithError("no loopback output");
        return;
    }
    std::string file = vn::test::Pcm_Wav(vn::test::Sine(440, DATA_RATE, DATA_RATE, channels),
                                         DATA_RATE, channels, 16);
    // Every voice gets its own handle on the same in-memory WAV image; the pan (i * 37) % 128
    // gives 0, 37, 74, 111, 20 for i = 0 to 4, and the volume 127 / voices + 1 is 8 for 16 voices
    // and 2 for 64.
    for (int i = 0; i < voices; ++i) {
        HSAMPLE s = AIL_allocate_sample_handle(driver);
        AIL_set_named_sample_file(s, "v.wav", file.data(), static_cast<U32>(file.size()), 0);
        AIL_set_sample_loop_count(s, 0);
        AIL_set_sample_pan(s, (i * 37) % 128);
        AIL_set_sample_volume(s, 127 / voices + 1);
        AIL_start_sample(s);
    }
    bool heard = Render_Blocks(state);
    Report(state, voices, heard);
    AIL_shutdown();
}

void BM_Plain_OpenAL_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    HDIGDRIVER driver = nullptr;
    if (!Open_Output(&driver)) {
        state.SkipWithError("no loopback output");
        return;
    }
    auto pcm = vn::test::Sine(440, DATA_RATE, DATA_RATE, channels);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size in bytes is the element count times two, matching the 16-bit formats.
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * 2), DATA_RATE);
    // All sources share the one buffer; x cycles through -1, 0 and 1, and the gain 1 / voices is
    // 0.0625 for 16 voices.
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
    bool heard = Render_Blocks(state);
    Report(state, voices, heard);
    // Sources are deleted before the buffer they still reference, since OpenAL refuses to delete a
    // buffer in use, and both before AIL_shutdown.
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(1, &buffer);
    AIL_shutdown();
}

// Four runs per benchmark: 16 and 64 voices, each in mono and in stereo.
void Voice_Counts(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"voices", "channels"});
    for (int channels : {1, 2}) {
        for (int voices : {16, 64}) {
            bench->Args({voices, channels});
        }
    }
}

} // namespace

BENCHMARK(BM_Empty_Output);
BENCHMARK(BM_Layer_Voices)->Apply(Voice_Counts);
BENCHMARK(BM_Plain_OpenAL_Voices)->Apply(Voice_Counts);
