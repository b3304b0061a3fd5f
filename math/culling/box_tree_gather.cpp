// Box-tree gathers by point, axis-aligned box and view volume.

#include "math/culling/box_tree_gather.h"

#include "math/classify/shape_classify.h"
#include "math/classify/side_rules.h"
#include "math/shapes/side_codes.h"

#include <cmath>

using namespace BoxTreeGather;

namespace {

// Faces count as inside: with centre 0 and extent 1, x = 1 passes and x = 1.01 does not.
bool Holds_Point(const CenterBoxClass& box, const Float3Class& p) {
    return std::fabs(p.x - box.Center.x) <= box.Extent.x &&
           std::fabs(p.y - box.Center.y) <= box.Extent.y &&
           std::fabs(p.z - box.Center.z) <= box.Extent.z;
}

} // namespace

int32_t BoxTreeCullerClass::Gather_At_Point(const Float3Class& point) {
    // No node is ever reported wholly inside, so every object in a node whose box holds the point
    // is tested.
    return Walk(
        *this, Root,
        [&](const CenterBoxClass& box, int32_t&) {
            return Holds_Point(box, point) ? NODE_PARTIAL : NODE_OUTSIDE;
        },
        [&](const CenterBoxClass& box) { return Holds_Point(box, point); });
}

int32_t BoxTreeCullerClass::Gather_In_Box(const CenterBoxClass& query) {
    return Walk(
        *this, Root,
        [&](const CenterBoxClass& box, int32_t&) {
            // SIDE_FRONT is read as the node box missing the query, and SIDE_BACK as the node box
            // lying wholly in the query, in which case its whole subtree is collected untested.
            const int32_t side = Classify_Box_In_Box(query, box);
            if (side == SIDE_FRONT) {
                return NODE_OUTSIDE;
            }
            return side == SIDE_BACK ? NODE_INSIDE : NODE_PARTIAL;
        },
        [&](const CenterBoxClass& box) { return Classify_Box_In_Box(query, box) != SIDE_FRONT; });
}

int32_t BoxTreeCullerClass::Gather_In_View_Volume(const ViewVolumeClass& volume) {
    return Walk(
        *this, Root,
        [&](const CenterBoxClass& box, int32_t& mask) {
            // A bit set in the mask marks a plane the node's parent was already wholly behind.
            // That plane is skipped here, and the mask is passed down to the children.
            for (int i = 0; i < 6; ++i) {
                const int32_t bit = 1 << i;
                if (mask & bit) {
                    continue;
                }
                const int32_t side = SideRules::Corners(volume.Planes[i], box.Center, box.Extent);
                if (side == SIDE_FRONT) {
                    return NODE_OUTSIDE;
                }
                if (side == SIDE_BACK) {
                    mask |= bit;
                }
            }
            // 0x3F means all six planes are settled, so the node and everything below it is
            // inside.
            return mask == 0x3F ? NODE_INSIDE : NODE_PARTIAL;
        },
        [&](const CenterBoxClass& box) {
            return ShapeTestClass::Classify(volume, box) != SIDE_FRONT;
        });
}
