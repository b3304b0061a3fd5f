/*
 * Cardinal curves for points and for scalars: Hermite curves that keep a tightness per key beside
 * their keys and rebuild tangents from it. Every key edit goes through the Hermite base first and
 * is then mirrored in Tightness, so that both arrays keep the same length and order. Set_Tightness
 * marks the tangents dirty for the next Update_Tangents. Saving nests the Hermite content in a
 * curve chunk followed by a chunk of one-float tightness records. Loading accepts the two chunks
 * in either order and then pads or cuts Tightness to the key count.
 */
#include "math/curves/cardinal_curve.h"

#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_arrays.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/curve_link.h"
#include "math/curves/curve_math.h"

namespace {

// There is one factory object per class, returned by Get_Factory; the template argument ties it to
// the id in CurveChunks.
SimplePersistFactoryClass<CardinalVectorCurveClass, CurveChunks::CARDINAL_VECTOR_FACTORY>
    CardinalVectorCurveFactory;
SimplePersistFactoryClass<CardinalScalarCurveClass, CurveChunks::CARDINAL_SCALAR_FACTORY>
    CardinalScalarCurveFactory;

// Each tightness is written as one 4-byte record. Writing stops at the first failed record, but
// the chunk is still finished so that the writer's nesting stays matched.
bool Save_Tightness(ChunkWriterClass& writer, uint32_t id, const GrowArrayClass<float>& values) {
    if (!writer.Start_Chunk(id)) {
        return false;
    }
    bool ok = true;
    for (int i = 0; i < values.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        record.Add_Float(values[i]);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

// Reads at most count one-float records; a shorter chunk yields fewer values, and Load_Cardinal
// pads them afterwards.
void Load_Tightness(ChunkReaderClass& reader, GrowArrayClass<float>& values, int count) {
    CurveArrays::Read_Records(reader, values, count, 1,
                              [](const CurveChunks::RecordStruct& r) { return r.Float_At(0); });
}

// A cardinal curve is its Hermite curve wrapped in a chunk of its own, then the tightness chunk.
template <typename SaveBase>
bool Save_Cardinal(ChunkWriterClass& writer, uint32_t curve_id, uint32_t tightness_id,
                   SaveBase save_base, const GrowArrayClass<float>& tightness) {
    if (!writer.Start_Chunk(curve_id)) {
        return false;
    }
    // The curve chunk is finished even when the base save fails; after such a failure the
    // tightness chunk is not written.
    bool ok = save_base();
    ok = writer.Finish_Chunk() && ok;
    return ok && Save_Tightness(writer, tightness_id, tightness);
}

template <typename LoadBase, typename KeyCount>
void Load_Cardinal(ChunkReaderClass& reader, uint32_t curve_id, uint32_t tightness_id,
                   LoadBase load_base, KeyCount key_count, GrowArrayClass<float>& tightness,
                   float default_tightness) {
    // key_count() is read when the tightness chunk is met, so it reflects the keys loaded so far;
    // Match_Count then brings Tightness to the final key count.
    tightness.Set_Count(0);
    while (reader.Enter_Chunk()) {
        const uint32_t id = reader.Get_Chunk_Id();
        if (id == curve_id) {
            load_base();
        } else if (id == tightness_id) {
            Load_Tightness(reader, tightness, key_count());
        }
        reader.Leave_Chunk();
    }
    // For example, 4 keys with 2 stored values give {t0, t1, 0.5, 0.5}, while 2 keys with 4 stored
    // values keep only {t0, t1}.
    CurveArrays::Match_Count(tightness, key_count(), default_tightness);
}

} // namespace

void Cardinal_Curves_Link() {}

// ---- vectors ----

CardinalVectorCurveClass::CardinalVectorCurveClass() = default;

// CurveArrays::Copy copies the values and also the capacity and growth step of the source array.
CardinalVectorCurveClass::CardinalVectorCurveClass(const CardinalVectorCurveClass& other)
    : HermiteVectorCurveClass(other) {
    CurveArrays::Copy(Tightness, other.Tightness);
}

CardinalVectorCurveClass&
CardinalVectorCurveClass::operator=(const CardinalVectorCurveClass& other) {
    // The self-assignment check matters because Copy clears the target before it reads the source.
    if (this != &other) {
        HermiteVectorCurveClass::operator=(other);
        CurveArrays::Copy(Tightness, other.Tightness);
    }
    return *this;
}

CardinalVectorCurveClass::~CardinalVectorCurveClass() = default;

PersistObjectFactoryClass* CardinalVectorCurveClass::Get_Factory() const {
    return &CardinalVectorCurveFactory;
}

// A tightness is inserted only when the key count grew, so a call that adds no key leaves
// Tightness as it is. If the insert fails, the new key is removed so that both arrays stay the
// same length.
int CardinalVectorCurveClass::Add_Key(const Float3Class& point, float time) {
    const int before = Keys.Get_Count();
    const int index = HermiteVectorCurveClass::Add_Key(point, time);
    if (Keys.Get_Count() > before && !CurveArrays::Insert(Tightness, index, DEFAULT_TIGHTNESS)) {
        HermiteVectorCurveClass::Remove_Key(index);
    }
    return index;
}

void CardinalVectorCurveClass::Remove_Key(int index) {
    // Tightness changes only for a valid index; the base is called either way and decides what to
    // do with an invalid one.
    if (Valid_Index(index)) {
        CurveArrays::Remove(Tightness, index);
    }
    HermiteVectorCurveClass::Remove_Key(index);
}

void CardinalVectorCurveClass::Clear_Keys() {
    HermiteVectorCurveClass::Clear_Keys();
    Tightness.Clear();
}

void CardinalVectorCurveClass::Update_Tangents() {
    // CurveMath::Update_Tangents is given the tightness array, so it needs exactly one value per
    // key. The dirty flag is cleared only when that call returns true; otherwise the tangents stay
    // marked dirty.
    if (CurveMath::Update_Tangents<Float3Class>(
            Keys.Peek_Items(), Tangents.Peek_Items(), Keys.Get_Count(), Is_Looping(),
            [](const VectorKeyStruct& key) { return key.Point; },
            CurveMath::CardinalRule<Float3Class>{Tightness.Peek_Items()})) {
        TangentsDirty = 0;
    }
}

// An out-of-range index is ignored. Any change marks the tangents dirty because they are scaled by
// the tightness.
void CardinalVectorCurveClass::Set_Tightness(int index, float tightness) {
    if (Valid_Index(index)) {
        Tightness[index] = tightness;
        TangentsDirty = 1;
    }
}

float CardinalVectorCurveClass::Get_Tightness(int index) {
    // Returns 0 for an index outside the keys, not DEFAULT_TIGHTNESS.
    return Valid_Index(index) ? Tightness[index] : 0.0f;
}

bool CardinalVectorCurveClass::Save(ChunkWriterClass& writer) {
    return Save_Cardinal(
        writer, CurveChunks::CARDINAL_VECTOR, CurveChunks::VECTOR_TIGHTNESS,
        [&] { return HermiteVectorCurveClass::Save(writer); }, Tightness);
}

bool CardinalVectorCurveClass::Load(ChunkReaderClass& reader) {
    // Always returns true: when a chunk is missing, Match_Count leaves the keys as loaded and
    // fills in default tightness.
    Load_Cardinal(
        reader, CurveChunks::CARDINAL_VECTOR, CurveChunks::VECTOR_TIGHTNESS,
        [&] { HermiteVectorCurveClass::Load(reader); }, [this] { return Keys.Get_Count(); },
        Tightness, DEFAULT_TIGHTNESS);
    return true;
}

// ---- scalars ----

CardinalScalarCurveClass::CardinalScalarCurveClass() = default;

CardinalScalarCurveClass::CardinalScalarCurveClass(const CardinalScalarCurveClass& other)
    : HermiteScalarCurveClass(other) {
    CurveArrays::Copy(Tightness, other.Tightness);
}

CardinalScalarCurveClass&
CardinalScalarCurveClass::operator=(const CardinalScalarCurveClass& other) {
    if (this != &other) {
        HermiteScalarCurveClass::operator=(other);
        CurveArrays::Copy(Tightness, other.Tightness);
    }
    return *this;
}

CardinalScalarCurveClass::~CardinalScalarCurveClass() = default;

PersistObjectFactoryClass* CardinalScalarCurveClass::Get_Factory() const {
    return &CardinalScalarCurveFactory;
}

// Mirrors the vector Add_Key; the extra word is passed to the Hermite key unchanged.
int CardinalScalarCurveClass::Add_Key(float value, float time, uint32_t extra) {
    const int before = Keys.Get_Count();
    const int index = HermiteScalarCurveClass::Add_Key(value, time, extra);
    if (Keys.Get_Count() > before && !CurveArrays::Insert(Tightness, index, DEFAULT_TIGHTNESS)) {
        HermiteScalarCurveClass::Remove_Key(index);
    }
    return index;
}

int CardinalScalarCurveClass::Add_Key(float value, float time) {
    return Add_Key(value, time, 0u);
}

void CardinalScalarCurveClass::Remove_Key(int index) {
    if (Valid_Index(index)) {
        CurveArrays::Remove(Tightness, index);
    }
    HermiteScalarCurveClass::Remove_Key(index);
}

void CardinalScalarCurveClass::Clear_Keys() {
    HermiteScalarCurveClass::Clear_Keys();
    Tightness.Clear();
}

void CardinalScalarCurveClass::Update_Tangents() {
    if (CurveMath::Update_Tangents<float>(
            Keys.Peek_Items(), Tangents.Peek_Items(), Keys.Get_Count(), Is_Looping(),
            [](const ScalarKeyStruct& key) { return key.Value; },
            CurveMath::CardinalRule<float>{Tightness.Peek_Items()})) {
        TangentsDirty = 0;
    }
}

void CardinalScalarCurveClass::Set_Tightness(int index, float tightness) {
    if (Valid_Index(index)) {
        Tightness[index] = tightness;
        TangentsDirty = 1;
    }
}

float CardinalScalarCurveClass::Get_Tightness(int index) {
    return Valid_Index(index) ? Tightness[index] : 0.0f;
}

bool CardinalScalarCurveClass::Save(ChunkWriterClass& writer) {
    return Save_Cardinal(
        writer, CurveChunks::CARDINAL_SCALAR, CurveChunks::SCALAR_TIGHTNESS,
        [&] { return HermiteScalarCurveClass::Save(writer); }, Tightness);
}

bool CardinalScalarCurveClass::Load(ChunkReaderClass& reader) {
    Load_Cardinal(
        reader, CurveChunks::CARDINAL_SCALAR, CurveChunks::SCALAR_TIGHTNESS,
        [&] { HermiteScalarCurveClass::Load(reader); }, [this] { return Keys.Get_Count(); },
        Tightness, DEFAULT_TIGHTNESS);
    return true;
}
