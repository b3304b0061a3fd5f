/*
 * Linear key-frame curves for points and floats: each evaluation clamps or wraps the time, asks
 * CurveMath for the pair of keys around it, and blends the two by the fraction it returns. The key
 * array, the looping flag and their persistence come from the VectorCurveClass and
 * ScalarCurveClass bases. On save, these classes wrap the base data in a chunk of their own, and
 * on load they unwrap it. They hand out file-static factories keyed by chunk ids.
 */
#include "math/curves/linear_curve.h"

#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/curve_link.h"
#include "math/curves/curve_math.h"

namespace {

SimplePersistFactoryClass<LinearVectorCurveClass, CurveChunks::LINEAR_VECTOR_FACTORY>
    LinearVectorCurveFactory;
SimplePersistFactoryClass<LinearScalarCurveClass, CurveChunks::LINEAR_SCALAR_FACTORY>
    LinearScalarCurveFactory;

// Save of the base inside a wrapper chunk.
template <typename Base> bool Save_Wrapped(ChunkWriterClass& writer, uint32_t id, Base& curve) {
    if (!writer.Start_Chunk(id)) {
        return false;
    }
    // The qualified Base::Save call skips virtual dispatch; an unqualified call would reach the
    // derived Save again and recurse without end.
    const bool ok = curve.Base::Save(writer);
    // Finish_Chunk runs even when the base save failed, so the wrapper chunk is always closed; the
    // result is false if either step failed.
    return writer.Finish_Chunk() && ok;
}

} // namespace

// Empty; MathLibClass::Force_Link_Curves calls it so that this file and its two factory objects
// are kept in the program.
void Linear_Curves_Link() {}

PersistObjectFactoryClass* LinearVectorCurveClass::Get_Factory() const {
    return &LinearVectorCurveFactory;
}

bool LinearVectorCurveClass::Save(ChunkWriterClass& writer) {
    return Save_Wrapped<VectorCurveClass>(writer, CurveChunks::LINEAR_VECTOR, *this);
}

bool LinearVectorCurveClass::Load(ChunkReaderClass& reader) {
    // Only a LINEAR_VECTOR chunk is handed to the base loader; other chunks are skipped, and the
    // result is true whatever was found.
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CurveChunks::LINEAR_VECTOR) {
            VectorCurveClass::Load(reader);
        }
        reader.Leave_Chunk();
    }
    return true;
}

void LinearVectorCurveClass::Evaluate(float time, Float3Class* point) {
    const int count = Keys.Get_Count();
    if (count == 0) {
        *point = Float3Class(0.0f, 0.0f, 0.0f);
        return;
    }
    if (time < Keys[0].Time) {
        *point = Keys[0].Point;
        return;
    }
    // The count == 1 test catches a NaN time, for which both comparisons above are false.
    if (time >= Keys[count - 1].Time || count == 1) {
        *point = Keys[count - 1].Point;
        return;
    }
    int i;
    float s;
    // The result is a straight blend of the pair, Keys[i] + (Keys[i + 1] - Keys[i]) * s: with s =
    // 0.25 between (0,0,0) and (4,0,0) it gives (1,0,0).
    CurveMath::Find_Segment(&Keys[0], count, time, i, s);
    *point = Keys[i].Point + (Keys[i + 1].Point - Keys[i].Point) * s;
}

PersistObjectFactoryClass* LinearScalarCurveClass::Get_Factory() const {
    return &LinearScalarCurveFactory;
}

bool LinearScalarCurveClass::Save(ChunkWriterClass& writer) {
    return Save_Wrapped<ScalarCurveClass>(writer, CurveChunks::LINEAR_SCALAR, *this);
}

bool LinearScalarCurveClass::Load(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CurveChunks::LINEAR_SCALAR) {
            ScalarCurveClass::Load(reader);
        }
        reader.Leave_Chunk();
    }
    return true;
}

void LinearScalarCurveClass::Evaluate(float time, float* value) {
    const int count = Keys.Get_Count();
    if (count == 0) {
        *value = 0.0f;
        return;
    }
    if (count == 1) {
        *value = Keys[0].Value;
        return;
    }
    int i;
    int next;
    float s;
    // Looping curves skip the clamping and let Find_Looping_Segment choose next as well, because
    // on the wrap segment the pair is not i and i + 1.
    if (IsLooping) {
        CurveMath::Find_Looping_Segment(&Keys[0], count, time, i, next, s);
    } else {
        if (time < Keys[0].Time) {
            *value = Keys[0].Value;
            return;
        }
        if (time >= Keys[count - 1].Time) {
            *value = Keys[count - 1].Value;
            return;
        }
        CurveMath::Find_Segment(&Keys[0], count, time, i, s);
        next = i + 1;
    }
    *value = Keys[i].Value + (Keys[next].Value - Keys[i].Value) * s;
}
