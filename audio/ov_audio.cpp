// The audio manager's life: construction, the disable test, start-up and shut-down.
#include "audio/ov_audio.h"

#include "audio/audio_scene.h"
#include "audio/definitions/sound_persist.h"
#include "audio/delayed_release.h"
#include "audio/playable_sound.h"
#include "audio/sounds/sound_factory_install.h"
#include "foundation/args/argument_list.h"
#include "foundation/ini/ini.h"
#include "foundation/registry/registry_key.h"
#include "win32/threads/threads.h"

#include <cstdlib>

namespace {

// Registry key whose "Disabled" DWORD turns audio off for the process when it reads 1; it is
// consulted only when -NOAUDIO is not on the command line.
constexpr const char* DISABLE_KEY = "SOFTWARE\\Orvane\\OVAudio";
// Milliseconds the destructor gives the release thread to finish, and also how long Shutdown waits
// on the timer's sync event before closing it.
constexpr uint32_t THREAD_STOP_WAIT = 20000;

// Process-wide result of the disable test. The test runs at the first Run_Disable_Test, and its
// answer stays in Audio_Disabled until Reset_Disable_Test sets both flags back.
bool Disable_Test_Pending = true;
bool Audio_Disabled = false;
// Keeps the std::atexit registration to one per process, even when several non-lite managers are
// constructed.
bool Exit_Shutdown_Registered = false;

} // namespace

// Install order: the sound makers and the save hooks come before any sound can exist.
// ExclusiveSlots receives EXCLUSIVE_SLOT_COUNT null entries. Instance is set before the volume
// setters run. A lite manager starts no sound system and gets no scene.
OVAudioClass::OVAudioClass(bool lite) : Lite(lite) {
    // The real sound classes unless a maker was installed before, and their save hooks.
    if (Factory.Create_Playable == nullptr && Factory.Create_Positional == nullptr &&
        Factory.Create_Emulated == nullptr && Factory.Find_Sound_Object == nullptr) {
        Install_Sound_Object_Factory();
    }
    SoundPersistClass::Install();
    for (int i = 0; i < EXCLUSIVE_SLOT_COUNT; ++i) {
        ExclusiveSlots.Add(nullptr);
    }
    if (!Lite) {
        AIL_startup();
        // Registered after start-up, so it runs before the sound system's own state goes.
        if (!Exit_Shutdown_Registered) {
            Exit_Shutdown_Registered = true;
            std::atexit(Shutdown_At_Exit);
        }
    }
    Instance = this;
    // Manual-reset event that starts unsignalled; Shutdown waits on it after stopping the timer,
    // then closes it.
    TimerSyncEvent = CreateEventA(nullptr, TRUE, FALSE, "OVAUDIO_TIMER_SYNC");
    Set_Sound_Effects_Volume(1.0f);
    Set_Music_Volume(1.0f);
    if (!Lite) {
        Scene = AudioSceneClass::Create();
    }
}

// Stop_Release_Thread runs before Shutdown, so objects still queued for delayed release are
// released while the sound system is still up. If Shutdown has already closed TimerSyncEvent, the
// null test below skips closing it a second time.
OVAudioClass::~OVAudioClass() {
    Switch_Music(nullptr);
    Stop_Release_Thread(THREAD_STOP_WAIT);
    Shutdown();
    Release_Page_References();
    // Instance is cleared only while it still points here, so destroying an older manager leaves a
    // newer one registered.
    if (Instance == this) {
        Instance = nullptr;
    }
    if (TimerSyncEvent != nullptr) {
        win32::Close_Object_Handle(TimerSyncEvent);
        TimerSyncEvent = nullptr;
    }
    Clear_Playlist();
    delete DefaultVolumes;
    DefaultVolumes = nullptr;
    Flush_Cache();
}

// Registered with std::atexit by the constructor of the first non-lite manager.
void OVAudioClass::Shutdown_At_Exit() {
    AIL_shutdown();
}

// The command line is checked first. The registry is read only when -NOAUDIO is absent, and a
// missing key or value (read with default 0) leaves audio on. Later calls return the stored
// answer.
bool OVAudioClass::Run_Disable_Test() {
    if (Disable_Test_Pending) {
        Disable_Test_Pending = false;
        ArgumentListClass arguments(false, false);
        if (arguments.Find_Next("-NOAUDIO") != nullptr) {
            Audio_Disabled = true;
        } else {
            RegistryKeyClass key(DISABLE_KEY, true);
            if (key.Is_Open() && key.Read_Dword("Disabled", 0) == 1) {
                Audio_Disabled = true;
            }
        }
    }
    return Audio_Disabled;
}

