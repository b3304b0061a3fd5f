#pragma once
// The channels of an uncompressed animation: one value per whole frame over a range of frames,
// or one bit per frame.

#include <cstdint>

class ChunkReaderClass;

// A frame argument as a whole frame, truncated and held inside the 32-bit range (NaN gives 0).
int32_t Whole_Frame(float frame);

class AnimTrackClass {
public:
    static constexpr uint32_t HEADER_SIZE = 12;
    static constexpr int ROTATION_KIND = 6;

    AnimTrackClass() = default;
    AnimTrackClass(const AnimTrackClass&) = delete;
    AnimTrackClass& operator=(const AnimTrackClass&) = delete;
    ~AnimTrackClass() { delete[] Data; }

    // Reads the channel chunk (0x202); false when it is short or its range is empty.
    bool Load(ChunkReaderClass& reader);
    // The values at a whole frame: 0 outside the range ((0, 0, 0, 1) for a rotation).
    void Get_Vector(int64_t frame, float* out) const;
    // One component at a whole frame: 0 outside the range (1 for a rotation's w).
    float Get_Value(int64_t frame, int component) const;

    int Get_Pivot() const { return Pivot; }
    int Get_Kind() const { return Kind; }
    int Get_Vector_Len() const { return VectorLen; }

private:
    int Pivot = 0;
    int Kind = 0;
    int VectorLen = 0;
    int FirstFrame = -1;
    int LastFrame = -1;
    float* Data = nullptr;
};

class FlagTrackClass {
public:
    static constexpr uint32_t HEADER_SIZE = 10;

    FlagTrackClass() = default;
    FlagTrackClass(const FlagTrackClass&) = delete;
    FlagTrackClass& operator=(const FlagTrackClass&) = delete;
    ~FlagTrackClass() { delete[] Bits; }

    // Reads the bit channel chunk (0x203); false when it is short or its range is empty.
    bool Load(ChunkReaderClass& reader);
    // The bit at a whole frame; outside the range, whether the default value is 1.
    bool Get_Bit(int64_t frame) const;

    int Get_Pivot() const { return Pivot; }
    int Get_Kind() const { return Kind; }

private:
    int Pivot = 0;
    int Kind = 0;
    uint8_t DefaultValue = 0;
    int FirstFrame = -1;
    int LastFrame = -1;
    uint8_t* Bits = nullptr;
};
