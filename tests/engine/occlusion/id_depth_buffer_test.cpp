// The id and depth grids: allocation and clearing, the never-drawn first row and column, the depth
// rules of front and back faces, test mode, two-sided mode, degenerate triangles, and coverage and
// depth of random triangles against an edge-function rasteriser.
#include "engine/occlusion/id_depth_buffer.h"
#include "occlusion_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace occlusiontest {
namespace {

// The grid is 64 by 48, and every test indexes cells as y * WIDTH + x.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

// A triangle that covers the whole view, facing the camera (counter-clockwise with y up).
const Float3Class COVER_FRONT[3] = {{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}};

// Normalised device coordinates of a screen point.
Float3Class Ndc(float x, float y, float z, int width = WIDTH, int height = HEIGHT) {
    // x runs from -1 at pixel 0 to 1 at the grid's width, and y is flipped so that pixel row 0 is
    // +1. For example, Ndc(32, 24) is (0, 0).
    return Float3Class(2.0f * x / width - 1.0f, 1.0f - 2.0f * y / height, z);
}

// Fills the grid at one depth. Swapping the last two points reverses the winding, which makes the
// triangle back-facing.
void Cover(IdDepthBufferClass& buffer, float z, bool front) {
    Float3Class p[3] = {COVER_FRONT[0], COVER_FRONT[1], COVER_FRONT[2]};
    for (Float3Class& point : p) {
        point.z = z;
    }
    if (front) {
        buffer.Render_Triangle(p[0], p[1], p[2]);
    } else {
        buffer.Render_Triangle(p[0], p[2], p[1]);
    }
}

struct BufferFixture : ::testing::Test {
    void SetUp() override {
        Buffer.Set_Resolution(WIDTH, HEIGHT);
        Buffer.Clear();
    }
    uint32_t Id(int x, int y) const { return Buffer.Peek_Id_Grid()[y * WIDTH + x]; }
    float Depth(int x, int y) const { return Buffer.Peek_Depth_Grid()[y * WIDTH + x]; }
    IdDepthBufferClass Buffer;
};

TEST(IdDepthBuffer, ResolutionClearAndFree) {
    IdDepthBufferClass buffer;
    // Before Set_Resolution there is no grid, and nothing is drawn.
    EXPECT_FALSE(buffer.Render_Triangle(COVER_FRONT[0], COVER_FRONT[1], COVER_FRONT[2]));
    buffer.Set_Resolution(4, 3);
    buffer.Clear();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(buffer.Peek_Id_Grid()[i], 0u);
        EXPECT_EQ(buffer.Peek_Depth_Grid()[i], 0.0f);
    }
    buffer.FrontFaceId = 9;
    // On a 4 by 3 grid the cover draws every cell except row 0 and column 0: 3 columns by 2 rows,
    // or 6 pixels.
    EXPECT_TRUE(buffer.Render_Triangle(COVER_FRONT[0], COVER_FRONT[1], COVER_FRONT[2]));
    EXPECT_EQ(buffer.PixelCount, 3 * 2);
    // The same size keeps grids, contents and the count; another size starts over.
    const uint32_t* grid = buffer.Peek_Id_Grid();
    buffer.Set_Resolution(4, 3);
    EXPECT_EQ(buffer.Peek_Id_Grid(), grid);
    // Cell 5 is row 1, column 1, the first drawn cell.
    EXPECT_EQ(buffer.Peek_Id_Grid()[5], 9u);
    EXPECT_EQ(buffer.PixelCount, 6);
    buffer.Set_Resolution(5, 3);
    EXPECT_EQ(buffer.PixelCount, 0);
    int width = 0;
    int height = 0;
    // Either output pointer may be null.
    buffer.Get_Resolution(&width, nullptr);
    buffer.Get_Resolution(nullptr, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    // A zero width frees the grids, and rendering fails again.
    buffer.Set_Resolution(0, 3);
    EXPECT_EQ(buffer.Peek_Id_Grid(), nullptr);
    EXPECT_FALSE(buffer.Render_Triangle(COVER_FRONT[0], COVER_FRONT[1], COVER_FRONT[2]));
}

TEST_F(BufferFixture, FirstRowAndColumnAreNeverDrawn) {
    Buffer.FrontFaceId = 7;
    EXPECT_TRUE(Buffer.Render_Triangle(COVER_FRONT[0], COVER_FRONT[1], COVER_FRONT[2]));
    // 63 by 47 = 2961 cells, all but the first row and column.
    EXPECT_EQ(Buffer.PixelCount, (WIDTH - 1) * (HEIGHT - 1));
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            EXPECT_EQ(Id(x, y), (x == 0 || y == 0) ? 0u : 7u) << x << "," << y;
        }
    }
    // Nor are they found in test mode: triangles over row 0 only and column 0 only find nothing.
    Buffer.Clear();
    Buffer.Mode = IdDepthBufferClass::TEST_MODE;
    Buffer.TwoSided = true;
    Buffer.PixelCount = 0;
    // The first triangle reaches only to y = 0.5 and the second only to x = 0.5, so each covers
    // only row 0 or only column 0.
    EXPECT_FALSE(Buffer.Render_Triangle(Ndc(-5, -5, 0), Ndc(100, -5, 0), Ndc(-5, 0.5f, 0)));
    EXPECT_FALSE(Buffer.Render_Triangle(Ndc(-5, -5, 0), Ndc(0.5f, -5, 0), Ndc(-5, 100, 0)));
    EXPECT_EQ(Buffer.PixelCount, 0);
    // The same triangles moved one cell right and down are found.
    EXPECT_TRUE(Buffer.Render_Triangle(Ndc(-4, -4, 0), Ndc(101, -4, 0), Ndc(-4, 1.5f, 0)));
}

