/*
 * Drives the static budget optimiser with LevelledObject, a render object whose per-level costs
 * and values are plain vectors. Its level moves only through Increment_Lod and Decrement_Lod. Each
 * test lists objects with Add_Object, which takes a reference, then calls Optimize with a budget.
 * The pass moves levels, empties the list, zeroes the total cost and gives back those references.
 * The cases cover raising within budget, picking the best value per polygon, lowering to the
 * minimum, an empty list, non-finite numbers and random runs held to a step bound.
 */
#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/render_object_base.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <random>
#include <vector>

namespace {

// An object with given per-level costs and values (value FLT_MAX: the level may not be left
// downwards), counting its level changes.
class LevelledObject : public RenderObjectClass {
public:
    LevelledObject(std::vector<float> costs, std::vector<float> values, int level = 0)
        : Costs(std::move(costs)), Values(std::move(values)), Level(level) {}

    // Level indexes both vectors, so the costs and values must have the same length.
    float Get_Lod_Cost() const override { return Costs[size_t(Level)]; }
    float Get_Lod_Value() const override { return Values[size_t(Level)]; }
    float Get_Next_Lod_Value() const override {
        // Past the top level the next value is -1.
        return Level + 1 < int(Values.size()) ? Values[size_t(Level) + 1] : -1.0f;
    }
    void Increment_Lod() override {
        // Both moves clamp, so a call at either end leaves the level unchanged.
        if (Level + 1 < int(Costs.size())) {
            ++Level;
        }
    }
    void Decrement_Lod() override {
        if (Level > 0) {
            --Level;
        }
    }
    int Get_Lod_Level() const override { return Level; }
    int Get_Lod_Count() const override { return int(Costs.size()); }
    // The lowest level the optimiser may use.
    int Minimum_Level() const {
        // Level i+1 may not be left downwards while its value is FLT_MAX, so the minimum climbs
        // past each such level. For example, values {FLT_MAX, FLT_MAX, 0.001} give 1.
        int i = 0;
        while (i + 1 < int(Values.size()) && Values[size_t(i) + 1] == FLT_MAX) {
            ++i;
        }
        return i;
    }

    std::vector<float> Costs;
    std::vector<float> Values;
    int Level;
};

class LodOptimizerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // This drops the test's own reference from new. Shutdown then releases any reference still
        // held by the optimiser's list.
        for (LevelledObject* object : Objects) {
            object->Release_Ref();
        }
        LodBudgetOptimizerClass::Shutdown();
    }
    LevelledObject* Make(std::vector<float> costs, std::vector<float> values, int level = 0) {
        Objects.push_back(new LevelledObject(std::move(costs), std::move(values), level));
        return Objects.back();
    }
    void List_All() {
        for (LevelledObject* object : Objects) {
            LodBudgetOptimizerClass::Add_Object(object);
        }
    }
    float Total() const {
        float total = 0.0f;
        for (const LevelledObject* object : Objects) {
            total += object->Get_Lod_Cost();
        }
        return total;
    }

    std::vector<LevelledObject*> Objects;
};

TEST_F(LodOptimizerTest, RaisesWhileWithinBudgetAndEmptiesTheList) {
    LevelledObject* a = Make({100, 400, 1600}, {FLT_MAX, 0.0025f, 0.0006f});
    LevelledObject* b = Make({100, 400, 1600}, {FLT_MAX, 0.0020f, 0.0005f});
    List_All();
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 2);
    EXPECT_FLOAT_EQ(LodBudgetOptimizerClass::Get_Total_Cost(), 200.0f);
    // Add_Object took the second reference; the first is the test's own.
    EXPECT_EQ(a->Num_Refs(), 2);

    // A budget of 1e9 easily covers both objects at their top level, 1600 + 1600.
    LodBudgetOptimizerClass::Optimize(1e9f);
    EXPECT_EQ(a->Get_Lod_Level(), 2);
    EXPECT_EQ(b->Get_Lod_Level(), 2);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 0);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Total_Cost(), 0.0f);
    // Optimize emptied the list and gave back the reference it took.
    EXPECT_EQ(a->Num_Refs(), 1);
}

TEST_F(LodOptimizerTest, TheBestValuePerPolygonIsRaisedFirst) {
    LevelledObject* cheap = Make({100, 400}, {FLT_MAX, 0.0030f});
    LevelledObject* dear = Make({100, 400}, {FLT_MAX, 0.0010f});
    List_All();
    // Room for one raise only: the higher value wins, the other is lowered back or never raised.
    LodBudgetOptimizerClass::Optimize(550.0f);
    EXPECT_EQ(cheap->Get_Lod_Level(), 1);
    EXPECT_EQ(dear->Get_Lod_Level(), 0);
}

TEST_F(LodOptimizerTest, OverBudgetLowersToTheMinimumAndNoFurther) {
    LevelledObject* a = Make({10, 100, 1000}, {FLT_MAX, FLT_MAX, 0.001f}, 2);
    List_All();
    // Starting at level 2 (1000) against a budget of 1, the object falls to level 1 and stops
    // there. It is still 99 over budget, but level 1's value is FLT_MAX.
    LodBudgetOptimizerClass::Optimize(1.0f);
    EXPECT_EQ(a->Get_Lod_Level(), 1);
}

