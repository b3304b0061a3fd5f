/*
 * Plays a morph animation by borrowing poses. Each channel holds a pose animation and a list of
 * (frame, pose) keys, and a pivot map names the channel that drives each pivot. To evaluate a
 * pivot, Pose_Pair finds its channel and the keys around the frame, and treats the two pose
 * numbers as frames of the pose animation; translation and rotation are sampled there and blended
 * by the key fraction. The data comes from a chunk (Load), from comma-separated text (Import_Text)
 * or from given poses (Create_From_Poses), and each of these frees the earlier data first.
 */
#include "engine/animation/morph_anim.h"
#include "engine/animation/anim_math.h"

#include "bytes/byte_order.h"
#include "engine/animation/anim_loading.h"
#include "engine/base/asset_lookup.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "engine/hierarchy/htree.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/finite_numbers.h"
#include "foundation/files/line_file.h"
#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int KEY_SIZE = 8;
constexpr int RELEASE_CAPACITY = 4;

// Null when no asset manager exists; Free_Data later releases any pose animation this returns.
HAnimClass* Find_Anim(const char* name) {
    AssetLookupClass* assets = AssetLookupClass::Get();
    return assets != nullptr ? assets->Get_HAnim(name) : nullptr;
}

// Splits a line at ","; empty fields are dropped except an empty first field.
std::vector<std::string> Split_Fields(const char* line) {
    // Example: ",a,,b" gives {"", "a", "b"}. Keeping the empty first field leaves a header line's
    // names at index 1 and up, and an empty line gives no fields.
    std::vector<std::string> fields;
    std::string field;
    bool first = true;
    for (const char* c = line;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!field.empty() || (first && *c == ',')) {
                fields.push_back(field);
            }
            first = false;
            field.clear();
            if (*c == '\0') {
                break;
            }
        } else {
            field += *c;
        }
    }
    return fields;
}

bool Is_Number(const std::string& field) {
    // Only digits, '-' and '.' pass, so "1.5" and "-" both count as numbers; Integer_Value then
    // reads them as 1 and 0.
    return !field.empty() && field.find_first_not_of("0123456789-.") == std::string::npos;
}

uint32_t Integer_Value(const std::string& field) {
    // strtoll stops at the first non-digit, and a negative value wraps, so "-1" becomes
    // 0xFFFFFFFF.
    return static_cast<uint32_t>(std::strtoll(field.c_str(), nullptr, 10));
}

} // namespace

// ---- Key lists ----

void PoseKeyListClass::Clear() {
    if (Keys.Get_Capacity() >= RELEASE_CAPACITY) {
        Keys.Clear();
    }
    Keys.Set_Count(0);
    CachedKey = 0;
}

int PoseKeyListClass::Find_Key(float frame) const {
    const int count = Keys.Get_Count();
    if (count == 0) {
        return 0;
    }
    const auto at = [this](int k) { return static_cast<float>(Keys[k].Frame); };
    // If the cache points past the end (after the keys were cleared), the search starts from key
    // 0. Example with keys at frames 0, 10, 20 and the cache at 0: frame 15 fails the first test,
    // moves the cache to 1 and returns 1 on the second test; frame 25 passes both tests and falls
    // through to the binary search.
    const int i = CachedKey < count ? CachedKey : 0;
    if (at(i) <= frame) {
        if (i == count - 1 || at(i + 1) > frame) {
            return i;
        }
        CachedKey = i + 1;
        if (i + 1 == count - 1 || at(i + 2) > frame) {
            return i + 1;
        }
    }
    // Upper-bound search, which needs the keys in ascending frame order. lo ends at the first key
    // after the frame: frame 25 gives lo 3 and key 2, and a frame before every key gives lo 0 and
    // key 0.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (at(mid) <= frame) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    CachedKey = lo > 0 ? lo - 1 : 0;
    return CachedKey;
}

