// Reads arbitrary bytes as curve chunks and as a curve file. The first byte picks the reader:
// 0..8 loads the chunks straight into one curve class, 9 loads objects through their persist
// factories, anything else reads a curve file. Loaded curves are evaluated and saved again, so
// a per-key array shorter than the keys shows up under the sanitizers.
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

class MemoryFile : public FileClass {
public:
    MemoryFile(const uint8_t* data, size_t size) : Data(data, data + size) {}
    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 1; }
    int32_t Delete() override { return 1; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void* buffer, int32_t count) override {
        const int32_t size = static_cast<int32_t>(Data.size());
        if (count <= 0 || Position >= size) {
            return 0;
        }
        const int32_t n = count < size - Position ? count : size - Position;
        memcpy(buffer, Data.data() + Position, static_cast<size_t>(n));
        Position += n;
        return n;
    }
    int32_t Seek(int32_t offset, int32_t origin) override {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? Position : int64_t(Data.size());
        const int64_t target = base + offset;
        if (target < 0 || target > INT32_MAX) {
            return -1;
        }
        Position = static_cast<int32_t>(target);
        return Position;
    }
    int32_t Get_Size() override { return static_cast<int32_t>(Data.size()); }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0) {
            return 0;
        }
        const size_t end = size_t(Position) + size_t(count);
        if (end > Data.size()) {
            Data.resize(end);
        }
        memcpy(Data.data() + Position, buffer, size_t(count));
        Position += count;
        return count;
    }
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}

private:
    std::vector<uint8_t> Data;
    int32_t Position = 0;
};

const float TIMES[] = {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f};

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
    MemoryFile out(nullptr, 0);
    ChunkWriterClass writer(&out);
    if (object->Get_Factory() != nullptr) {
        SaveLoadMgrClass::Save_Object(writer, object);
    }
}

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
    if (size < 1 || size > (1u << 20)) {
        return 0;
    }
    MathLibClass::Force_Link_Curves();
    const uint8_t mode = data[0];
    MemoryFile file(data + 1, size - 1);
    ChunkReaderClass reader(&file);

    if (mode <= 8) {
        PersistObjectClass* curve = Make_Curve(mode);
        curve->Load(reader);
        Exercise(curve);
        delete curve;
    } else if (mode == 9) {
        while (reader.Enter_Chunk()) {
            PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader);
            if (object != nullptr) {
                Exercise(object);
                delete object;
            }
            reader.Leave_Chunk();
        }
    } else {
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
