#pragma once
// The sound system's calls (AIL_*) over OpenAL Soft, with the system's units: volume and pan
// 0..127 (pan 64 centre), 2D positions in milliseconds, 3D positions in bytes of mono PCM data,
// 3D coordinates with x right, y up, z forward.
//
// Every call treats a null handle and MSS_NO_HANDLE alike as "no handle": it does nothing and
// answers 0.

#include <cstddef>
#include <cstdint>

using S8 = int8_t;
using U8 = uint8_t;
using S16 = int16_t;
using U16 = uint16_t;
using S32 = int32_t;
using U32 = uint32_t;
using F32 = float;

struct MssDriver;
struct MssSample;
struct MssSample3D;
struct MssStream;

// The output driver's record. `emulated_ds` is the flag the audio manager reads after an open:
// 1 means the output is an emulation and should not be used.
struct DIG_DRIVER {
    S32 emulated_ds = 0;
    U32 rate = 0;
    U16 channels = 0;
    U16 bits = 0;
};

using HDIGDRIVER = DIG_DRIVER*;
using HSAMPLE = MssSample*;
using H3DSAMPLE = MssSample3D*;
using HSTREAM = MssStream*;
using HPROVIDER = intptr_t;
using HPROENUM = intptr_t;
using HTIMER = S32;

// The "no handle" sentinel the callers store (-1).
inline constexpr intptr_t MSS_NO_HANDLE_VALUE = -1;
template <typename H> inline H MSS_No_Handle() {
    return reinterpret_cast<H>(MSS_NO_HANDLE_VALUE);
}
template <typename H> inline bool MSS_Is_Handle(H handle) {
    return handle != nullptr && reinterpret_cast<intptr_t>(handle) != MSS_NO_HANDLE_VALUE;
}

// Enumeration cursor start.
inline constexpr HPROENUM HPROENUM_FIRST = 0;

// Preferences the audio manager sets.
inline constexpr U32 DIG_USE_WAVEOUT = 15;
inline constexpr U32 DIG_DS_USE_PRIMARY = 18;
inline constexpr U32 MSS_PREFERENCE_COUNT = 64;

// Speaker types of the 3D providers.
inline constexpr S32 AIL_3D_2_SPEAKER = 0;
inline constexpr S32 AIL_3D_HEADPHONE = 1;
inline constexpr S32 AIL_3D_SURROUND = 2;
inline constexpr S32 AIL_3D_4_SPEAKER = 3;

// WAV format tags.
inline constexpr S32 WAVE_FORMAT_PCM = 1;
inline constexpr S32 WAVE_FORMAT_IMA_ADPCM = 0x11;

// Sample status.
inline constexpr U32 SMP_FREE = 1;
inline constexpr U32 SMP_DONE = 2;
inline constexpr U32 SMP_PLAYING = 4;
inline constexpr U32 SMP_STOPPED = 8;

// Results.
inline constexpr S32 M3D_NOERR = 0;
inline constexpr S32 M3D_INTERNAL_ERR = 1;
inline constexpr S32 MSS_WAVEOUT_NOERR = 0;
inline constexpr S32 MSS_WAVEOUT_ALLOCATED = 4;
inline constexpr S32 MSS_WAVEOUT_BADFORMAT = 32;
inline constexpr S32 MSS_WAVEOUT_NODRIVER = 6;

// Filter stage for AIL_set_sample_processor.
inline constexpr S32 DP_FILTER = 1;

// The output format handed to AIL_waveOutOpen (a PCM wave format).
struct MSS_WAVEFORMAT {
    U16 format_tag = 1;
    U16 channels = 0;
    U32 samples_per_sec = 0;
    U32 avg_bytes_per_sec = 0;
    U16 block_align = 0;
    U16 bits_per_sample = 0;
};

// A PCM format of that rate, channel count and sample size, the derived fields filled in.
inline MSS_WAVEFORMAT MSS_Pcm_Format(U32 rate, U16 channels, U16 bits) {
    MSS_WAVEFORMAT format;
    format.channels = channels;
    format.samples_per_sec = rate;
    format.bits_per_sample = bits;
    format.block_align = static_cast<U16>(channels * bits / 8);
    format.avg_bytes_per_sec = rate * format.block_align;
    return format;
}

// What AIL_WAV_info reports about a WAV file in memory.
struct AILSOUNDINFO {
    S32 format = 0; // format tag: 1 PCM, 0x11 IMA ADPCM
    const void* data_ptr = nullptr;
    U32 data_len = 0; // bytes of the data chunk
    U32 rate = 0;
    S32 bits = 0; // 4 for IMA ADPCM
    S32 channels = 0;
    U32 samples = 0;    // frames
    U32 block_size = 0; // block alignment
    const void* initial_ptr = nullptr;
};

