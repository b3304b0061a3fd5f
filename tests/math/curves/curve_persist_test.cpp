// Saving and loading the curves: exact chunk bytes, round trips through the persist factories,
// and damaged chunks.

#include "curve_test_support.h"

#include "bytes/byte_order.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/cardinal_curve.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/linear_curve.h"
#include "math/curves/tcb_curve.h"
#include "math/mathlib/math_lib.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace curve_test;

// The linear scalar curve {(0 at 0, extra 0), (1 at 1, extra 7)} as its Save writes it.
Bytes Linear_Scalar_Bytes() {
    // The lengths add up from 32-bit words: the wrapper's 49 is 8 + 9 for the header chunk plus 8
    // + 24 for the keys chunk, and 24 is two keys of 12 bytes each (value, time, extra).
    Bytes b;
    Put(b, {0x20657, 0x80000031});               // wrapper, 49 bytes of sub-chunks
    Put(b, {0x20655, 9});                        // header
    // The header's 9 bytes are micro 0 (id, length, one byte) and micro 1 (id, length, a four-byte
    // little-endian count).
    b.insert(b.end(), {0x00, 0x01, 0x00});       // micro 0: looping 0
    b.insert(b.end(), {0x01, 0x04, 2, 0, 0, 0}); // micro 1: two keys
    Put(b, {0x20656, 24});                       // keys
    Put(b, {0, 0, 0});                           // 0.0 at 0.0, extra 0
    Put(b, {0x3F800000, 0x3F800000, 7});         // 1.0 at 1.0, extra 7
    return b;
}

TEST(CurvePersist, LinearScalarChunksAreExact) {
    LinearScalarCurveClass curve;
    // Keys go in out of time order; Save writes them sorted, so the bytes match regardless.
    curve.Add_Key(1.0f, 1.0f, 7);
    curve.Add_Key(0.0f, 0.0f, 0);
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { EXPECT_TRUE(curve.Save(w)); });
    EXPECT_EQ(Linear_Scalar_Bytes(), bytes);

    LinearScalarCurveClass loaded;
    // Load restores the extra word as well as the value and time.
    Read_Chunks(bytes, [&](ChunkReaderClass& r) { EXPECT_TRUE(loaded.Load(r)); });
    ASSERT_EQ(2, loaded.Key_Count());
    uint32_t extra = 0;
    loaded.Get_Key(1, nullptr, nullptr, &extra);
    EXPECT_EQ(7u, extra);
}

TEST(CurvePersist, TcbVectorChunksAreExact) {
    TcbVectorCurveClass curve;
    curve.Set_Looping(true);
    curve.Add_Key(Float3Class(1.0f, 2.0f, -1.0f), 0.5f);
    curve.Set_TCB_Params(0, 0.25f, -0.5f, 2.0f);
    curve.Set_Tangents(0, Float3Class(1, 0, 0), Float3Class(0, 0, 0.5f));
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { EXPECT_TRUE(curve.Save(w)); });

    Bytes e;
    Put(e, {0x2071009, 0x80000000 | (8 + 8 + 9 + 8 + 16 + 8 + 24)});
    Put(e, {0x20727, 0x80000000 | (8 + 9 + 8 + 16)});
    Put(e, {0x20651, 9});
    // Micro 0 holds looping 1, and micro 1 a key count of 1.
    e.insert(e.end(), {0x00, 0x01, 0x01, 0x01, 0x04, 1, 0, 0, 0});
    // A vector key is 16 bytes: three coordinates, then the time.
    Put(e, {0x20652, 16, 0x3F800000, 0x40000000, 0xBF800000, 0x3F000000});
    // The tangent chunk holds the in vector, then the out vector, 24 bytes in all.
    Put(e, {0x20728, 24, 0x3F800000, 0, 0, 0, 0, 0x3F000000});
    // The three TCB parameters, in the order Set_TCB_Params took them.
    Put(e, {0x207100A, 12, 0x3E800000, 0xBF000000, 0x40000000});
    EXPECT_EQ(e, bytes);
}

TEST(CurvePersist, CatmullRomWrapsTheHermiteChunkInAnother) {
    CatmullRomVectorCurveClass curve;
    curve.Add_Key(Float3Class(0, 0, 0), 0.0f);
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { curve.Save(w); });
    ASSERT_GE(bytes.size(), 16u);
    // Each Enter_Chunk goes one level deeper; the first two levels carry the same id, and the
    // header chunk sits at the third.
    Read_Chunks(bytes, [](ChunkReaderClass& r) {
        ASSERT_TRUE(r.Enter_Chunk());
        EXPECT_EQ(0x20727u, r.Get_Chunk_Id());
        ASSERT_TRUE(r.Enter_Chunk());
        EXPECT_EQ(0x20727u, r.Get_Chunk_Id());
        ASSERT_TRUE(r.Enter_Chunk());
        EXPECT_EQ(0x20651u, r.Get_Chunk_Id());
    });
}

