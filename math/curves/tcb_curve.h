#pragma once
// Hermite curve of points whose tangents follow from the neighbouring keys shaped by per-key
// tension, continuity and bias (all 0 for a new key, which matches Catmull-Rom inside the curve).

#include "math/curves/hermite_curve.h"

class TcbVectorCurveClass : public HermiteVectorCurveClass {
public:
    TcbVectorCurveClass();
    TcbVectorCurveClass(const TcbVectorCurveClass& other);
    TcbVectorCurveClass& operator=(const TcbVectorCurveClass& other);
    ~TcbVectorCurveClass() override;

    PersistObjectFactoryClass* Get_Factory() const override;
    bool Save(ChunkWriterClass& writer) override;
    bool Load(ChunkReaderClass& reader) override;

    int Add_Key(const Float3Class& point, float time) override;
    void Remove_Key(int index) override;
    void Clear_Keys() override;
    void Update_Tangents() override;

    // Index below the key count; each output may be null.
    virtual void Set_TCB_Params(int index, float tension, float continuity, float bias);
    virtual void Get_TCB_Params(int index, float* tension, float* continuity, float* bias);

protected:
    GrowArrayClass<TcbParamStruct> Params;
};