// File callbacks. The handle is pointer-sized.
using AIL_file_open_callback = U32 (*)(const char* name, uintptr_t* handle);
using AIL_file_close_callback = void (*)(uintptr_t handle);
using AIL_file_seek_callback = S32 (*)(uintptr_t handle, S32 offset, U32 origin);
using AIL_file_read_callback = U32 (*)(uintptr_t handle, void* buffer, U32 bytes);
inline constexpr U32 AIL_FILE_SEEK_BEGIN = 0;
inline constexpr U32 AIL_FILE_SEEK_CURRENT = 1;
inline constexpr U32 AIL_FILE_SEEK_END = 2;

using AILSAMPLECB = void (*)(HSAMPLE sample);
using AIL3DSAMPLECB = void (*)(H3DSAMPLE sample);
using AILSTREAMCB = void (*)(HSTREAM stream);

// ---- Start-up, lock, misc ----
void AIL_startup();
void AIL_shutdown();
void AIL_lock();
void AIL_unlock();
S32 AIL_set_preference(U32 number, S32 value);
S32 AIL_get_preference(U32 number);
const char* AIL_last_error();
S32 AIL_background();
void AIL_set_file_callbacks(AIL_file_open_callback open, AIL_file_close_callback close,
                            AIL_file_seek_callback seek, AIL_file_read_callback read);
// Parses within `length` bytes; 0 for anything but a well-formed PCM or IMA ADPCM WAV.
S32 AIL_WAV_info(const void* data, U32 length, AILSOUNDINFO* info);
void AIL_stop_timer(HTIMER timer);
void AIL_release_timer_handle(HTIMER timer);

// ---- Output driver and 2D samples ----
// 0 on success; otherwise an error code (no device, format refused).
S32 AIL_waveOutOpen(HDIGDRIVER* driver, void** wave_out, S32 device_id,
                    const MSS_WAVEFORMAT* format);
void AIL_waveOutClose(HDIGDRIVER driver);

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE sample);
void AIL_init_sample(HSAMPLE sample);
// Decodes the whole file (WAV PCM 8/16, IMA ADPCM, or MP3; told apart by content, by the name's
// extension only when the content says neither) into the layer's own memory; 1 on success.
S32 AIL_set_named_sample_file(HSAMPLE sample, const char* name, const void* data, U32 length,
                              S32 block);
void AIL_start_sample(HSAMPLE sample);
void AIL_stop_sample(HSAMPLE sample);
void AIL_resume_sample(HSAMPLE sample);
void AIL_end_sample(HSAMPLE sample);
U32 AIL_sample_status(HSAMPLE sample);
void AIL_set_sample_volume(HSAMPLE sample, S32 volume);
S32 AIL_sample_volume(HSAMPLE sample);
void AIL_set_sample_pan(HSAMPLE sample, S32 pan);
S32 AIL_sample_pan(HSAMPLE sample);
void AIL_set_sample_loop_count(HSAMPLE sample, S32 count);
S32 AIL_sample_loop_count(HSAMPLE sample);
void AIL_set_sample_ms_position(HSAMPLE sample, S32 ms);
void AIL_sample_ms_position(HSAMPLE sample, S32* total_ms, S32* current_ms);
void AIL_set_sample_playback_rate(HSAMPLE sample, S32 hertz);
S32 AIL_sample_playback_rate(HSAMPLE sample);
void AIL_set_sample_user_data(HSAMPLE sample, U32 index, intptr_t value);
intptr_t AIL_sample_user_data(HSAMPLE sample, U32 index);
void AIL_set_sample_processor(HSAMPLE sample, S32 stage, HPROVIDER filter);
void AIL_set_filter_sample_preference(HSAMPLE sample, const char* name, const void* value);
AILSAMPLECB AIL_register_EOS_callback(HSAMPLE sample, AILSAMPLECB callback);

// ---- Streams ----
HSTREAM AIL_open_stream_by_sample(HDIGDRIVER driver, HSAMPLE sample, const char* name, S32 memory);
void AIL_close_stream(HSTREAM stream);
void AIL_start_stream(HSTREAM stream);
void AIL_pause_stream(HSTREAM stream, S32 onoff);
U32 AIL_stream_status(HSTREAM stream);
void AIL_set_stream_volume(HSTREAM stream, S32 volume);
S32 AIL_stream_volume(HSTREAM stream);
void AIL_set_stream_pan(HSTREAM stream, S32 pan);
S32 AIL_stream_pan(HSTREAM stream);
void AIL_set_stream_loop_block(HSTREAM stream, S32 loop_start, S32 loop_end);
void AIL_set_stream_loop_count(HSTREAM stream, S32 count);
S32 AIL_stream_loop_count(HSTREAM stream);
void AIL_set_stream_ms_position(HSTREAM stream, S32 ms);
void AIL_stream_ms_position(HSTREAM stream, S32* total_ms, S32* current_ms);
void AIL_set_stream_playback_rate(HSTREAM stream, S32 hertz);
S32 AIL_stream_playback_rate(HSTREAM stream);
AILSTREAMCB AIL_register_stream_callback(HSTREAM stream, AILSTREAMCB callback);

