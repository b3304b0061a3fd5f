#pragma once
// The audible 2D sound and base of every sound the audio manager plays. A sound keeps its play
// state itself (start time, position, loops) and plays by the clock while it holds no sample;
// when the manager lends it a sample it binds a handle wrapper and pushes its whole state in.

#include "audio/sounds/sound_object_base.h"

#include <cstdint>

class ChunkReaderClass;
class ChunkWriterClass;
class PersistObjectFactoryClass;
class PooledStringClass;
class SoundBufferClass;
class SoundDefinitionClass;
class SoundHandleBaseClass;

// What the persistence code installs: the factory each class reports and the bodies of the
// sound classes' Save and Load (without them Save and Load answer true and do nothing).
struct SoundPersistHooksStruct {
    PersistObjectFactoryClass* Playable_Factory = nullptr;   // 0x30001
    PersistObjectFactoryClass* Reverb_Factory = nullptr;     // 0x30002
    PersistObjectFactoryClass* Positional_Factory = nullptr; // 0x30003 (also the listener's)
    PersistObjectFactoryClass* Emulated_Factory = nullptr;   // 0x30004
    bool (*Save)(PlayableSoundClass& sound, ChunkWriterClass& writer) = nullptr;
    bool (*Load)(PlayableSoundClass& sound, ChunkReaderClass& reader) = nullptr;
};

// What the definition code installs so that a sound made from a definition can make its
// logical sound and announce its display text.
struct SoundDefinitionHooksStruct {
    // A new logical sound (count 1) or null.
    SoundObjectBaseClass* (*Create_Logical_Sound)(SoundDefinitionClass* definition) = nullptr;
    // The display text, or null for none.
    const PooledStringClass* (*Get_Display_Text)(const SoundDefinitionClass* definition) = nullptr;
};

class PlayableSoundClass : public SoundObjectBaseClass {
public:
    // Class ids (Get_Class_Id). The reverb sound answers CLASS_EMULATED; the manager also
    // treats CLASS_REVERB as a 2D-sample class.
    static constexpr int CLASS_PLAYABLE = 1;
    static constexpr int CLASS_POSITIONAL = 2;
    static constexpr int CLASS_LISTENER = 3;
    static constexpr int CLASS_EMULATED = 4;
    static constexpr int CLASS_REVERB = 5;
    // Categories.
    static constexpr int TYPE_MUSIC = 0;
    static constexpr int TYPE_SOUND_EFFECT = 1;
    static constexpr int TYPE_DIALOG = 2;
    static constexpr int TYPE_CINEMATIC = 3;
    // States.
    static constexpr int STATE_STOPPED = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 2;
    // Fade modes.
    static constexpr int FADE_NONE = 0;
    static constexpr int FADE_IN = 1;
    static constexpr int FADE_OUT = 2;
    // Delay before a buffer given up by a sound is released.
    static constexpr uint32_t BUFFER_RELEASE_DELAY = 2000;

    PlayableSoundClass();
    // The copy operation: the source's settings, buffer, state and transforms.
    PlayableSoundClass(const PlayableSoundClass& source);
    PlayableSoundClass& operator=(const PlayableSoundClass& source);
    ~PlayableSoundClass() override;

    PlayableSoundClass* As_Playable_Sound() override { return this; }
    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    bool On_Frame_Update(uint32_t milliseconds) override;
    void Set_Position(const Float3Class& position) override;
    Float3Class Get_Position() const override { return Transform.Get_Translation(); }
    void Set_Listener_Transform(const Mat34Class& transform) override;
    void Set_Transform(const Mat34Class& transform) override;
    Mat34Class Get_Transform() const override { return Transform; }
    void Set_Culled(bool culled) override;
    bool Is_Culled() const override { return Culled; }
    // Clearing the proxy (the scene let the sound go) also forgets the scene.
    void Set_Scene_Proxy(CulledSoundClass* proxy) override;
    void Enter_Scene(bool start_playing) override;
    // Nothing when the sound is in no scene.
    void Leave_Scene() override;
    void Set_Max_Distance(float distance) override;
    float Get_Max_Distance() const override { return MaxDistance; }

