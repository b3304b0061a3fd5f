#pragma once
// The profiler's tree, cursors, recorded frames and label table (internal to the profiler).

#include "foundation/containers/pod_array.h"
#include "foundation/profiler/profile_node.h"
#include "foundation/profiler/profiler.h"

// The root node's label.
inline constexpr char PROFILER_ROOT_LABEL[] = "Root";

struct ProfilerLabelsStruct {
    ProfilerClass::LabelTableType LabelTable;
    int32_t NextId = 0;

    // Enters the root's label, so that it has id 0 whichever node is made first.
    ProfilerLabelsStruct();
};

struct ProfilerStateStruct {
    ProfileNodeClass Root;
    ProfileNodeClass* Current;
    ProfileNodeClass* AltCurrent;
    PodGrowArrayClass<ProfileNodeClass*> Frames;

    ProfilerStateStruct();
    // Deletes the root's descendants at exit.
    ~ProfilerStateStruct();
};

// Both made on first use; the labels first, as the root looks its id up in them (so they also
// go last at exit).
ProfilerLabelsStruct& Profiler_Labels();
ProfilerStateStruct& Profiler_State();
