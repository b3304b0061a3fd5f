#pragma once
// Heap use by named category. Each thread keeps a stack of categories; an allocation is charged
// to the category on top of the calling thread's stack, and the caller hands that category back
// with the free. The log is made on first use; the thread that makes it starts with
// "StaticAllocations" on its stack, every other thread with "UNKNOWN".
//
// Limits: 256 threads and 1024 stacked categories per thread. A thread beyond the limit is
// charged to "UNKNOWN" and its pushes are ignored; pushes beyond the stack's depth are counted
// but not stored, so balanced pops return to the right category. A pop never drops the bottom
// entry. Every operation holds one lock; any thread may call.

#include <cstdint>
#include <mutex>

class MemoryCategoryLogClass {
public:
    enum CategoryType : int {
        UNKNOWN = 0,
        GEOMETRY,
        ANIMATION,
        TEXTURE,
        PATHFIND,
        VIS,
        SOUND,
        CULLING_DATA,
        STRINGS,
        GAME_DATA,
        PHYSICS_DATA,
        OVM_DATA,
        STATIC_ALLOCATIONS,
        GAME_INIT,
        RENDERER,
        NETWORK,
        BINK,
        CATEGORY_COUNT
    };
    static constexpr int MAX_THREADS = 256;
    static constexpr int MAX_DEPTH = 1024;

    static MemoryCategoryLogClass* Get_Instance();
    // Deletes the log and its thread records; the next use makes a new one.
    static void Shutdown();

    static int Get_Category_Count() { return CATEGORY_COUNT; }
    // Null for a number outside the table.
    static const char* Get_Category_Name(int category);
    static int32_t Get_Current_Bytes(int category);
    static int32_t Get_Peak_Bytes(int category);

    // Returns the category charged.
    static int Record_Allocation(int bytes);
    static void Record_Free(int category, int bytes);
    static void Push_Category(int category);
    static void Pop_Category();

private:
    struct CategoryStruct {
        int32_t CurrentBytes = 0;
        int32_t PeakBytes = 0;
    };
    struct ThreadStruct {
        int32_t Stack[MAX_DEPTH];
        uint32_t ThreadId = 0xFFFFFFFFu;
        int32_t Depth = 0;
    };

    MemoryCategoryLogClass();
    ~MemoryCategoryLogClass();
    MemoryCategoryLogClass(const MemoryCategoryLogClass&) = delete;
    MemoryCategoryLogClass& operator=(const MemoryCategoryLogClass&) = delete;

    static MemoryCategoryLogClass& Locked_Instance();
    // The calling thread's record, made when it has none; null past the thread limit.
    ThreadStruct* Find_Thread();
    int Top_Category();

    static std::recursive_mutex& Lock();
    static inline MemoryCategoryLogClass* Instance = nullptr;

    CategoryStruct Categories[CATEGORY_COUNT];
    ThreadStruct* Threads;
    int32_t ThreadCount = 0;
};
