/*
 * Decodes the two compressed channel formats and the time-coded bit channel. KeyedTrackClass
 * stores each key as a time word followed by VectorLen float words and interpolates between
 * neighbouring keys. DeltaTrackClass stores frame 0's values followed by 4-bit deltas packed per
 * 16-frame block and component, and rebuilds a frame's values by summing deltas.
 * KeyedFlagTrackClass keeps one word per key, with the frame in the low 31 bits and the value in
 * the top bit. All three remember the last key or frame looked up, so sequential playback avoids
 * searching or decoding again from the start.
 */
#include "engine/animation/compressed_tracks.h"
#include "engine/animation/anim_math.h"

#include "bytes/byte_order.h"
#include "engine/animation/anim_tracks.h"
#include "engine/base/model_chunk_io.h"
#include "engine/base/model_records.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int QUAT_COMPONENTS = 4;

// Reads count little-endian 32-bit words of the current chunk; null when they are not there.
uint32_t* Read_Words(ChunkReaderClass& reader, uint64_t count) {
    if (count > ModelChunkIO::Room_For(reader, 4)) {
        return nullptr;
    }
    // A zero count still allocates one word, so an empty channel returns a valid buffer rather
    // than the null that signals failure.
    uint32_t* words = new (std::nothrow) uint32_t[count == 0 ? 1 : count];
    if (words == nullptr) {
        return nullptr;
    }
    if (!ModelRecords::Read_Record(reader, words, static_cast<uint32_t>(count * 4))) {
        delete[] words;
        return nullptr;
    }
    for (uint64_t i = 0; i < count; ++i) {
        words[i] = ByteOrder::Get_U32(reinterpret_cast<const uint8_t*>(&words[i]));
    }
    return words;
}

} // namespace

// ---- Time-coded channels ----

bool KeyedTrackClass::Load(ChunkReaderClass& reader) {
    delete[] Data;
    Data = nullptr;
    KeyCount = 0;
    uint8_t header[8];
    if (!ModelRecords::Read_Record(reader, header, sizeof header)) {
        return false;
    }
    const uint32_t count = ByteOrder::Get_U32(header);
    const int length = header[6];
    if (length == 0) {
        return false;
    }
    // Each key is one time word plus length value words, so with length 4, key k starts at word
    // 5k.
    const uint64_t stride = uint64_t(length) + 1;
    // The header's last word is the first key's time: at least one word must follow.
    if (reader.Get_Chunk_Length() - reader.Get_Consumed() < 4) {
        return false;
    }
    uint32_t* data = Read_Words(reader, uint64_t(count) * stride);
    if (data == nullptr) {
        return false;
    }
    // Only the value words must be finite; time words carry frames and JUMP_BIT and are not
    // checked.
    for (uint64_t key = 0; key < count; ++key) {
        for (uint64_t c = 1; c < stride; ++c) {
            if (!FiniteNumbers::Is_Finite(ByteOrder::Float_From_Bits(data[key * stride + c]))) {
                delete[] data;
                return false;
            }
        }
    }
    Pivot = ByteOrder::Get_U16(header + 4);
    VectorLen = length;
    Kind = header[7];
    Stride = static_cast<int>(stride);
    KeyCount = static_cast<int>(count);
    CachedKey = 0;
    Data = data;
    return true;
}

float KeyedTrackClass::Value(int key, int component) const {
    return ByteOrder::Float_From_Bits(Data[key * Stride + 1 + component]);
}

int KeyedTrackClass::Find_Key(uint32_t frame) const {
    const int last = KeyCount - 1;
    const int m = CachedKey;
    // Fast path through the cached key or the one after it. Example with key times 0, 10, 20 and
    // cached key 0: frame 5 stays on key 0, frame 15 moves to key 1, and frame 25 falls through to
    // the search.
    if (frame >= Time(m)) {
        if (m == last || frame < Time(m + 1)) {
            return m;
        }
        if (m + 1 == last || frame < Time(m + 2)) {
            CachedKey = m + 1;
            return m + 1;
        }
    }
    // The largest key whose time is at or below the frame; 0 before the first key.
    int lo = 0;
    int hi = KeyCount;
    // Stops at the first key after the frame: with times 0, 10, 20 and frame 25 the loop ends at
    // lo 3, so key 2 is chosen.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Time(mid) <= frame) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    CachedKey = lo > 0 ? lo - 1 : 0;
    return CachedKey;
}

