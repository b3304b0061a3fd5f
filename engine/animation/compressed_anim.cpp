/*
 * Loads a compressed animation's channels into one CompressedPivotClass per tree pivot and samples
 * them. Load_Channels reads the frame rate and flavour from the header record. It then walks the
 * sub-chunks: motion chunks become time-coded or adaptive-delta tracks, and visibility chunks
 * become time-coded flag tracks. Each accepted track goes into its pivot's slot for X, Y, Z or
 * rotation, replacing any earlier track there. The samplers read those slots and fall back to zero
 * translation, the identity rotation and visible when a pivot or channel is absent.
 */
#include "engine/animation/compressed_anim.h"

#include "bytes/byte_order.h"
#include "engine/animation/anim_tracks.h"
#include "engine/hierarchy/htree.h"
#include "foundation/chunks/chunk_reader.h"
#include "math/matrix/mat34.h"

#include <new>

namespace {

constexpr int ROTATION_CHANNEL = 3;
constexpr int ROTATION_KIND = 6;

// The channel slot of a motion kind: 0-2 translation, 6 rotation; -1 for the others.
int Channel_Of_Kind(int kind) {
    // Example: kind 1 maps to slot 1 (Y) and kind 6 to slot 3, while kinds 3 to 5 and those above
    // 6 have no slot.
    if (kind >= 0 && kind <= 2) {
        return kind;
    }
    return kind == ROTATION_KIND ? ROTATION_CHANNEL : -1;
}

// A channel worth keeping: its pivot exists, its kind has a slot, a rotation has four values.
template <typename Track> int Slot_For(const Track& track, int pivot_count) {
    const int channel = Channel_Of_Kind(track.Get_Kind());
    if (track.Is_Empty() || track.Get_Pivot() >= pivot_count || channel < 0 ||
        (channel == ROTATION_CHANNEL && track.Get_Vector_Len() != 4)) {
        return -1;
    }
    return channel;
}

template <typename Track> void Store(Track*& slot, Track* track) {
    // A later channel for the same pivot and slot replaces the earlier one, whose track is
    // deleted.
    delete slot;
    slot = track;
}

} // namespace

CompressedPivotClass::~CompressedPivotClass() {
    for (int i = 0; i < CHANNELS; ++i) {
        delete Keyed[i];
        delete Delta[i];
    }
    delete Visibility;
}

void CompressedAnimClass::Free_Data() {
    delete[] Pivots;
    Pivots = nullptr;
    PivotCount = 0;
}

int CompressedAnimClass::Load_Channels(ChunkReaderClass& reader, const HTree& tree,
                                       const uint8_t* header) {
    FrameRate = static_cast<float>(ByteOrder::Get_U16(header + 40));
    Flavor = ByteOrder::Get_U16(header + 42);
    // The array is sized from the tree, so Slot_For drops channels whose pivot index is at or past
    // the tree's pivot count.
    Pivots = new (std::nothrow) CompressedPivotClass[static_cast<size_t>(tree.Get_Pivot_Count())];
    if (Pivots == nullptr) {
        return 1;
    }
    PivotCount = tree.Get_Pivot_Count();

    // Sub-chunks other than the two channel kinds are skipped. Leave_Chunk runs even after a
    // failed channel, before 1 is returned.
    while (reader.Enter_Chunk()) {
        bool ok = true;
        if (reader.Get_Chunk_Id() == CHANNEL_CHUNK) {
            Add_Motion_Channel(reader, ok);
        } else if (reader.Get_Chunk_Id() == BIT_CHANNEL_CHUNK) {
            Add_Bit_Channel(reader, ok);
        }
        reader.Leave_Chunk();
        if (!ok) {
            // 1 reports failure and 0 success. After a failure, the pivots loaded so far stay
            // allocated until Free_Data.
            return 1;
        }
    }
    return 0;
}

