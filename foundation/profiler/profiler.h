#pragma once
// The hierarchical section profiler. Sections are timed with the time-stamp counter on one
// measured thread only (the one named by the last reset); calls from other threads return at
// once. Per frame the tree can be recorded, written to a frame log and read back.

#include "foundation/containers/index_hash_table.h"
#include "foundation/profiler/profile_node.h"
#include "foundation/strings/pooled_string.h"
#include "win32/files/size_bound.h"

#include <atomic>
#include <cstdint>

class ProfileIteratorClass;
class ProfileTreeWalkerClass;
class ProfileReaderNodeClass;

// A frame log is read whole, and a recording of a long session stays well inside this. Writing
// keeps the most frames that fit, from the first, and a line on the debugger output tells how
// many it left out.
inline win32::SizeBound Profile_Log_Bound{256u << 20};

class ProfilerClass {
public:
    using LabelTableType = IndexHashTableClass<PooledStringClass, int32_t>;
    using TickSourceType = uint64_t (*)();

    // Tested by every profiled scope on entry and again on exit.
    static inline std::atomic<bool> Profiling_Enabled{false};
    static void Set_Profiling_Enabled(bool enabled) { Profiling_Enabled.store(enabled); }
    static bool Is_Profiling_Enabled() { return Profiling_Enabled.load(std::memory_order_relaxed); }

    static void Enter_Section(const char* label);
    static void Leave_Section();
    // The same on a second cursor that walks the same tree.
    static void Enter_Alt_Section(const char* label);
    static void Leave_Alt_Section();

    // Makes the calling thread the measured one, clears every count and starts a frame.
    static void Reset();
    static void Begin_Recording();
    // Counts a frame; while recording, keeps a copy of the tree and resets. Returns the
    // incremented frame counter.
    static int32_t End_Frame();
    // Seconds since the frame started.
    static double Get_Frame_Time();
    static bool Is_Recording() { return Recording; }
    static int32_t Get_Recorded_Frame_Count();
    // The recorded copy of frame i (null when out of range); owned by the profiler.
    static const ProfileNodeClass* Peek_Recorded_Frame(int32_t index);

    // Writes the frame log through Output_File_Provider (nothing for a null name or no frames),
    // held to Profile_Log_Bound, then always discards the recorded frames and ends recording.
    // The log replaces an older one of that name whole or not at all; a failed write leaves the
    // old one as it was and says so in a line. True when every recorded frame was written.
    static bool Write_Recording(const char* file_name);
    // Reads a frame log through Current_File_Provider. frames is null and count 0 when no frame
    // was read; otherwise the caller owns the array (delete[]) and each tree (delete). False
    // when there is no such file, and, with a line on the debugger output, when the file is past
    // Profile_Log_Bound or could not be read (memory running out included).
    static bool Read_Recording(const char* file_name, ProfileReaderNodeClass**& frames,
                               int32_t& count);

    static ProfileIteratorClass* Create_Iterator();
    static void Release_Iterator(ProfileIteratorClass* iterator);
    static ProfileTreeWalkerClass* Create_Walker();
    static void Release_Walker(ProfileTreeWalkerClass* walker);

    static ProfileNodeClass* Get_Root();
    static ProfileNodeClass* Get_Current_Node();
    static ProfileNodeClass* Get_Alt_Current_Node();
    static uint32_t Get_Measured_Thread_Id() { return MeasuredThreadId.load(); }
    static int32_t Get_Frame_Counter() { return FrameCounter; }

    // Id of a label text, entered with the next id when new (null counts as "").
    static int32_t Get_Label_Id(const char* label);
    static const LabelTableType& Peek_Label_Table();

    // The time stamp and its length in seconds. The source is the processor's counter and the
    // rate is measured on first use unless a source and rate are set (null restores both).
    static uint64_t Get_Time_Stamp() {
        return TickSource != nullptr ? TickSource() : Read_Counter();
    }
    static double Get_Seconds_Per_Tick();
    static void Set_Tick_Source(TickSourceType source, double seconds_per_tick);

private:
    static uint64_t Read_Counter();

    static inline TickSourceType TickSource = nullptr;
    static inline double SecondsPerTick = 0.0;
    static inline std::atomic<uint32_t> MeasuredThreadId{0xFFFFFFFFu};
    static inline bool Recording = false;
    static inline uint64_t FrameStartTick = 0;
    static inline int32_t FrameCounter = 0;
    static inline double FrameTimeSum = 0.0;
};

// A profiled scope: opens a section on entry and closes it on every way out, each only while
// profiling is on.
class ProfileScopeClass {
public:
    explicit ProfileScopeClass(const char* label) {
        if (ProfilerClass::Is_Profiling_Enabled()) {
            ProfilerClass::Enter_Section(label);
        }
    }
    ~ProfileScopeClass() {
        if (ProfilerClass::Is_Profiling_Enabled()) {
            ProfilerClass::Leave_Section();
        }
    }
    ProfileScopeClass(const ProfileScopeClass&) = delete;
    ProfileScopeClass& operator=(const ProfileScopeClass&) = delete;
};
