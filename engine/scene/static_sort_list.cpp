/*
 * Keeps one list of referenced render objects per sort level. Add_To_List appends to levels 1..32,
 * growing a full list by its growth step. Render_And_Clear walks the levels from highest to
 * lowest, draws each object through its render hook, then releases that level. Clear_Level is the
 * only place references are released; it runs both after drawing and in the destructor.
 */
#include "engine/scene/static_sort_list.h"

#include "engine/base/engine_hooks.h"
#include "engine/objects/render_object_base.h"
#include "engine/scene/render_hook.h"

SortLevelListClass::SortLevelListClass() = default;

// Level 0 is cleared too, but Add_To_List never fills it.
SortLevelListClass::~SortLevelListClass() {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        Clear_Level(level);
    }
}

bool SortLevelListClass::Add_To_List(RenderObjectClass* object, int sort_level) {
    if (object == nullptr || sort_level < Lowest_Level || sort_level > Highest_Level) {
        return false;
    }
    GrowArrayClass<RenderObjectClass*>& list = Levels[sort_level];
    // A failed resize or add returns false before any reference is taken.
    if (list.Get_Count() >= list.Get_Capacity() &&
        !list.Resize(list.Get_Capacity() + list.Get_Growth_Step())) {
        return false;
    }
    if (!list.Add(object)) {
        return false;
    }
    // The reference is taken only once the object is stored, so Clear_Level's release matches it.
    object->Add_Ref();
    return true;
}

void SortLevelListClass::Render_And_Clear(RenderContextClass& context) {
    for (int level = Highest_Level; level >= Lowest_Level; --level) {
        GrowArrayClass<RenderObjectClass*>& list = Levels[level];
        bool drawn = false;
        // Objects added while the level draws are drawn with it.
        for (int i = 0; i < list.Get_Count(); ++i) {
            RenderObjectClass* object = list[i];
            RenderHookClass* hook = object->Peek_Render_Hook();
            // When Pre_Render returns false the object is skipped, yet its hook's Post_Render
            // still runs.
            if (hook == nullptr || hook->Pre_Render(object, context)) {
                object->Render(context);
                drawn = true;
            }
            if (hook != nullptr) {
                hook->Post_Render(object, context);
            }
        }
        Clear_Level(level);
        // A level whose hooks refused every object does not flush.
        if (drawn) {
            if (void (*flush)() = EngineHooks::Get().Mesh_Renderer_Flush) {
                flush();
            }
        }
    }
}

int SortLevelListClass::Get_Count(int sort_level) const {
    return sort_level >= 0 && sort_level < LEVEL_COUNT ? Levels[sort_level].Get_Count() : 0;
}

RenderObjectClass* SortLevelListClass::Peek_Object(int sort_level, int index) const {
    // Get_Count returns 0 for a level outside 0..32, so this check also guards the level index.
    if (index < 0 || index >= Get_Count(sort_level)) {
        return nullptr;
    }
    return Levels[sort_level][index];
}

void SortLevelListClass::Clear_Level(int level) {
    GrowArrayClass<RenderObjectClass*>& list = Levels[level];
    for (int i = 0; i < list.Get_Count(); ++i) {
        list[i]->Release_Ref();
    }
    list.Set_Count(0);
}
