// Grid gathers: the cells under the query's bounds widened by the largest extent, then the
// overflow list.

#include "math/culling/grid_culler.h"

#include "math/classify/shape_classify.h"
#include "math/collision/obbox_tests.h"
#include "math/culling/culler_links.h"
#include "math/culling/grid_cells.h"
#include "math/shapes/side_codes.h"

#include <cmath>

namespace {

// The cell range is widened by a few parts per million (and the plane tolerance) so that an
// object which passes its test by the last bits of a rounding still lies in a visited cell.
float Slack(const Float3Class& min, const Float3Class& max, float largest_extent) {
    float magnitude = std::fabs(largest_extent);
    for (int k = 0; k < 3; ++k) {
        magnitude = std::fmax(magnitude, std::fmax(std::fabs(min[k]), std::fabs(max[k])));
    }
    return magnitude * 4e-6f + 1e-5f;
}

bool Holds_Point(const CenterBoxClass& box, const Float3Class& p) {
    return std::fabs(p.x - box.Center.x) <= box.Extent.x &&
           std::fabs(p.y - box.Center.y) <= box.Extent.y &&
           std::fabs(p.z - box.Center.z) <= box.Extent.z;
}

} // namespace

template <typename Test>
int32_t GridCullerClass::Gather(const Float3Class& min, const Float3Class& max, Test test) {
    int32_t count = 0;
    if (Total_Cells() > 0) {
        const float widen = LargestExtent + Slack(min, max, LargestExtent);
        int32_t lo[3];
        int32_t hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = GridCells::Clamp(
                GridCells::To_Cell((min[k] - widen - Origin[k]) * InvCellSize[k], 0), CellCount[k]);
            hi[k] = GridCells::Clamp(
                GridCells::To_Cell((max[k] + widen - Origin[k]) * InvCellSize[k], CellCount[k] - 1),
                CellCount[k]);
        }
        for (int32_t k = lo[2]; k <= hi[2]; ++k) {
            for (int32_t j = lo[1]; j <= hi[1]; ++j) {
                const int32_t row = CellCount[0] * (j + CellCount[1] * k);
                for (int32_t i = lo[0]; i <= hi[0]; ++i) {
                    for (Cullable* obj = Cells[row + i]; obj != nullptr; obj = Next_In_Cell(obj)) {
                        if (test(obj->Get_Cull_Box())) {
                            Push_Collected(obj);
                            ++count;
                        }
                    }
                }
            }
        }
    }
    for (Cullable* obj = Overflow; obj != nullptr; obj = Next_In_Cell(obj)) {
        if (test(obj->Get_Cull_Box())) {
            Push_Collected(obj);
            ++count;
        }
    }
    return count;
}

int32_t GridCullerClass::Gather_At_Point(const Float3Class& point) {
    return Gather(point, point, [&](const CenterBoxClass& box) { return Holds_Point(box, point); });
}

int32_t GridCullerClass::Gather_In_Box(const CenterBoxClass& query) {
    return Gather(
        query.Center - query.Extent, query.Center + query.Extent,
        [&](const CenterBoxClass& box) { return Classify_Box_In_Box(query, box) != SIDE_FRONT; });
}

int32_t GridCullerClass::Gather_In_View_Volume(const ViewVolumeClass& volume) {
    return Gather(volume.Bounds_Min, volume.Bounds_Max, [&](const CenterBoxClass& box) {
        return ShapeTestClass::Classify(volume, box) != SIDE_FRONT;
    });
}

int32_t GridCullerClass::Gather_In_Oriented_Box(const OrientedBoxClass& query) {
    // World half size along axis k: the box's axes projected onto it.
    Float3Class half(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
            half[k] += std::fabs(query.Basis[k][j]) * query.Extent[j];
        }
    }
    return Gather(query.Center - half, query.Center + half, [&](const CenterBoxClass& box) {
        return ShapeTestClass::Classify(query, box) != SIDE_FRONT;
    });
}