TEST_F(BufferFixture, DepthRulesOfFrontAndBackFaces) {
    struct Case {
        const char* What;
        uint32_t Front, Back;
        bool Second_Front; // winding of the second triangle
        float Second_Z;
        uint32_t Expected;
    };
    // The first triangle always writes id 1 at z = 0 (front face id 1, back face id 2).
    const Case cases[] = {
        {"back face at equal depth keeps the old id", 1, 2, false, 0.0f, 1},
        {"back face nearer replaces", 1, 2, false, -0.5f, 2},
        {"front face at equal depth replaces", 3, 2, true, 0.0f, 3},
        {"front face farther keeps", 3, 2, true, 0.5f, 1},
        {"equal ids need a strictly nearer value", 2, 2, true, 0.0f, 1},
    };
    for (const Case& c : cases) {
        Buffer.Clear();
        Buffer.FrontFaceId = 1;
        Buffer.BackFaceId = 2;
        Cover(Buffer, 0.0f, true);
        Buffer.FrontFaceId = c.Front;
        Buffer.BackFaceId = c.Back;
        // The second cover repeats the first triangle at Second_Z with the case's ids, and smaller
        // z is nearer. A back face needs a strictly nearer depth and a front face wins at equal
        // depth, but a front face whose id equals the back id needs a strictly nearer depth too.
        Cover(Buffer, c.Second_Z, c.Second_Front);
        EXPECT_EQ(Id(10, 10), c.Expected) << c.What;
    }
}

TEST_F(BufferFixture, TestModeCountsRowsAndWritesNothing) {
    Cover(Buffer, 0.0f, true);
    // A copy of the depth grid, kept to show that test mode writes nothing.
    const std::vector<float> before(Buffer.Peek_Depth_Grid(),
                                    Buffer.Peek_Depth_Grid() + WIDTH * HEIGHT);
    Buffer.Mode = IdDepthBufferClass::TEST_MODE;
    Buffer.PixelCount = 0;
    // Farther than what is there: not visible.
    EXPECT_FALSE(Buffer.Render_Triangle(Ndc(2, 10, 0.5f), Ndc(2, 20, 0.5f), Ndc(60, 10, 0.5f)));
    EXPECT_EQ(Buffer.PixelCount, 0);
    // Nearer, over rows 10 .. 19: one count per row.
    EXPECT_TRUE(Buffer.Render_Triangle(Ndc(2, 10, -0.5f), Ndc(2, 20, -0.5f), Ndc(60, 10, -0.5f)));
    // The count is per row, not per pixel, even though the triangle covers many cells in each row.
    EXPECT_EQ(Buffer.PixelCount, 10);
    // At equal depth a pixel passes too.
    Buffer.PixelCount = 0;
    EXPECT_TRUE(Buffer.Render_Triangle(Ndc(2, 10, 0.0f), Ndc(2, 20, 0.0f), Ndc(60, 10, 0.0f)));
    EXPECT_EQ(Buffer.PixelCount, 10);
    EXPECT_EQ(before, std::vector<float>(Buffer.Peek_Depth_Grid(),
                                         Buffer.Peek_Depth_Grid() + WIDTH * HEIGHT));
}

