/*
 * Implements the vector and scalar Hermite curves. Each keeps a Tangents array, with one in/out
 * record per key, beside the base class's Keys, and every key edit inserts, removes or clears the
 * matching tangent before it sets TangentsDirty. Evaluation clamps or wraps the time, refreshes
 * dirty tangents through the virtual Update_Tangents, finds the segment with CurveMath and blends
 * its two keys and tangents with the Hermite basis. Saving writes the base key chunk, then a
 * tangent chunk; loading reads both back and pads or trims the tangents to the key count.
 */
#include "math/curves/hermite_curve.h"

#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_arrays.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/curve_link.h"
#include "math/curves/curve_math.h"

namespace {

// Get_Factory returns these, and Save_Curve_File writes the chunk id each one reports.
SimplePersistFactoryClass<HermiteVectorCurveClass, CurveChunks::HERMITE_VECTOR_FACTORY>
    HermiteVectorCurveFactory;
SimplePersistFactoryClass<HermiteScalarCurveClass, CurveChunks::HERMITE_SCALAR_FACTORY>
    HermiteScalarCurveFactory;

// Tangents given to keys that Add_Key creates and to keys that Load finds without a tangent.
const VectorTangentStruct ZERO_VECTOR_TANGENT = {Float3Class(0, 0, 0), Float3Class(0, 0, 0)};
const ScalarTangentStruct ZERO_SCALAR_TANGENT = {0.0f, 0.0f};

} // namespace

// Empty; the call from the math library's link function keeps this unit, and its factories, in the
// program.
void Hermite_Curves_Link() {}

// ---- vectors ----

HermiteVectorCurveClass::HermiteVectorCurveClass() = default;

// Copies the flag along with the tangents, so a copy of a clean curve is not recomputed on first
// use.
HermiteVectorCurveClass::HermiteVectorCurveClass(const HermiteVectorCurveClass& other)
    : VectorCurveClass(other), TangentsDirty(other.TangentsDirty) {
    CurveArrays::Copy(Tangents, other.Tangents);
}

HermiteVectorCurveClass& HermiteVectorCurveClass::operator=(const HermiteVectorCurveClass& other) {
    if (this != &other) {
        VectorCurveClass::operator=(other);
        TangentsDirty = other.TangentsDirty;
        CurveArrays::Copy(Tangents, other.Tangents);
    }
    return *this;
}

HermiteVectorCurveClass::~HermiteVectorCurveClass() = default;

PersistObjectFactoryClass* HermiteVectorCurveClass::Get_Factory() const {
    return &HermiteVectorCurveFactory;
}

void HermiteVectorCurveClass::Evaluate(float time, Float3Class* point) {
    const int count = Keys.Get_Count();
    if (count == 0) {
        *point = Float3Class(0.0f, 0.0f, 0.0f);
        return;
    }
    // One key, or a time before the first key, returns the first point without touching the
    // tangents.
    if (count == 1 || time < Keys[0].Time) {
        *point = Keys[0].Point;
        return;
    }
    if (time > Keys[count - 1].Time) {
        *point = Keys[count - 1].Point;
        return;
    }
    // Update_Tangents is virtual, so an override recomputes the tangents here; this class only
    // clears the flag.
    if (TangentsDirty) {
        Update_Tangents();
    }
    int i;
    float s;
    // There are at least two keys here. Keys at 0 and 2 with time 0.5 give i = 0 and s = 0.25; s =
    // 0 yields key i's point and s = 1 yields key i + 1's.
    CurveMath::Find_Segment(&Keys[0], count, time, i, s);
    *point = CurveMath::Hermite(Keys[i].Point, Keys[i + 1].Point, Tangents[i].OutTangent,
                                Tangents[i + 1].InTangent, s);
}

void HermiteVectorCurveClass::Evaluate_Derivative(float time, Float3Class* derivative) {
    const int count = Keys.Get_Count();
    if (count < 2) {
        *derivative = Float3Class(0.0f, 0.0f, 0.0f);
        return;
    }
    // The time is clamped rather than returned early. At the first key s is 0, so the result is
    // that key's out tangent, since only d10 is 1 there.
    if (time < Keys[0].Time) {
        time = Keys[0].Time;
    }
    if (time > Keys[count - 1].Time) {
        time = Keys[count - 1].Time;
    }
    if (TangentsDirty) {
        Update_Tangents();
    }
    int i;
    float s;
    CurveMath::Find_Segment(&Keys[0], count, time, i, s);
    *derivative = CurveMath::Hermite_Derivative(
        Keys[i].Point, Keys[i + 1].Point, Tangents[i].OutTangent, Tangents[i + 1].InTangent, s);
}

// Marks the tangents dirty only when the flag really changes.
void HermiteVectorCurveClass::Set_Looping(bool looping) {
    if (looping != Is_Looping()) {
        TangentsDirty = 1;
    }
    VectorCurveClass::Set_Looping(looping);
}

void HermiteVectorCurveClass::Set_Key(int index, const Float3Class& point) {
    VectorCurveClass::Set_Key(index, point);
    TangentsDirty = 1;
}

