// Level-of-detail choice of the hierarchical model: the costs and values of its levels, the
// level switch and the optional null lowest level.
#include "engine/lod/lod_hierarchy_obj.h"

#include "engine/lod/lod_budget_optimizer.h"
#include "engine/objects/nested_create.h"

#include <algorithm>

namespace {

// Cost given to a level with no shown polygons, so a value, which divides by the cost, stays
// finite.
constexpr float NO_POLYGON_COST = 1e-6f;

} // namespace

void LodHierarchyObjClass::Recalculate_Lod_Factors() {
    for (LevelRecord& level : Levels) {
        int polygons = 0;
        for (const ModelNode& node : level.Models) {
            polygons += node.Model->Is_Shown() ? node.Model->Get_Polygon_Count() : 0;
        }
        const float p = float(polygons);
        level.Cost = polygons == 0 ? NO_POLYGON_COST : p;
        level.SizeFactor = 0.0f;
        // The value grows with the polygon count toward 1: 1 polygon gives 0.5 and 10 give 1 -
        // 0.5/100 = 0.995. An empty level is worth 0.
        level.ValueFactor = polygons > 0 ? 1.0f - 0.5f / (p * p) : 0.0f;
    }
}

int LodHierarchyObjClass::Compute_Lod_Tables(float screen_size, float* values, float* costs) {
    const int count = int(Levels.size());
    if (count == 0) {
        values[0] = -1.0f;
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // Recalculate_Lod_Factors sets SizeFactor to 0, so with those factors a level costs just
        // its polygon count at any screen size.
        costs[i] = screen_size * Levels[size_t(i)].SizeFactor + Levels[size_t(i)].Cost;
    }
    int minimum = count - 1;
    // The lowest allowed level is the first whose MaxScreenSize is at least the screen size, or
    // the top level if none is. With limits 0.1, 0.5 and FLT_MAX at size 0.3, it is level 1.
    for (int i = 0; i < count; ++i) {
        if (Levels[size_t(i)].MaxScreenSize >= screen_size) {
            minimum = i;
            break;
        }
    }
    for (int i = 0; i <= minimum; ++i) {
        // Levels up to the minimum get the largest value, so the optimiser never picks one below
        // it.
        values[i] = FLT_MAX;
    }
    for (int j = minimum + 1; j < count; ++j) {
        values[j] = screen_size * (LodBias * Levels[size_t(j)].ValueFactor) / costs[j];
    }
    // The entry past the last level ends the table. Get_Next_Lod_Value reads it as -1 at the top
    // level.
    values[count] = -1.0f;
    return minimum;
}

void LodHierarchyObjClass::Prepare_Lod(CameraObjClass& camera) {
    if (!Is_Shown()) {
        return;
    }
    const float screen_size = Get_Screen_Size(camera);
    // With fewer than two levels there is nothing to choose, so only the cost is reported.
    if (Levels.size() < 2) {
        LodBudgetOptimizerClass::Add_Cost(Get_Lod_Cost());
    } else {
        const int minimum = Compute_Lod_Tables(screen_size, Values.data(), Costs.data());
        // A level below the minimum allowed for this screen size is raised to that minimum at
        // once.
        if (CurrentLevel < minimum) {
            Set_Lod_Level(minimum);
        }
        LodBudgetOptimizerClass::Add_Object(this);
    }
    for (const ModelNode& node : Aggregates.Models) {
        if (node.Model->Is_Shown()) {
            node.Model->Prepare_Lod(camera);
        }
    }
}

float LodHierarchyObjClass::Get_Lod_Cost() const {
    return Valid_Level(CurrentLevel) ? Costs[size_t(CurrentLevel)] : NO_POLYGON_COST;
}

float LodHierarchyObjClass::Get_Lod_Value() const {
    return Valid_Level(CurrentLevel) ? Values[size_t(CurrentLevel)] : -1.0f;
}

float LodHierarchyObjClass::Get_Next_Lod_Value() const {
    return Valid_Level(CurrentLevel) ? Values[size_t(CurrentLevel) + 1] : -1.0f;
}

