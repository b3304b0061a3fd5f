/*
 * One manager per process, reachable through Get_Instance once constructed. Sounds are made
 * through the installed SoundFactoryStruct, and their buffers come from a cache of named buffers
 * spread over hashed buckets; each creator hands back a sound holding the caller's reference.
 * Playing sounds are kept on PAGE_COUNT pages, with the active page set directly or through a
 * push/pop stack. The device, sample handle pools, 3D provider list, scene and cache belong to the
 * manager; Shutdown tears them down, and the destructor calls it as well. Category volumes and
 * enables can be loaded from and saved to the registry.
 */
#pragma once
// The audio manager: one per process. Starts the sound system, opens the output device, owns the
// 2D and 3D sample handles and hands them to sounds by priority, creates sounds through the
// buffer cache, keeps the pages of playing sounds, runs the frame update, keeps the settings in
// the registry, the category volumes and enables, the background music and a playlist.

#include "audio/sound_factory.h"
#include "foundation/containers/array.h"
#include "foundation/containers/pod_array.h"
#include "foundation/strings/pooled_string.h"
#include "mss/mss.h"
#include "mss/mss_providers.h"
#include "win32/types.h"

#include <cstdint>

class AudioSceneClass;
class FileClass;
class FileProviderClass;
class INIClass;
class Mat34Class;
class PlayableSoundClass;
class SoundBufferClass;
class RefCountedClass;

class OVAudioClass {
public:
    using SoundEndedCallback = void (*)(PlayableSoundClass* sound, uintptr_t user_value);
    using TextCallback = void (*)(PlayableSoundClass* sound, const PooledStringClass& text,
                                  uintptr_t user_value);
    // Engine sync time minus its previous value, in milliseconds.
    using SyncStepSource = uint32_t (*)();

    // Pages is indexed 0 to PAGE_COUNT - 1. Shutdown stops page 0, flushes page 1 and leaves page
    // 2.
    static constexpr int PAGE_COUNT = 3;
    // The constructor fills ExclusiveSlots with this many null entries.
    static constexpr int EXCLUSIVE_SLOT_COUNT = 100;
    // The buffer cache is an array of this many buckets, each a growable list of name/buffer
    // entries.
    static constexpr int CACHE_BUCKET_COUNT = 256;
    // Threshold priority of a requester that is not a sound effect (the float 0x47C34FF3).
    static constexpr float NON_EFFECT_PRIORITY = 99999.9f;

    // A lite manager skips AIL_startup, the atexit hook and the scene, and Is_Audio_Disabled
    // returns true for it.
    explicit OVAudioClass(bool lite = false);
    virtual ~OVAudioClass();
    OVAudioClass(const OVAudioClass&) = delete;
    OVAudioClass& operator=(const OVAudioClass&) = delete;

    // Null until a manager is constructed; the destructor of the manager it points to sets it back
    // to null.
    static OVAudioClass* Get_Instance() { return Instance; }

    // ---- Life ----
    void Initialize(bool stereo, int bits, int hertz);
    // When audio is not disabled, applies the registry settings, looks up the filter and copies
    // the music and effect volumes into the base volumes. The file callbacks are installed in
    // either case.
    void Initialize(const char* registry_key_path);
    void Shutdown();
    // True for a lite manager, for -NOAUDIO on the command line, or for a registry "Disabled"
    // value of 1. The test itself runs once per process.
    bool Is_Audio_Disabled() const;

    // ---- Output device and handles ----
    int Open_2D_Device(const MSS_WAVEFORMAT& format);
    int Open_2D_Device(bool stereo, int bits, int hertz);
    bool Close_2D_Device();
    bool Close_3D_Provider();
    void Release_2D_Handles();
    void Reallocate_2D_Handles();
    void Release_3D_Handles();
    void Reallocate_3D_Handles();
    void Free_2D_Sound_Handles();
    void Free_3D_Sound_Handles();
    void Reassign_2D_Handles();
    void Reassign_3D_Handles();
    HSAMPLE Get_2D_Sample(const PlayableSoundClass* sound);
    H3DSAMPLE Get_3D_Sample(const PlayableSoundClass* sound);
    int Count_Group_Handles(const PlayableSoundClass* sound) const;
    PlayableSoundClass* Peek_2D_Sample_Sound(int index) const;
    PlayableSoundClass* Peek_3D_Sample_Sound(int index) const;
    // The 3D creators use this to choose between the positional and the emulated maker; a buffer
    // that fails it gets an emulated sound.
    static bool Is_3D_Capable(const SoundBufferClass* buffer);
    HDIGDRIVER Get_Driver() const { return Driver; }
    HPROVIDER Get_3D_Provider() const { return Provider3D; }
    int Get_2D_Sample_Count() const { return Samples2D.Get_Count(); }
    int Get_3D_Sample_Count() const { return Samples3D.Get_Count(); }
    uint32_t Get_Playback_Rate() const { return PlaybackRate; }
    int Get_Playback_Bits() const { return PlaybackBits; }
    bool Get_Playback_Stereo() const { return PlaybackStereo; }

