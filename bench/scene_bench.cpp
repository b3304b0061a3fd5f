// The list scene's walk (visibility, level-of-detail preparation and drawing) over 1k and 10k
// objects, half of them in view, against a flat vector making the same calls.
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/camera.h"
#include "engine/scene/list_scene.h"
#include "engine/scene/render_context.h"
#include "math/classify/shape_classify.h"

#include <benchmark/benchmark.h>

#include <random>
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

} // namespace