int KeyedTrackClass::Locate(float frame, float& fraction) const {
    fraction = 0.0f;
    const int32_t whole = Whole_Frame(frame);
    const int key = Find_Key(whole < 0 ? 0u : static_cast<uint32_t>(whole));
    // There is no interpolation on the last key or when the next key carries JUMP_BIT, so the
    // value steps at the next key's time.
    if (key == KeyCount - 1 || (Data[(key + 1) * Stride] & JUMP_BIT) != 0) {
        return key;
    }
    const float start = static_cast<float>(Time(key));
    // Before the first key the first key's values hold.
    if (frame < start) {
        return key;
    }
    // Example: keys at 10 and 20 with frame 13.5 give a fraction of 0.35.
    fraction = (frame - start) / (static_cast<float>(Time(key + 1)) - start);
    return key;
}

float KeyedTrackClass::Get_Value(float frame) const {
    if (KeyCount == 0) {
        return 0.0f;
    }
    float t = 0.0f;
    const int key = Locate(frame, t);
    const float value = Value(key, 0);
    return t == 0.0f ? value : value + (Value(key + 1, 0) - value) * t;
}

QuatClass KeyedTrackClass::Get_Quaternion(float frame) const {
    if (KeyCount == 0 || VectorLen < QUAT_COMPONENTS) {
        return QuatClass(0.0f, 0.0f, 0.0f, 1.0f);
    }
    float t = 0.0f;
    const int key = Locate(frame, t);
    const QuatClass q(Value(key, 0), Value(key, 1), Value(key, 2), Value(key, 3));
    if (t == 0.0f) {
        return q;
    }
    const QuatClass next(Value(key + 1, 0), Value(key + 1, 1), Value(key + 1, 2),
                         Value(key + 1, 3));
    return Blend_Rotations(q, next, t);
}

bool KeyedFlagTrackClass::Load(ChunkReaderClass& reader) {
    delete[] Keys;
    Keys = nullptr;
    KeyCount = 0;
    uint8_t header[8];
    if (!ModelRecords::Read_Record(reader, header, sizeof header) ||
        reader.Get_Chunk_Length() - reader.Get_Consumed() < 4) {
        return false;
    }
    const uint32_t count = ByteOrder::Get_U32(header);
    uint32_t* keys = Read_Words(reader, count);
    if (keys == nullptr) {
        return false;
    }
    Pivot = ByteOrder::Get_U16(header + 4);
    Kind = header[6];
    DefaultValue = header[7];
    KeyCount = static_cast<int>(count);
    CachedKey = 0;
    Keys = keys;
    return true;
}

bool KeyedFlagTrackClass::Get_Bit(int64_t frame) const {
    if (KeyCount == 0) {
        return DefaultValue == 1;
    }
    // Example keys: frame 0 set, 30 clear, 60 set. Frame 45 settles on the key at 30 and returns
    // false. A frame before the first key takes that key's bit, not DefaultValue.
    const auto key_frame = [this](int k) { return int64_t(Keys[k] & 0x7FFFFFFF); };
    // The scan resumes after the cached key unless the frame lies before it, in which case it
    // restarts at key 0.
    int k = frame < key_frame(CachedKey) ? 0 : CachedKey + 1;
    while (k < KeyCount && frame >= key_frame(k)) {
        ++k;
    }
    CachedKey = k > 0 ? k - 1 : 0;
    return (Keys[CachedKey] & 0x80000000u) != 0;
}

// ---- Adaptive-delta channels ----

