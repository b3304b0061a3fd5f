#pragma once
// The per-frame level-of-detail budget. Objects with more than one level list themselves while
// the scene prepares its objects; every other object only adds its cost. Optimize then raises
// the levels that buy the most detail per polygon and lowers those that buy the least until the
// total fits the budget, and empties the list.

class RenderObjectClass;

class LodBudgetOptimizerClass {
public:
    static constexpr int LIST_GROWTH = 100;

    // Lists the object with a reference and adds its current cost to the total.
    static void Add_Object(RenderObjectClass* object);
    static void Add_Cost(float cost) { TotalCost += cost; }
    static float Get_Total_Cost() { return TotalCost; }
    static int Get_Object_Count() { return Count; }

    // Raises and lowers the listed objects' levels to meet the budget; always ends with the list
    // released and the total 0.
    static void Optimize(float budget);
    // Releases the listed objects; count and total 0.
    static void Clear();
    // Heap room for n objects.
    static void Reserve(int n);
    // Clear, then frees the list and the heap storage.
    static void Shutdown();

    // Steps taken by the last Optimize: its level changes and rounds (for tests and statistics).
    static int Get_Last_Step_Count() { return LastSteps; }

private:
    struct HeapEntry {
        RenderObjectClass* Object;
        float Key;
        // The object's place in the list.
        int Index;
    };
    class Heap;

    static bool Grow_List();

    static RenderObjectClass** Objects;
    static int Count;
    static int Capacity;
    static float TotalCost;
    static HeapEntry* HeapStorage;
    static int* HeapPositions;
    static int HeapCapacity;
    static int LastSteps;
};
