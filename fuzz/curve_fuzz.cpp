// Reads arbitrary bytes as curve chunks and as a curve file. The first byte picks the reader:
// 0..8 loads the chunks straight into one curve class, 9 loads objects through their persist
// factories, anything else reads a curve file. Loaded curves are evaluated and saved again, so
// a per-key array shorter than the keys shows up under the sanitizers.
#include "foundation/files/memory_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "math/curves/cardinal_curve.h"
#include "math/curves/catmull_rom_curve.h"
#include "math/curves/curve_table_mgr.h"
#include "math/curves/linear_curve.h"
#include "math/curves/tcb_curve.h"
#include "math/mathlib/math_lib.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The curves' keys come from the data, so any of these times may fall before, between or after
// them.
const float TIMES[] = {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f};

// Scalar curves are evaluated and, when they have keys, sampled into an 8-entry table. Vector
// curves are evaluated, and Hermite ones also give a derivative at 0.5. Each object with a factory
// is then saved.
void Exercise(PersistObjectClass* object) {
    if (auto* scalar = dynamic_cast<ScalarCurveClass*>(object)) {
        for (float t : TIMES) {
            float value;
            scalar->Evaluate(t, &value);
        }
        if (scalar->Key_Count() > 0) {
            CurveTableClass table(8);
            table.Init("fuzz", *scalar);
        }
    } else if (auto* vector = dynamic_cast<VectorCurveClass*>(object)) {
        for (float t : TIMES) {
            Float3Class point;
            vector->Evaluate(t, &point);
        }
        if (auto* hermite = dynamic_cast<HermiteVectorCurveClass*>(vector)) {
            Float3Class d;
            hermite->Evaluate_Derivative(0.5f, &d);
        }
    }
    // The output is a memory file with no buffer and size zero.
    MemoryFileClass out(nullptr, 0);
    ChunkWriterClass writer(&out);
    // Save_Object is only called for objects with a factory.
    if (object->Get_Factory() != nullptr) {
        SaveLoadMgrClass::Save_Object(writer, object);
    }
}

// Kinds 0 to 3 are scalar curves and 4 to 7 are vector curves; any other kind, which is only 8
// from the caller, is a TCB vector curve.
PersistObjectClass* Make_Curve(int kind) {
    switch (kind) {
    case 0:
        return new LinearScalarCurveClass;
    case 1:
        return new HermiteScalarCurveClass;
    case 2:
        return new CatmullRomScalarCurveClass;
    case 3:
        return new CardinalScalarCurveClass;
    case 4:
        return new LinearVectorCurveClass;
    case 5:
        return new HermiteVectorCurveClass;
    case 6:
        return new CatmullRomVectorCurveClass;
    case 7:
        return new CardinalVectorCurveClass;
    default:
        return new TcbVectorCurveClass;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty input is rejected because byte 0 is the mode; input over 1 MiB is skipped.
    if (size < 1 || size > (1u << 20)) {
        return 0;
    }
    // Called before any reading, on every input.
    MathLibClass::Force_Link_Curves();
    const uint8_t mode = data[0];
    MemoryFileClass file(data + 1, size - 1);
    ChunkReaderClass reader(&file);

    if (mode <= 8) {
        PersistObjectClass* curve = Make_Curve(mode);
        curve->Load(reader);
        Exercise(curve);
        delete curve;
    } else if (mode == 9) {
        // Each top-level chunk goes to Load_Object; a null result is skipped, and every chunk is
        // left before the next is entered.
        while (reader.Enter_Chunk()) {
            PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader);
            if (object != nullptr) {
                Exercise(object);
                delete object;
            }
            reader.Leave_Chunk();
        }
    } else {
        // The curve stays null unless Load_Curve_File stores one; a stored curve is deleted here
        // after use.
        ScalarCurveClass* curve = nullptr;
        Float2Class first, second;
        CurveTableMgrClass::Load_Curve_File(reader, &curve, &first, &second);
        if (curve != nullptr) {
            Exercise(curve);
            delete curve;
        }
    }
    return 0;
}
