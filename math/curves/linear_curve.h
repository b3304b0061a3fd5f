#pragma once
// Curves that interpolate linearly between neighbouring keys.

#include "math/curves/scalar_curve.h"
#include "math/curves/vector_curve.h"

class LinearVectorCurveClass : public VectorCurveClass {
public:
    LinearVectorCurveClass() = default;
    ~LinearVectorCurveClass() override = default;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    // Before the first key its point, from the last key on its point. The looping flag is not
    // used.
    void Evaluate(float time, Float3Class* point) override;
};

class LinearScalarCurveClass : public ScalarCurveClass {
public:
    LinearScalarCurveClass() = default;
    ~LinearScalarCurveClass() override = default;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    // Without the looping flag: clamped to the first and last values. With it the keys repeat
    // with a period of 1 and the wrap segment runs from the last key to the first.
    void Evaluate(float time, float* value) override;
};