    // ---- Sound creation (a new sound holding the caller's reference, or null) ----
    PlayableSoundClass* Create_Sound_Effect(FileClass* file, const char* name);
    PlayableSoundClass* Create_Sound_Effect(const char* file_name);
    PlayableSoundClass* Create_Sound_Effect(const char* name, const uint8_t* data, uint32_t size);
    PlayableSoundClass* Create_3D_Sound(FileClass* file, const char* name, int type_hint = 0);
    PlayableSoundClass* Create_3D_Sound(const char* file_name, int type_hint = 0);
    PlayableSoundClass* Create_3D_Sound(const char* name, const uint8_t* data, uint32_t size,
                                        int type_hint = 0);
    // Looks the definition up by id. A definition that is missing or of any class other than the
    // sound definition class gives null.
    PlayableSoundClass* Create_Sound(uint32_t definition_id, RefCountedClass* user_object = nullptr,
                                     uint32_t user_value = 0, int type_hint = 0);
    PlayableSoundClass* Create_Sound(const char* definition_name,
                                     RefCountedClass* user_object = nullptr,
                                     uint32_t user_value = 0, int type_hint = 0);
    // Follows the same lookup and creation path as Create_Sound.
    PlayableSoundClass* Create_Continuous_Sound(uint32_t definition_id,
                                                RefCountedClass* user_object = nullptr,
                                                uint32_t user_value = 0, int type_hint = 0);
    PlayableSoundClass* Create_Continuous_Sound(const char* definition_name,
                                                RefCountedClass* user_object = nullptr,
                                                uint32_t user_value = 0, int type_hint = 0);
    // Makes the sound, sets its transform, enters it into the scene and drops the creation
    // reference. Returns the sound's id, or 0 when no sound was made.
    uint32_t Create_Instant_Sound(uint32_t definition_id, const Mat34Class& transform,
                                  RefCountedClass* user_object = nullptr, uint32_t user_value = 0,
                                  int type_hint = 0);
    uint32_t Create_Instant_Sound(const char* definition_name, const Mat34Class& transform,
                                  RefCountedClass* user_object = nullptr, uint32_t user_value = 0,
                                  int type_hint = 0);
    // Returns false when audio is disabled or no sound was made. Otherwise the sound plays once
    // and neither the caller nor the manager keeps a reference to it.
    bool Simple_Play_2D_Sound_Effect(const char* file_name, float priority, float volume);
    bool Simple_Play_2D_Sound_Effect(FileClass* file, float priority, float volume);
    LogicalSoundClass* Create_Logical_Sound();
    LogicalListenerClass* Create_Logical_Listener();
    // Uses the provider set here, else the global Current_File_Provider, and gives null with
    // neither. Hand the file back through Return_File.
    FileClass* Get_File(const char* name);
    void Return_File(FileClass* file);
    void Set_File_Provider(FileProviderClass* provider) { FileProvider = provider; }
    FileProviderClass* Get_File_Provider() const { return FileProvider; }
    // Null when no finder is installed in the factory.
    PlayableSoundClass* Find_Sound_Object(uint32_t id) const;

    // ---- Playing sounds ----
    void Add_Playing_Sound(PlayableSoundClass* sound);
    bool Sound_Stopped(PlayableSoundClass* sound);
    bool Is_Sound_Playing(const PlayableSoundClass* sound) const;
    PlayableSoundClass* Get_Playing_Sound(int index) const;
    int Get_Playing_Sound_Count() const { return Pages[ActivePage].Get_Count(); }
    int Get_Page_Sound_Count(int page) const { return Pages[page].Get_Count(); }
    int Get_Active_Sound_Page() const { return ActivePage; }
    void Set_Active_Sound_Page(int index);
    void Push_Active_Sound_Page(int index);
    void Pop_Active_Sound_Page();
    void Flush_Sound_Page(int index);
    void Flush_Sound_Pages();
    // Backed by ExclusiveSlots, which holds EXCLUSIVE_SLOT_COUNT entries from construction.
    bool Acquire_Exclusive_Slot(PlayableSoundClass* sound, int slot_id);
    void Release_Exclusive_Slot(PlayableSoundClass* sound, int slot_id);
    void Register_Sound_Ended_Callback(SoundEndedCallback callback, uintptr_t user_value);
    void Remove_Sound_Ended_Callback(SoundEndedCallback callback);
    void Register_Text_Callback(TextCallback callback, uintptr_t user_value);
    void Remove_Text_Callback(TextCallback callback);
    void Send_Text_Notification(PlayableSoundClass* sound, const PooledStringClass& text);
    void Frame_Update(uint32_t milliseconds);
    void Process_Stopped_Sounds();
    void Give_Handle_To_Waiting_Sound();
    AudioSceneClass* Peek_Scene() const { return Scene; }

