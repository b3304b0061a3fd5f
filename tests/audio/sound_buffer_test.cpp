// Sound buffers and the buffer cache: memory or stream by size, statistics, names, cache lookups.
#include "audio/ov_audio.h"
#include "audio/sound_buffer.h"
#include "audio_test_support.h"
#include "foundation/files/file_provider.h"
#include "foundation/files/win32_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using audio_test::Make_Wav;
using audio_test::Make_Wav_Of_Size;

// Fixture for the buffer tests; every test must finish with MSS_Lock_Depth back at zero, which
// TearDown checks.
class SoundBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        OVAudioClass::Reset_Disable_Test();
        audio_test::Install_Fake_Factory();
    }
    void TearDown() override { EXPECT_EQ(MSS_Lock_Depth(), 0); }
    // Writes the bytes to a temp file under the given name, opens it through Win32FileClass and
    // returns what Create_Sound_Buffer gives; the caller holds one reference and must release it.
    SoundBufferClass* Buffer_For(OVAudioClass& audio, const std::string& bytes, const char* name,
                                 bool is_3d) {
        std::string path = dir.Write(name, bytes);
        Win32FileClass file;
        file.Set_Name(path.c_str());
        return audio.Create_Sound_Buffer(file, name, is_3d);
    }
    vn::test::TempDir dir;
};

// The limit counts the whole file: 20000 bytes for a 2D buffer and 200000 for a 3D one stay in
// memory, and one byte more streams. A streamed buffer has no raw buffer and is not 3D capable,
// but its bytes still count as cached.
TEST_F(SoundBuffers, SizeLimitChoosesMemoryOrStream) {
    struct Case {
        uint32_t size;
        bool is_3d;
        bool streams;
    };
    const Case cases[] = {
        {20000, false, false}, {20001, false, true}, {200000, true, false}, {200001, true, true}};
    for (const Case& c : cases) {
        // A fresh manager per case, so the cached byte count covers this one buffer only.
        OVAudioClass audio(true);
        SoundBufferClass* buffer =
            Buffer_For(audio, Make_Wav_Of_Size(1, c.size), "size.wav", c.is_3d);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->Is_Streaming(), c.streams) << c.size;
        EXPECT_EQ(buffer->Get_Raw_Length(), c.size);
        EXPECT_EQ(buffer->Get_Raw_Buffer() == nullptr, c.streams);
        EXPECT_EQ(buffer->Get_Rate(), 22050);
        EXPECT_EQ(buffer->Get_Type(), 1);
        EXPECT_EQ(OVAudioClass::Is_3D_Capable(buffer), !c.streams);
        EXPECT_EQ(audio.Get_Cached_Bytes(), int32_t(c.size));
        EXPECT_STREQ(buffer->Get_Filename(), "size.wav");
        buffer->Release_Ref();
    }
}

TEST_F(SoundBuffers, DurationCountsTheHeaderAndTruncates) {
    OVAudioClass audio(true);
    // 176400 data bytes at 44100 Hz, stereo, 16 bits is one second. With the 44 header bytes,
    // 176444 / 176400 * 1000 is about 1000.25, truncated to 1000.
    std::string wav = Make_Wav(2, 44100, 16, 176400);
    SoundBufferClass* buffer = audio.Create_Sound_Buffer(
        reinterpret_cast<const uint8_t*>(wav.data()), uint32_t(wav.size()), "second.wav", false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Get_Duration(), 1000);
    EXPECT_EQ(buffer->Get_Channels(), 2);
    EXPECT_EQ(buffer->Get_Bits(), 16);
    buffer->Release_Ref();
}

TEST_F(SoundBuffers, ShortAndDamagedFilesAreHandledSafely) {
    struct Case {
        std::string bytes;
        int32_t type;
        int32_t duration;
    };
    // A header that claims 100000 data bytes over 1000 real ones: the statistics come from the
    // header, the duration from the bytes there are.
    const Case cases[] = {
        {"RIFF\x10", 17, 0},
        {Make_Wav(1, 22050, 16, 1000).substr(0, 30), 17, 0},
        {Make_Wav(1, 22050, 16, 1000, 100000), 1, int32_t(1044.0 / 44100 * 1000)},
        {std::string(64, '\xff'), 17, 0},
    };
    // Every load succeeds, even on damaged bytes; type 17 marks an unreadable header, with rate 0
    // and no 3D use. The third case gives (1000 + 44) / 44100 * 1000, truncated to 23 ms.
    for (const Case& c : cases) {
        SoundBufferClass buffer;
        ASSERT_TRUE(buffer.Load_From_Memory(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                            uint32_t(c.bytes.size())));
        // A buffer loaded from memory without a name reports this default name.
        EXPECT_STREQ(buffer.Get_Filename(), "unknown.wav");
        EXPECT_EQ(buffer.Get_Type(), c.type);
        EXPECT_EQ(buffer.Get_Duration(), c.duration);
        if (c.type == 17) {
            EXPECT_EQ(buffer.Get_Rate(), 0);
            EXPECT_FALSE(OVAudioClass::Is_3D_Capable(&buffer));
        }
    }
    // A streamed file shorter than its 4096-byte header window.
    StreamSoundBufferClass stream;
    // 100 data bytes plus the 44-byte header make the 144-byte raw length, though the header
    // claims 50000.
    std::string path = dir.Write("tiny.wav", Make_Wav(1, 11025, 8, 100, 50000));
    Win32FileClass file;
    file.Set_Name(path.c_str());
    EXPECT_TRUE(stream.Load_From_File(file));
    EXPECT_EQ(stream.Get_Raw_Length(), 144u);
    EXPECT_EQ(stream.Get_Rate(), 11025);
    // Loading from the file leaves it closed again.
    EXPECT_FALSE(file.Is_Open());
}