void OVAudioClass::Reset_Disable_Test() {
    Disable_Test_Pending = true;
    Audio_Disabled = false;
}

// The test runs even for a lite manager, so its stored result is settled, but a lite manager
// reports disabled whatever that result is.
bool OVAudioClass::Is_Audio_Disabled() const {
    bool disabled = Run_Disable_Test();
    return Lite || disabled;
}

void OVAudioClass::Install_File_Callbacks() {
    AIL_set_file_callbacks(File_Open_Callback, File_Close_Callback, File_Seek_Callback,
                           File_Read_Callback);
}

// Takes the first filter the sound system enumerates, or -1 when the enumeration yields none.
void OVAudioClass::Lookup_Filter() {
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER filter = 0;
    const char* name = nullptr;
    Filter = AIL_enumerate_filters(&next, &filter, &name) ? filter : -1;
}

// When audio is disabled, device opening and provider setup are skipped, but the file callbacks
// are still installed.
void OVAudioClass::Initialize(bool stereo, int bits, int hertz) {
    if (!Is_Audio_Disabled()) {
        Open_2D_Device(stereo, bits, hertz);
        Build_3D_Provider_List();
        Lookup_Filter();
    }
    Install_File_Callbacks();
}

void OVAudioClass::Initialize(const char* registry_key_path) {
    if (!Is_Audio_Disabled()) {
        Apply_Registry_Settings(registry_key_path);
        Lookup_Filter();
        // The volumes just applied from the registry become the base volumes.
        BaseMusicVolume = MusicVolume;
        BaseSoundEffectVolume = SoundEffectVolume;
    }
    Install_File_Callbacks();
}

// Every sound on the page gets an extra reference in the snapshot, so Stop and Leave_Scene cannot
// destroy it mid-walk. After Process_Stopped_Sounds, the page's own references are dropped and the
// page emptied; only then are the snapshot's references dropped.
void OVAudioClass::Stop_Page(int page) {
    SoundArray& sounds = Pages[page];
    // A stop may change the page; walk a snapshot of references.
    GrowArrayClass<PlayableSoundClass*> snapshot;
    for (int i = 0; i < sounds.Get_Count(); ++i) {
        sounds[i]->Add_Ref();
        snapshot.Add(sounds[i]);
    }
    for (int i = 0; i < snapshot.Get_Count(); ++i) {
        snapshot[i]->Stop(true);
        snapshot[i]->Leave_Scene();
    }
    Process_Stopped_Sounds();
    for (int i = 0; i < sounds.Get_Count(); ++i) {
        sounds[i]->Release_Ref();
    }
    sounds.Set_Count(0);
    for (int i = 0; i < snapshot.Get_Count(); ++i) {
        snapshot[i]->Release_Ref();
    }
}

// The timer goes first: it is stopped and its sync event awaited before sounds, handles and the
// device are torn down. Then page 0 is stopped, page 1 flushed and page 2 left alone.
void OVAudioClass::Shutdown() {
    if (Timer != -1) {
        AIL_stop_timer(Timer);
        AIL_release_timer_handle(Timer);
        Timer = -1;
        if (TimerSyncEvent != nullptr) {
            WaitForSingleObject(TimerSyncEvent, THREAD_STOP_WAIT);
            win32::Close_Object_Handle(TimerSyncEvent);
            TimerSyncEvent = nullptr;
        }
    }
    Switch_Music(nullptr);
    Stop_Page(0);
    Flush_Sound_Page(1);
    // The scene is gone after the first shut-down; a second one skips it.
    if (Scene != nullptr) {
        Scene->Flush();
    }
    Flush_Cache();

    Free_2D_Sound_Handles();
    Free_3D_Sound_Handles();
    Release_2D_Handles();
    Release_3D_Handles();
    Free_3D_Provider_List();

    // Deleting a null Scene does nothing, so a second Shutdown passes here harmlessly.
    delete Scene;
    Scene = nullptr;

    Close_2D_Device();
    // A lite manager never called AIL_startup, so it skips the shutdown too.
    if (!Lite) {
        AIL_shutdown();
    }
}
