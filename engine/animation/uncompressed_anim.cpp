/*
 * Holds and evaluates an uncompressed animation: per pivot, up to seven value tracks and one
 * visibility bit track, read from channel chunks after the shared header. Load_Channels sizes the
 * pivot array from the tree. Each channel chunk is parsed into a track and placed by pivot and
 * kind, and a later one replaces an earlier one. Queries split a fractional frame into a whole
 * frame, its successor and a fraction. Translation then interpolates linearly, rotation goes
 * through Blend_Rotations, and visibility reads the whole frame only.
 */
#include "engine/animation/uncompressed_anim.h"
#include "engine/animation/anim_math.h"

#include "bytes/byte_order.h"
#include "engine/hierarchy/htree.h"
#include "foundation/chunks/chunk_reader.h"
#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"

#include <cmath>
#include <new>

// Each pivot owns its tracks, so the delete[] in Free_Data frees every track with it.
PivotMotionClass::~PivotMotionClass() {
    for (AnimTrackClass* track : Motion) {
        delete track;
    }
    delete Visibility;
}

FrameSplitStruct Split_Frame(float frame, int frame_count) {
    // Ties round to even, the processor's default rounding.
    const float shifted = frame - 0.499999f;
    int64_t whole = 0;
    // Only values inside the 32-bit range go through nearbyint; larger ones clamp, and NaN fails
    // every test so whole stays 0.
    if (shifted > -2147483648.0f && shifted < 2147483648.0f) {
        whole = static_cast<int64_t>(std::nearbyint(shifted));
    } else if (shifted >= 2147483648.0f) {
        whole = INT32_MAX;
    } else if (shifted < 0.0f) {
        whole = INT32_MIN;
    }
    FrameSplitStruct split;
    split.Frame = whole;
    split.Fraction = frame - static_cast<float>(whole);
    // Frames beyond the 32-bit range, or not numbers, play their whole frame alone.
    if (!(std::fabs(split.Fraction) < 1.0f)) {
        split.Fraction = 0.0f;
    }
    // At the last frame the next frame wraps to 0, so the blend runs toward the first frame.
    split.Next = whole + 1 >= frame_count ? 0 : whole + 1;
    return split;
}

void UncompressedAnimClass::Free_Data() {
    delete[] Pivots;
    Pivots = nullptr;
    PivotCount = 0;
}