    virtual int Get_Class_Id() const { return CLASS_PLAYABLE; }
    virtual int Get_Type() const { return Type; }
    virtual void Set_Type(int type) { Type = type; }
    // False only when the exclusive slot is held by a sound of higher priority.
    virtual bool Play(bool request_handle = true);
    virtual bool Pause();
    virtual bool Resume();
    virtual bool Stop(bool report = true);
    // Ignored unless ms is below the duration.
    virtual void Seek(uint32_t milliseconds);
    virtual int Get_State() const { return State; }
    virtual void Fade_Out(int milliseconds);
    virtual void Fade_In(int milliseconds);
    virtual uint32_t Get_Start_Time() const { return StartTime; }
    virtual int Get_Exclusive_Slot() const { return ExclusiveSlot; }
    virtual void Set_Exclusive_Slot(int id) { ExclusiveSlot = id; }
    // The buffer's file name, or null.
    virtual const char* Get_File_Name() const;
    virtual bool Is_Playing() const { return State == STATE_PLAYING; }
    virtual float Get_Pan();
    virtual void Set_Pan(float pan);
    virtual float Get_Volume();
    virtual void Set_Volume(float volume);
    // Re-applies the volume (after a category volume changed).
    virtual void Update_Volume();
    virtual int Get_Loop_Count() const { return LoopCount; }
    virtual int Get_Loops_Left() const { return LoopsLeft; }
    virtual void Set_Loop_Count(int count);
    virtual float Get_Effective_Priority() const { return Priority; }
    virtual float Get_Priority() const { return Priority; }
    virtual void Set_Priority(float priority);
    virtual float Get_Runtime_Priority() const { return RuntimePriority; }
    virtual void Set_Runtime_Priority(float priority) { RuntimePriority = priority; }
    virtual int Get_Playback_Rate();
    virtual void Set_Playback_Rate(int hertz);
    virtual float Get_Pitch_Factor() const { return PitchFactor; }
    virtual void Set_Pitch_Factor(float factor);
    virtual uint32_t Get_Duration() const { return Duration; }
    virtual uint32_t Get_Play_Position() const { return PlayPosition; }
    virtual void Set_Play_Position(uint32_t milliseconds) { Seek(milliseconds); }
    virtual void Seek_Fraction(float fraction);
    virtual void Set_Start_Offset(float fraction) { StartOffset = fraction; }
    virtual float Get_Start_Offset() const { return StartOffset; }
    virtual void Set_Dirty(bool dirty) { Dirty = dirty; }
    virtual bool Is_Dirty() const { return Dirty; }
    virtual void Set_Definition(SoundDefinitionClass* definition) { Definition = definition; }
    virtual SoundDefinitionClass* Peek_Definition() const { return Definition; }
    // Takes over the other sound's play state and settings (the reverb companion's frame step).
    virtual void Copy_Play_State(PlayableSoundClass& source);
    virtual void Remove_Reverb();
    virtual void Add_Reverb();
    // The companion, made when there is none.
    virtual ReverbSoundClass* Get_Reverb();
    // Current volume times the category volume of the type.
    virtual float Get_Effective_Volume() const;
    virtual void Set_Current_Volume(float volume);
    virtual void Update_Fade();
    virtual SoundHandleBaseClass* Peek_Handle() const { return Handle; }
    // Whether the sound holds a handle (what the manager asks).
    virtual bool Has_Handle() const { return Handle != nullptr; }
    // Wraps the sample (an HSAMPLE, or an H3DSAMPLE for the 3D classes; -1 none) and
    // initialises it from the sound's state.
    virtual void Bind_Handle(intptr_t sample);
    virtual void Free_Handle();
    virtual void Init_Handle();
    virtual void Request_Handle();
    // The buffer with a reference for the caller.
    virtual SoundBufferClass* Get_Buffer() const;
    virtual SoundBufferClass* Peek_Buffer() const { return Buffer; }
    virtual void Set_Buffer(SoundBufferClass* buffer);
    virtual void On_Loop() {}
    virtual void Update_Play_Position();
    virtual void On_End();

    // Handle groups as the manager reads them.
    virtual int Get_Handle_Group() const { return HandleGroup; }
    virtual int Get_Handle_Group_Limit() const { return HandleGroupLimit; }
    void Set_Handle_Group(int group, int limit) {
        HandleGroup = group;
        HandleGroupLimit = limit;
    }

