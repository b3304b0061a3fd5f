#pragma once
// Snap points of a model (model chunk 0x440): a shared list of positions, and its reader.

#include "foundation/containers/array.h"
#include "foundation/refcount/ref_counted.h"
#include "math/vector/float3.h"

class ChunkReaderClass;

// A shared list of snap points (model chunk 0x440).
class SnapPointsClass : public GrowArrayClass<Float3Class>, public RefCountedClass {
public:
    static constexpr int GROWTH_STEP = 10;
    SnapPointsClass() { Set_Growth_Step(GROWTH_STEP); }
};

// Reads the snap points of the current chunk (0x440); 0, or 2 when a record cannot be read.
int Load_Snap_Points(SnapPointsClass& points, ChunkReaderClass& reader);
