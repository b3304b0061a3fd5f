#pragma once
// Cubic Hermite curves: an in and an out tangent per key. Any key change marks the tangents
// dirty; the next evaluation recomputes them through Update_Tangents (which for these classes
// only clears the flag: their tangents are set by the caller or loaded).

#include "math/curves/scalar_curve.h"
#include "math/curves/vector_curve.h"

class HermiteVectorCurveClass : public VectorCurveClass {
public:
    HermiteVectorCurveClass();
    HermiteVectorCurveClass(const HermiteVectorCurveClass& other);
    // Also copies the dirty flag and the tangents.
    HermiteVectorCurveClass& operator=(const HermiteVectorCurveClass& other);
    ~HermiteVectorCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    // Before the first key its point, after the last one its point; the looping flag only
    // changes the end tangents.
    void Evaluate(float time, Float3Class* point) override;
    void Set_Looping(bool looping) override;
    void Set_Key(int index, const Float3Class& point) override;
    int Add_Key(const Float3Class& point, float time) override;
    void Remove_Key(int index) override;
    void Clear_Keys() override;

    // Derivative with respect to the segment fraction, the time clamped to the key range.
    virtual void Evaluate_Derivative(float time, Float3Class* derivative);
    // Index below the key count. Does not mark the tangents dirty.
    virtual void Set_Tangents(int index, const Float3Class& in, const Float3Class& out);
    virtual void Get_Tangents(int index, Float3Class* in, Float3Class* out);
    virtual void Update_Tangents();

    bool Are_Tangents_Dirty() const { return TangentsDirty != 0; }

protected:
    // Keeps the tangents as long as the keys (zero records for missing ones).
    void Match_Tangents();

    uint8_t TangentsDirty = 1;
    GrowArrayClass<VectorTangentStruct> Tangents;
};

class HermiteScalarCurveClass : public ScalarCurveClass {
public:
    HermiteScalarCurveClass();
    HermiteScalarCurveClass(const HermiteScalarCurveClass& other);
    // Also copies the dirty flag and the tangents.
    HermiteScalarCurveClass& operator=(const HermiteScalarCurveClass& other);
    ~HermiteScalarCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override;
    // Brings dirty tangents up to date first, so the saved tangents are current.
    bool Save(ChunkWriterClass& writer) override;
    // Loaded tangents are used as they are (the dirty flag ends clear).
    bool Load(ChunkReaderClass& reader) override;

    void Evaluate(float time, float* value) override;
    void Set_Looping(bool looping) override;
    void Set_Key(int index, float value, uint32_t extra) override;
    int Add_Key(float value, float time, uint32_t extra) override;
    void Remove_Key(int index) override;
    void Clear_Keys() override;

    virtual void Set_Tangents(int index, float in, float out);
    virtual void Get_Tangents(int index, float* in, float* out);
    virtual void Update_Tangents();

    bool Are_Tangents_Dirty() const { return TangentsDirty != 0; }

protected:
    void Match_Tangents();

    uint8_t TangentsDirty = 1;
    GrowArrayClass<ScalarTangentStruct> Tangents;
};
