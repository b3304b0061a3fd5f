#pragma once
// A named, reference-counted table of float samples taken at equal steps across the key range
// of a scalar curve. The table can sit in the curve-table manager's list.

#include "foundation/containers/multi_list.h"
#include "foundation/containers/pod_array.h"
#include "foundation/refcount/ref_counted.h"
#include "foundation/strings/pooled_string.h"

#include <cstdint>

class ScalarCurveClass;

class CurveTableClass : public RefCountedClass, public ListMemberClass {
public:
    // Reference count 1, empty name, range 0; storage for sample_count samples (not set).
    explicit CurveTableClass(int32_t sample_count);
    ~CurveTableClass() override;
    CurveTableClass(const CurveTableClass&) = delete;
    CurveTableClass& operator=(const CurveTableClass&) = delete;

    // Copies the name when one is given, then samples the curve: sample k at
    // x min + (x max - x min) k / (count - 1). The curve is not kept. A curve without keys gives
    // a range of 0 and samples of 0; a single sample is taken at x min.
    void Init(const char* name, ScalarCurveClass& curve);

    const char* Get_Name() const { return Name; }
    float Get_X_Min() const { return XMin; }
    float Get_X_Max() const { return XMax; }
    float Get_Inverse_Range() const { return InverseRange; }
    int32_t Get_Sample_Count() const { return Samples.Get_Capacity(); }
    const float* Peek_Samples() const { return Samples.Peek_Items(); }

private:
    PooledStringClass Name;
    float XMin = 0.0f;
    float XMax = 0.0f;
    float InverseRange = 0.0f;
    PodArrayClass<float> Samples;
};
