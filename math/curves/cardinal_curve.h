#pragma once
// Hermite curves whose tangents follow from the neighbouring keys scaled by a per-key tightness
// (0.5 for a new key; 0 gives twice the Catmull-Rom tangent, 1 a zero tangent).

#include "math/curves/hermite_curve.h"

class CardinalVectorCurveClass : public HermiteVectorCurveClass {
public:
    static constexpr float DEFAULT_TIGHTNESS = 0.5f;

    CardinalVectorCurveClass();
    CardinalVectorCurveClass(const CardinalVectorCurveClass& other);
    CardinalVectorCurveClass& operator=(const CardinalVectorCurveClass& other);
    ~CardinalVectorCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    int Add_Key(const Float3Class& point, float time) override;
    void Remove_Key(int index) override;
    void Clear_Keys() override;
    void Update_Tangents() override;

    // Index below the key count.
    virtual void Set_Tightness(int index, float tightness);
    virtual float Get_Tightness(int index);

protected:
    GrowArrayClass<float> Tightness;
};

class CardinalScalarCurveClass : public HermiteScalarCurveClass {
public:
    static constexpr float DEFAULT_TIGHTNESS = 0.5f;

    CardinalScalarCurveClass();
    CardinalScalarCurveClass(const CardinalScalarCurveClass& other);
    CardinalScalarCurveClass& operator=(const CardinalScalarCurveClass& other);
    ~CardinalScalarCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    int Add_Key(float value, float time, uint32_t extra) override;
    void Remove_Key(int index) override;
    void Clear_Keys() override;
    void Update_Tangents() override;

    // A key with the extra word 0.
    virtual int Add_Key(float value, float time);
    // Index below the key count.
    virtual void Set_Tightness(int index, float tightness);
    virtual float Get_Tightness(int index);

protected:
    GrowArrayClass<float> Tightness;
};
