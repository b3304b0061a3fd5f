#pragma once
// The audio scene: the sounds that exist in the world, a culling proxy for each, and every frame
// the set of sounds the listeners can hear. Moving and logical sounds are filed in grids, static
// sounds in a box tree. It also runs the hearing test of the logical listeners and saves and
// loads its static sounds.
//
// A removed proxy goes to the delayed-release service without its sound: the scene keeps the
// sound's reference for the same delay and drops it on its own thread, at the first frame update
// after the delay (or when the scene is destroyed). A sound the game can still find by ID is so
// never destroyed on the release thread.

#include "audio/scene/audio_culling.h"
#include "foundation/containers/multi_list.h"
#include "foundation/containers/pod_array.h"
#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

#include <cstdint>

class AudibleSoundInfoClass;
class ChunkReaderClass;
class ChunkWriterClass;
class CulledSoundClass;
class LogicalListenerClass;
class LogicalSoundClass;
class PositionalListenerClass;
class SoundObjectBaseClass;
class SoundParentClass;

class AudioSceneClass {
public:
    using CreatorType = AudioSceneClass* (*)();

    // Save chunks.
    static constexpr uint32_t CHUNK_BOUNDS = 256;
    static constexpr uint32_t CHUNK_STATIC_SOUNDS = 257;
    static constexpr uint8_t MICRO_BOUNDS_MIN = 1;
    static constexpr uint8_t MICRO_BOUNDS_MAX = 2;
    // Largest object extent of the grids.
    static constexpr float GRID_LARGEST_EXTENT = 100.0f;
    // Delay before a removed proxy and its sound are released.
    static constexpr uint32_t PROXY_RELEASE_DELAY = 2000;
    // Logical listeners processed per Collect_Logical_Sounds at most.
    static constexpr int MAX_LOGICAL_LISTENERS = 4;

    AudioSceneClass();
    // Drops both listeners, leaves the logical listeners outside any scene, destroys the
    // culling systems and empties the lists.
    virtual ~AudioSceneClass();
    AudioSceneClass(const AudioSceneClass&) = delete;
    AudioSceneClass& operator=(const AudioSceneClass&) = delete;

    virtual void Re_Partition(const Float3Class& min, const Float3Class& max);
    virtual void Collect_Logical_Sounds(int listener_count);
    virtual void Attach_Listener_To_Object(SoundParentClass* object, int bone_index);
    virtual void Set_Listener_Position(const Float3Class& position);
    virtual void Get_Listener_Position(Float3Class& position) const;
    virtual void Set_Listener_Transform(const Mat34Class& transform);
    virtual Mat34Class Get_Listener_Transform() const;
    virtual PositionalListenerClass* Peek_2nd_Listener() const { return SecondListener; }
    virtual void Set_2nd_Listener(PositionalListenerClass* listener);
    virtual void Flush();
    virtual void Update_Sound_Proxy(CulledSoundClass* proxy);
    virtual void Add_Sound(SoundObjectBaseClass* sound, bool start_playing);
    virtual void Remove_Sound(SoundObjectBaseClass* sound, bool stop_playing);
    virtual void Add_Static_Sound(SoundObjectBaseClass* sound, bool start_playing);
    virtual void Remove_Static_Sound(SoundObjectBaseClass* sound, bool stop_playing);
    virtual void Add_Logical_Sound(LogicalSoundClass* sound, bool single_shot);
    virtual void Remove_Logical_Sound(LogicalSoundClass* sound, bool single_shot,
                                      bool remove_from_list);
    virtual void Add_Logical_Listener(LogicalListenerClass* listener);
    virtual void Remove_Logical_Listener(LogicalListenerClass* listener);
    virtual void On_Frame_Update(uint32_t milliseconds);
    // The main listener rebinds to the new 3D provider.
    virtual void On_Provider_Changed();
    virtual bool Is_Logical_Sound_In_Scene(LogicalSoundClass* sound, bool single_shot) const;
    virtual bool Save_Static_Sounds(ChunkWriterClass& writer);
    virtual bool Load_Static_Sounds(ChunkReaderClass& reader);
    // Prepends a record for every sound within reach of the listener.
    virtual void Collect_Audible_Sounds(SoundObjectBaseClass* listener, ObjectListClass& out);

