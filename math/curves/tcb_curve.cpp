/*
 * A Hermite curve of points whose tangents are computed from the keys rather than set by hand.
 * Params runs parallel to the inherited Keys, and Add_Key, Remove_Key, Clear_Keys and Load each
 * keep the two arrays the same length. Set_TCB_Params marks the tangents dirty, so the next
 * Update_Tangents rebuilds them. Update_Tangents passes the keys, the tangent array and a TcbRule
 * holding the per-key formulas to CurveMath::Update_Tangents. Saving nests the Hermite data in a
 * TCB_VECTOR chunk, followed by a TCB_PARAMS chunk.
 */
#include "math/curves/tcb_curve.h"

#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_arrays.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/curve_link.h"
#include "math/curves/curve_math.h"

namespace {

SimplePersistFactoryClass<TcbVectorCurveClass, CurveChunks::TCB_VECTOR_FACTORY>
    TcbVectorCurveFactory;

// Parameters given to each new key, and to keys for which a loaded file supplies none.
const TcbParamStruct ZERO_PARAMS = {0.0f, 0.0f, 0.0f};

CurveMath::TcbWeightsStruct Weights_Of(const TcbParamStruct& p) {
    return CurveMath::Tcb_Weights(p.Tension, p.Continuity, p.Bias);
}

// Tension, continuity and bias per key; both ends use key 0's.
struct TcbRule {
    // Borrowed pointer to the Params items; it stays valid only while Params is not resized.
    const TcbParamStruct* Params;

    void Ends(bool looping, const Float3Class& p0, const Float3Class& p1,
              const Float3Class& before_last, const Float3Class& last, Float3Class& out0,
              Float3Class& in_last) const {
        const CurveMath::TcbWeightsStruct w = Weights_Of(Params[0]);
        // Looping: both end tangents come from the differences around key 0, with before_last as
        // its predecessor, so the wrap segment and the first segment share one pair of
        // differences.
        if (looping) {
            const Float3Class d_prev = p0 - before_last;
            const Float3Class d_next = p1 - p0;
            out0 = d_prev * w.W4 + d_next * w.W3;
            in_last = d_prev * w.W1 + d_next * w.W2;
        } else {
            // An open end has only one neighbour, so the single difference is scaled by the mean
            // of the two weights an interior key would apply; weights 0.4 and 0.6 scale (p1 - p0)
            // by 0.5.
            out0 = (p1 - p0) * ((w.W3 + w.W4) * 0.5f);
            in_last = (last - before_last) * ((w.W1 + w.W2) * 0.5f);
        }
    }
    void Interior(int i, const Float3Class& before, const Float3Class& p, const Float3Class& after,
                  Float3Class& in, Float3Class& out) const {
        // The incoming and outgoing tangents at key i blend the differences to its two neighbours,
        // using that key's own weights.
        const CurveMath::TcbWeightsStruct w = Weights_Of(Params[i]);
        const Float3Class d_prev = p - before;
        const Float3Class d_next = after - p;
        in = d_prev * w.W2 + d_next * w.W1;
        out = d_prev * w.W4 + d_next * w.W3;
    }
};

} // namespace

void Tcb_Curve_Link() {}

TcbVectorCurveClass::TcbVectorCurveClass() = default;

TcbVectorCurveClass::TcbVectorCurveClass(const TcbVectorCurveClass& other)
    : HermiteVectorCurveClass(other) {
    CurveArrays::Copy(Params, other.Params);
}

TcbVectorCurveClass& TcbVectorCurveClass::operator=(const TcbVectorCurveClass& other) {
    if (this != &other) {
        HermiteVectorCurveClass::operator=(other);
        CurveArrays::Copy(Params, other.Params);
    }
    return *this;
}

TcbVectorCurveClass::~TcbVectorCurveClass() = default;

PersistObjectFactoryClass* TcbVectorCurveClass::Get_Factory() const {
    return &TcbVectorCurveFactory;
}

