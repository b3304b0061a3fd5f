#pragma once
// The channels of a compressed animation: time-coded keys with interpolation, time-coded bits,
// and adaptive-delta channels (frame 0, then one 4-bit step per frame and component).

#include "math/quaternion/quat.h"

#include <cstdint>

class ChunkReaderClass;

class KeyedTrackClass {
public:
    static constexpr uint32_t HEADER_SIZE = 12;
    static constexpr uint32_t JUMP_BIT = 0x80000000u;

    KeyedTrackClass() = default;
    KeyedTrackClass(const KeyedTrackClass&) = delete;
    KeyedTrackClass& operator=(const KeyedTrackClass&) = delete;
    ~KeyedTrackClass() { delete[] Data; }

    // Reads a flavour-0 channel chunk (0x282); false when it is short or has no component.
    bool Load(ChunkReaderClass& reader);
    bool Is_Empty() const { return KeyCount == 0; }

    // Component 0 at a frame; the key values between keys interpolated.
    float Get_Value(float frame) const;
    QuatClass Get_Quaternion(float frame) const;
    // The key at or before a whole frame (0 before the first key); the search starts at the key
    // found last.
    int Find_Key(uint32_t frame) const;

    int Get_Pivot() const { return Pivot; }
    int Get_Kind() const { return Kind; }
    int Get_Vector_Len() const { return VectorLen; }
    int Get_Key_Count() const { return KeyCount; }

private:
    uint32_t Time(int key) const { return Data[key * Stride] & ~JUMP_BIT; }
    float Value(int key, int component) const;
    // The key and the fraction towards the next key (0 when the value holds).
    int Locate(float frame, float& fraction) const;

    int Pivot = 0;
    int Kind = 0;
    int VectorLen = 0;
    int KeyCount = 0;
    int Stride = 1;
    mutable int CachedKey = 0;
    uint32_t* Data = nullptr;
};

class KeyedFlagTrackClass {
public:
    static constexpr uint32_t HEADER_SIZE = 12;

    KeyedFlagTrackClass() = default;
    KeyedFlagTrackClass(const KeyedFlagTrackClass&) = delete;
    KeyedFlagTrackClass& operator=(const KeyedFlagTrackClass&) = delete;
    ~KeyedFlagTrackClass() { delete[] Keys; }

    // Reads a bit channel chunk (0x283); false when it is short.
    bool Load(ChunkReaderClass& reader);
    bool Is_Empty() const { return KeyCount == 0; }
    // The bit of the key at or before the frame (the first key's before it).
    bool Get_Bit(int64_t frame) const;

    int Get_Pivot() const { return Pivot; }
    int Get_Kind() const { return Kind; }

private:
    int Pivot = 0;
    int Kind = 0;
    uint8_t DefaultValue = 0;
    int KeyCount = 0;
    mutable int CachedKey = 0;
    uint32_t* Keys = nullptr;
};

class DeltaTrackClass {
public:
    static constexpr uint32_t HEADER_SIZE = 16;
    static constexpr int BLOCK_FRAMES = 16;
    static constexpr int PACKET_SIZE = 9;

    DeltaTrackClass();
    DeltaTrackClass(const DeltaTrackClass&) = delete;
    DeltaTrackClass& operator=(const DeltaTrackClass&) = delete;
    ~DeltaTrackClass();

    // Reads a flavour-1 channel chunk (0x282); false when it is short or its packed data does
    // not cover its frames.
    bool Load(ChunkReaderClass& reader);
    bool Is_Empty() const { return FrameCount == 0; }

    // One component at a whole frame (frames past the end give the last), through the
    // two-frame cache.
    float Get_Value(int64_t frame, int component) const;
    // Component 0 at a frame, interpolated between whole frames.
    float Get_Vector(float frame) const;
    QuatClass Get_Quaternion(float frame) const;
    // The component at a frame decoded from frame 0, bypassing the cache.
    float Decode_From_Start(int64_t frame, int component) const;

    int Get_Pivot() const { return Pivot; }
    int Get_Kind() const { return Kind; }
    int Get_Vector_Len() const { return VectorLen; }

    // The step table shared by every channel.
    static const float* Delta_Scale_Table();

private:
    // From frame start with the values given to frame target, for every component.
    void Decode_Forward(int64_t start, const float* values, int64_t target, float* out) const;
    float Delta(int64_t frame, int component) const;

    static constexpr int64_t NONE = -1;

    int Pivot = 0;
    int Kind = 0;
    int VectorLen = 0;
    int FrameCount = 0;
    float Scale = 0.0f;
    uint8_t* Packed = nullptr;
    mutable int64_t CachedFrame = NONE;
    // The values of the cached frame, then of the frame after it.
    mutable float* Cache = nullptr;
};