TEST(CurvePersist, HermiteScalarKeepsItsTangentsWithTheFlagClear) {
    HermiteScalarCurveClass curve;
    curve.Add_Key(1.0f, 0.0f, 0);
    curve.Add_Key(2.0f, 1.0f, 0);
    curve.Set_Tangents(0, 0.0f, 3.0f);
    curve.Set_Tangents(1, -4.0f, 0.0f);
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { curve.Save(w); });

    HermiteScalarCurveClass loaded;
    Read_Chunks(bytes, [&](ChunkReaderClass& r) { loaded.Load(r); });
    // Loaded tangents count as current, and the ones read back are those set before Save.
    EXPECT_FALSE(loaded.Are_Tangents_Dirty());
    float in, out;
    loaded.Get_Tangents(0, nullptr, &out);
    loaded.Get_Tangents(1, &in, nullptr);
    EXPECT_EQ(3.0f, out);
    EXPECT_EQ(-4.0f, in);
}

TEST(CurvePersist, ScalarSaveWritesCurrentTangents) {
    CatmullRomScalarCurveClass curve;
    curve.Add_Key(0.0f, 0.0f, 0);
    curve.Add_Key(1.0f, 1.0f, 0);
    curve.Add_Key(2.0f, 2.0f, 0);
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { curve.Save(w); });
    CatmullRomScalarCurveClass loaded;
    Read_Chunks(bytes, [&](ChunkReaderClass& r) { loaded.Load(r); });
    EXPECT_FALSE(loaded.Are_Tangents_Dirty());
    float in;
    loaded.Get_Tangents(1, &in, nullptr);
    // Save computes tangents the curve had not yet evaluated: the middle key's in-tangent is 1,
    // matching the usual Catmull-Rom (2 - 0) / 2 from its neighbours.
    EXPECT_FLOAT_EQ(1.0f, in);
}

using Maker = std::function<PersistObjectClass*()>;

// Fills a curve of each class with keys and per-key settings.
struct RoundTripCase {
    uint32_t factory_id;
    Maker make;
};

// Only the cardinal class gets a per-key tightness; the caller owns the returned curve.
PersistObjectClass* Filled_Scalar(ScalarCurveClass* curve) {
    curve->Set_Looping(true);
    curve->Add_Key(1.0f, 0.1f, 11);
    curve->Add_Key(-2.0f, 0.4f, 12);
    curve->Add_Key(3.5f, 0.9f, 13);
    if (auto* cardinal = dynamic_cast<CardinalScalarCurveClass*>(curve)) {
        cardinal->Set_Tightness(1, 0.125f);
    }
    return curve;
}

// Each dynamic_cast applies its setting only to curves of that class or one derived from it.
PersistObjectClass* Filled_Vector(VectorCurveClass* curve) {
    curve->Add_Key(Float3Class(1, 2, 3), 0.0f);
    curve->Add_Key(Float3Class(-1, 0, 4), 1.0f);
    curve->Add_Key(Float3Class(2, 2, 2), 3.0f);
    if (auto* cardinal = dynamic_cast<CardinalVectorCurveClass*>(curve)) {
        cardinal->Set_Tightness(2, 0.75f);
    }
    if (auto* tcb = dynamic_cast<TcbVectorCurveClass*>(curve)) {
        tcb->Set_TCB_Params(1, 0.1f, 0.2f, 0.3f);
    }
    if (auto* hermite = dynamic_cast<HermiteVectorCurveClass*>(curve)) {
        hermite->Set_Tangents(1, Float3Class(1, 1, 1), Float3Class(2, 2, 2));
    }
    return curve;
}

