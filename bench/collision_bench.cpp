// Shape tests per call on fixed random inputs.

#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/box_triangle_overlap.h"
#include "math/collision/obbox_triangle_sweep.h"
#include "math/matrix/mat33.h"
#include "math/quaternion/quat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// ---- Box against triangle ----------------------------------------------------------------

constexpr int BOX_TRI_COUNT = 1024;

// One random box and triangle. The oriented and axis-aligned boxes share centre and extent, so the
// two box kinds are timed on the same sizes and places.
struct BoxTriCase {
    OrientedBoxClass Oriented;
    CenterBoxClass Center;
    Float3Class Move;
    Float3Class Vertex[3];
    Float3Class Normal;
    Float3Class Point; // a point of the triangle's plane
};

// Boxes and triangles near the origin, so that about half the pairs overlap or touch on the move.
const std::vector<BoxTriCase>& Box_Tri_Cases() {
    // Built once on first use with a fixed seed, so every benchmark and every run sees the same
    // 1024 cases.
    static const std::vector<BoxTriCase> cases = [] {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<BoxTriCase> out(BOX_TRI_COUNT);
        for (BoxTriCase& c : out) {
            // Four random components normalized to a unit quaternion give a pure rotation for the
            // box axes.
            QuatClass q(u(rng), u(rng), u(rng), u(rng));
            q.Normalize();
            Mat33Class basis;
            basis.Set_Rotation(q);
            // Centres lie within 2 of the origin per axis and half-extents lie in 0.2..1.4, so
            // boxes near the origin often reach the triangles there.
            const Float3Class center(2 * u(rng), 2 * u(rng), 2 * u(rng));
            const Float3Class extent(0.8f + 0.6f * u(rng), 0.8f + 0.6f * u(rng),
                                     0.8f + 0.6f * u(rng));
            c.Oriented = OrientedBoxClass(basis, center, extent);
            c.Center = CenterBoxClass(center, extent);
            // Sweeps travel up to 3 units per axis, often further than a box width, so many sweeps
            // cross a triangle they did not start on.
            c.Move = Float3Class(3 * u(rng), 3 * u(rng), 3 * u(rng));
            for (Float3Class& v : c.Vertex) {
                v = Float3Class(1.5f * u(rng), 1.5f * u(rng), 1.5f * u(rng));
            }
            // The normal comes from the cross product of the two edges leaving vertex 0, so its
            // direction follows the vertex order; Normalize makes it unit length.
            c.Normal =
                Float3Class::Cross_Product(c.Vertex[1] - c.Vertex[0], c.Vertex[2] - c.Vertex[0]);
            c.Normal.Normalize();
            // Point = V0 + a·e1 + b·e2 is on the plane for any a and b, but inside the triangle
            // only when a ≥ 0, b ≥ 0 and a + b ≤ 1. With no noise, a = 0.5 gives b = 0.25 and a
            // point inside, while a = 1.2 is outside, so Encloses_Point sees both answers.
            const float a = 0.5f + 0.7f * u(rng);
            const float b = 0.5f * (1 - a) + 0.3f * u(rng);
            c.Point =
                c.Vertex[0] + a * (c.Vertex[1] - c.Vertex[0]) + b * (c.Vertex[2] - c.Vertex[0]);
        }
        return out;
    }();
    return cases;
}

// Holds pointers into the case rather than copies, so the case must outlive it; the static case
// table does.
TriRefClass Tri_Of(const BoxTriCase& c) {
    return TriRefClass(&c.Normal, &c.Vertex[0], &c.Vertex[1], &c.Vertex[2]);
}

// The range argument switches contact computation off (0) and on (1). The zero vector fills the
// motion argument given after the triangle.
void BM_OBox_Triangle_Sweep(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    const Float3Class still(0, 0, 0);
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through all cases in order, so successive calls meet different shapes and
        // outcomes.
        const BoxTriCase& c = cases[i++ % cases.size()];
        // Fresh hit record per call, so no earlier result carries into the next sweep.
        SweepHitStruct hit;
        hit.Compute_Contact = state.range(0) != 0;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Oriented, c.Move, Tri_Of(c), still, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_OBox_Triangle_Sweep)->Arg(0)->Arg(1)->ArgName("contact");

