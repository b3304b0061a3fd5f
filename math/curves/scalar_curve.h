#pragma once
// The base of the key-frame curves of floats: keys sorted by time and a looping flag. A looping
// scalar curve repeats its keys with a period of 1.

#include "foundation/containers/array.h"
#include "foundation/saveload/persist_object.h"
#include "math/curves/curve_keys.h"

class ScalarCurveClass : public PersistObjectClass {
public:
    ScalarCurveClass();
    // Copies the looping flag, the keys and their growth step.
    ScalarCurveClass(const ScalarCurveClass& other);
    ScalarCurveClass& operator=(const ScalarCurveClass& other);
    ~ScalarCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override { return nullptr; }

    // The value at time. A curve without keys gives 0.
    virtual void Evaluate(float time, float* value) = 0;
    virtual bool Is_Looping();
    virtual void Set_Looping(bool looping);
    virtual int Key_Count();
    // Index below the key count; every output may be null.
    virtual void Get_Key(int index, float* value, float* time, uint32_t* extra);
    // Replaces the value and the extra word, keeps the time.
    virtual void Set_Key(int index, float value, uint32_t extra);
    // Inserts before the first key whose time is >= time and returns that index (also when the
    // key could not be stored).
    virtual int Add_Key(float value, float time, uint32_t extra);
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
    GrowArrayClass<ScalarKeyStruct> Keys;
};