TEST_F(BufferFixture, TwoSidedModeTreatsBackFacesAsFront) {
    const Float3Class a = Ndc(2, 10, 0), b = Ndc(60, 10, 0), c = Ndc(2, 20, 0); // back-facing
    Buffer.FrontFaceId = 4;
    Buffer.BackFaceId = 5;
    Buffer.Mode = IdDepthBufferClass::TEST_MODE;
    // In test mode a back face is not found unless TwoSided is set.
    EXPECT_FALSE(Buffer.Render_Triangle(a, b, c));
    Buffer.TwoSided = true;
    EXPECT_TRUE(Buffer.Render_Triangle(a, b, c));
    Buffer.Mode = IdDepthBufferClass::WRITE_MODE;
    EXPECT_TRUE(Buffer.Render_Triangle(a, b, c));
    // Written two-sided, the back face takes FrontFaceId. Written one-sided in write mode, it is
    // still drawn, but with BackFaceId.
    EXPECT_EQ(Id(5, 12), 4u);
    Buffer.TwoSided = false;
    Buffer.Clear();
    EXPECT_TRUE(Buffer.Render_Triangle(a, b, c));
    EXPECT_EQ(Id(5, 12), 5u);
}

TEST_F(BufferFixture, DegenerateAndNonFiniteTrianglesDrawNothing) {
    // Only the first two cases, the collinear and repeated-point triangles, are checked for a
    // false return and an empty count. For all five, every depth left in the grid must be finite.
    const float inf = INFINITY;
    const Float3Class cases[][3] = {
        {Ndc(2, 2, 0), Ndc(30, 30, 0), Ndc(60, 60, 0)}, // collinear
        {Ndc(5, 5, 0), Ndc(5, 5, 0), Ndc(40, 9, 0)},    // two equal points
        {Ndc(5, 5, 0), Ndc(40, 5, 0), Float3Class(inf, 0.0f, 0.0f)},
        {Ndc(5, 5, 0), Ndc(40, 5, 0), Float3Class(0.0f, NAN, 0.0f)},
        // Far off the grid: bounded work, nothing written outside.
        {Float3Class(-1e30f, -1e30f, 0), Float3Class(1e30f, -1e30f, 0), Float3Class(0, 1e30f, 0)},
    };
    for (const auto& tri : cases) {
        Buffer.Render_Triangle(tri[0], tri[1], tri[2]);
    }
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        EXPECT_TRUE(std::isfinite(Buffer.Peek_Depth_Grid()[i])) << i;
    }
    Buffer.Clear();
    Buffer.PixelCount = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Buffer.Render_Triangle(cases[i][0], cases[i][1], cases[i][2]));
    }
    EXPECT_EQ(Buffer.PixelCount, 0);
}

Float3Class Random_Point(std::mt19937& random, float range) {
    // x and y span ±range in device coordinates, and z stays within -1 .. 1.
    std::uniform_real_distribution<float> xy(-range, range);
    std::uniform_real_distribution<float> z(-1.0f, 1.0f);
    return Float3Class(xy(random), xy(random), z(random));
}

