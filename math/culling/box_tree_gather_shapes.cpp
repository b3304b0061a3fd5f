// Box-tree gathers by oriented box and by ball.

#include "math/collision/ball_tests.h"
#include "math/collision/obbox_tests.h"
#include "math/culling/box_tree_gather.h"

using namespace BoxTreeGather;

int32_t BoxTreeCullerClass::Gather_In_Oriented_Box(const OrientedBoxClass& query) {
    return Walk(
        *this, Root,
        [&](const CenterBoxClass& box, int32_t&) {
            // As in the axis-box gather, SIDE_BACK means the node box lies wholly in the oriented
            // box, so its subtree is collected untested.
            const int32_t side = ShapeTestClass::Classify(query, box);
            if (side == SIDE_FRONT) {
                return NODE_OUTSIDE;
            }
            return side == SIDE_BACK ? NODE_INSIDE : NODE_PARTIAL;
        },
        [&](const CenterBoxClass& box) {
            return ShapeTestClass::Classify(query, box) != SIDE_FRONT;
        });
}

int32_t BoxTreeCullerClass::Gather_In_Ball(const BallClass& ball) {
    return Walk(
        *this, Root,
        [&](const CenterBoxClass& box, int32_t&) {
            // The ball gather never reports a node as inside, so each object in every node the
            // ball reaches gets its own test.
            return ShapeTestClass::Classify(box, ball) == SIDE_FRONT ? NODE_OUTSIDE : NODE_PARTIAL;
        },
        [&](const CenterBoxClass& box) {
            return ShapeTestClass::Classify(box, ball) != SIDE_FRONT;
        });
}