bool PoseKeyListClass::Get_Pose_Pair(float frame, uint32_t& pose_a, uint32_t& pose_b,
                                     float& fraction) const {
    const int count = Keys.Get_Count();
    if (count == 0) {
        return false;
    }
    fraction = 0.0f;
    // Only a negative frame takes the first pose at once. A frame between 0 and the first key's
    // frame reaches Find_Key, gets key 0, and holds it with fraction 0 because the frame is not
    // past that key's start.
    if (frame < 0.0f) {
        pose_a = pose_b = Keys[0].Pose;
        return true;
    }
    if (frame >= static_cast<float>(Keys[count - 1].Frame)) {
        pose_a = pose_b = Keys[count - 1].Pose;
        return true;
    }
    // Example: keys (10, pose 2) and (20, pose 5) at frame 15 give poses 2 and 5 with fraction
    // 0.5.
    const int k = Find_Key(frame);
    pose_a = Keys[k].Pose;
    pose_b = k + 1 < count ? Keys[k + 1].Pose : pose_a;
    if (k + 1 < count) {
        const float start = static_cast<float>(Keys[k].Frame);
        const float span = static_cast<float>(Keys[k + 1].Frame) - start;
        // Keys out of order give no fraction rather than a negative or infinite one.
        fraction = span > 0.0f && frame > start ? (frame - start) / span : 0.0f;
    }
    return true;
}

bool PoseKeyListClass::Load(ChunkReaderClass& reader) {
    Clear();
    // Bytes left over that do not make a whole key are ignored. On a failed read, the keys read so
    // far stay.
    const uint32_t count = reader.Get_Chunk_Length() / KEY_SIZE;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t key[KEY_SIZE];
        if (!ModelRecords::Read_Record(reader, key, KEY_SIZE)) {
            return false;
        }
        Add_Key(ByteOrder::Get_U32(key), ByteOrder::Get_U32(key + 4));
    }
    return true;
}

bool PoseKeyListClass::Save(ChunkWriterClass& writer) const {
    for (int i = 0; i < Keys.Get_Count(); ++i) {
        uint8_t key[KEY_SIZE];
        ByteOrder::Put_U32(key, Keys[i].Frame);
        ByteOrder::Put_U32(key + 4, Keys[i].Pose);
        if (writer.Write(key, KEY_SIZE) != KEY_SIZE) {
            return false;
        }
    }
    return true;
}

// ---- The animation ----

void MorphAnimClass::Free_Data() {
    // Because the loop tests PoseAnims, this can run before anything was allocated. The counts are
    // zeroed, so a second call releases nothing.
    for (int i = 0; PoseAnims != nullptr && i < ChannelCount; ++i) {
        if (PoseAnims[i] != nullptr) {
            PoseAnims[i]->Release_Ref();
        }
    }
    delete[] PoseAnims;
    delete[] KeyLists;
    delete[] PivotMap;
    PoseAnims = nullptr;
    KeyLists = nullptr;
    PivotMap = nullptr;
    ChannelCount = 0;
    PivotCount = 0;
}

bool MorphAnimClass::Allocate(int channels, int pivots) {
    // The extra element means a count of 0 still gives non-null arrays; the pose pointers and
    // pivot entries start at zero. Existing arrays are not freed here, so every caller runs
    // Free_Data first.
    PoseAnims = new (std::nothrow) HAnimClass*[static_cast<size_t>(channels) + 1]();
    KeyLists = new (std::nothrow) PoseKeyListClass[static_cast<size_t>(channels) + 1];
    PivotMap = new (std::nothrow) int[static_cast<size_t>(pivots) + 1]();
    if (PoseAnims == nullptr || KeyLists == nullptr || PivotMap == nullptr) {
        Free_Data();
        return false;
    }
    ChannelCount = channels;
    PivotCount = pivots;
    return true;
}

void MorphAnimClass::Set_Name(const char* full_name) {
    ModelRecords::Copy_Name(Name, sizeof Name, full_name, sizeof Name);
    // Example: "tree.walk" gives the tree "tree" and the motion "walk". Without a dot, both parts
    // keep their old text.
    const char* dot = std::strchr(Name, '.');
    if (dot != nullptr) {
        ModelRecords::Copy_Name(TreeName, sizeof TreeName, Name, static_cast<size_t>(dot - Name));
        ModelRecords::Copy_Name(AnimName, sizeof AnimName, dot + 1, sizeof AnimName);
    }
}

