/*
 * Keeps the profiler's process-wide state in two function-local statics: the label table from text
 * to id, and the live tree with its two cursors and the recorded frames. Enter_Section and
 * Leave_Section move Current down and up the tree around a node's Enter and Leave, and the Alt
 * versions do the same with AltCurrent on the same tree; all four return at once off the measured
 * thread. Reset chooses the measured thread and zeroes counts, and End_Frame, while recording,
 * appends a clone of the tree and resets again.
 */
#include "foundation/profiler/profiler.h"

#include "foundation/diagnostics/precision_timers.h"
#include "foundation/profiler/profile_iterators.h"
#include "foundation/profiler/profiler_state.h"
#include "win32/system/time.h"
#include "win32/threads/threads.h"

namespace {

uint32_t Calling_Thread_Id() {
    // The thread id is read once per thread and then kept.
    static thread_local const uint32_t id = GetCurrentThreadId();
    return id;
}

bool On_Measured_Thread() {
    return Calling_Thread_Id() == ProfilerClass::Get_Measured_Thread_Id();
}

} // namespace

// Building Root calls Get_Label_Id, which builds the label table on first use, so the two statics
// come up in the needed order.
ProfilerStateStruct::ProfilerStateStruct()
    : Root(PROFILER_ROOT_LABEL, nullptr), Current(&Root), AltCurrent(&Root) {}

// Root is a member and only its subtree is freed; each frame is a heap clone, deleted after its
// subtree.
ProfilerStateStruct::~ProfilerStateStruct() {
    Root.Delete_Subtree();
    for (int i = 0; i < Frames.Get_Count(); ++i) {
        Frames[i]->Delete_Subtree();
        delete Frames[i];
    }
}

ProfilerLabelsStruct::ProfilerLabelsStruct() {
    // The root label takes the first id, whatever NextId starts at.
    LabelTable.Insert(PooledStringClass(PROFILER_ROOT_LABEL), NextId++);
}

ProfilerLabelsStruct& Profiler_Labels() {
    static ProfilerLabelsStruct labels;
    return labels;
}

ProfilerStateStruct& Profiler_State() {
    static ProfilerStateStruct state;
    return state;
}

// Equal texts get one id even when Add_Child keeps them apart as different pointers.
int32_t ProfilerClass::Get_Label_Id(const char* label) {
    ProfilerLabelsStruct& labels = Profiler_Labels();
    PooledStringClass text(label != nullptr ? label : "");
    int index = labels.LabelTable.Find_Entry(text);
    if (index >= 0) {
        return labels.LabelTable.Peek_Entry(index).Value;
    }
    int32_t id = labels.NextId++;
    labels.LabelTable.Insert(text, id);
    return id;
}

const ProfilerClass::LabelTableType& ProfilerClass::Peek_Label_Table() {
    return Profiler_Labels().LabelTable;
}

uint64_t ProfilerClass::Read_Counter() {
    return win32::Read_Time_Stamp_Counter();
}

// The rate is measured once: 2000 MHz gives 5e-10 seconds per tick, and 0 MHz gives 0, so every
// time then reads 0.
double ProfilerClass::Get_Seconds_Per_Tick() {
    if (TickSource != nullptr) {
        return SecondsPerTick;
    }
    static const double measured = [] {
        uint32_t mhz = Measure_Clock_MHz();
        return mhz != 0 ? 1.0 / (static_cast<double>(mhz) * 1000000.0) : 0.0;
    }();
    return measured;
}

void ProfilerClass::Set_Tick_Source(TickSourceType source, double seconds_per_tick) {
    TickSource = source;
    // A null source sets the rate to 0 and Get_Seconds_Per_Tick falls back to the measured rate.
    SecondsPerTick = source != nullptr ? seconds_per_tick : 0.0;
}

void ProfilerClass::Enter_Section(const char* label) {
    if (!On_Measured_Thread()) {
        return;
    }
    ProfilerStateStruct& state = Profiler_State();
    // Entering the current node's own label again stays on that node and raises its depth instead
    // of adding a child.
    if (label != state.Current->Get_Label()) {
        state.Current = state.Current->Add_Child(label);
    }
    state.Current->Enter();
}