int UncompressedAnimClass::Load_Channels(ChunkReaderClass& reader, const HTree& tree,
                                         const uint8_t* header) {
    // Headers below PIVOT_COUNTED_VERSION give channel pivots one lower than the tree's, so
    // Add_Channel and Add_Bit_Channel add 1.
    const bool old_layout = ByteOrder::Get_U32(header) < PIVOT_COUNTED_VERSION;
    FrameRate = static_cast<float>(ByteOrder::Get_U32(header + 40));
    // Sized by the tree, not by the file, so channels are placed only on pivots the tree has.
    Pivots = new (std::nothrow) PivotMotionClass[static_cast<size_t>(tree.Get_Pivot_Count())];
    if (Pivots == nullptr) {
        return 1;
    }
    PivotCount = tree.Get_Pivot_Count();

    while (reader.Enter_Chunk()) {
        bool ok = true;
        if (reader.Get_Chunk_Id() == CHANNEL_CHUNK) {
            AnimTrackClass* track = new (std::nothrow) AnimTrackClass;
            ok = track != nullptr && track->Load(reader);
            // A track that failed to load is deleted here; a loaded one passes to Add_Channel,
            // which either keeps it or deletes it.
            ok = ok ? Add_Channel(track, old_layout) : (delete track, false);
        } else if (reader.Get_Chunk_Id() == BIT_CHANNEL_CHUNK) {
            FlagTrackClass* track = new (std::nothrow) FlagTrackClass;
            ok = track != nullptr && track->Load(reader);
            ok = ok ? Add_Bit_Channel(track, old_layout) : (delete track, false);
        }
        // Leave_Chunk runs even on failure; chunks of other ids are skipped with ok still true.
        reader.Leave_Chunk();
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

bool UncompressedAnimClass::Add_Channel(AnimTrackClass* track, bool old_layout) {
    // Example: in an old-layout file, a channel for pivot 2 lands on tree pivot 3.
    const int pivot = track->Get_Pivot() + (old_layout ? 1 : 0);
    const int kind = track->Get_Kind();
    // Channels of pivots the tree lacks, of unknown kinds and rotations that are not
    // quaternions are dropped; a second channel of a kind replaces the first.
    if (pivot >= PivotCount || kind < 0 || kind >= PivotMotionClass::MOTION_KINDS ||
        (kind == AnimTrackClass::ROTATION_KIND && track->Get_Vector_Len() != 4)) {
        delete track;
        return true;
    }
    // Taken by reference so the old track is deleted and its slot overwritten in place.
    AnimTrackClass*& slot = Pivots[pivot].Motion[kind];
    delete slot;
    slot = track;
    return true;
}

bool UncompressedAnimClass::Add_Bit_Channel(FlagTrackClass* track, bool old_layout) {
    const int pivot = track->Get_Pivot() + (old_layout ? 1 : 0);
    // Only bit-channel kind 0, the visibility bits, is kept.
    if (pivot >= PivotCount || track->Get_Kind() != 0) {
        delete track;
        return true;
    }
    delete Pivots[pivot].Visibility;
    Pivots[pivot].Visibility = track;
    return true;
}

const PivotMotionClass* UncompressedAnimClass::Peek_Motion(int pivot) const {
    // Out-of-range pivots give null, which every query below treats as a pivot with no channels.
    return pivot >= 0 && pivot < PivotCount ? &Pivots[pivot] : nullptr;
}

bool UncompressedAnimClass::Has_Kind(int pivot, int kind) const {
    const PivotMotionClass* motion = Peek_Motion(pivot);
    return motion != nullptr && motion->Motion[kind] != nullptr;
}

bool UncompressedAnimClass::Has_Pivot_Motion(int pivot) const {
    const PivotMotionClass* motion = Peek_Motion(pivot);
    if (motion == nullptr) {
        return false;
    }
    for (const AnimTrackClass* track : motion->Motion) {
        if (track != nullptr) {
            return true;
        }
    }
    // A pivot with only a visibility channel still counts as moved, so Create_Motion_Weights gives
    // it weight 1.
    return motion->Visibility != nullptr;
}

bool UncompressedAnimClass::Has_Visibility_Channel(int pivot) const {
    const PivotMotionClass* motion = Peek_Motion(pivot);
    return motion != nullptr && motion->Visibility != nullptr;
}

void UncompressedAnimClass::Get_Translation(Float3Class& out, int pivot, float frame) const {
    // An axis without a channel stays 0, and a pivot out of range yields all zeros.
    out = Float3Class(0.0f, 0.0f, 0.0f);
    const PivotMotionClass* motion = Peek_Motion(pivot);
    if (motion == nullptr) {
        return;
    }
    const FrameSplitStruct split = Split_Frame(frame, FrameCount);
    for (int axis = 0; axis < 3; ++axis) {
        const AnimTrackClass* track = motion->Motion[axis];
        if (track == nullptr) {
            continue;
        }
        // Only the first component of a translation channel counts.
        const float value = track->Get_Value(split.Frame, 0);
        out[axis] = value;
        // A whole frame skips the second lookup. Otherwise the blend is linear: value 2, next 4
        // and fraction 0.25 give 2.5.
        if (split.Fraction != 0.0f) {
            out[axis] = value + split.Fraction * (track->Get_Value(split.Next, 0) - value);
        }
    }
}

void UncompressedAnimClass::Get_Rotation(QuatClass& out, int pivot, float frame) const {
    // The value kept when the pivot has no rotation channel.
    out = QuatClass(0.0f, 0.0f, 0.0f, 1.0f);
    const PivotMotionClass* motion = Peek_Motion(pivot);
    const AnimTrackClass* track =
        motion != nullptr ? motion->Motion[AnimTrackClass::ROTATION_KIND] : nullptr;
    if (track == nullptr) {
        return;
    }
    const FrameSplitStruct split = Split_Frame(frame, FrameCount);
    float values[4];
    track->Get_Vector(split.Frame, values);
    out = QuatClass(values[0], values[1], values[2], values[3]);
    if (split.Fraction != 0.0f) {
        track->Get_Vector(split.Next, values);
        const QuatClass next(values[0], values[1], values[2], values[3]);
        out = Blend_Rotations(out, next, split.Fraction);
    }
}

void UncompressedAnimClass::Get_Transform(Mat34Class& out, int pivot, float frame) const {
    QuatClass rotation;
    Get_Rotation(rotation, pivot, frame);
    Float3Class translation;
    Get_Translation(translation, pivot, frame);
    // Assigning the matrix replaces all of it, so the translation must be set afterwards.
    out = QuatClass::To_Mat34(rotation);
    out.Set_Translation(translation);
}

bool UncompressedAnimClass::Get_Visibility(int pivot, float frame) const {
    const PivotMotionClass* motion = Peek_Motion(pivot);
    if (motion == nullptr || motion->Visibility == nullptr) {
        return true;
    }
    // Visibility is not blended: one whole frame decides. Pivots without a visibility channel are
    // always visible.
    return motion->Visibility->Get_Bit(Whole_Frame(frame));
}
