/*
 * Provides test doubles for the audio manager. FakeSound implements PlayableSoundClass with plain
 * fields in place of playback, and its counters record how often it was paused, resumed, stopped,
 * updated or asked for a handle. Play registers the sound with OVAudioClass's instance before
 * Request_Handle asks that instance for a 3D sample when ClassId is CLASS_POSITIONAL and a 2D
 * sample otherwise. The sound's address is written into the sample's user data so the sample leads
 * back to it. Install_Fake_Factory makes the manager create FakeSounds, and Make_Wav builds WAV
 * files whose header may misstate the data size.
 */
#pragma once
// Shared pieces of the audio tests: a sound that records what the manager asks of it, a WAV
// builder, and a manager on the sound system's loopback output.

#include "audio/ov_audio.h"
#include "audio/playable_sound.h"
#include "mss/mss.h"
#include "tests/audio/loopback_test_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

class FakeSound : public PlayableSoundClass {
public:
    // Each constructor adds one and each destructor takes one off, so a test can check that every
    // FakeSound made was destroyed.
    static inline int Live = 0;

    explicit FakeSound(int class_id = CLASS_PLAYABLE, int type = TYPE_SOUND_EFFECT,
                       float priority = 0.5f, float runtime = 0.5f)
        : ClassId(class_id), Type(type), Priority(priority), Runtime(runtime) {
        ++Live;
    }
    // The handle is freed before the object goes, so no sample keeps this address in its user
    // data.
    ~FakeSound() override {
        Free_Handle();
        --Live;
    }

    int Get_Class_Id() const override { return ClassId; }
    uint32_t Get_ID() const override { return Id; }
    int Get_Type() const override { return Type; }
    void Set_Type(int type) override { Type = type; }
    // A culled sound reports 0 whatever Priority holds, and Set_Culled(false) brings the stored
    // value back.
    float Get_Effective_Priority() const override { return Culled ? 0.0f : Priority; }
    float Get_Runtime_Priority() const override { return Runtime; }
    void Set_Priority(float priority) override { Priority = priority; }
    void Set_Runtime_Priority(float priority) override { Runtime = priority; }
    int Get_State() const override { return State; }
    int Get_Handle_Group() const override { return Group; }
    int Get_Handle_Group_Limit() const override { return GroupLimit; }
    int Get_Loop_Count() const override { return LoopCount; }
    void Set_Loop_Count(int count) override { LoopCount = count; }
    void Set_Volume(float volume) override { Volume = volume; }
    void Update_Volume() override { ++VolumeUpdates; }
    bool Is_Culled() const override { return Culled; }
    void Set_Culled(bool culled) override { Culled = culled; }
    bool Has_Handle() const override { return Sample2D != nullptr || Sample3D != nullptr; }
    // Clears user data slot 0 of whichever sample is held, undoing what Request_Handle wrote. With
    // no handle it does nothing, so a second call is harmless.
    void Free_Handle() override {
        if (Sample2D != nullptr) {
            AIL_set_sample_user_data(Sample2D, 0, 0);
            Sample2D = nullptr;
        }
        if (Sample3D != nullptr) {
            AIL_set_3D_user_data(Sample3D, 0, 0);
            Sample3D = nullptr;
        }
    }
    // HandleRequests counts every call, including those that return early with no manager or with
    // a handle already held. A sample that fails MSS_Is_Handle is not kept, and the sound stays
    // without a handle.
    void Request_Handle() override {
        ++HandleRequests;
        OVAudioClass* manager = OVAudioClass::Get_Instance();
        if (manager == nullptr || Has_Handle()) {
            return;
        }
        if (ClassId == CLASS_POSITIONAL) {
            H3DSAMPLE sample = manager->Get_3D_Sample(this);
            if (MSS_Is_Handle(sample)) {
                Sample3D = sample;
                AIL_set_3D_user_data(sample, 0, reinterpret_cast<intptr_t>(this));
            }
        } else {
            HSAMPLE sample = manager->Get_2D_Sample(this);
            if (MSS_Is_Handle(sample)) {
                Sample2D = sample;
                AIL_set_sample_user_data(sample, 0, reinterpret_cast<intptr_t>(this));
            }
        }
    }
    void Set_Buffer(SoundBufferClass* buffer) override { Buffer = buffer; }
    // The sound joins the manager's playing sounds before any sample is requested. With
    // request_handle false it plays with no handle.
    bool Play(bool request_handle) override {
        State = STATE_PLAYING;
        if (OVAudioClass* manager = OVAudioClass::Get_Instance()) {
            manager->Add_Playing_Sound(this);
        }
        if (request_handle) {
            Request_Handle();
        }
        return true;
    }
    // Only a playing sound becomes paused; on a stopped sound the call is counted but the state
    // stays.
    bool Pause() override {
        ++Pauses;
        if (State == STATE_PLAYING) {
            State = STATE_PAUSED;
        }
        return true;
    }
    bool Resume() override {
        ++Resumes;
        if (State == STATE_PAUSED) {
            State = STATE_PLAYING;
        }
        return true;
    }
    // Drops the handle in every case, but the manager hears of the stop only with notify. Fade_In
    // and Fade_Out ignore their durations and act at once.
    bool Stop(bool notify) override {
        State = STATE_STOPPED;
        ++Stops;
        Free_Handle();
        if (notify) {
            if (OVAudioClass* manager = OVAudioClass::Get_Instance()) {
                manager->Sound_Stopped(this);
            }
        }
        return true;
    }
    void Fade_In(int) override { Play(true); }
    void Fade_Out(int) override { Stop(true); }
    bool On_Frame_Update(uint32_t milliseconds) override {
        LastStep = milliseconds;
        return true;
    }
    void Enter_Scene(bool) override {}
    void Leave_Scene() override {}
    void Set_Transform(const Mat34Class&) override {}
    void Set_User_Data(RefCountedClass*, uint32_t) override {}

