// Shattering: a sphere of about a thousand triangles broken along a tree of 30 planes, whole
// (clipping with every vertex attribute, then building the run-time meshes) and the clipping
// alone, against a textbook Sutherland-Hodgman clip of positions only through the same tree.

#include "tests/meshes/shatter/shatter_planes.h"

#include "engine/assets/asset_manager.h"
#include "foundation/files/memory_file.h"
#include "meshes/mesh_hooks.h"
#include "meshes/shatter/mesh_shatter.h"
#include "meshes/shatter/shatter_tree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace shattertest;

// Built once through Scene() and shared by all three benchmarks: it loads the plane tree, starts
// the shatter system, makes the sphere model and keeps each triangle's corner positions.
struct ShatterScene {
    ShatterScene() {
        Install_Mesh_Hooks();
        Manager = std::make_unique<OV3DAssetManager>();
        Manager->Set_Load_On_Demand(false);
        // The tree is loaded from bytes held in memory, under the name "ShatterPlanes0".
        MemoryFileClass file(Tree_Bytes("ShatterPlanes0", Random_Planes(3, 30)));
        Manager->Load_3D_Assets(file);
        // Init runs only after the tree is in the manager; the clip benchmarks later reach that
        // tree through Peek_Tree(0).
        MeshShatterClass::Init();
        Model = Make_Model(Sphere(5.0f, 32, 17));
        // Each triangle's three corner positions are copied once, so the clip benchmarks do not
        // index the model inside their timed loops.
        for (int t = 0; t < Model->Get_Polygon_Count(); ++t) {
            const TriIndexStruct& tri = Model->Get_Polygons()[t];
            Triangles.push_back({{Model->Get_Vertices()[tri.I[0]], Model->Get_Vertices()[tri.I[1]],
                                  Model->Get_Vertices()[tri.I[2]]}});
        }
    }
    // Runs at static destruction, because the scene is a function-local static: the shatter system
    // is shut down before the model's reference is dropped.
    ~ShatterScene() {
        MeshShatterClass::Shutdown();
        Model->Release_Ref();
    }

    std::unique_ptr<OV3DAssetManager> Manager;
    MeshDataClass* Model;
    std::vector<Triangle> Triangles;
};

// Constructed on the first call, which every benchmark makes before its timed loop, so the setup
// is never timed.
ShatterScene& Scene() {
    static ShatterScene scene;
    return scene;
}

void BM_Shatter_Model(benchmark::State& state) {
    ShatterScene& scene = Scene();
    for (auto _ : state) {
        // Reading the fragment count after each call keeps the work from being optimized away.
        MeshShatterClass::Shatter_Model(scene.Model, Mat34Class::IDENTITY, Float3Class(0, 0, 5),
                                        Float3Class(0, 0, -1));
        benchmark::DoNotOptimize(MeshShatterClass::Get_Fragment_Count());
    }
    // The count is the last iteration's; Release_Fragments after the loop frees those last
    // fragments.
    state.counters["fragments"] = MeshShatterClass::Get_Fragment_Count();
    // Items are input triangles in all three benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * int64_t(scene.Triangles.size()));
    MeshShatterClass::Release_Fragments();
}
BENCHMARK(BM_Shatter_Model)->Unit(benchmark::kMicrosecond);

// The sphere already has radius 5, the size of tree space, so its triangles go in as they are.
void BM_Clip_Through_Tree(benchmark::State& state) {
    ShatterScene& scene = Scene();
    const ShatterNodeClass& tree = *MeshShatterClass::Peek_Tree(0);
    // One output list per leaf, indexed by the leaf number a node hands out.
    std::vector<ClipPolygonClass> leaves[ShatterNodeClass::MAX_LEAVES];
    for (auto _ : state) {
        // clear keeps each vector's capacity, so later iterations reuse the storage the first one
        // grew.
        for (auto& leaf : leaves) {
            leaf.clear();
        }
        for (const Triangle& t : scene.Triangles) {
            ClipPolygonClass polygon;
            for (const Float3Class& p : t.P) {
                ClipVertexClass v;
                v.Position = p;
                v.Pass_Count = 1;
                polygon.Add_Vertex(v);
            }
            polygon.Compute_Plane();
            tree.Clip(polygon, leaves);
        }
        // Reading one leaf's size after the loop keeps the clipping from being dropped as unused.
        benchmark::DoNotOptimize(leaves[0].size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(scene.Triangles.size()));
}
BENCHMARK(BM_Clip_Through_Tree)->Unit(benchmark::kMicrosecond);

// Positions only, std::vector polygons, the plain in/out rule per edge.
void Textbook_Clip(const ShatterNodeClass& node, const std::vector<Float3Class>& polygon,
                   std::vector<std::vector<Float3Class>>* leaves) {
    // Splits the polygon by the node's plane into a front part and a back part, then sends each
    // part on to its child node or, where there is none, to that side's leaf list.
    std::vector<Float3Class> front;
    std::vector<Float3Class> back;
    const PlaneEqClass& plane = node.Get_Plane();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Float3Class& a = polygon[i];
        const Float3Class& b = polygon[(i + 1) % polygon.size()];
        const float da = plane.Distance(a);
        const float db = plane.Distance(b);
        (da >= 0 ? front : back).push_back(a);
        // A crossing point is added only where the signs strictly differ, to both parts. For
        // example, da = 2 and db = -1 give the fraction 2 / 3, so x lies two thirds of the way
        // from a to b.
        if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
            const Float3Class x = a + (b - a) * (da / (da - db));
            front.push_back(x);
            back.push_back(x);
        }
    }
    // Parts with fewer than three vertices are dropped, as when a triangle lies wholly on one side
    // and the other part stays empty.
    const auto send = [leaves](const std::vector<Float3Class>& part, const ShatterNodeClass* child,
                               int leaf) {
        if (part.size() < 3) {
            return;
        }
        if (child != nullptr) {
            Textbook_Clip(*child, part, leaves);
        } else {
            leaves[leaf].push_back(part);
        }
    };
    // Front is handled before back, each side recursing to the bottom before the next begins.
    send(front, node.Peek_Front(), node.Get_Front_Leaf());
    send(back, node.Peek_Back(), node.Get_Back_Leaf());
}

void BM_Textbook_Clip_Through_Tree(benchmark::State& state) {
    ShatterScene& scene = Scene();
    const ShatterNodeClass& tree = *MeshShatterClass::Peek_Tree(0);
    std::vector<std::vector<Float3Class>> leaves[ShatterNodeClass::MAX_LEAVES];
    for (auto _ : state) {
        for (auto& leaf : leaves) {
            leaf.clear();
        }
        for (const Triangle& t : scene.Triangles) {
            // A new three-point vector is built for every triangle, and that cost is inside the
            // timed loop.
            Textbook_Clip(tree, {t.P[0], t.P[1], t.P[2]}, leaves);
        }
        benchmark::DoNotOptimize(leaves[0].size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(scene.Triangles.size()));
}
BENCHMARK(BM_Textbook_Clip_Through_Tree)->Unit(benchmark::kMicrosecond);

} // namespace
