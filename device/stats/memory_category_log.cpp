/*
 * Keeps one log, made on first use and guarded by a single recursive mutex. Each public static
 * takes the lock and reaches the log through Locked_Instance. Each thread gets a record in a fixed
 * table, found by a linear search on the calling thread's id, and its category stack starts with
 * one entry. Record_Allocation charges the bytes to the top of the caller's stack and raises that
 * category's peak. Record_Free subtracts from whichever category the caller passes back, so
 * callers must keep the category they were given.
 */
#include "device/stats/memory_category_log.h"

#include "win32/threads/threads.h"

#include <algorithm>

namespace {

// Indexed by CategoryType, so the order must match the enum.
constexpr const char* CATEGORY_NAMES[] = {
    "UNKNOWN",     "Geometry", "Animation",         "Texture",  "Pathfind",
    "Vis",         "Sound",    "CullingData",       "Strings",  "GameData",
    "PhysicsData", "OvmData",  "StaticAllocations", "GameInit", "Renderer",
    "Network",     "BINK",
};
// Catches a count mismatch at compile time, but not two names swapped.
static_assert(std::size(CATEGORY_NAMES) == MemoryCategoryLogClass::CATEGORY_COUNT);

bool Is_Category(int category) {
    return category >= 0 && category < MemoryCategoryLogClass::CATEGORY_COUNT;
}

} // namespace

// A function-local static exists before any log is made. Being recursive, it lets a thread that
// already holds it take it again without deadlock.
std::recursive_mutex& MemoryCategoryLogClass::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

// The thread table is one heap block of 256 records of 4104 bytes each, that is 1,050,624 bytes.
MemoryCategoryLogClass::MemoryCategoryLogClass() : Threads(new ThreadStruct[MAX_THREADS]) {}

MemoryCategoryLogClass::~MemoryCategoryLogClass() {
    delete[] Threads;
}

// The caller must hold Lock(). After Shutdown, Instance is null again, and the next call makes a
// fresh log.
MemoryCategoryLogClass& MemoryCategoryLogClass::Locked_Instance() {
    if (Instance == nullptr) {
        Instance = new MemoryCategoryLogClass();
        // The creating thread's allocations before any push are start-up allocations.
        if (ThreadStruct* thread = Instance->Find_Thread()) {
            // Depth becomes 2 with UNKNOWN below, so one pop on this thread drops back to UNKNOWN.
            thread->Stack[thread->Depth++] = STATIC_ALLOCATIONS;
        }
    }
    return *Instance;
}

// The pointer outlives the lock and is valid only until Shutdown deletes the log.
MemoryCategoryLogClass* MemoryCategoryLogClass::Get_Instance() {
    std::lock_guard guard(Lock());
    return &Locked_Instance();
}

void MemoryCategoryLogClass::Shutdown() {
    std::lock_guard guard(Lock());
    // All byte counts and thread records are lost; the thread that next uses the log gets
    // StaticAllocations.
    delete Instance;
    Instance = nullptr;
}

const char* MemoryCategoryLogClass::Get_Category_Name(int category) {
    // Needs no lock, since the table is constant.
    return Is_Category(category) ? CATEGORY_NAMES[category] : nullptr;
}

MemoryCategoryLogClass::ThreadStruct* MemoryCategoryLogClass::Find_Thread() {
    const uint32_t id = GetCurrentThreadId();
    for (int i = 0; i < ThreadCount; ++i) {
        if (Threads[i].ThreadId == id) {
            return &Threads[i];
        }
    }
    // Slots are never given back, so threads that have ended keep theirs until Shutdown.
    if (ThreadCount >= MAX_THREADS) {
        return nullptr;
    }
    ThreadStruct& thread = Threads[ThreadCount++];
    thread.ThreadId = id;
    // This bottom entry is the one Pop_Category never removes.
    thread.Stack[0] = UNKNOWN;
    thread.Depth = 1;
    return &thread;
}

int MemoryCategoryLogClass::Top_Category() {
    const ThreadStruct* thread = Find_Thread();
    if (thread == nullptr) {
        return UNKNOWN;
    }
    // Depth can exceed MAX_DEPTH after overflowing pushes; for example, Depth 1030 reads
    // Stack[1023], the last push that was stored.
    return thread->Stack[std::min(thread->Depth, int32_t(MAX_DEPTH)) - 1];
}

int32_t MemoryCategoryLogClass::Get_Current_Bytes(int category) {
    std::lock_guard guard(Lock());
    // A number outside the table gives 0 instead of an index out of range.
    return Is_Category(category) ? Locked_Instance().Categories[category].CurrentBytes : 0;
}

int32_t MemoryCategoryLogClass::Get_Peak_Bytes(int category) {
    std::lock_guard guard(Lock());
    return Is_Category(category) ? Locked_Instance().Categories[category].PeakBytes : 0;
}

int MemoryCategoryLogClass::Record_Allocation(int bytes) {
    std::lock_guard guard(Lock());
    MemoryCategoryLogClass& log = Locked_Instance();
    // Only numbers that pass Is_Category are ever pushed, so this index is in range.
    const int category = log.Top_Category();
    CategoryStruct& record = log.Categories[category];
    record.CurrentBytes += bytes;
    // The peak only rises; frees never lower it.
    record.PeakBytes = std::max(record.PeakBytes, record.CurrentBytes);
    return category;
}

void MemoryCategoryLogClass::Record_Free(int category, int bytes) {
    std::lock_guard guard(Lock());
    // A category outside the table is ignored, and bytes are not checked against what was charged.
    if (Is_Category(category)) {
        Locked_Instance().Categories[category].CurrentBytes -= bytes;
    }
}

void MemoryCategoryLogClass::Push_Category(int category) {
    std::lock_guard guard(Lock());
    ThreadStruct* thread = Locked_Instance().Find_Thread();
    if (thread == nullptr || !Is_Category(category)) {
        return;
    }
    // Past the limit, Depth still grows, so the matching pops come back down to Stack[1023] and
    // below in order.
    if (thread->Depth < MAX_DEPTH) {
        thread->Stack[thread->Depth] = category;
    }
    ++thread->Depth;
}

void MemoryCategoryLogClass::Pop_Category() {
    std::lock_guard guard(Lock());
    ThreadStruct* thread = Locked_Instance().Find_Thread();
    // Unmatched pops stop at depth 1 and do nothing.
    if (thread != nullptr && thread->Depth > 1) {
        --thread->Depth;
    }
}