    bool Is_Sound_In_Scene(SoundObjectBaseClass* sound) const;
    bool Save(ChunkWriterClass& writer);
    bool Load(ChunkReaderClass& reader);

    PositionalListenerClass* Peek_Listener() const { return Listener; }
    const Float3Class& Get_Bounds_Min() const { return BoundsMin; }
    const Float3Class& Get_Bounds_Max() const { return BoundsMax; }
    bool Is_Loading() const { return Loading; }
    // Inspection.
    const ObjectListClass& Peek_Audible_List() const { return AudibleList; }
    const ObjectListClass& Peek_Dynamic_List() const { return DynamicList; }
    const ObjectListClass& Peek_Static_List() const { return StaticList; }
    const ObjectListClass& Peek_Continuous_List() const { return ContinuousList; }
    const ObjectListClass& Peek_Single_Shot_List() const { return SingleShotList; }
    const ObjectListClass& Peek_Logical_Listener_List() const { return LogicalListenerList; }
    // Sounds that left the scene and wait for their release.
    int Get_Departed_Count() const { return Departed.Get_Count(); }

    // The scene stamps shared by every scene.
    static uint32_t Get_Stamp_Counter() { return StampCounter; }
    static uint32_t Get_Previous_Stamp() { return PreviousStamp; }

    // The fast distance estimate: largest + 11/32 middle + 1/4 smallest coordinate difference.
    static float Fast_Distance(const Float3Class& a, const Float3Class& b);

    // The listener transform of a listener at position facing target: the camera look-at frame
    // (which looks down its -Z axis) turned into the sound frame (X forward, Y left, Z up) the
    // listener code reads, as an attached sound turns its camera's frame.
    static Mat34Class Listener_Look_At(const Float3Class& position, const Float3Class& target,
                                       float roll);

    // A new scene: the installed creator's, or a plain AudioSceneClass.
    static AudioSceneClass* Create();
    static CreatorType Set_Creator(CreatorType creator) {
        CreatorType previous = Creator;
        Creator = creator;
        return previous;
    }

private:
    void Add_To(SoundObjectBaseClass* sound, bool start_playing, bool is_static);
    void Remove_From(SoundObjectBaseClass* sound, bool stop_playing, bool is_static);
    // Queues a removed proxy for release; its sound's reference moves to the departed list.
    void Release_Proxy(CulledSoundClass* proxy);
    // Drops the departed sounds whose delay has passed (every one with all set).
    void Release_Departed_Sounds(bool all);

    // A sound that left the scene, with the reference its proxy held, and its release time.
    struct DepartedSound {
        SoundObjectBaseClass* Sound;
        uint32_t Due;
    };

    PositionalListenerClass* Listener = nullptr;
    PositionalListenerClass* SecondListener = nullptr;
    ObjectListClass AudibleList;
    ObjectListClass DynamicList;
    ObjectListClass StaticList;
    ObjectListClass ContinuousList;
    ObjectListClass SingleShotList;
    ObjectListClass LogicalListenerList;
    AudioGridCullerClass LogicalGrid;
    AudioGridCullerClass DynamicGrid;
    AudioBoxTreeCullerClass StaticTree;
    Float3Class BoundsMin{-500.0f, -500.0f, -500.0f};
    Float3Class BoundsMax{500.0f, 500.0f, 500.0f};
    bool Loading = false;
    // In removal order, so the due ones come first.
    PodGrowArrayClass<DepartedSound> Departed;

    static inline uint32_t StampCounter = 1;
    static inline uint32_t PreviousStamp = 0;
    static inline CreatorType Creator = nullptr;
};