void LodHierarchyObjClass::Change_Level(int level) {
    // The outgoing level's models leave the scene and the incoming level's models join it, so only
    // the current level stays registered. A target of -1 leaves no level registered.
    if (level == CurrentLevel) {
        return;
    }
    if (Is_In_Scene() && Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Removed_From_Scene(Scene);
        }
    }
    CurrentLevel = level;
    if (Is_In_Scene() && Valid_Level(CurrentLevel)) {
        for (const ModelNode& node : Levels[size_t(CurrentLevel)].Models) {
            node.Model->On_Added_To_Scene(Scene);
        }
    }
}

void LodHierarchyObjClass::Increment_Lod() {
    if (CurrentLevel < int(Levels.size()) - 1) {
        Change_Level(CurrentLevel + 1);
    }
}

void LodHierarchyObjClass::Decrement_Lod() {
    if (CurrentLevel >= 1) {
        Change_Level(CurrentLevel - 1);
    }
}

void LodHierarchyObjClass::Set_Lod_Level(int level) {
    if (Levels.empty()) {
        return;
    }
    // Out-of-range levels are clamped: with three levels, 5 gives 2 and -1 gives 0.
    Change_Level(std::clamp(level, 0, int(Levels.size()) - 1));
}

RenderObjectClass* LodHierarchyObjClass::Get_Current_Lod_Object() {
    // Returns the first model of the current level, with a reference added for the caller, or null
    // when that level is empty.
    RenderObjectClass* model = Peek_Level_Model(CurrentLevel, 0);
    if (model != nullptr) {
        model->Add_Ref();
    }
    return model;
}

void LodHierarchyObjClass::Set_Lod_Bias(float bias) {
    // A negative bias becomes 0, and the aggregates get the same bias.
    LodBias = std::max(bias, 0.0f);
    for (const ModelNode& node : Aggregates.Models) {
        node.Model->Set_Lod_Bias(LodBias);
    }
}

void LodHierarchyObjClass::Set_Max_Screen_Size(int level, float size) {
    if (!Valid_Level(level)) {
        return;
    }
    Levels[size_t(level)].MaxScreenSize = size;
    Recalculate_Lod_Factors();
    Recalculate_Tables();
}

float LodHierarchyObjClass::Get_Max_Screen_Size(int level) const {
    return Valid_Level(level) ? Levels[size_t(level)].MaxScreenSize : FLT_MAX;
}

bool LodHierarchyObjClass::Has_Null_Lowest_Level() const {
    const RenderObjectClass* first = Peek_Level_Model(0, 0);
    return first != nullptr && first->Get_Class_Id() == CLASSID_NULL;
}

void LodHierarchyObjClass::Set_Null_Lowest_Level(bool on) {
    if (on && !Has_Null_Lowest_Level()) {
        RenderObjectClass* null_object = NestedCreationScope::Create_Sub_Object("NULL");
        if (null_object == nullptr) {
            return;
        }
        // The current level keeps its number; the models now drawn are re-registered.
        const int level = CurrentLevel;
        // With CurrentLevel at -1, Add_Level_Model does not register the null object, and the
        // Change_Level call below cannot return early.
        CurrentLevel = -1;
        Levels.insert(Levels.begin(), LevelRecord());
        Add_Level_Model(0, null_object, 0);
        // Add_Level_Model took its own reference, so the one held here is dropped.
        null_object->Release_Ref();
        Change_Level(level);
    } else if (!on && Has_Null_Lowest_Level()) {
        // The level is kept but capped at the new top. With four levels, the null one included,
        // and level 3 current, level 2 is chosen.
        const int level = std::min(CurrentLevel, int(Levels.size()) - 2);
        // Moving to -1 takes the drawn models out of the scene before the null level is released.
        Change_Level(-1);
        Release_Level(Levels.front());
        Levels.erase(Levels.begin());
        Change_Level(level);
    }
    Recalculate_Lod_Factors();
    Recalculate_Tables();
}