int HermiteVectorCurveClass::Add_Key(const Float3Class& point, float time) {
    // The count taken before tells whether the base call added a key; only then is a tangent
    // inserted at the same index.
    const int before = Keys.Get_Count();
    const int index = VectorCurveClass::Add_Key(point, time);
    if (Keys.Get_Count() > before && !CurveArrays::Insert(Tangents, index, ZERO_VECTOR_TANGENT)) {
        CurveArrays::Remove(Keys, index); // keep the arrays in step
    }
    TangentsDirty = 1;
    return index;
}

void HermiteVectorCurveClass::Remove_Key(int index) {
    // An invalid index removes nothing from either array, yet still marks the tangents dirty.
    if (Valid_Index(index)) {
        VectorCurveClass::Remove_Key(index);
        CurveArrays::Remove(Tangents, index);
    }
    TangentsDirty = 1;
}

void HermiteVectorCurveClass::Clear_Keys() {
    VectorCurveClass::Clear_Keys();
    Tangents.Clear();
    TangentsDirty = 1;
}

void HermiteVectorCurveClass::Set_Tangents(int index, const Float3Class& in,
                                           const Float3Class& out) {
    // An invalid index is ignored.
    if (Valid_Index(index)) {
        Tangents[index].InTangent = in;
        Tangents[index].OutTangent = out;
    }
}

void HermiteVectorCurveClass::Get_Tangents(int index, Float3Class* in, Float3Class* out) {
    if (!Valid_Index(index)) {
        return;
    }
    // Either output may be null, and it is then skipped.
    if (in != nullptr) {
        *in = Tangents[index].InTangent;
    }
    if (out != nullptr) {
        *out = Tangents[index].OutTangent;
    }
}

void HermiteVectorCurveClass::Update_Tangents() {
    TangentsDirty = 0;
}

void HermiteVectorCurveClass::Match_Tangents() {
    CurveArrays::Match_Count(Tangents, Keys.Get_Count(), ZERO_VECTOR_TANGENT);
}

// Writes a HERMITE_VECTOR chunk holding the base key data, then a VECTOR_TANGENTS chunk of six
// floats per key: in x, y, z, then out x, y, z.
bool HermiteVectorCurveClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CurveChunks::HERMITE_VECTOR)) {
        return false;
    }
    bool ok = VectorCurveClass::Save(writer);
    // Closes the chunk even when the base save failed, but then writes no tangents.
    ok = writer.Finish_Chunk() && ok;
    if (!ok || !writer.Start_Chunk(CurveChunks::VECTOR_TANGENTS)) {
        return false;
    }
    // Stops at the first record that fails to write.
    for (int i = 0; i < Tangents.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        const VectorTangentStruct& t = Tangents[i];
        record.Add_Float(t.InTangent.x);
        record.Add_Float(t.InTangent.y);
        record.Add_Float(t.InTangent.z);
        record.Add_Float(t.OutTangent.x);
        record.Add_Float(t.OutTangent.y);
        record.Add_Float(t.OutTangent.z);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

bool HermiteVectorCurveClass::Load(ChunkReaderClass& reader) {
    // Emptied first, so a file without a tangent chunk ends with zero tangents from
    // Match_Tangents.
    Tangents.Set_Count(0);
    TangentsDirty = 1; // the derived curves recompute on first use; plain Hermite keeps these
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case CurveChunks::HERMITE_VECTOR:
            VectorCurveClass::Load(reader);
            break;
        case CurveChunks::VECTOR_TANGENTS:
            // The key count passed is the one loaded so far. It matches the file only when the key
            // chunk came first, which is the order Save writes.
            CurveArrays::Read_Records(
                reader, Tangents, Keys.Get_Count(), 6, [](const CurveChunks::RecordStruct& r) {
                    return VectorTangentStruct{
                        Float3Class(r.Float_At(0), r.Float_At(1), r.Float_At(2)),
                        Float3Class(r.Float_At(3), r.Float_At(4), r.Float_At(5))};
                });
            break;
        default:
            break;
        }
        // Every chunk is left after it is handled, so unknown ids are skipped.
        reader.Leave_Chunk();
    }
    Match_Tangents();
    // Returns true whatever the chunks held.
    return true;
}

// ---- scalars ----

HermiteScalarCurveClass::HermiteScalarCurveClass() = default;

HermiteScalarCurveClass::HermiteScalarCurveClass(const HermiteScalarCurveClass& other)
    : ScalarCurveClass(other), TangentsDirty(other.TangentsDirty) {
    CurveArrays::Copy(Tangents, other.Tangents);
}

HermiteScalarCurveClass& HermiteScalarCurveClass::operator=(const HermiteScalarCurveClass& other) {
    if (this != &other) {
        ScalarCurveClass::operator=(other);
        TangentsDirty = other.TangentsDirty;
        CurveArrays::Copy(Tangents, other.Tangents);
    }
    return *this;
}

HermiteScalarCurveClass::~HermiteScalarCurveClass() = default;

PersistObjectFactoryClass* HermiteScalarCurveClass::Get_Factory() const {
    return &HermiteScalarCurveFactory;
}