// ---- 3D providers, speaker types, filters ----
S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* provider, const char** name);
S32 AIL_open_3D_provider(HPROVIDER provider);
void AIL_close_3D_provider(HPROVIDER provider);
void AIL_set_3D_speaker_type(HPROVIDER provider, S32 speaker_type);
S32 AIL_3D_speaker_type(HPROVIDER provider);
S32 AIL_enumerate_filters(HPROENUM* next, HPROVIDER* filter, const char** name);

// ---- 3D samples ----
H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER provider);
void AIL_release_3D_sample_handle(H3DSAMPLE sample);
void AIL_set_3D_user_data(H3DSAMPLE sample, U32 index, intptr_t value);
intptr_t AIL_3D_user_data(H3DSAMPLE sample, U32 index);
// Mono data, parsed within `length` and told apart as 2D files are: PCM WAV kept as it is (8 or
// 16 bits), IMA ADPCM and MP3 decoded to 16 bits; 1 on success.
S32 AIL_set_3D_sample_file(H3DSAMPLE sample, const void* data, U32 length);
void AIL_start_3D_sample(H3DSAMPLE sample);
void AIL_stop_3D_sample(H3DSAMPLE sample);
void AIL_resume_3D_sample(H3DSAMPLE sample);
void AIL_end_3D_sample(H3DSAMPLE sample);
U32 AIL_3D_sample_status(H3DSAMPLE sample);
void AIL_set_3D_sample_volume(H3DSAMPLE sample, S32 volume);
S32 AIL_3D_sample_volume(H3DSAMPLE sample);
void AIL_set_3D_sample_loop_count(H3DSAMPLE sample, U32 count);
U32 AIL_3D_sample_loop_count(H3DSAMPLE sample);
void AIL_set_3D_sample_offset(H3DSAMPLE sample, U32 offset);
U32 AIL_3D_sample_offset(H3DSAMPLE sample);
U32 AIL_3D_sample_length(H3DSAMPLE sample);
void AIL_set_3D_sample_playback_rate(H3DSAMPLE sample, S32 hertz);
S32 AIL_3D_sample_playback_rate(H3DSAMPLE sample);
void AIL_set_3D_sample_distances(H3DSAMPLE sample, F32 max_dist, F32 min_dist);
void AIL_3D_sample_distances(H3DSAMPLE sample, F32* max_dist, F32* min_dist);
void AIL_set_3D_sample_effects_level(H3DSAMPLE sample, F32 level);
F32 AIL_3D_sample_effects_level(H3DSAMPLE sample);
void AIL_set_3D_position(H3DSAMPLE sample, F32 x, F32 y, F32 z);
void AIL_3D_position(H3DSAMPLE sample, F32* x, F32* y, F32* z);
void AIL_set_3D_orientation(H3DSAMPLE sample, F32 face_x, F32 face_y, F32 face_z, F32 up_x,
                            F32 up_y, F32 up_z);
void AIL_3D_orientation(H3DSAMPLE sample, F32* face_x, F32* face_y, F32* face_z, F32* up_x,
                        F32* up_y, F32* up_z);
AIL3DSAMPLECB AIL_register_3D_EOS_callback(H3DSAMPLE sample, AIL3DSAMPLECB callback);

// ---- The layer's own controls ----
// Output of the next AIL_waveOutOpen: the default playback device (the default), or a loopback
// device that renders only when MSS_Render_Loopback is called (stereo float at `rate`).
void MSS_Use_Device_Output();
void MSS_Use_Loopback_Output(U32 rate);
// Runs one service step, then renders `frames` stereo frames (interleaved L, R) of the mix.
// Answers the frames rendered: 0 when no loopback driver is open.
U32 MSS_Render_Loopback(float* stereo, U32 frames);
// AIL_lock depth held by the calling thread.
S32 MSS_Lock_Depth();
// 1 when HRTF is on for the open driver.
S32 MSS_HRTF_Enabled();
// 1 when the open driver can send to reverb effects.
S32 MSS_Effects_Available();
// Test seams: the emulated flag the next opened driver reports; the highest rate an open accepts
// (0: no limit).
void MSS_Set_Next_Driver_Emulated(S32 flag);
void MSS_Set_Max_Open_Rate(U32 hertz);
// The playback device the next device-output open asks for, by name; null or empty: the default
// device. When none opens, the debugger output says once that sound is off.
void MSS_Set_Output_Device(const char* name);
