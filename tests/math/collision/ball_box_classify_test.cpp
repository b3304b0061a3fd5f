// The coarse classification of a ball against an axis-aligned box by its bounding cube.

#include "math/collision/ball_tests.h"

#include "../math_test_helpers.h"
#include "collision_oracles.h"

#include <gtest/gtest.h>

namespace {

// The box spans -1 to 1 on every axis, and the ball is judged by a cube of half size equal to its
// radius; at (1.8, 1.8, 1.8) with radius 1 the cube reaches down to 0.8 and overlaps the corner,
// though the corner is about 1.39 from the centre.
TEST(CenterBoxBallClassify, WorkedCases) {
    const CenterBoxClass box(Float3Class(0, 0, 0), Float3Class(1, 1, 1));
    const struct {
        const char* name;
        Float3Class center;
        float radius;
        int32_t side;
    } cases[] = {
        // The cube reaches the corner although the ball does not.
        {"near a corner", Float3Class(1.8f, 1.8f, 1.8f), 1.0f, SIDE_BACK},
        {"beside a face", Float3Class(2.5f, 0, 0), 1.0f, SIDE_FRONT},
        {"touching a face", Float3Class(2.0f, 0, 0), 1.0f, SIDE_BACK},
        {"inside", Float3Class(0.2f, 0, 0), 0.5f, SIDE_BACK},
        {"holding the box", Float3Class(0, 0, 0), 5.0f, SIDE_BACK},
        {"below", Float3Class(0, 0, -3), 1.5f, SIDE_FRONT},
    };
    for (const auto& c : cases) {
        // A cube edge at 1.0 that only meets the face at x = 1 counts as SIDE_BACK, while a cube
        // starting at 1.5 is SIDE_FRONT.
        EXPECT_EQ(ShapeTestClass::Classify(box, BallClass(c.center, c.radius)), c.side) << c.name;
    }
}

// Random boxes and balls are checked against the oracle's signed separation of the box and the
// ball's bounding cube; positive separation must give SIDE_FRONT.
TEST(CenterBoxBallClassify, AgreesWithBoundingCubeOverlap) {
    int back = 0;
    for (unsigned seed : mathtest::SEEDS) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 500; ++n) {
            const CenterBoxClass box(oracle::Random_Vector(rng, 2.0f),
                                     Float3Class(oracle::Uniform(rng, 0, 2),
                                                 oracle::Uniform(rng, 0, 2),
                                                 oracle::Uniform(rng, 0, 2)));
            const BallClass ball(oracle::Random_Vector(rng, 5.0f), oracle::Uniform(rng, 0, 2));
            const CenterBoxClass cube(ball.Center,
                                      Float3Class(ball.Radius, ball.Radius, ball.Radius));
            const double sep = oracle::Separation(oracle::From(box), oracle::From(cube));
            // Near-touching pairs are skipped so that rounding cannot flip the verdict.
            if (std::fabs(sep) < 1e-4) {
                continue;
            }
            const int32_t side = ShapeTestClass::Classify(box, ball);
            EXPECT_EQ(side, sep > 0 ? SIDE_FRONT : SIDE_BACK) << seed << " #" << n;
            back += side == SIDE_BACK;
        }
    }
    // Makes sure overlapping results are well represented.
    EXPECT_GT(back, 300);
}

} // namespace