    // ---- Providers ----
    void Build_3D_Provider_List();
    void Free_3D_Provider_List();
    bool Select_3D_Provider(const char* name, HPROVIDER provider);
    bool Select_3D_Provider(const char* name);
    bool Select_3D_Provider(int index);
    bool Select_3D_Provider_By_Type(int type);
    bool Select_3D_Provider_By_Type(MssProviderType type);
    int Find_3D_Provider_By_Type(int type) const;
    int Find_3D_Provider_By_Type(MssProviderType type) const;
    int Get_3D_Provider_Count() const { return Providers.Get_Count(); }
    // Name and handle of the record at the index (null / 0 outside the list).
    const char* Get_3D_Provider_Name(int index) const;
    HPROVIDER Get_3D_Provider_Handle(int index) const;
    const char* Get_3D_Provider_Name() const { return Provider3DName; }
    float Get_3D_Effects_Level() const { return EffectsLevel3D; }
    void Set_Speaker_Type(int type);
    int Get_Speaker_Type() const { return SpeakerType; }
    HPROVIDER Get_Filter() const { return Filter; }

    // ---- Settings ----
    bool Load_Registry_Settings(const char* key_path, PooledStringClass& device_name, bool& stereo,
                                int& bits, int& hertz, bool& sound_enabled, bool& music_enabled,
                                bool& dialog_enabled, bool& cinematic_enabled, float& sound_volume,
                                float& music_volume, float& dialog_volume, float& cinematic_volume,
                                int& speaker_type);
    bool Save_Registry_Settings(const char* key_path, const char* device_name, bool stereo,
                                int bits, int hertz, bool sound_enabled, bool music_enabled,
                                bool dialog_enabled, bool cinematic_enabled, float sound_volume,
                                float music_volume, float dialog_volume, float cinematic_volume,
                                int speaker_type);
    bool Save_Registry_Settings(const char* key_path);
    bool Apply_Registry_Settings(const char* key_path);
    void Get_Default_Volumes(int& music, int& sound, int& dialog, int& cinematic);

    // ---- Volumes and enables ----
    void Set_Music_Volume(float volume);
    void Set_Sound_Effects_Volume(float volume);
    void Set_Dialog_Volume(float volume);
    void Set_Cinematic_Volume(float volume);
    void Set_Current_Music_Volume(float volume);
    void Set_Current_Sound_Effects_Volume(float volume);
    float Get_Music_Volume() const { return MusicVolume; }
    float Get_Sound_Effects_Volume() const { return SoundEffectVolume; }
    float Get_Base_Music_Volume() const { return BaseMusicVolume; }
    float Get_Base_Sound_Effects_Volume() const { return BaseSoundEffectVolume; }
    float Get_Dialog_Volume() const { return DialogVolume; }
    float Get_Cinematic_Volume() const { return CinematicVolume; }
    // Current volume of a category (0 music, 1 sound effects, 2 dialog, 3 cinematic), else 1.
    float Get_Category_Volume(int type) const;
    void Allow_Music(bool allow);
    void Allow_Sound_Effects(bool allow);
    void Allow_Dialog(bool allow);
    void Allow_Cinematic_Sound(bool allow);
    bool Is_Music_Allowed() const { return MusicEnabled; }
    bool Are_Sound_Effects_Allowed() const { return SoundEffectsEnabled; }
    bool Is_Dialog_Allowed() const { return DialogEnabled; }
    bool Is_Cinematic_Sound_Allowed() const { return CinematicEnabled; }
    void Temporarily_Disable_Audio(bool disable);
    void Enable_All(bool enable) { AllEnabled = enable; }

