// The mask rasterizer: the guard band, facing, strips, a literal row walker as the oracle on
// random triangles, coverage against edge functions, and points far off the mask.

#include "math/random/twister_random.h"
#include "meshes/decals/mask_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int SIZE = 64;

class MaskTest : public ::testing::Test {
protected:
    MaskTest() : Mask(SIZE * SIZE, 0xFF), Rasterizer(Mask.data(), SIZE) {}

    // (x, y) pairs in -1..1.
    void Draw(std::vector<float> pairs, const std::vector<uint16_t>& triangles) {
        Pairs = std::move(pairs);
        Rasterizer.Set_Vertices(Pairs.data(), static_cast<int>(Pairs.size() / 2));
        Rasterizer.Rasterize_Triangles(triangles.data(), static_cast<int>(triangles.size()));
    }
    int Cleared() const { return static_cast<int>(std::count(Mask.begin(), Mask.end(), 0)); }
    bool Is_Cleared(int x, int y) const { return Mask[y * SIZE + x] == 0; }

    std::vector<uint8_t> Mask;
    std::vector<float> Pairs;
    MaskRasterizerClass Rasterizer;
};

TEST_F(MaskTest, FillAndVertexMapping) {
    Rasterizer.Fill(7);
    EXPECT_EQ(std::count(Mask.begin(), Mask.end(), 7), SIZE * SIZE);
    std::vector<float> pairs = {-1, 1, 0, 0.5f};
    Rasterizer.Set_Vertices(pairs.data(), 2);
    EXPECT_EQ(pairs, (std::vector<float>{0, 64, 32, 48}));
}

TEST_F(MaskTest, ClearSpanStaysInsideTheWindow) {
    Rasterizer.Clear_Span(-10, 100, 2);        // row in the guard band
    Rasterizer.Clear_Span(-10, 100, SIZE - 3); // likewise
    EXPECT_EQ(Cleared(), 0);
    Rasterizer.Clear_Span(-10, 100, 10);
    for (int x = 0; x < SIZE; ++x) {
        EXPECT_EQ(Is_Cleared(x, 10), x >= 3 && x < SIZE - 4) << x;
    }
    Rasterizer.Clear_Span(5, 5, 11);
    Rasterizer.Clear_Span(SIZE - 3, SIZE, 12);
    EXPECT_EQ(Cleared(), SIZE - 7);
}

// Two triangles far larger than the mask clear exactly the window: rows 3 to size - 4, columns 3
// to size - 5.
TEST_F(MaskTest, GuardBandIsNeverWritten) {
    Draw({-3, -3, -3, 3, 3, 3, 3, -3}, {0, 1, 2, 0, 2, 3});
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const bool window = y >= 3 && y < SIZE - 3 && x >= 3 && x < SIZE - 4;
            ASSERT_EQ(Is_Cleared(x, y), window) << x << "," << y;
        }
    }
}

TEST_F(MaskTest, OnlyTrianglesWithNegativeCrossAreFilled) {
    // In mask space (8, 8), (40, 8), (8, 40): cross = 32 * 32 - 0 > 0.
    const std::vector<float> pairs = {-0.75f, -0.75f, 0.25f, -0.75f, -0.75f, 0.25f};
    Draw(pairs, {0, 1, 2});
    EXPECT_EQ(Cleared(), 0);
    Draw(pairs, {0, 2, 1});
    EXPECT_GT(Cleared(), 400);
}

TEST_F(MaskTest, FlatTriangleAndShortListWriteNothing) {
    // All three y round to row 32.
    Draw({-0.9f, 0.0f, 0.9f, 0.01f, 0.0f, -0.01f}, {0, 1, 2, 0, 2, 1});
    EXPECT_EQ(Cleared(), 0);
    Draw({-1, -1, 1, 1, -1, 1}, {0, 2}); // no whole triangle
    EXPECT_EQ(Cleared(), 0);
}

