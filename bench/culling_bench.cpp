// Culling gathers (box tree and grid) beside a scan over every object, at 1k, 10k and 100k
// objects of constant density.

#include "math/classify/shape_classify.h"
#include "math/culling/box_tree_culler.h"
#include "math/culling/grid_culler.h"
#include "math/vector/float2.h"
#include "win32/runtime/crt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Adds nothing to Cullable; it gives the cullers concrete objects to link.
class BenchObject : public Cullable {};

// Each box gets one object per culler, so the tree and the grid index separate objects with
// identical boxes.
struct Scene {
    float Range = 0;
    std::vector<std::unique_ptr<BenchObject>> TreeObjects;
    std::vector<std::unique_ptr<BenchObject>> GridObjects;
    BoxTreeCullerClass Tree;
    GridCullerClass Grid;
    std::vector<Float3Class> Points;
    std::vector<CenterBoxClass> Boxes;
    std::vector<ViewVolumeClass> Volumes;

    // Runs before any member is destroyed, so each object is unlinked while both it and its culler
    // still exist.
    ~Scene() {
        for (auto& obj : TreeObjects) {
            Tree.Unlink_Object(obj.get());
        }
        for (auto& obj : GridObjects) {
            Grid.Unlink_Object(obj.get());
        }
    }
};

// One scene per object count, built on first request before the timed loop and cached for later
// benchmarks. The seed is the count, so each size is the same every run.
Scene& Get_Scene(int count) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[count];
    if (scene) {
        return *scene;
    }
    scene = std::make_unique<Scene>();
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // About one object per 20^3 units.
    const float range = 10.0f * std::cbrt(static_cast<float>(count));
    scene->Range = range;
    scene->Grid.Set_Grid_Bounds(Float3Class(-range, -range, -range),
                                Float3Class(range, range, range), 8.0f);
    for (int i = 0; i < count; ++i) {
        CenterBoxClass box;
        for (int k = 0; k < 3; ++k) {
            box.Center[k] = (unit(rng) * 2 - 1) * range;
            // Half-extents are 0.5..5.5, except every 50th object at 0.5..30.5, so about 2% of
            // objects are large enough to span much more space.
            box.Extent[k] = 0.5f + unit(rng) * (i % 50 == 0 ? 30.0f : 5.0f);
        }
        scene->TreeObjects.push_back(std::make_unique<BenchObject>());
        scene->GridObjects.push_back(std::make_unique<BenchObject>());
        scene->TreeObjects.back()->Set_Cull_Box(box);
        scene->GridObjects.back()->Set_Cull_Box(box);
        scene->Tree.Link_Object(scene->TreeObjects.back().get());
        scene->Grid.Link_Object(scene->GridObjects.back().get());
    }
    // Seeding first makes Rebalance_Tree repeatable if it draws from the C runtime generator.
    crt::Srand(1);
    scene->Tree.Rebalance_Tree();
    // 64 queries per kind, cycled by the benchmarks: a point, a 50-unit cube around it, and a view
    // volume from it towards the origin.
    for (int q = 0; q < 64; ++q) {
        Float3Class p((unit(rng) * 2 - 1) * range, (unit(rng) * 2 - 1) * range,
                      (unit(rng) * 2 - 1) * range);
        scene->Points.push_back(p);
        scene->Boxes.push_back(CenterBoxClass(p, Float3Class(25, 25, 25)));
        Mat34Class camera;
        camera.Set_Camera_Look_At(p, Float3Class(0, 0, 0), 0);
        ViewVolumeClass volume;
        volume.Init(camera, Float2Class(-0.5f, -0.4f), Float2Class(0.5f, 0.4f), -1.0f, -150.0f);
        scene->Volumes.push_back(volume);
    }
    return *scene;
}

// Brute-force reference: tests every object's box and counts hits. It uses the tree's objects,
// whose boxes match the grid's.
template <typename Test> int Scan(const Scene& scene, Test test) {
    int found = 0;
    for (const auto& obj : scene.TreeObjects) {
        found += test(obj->Get_Cull_Box()) ? 1 : 0;
    }
    return found;
}

// Inclusive on every face, so a point on a box's surface counts as inside.
bool Holds(const CenterBoxClass& b, const Float3Class& p) {
    return std::fabs(p.x - b.Center.x) <= b.Extent.x && std::fabs(p.y - b.Center.y) <= b.Extent.y &&
           std::fabs(p.z - b.Center.z) <= b.Extent.z;
}

// ---- point ----

void BM_Point_Tree(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        // Clearing first stops the collected list from growing across iterations and being timed
        // with it.
        scene.Tree.Clear_Collected();
        benchmark::DoNotOptimize(scene.Tree.Gather_At_Point(scene.Points[q++ % 64]));
    }
}
void BM_Point_Grid(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        scene.Grid.Clear_Collected();
        benchmark::DoNotOptimize(scene.Grid.Gather_At_Point(scene.Points[q++ % 64]));
    }
}
void BM_Point_Scan(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        const Float3Class& p = scene.Points[q++ % 64];
        benchmark::DoNotOptimize(Scan(scene, [&](const CenterBoxClass& b) { return Holds(b, p); }));
    }
}

// ---- box ----

void BM_Box_Tree(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        scene.Tree.Clear_Collected();
        benchmark::DoNotOptimize(scene.Tree.Gather_In_Box(scene.Boxes[q++ % 64]));
    }
}
void BM_Box_Grid(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        scene.Grid.Clear_Collected();
        benchmark::DoNotOptimize(scene.Grid.Gather_In_Box(scene.Boxes[q++ % 64]));
    }
}
void BM_Box_Scan(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        const CenterBoxClass& box = scene.Boxes[q++ % 64];
        benchmark::DoNotOptimize(Scan(scene, [&](const CenterBoxClass& b) {
            // Counts every box the query box does not report as wholly in front, which is the set
            // a gather would return.
            return Classify_Box_In_Box(box, b) != SIDE_FRONT;
        }));
    }
}

// ---- view volume ----

void BM_View_Tree(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        scene.Tree.Clear_Collected();
        benchmark::DoNotOptimize(scene.Tree.Gather_In_View_Volume(scene.Volumes[q++ % 64]));
    }
}
void BM_View_Grid(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        scene.Grid.Clear_Collected();
        benchmark::DoNotOptimize(scene.Grid.Gather_In_View_Volume(scene.Volumes[q++ % 64]));
    }
}
void BM_View_Scan(benchmark::State& state) {
    Scene& scene = Get_Scene(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state) {
        const ViewVolumeClass& volume = scene.Volumes[q++ % 64];
        benchmark::DoNotOptimize(Scan(scene, [&](const CenterBoxClass& b) {
            return ShapeTestClass::Classify(volume, b) != SIDE_FRONT;
        }));
    }
}

// Appends the three object counts to each registration below.
#define CULLING_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)

BENCHMARK(BM_Point_Tree) CULLING_SIZES;
BENCHMARK(BM_Point_Grid) CULLING_SIZES;
BENCHMARK(BM_Point_Scan) CULLING_SIZES;
BENCHMARK(BM_Box_Tree) CULLING_SIZES;
BENCHMARK(BM_Box_Grid) CULLING_SIZES;
BENCHMARK(BM_Box_Scan) CULLING_SIZES;
BENCHMARK(BM_View_Tree) CULLING_SIZES;
BENCHMARK(BM_View_Grid) CULLING_SIZES;
BENCHMARK(BM_View_Scan) CULLING_SIZES;

} // namespace