    // True without an exclusive slot, else whether the manager gave this sound the slot.
    bool Claim_Exclusive_Slot();

    float Get_Current_Volume() const { return CurrentVolume; }
    int Get_Fade_Mode() const { return FadeMode; }
    uint32_t Get_Fade_Time_Left() const { return FadeTimeLeft; }
    uint32_t Get_Fade_Length() const { return FadeLength; }
    const Mat34Class& Peek_Transform() const { return Transform; }
    const Mat34Class& Peek_Previous_Transform() const { return PreviousTransform; }
    const Mat34Class& Peek_Listener_Transform() const { return ListenerTransform; }
    ReverbSoundClass* Peek_Reverb() const { return Reverb; }
    SoundObjectBaseClass* Peek_Logical_Sound() const { return LogicalSound; }

    static void Set_Persist_Hooks(const SoundPersistHooksStruct& hooks) { PersistHooks = hooks; }
    static const SoundPersistHooksStruct& Get_Persist_Hooks() { return PersistHooks; }
    static void Set_Definition_Hooks(const SoundDefinitionHooksStruct& hooks) {
        DefinitionHooks = hooks;
    }
    static const SoundDefinitionHooksStruct& Get_Definition_Hooks() { return DefinitionHooks; }

    // Float 0..1 to the sound system's 0..127 (truncated; clamped first, so that a value from a
    // save or a product above 1 never leaves the range) and back.
    static int32_t To_Miles_Level(float value) {
        return static_cast<int32_t>(Clamp_Unit(value) * 127.0f);
    }
    static float From_Miles_Level(int32_t value) { return float(value) * (1.0f / 127.0f); }
    // Clamp to 0..1: values >= 1 give 1, values that are not > 0 (NaN too) give 0.
    static float Clamp_Unit(float value);

protected:
    // The copy operation behind the copy constructor, assignment and Add_Reverb.
    void Copy_From(const PlayableSoundClass& source);
    // Frees the handle in the destructor (without virtual dispatch).
    void Destroy_Handle();
    // Stops and releases the reverb companion.
    void Drop_Reverb();
    void Leave_Scene_Of(bool is_static);
    // The steps every class's handle takes. Request: a 2D or 3D sample from the manager, bound
    // through Bind_Handle. Bind: a new wrapper (a 3D one, or a stream or 2D one by the buffer)
    // on the sample, then Init_Handle. Prepare opens Init_Handle: the play position brought up
    // to date (the end of the last pass may free the handle), the buffer and the duration; false
    // when no handle is left. Start closes it: pitch, start with the loops left when playing,
    // the play position and the user data.
    void Request_Sample(bool three_d);
    void Bind_Sample(intptr_t sample, bool three_d);
    bool Prepare_Handle();
    void Start_Prepared_Handle();

    SoundHandleBaseClass* Handle = nullptr;
    uint32_t StartTime = 0;
    int32_t State = STATE_STOPPED;
    int32_t Type = TYPE_SOUND_EFFECT;
    int32_t FadeMode = FADE_NONE;
    uint32_t FadeTimeLeft = 0;
    uint32_t FadeLength = 0;
    int32_t ExclusiveSlot = 0;
    SoundBufferClass* Buffer = nullptr;
    float RuntimePriority = 0.0f;
    float Priority = 0.5f;
    float CurrentVolume = 1.0f;
    float Volume = 1.0f;
    float Pan = 0.5f;
    int32_t LoopCount = 1;
    int32_t LoopsLeft = 0;
    int32_t HandleGroupLimit = 4;
    int32_t HandleGroup = -1;
    uint32_t Duration = 0;
    uint32_t PlayPosition = 0;
    float StartOffset = 0.0f;
    float PitchFactor = 1.0f;
    Mat34Class ListenerTransform;
    Mat34Class Transform;
    Mat34Class PreviousTransform;
    bool Culled = true;
    bool Dirty = true;
    float MaxDistance = 1.0f;
    ReverbSoundClass* Reverb = nullptr;
    SoundDefinitionClass* Definition = nullptr;
    SoundObjectBaseClass* LogicalSound = nullptr;

private:
    friend class SoundPersistClass;
    static inline SoundPersistHooksStruct PersistHooks{};
    static inline SoundDefinitionHooksStruct DefinitionHooks{};
};
