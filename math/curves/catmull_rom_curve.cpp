/*
 * Catmull-Rom curves for points and for scalars: Hermite curves that add no data of their own and
 * set tangents from neighbouring keys alone. Save nests the complete Hermite save inside a chunk
 * tagged with the Hermite id. Load walks the sibling chunks, hands each Hermite chunk to the base
 * loader and skips the others. Update_Tangents clears the dirty flag only when CurveMath reports
 * success.
 */
#include "math/curves/catmull_rom_curve.h"

#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/curve_chunks.h"
#include "math/curves/curve_link.h"
#include "math/curves/curve_math.h"

namespace {

SimplePersistFactoryClass<CatmullRomVectorCurveClass, CurveChunks::CATMULL_ROM_VECTOR_FACTORY>
    CatmullRomVectorCurveFactory;
SimplePersistFactoryClass<CatmullRomScalarCurveClass, CurveChunks::CATMULL_ROM_SCALAR_FACTORY>
    CatmullRomScalarCurveFactory;

} // namespace

void Catmull_Rom_Curves_Link() {}

PersistObjectFactoryClass* CatmullRomVectorCurveClass::Get_Factory() const {
    return &CatmullRomVectorCurveFactory;
}

// The Hermite content goes inside a second chunk with the Hermite id.
bool CatmullRomVectorCurveClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CurveChunks::HERMITE_VECTOR)) {
        return false;
    }
    // The chunk is finished even when the base save fails, which keeps the writer's nesting
    // matched.
    const bool ok = HermiteVectorCurveClass::Save(writer);
    return writer.Finish_Chunk() && ok;
}

bool CatmullRomVectorCurveClass::Load(ChunkReaderClass& reader) {
    // Always returns true; if no Hermite chunk is present, the base loader is never called and the
    // curve is left unchanged.
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CurveChunks::HERMITE_VECTOR) {
            HermiteVectorCurveClass::Load(reader);
        }
        reader.Leave_Chunk();
    }
    return true;
}

void CatmullRomVectorCurveClass::Update_Tangents() {
    const int count = Keys.Get_Count();
    if (CurveMath::Update_Tangents<Float3Class>(
            Keys.Peek_Items(), Tangents.Peek_Items(), count, Is_Looping(),
            [](const VectorKeyStruct& key) { return key.Point; },
            CurveMath::CatmullRomRule<Float3Class>{})) {
        TangentsDirty = 0;
    }
}

PersistObjectFactoryClass* CatmullRomScalarCurveClass::Get_Factory() const {
    return &CatmullRomScalarCurveFactory;
}

bool CatmullRomScalarCurveClass::Save(ChunkWriterClass& writer) {
    if (!writer.Start_Chunk(CurveChunks::HERMITE_SCALAR)) {
        return false;
    }
    const bool ok = HermiteScalarCurveClass::Save(writer);
    return writer.Finish_Chunk() && ok;
}

bool CatmullRomScalarCurveClass::Load(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        if (reader.Get_Chunk_Id() == CurveChunks::HERMITE_SCALAR) {
            HermiteScalarCurveClass::Load(reader);
        }
        reader.Leave_Chunk();
    }
    return true;
}

void CatmullRomScalarCurveClass::Update_Tangents() {
    const int count = Keys.Get_Count();
    if (CurveMath::Update_Tangents<float>(
            Keys.Peek_Items(), Tangents.Peek_Items(), count, Is_Looping(),
            [](const ScalarKeyStruct& key) { return key.Value; },
            CurveMath::CatmullRomRule<float>{})) {
        TangentsDirty = 0;
    }
}
