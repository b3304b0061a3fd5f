/*
 * Loads a pivot tree and keeps per-pivot control transforms. The header chunk gives the version,
 * the name and the pivot count. Allocate_Pivots then builds an array in which pivot 0 is the root
 * and every other pivot hangs on it. Read_Pivots overwrites that array from the pivots chunk,
 * keeping each parent before its children. Each Parent is a pointer into the tree's own array, so
 * the copy constructor relinks parents by index. Capture and control calls set per-pivot flags and
 * a transform that Capture_Update combines with the pivot's transform.
 */
#include "engine/hierarchy/htree.h"

#include "bytes/byte_order.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"
#include "math/quaternion/quat.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* ROOT_NAME = "RootTransform";

// Resets the pivot to its defaults and gives it the root name, leaving it with no parent.
void Make_Root(PivotClass& root) {
    root = PivotClass();
    std::strncpy(root.Name, ROOT_NAME, PivotClass::NAME_SIZE - 1);
}

} // namespace

HTree::HTree() = default;

HTree::HTree(const char* name) {
    // Init_Default runs first, so a named tree always has a root pivot, even when the name is
    // null.
    Init_Default();
    if (name != nullptr) {
        ModelRecords::Copy_Name(Name, NAME_SIZE, name, NAME_SIZE - 1);
    }
}

HTree::HTree(const HTree& other) : NumPivots(0), ScaleFactor(other.ScaleFactor) {
    std::memcpy(Name, other.Name, NAME_SIZE);
    if (other.NumPivots > 0 && Allocate_Pivots(other.NumPivots)) {
        for (int i = 0; i < NumPivots; ++i) {
            Pivot[i] = other.Pivot[i];
            const PivotClass* parent = other.Pivot[i].Parent;
            // The copied Parent still points into the other tree's array. It is re-pointed to the
            // pivot at the same index in this tree.
            Pivot[i].Parent = parent != nullptr ? &Pivot[parent->Index] : nullptr;
        }
    }
}

HTree::~HTree() {
    Free_Pivots();
}

void HTree::Free_Pivots() {
    delete[] Pivot;
    Pivot = nullptr;
    NumPivots = 0;
}

// The count must be at least 1, because pivot 0 is always made the root. If allocation fails, the
// tree has no pivots and the result is false.
bool HTree::Allocate_Pivots(int count) {
    Free_Pivots();
    Pivot = new (std::nothrow) PivotClass[static_cast<size_t>(count)];
    if (Pivot == nullptr) {
        return false;
    }
    NumPivots = count;
    // Until the pivots are read every pivot hangs on the root, so no pivot below it lacks a
    // parent.
    Make_Root(Pivot[0]);
    for (int i = 1; i < count; ++i) {
        Pivot[i].Index = i;
        Pivot[i].Parent = &Pivot[0];
    }
    return true;
}

void HTree::Init_Default() {
    Name[0] = '\0';
    ScaleFactor = 1.0f;
    Allocate_Pivots(1);
}

int HTree::Load(ChunkReaderClass& reader) {
    // Everything is reset before reading, so any early return leaves an empty tree at scale 1.
    Free_Pivots();
    ScaleFactor = 1.0f;
    Name[0] = '\0';

    uint8_t header[HEADER_SIZE];
    if (!reader.Enter_Chunk()) {
        return 1;
    }
    const bool header_read = reader.Get_Chunk_Id() == HEADER_CHUNK &&
                             ModelRecords::Read_Record(reader, header, HEADER_SIZE);
    reader.Leave_Chunk();
    if (!header_read) {
        return 1;
    }
    const bool old_format = ByteOrder::Get_U32(header) < ROOT_STORED_VERSION;
    const uint64_t stored = ByteOrder::Get_U32(header + 20);
    // Old files leave out the root, so one pivot is added for it. The 64-bit sum cannot wrap, even
    // for a stored count of 0xFFFFFFFF.
    const uint64_t count = stored + (old_format ? 1 : 0);
    // At least the root, and no more pivots than the rest of the chunk can describe.
    if (count == 0 || (count > 1 && stored > ModelChunkIO::Room_For(reader, PIVOT_RECORD_SIZE))) {
        return 1;
    }
    if (!Allocate_Pivots(static_cast<int>(count))) {
        return 1;
    }
    ModelRecords::Copy_Name(Name, NAME_SIZE, header + 4, NAME_SIZE);

    // If no pivots chunk turns up, the tree keeps the layout from Allocate_Pivots: a root with
    // every other pivot hanging on it.
    while (reader.Enter_Chunk()) {
        bool ok = true;
        if (reader.Get_Chunk_Id() == PIVOTS_CHUNK) {
            ok = Read_Pivots(reader, old_format);
        }
        reader.Leave_Chunk();
        if (!ok) {
            Free_Pivots();
            ScaleFactor = 1.0f;
            return 1;
        }
    }
    return 0;
}