int MorphAnimClass::Load(ChunkReaderClass& reader) {
    Free_Data();
    uint8_t header[HEADER_SIZE];
    // The first subchunk is read as the header, whatever its id.
    if (!reader.Enter_Chunk()) {
        return 1;
    }
    const bool header_read = ModelRecords::Read_Record(reader, header, HEADER_SIZE);
    reader.Leave_Chunk();
    if (!header_read) {
        return 1;
    }
    // Header layout: the two names at 4 and 20 (16 bytes each), the frame count at 36, the rate at
    // 40 and the channel count at 44; bytes 0 to 3 are not read.
    ModelRecords::Copy_Name(AnimName, sizeof AnimName, header + 4, 16);
    ModelRecords::Copy_Name(TreeName, sizeof TreeName, header + 20, 16);
    ModelRecords::Join_Name(Name, sizeof Name, TreeName, AnimName);
    const HTree* tree = AnimLoading::Find_Tree(TreeName);
    if (tree == nullptr) {
        return 1;
    }
    const uint32_t channels = ByteOrder::Get_U32(header + 44);
    // Every channel is a chunk of its own: no more than the rest of the chunk can hold.
    if (channels > ModelChunkIO::Room_For(reader, 8)) {
        return 1;
    }
    if (!Allocate(static_cast<int>(channels), tree->Get_Pivot_Count())) {
        return 1;
    }
    // The top bit is masked off so the count stays a non-negative int.
    FrameCount = static_cast<int>(ByteOrder::Get_U32(header + 36) & 0x7FFFFFFF);
    if (!FiniteNumbers::Get_Floats(header + 40, &FrameRate, 1)) {
        return 1;
    }

    int next_channel = 0;
    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        // Channel chunks beyond the header's count are skipped.
        if (id == CHANNEL_CHUNK && next_channel < ChannelCount) {
            // Channel chunks fill the channels in file order. A channel without a chunk keeps a
            // null pose and no keys.
            const int channel = next_channel++;
            // The first subchunk is taken as the pose name and the second as the keys, whatever
            // their ids. An unreadable name looks up the empty name.
            if (reader.Enter_Chunk()) {
                // Read in pieces: a length the file does not back costs nothing.
                std::string pose_name;
                if (!ModelChunkIO::Read_Chunk_Name(reader, pose_name)) {
                    pose_name.clear();
                }
                reader.Leave_Chunk();
                PoseAnims[channel] = Find_Anim(pose_name.c_str());
            }
            if (reader.Enter_Chunk()) {
                KeyLists[channel].Load(reader);
                reader.Leave_Chunk();
            }
        } else if (id == PIVOT_MAP_CHUNK) {
            const uint32_t entries = reader.Get_Chunk_Length() / 4;
            // Entries beyond the tree's pivot count are not read. Pivots the map does not reach
            // keep channel 0 from Allocate.
            for (uint32_t p = 0; p < entries && p < uint32_t(PivotCount); ++p) {
                uint8_t entry[4];
                ModelRecords::Read_Record(reader, entry, 4);
                const uint32_t value = ByteOrder::Get_U32(entry);
                // An out-of-range channel becomes -1, which Pose_Pair treats as a pivot at rest.
                // The map is kept as read and is not rebuilt.
                PivotMap[p] = value < uint32_t(ChannelCount) ? static_cast<int>(value) : -1;
            }
        }
        reader.Leave_Chunk();
    }
    return 0;
}

