/*
 * Picks a decoder from a file's first bytes, falling back to its name, and decodes whole files
 * held in memory into 16-bit PCM with it. Decode_Sound goes through Choose_Codec, so whole-file
 * loading and streaming choose codecs by the same rule.
 */
#include "mss/sound_file.h"

#include <cstring>
#include <strings.h>

#include "mss/mp3.h"
#include "mss/wav.h"

namespace vn::mss {

namespace {

// Case-insensitive suffix test: "SONG.WAV" matches ".wav", and a name shorter than the extension
// never matches.
bool Has_Extension(const char* name, const char* extension) {
    if (name == nullptr) {
        return false;
    }
    size_t n = std::strlen(name);
    size_t e = std::strlen(extension);
    return n >= e && strcasecmp(name + n - e, extension) == 0;
}

} // namespace

// Content is checked before the name, so a misnamed file still decodes by what it holds.
SoundCodec Choose_Codec(const uint8_t* head, size_t length, const char* name) {
    if (head != nullptr && Looks_Like_Wav(head, length)) {
        return SoundCodec::Wav;
    }
    if (head != nullptr && Looks_Like_Mp3(head, length)) {
        return SoundCodec::Mp3;
    }
    if (Has_Extension(name, ".wav")) {
        return SoundCodec::Wav;
    }
    if (Has_Extension(name, ".mp3")) {
        return SoundCodec::Mp3;
    }
    return SoundCodec::Unknown;
}

bool Decode_Sound(const uint8_t* data, size_t length, const char* name, DecodedSound* out) {
    *out = DecodedSound{};
    if (data == nullptr || length == 0) {
        return false;
    }
    bool ok = false;
    switch (Choose_Codec(data, length, name)) {
    case SoundCodec::Wav: {
        WavInfo info;
        ok = Decode_Wav(data, length, &info, &out->pcm);
        out->channels = info.channels;
        out->rate = info.rate;
        break;
    }
    case SoundCodec::Mp3:
        ok = Decode_Mp3(data, length, &out->pcm, &out->channels, &out->rate);
        break;
    case SoundCodec::Unknown:
        break;
    }
    // A codec failure, a zero rate or empty PCM resets out, so callers never see a partial result.
    if (!ok || out->rate == 0 || out->pcm.empty()) {
        *out = DecodedSound{};
        return false;
    }
    return true;
}

} // namespace vn::mss