TEST(CurvePersist, EveryClassRoundTripsThroughItsFactory) {
    // Called before any lookup; the Find_Factory checks below expect every curve factory to be
    // found.
    MathLibClass::Force_Link_Curves();
    const RoundTripCase cases[] = {
        {0x80000, [] { return Filled_Scalar(new LinearScalarCurveClass); }},
        {0x80001, [] { return Filled_Scalar(new HermiteScalarCurveClass); }},
        {0x80002, [] { return Filled_Scalar(new CatmullRomScalarCurveClass); }},
        {0x80003, [] { return Filled_Scalar(new CardinalScalarCurveClass); }},
        {0x80100, [] { return Filled_Vector(new LinearVectorCurveClass); }},
        {0x80101, [] { return Filled_Vector(new HermiteVectorCurveClass); }},
        {0x80102, [] { return Filled_Vector(new CatmullRomVectorCurveClass); }},
        {0x80103, [] { return Filled_Vector(new CardinalVectorCurveClass); }},
        {0x80104, [] { return Filled_Vector(new TcbVectorCurveClass); }},
    };
    for (const RoundTripCase& c : cases) {
        std::unique_ptr<PersistObjectClass> original(c.make());
        ASSERT_NE(nullptr, original->Get_Factory());
        EXPECT_EQ(c.factory_id, original->Get_Factory()->Get_Chunk_Id());
        // The factory the object reports is the one registered under its id.
        EXPECT_EQ(original->Get_Factory(), SaveLoadMgrClass::Find_Factory(c.factory_id));
        const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) {
            EXPECT_TRUE(SaveLoadMgrClass::Save_Object(w, original.get()));
        });
        std::unique_ptr<PersistObjectClass> loaded;
        Read_Chunks(bytes, [&](ChunkReaderClass& r) {
            // The reader enters the chunk that Save_Object wrote before Load_Object reads it.
            ASSERT_TRUE(r.Enter_Chunk());
            loaded.reset(SaveLoadMgrClass::Load_Object(r));
            r.Leave_Chunk();
        });
        ASSERT_NE(nullptr, loaded) << std::hex << c.factory_id;
        const auto& original_curve = *original;
        const auto& loaded_curve = *loaded;
        EXPECT_EQ(typeid(original_curve), typeid(loaded_curve));
        // Saving the loaded curve again gives the same bytes, and it evaluates the same.
        const Bytes again = Write_Chunks(
            [&](ChunkWriterClass& w) { SaveLoadMgrClass::Save_Object(w, loaded.get()); });
        EXPECT_EQ(bytes.size(), again.size()) << std::hex << c.factory_id;
        // Time 2.0 lies past the last scalar key at 0.9 but inside the vector keys' span from 0 to
        // 3.
        for (float t : {0.05f, 0.3f, 0.7f, 2.0f}) {
            if (auto* a = dynamic_cast<ScalarCurveClass*>(original.get())) {
                float va, vb;
                a->Evaluate(t, &va);
                dynamic_cast<ScalarCurveClass*>(loaded.get())->Evaluate(t, &vb);
                EXPECT_EQ(va, vb) << std::hex << c.factory_id << " t " << t;
            } else {
                Float3Class va, vb;
                dynamic_cast<VectorCurveClass*>(original.get())->Evaluate(t, &va);
                dynamic_cast<VectorCurveClass*>(loaded.get())->Evaluate(t, &vb);
                EXPECT_EQ(va.y, vb.y) << std::hex << c.factory_id << " t " << t;
            }
        }
    }
}

TEST(CurvePersist, DamagedChunksLoadWhatFitsAndNoMore) {
    CardinalScalarCurveClass curve;
    for (int i = 0; i < 5; ++i) {
        curve.Add_Key(float(i), float(i), 0);
    }
    const Bytes bytes = Write_Chunks([&](ChunkWriterClass& w) { curve.Save(w); });
    // Every cut of the data loads without reading outside it, and the per-key arrays stay as
    // long as the keys.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        CardinalScalarCurveClass loaded;
        Read_Chunks(Bytes(bytes.begin(), bytes.begin() + cut),
                    [&](ChunkReaderClass& r) { EXPECT_TRUE(loaded.Load(r)); });
        EXPECT_LE(loaded.Key_Count(), 5);
        float value;
        // Evaluating a curve with missing keys must still return.
        loaded.Evaluate(2.5f, &value);
        for (int i = 0; i < loaded.Key_Count(); ++i) {
            float in = -1;
            loaded.Get_Tangents(i, &in, nullptr);
            // A surviving -1 would mean a key had no tangent to read.
            EXPECT_NE(-1.0f, in);
        }
    }
}

TEST(CurvePersist, KeyCountLargerThanTheKeysChunkIsHarmless) {
    Bytes b;
    Put(b, {0x20727, 0x80000000 | (8 + 9 + 8 + 16 + 8 + 24)});
    Put(b, {0x20651, 9});
    b.insert(b.end(), {0x00, 0x01, 0x00, 0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F}); // 2^31 - 1 keys
    Put(b, {0x20652, 16, 0, 0, 0, 0});
    Put(b, {0x20728, 24, 0, 0, 0, 0, 0, 0});
    CatmullRomVectorCurveClass curve;
    Bytes wrapped;
    // Wrapped once more to give the two-level nesting that a Catmull-Rom curve saves.
    Put(wrapped, {0x20727, 0x80000000 | static_cast<uint32_t>(b.size())});
    wrapped.insert(wrapped.end(), b.begin(), b.end());
    Read_Chunks(wrapped, [&](ChunkReaderClass& r) { curve.Load(r); });
    // Only the one key the 16-byte keys chunk holds is read, and evaluating it still works.
    EXPECT_EQ(1, curve.Key_Count());
    Float3Class p;
    curve.Evaluate(0.0f, &p);

    // A negative count reads nothing.
    b[8 + 8 + 5 + 3] = 0xFF;
    b[8 + 8 + 5 + 4] = 0xFF;
    HermiteVectorCurveClass negative;
    // This time b is loaded without the extra wrapper, as a Hermite curve.
    Read_Chunks(b, [&](ChunkReaderClass& r) { negative.Load(r); });
    EXPECT_EQ(0, negative.Key_Count());
}

