// The 2D renderer's stored batch, without a device: index order against a mirrored space,
// positions through the coordinate space, lines, rectangles, colours and alpha, and the
// 16-bit limit of one batch.

#include "meshes/renderer_2d/renderer_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<int> Indices_Of(const Renderer2DClass& renderer) {
    std::vector<int> out;
    for (int i = 0; i < renderer.Peek_Indices().Get_Count(); ++i) {
        out.push_back(renderer.Peek_Indices()[i]);
    }
    return out;
}

TEST(Renderer2DGeometry, QuadIndicesKeepQuadsFrontFacingInAMirroredSpace) {
    struct Case {
        RectClass space;
        bool reversed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {RectClass(0, 0, 800, 600), false, {0, 1, 2, 2, 1, 3}},
        {RectClass(0, 0, 800, 600), true, {1, 0, 2, 1, 2, 3}},
        {RectClass(0, 600, 800, 0), false, {1, 0, 2, 1, 2, 3}}, // top below bottom
        {RectClass(0, 600, 800, 0), true, {0, 1, 2, 2, 1, 3}},
    };
    const Float2Class p(0, 0);
    for (const Case& c : cases) {
        Renderer2DClass renderer;
        renderer.Set_Coordinate_Space(c.space);
        if (c.reversed) {
            renderer.Add_Quad_Reversed(p, p, p, p, RectClass(0, 0, 1, 1), 0);
        } else {
            renderer.Add_Quad(p, p, p, p, 0u);
        }
        EXPECT_EQ(Indices_Of(renderer), c.expected);
    }
    // Triangles take the next three vertices as they are. (Unit scales count as a mirrored
    // space: y grows upwards.)
    Renderer2DClass renderer;
    renderer.Add_Quad(RectClass(0, 0, 1, 1), 0u);
    renderer.Add_Triangle(p, p, p, p, p, p, 0u);
    EXPECT_EQ(Indices_Of(renderer), (std::vector<int>{1, 0, 2, 1, 2, 3, 4, 5, 6}));
}

TEST(Renderer2DGeometry, PositionsGoThroughTheSpaceWhenAddedAndMoveOnlyByTranslate) {
    Renderer2DClass renderer;
    renderer.Set_Coordinate_Space(RectClass(0, 0, 800, 600));
    renderer.Add_Quad(RectClass(0, 0, 800, 600), 0u);
    const auto& positions = renderer.Peek_Positions();
    EXPECT_EQ(positions[0], Float2Class(-1, 1));
    EXPECT_EQ(positions[3], Float2Class(1, -1));
    renderer.Set_Coordinate_Space(RectClass(0, 0, 400, 300)); // stored geometry stays
    EXPECT_EQ(positions[0], Float2Class(-1, 1));
    renderer.Translate(Float2Class(100, 150)); // in the new space: half the screen
    EXPECT_FLOAT_EQ(positions[0].x, -0.5f);
    EXPECT_FLOAT_EQ(positions[0].y, 0.0f);
    // A space of no size keeps the mapping it had.
    renderer.Set_Coordinate_Space(RectClass(5, 5, 5, 9));
    EXPECT_EQ(renderer.To_Screen(400, 300), Float2Class(1, -1));
}

TEST(Renderer2DGeometry, LinesRectanglesAndColours) {
    Renderer2DClass renderer; // scale 1, offset 0: positions as given
    renderer.Add_Line(Float2Class(3, 4), Float2Class(3, 4), 2.0f, 0u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.Peek_Positions()[i], Float2Class(3, 4));
    }
    renderer.Reset();
    renderer.Add_Line(Float2Class(0, 0), Float2Class(10, 0), 4.0f, 0u);
    // The offset is the direction turned a quarter, times half the width: a - o, a + o, b - o,
    // b + o.
    const float expected[4][2] = {{0, -2}, {0, 2}, {10, -2}, {10, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(renderer.Peek_Positions()[i].x, expected[i][0], 1e-5);
        EXPECT_NEAR(renderer.Peek_Positions()[i].y, expected[i][1], 1e-5);
    }

    renderer.Reset();
    renderer.Add_Rect(RectClass(0, 0, 100, 50), 2.0f, 0xFF0000FFu, 0xFF00FF00u);
    ASSERT_EQ(renderer.Peek_Positions().Get_Count(), 20); // four lines and the fill
    EXPECT_EQ(renderer.Peek_Positions()[16], Float2Class(0, 0));
    EXPECT_EQ(renderer.Peek_Positions()[19], Float2Class(98, 48));
    EXPECT_EQ(renderer.Peek_Colors()[16], 0xFF00FF00u);
    EXPECT_EQ(renderer.Peek_Colors()[15], 0xFF0000FFu);

    renderer.Reset();
    renderer.Add_Vertical_Gradient_Quad(RectClass(0, 0, 1, 1), 1u, 2u);
    renderer.Add_Horizontal_Gradient_Quad(RectClass(0, 0, 1, 1), 3u, 4u);
    std::vector<uint32_t> colours;
    for (int i = 0; i < renderer.Peek_Colors().Get_Count(); ++i) {
        colours.push_back(renderer.Peek_Colors()[i]);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{1, 2, 1, 2, 3, 3, 4, 4}));

    struct AlphaCase {
        float alpha;
        uint32_t expected;
    };
    for (AlphaCase c : {AlphaCase{0.999f, 254},
                        {2.0f, 255},
                        {-1.0f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {0.5f, 127}}) {
        renderer.Set_All_Alpha(c.alpha);
        EXPECT_EQ(renderer.Peek_Colors()[0], c.expected << 24 | 1u) << c.alpha;
        EXPECT_EQ(renderer.Peek_Colors()[7], c.expected << 24 | 4u) << c.alpha;
    }
    renderer.Set_All_Colors(9u);
    EXPECT_EQ(renderer.Peek_Colors()[5], 9u);
}

TEST(Renderer2DGeometry, OneBatchStopsAtTheReachOfSixteenBitIndices) {
    Renderer2DClass renderer;
    for (int i = 0; i < 12000; ++i) {
        renderer.Add_Quad(RectClass(0, 0, 1, 1), uint32_t(i));
    }
    EXPECT_EQ(renderer.Peek_Indices().Get_Count(), 10922 * 6);
    EXPECT_EQ(renderer.Peek_Positions().Get_Count(), 10922 * 4);
    EXPECT_EQ(renderer.Peek_UVs().Get_Count(), 10922 * 4);
    EXPECT_EQ(renderer.Peek_Colors().Get_Count(), 10922 * 4);
    EXPECT_EQ(renderer.Peek_Colors()[10922 * 4 - 1], 10921u);
    renderer.Add_Triangle(Float2Class(0, 0), Float2Class(0, 0), Float2Class(0, 0),
                          Float2Class(0, 0), Float2Class(0, 0), Float2Class(0, 0), 0u);
    EXPECT_EQ(renderer.Peek_Indices().Get_Count(), 10922 * 6 + 3);
    renderer.Reset();
    EXPECT_EQ(renderer.Peek_Indices().Get_Count(), 0);
    renderer.Add_Quad(RectClass(0, 0, 1, 1), 0u);
    EXPECT_EQ(renderer.Peek_Indices().Get_Count(), 6);
}

} // namespace
