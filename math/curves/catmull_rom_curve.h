/*
 * Declares vector and scalar variants, each overriding only the persistence and tangent
 * computation of its Hermite base.
 */
#pragma once
// Hermite curves whose tangents follow from the neighbouring keys (Catmull-Rom splines).

#include "math/curves/hermite_curve.h"

// Adds no fields; keys, tangents and looping stay in the Hermite base.
class CatmullRomVectorCurveClass : public HermiteVectorCurveClass {
public:
    CatmullRomVectorCurveClass() = default;
    ~CatmullRomVectorCurveClass() override = default;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    void Update_Tangents() override;
};

// Scalar counterpart, with the same chunk nesting under the scalar ids.
class CatmullRomScalarCurveClass : public HermiteScalarCurveClass {
public:
    CatmullRomScalarCurveClass() = default;
    ~CatmullRomScalarCurveClass() override = default;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;
    void Update_Tangents() override;
};