    // ---- Fade, music, playlist ----
    void Duck_Volumes();
    void Restore_Volumes();
    void Update_Volume_Fade();
    int Get_Fade_State() const { return FadeState; }
    void Switch_Music(const char* file_name);
    void Fade_Music(const char* file_name, int fade_out_ms, int fade_in_ms);
    PlayableSoundClass* Peek_Music() const { return Music; }
    const char* Get_Music_File_Name() const { return MusicFileName; }
    void Add_To_Playlist(uint32_t value, const char* file_name);
    void Clear_Playlist();
    uint32_t Get_Playlist_Entry(int index, PooledStringClass& file_name) const;
    int Get_Playlist_Count() const { return Playlist.Get_Count(); }

    // ---- Buffers and cache ----
    SoundBufferClass* Find_Cached_Buffer(const char* name);
    bool Cache_Buffer(SoundBufferClass* buffer, const char* name);
    SoundBufferClass* Create_Sound_Buffer(FileClass& file, const char* name, bool is_3d);
    SoundBufferClass* Create_Sound_Buffer(const uint8_t* data, uint32_t size, const char* name,
                                          bool is_3d);
    SoundBufferClass* Get_Sound_Buffer(const char* name, bool is_3d);
    SoundBufferClass* Get_Sound_Buffer(FileClass& file, const char* name, bool is_3d);
    void Flush_Cache();
    // CachedBytes, below, holds the current total.
    bool Free_Cache_Space(int32_t bytes);
    int32_t Get_Cached_Bytes() const { return CachedBytes; }
    int Get_Cache_Entry_Count() const;
    int32_t Get_2D_Memory_Limit() const { return MemoryLimit2D; }
    int32_t Get_3D_Memory_Limit() const { return MemoryLimit3D; }

    // ---- Sound-system file callbacks ----
    static U32 File_Open_Callback(const char* name, uintptr_t* handle);
    static void File_Close_Callback(uintptr_t handle);
    static S32 File_Seek_Callback(uintptr_t handle, S32 offset, U32 origin);
    static U32 File_Read_Callback(uintptr_t handle, void* buffer, U32 bytes);

    // ---- Seams ----
    // How sounds, definitions' sounds and logical objects are made; see sound_factory.h.
    static void Set_Sound_Factory(const SoundFactoryStruct& factory) { Factory = factory; }
    static const SoundFactoryStruct& Get_Sound_Factory() { return Factory; }
    // The engine's frame clock; without one the step is 0.
    static void Set_Sync_Step_Source(SyncStepSource source) { SyncStep = source; }
    // The engine's sync-time step now (0 without a source).
    static uint32_t Get_Sync_Step() { return SyncStep != nullptr ? SyncStep() : 0; }
    // For tests: the disable test runs afresh at its next use.
    static void Reset_Disable_Test();

private:
    // One entry in the 3D provider list: the sound system's handle and a name.
    struct ProviderRecord {
        HPROVIDER Provider;
        char* Name;
    };
    // Declares its own copy, assignment and destructor, so copying an entry goes through those
    // members rather than copying members one by one.
    struct CacheEntry {
        char* Name = nullptr;
        SoundBufferClass* Buffer = nullptr;
        CacheEntry() = default;
        CacheEntry(const CacheEntry& other);
        CacheEntry& operator=(const CacheEntry& other);
        ~CacheEntry();
        bool operator==(const CacheEntry& other) const;
    };
    struct PlaylistEntry {
        PooledStringClass Name;
        uint32_t Value = 0;
        bool operator==(const PlaylistEntry& other) const;
    };
    struct SoundEndedEntry {
        SoundEndedCallback Callback;
        uintptr_t UserValue;
    };
    struct TextEntry {
        TextCallback Callback;
        uintptr_t UserValue;
    };
    using SoundArray = GrowArrayClass<PlayableSoundClass*>;

    // Static, so the answer is shared by every manager in the process.
    static bool Run_Disable_Test();
    static void Remove_At(SoundArray& array, int index);
    static void Shutdown_At_Exit();
    void Install_File_Callbacks();
    void Lookup_Filter();
    void Allocate_2D_Handles();
    void Allocate_3D_Handles();
    void Empty_2D_Pool();
    void Empty_3D_Pool();
    void Stop_Page(int page);
    // Drops the references the pages still hold (shut-down leaves page 2 alone).
    void Release_Page_References();
    void Update_Category_Sounds(int type);
    bool* Category_Enable(int type);
    void Allow_Category(int type, bool allow);
    PlayableSoundClass* Create_From_Definition(class DefinitionClass* definition,
                                               RefCountedClass* user_object, uint32_t user_value,
                                               int type_hint);
    uint32_t Start_Instant_Sound(PlayableSoundClass* sound, const Mat34Class& transform);
    PlayableSoundClass* Create_3D_Sound_With_Buffer(SoundBufferClass* buffer, int type_hint);
    PlayableSoundClass* New_Music_Sound(const char* file_name);

