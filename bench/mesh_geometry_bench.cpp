// Polygon box trees: build time for about 1k, 10k and 100k triangles, and ray casts, box casts
// and point containment per second through the tree against the geometry's loop over every
// polygon. The meshes are random height fields, so the triangles share vertices as a model's do.

#include "meshes/boxtree/aabtree.h"
#include "meshes/boxtree/aabtree_generator.h"
#include "meshes/geometry/mesh_shape.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// side x side vertices, 2 (side - 1)^2 triangles: 23 -> 968, 72 -> 10082, 225 -> 100352.
MeshShapeClass* Height_Field(int side) {
    // Seeding by side gives each size a fixed field that repeats from run to run.
    std::mt19937 rng(static_cast<unsigned>(side));
    std::uniform_real_distribution<float> height(0.0f, 4.0f);
    auto* shape = new MeshShapeClass();
    const int cells = side - 1;
    // Reset receives the polygon count and the vertex count, in that order.
    shape->Reset(2 * cells * cells, side * side);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            // Vertex (i, j) sits at x = i, y = j with a height in [0, 4), stored at index i * side
            // + j.
            shape->Get_Vertices()[i * side + j] =
                Float3Class(static_cast<float>(i), static_cast<float>(j), height(rng));
        }
    }
    int p = 0;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // a is the cell's corner in row i and b the matching corner in row i + 1. The largest
            // grid has 225 * 225 = 50625 vertices, which fits in 16-bit indices.
            const auto a = static_cast<uint16_t>(i * side + j);
            const auto b = static_cast<uint16_t>(a + side);
            // Each cell is split along its a to b + 1 diagonal into two triangles that share those
            // two vertices.
            shape->Get_Polygons()[p++] = TriIndexStruct{{a, b, static_cast<uint16_t>(b + 1)}};
            shape->Get_Polygons()[p++] =
                TriIndexStruct{{a, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(a + 1)}};
        }
    }
    shape->Compute_Bounds(nullptr);
    return shape;
}

// Each segment runs from z = 10 down to z = -5, with its start and end x and y drawn
// independently. Every segment is therefore slanted and crosses the whole height range [0, 4).
std::vector<SegmentClass> Rays(int side, int count) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> across(0.0f, static_cast<float>(side - 1));
    std::vector<SegmentClass> rays;
    for (int i = 0; i < count; ++i) {
        rays.emplace_back(Float3Class(across(rng), across(rng), 10.0f),
                          Float3Class(across(rng), across(rng), -5.0f));
    }
    return rays;
}

// The field of range(0), with a box tree when range(1) is not 0.
MeshShapeClass* Query_Field(const benchmark::State& state) {
    MeshShapeClass* shape = Height_Field(static_cast<int>(state.range(0)));
    // A range(1) of 0 leaves the shape without a tree, so its queries take the loop over every
    // polygon.
    if (state.range(1) != 0) {
        shape->Generate_Box_Tree();
    }
    return shape;
}

void BM_BoxTreeBuild(benchmark::State& state) {
    MeshShapeClass* shape = Height_Field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The generator and tree are made inside the loop, so the time covers the build, the
        // tree's construction and its release.
        AABoxTreeGeneratorClass generator;
        generator.Build(shape->Get_Polygon_Count(), shape->Get_Polygons(),
                        shape->Get_Vertex_Count(), shape->Get_Vertices());
        AABoxTreeClass* tree = new AABoxTreeClass(generator);
        benchmark::DoNotOptimize(tree->Get_Node_Count());
        tree->Release_Ref();
    }
    state.counters["triangles"] = shape->Get_Polygon_Count();
    shape->Release_Ref();
}
BENCHMARK(BM_BoxTreeBuild)->Arg(23)->Arg(72)->Arg(225)->Unit(benchmark::kMillisecond);

// with_tree 1: through the box tree; 0: the loop over every polygon.
void BM_RayCast(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    MeshShapeClass* shape = Query_Field(state);
    const std::vector<SegmentClass> rays = Rays(side, 256);
    // One query per iteration, cycling through the 256 rays by taking i modulo their count.
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        SweepHitStruct hit;
        // The test is value-initialised, and its result pointer is set before the cast writes into
        // hit.
        SegmentSweepTestClass test{};
        test.Result = &hit;
        test.Segment = rays[i++ % rays.size()];
        hits += shape->Cast_Ray(test) ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    shape->Release_Ref();
}
BENCHMARK(BM_RayCast)->ArgsProduct({{23, 72, 225}, {0, 1}});

void BM_BoxCast(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    MeshShapeClass* shape = Query_Field(state);
    const std::vector<SegmentClass> rays = Rays(side, 256);
    size_t i = 0;
    for (auto _ : state) {
        const SegmentClass& r = rays[i++ % rays.size()];
        SweepHitStruct hit;
        // A box with half-extents of 0.5, centred on the segment's start, is swept along the
        // segment's D.
        CenterBoxSweepTestClass test(CenterBoxClass(r.P0, Float3Class(0.5f, 0.5f, 0.5f)), r.D, &hit,
                                     1);
        benchmark::DoNotOptimize(shape->Cast_Local_Axis_Box(test));
    }
    state.SetItemsProcessed(state.iterations());
    shape->Release_Ref();
}
// Only the two smaller fields are run here and for point containment.
BENCHMARK(BM_BoxCast)->ArgsProduct({{23, 72}, {0, 1}});

void BM_ContainsPoint(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    MeshShapeClass* shape = Query_Field(state);
    const std::vector<SegmentClass> rays = Rays(side, 256);
    size_t i = 0;
    for (auto _ : state) {
        // The segments' end points lie at z = -5, below every vertex, since all heights are at
        // least 0.
        benchmark::DoNotOptimize(shape->Contains_Point(rays[i++ % rays.size()].P1));
    }
    state.SetItemsProcessed(state.iterations());
    shape->Release_Ref();
}
BENCHMARK(BM_ContainsPoint)->ArgsProduct({{23, 72}, {0, 1}});

} // namespace
