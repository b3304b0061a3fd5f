#pragma once
// The base of the key-frame curves of points: keys sorted by time and a looping flag.

#include "foundation/containers/array.h"
#include "foundation/saveload/persist_object.h"
#include "math/curves/curve_keys.h"

class VectorCurveClass : public PersistObjectClass {
public:
    VectorCurveClass();
    // Copies the looping flag, the keys and their growth step.
    VectorCurveClass(const VectorCurveClass& other);
    VectorCurveClass& operator=(const VectorCurveClass& other);
    ~VectorCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override { return nullptr; }

    // The point at time. A curve without keys gives (0, 0, 0).
    virtual void Evaluate(float time, Float3Class* point) = 0;
    virtual bool Is_Looping();
    virtual void Set_Looping(bool looping);
    virtual int Key_Count();
    // Index below the key count; either output may be null.
    virtual void Get_Key(int index, Float3Class* point, float* time);
    // Replaces the point, keeps the time; the order is not checked again.
    virtual void Set_Key(int index, const Float3Class& point);
    // Inserts before the first key whose time is >= time and returns that index (also when the
    // key could not be stored).
    virtual int Add_Key(const Float3Class& point, float time);
    virtual void Remove_Key(int index);
    virtual void Clear_Keys();

    // Time of the first and the last key; 0 without keys.
    float Get_Start_Time();
    float Get_End_Time();

    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

protected:
    bool Valid_Index(int index) const { return index >= 0 && index < Keys.Get_Count(); }

    uint8_t IsLooping = 0;
    GrowArrayClass<VectorKeyStruct> Keys;
};