TEST_F(LodOptimizerTest, EmptyListDoesNothing) {
    // A cost added with nothing listed is cleared by the pass, which takes no steps.
    LodBudgetOptimizerClass::Add_Cost(50.0f);
    LodBudgetOptimizerClass::Optimize(10.0f);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Total_Cost(), 0.0f);
    EXPECT_EQ(LodBudgetOptimizerClass::Get_Last_Step_Count(), 0);
}

// A cost, value or budget that is not a number or not finite ends the pass (it used to spin
// forever on a total that was neither within nor over the budget), inside the step guard, with
// every level allowed and the list emptied.
TEST_F(LodOptimizerTest, NonFiniteNumbersEndThePass) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> costs;
        std::vector<float> values;
        float budget;
    };
    const Case cases[] = {
        {"cost NaN", {NaN, 400, 1600}, {FLT_MAX, 0.0025f, 0.0006f}, 1000.0f},
        {"cost +inf", {100, INF, 1600}, {FLT_MAX, 0.0025f, 0.0006f}, 1000.0f},
        {"cost -inf", {-INF, 400, 1600}, {FLT_MAX, 0.0025f, 0.0006f}, 1000.0f},
        {"value NaN", {100, 400, 1600}, {FLT_MAX, NaN, 0.0006f}, 1000.0f},
        {"value +inf", {100, 400, 1600}, {FLT_MAX, INF, 0.0006f}, 1000.0f},
        {"value NaN above", {100, 400, 1600}, {FLT_MAX, 0.0025f, NaN}, 450.0f},
        {"budget NaN", {100, 400, 1600}, {FLT_MAX, 0.0025f, 0.0006f}, NaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The odd object starts at level 1, so, depending on the case, the bad number sits at its
        // current level, the one below or the next.
        LevelledObject* odd = Make(c.costs, c.values, 1);
        LevelledObject* plain = Make({100, 400, 1600}, {FLT_MAX, 0.0020f, 0.0005f});
        List_All();
        LodBudgetOptimizerClass::Optimize(c.budget);
        EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 0);
        // 64 x (6 + 2) + 64 = 576 is the step bound each pass must stay under.
        EXPECT_LT(LodBudgetOptimizerClass::Get_Last_Step_Count(), 64 * (6 + 2) + 64);
        for (const LevelledObject* object : {odd, plain}) {
            EXPECT_GE(object->Level, 0);
            EXPECT_LT(object->Level, 3);
        }
        // Tearing down by hand releases this case's objects and resets the optimiser. Clearing the
        // vector keeps the fixture's own TearDown from releasing them a second time.
        TearDown();
        Objects.clear();
    }
}

// Random models, levels and budgets. With costs that grow with the level the result keeps to
// the budget (or every object is at its lowest allowed level); with costs in any order the
// optimiser still ends, well inside its guard.
TEST_F(LodOptimizerTest, PropertyKeepsToBudgetAndEnds) {
    // A fixed seed makes every run repeatable.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int run = 0; run < 1000; ++run) {
        // Even runs give costs that rise with each level; odd runs draw each level's cost afresh,
        // in any order.
        const bool monotone = run % 2 == 0;
        const int count = 1 + int(rng() % 12);
        for (int i = 0; i < count; ++i) {
            const int levels = 1 + int(rng() % 5);
            std::vector<float> costs;
            std::vector<float> values;
            float cost = 1.0f + unit(rng) * 50.0f;
            // Levels 0 to minimum get value FLT_MAX, so Minimum_Level returns exactly minimum. The
            // start level is drawn from minimum up to the top.
            const int minimum = int(rng() % levels);
            for (int l = 0; l < levels; ++l) {
                costs.push_back(cost);
                cost = monotone ? cost + 1.0f + unit(rng) * 400.0f : 1.0f + unit(rng) * 800.0f;
                values.push_back(l <= minimum ? FLT_MAX : unit(rng) * 0.01f);
            }
            Make(costs, values, minimum + int(rng() % (levels - minimum)));
        }
        List_All();
        float max_total = 0.0f;
        for (const LevelledObject* object : Objects) {
            max_total += object->Costs.back();
        }
        // The budget falls between 0 and the cost of every object at its top level.
        const float budget = unit(rng) * max_total;
        LodBudgetOptimizerClass::Optimize(budget);

        EXPECT_EQ(LodBudgetOptimizerClass::Get_Object_Count(), 0);
        EXPECT_EQ(LodBudgetOptimizerClass::Get_Total_Cost(), 0.0f);
        long long level_sum = 0;
        bool all_at_minimum = true;
        for (const LevelledObject* object : Objects) {
            level_sum += int(object->Costs.size());
            all_at_minimum = all_at_minimum && object->Level <= object->Minimum_Level();
            EXPECT_GE(object->Level, object->Minimum_Level()) << "run " << run;
        }
        // The step count must stay under eight times the levels plus the objects. For example,
        // three objects of five levels allow fewer than 8 x 18 = 144 steps.
        EXPECT_LT(LodBudgetOptimizerClass::Get_Last_Step_Count(), 8 * (level_sum + count))
            << "run " << run;
        if (monotone) {
            // Only rising costs promise a fit: if the total still exceeds the budget, every object
            // must sit at its minimum level.
            EXPECT_TRUE(Total() <= budget || all_at_minimum) << "run " << run;
        }
        TearDown();
        Objects.clear();
    }
}

} // namespace