// Looping keys at 0.2 and 0.8 with time 0.9 give span 1 - 0.8 + 0.2 = 0.4 and offset 0.1, so s =
// 0.25 from the last key toward the first. Time 0.1 gives offset 0.1 + 1 - 0.8 = 0.3, so s = 0.75.
void HermiteScalarCurveClass::Evaluate(float time, float* value) {
    const int count = Keys.Get_Count();
    if (count == 0) {
        *value = 0.0f;
        return;
    }
    if (count == 1) {
        *value = Keys[0].Value;
        return;
    }
    // Only a non-looping curve clamps; a looping one wraps the time instead.
    if (!IsLooping) {
        if (time < Keys[0].Time) {
            *value = Keys[0].Value;
            return;
        }
        if (time > Keys[count - 1].Time) {
            *value = Keys[count - 1].Value;
            return;
        }
    }
    if (TangentsDirty) {
        Update_Tangents();
    }
    int i;
    int next;
    float s;
    if (IsLooping) {
        CurveMath::Find_Looping_Segment(&Keys[0], count, time, i, next, s);
    } else {
        CurveMath::Find_Segment(&Keys[0], count, time, i, s);
        next = i + 1;
    }
    *value = CurveMath::Hermite(Keys[i].Value, Keys[next].Value, Tangents[i].OutTangent,
                                Tangents[next].InTangent, s);
}

void HermiteScalarCurveClass::Set_Looping(bool looping) {
    if (looping != Is_Looping()) {
        TangentsDirty = 1;
    }
    ScalarCurveClass::Set_Looping(looping);
}

void HermiteScalarCurveClass::Set_Key(int index, float value, uint32_t extra) {
    ScalarCurveClass::Set_Key(index, value, extra);
    TangentsDirty = 1;
}

int HermiteScalarCurveClass::Add_Key(float value, float time, uint32_t extra) {
    const int before = Keys.Get_Count();
    const int index = ScalarCurveClass::Add_Key(value, time, extra);
    // As in the vector Add_Key, a failed tangent insert takes the new key back out.
    if (Keys.Get_Count() > before && !CurveArrays::Insert(Tangents, index, ZERO_SCALAR_TANGENT)) {
        CurveArrays::Remove(Keys, index);
    }
    TangentsDirty = 1;
    return index;
}

void HermiteScalarCurveClass::Remove_Key(int index) {
    if (Valid_Index(index)) {
        ScalarCurveClass::Remove_Key(index);
        CurveArrays::Remove(Tangents, index);
    }
    TangentsDirty = 1;
}

void HermiteScalarCurveClass::Clear_Keys() {
    ScalarCurveClass::Clear_Keys();
    Tangents.Clear();
    TangentsDirty = 1;
}

void HermiteScalarCurveClass::Set_Tangents(int index, float in, float out) {
    if (Valid_Index(index)) {
        Tangents[index].InTangent = in;
        Tangents[index].OutTangent = out;
    }
}

void HermiteScalarCurveClass::Get_Tangents(int index, float* in, float* out) {
    if (!Valid_Index(index)) {
        return;
    }
    if (in != nullptr) {
        *in = Tangents[index].InTangent;
    }
    if (out != nullptr) {
        *out = Tangents[index].OutTangent;
    }
}

void HermiteScalarCurveClass::Update_Tangents() {
    TangentsDirty = 0;
}

void HermiteScalarCurveClass::Match_Tangents() {
    CurveArrays::Match_Count(Tangents, Keys.Get_Count(), ZERO_SCALAR_TANGENT);
}

bool HermiteScalarCurveClass::Save(ChunkWriterClass& writer) {
    if (TangentsDirty) {
        Update_Tangents();
    }
    // Same layout as the vector Save, but with two floats per tangent record: in, then out.
    if (!writer.Start_Chunk(CurveChunks::HERMITE_SCALAR)) {
        return false;
    }
    bool ok = ScalarCurveClass::Save(writer);
    ok = writer.Finish_Chunk() && ok;
    if (!ok || !writer.Start_Chunk(CurveChunks::SCALAR_TANGENTS)) {
        return false;
    }
    for (int i = 0; i < Tangents.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        record.Add_Float(Tangents[i].InTangent);
        record.Add_Float(Tangents[i].OutTangent);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

bool HermiteScalarCurveClass::Load(ChunkReaderClass& reader) {
    // Starts dirty in case no tangent chunk follows.
    Tangents.Set_Count(0);
    TangentsDirty = 1;
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case CurveChunks::HERMITE_SCALAR:
            ScalarCurveClass::Load(reader);
            break;
        case CurveChunks::SCALAR_TANGENTS:
            CurveArrays::Read_Records(reader, Tangents, Keys.Get_Count(), 2,
                                      [](const CurveChunks::RecordStruct& r) {
                                          return ScalarTangentStruct{r.Float_At(0), r.Float_At(1)};
                                      });
            TangentsDirty = 0;
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    if (!CurveArrays::Match_Count(Tangents, Keys.Get_Count(), ZERO_SCALAR_TANGENT)) {
        TangentsDirty = 1; // tangents missing or left over: rebuild them
    }
    return true;
}
