#pragma once
// The uncompressed animation (model chunk 0x200): per pivot up to seven motion channels with
// one value per frame, and a visibility bit channel.

#include "engine/animation/anim_tracks.h"
#include "engine/animation/tree_anim.h"

class HTree;

class PivotMotionClass {
public:
    static constexpr int MOTION_KINDS = 7;

    PivotMotionClass() = default;
    PivotMotionClass(const PivotMotionClass&) = delete;
    PivotMotionClass& operator=(const PivotMotionClass&) = delete;
    ~PivotMotionClass();

    // Kinds 0-2 translation x, y, z; 3-5 kept, never evaluated; 6 the rotation quaternion.
    AnimTrackClass* Motion[MOTION_KINDS] = {};
    FlagTrackClass* Visibility = nullptr;
};

// Splits a frame into the whole frame at or below it (rounded from x - 0.499999), the fraction
// and the next frame (0 past the last frame).
struct FrameSplitStruct {
    int64_t Frame;
    int64_t Next;
    float Fraction;
};
FrameSplitStruct Split_Frame(float frame, int frame_count);

class UncompressedAnimClass : public TreeAnimClass {
public:
    static constexpr uint32_t ANIM_CHUNK = 0x200;
    static constexpr uint32_t HEADER_CHUNK = 0x201;
    static constexpr uint32_t CHANNEL_CHUNK = 0x202;
    static constexpr uint32_t BIT_CHANNEL_CHUNK = 0x203;
    static constexpr uint32_t PIVOT_COUNTED_VERSION = 0x30000;

    UncompressedAnimClass() : TreeAnimClass(HEADER_CHUNK) {}
    ~UncompressedAnimClass() override { Free_Data(); }

    void Get_Translation(Float3Class& out, int pivot, float frame) const override;
    void Get_Rotation(QuatClass& out, int pivot, float frame) const override;
    void Get_Transform(Mat34Class& out, int pivot, float frame) const override;
    bool Get_Visibility(int pivot, float frame) const override;
    bool Has_Pivot_Motion(int pivot) const override;
    bool Has_X_Channel(int pivot) const override { return Has_Kind(pivot, 0); }
    bool Has_Y_Channel(int pivot) const override { return Has_Kind(pivot, 1); }
    bool Has_Z_Channel(int pivot) const override { return Has_Kind(pivot, 2); }
    bool Has_Rotation_Channel(int pivot) const override { return Has_Kind(pivot, 6); }
    bool Has_Visibility_Channel(int pivot) const override;

protected:
    void Free_Data() override;
    int Load_Channels(ChunkReaderClass& reader, const HTree& tree, const uint8_t* header) override;

private:
    bool Add_Channel(AnimTrackClass* track, bool old_layout);
    bool Add_Bit_Channel(FlagTrackClass* track, bool old_layout);
    bool Has_Kind(int pivot, int kind) const;
    const PivotMotionClass* Peek_Motion(int pivot) const;

    PivotMotionClass* Pivots = nullptr;
};