int TcbVectorCurveClass::Add_Key(const Float3Class& point, float time) {
    const int before = Keys.Get_Count();
    // Params grows only when the base really added a key; if the Params insert fails, the key is
    // removed again so the arrays keep equal lengths.
    const int index = HermiteVectorCurveClass::Add_Key(point, time);
    if (Keys.Get_Count() > before && !CurveArrays::Insert(Params, index, ZERO_PARAMS)) {
        HermiteVectorCurveClass::Remove_Key(index);
    }
    return index;
}

void TcbVectorCurveClass::Remove_Key(int index) {
    // Params shrinks only for a valid index, while the base call still receives any index.
    if (Valid_Index(index)) {
        CurveArrays::Remove(Params, index);
    }
    HermiteVectorCurveClass::Remove_Key(index);
}

void TcbVectorCurveClass::Clear_Keys() {
    HermiteVectorCurveClass::Clear_Keys();
    Params.Clear();
}

void TcbVectorCurveClass::Update_Tangents() {
    // TangentsDirty is cleared only when the shared routine reports success, so a failed update
    // leaves the flag set.
    if (CurveMath::Update_Tangents<Float3Class>(
            Keys.Peek_Items(), Tangents.Peek_Items(), Keys.Get_Count(), Is_Looping(),
            [](const VectorKeyStruct& key) { return key.Point; }, TcbRule{Params.Peek_Items()})) {
        TangentsDirty = 0;
    }
}

void TcbVectorCurveClass::Set_TCB_Params(int index, float tension, float continuity, float bias) {
    if (Valid_Index(index)) {
        Params[index] = TcbParamStruct{tension, continuity, bias};
        // Any parameter change invalidates the stored tangents.
        TangentsDirty = 1;
    }
}

void TcbVectorCurveClass::Get_TCB_Params(int index, float* tension, float* continuity,
                                         float* bias) {
    if (!Valid_Index(index)) {
        return;
    }
    if (tension != nullptr) {
        *tension = Params[index].Tension;
    }
    if (continuity != nullptr) {
        *continuity = Params[index].Continuity;
    }
    if (bias != nullptr) {
        *bias = Params[index].Bias;
    }
}

bool TcbVectorCurveClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CurveChunks::TCB_VECTOR)) {
        return false;
    }
    // The Hermite data sits inside its own TCB_VECTOR chunk; if writing it or closing the chunk
    // fails, no parameters are written.
    bool ok = HermiteVectorCurveClass::Save(writer);
    ok = writer.Finish_Chunk() && ok;
    if (!ok || !writer.Start_Chunk(CurveChunks::TCB_PARAMS)) {
        return false;
    }
    // One record of three floats per key, in key order; writing stops at the first failure, but
    // the chunk is still finished.
    for (int i = 0; i < Params.Get_Count() && ok; ++i) {
        CurveChunks::RecordStruct record;
        record.Add_Float(Params[i].Tension);
        record.Add_Float(Params[i].Continuity);
        record.Add_Float(Params[i].Bias);
        ok = record.Write(writer);
    }
    return writer.Finish_Chunk() && ok;
}

bool TcbVectorCurveClass::Load(ChunkReaderClass& reader) {
    // Params is emptied first so that no parameters of the previous curve are kept.
    Params.Set_Count(0);
    while (reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case CurveChunks::TCB_VECTOR:
            HermiteVectorCurveClass::Load(reader);
            break;
        case CurveChunks::TCB_PARAMS:
            CurveArrays::Read_Records(
                reader, Params, Keys.Get_Count(), 3, [](const CurveChunks::RecordStruct& r) {
                    return TcbParamStruct{r.Float_At(0), r.Float_At(1), r.Float_At(2)};
                });
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
    // Brings Params back to the key count, filling with ZERO_PARAMS, so the parallel arrays agree
    // even when the params chunk is missing or short.
    CurveArrays::Match_Count(Params, Keys.Get_Count(), ZERO_PARAMS);
    return true;
}