int MorphAnimClass::Save(ChunkWriterClass& writer) const {
    uint8_t header[HEADER_SIZE] = {};
    ModelRecords::Copy_Name(reinterpret_cast<char*>(header + 4), 16, AnimName, 16);
    ModelRecords::Copy_Name(reinterpret_cast<char*>(header + 20), 16, TreeName, 16);
    ByteOrder::Put_U32(header + 36, static_cast<uint32_t>(FrameCount));
    ByteOrder::Put_Float(header + 40, FrameRate);
    ByteOrder::Put_U32(header + 44, static_cast<uint32_t>(ChannelCount));
    writer.Start_Chunk(ANIM_CHUNK);
    writer.Start_Chunk(HEADER_CHUNK);
    writer.Write(header, HEADER_SIZE);
    writer.Finish_Chunk();
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const char* pose = PoseAnims[channel] != nullptr ? PoseAnims[channel]->Get_Name() : "";
        writer.Start_Chunk(CHANNEL_CHUNK);
        writer.Start_Chunk(POSE_NAME_CHUNK);
        // The name is written with its terminating null; a channel without a pose writes the null
        // alone.
        writer.Write(pose, static_cast<uint32_t>(std::strlen(pose) + 1));
        writer.Finish_Chunk();
        writer.Start_Chunk(KEYS_CHUNK);
        KeyLists[channel].Save(writer);
        writer.Finish_Chunk();
        writer.Finish_Chunk();
    }
    writer.Start_Chunk(PIVOT_MAP_CHUNK);
    for (int p = 0; p < PivotCount; ++p) {
        uint8_t entry[4];
        // A pivot at rest (-1) is written as channel 0.
        ByteOrder::Put_U32(entry, static_cast<uint32_t>(PivotMap[p] < 0 ? 0 : PivotMap[p]));
        writer.Write(entry, 4);
    }
    writer.Finish_Chunk();
    writer.Finish_Chunk();
    return 0;
}

int MorphAnimClass::Import_Text(const char* tree_name, FileClass& file) {
    Free_Data();
    FrameCount = 0;
    // No rate is read from the text, so 30 frames per second is used.
    FrameRate = 30.0f;
    ModelRecords::Copy_Name(TreeName, sizeof TreeName, tree_name, 15);
    const HTree* tree = AnimLoading::Find_Tree(TreeName);
    if (tree == nullptr) {
        return 1;
    }
    PooledStringClass line;
    // An empty file, or a header line with fewer than two fields, still returns 0, leaving no
    // channels.
    if (!LineFileClass::Read_Line(file, line)) {
        return 0;
    }
    // Field 0 is a label. Fields 1 and up name pose animations of this tree, joined as
    // "tree.name".
    const std::vector<std::string> names = Split_Fields(line);
    if (names.size() < 2 ||
        !Allocate(static_cast<int>(names.size() - 1), tree->Get_Pivot_Count())) {
        return 0;
    }
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const std::string full = std::string(TreeName) + "." + names[channel + 1];
        PoseAnims[channel] = Find_Anim(full.c_str());
    }
    while (LineFileClass::Read_Line(file, line)) {
        const std::vector<std::string> fields = Split_Fields(line);
        if (fields.empty()) {
            continue;
        }
        // Example with 3 channels: "12,3,x,7" adds pose 3 to channel 0 and pose 7 to channel 2,
        // both at frame 12. A non-numeric first field reads as frame 0.
        const uint32_t frame = Integer_Value(fields[0]);
        for (size_t j = 1; j < fields.size() && j <= size_t(ChannelCount); ++j) {
            if (Is_Number(fields[j])) {
                KeyLists[j - 1].Add_Key(frame, Integer_Value(fields[j]));
            }
        }
        // The frame count follows the last line read, not the largest frame: a last line at frame
        // 12 gives 13.
        FrameCount = static_cast<int>(frame + 1);
    }
    // Text gives no pivot map, so one is derived from the pose animations.
    Rebuild_Pivot_Map();
    return 0;
}

int MorphAnimClass::Create_From_Poses(int count, HAnimClass** poses) {
    // Bad input returns before Free_Data, so the current data stays.
    if (poses == nullptr || count < 0) {
        return 1;
    }
    Free_Data();
    const int pivots = count > 0 && poses[0] != nullptr ? poses[0]->Get_Pivot_Count() : 0;
    if (!Allocate(count, pivots)) {
        return 1;
    }
    // This runs only after Allocate succeeded. On a failure nothing is stored, so the references
    // stay with the caller.
    for (int i = 0; i < count; ++i) {
        PoseAnims[i] = poses[i];
    }
    FrameRate = count > 0 && poses[0] != nullptr ? poses[0]->Get_Frame_Rate() : 0.0f;
    FrameCount = 0;
    Rebuild_Pivot_Map();
    return 0;
}