TEST_F(MaskTest, StripAlternatesTheExpectedWinding) {
    // A quad as a strip: the second triangle winds the other way and is filled as well.
    std::vector<float> pairs = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    Rasterizer.Set_Vertices(pairs.data(), 4);
    const uint32_t strip[] = {0, 1, 2, 3};
    Rasterizer.Rasterize_Strip(strip, 4);
    for (int y = 16; y < 48; ++y) {
        for (int x = 16; x < 48; ++x) {
            ASSERT_TRUE(Is_Cleared(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(Cleared(), 32 * 32);
    // The same strip one vertex on: both windings flipped, nothing faces.
    std::fill(Mask.begin(), Mask.end(), 0xFF);
    const uint32_t flipped[] = {1, 0, 3, 2};
    Rasterizer.Rasterize_Strip(flipped, 4);
    EXPECT_EQ(Cleared(), 0);
}

// The row walk written out plainly over every row, as the oracle for triangles of any size.
void Oracle_Fill(std::vector<uint8_t>& mask, float x0, float y0, float x1, float y1, float x2,
                 float y2) {
    const int lo = 3;
    const int hi = SIZE - 3;
    auto span = [&](float left, float right, int row) {
        if (row < lo || row >= hi) {
            return;
        }
        int l = static_cast<int>(std::nearbyint(left));
        int r = static_cast<int>(std::nearbyint(right));
        if (r < lo || l >= hi) {
            return;
        }
        l = std::max(l, lo);
        r = std::min(r, hi - 1);
        for (int x = l; x < r; ++x) {
            mask[row * SIZE + x] = 0;
        }
    };
    if (y0 > y1) {
        std::swap(x0, x1), std::swap(y0, y1);
    }
    if (y2 < y0) {
        std::swap(x0, x2), std::swap(y0, y2);
    }
    if (y2 < y1) {
        std::swap(x1, x2), std::swap(y1, y2);
    }
    const int r0 = static_cast<int>(std::nearbyint(y0));
    const int r1 = static_cast<int>(std::nearbyint(y1));
    const int r2 = static_cast<int>(std::nearbyint(y2));
    float left = std::min(x0, x1);
    float right = std::max(x0, x1);
    if (r1 > r0) {
        const float a = (x1 - x0) / static_cast<float>(r1 - r0);
        const float b = (x2 - x0) / static_cast<float>(r2 - r0);
        left = right = x0;
        for (int row = r0; row < r1; ++row) {
            span(left, right, row);
            left += std::min(a, b);
            right += std::max(a, b);
        }
    }
    if (r2 > r1) {
        const float dl = (x2 - left) / static_cast<float>(r2 - r1);
        const float dr = (x2 - right) / static_cast<float>(r2 - r1);
        for (int row = r1; row < r2; ++row) {
            span(left, right, row);
            left += dl;
            right += dr;
        }
    }
}

// Triangles inside and across the window; those that start above the window may differ from the
// plain walk only by rounding where the walk is resumed, at most one pixel per row end.
TEST_F(MaskTest, RandomTrianglesMatchThePlainRowWalk) {
    TwisterRandomClass random(321);
    int filled = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const float spread = trial % 2 == 0 ? 1.0f : 1.6f;
        std::vector<float> pairs;
        for (int k = 0; k < 6; ++k) {
            pairs.push_back((random.Get_Float() * 2 - 1) * spread);
        }
        std::fill(Mask.begin(), Mask.end(), 0xFF);
        Draw(pairs, {0, 1, 2});
        std::vector<uint8_t> expected(SIZE * SIZE, 0xFF);
        const float* p = Pairs.data();
        const float cross = (p[5] - p[1]) * (p[2] - p[0]) - (p[3] - p[1]) * (p[4] - p[0]);
        if (cross < 0) {
            Oracle_Fill(expected, p[0], p[1], p[2], p[3], p[4], p[5]);
        }
        int differing = 0;
        for (int i = 0; i < SIZE * SIZE; ++i) {
            differing += Mask[i] != expected[i] ? 1 : 0;
        }
        const float top = std::min({p[1], p[3], p[5]});
        if (top >= 2.5f) {
            ASSERT_EQ(differing, 0) << "trial " << trial;
        } else {
            ASSERT_LE(differing, 2 * SIZE) << "trial " << trial;
        }
        filled += Cleared() > 0 ? 1 : 0;
    }
    EXPECT_GT(filled, 1000);
}

// Pixels whose centre lies well inside a facing triangle are cleared; those well outside are not.
TEST_F(MaskTest, CoverageAgreesWithEdgeFunctionsAwayFromTheEdges) {
    TwisterRandomClass random(77);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<float> pairs;
        for (int k = 0; k < 6; ++k) {
            pairs.push_back(random.Get_Float() * 1.6f - 0.8f);
        }
        std::fill(Mask.begin(), Mask.end(), 0xFF);
        Draw(pairs, {0, 1, 2});
        const float* p = Pairs.data();
        const float cross = (p[5] - p[1]) * (p[2] - p[0]) - (p[3] - p[1]) * (p[4] - p[0]);
        for (int y = 3; y < SIZE - 3; ++y) {
            for (int x = 3; x < SIZE - 4; ++x) {
                // Signed distances of the pixel's corner point (x, y) to the three edges.
                float inside = std::numeric_limits<float>::max();
                for (int k = 0; k < 3; ++k) {
                    const float ax = p[2 * k], ay = p[2 * k + 1];
                    const float bx = p[2 * ((k + 1) % 3)], by = p[2 * ((k + 1) % 3) + 1];
                    const float length = std::hypot(bx - ax, by - ay);
                    const float d = ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length;
                    inside = std::min(inside, cross < 0 ? -d : d);
                }
                if (cross < 0 && inside > 1.5f) {
                    ASSERT_TRUE(Is_Cleared(x, y)) << trial << ": " << x << "," << y;
                }
                if (cross >= 0 || inside < -1.5f) {
                    ASSERT_FALSE(Is_Cleared(x, y)) << trial << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MaskTest, NonFiniteAndFarPointsAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Draw({-0.5f, -0.5f, nan, 0.5f, 0.5f, 0.5f}, {0, 2, 1});
    Draw({-0.5f, -0.5f, inf, 0.5f, 0.5f, 0.5f}, {0, 2, 1});
    EXPECT_EQ(Cleared(), 0);
    // A triangle spanning 1e30: the rows outside the window are not walked.
    Draw({-1e30f, -1e30f, 0.0f, 1e30f, 1e30f, -1e30f}, {0, 1, 2, 0, 2, 1});
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (y < 3 || y >= SIZE - 3 || x < 3 || x >= SIZE - 4) {
                ASSERT_FALSE(Is_Cleared(x, y));
            }
        }
    }
    // An index past the vertices is skipped.
    Draw({-1, -1, -1, 1, 1, 1}, {0, 2, 9});
}

} // namespace