const float* DeltaTrackClass::Delta_Scale_Table() {
    // Built once, on the first call. It holds 16 powers of ten from 1e-8 to 1e7, then 240 entries
    // of 1 - sin for angles stepping from 0 toward 90 degrees. Delta indexes it by a packet's
    // first byte.
    static const struct TableStruct {
        float Values[256];
        TableStruct() {
            const float powers[16] = {1e-8f, 1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 1e-1f,
                                      1e0f,  1e1f,  1e2f,  1e3f,  1e4f,  1e5f,  1e6f,  1e7f};
            for (int i = 0; i < 16; ++i) {
                Values[i] = powers[i];
            }
            for (int i = 0; i < 240; ++i) {
                // The constant converts degrees to radians; i = 120 gives 45 degrees and an entry
                // of about 0.293.
                const float angle = static_cast<float>(i) * (1.0f / 240.0f) * 90.0f * 0.0174532930f;
                Values[16 + i] = 1.0f - std::sin(angle);
            }
        }
    } table;
    return table.Values;
}

DeltaTrackClass::DeltaTrackClass() {
    Delta_Scale_Table();
}

DeltaTrackClass::~DeltaTrackClass() {
    delete[] Packed;
    delete[] Cache;
}

bool DeltaTrackClass::Load(ChunkReaderClass& reader) {
    delete[] Packed;
    delete[] Cache;
    Packed = nullptr;
    Cache = nullptr;
    FrameCount = 0;
    uint8_t header[12];
    if (!ModelRecords::Read_Record(reader, header, sizeof header)) {
        return false;
    }
    const uint32_t frames = ByteOrder::Get_U32(header);
    const int length = header[6];
    const uint32_t size = reader.Get_Chunk_Length() - reader.Get_Consumed();
    // Frame 0's values, then one packet per block of 16 frames and component.
    const uint64_t blocks =
        frames > 1 ? (uint64_t(frames) - 1 + BLOCK_FRAMES - 1) / BLOCK_FRAMES : 0;
    // Example: 33 frames of 4 values give blocks = (32 + 15) / 16 = 2, so 16 bytes of frame 0
    // values plus 8 packets must fit.
    const uint64_t needed = uint64_t(length) * 4 + blocks * uint64_t(length) * PACKET_SIZE;
    // The whole rest of the chunk is kept, so it must fit in the reader's room as well as cover
    // the computed size.
    if (length == 0 || frames == 0 || frames > 0x7FFFFFFF || size < 4 || needed > size ||
        size > ModelChunkIO::Room_For(reader, 1)) {
        return false;
    }
    uint8_t* packed = new (std::nothrow) uint8_t[size];
    // Two vectors: Get_Value keeps the cached frame in the first half and the frame after it in
    // the second half.
    float* cache = new (std::nothrow) float[2 * static_cast<size_t>(length)];
    float scale = 0.0f;
    // The scale and frame 0's values (decoded into the cache for the check).
    if (packed == nullptr || cache == nullptr || !ModelRecords::Read_Record(reader, packed, size) ||
        !FiniteNumbers::Get_Floats(header + 8, &scale, 1) ||
        !FiniteNumbers::Get_Floats(packed, cache, size_t(length))) {
        delete[] packed;
        delete[] cache;
        return false;
    }
    Pivot = ByteOrder::Get_U16(header + 4);
    VectorLen = length;
    Kind = header[7];
    Scale = scale;
    FrameCount = static_cast<int>(frames);
    Packed = packed;
    Cache = cache;
    CachedFrame = NONE;
    return true;
}

float DeltaTrackClass::Delta(int64_t frame, int component) const {
    // Valid for frame 1 and later. Example: frame 18, component 2 and VectorLen 4 give block 1,
    // nibble 1, which is the high nibble of byte 1 in packet 1 * 4 + 2 = 6.
    const int64_t block = (frame - 1) / BLOCK_FRAMES;
    const int nibble_index = static_cast<int>((frame - 1) % BLOCK_FRAMES);
    const uint8_t* packet = Packed + VectorLen * 4 + (block * VectorLen + component) * PACKET_SIZE;
    const uint8_t byte = packet[1 + nibble_index / 2];
    const int nibble = (nibble_index % 2 == 0) ? (byte & 0xF) : (byte >> 4);
    const int value = nibble >= 8 ? nibble - 16 : nibble;
    // The nibble is signed (9 becomes -7) and is scaled by the table entry the packet's first byte
    // selects, times Scale.
    return static_cast<float>(value) * Delta_Scale_Table()[packet[0]] * Scale;
}