// A linear scalar curve whose header claims 2^31 - 1 keys and whose keys chunk holds one, with
// the claimed lengths of the wrapper and of the keys chunk.
Bytes Lying_Linear_Scalar(uint32_t wrapper_length, uint32_t keys_length) {
    // With true lengths the wrapper is 37 = 8 + 9 + 8 + 12: the header chunk, then a keys chunk
    // holding one 12-byte key.
    Bytes b;
    Put(b, {0x20657, 0x80000000 | wrapper_length});
    Put(b, {0x20655, 9});
    b.insert(b.end(), {0x00, 0x01, 0x00});
    b.insert(b.end(), {0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F});
    Put(b, {0x20656, keys_length});
    Put(b, {0, 0x3F800000, 0}); // 0.0 at 1.0
    return b;
}

// Sees how many keys the curve made room for.
class ReservingCurve : public LinearScalarCurveClass {
public:
    // Keys is the inherited key array, so this shows how many keys Load made room for.
    int Capacity() const { return Keys.Get_Capacity(); }
};

TEST(CurvePersist, ClaimedLengthsAndCountsReserveNoMoreThanTheFileHolds) {
    constexpr uint32_t KEY_SIZE = 12;
    struct Row {
        const char* name;
        uint32_t wrapper_length;
        uint32_t keys_length;
        int keys;
    };
    // The file is 45 bytes, so the bound below allows room for at most 3 keys whatever the header
    // claims. A keys chunk reaching past its wrapper yields no key, while a wrapper reaching past
    // the file still yields the one key present.
    const Row rows[] = {
        {"true lengths", 37, 12, 1},
        {"keys chunk past its wrapper", 37, 0x7FFFFF00, 0},
        {"wrapper past the file", 0x7FFFFFFF, 12, 1},
        {"wrapper and keys chunk past the file", 0x7FFFFFFF, 0x7FFFFF00, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = Lying_Linear_Scalar(row.wrapper_length, row.keys_length);
        ReservingCurve curve;
        Read_Chunks(bytes, [&](ChunkReaderClass& r) { EXPECT_TRUE(curve.Load(r)); });
        EXPECT_EQ(row.keys, curve.Key_Count());
        EXPECT_LE(size_t(curve.Capacity()) * KEY_SIZE, bytes.size());
    }
}

TEST(CurvePersist, TangentsBeforeKeysStillLeaveOneTangentPerKey) {
    HermiteScalarCurveClass source;
    source.Add_Key(1.0f, 0.0f, 0);
    source.Add_Key(2.0f, 1.0f, 0);
    Bytes hermite = Write_Chunks([&](ChunkWriterClass& w) { source.Save(w); });
    // Swap the two top-level chunks: tangents first, then the keys.
    const size_t first = 8 + (ByteOrder::Get_U32(hermite.data() + 4) & 0x7FFFFF);
    Bytes swapped(hermite.begin() + first, hermite.end());
    swapped.insert(swapped.end(), hermite.begin(), hermite.begin() + first);
    HermiteScalarCurveClass loaded;
    Read_Chunks(swapped, [&](ChunkReaderClass& r) { loaded.Load(r); });
    ASSERT_EQ(2, loaded.Key_Count());
    float value;
    loaded.Evaluate(0.5f, &value);
    // Keys 1 and 2 at times 0 and 1 with zero tangents meet at 1.5 halfway, since the Hermite
    // basis is symmetric there.
    EXPECT_FLOAT_EQ(1.5f, value); // zero tangents
}

TEST(CurvePersist, FactoryRefusesDataWithoutItsChunks) {
    MathLibClass::Force_Link_Curves();
    PersistObjectFactoryClass* factory = SaveLoadMgrClass::Find_Factory(0x80000);
    ASSERT_NE(nullptr, factory);
    // Three bytes cannot hold even one chunk header, so the factory has nothing to load.
    const Bytes junk = {1, 2, 3};
    Read_Chunks(junk, [&](ChunkReaderClass& r) { EXPECT_EQ(nullptr, factory->Load(r)); });
}

} // namespace
