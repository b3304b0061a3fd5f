/*
 * Declares the compressed animation type and the per-pivot storage for its channels.
 * CompressedAnimClass owns an array of CompressedPivotClass, one per tree pivot, and each pivot
 * owns at most one track per slot. The Has_*_Channel queries and all the samplers read through
 * these slots.
 */
#pragma once
// The compressed animation (model chunk 0x280): per pivot X, Y, Z and rotation channels, all
// time-coded (flavour 0) or all adaptive-delta (flavour 1), and a time-coded visibility.

#include "engine/animation/compressed_tracks.h"
#include "engine/animation/tree_anim.h"

class HTree;

class CompressedPivotClass {
public:
    static constexpr int CHANNELS = 4; // X, Y, Z, rotation

    CompressedPivotClass() = default;
    CompressedPivotClass(const CompressedPivotClass&) = delete;
    CompressedPivotClass& operator=(const CompressedPivotClass&) = delete;
    ~CompressedPivotClass();

    // The channel must be 0 to 3, and it is not range-checked here.
    bool Has_Channel(int channel) const {
        return Keyed[channel] != nullptr || Delta[channel] != nullptr;
    }

    // Indexed by slot: 0 to 2 are X, Y and Z translation and 3 is rotation. Loading fills only the
    // array that matches the animation's flavour; the destructor deletes every non-null entry.
    KeyedTrackClass* Keyed[CHANNELS] = {};
    DeltaTrackClass* Delta[CHANNELS] = {};
    // A time-coded bit track; when it is null the pivot is always visible.
    KeyedFlagTrackClass* Visibility = nullptr;
};

class CompressedAnimClass : public TreeAnimClass {
public:
    static constexpr uint32_t ANIM_CHUNK = 0x280;
    static constexpr uint32_t HEADER_CHUNK = 0x281;
    static constexpr uint32_t CHANNEL_CHUNK = 0x282;
    static constexpr uint32_t BIT_CHANNEL_CHUNK = 0x283;
    static constexpr int TIME_CODED = 0;
    static constexpr int ADAPTIVE_DELTA = 1;

    CompressedAnimClass() : TreeAnimClass(HEADER_CHUNK) {}
    // Frees the pivot array, and through the pivot destructors every track.
    ~CompressedAnimClass() override { Free_Data(); }

    // A pivot of another flavour than 0 and 1 has no channel: no motion, the identity rotation.
    void Get_Translation(Float3Class& out, int pivot, float frame) const override;
    void Get_Rotation(QuatClass& out, int pivot, float frame) const override;
    void Get_Transform(Mat34Class& out, int pivot, float frame) const override;
    bool Get_Visibility(int pivot, float frame) const override;
    bool Has_Pivot_Motion(int pivot) const override;
    bool Has_X_Channel(int pivot) const override { return Has_Channel(pivot, 0); }
    bool Has_Y_Channel(int pivot) const override { return Has_Channel(pivot, 1); }
    bool Has_Z_Channel(int pivot) const override { return Has_Channel(pivot, 2); }
    bool Has_Rotation_Channel(int pivot) const override { return Has_Channel(pivot, 3); }
    bool Has_Visibility_Channel(int pivot) const override;
    int Get_Flavor() const { return Flavor; }

protected:
    void Free_Data() override;
    int Load_Channels(ChunkReaderClass& reader, const HTree& tree, const uint8_t* header) override;

private:
    void Add_Motion_Channel(ChunkReaderClass& reader, bool& ok);
    void Add_Bit_Channel(ChunkReaderClass& reader, bool& ok);
    bool Has_Channel(int pivot, int channel) const;
    const CompressedPivotClass* Peek_Pivot(int pivot) const;
    float Channel_Value(const CompressedPivotClass& motion, int channel, float frame) const;

    // Read from the header record; it decides which track type motion chunks are loaded as.
    int Flavor = TIME_CODED;
    // PivotCount entries, deleted together with all their tracks by Free_Data.
    CompressedPivotClass* Pivots = nullptr;
};