float DeltaTrackClass::Decode_From_Start(int64_t frame, int component) const {
    if (Packed == nullptr || component < 0 || component >= VectorLen) {
        return 0.0f;
    }
    float value = ByteOrder::Get_Float(Packed + component * 4);
    // Frames past the end decode as the last frame, and the cost grows with the frame number.
    const int64_t target = frame < FrameCount ? frame : FrameCount - 1;
    for (int64_t j = 1; j <= target; ++j) {
        value += Delta(j, component);
    }
    return value;
}

void DeltaTrackClass::Decode_Forward(int64_t start, const float* values, int64_t target,
                                     float* out) const {
    // Carries values known at frame start forward to target by adding each delta in between; when
    // start equals target the values are copied unchanged.
    for (int i = 0; i < VectorLen; ++i) {
        float value = values[i];
        for (int64_t j = start + 1; j <= target; ++j) {
            value += Delta(j, i);
        }
        out[i] = value;
    }
}

float DeltaTrackClass::Get_Value(int64_t frame, int component) const {
    if (Packed == nullptr || component < 0 || component >= VectorLen) {
        return 0.0f;
    }
    const int64_t last = FrameCount - 1;
    // Clamps so that any frame below 0 reads frame 0 and any frame past the end reads the last
    // frame.
    const int64_t a = frame > last ? last : (frame < 0 ? 0 : frame);
    float* first = Cache;
    float* second = Cache + VectorLen;
    const int64_t m = CachedFrame;
    if (m != NONE && a == m) {
        return first[component];
    }
    // When the cached frame is the last one, a cannot equal m + 1, so the unfilled second half is
    // never read.
    if (m != NONE && a == m + 1) {
        return second[component];
    }
    if (m == NONE || a < m) {
        for (int i = 0; i < VectorLen; ++i) {
            first[i] = Decode_From_Start(a, i);
        }
        if (a != last) {
            Decode_Forward(a, first, a + 1, second);
        }
        CachedFrame = a;
        return first[component];
    }
    // A step one frame past the pair shifts it along: CachedFrame becomes a - 1 and frame a sits
    // in the second half. So forward playback 0, 1, 2, 3 decodes just one step of deltas per
    // frame.
    if (a == m + 2) {
        std::memcpy(first, second, sizeof(float) * VectorLen);
        CachedFrame = m + 1;
        Decode_Forward(m + 1, first, a, second);
        return second[component];
    }
    // Larger forward jumps continue from the cached next frame instead of starting again from
    // frame 0.
    Decode_Forward(m + 1, second, a, first);
    CachedFrame = a;
    if (a != last) {
        Decode_Forward(a, first, a + 1, second);
    }
    return first[component];
}

float DeltaTrackClass::Get_Vector(float frame) const {
    const int32_t whole = Whole_Frame(frame);
    const float p = Get_Value(whole, 0);
    // whole + 1 is formed in 64 bits so INT32_MAX does not overflow, and past the end it clamps so
    // the last value holds.
    const float q = Get_Value(int64_t(whole) + 1, 0);
    // Only component 0 is interpolated: values 2 at frame 4 and 6 at frame 5 give 3 at frame 4.25.
    return p + (q - p) * (frame - static_cast<float>(whole));
}

QuatClass DeltaTrackClass::Get_Quaternion(float frame) const {
    if (VectorLen < QUAT_COMPONENTS) {
        return QuatClass(0.0f, 0.0f, 0.0f, 1.0f);
    }
    const int32_t whole = Whole_Frame(frame);
    QuatClass a;
    QuatClass b;
    for (int i = 0; i < QUAT_COMPONENTS; ++i) {
        a[i] = Get_Value(whole, i);
    }
    for (int i = 0; i < QUAT_COMPONENTS; ++i) {
        b[i] = Get_Value(int64_t(whole) + 1, i);
    }
    return Blend_Rotations(a, b, frame - static_cast<float>(whole));
}