void BM_CenterBox_Triangle_Sweep(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxTriCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Center, c.Move, Tri_Of(c), hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CenterBox_Triangle_Sweep);

void BM_OBox_Triangle_Overlap(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxTriCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(ShapeTestClass::Intersects(c.Oriented, Tri_Of(c)));
    }
}
BENCHMARK(BM_OBox_Triangle_Overlap);

void BM_CenterBox_Triangle_Overlap(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxTriCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(ShapeTestClass::Intersects(c.Center, Tri_Of(c)));
    }
}
BENCHMARK(BM_CenterBox_Triangle_Overlap);

// Reference bar for the overlap tests: the triangle clipped against the box's six slabs.
bool Clip_Overlap(const OrientedBoxClass& box, const TriRefClass& tri) {
    Float3Class poly[9];
    Float3Class next[9];
    int count = 3;
    for (int k = 0; k < 3; ++k) {
        const Float3Class rel = *tri.V[k] - box.Center;
        poly[k] = Float3Class(Float3Class::Dot_Product(rel, box.Get_Axis(0)),
                              Float3Class::Dot_Product(rel, box.Get_Axis(1)),
                              Float3Class::Dot_Product(rel, box.Get_Axis(2)));
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            int out = 0;
            for (int a = 0; a < count; ++a) {
                const Float3Class& p = poly[a];
                const Float3Class& q = poly[(a + 1) % count];
                // Signed room inside the plane sign·x ≤ extent, non-negative on the kept side.
                // With extent 1, p.x = 1.5 gives -0.5 and q.x = 0.5 gives 0.5, so the edge is cut
                // at t = -0.5 / -1 = 0.5, at x = 1.
                const float dp = box.Extent[axis] - sign * p[axis];
                const float dq = box.Extent[axis] - sign * q[axis];
                // Points exactly on the plane are kept, so a triangle merely touching the box
                // counts as overlapping.
                if (dp >= 0) {
                    next[out++] = p;
                }
                // Only when the ends are on opposite sides. dp - dq is then non-zero, so the
                // division is defined.
                if ((dp >= 0) != (dq >= 0)) {
                    next[out++] = p + (dp / (dp - dq)) * (q - p);
                }
            }
            count = out;
            if (count == 0) {
                return false;
            }
            for (int a = 0; a < count; ++a) {
                poly[a] = next[a];
            }
        }
    }
    return true;
}

// Times the clipping method above on the same cases, as a reference bar for the two overlap tests.
void BM_Clip_Triangle_Overlap_Reference(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxTriCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(Clip_Overlap(c.Oriented, Tri_Of(c)));
    }
}
BENCHMARK(BM_Clip_Triangle_Overlap_Reference);

void BM_Triangle_Encloses_Point(benchmark::State& state) {
    const auto& cases = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxTriCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(Tri_Of(c).Encloses_Point(c.Point));
    }
}
BENCHMARK(BM_Triangle_Encloses_Point);

} // namespace

// ---- Boxes, balls and segments (no triangles) ------------------------------------------

#include "math/collision/aabox_tests.h"
#include "math/collision/obbox_tests.h"
#include "math/collision/segment_tests.h"