void ProfilerClass::Leave_Section() {
    if (!On_Measured_Thread()) {
        return;
    }
    ProfilerStateStruct& state = Profiler_State();
    // The cursor moves up only when the outermost entry ends; at the root, with no parent, it
    // stays.
    if (state.Current->Leave() && state.Current->Get_Parent() != nullptr) {
        state.Current = state.Current->Get_Parent();
    }
}

void ProfilerClass::Enter_Alt_Section(const char* label) {
    if (!On_Measured_Thread()) {
        return;
    }
    ProfilerStateStruct& state = Profiler_State();
    if (label != state.AltCurrent->Get_Label()) {
        state.AltCurrent = state.AltCurrent->Add_Child(label);
    }
    state.AltCurrent->Enter();
}

void ProfilerClass::Leave_Alt_Section() {
    if (!On_Measured_Thread()) {
        return;
    }
    ProfilerStateStruct& state = Profiler_State();
    if (state.AltCurrent->Leave() && state.AltCurrent->Get_Parent() != nullptr) {
        state.AltCurrent = state.AltCurrent->Get_Parent();
    }
}

// The cursors and node depths are kept, so sections open across a reset continue.
void ProfilerClass::Reset() {
    MeasuredThreadId.store(Calling_Thread_Id());
    ProfilerStateStruct& state = Profiler_State();
    state.Root.Set_Call_Count(0);
    state.Root.Set_Total(0.0f);
    if (state.Root.Get_First_Child() != nullptr) {
        state.Root.Get_First_Child()->Clear_Counts();
    }
    FrameCounter = 0;
    FrameStartTick = Get_Time_Stamp();
}

void ProfilerClass::Begin_Recording() {
    Reset();
    Recording = true;
    FrameTimeSum = 0.0;
}

int32_t ProfilerClass::End_Frame() {
    int32_t counter = ++FrameCounter;
    if (Recording) {
        double frame_time = Get_Frame_Time();
        FrameTimeSum += frame_time;
        ProfilerStateStruct& state = Profiler_State();
        // The clone's root holds the frame time in seconds with call count 1, in place of the
        // root's own figures.
        ProfileNodeClass* copy = state.Root.Clone(nullptr);
        copy->Set_Call_Count(1);
        copy->Set_Total(static_cast<float>(frame_time));
        // When the frame cannot be stored, the copy is freed and that frame is lost.
        if (!state.Frames.Add(copy)) {
            copy->Delete_Subtree();
            delete copy;
        }
        // Resetting restarts the frame clock and clears the counts, so each recorded frame holds
        // only its own time.
        Reset();
    }
    return counter;
}

double ProfilerClass::Get_Frame_Time() {
    // Measured from FrameStartTick, which only Reset sets.
    return static_cast<double>(Get_Time_Stamp() - FrameStartTick) * Get_Seconds_Per_Tick();
}

int32_t ProfilerClass::Get_Recorded_Frame_Count() {
    return Profiler_State().Frames.Get_Count();
}

const ProfileNodeClass* ProfilerClass::Peek_Recorded_Frame(int32_t index) {
    ProfilerStateStruct& state = Profiler_State();
    if (index < 0 || index >= state.Frames.Get_Count()) {
        return nullptr;
    }
    return state.Frames[index];
}

ProfileNodeClass* ProfilerClass::Get_Root() {
    return &Profiler_State().Root;
}

ProfileNodeClass* ProfilerClass::Get_Current_Node() {
    return Profiler_State().Current;
}

ProfileNodeClass* ProfilerClass::Get_Alt_Current_Node() {
    return Profiler_State().AltCurrent;
}

ProfileIteratorClass* ProfilerClass::Create_Iterator() {
    return new ProfileIteratorClass(Get_Root());
}

void ProfilerClass::Release_Iterator(ProfileIteratorClass* iterator) {
    delete iterator;
}

ProfileTreeWalkerClass* ProfilerClass::Create_Walker() {
    return new ProfileTreeWalkerClass(Get_Root());
}

void ProfilerClass::Release_Walker(ProfileTreeWalkerClass* walker) {
    delete walker;
}
