#pragma once
// The morph animation (model chunk 0x2C0): each channel plays whole poses taken from another
// animation at its keys; a pivot map says which channel drives each pivot.

#include "engine/animation/hanim.h"
#include "foundation/containers/array.h"

class ChunkReaderClass;
class ChunkWriterClass;
class FileClass;

class PoseKeyListClass {
public:
    struct KeyStruct {
        uint32_t Frame = 0;
        uint32_t Pose = 0;
        bool operator==(const KeyStruct& other) const {
            return Frame == other.Frame && Pose == other.Pose;
        }
    };

    void Add_Key(uint32_t frame, uint32_t pose) { Keys.Add(KeyStruct{frame, pose}); }
    // Count and cache 0; the storage goes when it held 4 keys or more.
    void Clear();
    int Get_Count() const { return Keys.Get_Count(); }
    const KeyStruct& Get_Key(int index) const { return Keys[index]; }
    // The last key at or before the frame, trying the key found last and the next first.
    int Find_Key(float frame) const;
    // The poses around a frame and the fraction between them; false without keys.
    bool Get_Pose_Pair(float frame, uint32_t& pose_a, uint32_t& pose_b, float& fraction) const;
    // Appends the keys of the current chunk (chunk length / 8 pairs) after emptying the list.
    bool Load(ChunkReaderClass& reader);
    bool Save(ChunkWriterClass& writer) const;

private:
    GrowArrayClass<KeyStruct> Keys;
    mutable int CachedKey = 0;
};

class MorphAnimClass : public HAnimClass {
public:
    static constexpr uint32_t ANIM_CHUNK = 0x2C0;
    static constexpr uint32_t HEADER_CHUNK = 0x2C1;
    static constexpr uint32_t CHANNEL_CHUNK = 0x2C2;
    static constexpr uint32_t POSE_NAME_CHUNK = 0x2C3;
    static constexpr uint32_t KEYS_CHUNK = 0x2C4;
    static constexpr uint32_t PIVOT_MAP_CHUNK = 0x2C5;
    static constexpr uint32_t HEADER_SIZE = 48;

    MorphAnimClass() = default;
    ~MorphAnimClass() override { Free_Data(); }
    MorphAnimClass(const MorphAnimClass&) = delete;
    MorphAnimClass& operator=(const MorphAnimClass&) = delete;

    // Reads chunk 0x2C0 (the reader inside it); 0 on success, 1 on failure. The tree and the
    // pose animations come from the asset manager.
    int Load(ChunkReaderClass& reader);
    int Save(ChunkWriterClass& writer) const;
    // Builds the animation from comma-separated text: a label and the pose animations' names,
    // then a frame and one pose per channel on each line. 1 when the tree is unknown.
    int Import_Text(const char* tree_name, FileClass& file);
    // Takes over count references (adds none); 1 for a null array.
    int Create_From_Poses(int count, HAnimClass** poses);
    void Add_Key(int channel, uint32_t frame, uint32_t pose);
    void Clear_Keys();
    void Rebuild_Pivot_Map();
    void Set_Name(const char* full_name);
    void Free_Data();

    const char* Get_Name() const override { return Name; }
    const char* Get_Tree_Name() const override { return TreeName; }
    const char* Get_Anim_Name() const { return AnimName; }
    int Get_Frame_Count() const override { return FrameCount; }
    float Get_Frame_Rate() const override { return FrameRate; }
    float Get_Duration() const override {
        return FrameRate != 0.0f ? FrameCount / FrameRate : 0.0f;
    }
    // A pivot whose channel has no pose animation or no key keeps the rest pose.
    void Get_Translation(Float3Class& out, int pivot, float frame) const override;
    void Get_Rotation(QuatClass& out, int pivot, float frame) const override;
    void Get_Transform(Mat34Class& out, int pivot, float frame) const override;
    bool Get_Visibility(int /*pivot*/, float /*frame*/) const override { return true; }
    int Get_Pivot_Count() const override { return PivotCount; }
    bool Has_Pivot_Motion(int /*pivot*/) const override { return true; }

    int Get_Channel_Count() const { return ChannelCount; }
    int Get_Pivot_Channel(int pivot) const { return PivotMap[pivot]; }
    HAnimClass* Peek_Pose_Animation(int channel) const { return PoseAnims[channel]; }
    const PoseKeyListClass& Peek_Keys(int channel) const { return KeyLists[channel]; }

private:
    bool Allocate(int channels, int pivots);
    // The pose animation and the key fraction for a pivot; null when the pivot stays at rest.
    const HAnimClass* Pose_Pair(int pivot, float frame, float& a, float& b, float& t) const;

    char Name[32] = {};
    char AnimName[16] = {};
    char TreeName[16] = {};
    int FrameCount = 0;
    float FrameRate = 0.0f;
    int ChannelCount = 0;
    int PivotCount = 0;
    HAnimClass** PoseAnims = nullptr;
    PoseKeyListClass* KeyLists = nullptr;
    int* PivotMap = nullptr;
};
