/*
 * Fills a table's fixed sample storage from a scalar curve, spaced evenly from the curve's first
 * key time to its last.
 */
#include "math/curves/curve_table.h"

#include "math/curves/scalar_curve.h"

CurveTableClass::CurveTableClass(int32_t sample_count)
    : Samples(sample_count > 0 ? sample_count : 0) {}

CurveTableClass::~CurveTableClass() = default;

void CurveTableClass::Init(const char* name, ScalarCurveClass& curve) {
    if (name != nullptr) {
        Name = name;
    }
    const int keys = curve.Key_Count();
    XMin = 0.0f;
    XMax = 0.0f;
    if (keys > 0) {
        curve.Get_Key(0, nullptr, &XMin, nullptr);
        curve.Get_Key(keys - 1, nullptr, &XMax, nullptr);
    }
    const float range = XMax - XMin;
    InverseRange = 1.0f / range;

    const int count = Samples.Get_Capacity();
    const float last = static_cast<float>(count - 1);
    for (int k = 0; k < count; ++k) {
        // With 4 samples over keys at 0 and 3, last is 3, so the samples fall at times 0, 1, 2 and
        // 3.
        const float time = count > 1 ? XMin + range * static_cast<float>(k) / last : XMin;
        curve.Evaluate(time, &Samples[k]);
    }
}
