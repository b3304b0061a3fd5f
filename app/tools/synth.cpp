/*
 * Produces test audio and writes it to disk as WAV files. Rising_Tone and Arpeggio build 16-bit
 * sample vectors, with Arpeggio's samples interleaved as left then right. Both scale each sample
 * through Envelope and convert it with To_Sample. Write_Wav then writes the samples behind a
 * 44-byte RIFF/WAVE header whose channel count must match how the vector was built.
 */
#include "synth.h"

#include "bytes/byte_order.h"

#include <cmath>
#include <cstdio>

namespace vn::tools {

namespace {

constexpr double PI = 3.14159265358979323846;

// Clamps to [-1, 1] before scaling, so out-of-range sums saturate instead of wrapping; 0.5 gives
// lround(16383.5) = 16384.
int16_t To_Sample(double value) {
    value = std::fmax(-1.0, std::fmin(1.0, value));
    return static_cast<int16_t>(std::lround(value * 32767.0));
}

// Linear attack over the first `attack` seconds, linear release over the last `release`.
double Envelope(double t, double length, double attack, double release) {
    // Where the attack and release ramps overlap, the smaller gain wins; for length 1, release 0.3
    // and t 0.85 the gain is 0.15 / 0.3 = 0.5.
    double gain = 1.0;
    if (t < attack) {
        gain = t / attack;
    }
    if (t > length - release) {
        gain = std::fmin(gain, (length - t) / release);
    }
    // Keeps the gain from going negative when t passes length.
    return std::fmax(gain, 0.0);
}

} // namespace

std::vector<int16_t> Rising_Tone(int rate, double seconds) {
    // Truncates toward zero, so 44100 Hz for 1.5 s gives 66150 samples.
    const int count = static_cast<int>(rate * seconds);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // Rises exponentially: 300 Hz at the start, 600 Hz halfway through, approaching 1200 Hz at
        // the end.
        double frequency = 300.0 * std::pow(4.0, t / seconds);
        // Accumulating phase instead of computing sin(2 pi f t) keeps the wave continuous while
        // the frequency changes.
        phase += 2.0 * PI * frequency / rate;
        double value = 0.7 * std::sin(phase) + 0.15 * std::sin(2.0 * phase);
        samples[static_cast<size_t>(i)] = To_Sample(0.8 * value * Envelope(t, seconds, 0.02, 0.3));
    }
    return samples;
}

std::vector<int16_t> Arpeggio(int rate, double seconds) {
    // Eighth notes at 120 beats a minute: four bars of A minor, then C major, as MIDI notes.
    static const int NOTES[2][4] = {{57, 60, 64, 69}, {60, 64, 67, 72}};
    static const int BASS[2] = {45, 48};
    const double note_length = 0.25;
    const int count = static_cast<int>(rate * seconds);
    std::vector<int16_t> samples(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // Each step is one quarter second, and the chord changes every 8 steps, which is every 2
        // seconds.
        int step = static_cast<int>(t / note_length);
        int chord = (step / 8) % 2;
        double in_note = t - step * note_length;
        // MIDI note to Hz: note 69 is 440 Hz, and note 57 is 440 * 2^(-1) = 220 Hz.
        double lead_hz = 440.0 * std::pow(2.0, (NOTES[chord][step % 4] - 69) / 12.0);
        double bass_hz = 440.0 * std::pow(2.0, (BASS[chord] - 69) / 12.0);
        // Each note decays to about e^-1.5, roughly 0.22, by the end of its quarter second.
        double lead = std::sin(2.0 * PI * lead_hz * t) * std::exp(-6.0 * in_note);
        double bass = std::sin(2.0 * PI * bass_hz * t);
        double fade = Envelope(t, seconds, 0.01, 0.05);
        // The lead moves from side to side with each note; the bass stays centred.
        double pan = (step % 2 == 0) ? 0.3 : 0.7;
        // A pan of 0.3 gives the left channel 0.7 of the lead; the left sample goes at the even
        // index.
        samples[2 * static_cast<size_t>(i)] =
            To_Sample(fade * (0.45 * lead * (1.0 - pan) + 0.25 * bass));
        samples[2 * static_cast<size_t>(i) + 1] =
            To_Sample(fade * (0.45 * lead * pan + 0.25 * bass));
    }
    return samples;
}

bool Write_Wav(const std::string& path, const std::vector<int16_t>& samples, int rate,
               int channels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    auto u32 = [&](uint32_t v) {
        uint8_t b[4];
        ByteOrder::Put_U32(b, v);
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](uint32_t v) {
        uint8_t b[2];
        ByteOrder::Put_U16(b, static_cast<uint16_t>(v));
        std::fwrite(b, 1, 2, file);
    };
    // Two bytes per 16-bit sample.
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size counts everything after this field: the 36 header bytes still to come plus the
    // data.
    u32(36 + data_size);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Byte rate, then block align, then bits per sample, as the PCM fmt chunk orders them.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint32_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(data_size);
    for (int16_t sample : samples) {
        // Writes the sample's two's-complement bit pattern.
        u16(static_cast<uint16_t>(sample));
    }
    // Reads the stream error state before fclose, so that both a write failure and a close failure
    // give false.
    bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

} // namespace vn::tools
