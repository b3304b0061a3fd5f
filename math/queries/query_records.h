#pragma once
// Collision query records handed to render objects. The sweep records point at the caller's
// SweepHitStruct; a render object that reports a hit stores itself as the hit object. A render
// object answers only when its collision type ANDed with the mask is not 0.

#include "math/matrix/mat34.h"
#include "math/queries/sweep_hit.h"
#include "math/shapes/boxes.h"
#include "math/shapes/oriented_box.h"
#include "math/shapes/segment.h"

#include <cstdint>

class RenderObjectClass;

// Filled field by field by its users.
class SegmentSweepTestClass {
public:
    SweepHitStruct* Result;
    int32_t Mask;
    RenderObjectClass* Hit_Object;
    SegmentClass Segment;
    uint32_t User_Word; // carried unchanged into other frames; no test reads it
};

class CenterBoxSweepTestClass {
public:
    SweepHitStruct* Result = nullptr;
    int32_t Mask = 0;
    RenderObjectClass* Hit_Object = nullptr;
    CenterBoxClass Box;
    Float3Class Move;
    Float3Class Swept_Min; // bounds of everything the box covers along its move
    Float3Class Swept_Max;

    CenterBoxSweepTestClass() = default;
    CenterBoxSweepTestClass(const CenterBoxClass& box, const Float3Class& move,
                            SweepHitStruct* result, int32_t mask);

    void Copy(const CenterBoxSweepTestClass& src) { *this = src; }
    // True when b cannot touch the swept bounds; a box that touches them is kept.
    bool Cull_Box(const CenterBoxClass& b) const;
    // Turns the query about the Z axis by 90 degrees per turn (1, 2 or 3; other values do
    // nothing).
    void Rotate_Quarter_Turns(int32_t turns);
    // Carries the query into the frame of m.
    void Transform(const Mat34Class& m);
};

class OrientedBoxSweepTestClass {
public:
    SweepHitStruct* Result = nullptr;
    int32_t Mask = 0;
    RenderObjectClass* Hit_Object = nullptr;
    OrientedBoxClass Box;
    Float3Class Move;
    Float3Class Swept_Min; // padded by 0.01 on every side
    Float3Class Swept_Max;

    OrientedBoxSweepTestClass() = default;
    OrientedBoxSweepTestClass(const OrientedBoxClass& box, const Float3Class& move,
                              SweepHitStruct* result, int32_t mask);

    void Copy(const OrientedBoxSweepTestClass& src) { *this = src; }
    // src carried by m; src may be this record.
    void Copy_Transformed(const OrientedBoxSweepTestClass& src, const Mat34Class& m);
    // A centre-box query turned into an oriented-box query in the frame of m (bounds not padded
    // again).
    void From_Box_Test(const CenterBoxSweepTestClass& src, const Mat34Class& m);
    bool Cull_Box(const CenterBoxClass& b) const;
};

class CenterBoxIntersectTestClass {
public:
    int32_t Mask;
    CenterBoxClass Box;
};

class OrientedBoxIntersectTestClass {
public:
    int32_t Mask;
    OrientedBoxClass Box;
};
