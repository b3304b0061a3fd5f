// The level-of-detail optimiser over many listed models: filling the heaps and raising and
// lowering levels to a budget of a quarter, a half and three quarters of the largest cost.
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/render_object_base.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>
#include <vector>

namespace {

// Five levels of growing cost; values fall per polygon as a hierarchical model's do.
class FiveLevels : public RenderObjectClass {
public:
    explicit FiveLevels(std::mt19937& rng) {
        std::uniform_real_distribution<float> unit(0.5f, 1.5f);
        float cost = 50.0f * unit(rng);
        for (int i = 0; i < LEVELS; ++i) {
            Costs[i] = cost;
            Values[i] = i == 0 ? FLT_MAX : unit(rng) * (1.0f - 0.5f / (cost * cost)) / cost;
            cost *= 3.0f * unit(rng);
        }
        Values[LEVELS] = -1.0f;
    }
    float Get_Lod_Cost() const override { return Costs[Level]; }
    float Get_Lod_Value() const override { return Values[Level]; }
    float Get_Next_Lod_Value() const override { return Values[Level + 1]; }
    void Increment_Lod() override { Level += Level + 1 < LEVELS ? 1 : 0; }
    void Decrement_Lod() override { Level -= Level > 0 ? 1 : 0; }
    int Get_Lod_Count() const override { return LEVELS; }

    static constexpr int LEVELS = 5;
    float Costs[LEVELS];
    float Values[LEVELS + 1];
    int Level = 0;
};

void Optimize(benchmark::State& state) {
    const int count = int(state.range(0));
    const float share = float(state.range(1)) / 100.0f;
    std::mt19937 rng(7);
    std::vector<FiveLevels*> objects;
    float max_total = 0.0f;
    for (int i = 0; i < count; ++i) {
        objects.push_back(new FiveLevels(rng));
        max_total += objects.back()->Costs[FiveLevels::LEVELS - 1];
    }
    for (auto _ : state) {
        for (FiveLevels* object : objects) {
            object->Level = 0;
            LodBudgetOptimizerClass::Add_Object(object);
        }
        LodBudgetOptimizerClass::Optimize(max_total * share);
    }
    state.counters["steps"] = float(LodBudgetOptimizerClass::Get_Last_Step_Count());
    for (FiveLevels* object : objects) {
        object->Release_Ref();
    }
    LodBudgetOptimizerClass::Shutdown();
}

BENCHMARK(Optimize)->ArgsProduct({{100, 1000, 5000}, {25, 50, 75}})->Unit(benchmark::kMicrosecond);

} // namespace