namespace {

constexpr int BOX_PAIR_COUNT = 1024;

// Two oriented boxes and their axis-aligned twins, plus a segment, ball and plane placed around
// the second box.
struct BoxPairCase {
    OrientedBoxClass A;
    OrientedBoxClass B;
    CenterBoxClass Center_A;
    CenterBoxClass Center_B;
    Float3Class Move;
    SegmentClass Segment;
    BallClass Ball;
    PlaneEqClass Plane;
};

// Pairs placed so that roughly half of the sweeps and ray casts meet the other shape.
const std::vector<BoxPairCase>& Box_Pair_Cases() {
    static const std::vector<BoxPairCase> cases = [] {
        std::mt19937 rng(4242);
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<BoxPairCase> out(BOX_PAIR_COUNT);
        auto basis = [&] {
            QuatClass q(u(rng), u(rng), u(rng), u(rng));
            q.Normalize();
            Mat33Class m;
            m.Set_Rotation(q);
            return m;
        };
        for (BoxPairCase& c : out) {
            // A sits within 4 of the origin and B within 1, and half-extents lie in 0.3..1.3.
            const Float3Class ca(4 * u(rng), 4 * u(rng), 4 * u(rng));
            const Float3Class cb(u(rng), u(rng), u(rng));
            const Float3Class ea(0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng));
            const Float3Class eb(0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng));
            c.A = OrientedBoxClass(basis(), ca, ea);
            c.B = OrientedBoxClass(basis(), cb, eb);
            c.Center_A = CenterBoxClass(ca, ea);
            c.Center_B = CenterBoxClass(cb, eb);
            // The move heads from A's centre towards B's, scaled by 0.5..1.5 with up to 1 of
            // jitter per axis. For example, A at (4,0,0), B at the origin and scale 1 gives
            // (-4,0,0), landing A on B; short scales stop early and long ones pass through.
            c.Move = (cb - ca) * (1.0f + 0.5f * u(rng)) + Float3Class(u(rng), u(rng), u(rng));
            // The segment follows the same path as A's centre, so ray casts and box sweeps share
            // targets.
            c.Segment.Set(ca, ca + c.Move);
            c.Ball = BallClass(cb, 1.0f + 0.5f * u(rng));
            Float3Class n(u(rng), u(rng), u(rng));
            n.Normalize();
            // The offset is n·cb, so B's centre satisfies n·x = d and every sweep aims at a plane
            // through B.
            c.Plane = PlaneEqClass(n, Float3Class::Dot_Product(n, cb));
        }
        return out;
    }();
    return cases;
}

void BM_CenterBox_Intersects(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(ShapeTestClass::Intersects(c.Center_A, c.Center_B));
    }
}
BENCHMARK(BM_CenterBox_Intersects);

void BM_OBox_Intersects(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(ShapeTestClass::Intersects(c.A, c.B));
    }
}
BENCHMARK(BM_OBox_Intersects);

void BM_CenterBox_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Center_A, c.Move, c.Center_B, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CenterBox_Sweep);

// Same contact switch as the triangle sweep, with B given zero motion.
void BM_OBox_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    const Float3Class still(0, 0, 0);
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        hit.Compute_Contact = state.range(0) != 0;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.A, c.Move, c.B, still, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_OBox_Sweep)->Arg(0)->Arg(1)->ArgName("contact");

// Range 0 sweeps the axis-aligned box and 1 the oriented one, both with contacts computed.
void BM_Box_Plane_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        hit.Compute_Contact = true;
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Center_A, c.Move, c.Plane, hit));
        } else {
            benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.A, c.Move, c.Plane, hit));
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Box_Plane_Sweep)->Arg(0)->Arg(1)->ArgName("oriented");

void BM_Segment_CenterBox_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Segment, c.Center_B, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Segment_CenterBox_Sweep);

void BM_Segment_OBox_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Segment, c.B, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Segment_OBox_Sweep);

void BM_Segment_Ball_Sweep(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Segment, c.Ball, hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Segment_Ball_Sweep);

// Pairs segment i with triangle i; both tables have 1024 entries, so the pairs repeat with one
// period.
void BM_Segment_Triangle_Sweep(benchmark::State& state) {
    const auto& boxes = Box_Pair_Cases();
    const auto& tris = Box_Tri_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = boxes[i % boxes.size()];
        const BoxTriCase& t = tris[i++ % tris.size()];
        SweepHitStruct hit;
        benchmark::DoNotOptimize(ShapeTestClass::Sweep(c.Segment, Tri_Of(t), hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Segment_Triangle_Sweep);

void BM_CenterBox_Segment_Classify(benchmark::State& state) {
    const auto& cases = Box_Pair_Cases();
    size_t i = 0;
    for (auto _ : state) {
        const BoxPairCase& c = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(ShapeTestClass::Classify(c.Center_B, c.Segment));
    }
}
BENCHMARK(BM_CenterBox_Segment_Classify);

} // namespace
