#pragma once
// Static sort lists: render objects queued by sort level during a frame and drawn after the
// scene, highest level first, so that lower levels draw over higher ones.

#include "foundation/containers/array.h"

class RenderContextClass;
class RenderObjectClass;

class StaticSortListClass {
public:
    StaticSortListClass() = default;
    StaticSortListClass(const StaticSortListClass&) = delete;
    StaticSortListClass& operator=(const StaticSortListClass&) = delete;
    virtual ~StaticSortListClass() = default;
    virtual bool Add_To_List(RenderObjectClass* /*object*/, int /*sort_level*/) { return false; }
    virtual void Render_And_Clear(RenderContextClass& /*context*/) {}
};

class SortLevelListClass : public StaticSortListClass {
public:
    static constexpr int LOWEST_LEVEL = 1;
    static constexpr int HIGHEST_LEVEL = 32;
    static constexpr int LEVEL_COUNT = HIGHEST_LEVEL + 1;

    SortLevelListClass();
    // Empties every list, releasing each object's reference.
    ~SortLevelListClass() override;

    // Levels 1..32 take the object and a reference to it; any other level refuses it.
    bool Add_To_List(RenderObjectClass* object, int sort_level) override;
    // Draws every object, level 32 down to 1, each level in the order added (an object's render
    // hook decides whether it draws), and releases the lists' references. The mesh renderer is
    // flushed after each level that drew something.
    void Render_And_Clear(RenderContextClass& context) override;

    int Get_Count(int sort_level) const;
    RenderObjectClass* Peek_Object(int sort_level, int index) const;

private:
    void Clear_Level(int level);

    int Lowest_Level = LOWEST_LEVEL;
    int Highest_Level = HIGHEST_LEVEL;
    // Level 0 is never used.
    GrowArrayClass<RenderObjectClass*> Levels[LEVEL_COUNT];
};