TEST_F(SoundBuffers, CacheFindsNamesWithoutRegardToCase) {
    OVAudioClass audio(true);
    SoundBufferClass* first =
        Buffer_For(audio, Make_Wav(1, 22050, 16, 500), "Shield_On.wav", false);
    ASSERT_NE(first, nullptr);
    // The lookup ignores case and adds a reference of its own.
    SoundBufferClass* found = audio.Find_Cached_Buffer("SHIELD_ON.WAV");
    EXPECT_EQ(found, first);
    EXPECT_EQ(first->Num_Refs(), 3); // creator, cache, lookup
    EXPECT_EQ(audio.Find_Cached_Buffer("other.wav"), nullptr);
    // A null name finds nothing.
    EXPECT_EQ(audio.Find_Cached_Buffer(nullptr), nullptr);
    found->Release_Ref();

    // Free_Cache_Space only drops buffers nobody else holds.
    SoundBufferClass* second = Buffer_For(audio, Make_Wav(1, 22050, 16, 900), "b.wav", false);
    second->Release_Ref();
    EXPECT_EQ(audio.Get_Cache_Entry_Count(), 2);
    // Only the 944 bytes of the unheld buffer can go, short of the 5000 asked for, so the call
    // returns false. The held 544-byte buffer (500 + 44) stays.
    EXPECT_FALSE(audio.Free_Cache_Space(5000));
    EXPECT_EQ(audio.Get_Cache_Entry_Count(), 1);
    EXPECT_EQ(audio.Get_Cached_Bytes(), 544);
    // Flushing drops the cache's reference, which leaves only the creator's.
    audio.Flush_Cache();
    EXPECT_EQ(audio.Get_Cached_Bytes(), 0);
    EXPECT_EQ(first->Num_Refs(), 1);
    first->Release_Ref();
}

TEST_F(SoundBuffers, MissingFilesGiveNoBufferOrAnEmulatedSound) {
    OVAudioClass audio(false);
    // A missing file yields no buffer and no effect, yet Create_3D_Sound still returns an emulated
    // sound with no buffer behind it.
    EXPECT_EQ(audio.Get_Sound_Buffer("does_not_exist.wav", true), nullptr);
    EXPECT_EQ(audio.Create_Sound_Effect("does_not_exist.wav"), nullptr);
    PlayableSoundClass* sound = audio.Create_3D_Sound("does_not_exist.wav", 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Get_Class_Id(), PlayableSoundClass::CLASS_EMULATED);
    sound->Release_Ref();

    std::string mono = Make_Wav(1, 22050, 16, 2000);
    auto data = reinterpret_cast<const uint8_t*>(mono.data());
    struct Case {
        int hint;
        int class_id;
    };
    // The same mono data becomes a positional sound with hint 2 and an emulated one with hint 4.
    for (Case c : {Case{2, PlayableSoundClass::CLASS_POSITIONAL},
                   Case{4, PlayableSoundClass::CLASS_EMULATED}}) {
        PlayableSoundClass* s =
            audio.Create_3D_Sound("mono.wav", data, uint32_t(mono.size()), c.hint);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Get_Class_Id(), c.class_id);
        s->Release_Ref();
    }
}

TEST_F(SoundBuffers, FileCallbacksGoThroughTheManagersProvider) {
    uintptr_t handle = 0;
    // Without a live manager, open returns 0.
    EXPECT_EQ(OVAudioClass::File_Open_Callback("x.wav", &handle), 0u); // no manager
    OVAudioClass audio(true);
    std::string path = dir.Write("cb.bin", "0123456789");
    ASSERT_EQ(OVAudioClass::File_Open_Callback(path.c_str(), &handle), 1u);
    // Seeking to 3 before the end of the 10-byte file gives 7, so the next read returns "789".
    EXPECT_EQ(OVAudioClass::File_Seek_Callback(handle, -3, AIL_FILE_SEEK_END), 7);
    char text[4] = {};
    EXPECT_EQ(OVAudioClass::File_Read_Callback(handle, text, 3), 3u);
    EXPECT_STREQ(text, "789");
    EXPECT_EQ(OVAudioClass::File_Seek_Callback(handle, 2, AIL_FILE_SEEK_BEGIN), 2);
    // Origin 7 is neither begin nor end, so it seeks from the current position: 2 + 1 = 3.
    EXPECT_EQ(OVAudioClass::File_Seek_Callback(handle, 1, 7), 3); // other origins: current
    OVAudioClass::File_Close_Callback(handle);
    EXPECT_EQ(OVAudioClass::File_Open_Callback(dir.File("none").c_str(), &handle), 0u);
    // Reading through handle 0 returns no bytes.
    EXPECT_EQ(OVAudioClass::File_Read_Callback(0, text, 3), 0u);
}

} // namespace
