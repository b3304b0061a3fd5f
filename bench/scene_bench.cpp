// The list scene's walk (visibility, level-of-detail preparation and drawing) over 1k and 10k
// objects, half of them in view, against a flat vector making the same calls; and the sorting
// renderer's batch sort of 10k triangle keys against std::sort of the same pairs.
#include "engine/lod/lod_optimizer.h"
#include "engine/objects/camera.h"
#include "engine/scene/list_scene.h"
#include "engine/scene/render_context.h"
#include "engine/scene/sorting_renderer.h"
#include "math/classify/shape_classify.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// Counts its renders; bounds of radius 1 round its position.
class CountingObject : public RenderObjectClass {
public:
    void Render(RenderContextClass& /*context*/) override { ++Renders; }
    int Renders = 0;
};

// Objects spread over a slab; even ones in front of the camera, odd ones behind it.
std::vector<CountingObject*> Make_Objects(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    std::vector<CountingObject*> objects;
    for (int i = 0; i < count; ++i) {
        CountingObject* object = new CountingObject;
        const float z = (i % 2 == 0) ? -20.0f : 40.0f;
        object->Set_Position(Float3Class(spread(random), spread(random), z));
        objects.push_back(object);
    }
    return objects;
}

void Release(std::vector<CountingObject*>& objects) {
    for (CountingObject* object : objects) {
        object->Release_Ref();
    }
}

void BM_ListSceneWalk(benchmark::State& state) {
    CameraObjClass camera;
    ListSceneClass* scene = new ListSceneClass;
    std::vector<CountingObject*> objects = Make_Objects(int(state.range(0)));
    for (CountingObject* object : objects) {
        scene->Add_Render_Object(object);
    }
    for (auto _ : state) {
        RenderContextClass context(camera);
        scene->Render(context);
        LodBudgetOptimizerClass::Clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    scene->Release_Ref();
    Release(objects);
}
BENCHMARK(BM_ListSceneWalk)->Arg(1000)->Arg(10000);

void BM_FlatVectorWalk(benchmark::State& state) {
    CameraObjClass camera;
    std::vector<CountingObject*> objects = Make_Objects(int(state.range(0)));
    std::vector<RenderObjectClass*> flat(objects.begin(), objects.end());
    for (auto _ : state) {
        RenderContextClass context(camera);
        for (RenderObjectClass* object : flat) {
            const int32_t side =
                ShapeTestClass::Classify(camera.Get_Frustum(), object->Get_World_Bounding_Sphere());
            object->Set_In_View(side != SIDE_FRONT);
            if (object->Is_Visible()) {
                object->Prepare_Lod(camera);
            }
        }
        for (RenderObjectClass* object : flat) {
            if (object->Is_Visible()) {
                object->Render(context);
            }
        }
        LodBudgetOptimizerClass::Clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    Release(objects);
}
BENCHMARK(BM_FlatVectorWalk)->Arg(1000)->Arg(10000);

std::vector<float> Random_Keys(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> depth(-500.0f, -1.0f);
    std::vector<float> keys(static_cast<size_t>(count));
    for (float& key : keys) {
        key = depth(random);
    }
    return keys;
}

void BM_SortingRendererSort(benchmark::State& state) {
    const std::vector<float> source = Random_Keys(int(state.range(0)));
    std::vector<float> keys;
    std::vector<SortingRenderer::SortEntryStruct> entries(source.size());
    for (auto _ : state) {
        keys = source;
        SortingRenderer::Sort(keys.data(), entries.data(), int(keys.size()));
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SortingRendererSort)->Arg(10000);

void BM_StdSortSameKeys(benchmark::State& state) {
    const std::vector<float> source = Random_Keys(int(state.range(0)));
    std::vector<std::pair<float, SortingRenderer::SortEntryStruct>> pairs(source.size());
    for (auto _ : state) {
        for (size_t i = 0; i < source.size(); ++i) {
            pairs[i].first = source[i];
        }
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StdSortSameKeys)->Arg(10000);

} // namespace
