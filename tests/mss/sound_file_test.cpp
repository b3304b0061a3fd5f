// The one rule that picks a sound's decoder: content first, the name only when the content says
// neither.
#include <gtest/gtest.h>

#include <string>

#include "mss/sound_file.h"
#include "tests/mss/wav_fixture.h"

using vn::mss::Choose_Codec;
using vn::mss::SoundCodec;

namespace {

// Each case pairs a file's leading bytes with a name. A complete WAV header beats a .mp3 name, and
// an ID3 tag or a valid frame header beats .wav. A frame sync with an impossible bit rate or
// reserved version, and a RIFF file of another form, give Unknown. Only unrecognized content falls
// back to the extension, which matches in any case, while a bare "wav" counts as no extension.
TEST(SoundFile, ContentDecidesBeforeTheName) {
    // A whole 16-frame mono 16-bit file of 76 bytes, so the content rule sees a complete header.
    const std::string wav = vn::test::Pcm_Wav(vn::test::Sine(440, 8000, 16, 1), 8000, 1, 16);
    struct Case {
        std::string head;
        const char* name;
        SoundCodec expected;
    } cases[] = {
        {wav, "tone.mp3", SoundCodec::Wav},
        {wav, nullptr, SoundCodec::Wav},
        {std::string("ID3\x04\0\0\0\0\0\0", 10), "tone.wav", SoundCodec::Mp3},
        {"\xFF\xFB\x90\x64", "tone.wav", SoundCodec::Mp3},      // MPEG-1 layer III frame
        {"\xFF\xF3\x48\xC4", "music.bin", SoundCodec::Mp3},     // MPEG-2 layer III frame
        {"\xFF\xFF\xFF\xFF", "noise.bin", SoundCodec::Unknown}, // sync, but no such bit rate
        {"\xFF\xEB\x90\x64", "noise.bin", SoundCodec::Unknown}, // sync, reserved version
        {std::string("RIFF\x10\0\0\0AVI ", 12), "clip.bin", SoundCodec::Unknown},
        {"garbage!", "noise.mp3", SoundCodec::Mp3},
        {"garbage!", "NOISE.WAV", SoundCodec::Wav},
        {"garbage!", "noise.ogg", SoundCodec::Unknown},
        {"garbage!", "wav", SoundCodec::Unknown},
        {"garbage!", nullptr, SoundCodec::Unknown},
        {"", "short.mp3", SoundCodec::Mp3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.name ? c.name : "(no name)") << ", " << c.head.size() << " bytes");
        EXPECT_EQ(
            Choose_Codec(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size(), c.name),
            c.expected);
    }
}

// Garbage, a WAV cut 40 bytes in (inside the data chunk header, after the 12-byte RIFF head and
// the 24-byte fmt chunk) and 4096 zero bytes must each fail under every name. Channels starts at 7
// so the first failure shows Decode_Sound clearing the result; the shared object must then stay
// cleared.
TEST(SoundFile, UnknownOrDamagedDataIsNotDecoded) {
    vn::mss::DecodedSound sound;
    sound.channels = 7;
    const std::string cut =
        vn::test::Pcm_Wav(vn::test::Sine(440, 8000, 64, 1), 8000, 1, 16).substr(0, 40);
    for (const std::string& data : {std::string("garbage!"), cut, std::string(4096, '\0')}) {
        for (const char* name : {"x.wav", "x.mp3", "x.bin"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(vn::mss::Decode_Sound(reinterpret_cast<const uint8_t*>(data.data()),
                                               data.size(), name, &sound));
            EXPECT_EQ(sound.channels, 0);
            EXPECT_TRUE(sound.pcm.empty());
        }
    }
}

} // namespace