void CompressedAnimClass::Add_Motion_Channel(ChunkReaderClass& reader, bool& ok) {
    // A flavour other than 0 or 1 adds nothing and leaves ok true, so its motion chunks are
    // skipped.
    if (Flavor == TIME_CODED) {
        KeyedTrackClass* track = new (std::nothrow) KeyedTrackClass;
        ok = track != nullptr && track->Load(reader);
        const int slot = ok ? Slot_For(*track, PivotCount) : -1;
        // Only a failed allocation or Load sets ok to false; a loaded track with no usable slot is
        // deleted without failing the animation.
        if (slot < 0) {
            delete track;
            return;
        }
        Store(Pivots[track->Get_Pivot()].Keyed[slot], track);
    } else if (Flavor == ADAPTIVE_DELTA) {
        DeltaTrackClass* track = new (std::nothrow) DeltaTrackClass;
        ok = track != nullptr && track->Load(reader);
        const int slot = ok ? Slot_For(*track, PivotCount) : -1;
        if (slot < 0) {
            delete track;
            return;
        }
        Store(Pivots[track->Get_Pivot()].Delta[slot], track);
    }
}

void CompressedAnimClass::Add_Bit_Channel(ChunkReaderClass& reader, bool& ok) {
    KeyedFlagTrackClass* track = new (std::nothrow) KeyedFlagTrackClass;
    ok = track != nullptr && track->Load(reader);
    // A visibility track needs kind 0 and a pivot inside the tree; as with motion channels, an
    // unusable track is dropped without failing the load.
    if (!ok || track->Is_Empty() || track->Get_Pivot() >= PivotCount || track->Get_Kind() != 0) {
        delete track;
        return;
    }
    Store(Pivots[track->Get_Pivot()].Visibility, track);
}

const CompressedPivotClass* CompressedAnimClass::Peek_Pivot(int pivot) const {
    return pivot >= 0 && pivot < PivotCount ? &Pivots[pivot] : nullptr;
}

bool CompressedAnimClass::Has_Channel(int pivot, int channel) const {
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    return motion != nullptr && motion->Has_Channel(channel);
}

bool CompressedAnimClass::Has_Pivot_Motion(int pivot) const {
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    if (motion == nullptr) {
        return false;
    }
    for (int i = 0; i < CompressedPivotClass::CHANNELS; ++i) {
        if (motion->Has_Channel(i)) {
            return true;
        }
    }
    return motion->Visibility != nullptr;
}

bool CompressedAnimClass::Has_Visibility_Channel(int pivot) const {
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    return motion != nullptr && motion->Visibility != nullptr;
}

float CompressedAnimClass::Channel_Value(const CompressedPivotClass& motion, int channel,
                                         float frame) const {
    // A time-coded track takes precedence when both kinds are set for a channel.
    if (motion.Keyed[channel] != nullptr) {
        return motion.Keyed[channel]->Get_Value(frame);
    }
    return motion.Delta[channel] != nullptr ? motion.Delta[channel]->Get_Vector(frame) : 0.0f;
}

void CompressedAnimClass::Get_Translation(Float3Class& out, int pivot, float frame) const {
    out = Float3Class(0.0f, 0.0f, 0.0f);
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    if (motion == nullptr) {
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        out[axis] = Channel_Value(*motion, axis, frame);
    }
}

void CompressedAnimClass::Get_Rotation(QuatClass& out, int pivot, float frame) const {
    out = QuatClass(0.0f, 0.0f, 0.0f, 1.0f);
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    if (motion == nullptr) {
        return;
    }
    if (motion->Keyed[ROTATION_CHANNEL] != nullptr) {
        out = motion->Keyed[ROTATION_CHANNEL]->Get_Quaternion(frame);
    } else if (motion->Delta[ROTATION_CHANNEL] != nullptr) {
        out = motion->Delta[ROTATION_CHANNEL]->Get_Quaternion(frame);
    }
}

void CompressedAnimClass::Get_Transform(Mat34Class& out, int pivot, float frame) const {
    QuatClass rotation;
    Get_Rotation(rotation, pivot, frame);
    // The rotation fills the matrix first, and any translation axis without a channel keeps what
    // To_Mat34 put in its w column.
    out = QuatClass::To_Mat34(rotation);
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    if (motion == nullptr) {
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (motion->Has_Channel(axis)) {
            out[axis].w = Channel_Value(*motion, axis, frame);
        }
    }
}

bool CompressedAnimClass::Get_Visibility(int pivot, float frame) const {
    const CompressedPivotClass* motion = Peek_Pivot(pivot);
    if (motion == nullptr || motion->Visibility == nullptr) {
        // A pivot without a visibility channel counts as visible.
        return true;
    }
    // The frame is truncated first, so visibility changes only at whole frames.
    return motion->Visibility->Get_Bit(Whole_Frame(frame));
}
