// The decal clipper on hand-worked polygons and on random convex ones, where the two halves of a
// split must give back the whole area and every attribute stays the same affine function of the
// position.

#include "math/random/twister_random.h"
#include "meshes/decals/decal_clipper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct VertexStruct {
    Float3Class Position;
    Float3Class Attribute;
};

std::vector<VertexStruct> Vertices_Of(const DecalClipperClass& clipper) {
    std::vector<VertexStruct> out;
    for (int i = 0; i < clipper.Get_Vertex_Count(); ++i) {
        out.push_back({clipper.Peek_Position(i), clipper.Peek_Attribute(i)});
    }
    return out;
}

void Load(DecalClipperClass& clipper, const std::vector<Float3Class>& positions) {
    clipper.Reset();
    for (const Float3Class& p : positions) {
        // The attribute is 2p + (1, 0, 0), so crossings can be checked against the position.
        clipper.Add_Vertex(p, 2.0f * p + Float3Class(1, 0, 0));
    }
}

double Area(const DecalClipperClass& clipper) {
    const int n = clipper.Get_Vertex_Count();
    if (n < 3) {
        return 0.0;
    }
    Float3Class sum(0, 0, 0);
    const Float3Class& origin = clipper.Peek_Position(0);
    for (int i = 1; i + 1 < n; ++i) {
        sum += Float3Class::Cross_Product(clipper.Peek_Position(i) - origin,
                                          clipper.Peek_Position(i + 1) - origin);
    }
    return 0.5 * sum.Length();
}

void Expect_Near(const Float3Class& a, const Float3Class& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

const PlaneEqClass X_ABOVE_1(Float3Class(1, 0, 0), 1.0f);

TEST(DecalClipper, HandWorkedCases) {
    struct CaseStruct {
        const char* Name;
        std::vector<Float3Class> In;
        std::vector<Float3Class> Out;
    };
    const CaseStruct cases[] = {
        {"corner kept", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}},
        // A vertex on the plane is outside (strict test); the crossings land on it.
        {"vertex on plane", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}},
        {"all inside", {{3, 0, 0}, {4, 0, 0}, {3, 1, 5}}, {{3, 0, 0}, {4, 0, 0}, {3, 1, 5}}},
        {"all outside", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}},
        {"too few vertices", {{5, 0, 0}, {6, 0, 0}}, {}},
        // A quad cut across: two crossings, the far side's two corners.
        {"quad cut",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
         {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}}},
    };
    DecalClipperClass in;
    DecalClipperClass out;
    for (const CaseStruct& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(in, c.In);
        out.Add_Vertex(Float3Class(9, 9, 9), Float3Class(9, 9, 9)); // emptied by Clip
        in.Clip(X_ABOVE_1, out);
        const std::vector<VertexStruct> got = Vertices_Of(out);
        ASSERT_EQ(got.size(), c.Out.size());
        for (size_t i = 0; i < got.size(); ++i) {
            Expect_Near(got[i].Position, c.Out[i]);
            Expect_Near(got[i].Attribute, 2.0f * c.Out[i] + Float3Class(1, 0, 0));
        }
    }
}

TEST(DecalClipper, ScratchPolygonsAreTwoDistinctClippers) {
    EXPECT_NE(&DecalClipperClass::Scratch(0), &DecalClipperClass::Scratch(1));
    EXPECT_EQ(&DecalClipperClass::Scratch(0), &DecalClipperClass::Scratch(2));
}

Float3Class Random_Unit(TwisterRandomClass& random) {
    for (;;) {
        Float3Class v(random.Get_Float() * 2 - 1, random.Get_Float() * 2 - 1,
                      random.Get_Float() * 2 - 1);
        if (v.Length2() > 0.01f && v.Length2() <= 1.0f) {
            return v * (1.0f / v.Length());
        }
    }
}

// Random triangles in random planes, cut by random planes through or near them.
TEST(DecalClipper, RandomSplitsKeepAreaBoundsAndAttributes) {
    TwisterRandomClass random(1234);
    int cut = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<Float3Class> triangle;
        for (int k = 0; k < 3; ++k) {
            triangle.push_back(Float3Class(random.Get_Float() * 8 - 4, random.Get_Float() * 8 - 4,
                                           random.Get_Float() * 8 - 4));
        }
        const Float3Class n = Random_Unit(random);
        const PlaneEqClass front(n, random.Get_Float() * 4 - 2);
        const PlaneEqClass back(-n, -front.D);
        DecalClipperClass in;
        DecalClipperClass a;
        DecalClipperClass b;
        Load(in, triangle);
        in.Clip(front, a);
        in.Clip(back, b);
        if (a.Get_Vertex_Count() > 0 && b.Get_Vertex_Count() > 0) {
            ++cut;
        }
        EXPECT_NEAR(Area(a) + Area(b), Area(in), 1e-3 * (1.0 + Area(in)));
        EXPECT_LE(a.Get_Vertex_Count(), 4);
        for (const VertexStruct& v : Vertices_Of(a)) {
            EXPECT_GE(front.Distance(v.Position), -1e-4f);
            Expect_Near(v.Attribute, 2.0f * v.Position + Float3Class(1, 0, 0), 1e-3f);
        }
    }
    EXPECT_GT(cut, 500); // the planes do cut
}

// A triangle cut to a box's four side planes, as a rigid decal is: at most seven vertices, and the
// area inside the slab, checked against counting sample points.
TEST(DecalClipper, RandomSlabClipsMatchSampledArea) {
    TwisterRandomClass random(99);
    const PlaneEqClass planes[4] = {
        PlaneEqClass(Float3Class(-1, 0, 0), -1.0f), PlaneEqClass(Float3Class(1, 0, 0), -1.0f),
        PlaneEqClass(Float3Class(0, -1, 0), -1.0f), PlaneEqClass(Float3Class(0, 1, 0), -1.0f)};
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<Float3Class> t;
        for (int k = 0; k < 3; ++k) {
            t.push_back(Float3Class(random.Get_Float() * 6 - 3, random.Get_Float() * 6 - 3, 0));
        }
        DecalClipperClass a;
        DecalClipperClass b;
        Load(a, t);
        a.Clip(planes[0], b);
        b.Clip(planes[1], a);
        a.Clip(planes[2], b);
        b.Clip(planes[3], a);
        EXPECT_LE(a.Get_Vertex_Count(), 7);
        // Samples of the square |x|, |y| < 1 that lie inside the triangle.
        constexpr int GRID = 200;
        int inside = 0;
        for (int i = 0; i < GRID; ++i) {
            for (int j = 0; j < GRID; ++j) {
                const float x = -1.0f + (i + 0.5f) * 2.0f / GRID;
                const float y = -1.0f + (j + 0.5f) * 2.0f / GRID;
                float s[3];
                for (int k = 0; k < 3; ++k) {
                    const Float3Class& p = t[k];
                    const Float3Class& q = t[(k + 1) % 3];
                    s[k] = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
                }
                if ((s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0)) {
                    ++inside;
                }
            }
        }
        const double sampled = inside * 4.0 / (GRID * GRID);
        EXPECT_NEAR(Area(a), sampled, 0.03) << "trial " << trial;
    }
}

} // namespace