// One triangle at a time on a cleared grid: the same cells and the same depths.
TEST(IdDepthBufferOracle, RandomTrianglesMatchEdgeFunctions) {
    // A fixed seed keeps the triangles the same on every run.
    std::mt19937 random(20261215);
    IdDepthBufferClass buffer;
    buffer.Set_Resolution(WIDTH, HEIGHT);
    buffer.TwoSided = true;
    buffer.FrontFaceId = 1;
    long compared = 0;
    long covered = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // Every fourth triangle uses range 1.5, so it reaches past the grid's edges and is cut to
        // it.
        const float range = trial % 4 == 0 ? 1.5f : 1.0f;
        const Float3Class p0 = Random_Point(random, range);
        const Float3Class p1 = Random_Point(random, range);
        const Float3Class p2 = Random_Point(random, range);
        buffer.Clear();
        buffer.Render_Triangle(p0, p1, p2);
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                // The oracle marks each cell Inside, Outside or Undecided, the last for cells it
                // cannot call. The buffer never draws row 0 or column 0, so those cells count as
                // Outside.
                OracleSample s = Oracle_Sample(p0, p1, p2, WIDTH, HEIGHT, x, y);
                if (x == 0 || y == 0) {
                    s.Cover = Coverage::Outside;
                }
                if (s.Cover == Coverage::Undecided) {
                    continue;
                }
                ++compared;
                const bool drawn = buffer.Peek_Id_Grid()[y * WIDTH + x] == 1u;
                ASSERT_EQ(drawn, s.Cover == Coverage::Inside)
                    << "trial " << trial << " cell " << x << "," << y;
                if (drawn) {
                    ++covered;
                    // The depth must match the oracle's W within 0.2 percent of W.
                    EXPECT_NEAR(buffer.Peek_Depth_Grid()[y * WIDTH + x], s.W, 2e-3f * s.W)
                        << "trial " << trial << " cell " << x << "," << y;
                }
            }
        }
    }
    // At least one in twenty compared cells must be covered, so a grid left empty cannot pass.
    EXPECT_GT(covered, compared / 20);
}

// Many triangles, each at its own constant depth: the nearest one's id wins every cell.
TEST(IdDepthBufferOracle, NearestIdWinsAgainstEdgeFunctions) {
    std::mt19937 random(77);
    constexpr int COUNT = 40;
    struct Tri {
        Float3Class P[3];
    };
    std::vector<Tri> tris(COUNT);
    std::vector<float> depths(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        // The depths are distinct, starting at -0.95 in steps of 1.9 / 40 = 0.0475. They are
        // shuffled so the drawing order says nothing about which triangle is nearest.
        depths[i] = -0.95f + 1.9f * static_cast<float>(i) / COUNT;
    }
    std::shuffle(depths.begin(), depths.end(), random);
    IdDepthBufferClass buffer;
    buffer.Set_Resolution(WIDTH, HEIGHT);
    buffer.Clear();
    buffer.TwoSided = true;
    for (int i = 0; i < COUNT; ++i) {
        for (Float3Class& p : tris[i].P) {
            p = Random_Point(random, 1.2f);
            p.z = depths[i];
        }
        // Ids run from 1 to COUNT. 0 is the cleared value and is expected where no triangle covers
        // a cell.
        buffer.FrontFaceId = static_cast<uint32_t>(i + 1);
        buffer.Render_Triangle(tris[i].P[0], tris[i].P[1], tris[i].P[2]);
    }
    long compared = 0;
    // Row 0 and column 0 are never drawn, so the scan starts at 1.
    for (int y = 1; y < HEIGHT; ++y) {
        for (int x = 1; x < WIDTH; ++x) {
            uint32_t expected = 0;
            float nearest = 0.0f;
            bool undecided = false;
            for (int i = 0; i < COUNT; ++i) {
                const OracleSample s =
                    Oracle_Sample(tris[i].P[0], tris[i].P[1], tris[i].P[2], WIDTH, HEIGHT, x, y);
                undecided |= s.Cover == Coverage::Undecided;
                // This test takes the largest W as the nearest.
                if (s.Cover == Coverage::Inside && s.W > nearest) {
                    nearest = s.W;
                    expected = static_cast<uint32_t>(i + 1);
                }
            }
            // A cell is compared only if no triangle leaves it undecided.
            if (!undecided) {
                ++compared;
                EXPECT_EQ(buffer.Peek_Id_Grid()[y * WIDTH + x], expected) << x << "," << y;
            }
        }
    }
    // More than half of the 63 by 47 drawable cells must be decided.
    EXPECT_GT(compared, (WIDTH - 1) * (HEIGHT - 1) / 2);
}

} // namespace
} // namespace occlusiontest