void MorphAnimClass::Add_Key(int channel, uint32_t frame, uint32_t pose) {
    if (channel < 0 || channel >= ChannelCount) {
        return;
    }
    KeyLists[channel].Add_Key(frame, pose);
    // The count becomes the highest key frame itself. A frame above 0x7FFFFFFF is still keyed but
    // leaves the count unchanged, so it stays a non-negative int.
    if (frame > uint32_t(FrameCount) && frame <= 0x7FFFFFFFu) {
        FrameCount = static_cast<int>(frame);
    }
}

void MorphAnimClass::Clear_Keys() {
    for (int i = 0; i < ChannelCount; ++i) {
        KeyLists[i].Clear();
    }
    FrameCount = 0;
}

void MorphAnimClass::Rebuild_Pivot_Map() {
    for (int p = 0; p < PivotCount; ++p) {
        PivotMap[p] = 0;
        // Searching down from the last channel picks the highest channel that moves the pivot. If
        // channels 0 and 2 both move it, the pivot uses 2; if none does, it uses 0.
        for (int channel = ChannelCount - 1; channel >= 0; --channel) {
            const HAnimClass* pose = PoseAnims[channel];
            if (pose != nullptr && pose->Has_Pivot_Motion(p)) {
                PivotMap[p] = channel;
                break;
            }
        }
    }
}

const HAnimClass* MorphAnimClass::Pose_Pair(int pivot, float frame, float& a, float& b,
                                            float& t) const {
    if (pivot < 0 || pivot >= PivotCount) {
        return nullptr;
    }
    const int channel = PivotMap[pivot];
    if (channel < 0 || channel >= ChannelCount) {
        return nullptr;
    }
    const HAnimClass* pose = PoseAnims[channel];
    uint32_t pose_a = 0;
    uint32_t pose_b = 0;
    // A pivot beyond the pose animation's own pivot count stays at rest, as does one whose channel
    // has no keys.
    if (pose == nullptr || pivot >= pose->Get_Pivot_Count() ||
        !KeyLists[channel].Get_Pose_Pair(frame, pose_a, pose_b, t)) {
        return nullptr;
    }
    // Pose numbers become frames of the pose animation. Keys (10, pose 2) and (20, pose 5) at
    // frame 15 sample it at frames 2 and 5 with t 0.5.
    a = static_cast<float>(pose_a);
    b = static_cast<float>(pose_b);
    return pose;
}

void MorphAnimClass::Get_Translation(Float3Class& out, int pivot, float frame) const {
    out = Float3Class(0.0f, 0.0f, 0.0f);
    float a = 0.0f;
    float b = 0.0f;
    float t = 0.0f;
    const HAnimClass* pose = Pose_Pair(pivot, frame, a, b, t);
    if (pose == nullptr) {
        return;
    }
    Float3Class ta;
    Float3Class tb;
    pose->Get_Translation(ta, pivot, a);
    pose->Get_Translation(tb, pivot, b);
    out = ta + (tb - ta) * t;
}

void MorphAnimClass::Get_Rotation(QuatClass& out, int pivot, float frame) const {
    out = QuatClass(0.0f, 0.0f, 0.0f, 1.0f);
    float a = 0.0f;
    float b = 0.0f;
    float t = 0.0f;
    const HAnimClass* pose = Pose_Pair(pivot, frame, a, b, t);
    if (pose == nullptr) {
        return;
    }
    QuatClass qa;
    QuatClass qb;
    pose->Get_Rotation(qa, pivot, a);
    pose->Get_Rotation(qb, pivot, b);
    out = Blend_Rotations(qa, qb, t);
}

void MorphAnimClass::Get_Transform(Mat34Class& out, int pivot, float frame) const {
    QuatClass rotation;
    // Each of the two calls runs Pose_Pair, so the key search runs twice; when the search is
    // reached, the second finds the cached key on its first test.
    Get_Rotation(rotation, pivot, frame);
    Float3Class translation;
    Get_Translation(translation, pivot, frame);
    out = QuatClass::To_Mat34(rotation);
    out.Set_Translation(translation);
}