    int ClassId;
    int Type;
    float Priority;
    float Runtime;
    uint32_t Id = 0;
    int State = STATE_STOPPED;
    int Group = -1;
    int GroupLimit = 4;
    int LoopCount = 1;
    float Volume = 1.0f;
    bool Culled = false;
    HSAMPLE Sample2D = nullptr;
    H3DSAMPLE Sample3D = nullptr;
    SoundBufferClass* Buffer = nullptr;
    int VolumeUpdates = 0;
    int HandleRequests = 0;
    int Pauses = 0;
    int Resumes = 0;
    int Stops = 0;
    uint32_t LastStep = 0;
};

inline PlayableSoundClass* New_Playable() {
    return new FakeSound(PlayableSoundClass::CLASS_PLAYABLE);
}
inline PlayableSoundClass* New_Positional() {
    return new FakeSound(PlayableSoundClass::CLASS_POSITIONAL);
}
inline PlayableSoundClass* New_Emulated() {
    return new FakeSound(PlayableSoundClass::CLASS_EMULATED);
}

// Only sounds the manager creates after this call are FakeSounds.
inline void Install_Fake_Factory() {
    SoundFactoryStruct factory;
    factory.Create_Playable = New_Playable;
    factory.Create_Positional = New_Positional;
    factory.Create_Emulated = New_Emulated;
    OVAudioClass::Set_Sound_Factory(factory);
}

// A PCM WAV: 44-byte header and data_bytes of silence; claimed_data_bytes is what the header
// says the data chunk holds (the real size when 0).
inline std::string Make_Wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t data_bytes,
                            uint32_t claimed_data_bytes = 0) {
    // 0 means the real size. For example, Make_Wav(1, 22050, 16, 100, 4000) writes 4000 into the
    // data header and 4036 into the RIFF header, but appends only 100 bytes.
    const uint32_t claimed = claimed_data_bytes != 0 ? claimed_data_bytes : data_bytes;
    std::string out = "RIFF";
    // 36 counts the 4 bytes of WAVE, the 24-byte fmt chunk and the 8-byte data header, so the
    // value is the file size less the 8-byte RIFF header.
    Put32(out, 36 + claimed);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    // Byte rate and block align: stereo 16-bit at 22050 Hz gives 88200 bytes per second and 4
    // bytes per frame.
    Put32(out, rate * channels * bits / 8);
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, bits);
    out += "data";
    Put32(out, claimed);
    out.append(data_bytes, '\0');
    return out;
}

// A whole file of exactly total_bytes (at least 44).
inline std::string Make_Wav_Of_Size(uint16_t channels, uint32_t total_bytes) {
    // Fixes 22050 Hz and 16 bits. The data size is total_bytes - 44 in unsigned arithmetic, so
    // Make_Wav_Of_Size(2, 1044) holds 1000 bytes, which is 250 stereo frames.
    return Make_Wav(channels, 22050, 16, total_bytes - 44);
}

} // namespace audio_test