// Each 60-byte record has the name in bytes 0-15, the parent index at 16, the translation floats
// at 20 and the rotation quaternion at 44. Fewer records than pivots fails the read.
bool HTree::Read_Pivots(ChunkReaderClass& reader, bool old_format) {
    int first = 0;
    if (old_format) {
        Make_Root(Pivot[0]);
        first = 1;
    }
    for (int j = first; j < NumPivots; ++j) {
        uint8_t record[PIVOT_RECORD_SIZE];
        if (!ModelRecords::Read_Record(reader, record, PIVOT_RECORD_SIZE)) {
            return false;
        }
        PivotClass& pivot = Pivot[j];
        pivot = PivotClass();
        ModelRecords::Copy_Name(pivot.Name, PivotClass::NAME_SIZE, record, 16);
        pivot.Index = j;
        float t[3];
        float q[4];
        if (!FiniteNumbers::Get_Floats(record + 20, t, 3) ||
            !FiniteNumbers::Get_Floats(record + 44, q, 4)) {
            return false;
        }
        pivot.BaseTransform.Set_Rotation_Translation(QuatClass(q[0], q[1], q[2], q[3]),
                                                     Float3Class(t[0], t[1], t[2]));
        // In old files, index 0 of the file is pivot 1 here, so parents shift up too, and -1
        // becomes 0, the root.
        const int64_t parent = int64_t(ByteOrder::Get_I32(record + 16)) + (old_format ? 1 : 0);
        // Parents come before their children; a pivot below the root without one hangs on it.
        if (parent >= j) {
            return false;
        }
        // The root keeps the null parent set by the reset above. In the new format a stored parent
        // of -1 below the root becomes pivot 0.
        if (j > 0) {
            pivot.Parent = &Pivot[parent >= 0 ? parent : 0];
        }
    }
    // Whatever the file says, the root starts at identity and visible.
    Pivot[0].Transform = Mat34Class::IDENTITY;
    Pivot[0].IsVisible = true;
    return true;
}

// A null or unknown name also yields 0, so a miss cannot be told apart from a match on the root.
int HTree::Get_Bone_Index(const char* name) const {
    if (name == nullptr) {
        return 0;
    }
    for (int i = 0; i < NumPivots; ++i) {
        if (crt::Stricmp(Pivot[i].Name, name) == 0) {
            return i;
        }
    }
    return 0;
}

int HTree::Get_Parent_Index(int index) const {
    const PivotClass* parent = Pivot[index].Parent;
    // The root has no parent and also reports 0.
    return parent != nullptr ? parent->Index : 0;
}

// Only the translations are scaled; rotations are kept. ScaleFactor accumulates, so Scale(2)
// followed by Scale(0.5) returns it to 1.
void HTree::Scale(float factor) {
    if (factor == 1.0f) {
        return;
    }
    for (int i = 0; i < NumPivots; ++i) {
        Mat34Class& base = Pivot[i].BaseTransform;
        base.Set_Translation(base.Get_Translation() * factor);
    }
    ScaleFactor *= factor;
}

void HTree::Capture_Bone(int index) {
    if (index >= 0 && index < NumPivots) {
        Pivot[index].IsCaptured = true;
    }
}

void HTree::Release_Bone(int index) {
    if (index >= 0 && index < NumPivots) {
        Pivot[index].IsCaptured = false;
    }
}

bool HTree::Is_Bone_Captured(int index) const {
    return index >= 0 && index < NumPivots && Pivot[index].IsCaptured;
}

void HTree::Control_Bone(int index, const Mat34Class& transform, bool world_space_translation) {
    if (index >= 0 && index < NumPivots) {
        Pivot[index].CapTransform = transform;
        Pivot[index].WorldSpaceTranslation = world_space_translation;
    }
}

// Identity comes back unless the bone is captured, even when Control_Bone has stored a transform
// for it.
void HTree::Get_Bone_Control(int index, Mat34Class& out) const {
    out = Is_Bone_Captured(index) ? Pivot[index].CapTransform : Mat34Class::IDENTITY;
}

// Without the flag, the control transform is applied in the pivot's own frame.
void PivotClass::Capture_Update() {
    if (!WorldSpaceTranslation) {
        Transform = Mat34Class::Product(Transform, CapTransform);
        return;
    }
    // With the flag, only the rotation is applied in the pivot's frame. The translation is then
    // added unrotated, so a pivot at (1,0,0) with a control translation of (0,2,0) ends at
    // (1,2,0), however it is turned.
    Mat34Class rotation = CapTransform;
    rotation.Set_Translation(Float3Class(0.0f, 0.0f, 0.0f));
    Transform = Mat34Class::Product(Transform, rotation);
    Transform.Set_Translation(Transform.Get_Translation() + CapTransform.Get_Translation());
}