    // Shared by all managers: the current manager, the sound makers and the engine clock source.
    static inline OVAudioClass* Instance = nullptr;
    // Starts zeroed. The constructor installs the real makers only while all four checked makers
    // are still null, so a factory set beforehand survives.
    static inline SoundFactoryStruct Factory{};
    static inline SyncStepSource SyncStep = nullptr;

    // Output format defaults: 44100 Hz, 16 bits, stereo.
    uint32_t PlaybackRate = 44100;
    int32_t PlaybackBits = 16;
    bool PlaybackStereo = true;
    float MusicVolume = 1.0f;
    float SoundEffectVolume = 1.0f;
    // Base volumes start at 1 and are overwritten by the current music and effect volumes after
    // registry initialisation.
    float BaseMusicVolume = 1.0f;
    float BaseSoundEffectVolume = 1.0f;
    float DialogVolume = 1.0f;
    float CinematicVolume = 1.0f;
    // Sample handle counts for the 2D and 3D pools, 16 each by default.
    int32_t Handle2DCount = 16;
    int32_t Handle3DCount = 16;
    int32_t MemoryLimit2D = 20000;
    int32_t MemoryLimit3D = 200000;
    // -1 means no timer. Shutdown stops and releases the timer only when this differs from -1,
    // then sets it back to -1.
    HTIMER Timer = -1;
    bool MusicEnabled = true;
    bool DialogEnabled = true;
    bool CinematicEnabled = true;
    bool SoundEffectsEnabled = true;
    // Set by Enable_All.
    bool AllEnabled = true;
    FileProviderClass* FileProvider = nullptr;
    // The current background music sound, read by Peek_Music and cleared through
    // Switch_Music(nullptr) during teardown.
    PlayableSoundClass* Music = nullptr;
    PooledStringClass MusicFileName;
    bool SavedMusicEnabled = true;
    bool SavedDialogEnabled = true;
    bool SavedCinematicEnabled = true;
    bool SavedSoundEffectsEnabled = true;
    // Callback lists, each entry pairing a function with the user value it was registered with.
    PodGrowArrayClass<SoundEndedEntry> SoundEndedCallbacks;
    PodGrowArrayClass<TextEntry> TextCallbacks;
    // Owned: created by a non-lite constructor and deleted by Shutdown, which leaves it null.
    AudioSceneClass* Scene = nullptr;
    // Index into Pages; Get_Playing_Sound_Count reads the count of this page.
    int32_t ActivePage = 0;
    // Earlier active pages saved by Push_Active_Sound_Page for Pop_Active_Sound_Page.
    GrowArrayClass<int> PageStack;
    HDIGDRIVER Driver = nullptr;
    HPROVIDER Provider3D = 0;
    // -1 when Lookup_Filter found no filter.
    HPROVIDER Filter = -1;
    // Records of the 3D provider list, built by Build_3D_Provider_List and released by
    // Free_3D_Provider_List.
    GrowArrayClass<ProviderRecord*> Providers;
    PooledStringClass Provider3DName;
    int32_t SpeakerType = 0;
    GrowArrayClass<HSAMPLE> Samples2D;
    GrowArrayClass<H3DSAMPLE> Samples3D;
    // One array per page. Stop_Page takes the page's references out of its array and releases
    // them.
    SoundArray Pages[PAGE_COUNT];
    SoundArray StoppedList;
    SoundArray ExclusiveSlots;
    // Buckets of name/buffer entries searched by Find_Cached_Buffer and emptied by Flush_Cache.
    GrowArrayClass<CacheEntry> Cache[CACHE_BUCKET_COUNT];
    int32_t CachedBytes = 0;
    GrowArrayClass<PlaylistEntry> Playlist;
    float EffectsLevel3D = 0.0f;
    float FadeDuration = 0.5f;
    int32_t FadeState = 0;
    float FadeTimeLeft = 0.0f;
    // Owned: deleted by the destructor.
    INIClass* DefaultVolumes = nullptr;
    // Created by the constructor. Closed either by Shutdown, when a timer was running, or by the
    // destructor; whichever closes it first nulls it.
    HANDLE TimerSyncEvent = nullptr;
    // Fixed at construction.
    bool Lite;
};
