/*
 * Keeps every machine figure in one private static record that Detect fills and the static getters
 * only read. The clock-window measurement and its combining template are public, so a test can
 * drive them with a replaced system query or a scripted measure function.
 */
#pragma once
// The machine's description: processor vendor, model, features, caches and clock, memory and
// system version, filled once at start-up and only read afterwards.

#include "foundation/processor/processor_tables.h"
#include "foundation/processor/system_query.h"

#include <cstdint>

class ProcessorInfoClass {
public:
    using CacheStruct = processor_tables::CacheStruct;

    // One clock measurement window: whole MHz and time-stamp ticks per second.
    struct ClockSampleStruct {
        // Both stay zero when the query lacks the time-stamp or millisecond callback.
        uint64_t MHz = 0;
        uint64_t TicksPerSecond = 0;
    };

    // Fills every field from the installed system query and CPUID. Runs once at start-up.
    static void Detect();
    // (Re)measures the clock speed, ticks per second and seconds per tick.
    static void Measure_Clock();
    // CPUID with the leaf (sub-leaf 0); false without CPUID.
    static bool Query_CPUID(uint32_t leaf, uint32_t& result1, uint32_t& result2, uint32_t& result3,
                            uint32_t& result4);

    // Test seam: replaces what detection reads from the system; returns the previous query.
    static SystemQueryStruct Set_System_Query(const SystemQueryStruct& query);

    // One 200 ms window against the millisecond clock.
    static ClockSampleStruct Measure_Clock_Window(const SystemQueryStruct& query);
    // Up to six windows until two in a row agree within 5%; sets the clock fields.
    template <typename Measure> static void Combine_Clock_Windows(Measure measure);

    static const char* Get_Vendor_Name();

    // Every getter reads the record as it stands: before Detect, or without CPUID, the processor
    // fields are zero, false or empty strings.
    static bool Has_CPUID() { return Info.HasCPUID; }
    static const char* Get_Vendor_ID() { return Info.VendorID; }
    static int Get_Vendor_Code() { return Info.VendorCode; }
    static int Get_Processor_Type() { return Info.ProcessorType; }
    static int Get_Family() { return Info.Family; }
    static int Get_Model() { return Info.Model; }
    static int Get_Intel_Model_Index() { return Info.IntelModelIndex; }
    static const char* Get_Processor_Name() { return Info.ProcessorName; }
    static uint32_t Get_Feature_Bits() { return Info.FeatureBits; }
    static uint32_t Get_Extended_Feature_Bits() { return Info.ExtendedFeatureBits; }
    static bool Has_RDTSC() { return Info.HasRDTSC; }
    static bool Has_CMOV() { return Info.HasCMOV; }
    static bool Has_MMX() { return Info.HasMMX; }
    static bool Has_SSE() { return Info.HasSSE; }
    static bool Has_SSE2() { return Info.HasSSE2; }
    static bool Has_3DNow() { return Info.Has3DNow; }
    static bool Has_Extended_3DNow() { return Info.HasExtended3DNow; }
    static const CacheStruct& Get_L1_Data_Cache() { return Info.Caches.L1Data; }
    static const CacheStruct& Get_L1_Instruction_Cache() { return Info.Caches.L1Instruction; }
    static const CacheStruct& Get_L1_Trace_Cache() { return Info.Caches.L1Trace; }
    static const CacheStruct& Get_L2_Cache() { return Info.Caches.L2; }
    static uint32_t Get_Clock_Speed() { return Info.ClockSpeed; }
    static uint64_t Get_Ticks_Per_Second() { return Info.TicksPerSecond; }
    static double Get_Seconds_Per_Tick() { return Info.SecondsPerTick; }
    static uint32_t Get_Total_Physical_Memory() { return Info.Memory.TotalPhysical; }
    static uint32_t Get_Available_Physical_Memory() { return Info.Memory.AvailablePhysical; }
    static uint32_t Get_Total_Page_File() { return Info.Memory.TotalPageFile; }
    static uint32_t Get_Available_Page_File() { return Info.Memory.AvailablePageFile; }
    static uint32_t Get_Total_Virtual_Memory() { return Info.Memory.TotalVirtual; }
    static uint32_t Get_Available_Virtual_Memory() { return Info.Memory.AvailableVirtual; }
    static uint32_t Get_OS_Major() { return Info.Version.Major; }
    static uint32_t Get_OS_Minor() { return Info.Version.Minor; }
    static uint32_t Get_OS_Build() { return Info.Version.Build; }
    static uint32_t Get_OS_Platform_Id() { return Info.Version.PlatformId; }
    static const char* Get_Service_Pack_Text();
    static const char* Get_Report();
    static const char* Get_Summary();

private:
    struct InfoStruct {
        bool HasCPUID;
        // Twelve vendor characters plus a terminator.
        char VendorID[13];
        int VendorCode;
        int ProcessorType;
        int Family;
        int Model;
        int IntelModelIndex;
        // Up to 47 characters plus a terminator.
        char ProcessorName[48];
        uint32_t FeatureBits;
        // EDX of extended leaf EXTENDED_BASE + 1; it stays zero except on AMD processors that
        // report that leaf.
        uint32_t ExtendedFeatureBits;
        bool HasRDTSC;
        bool HasCMOV;
        bool HasMMX;
        bool HasSSE;
        bool HasSSE2;
        bool Has3DNow;
        bool HasExtended3DNow;
        processor_tables::CachesStruct Caches;
        // Whole MHz from Combine_Clock_Windows; stays zero when RDTSC is absent.
        uint32_t ClockSpeed;
        uint64_t TicksPerSecond;
        double SecondsPerTick;
        MemoryFiguresStruct Memory;
        OSVersionStruct Version;
        // Zero when the query has no time-zone callback.
        int32_t TimeZoneBias;
    };

    static void Detect_Caches();
    static void Detect_Name(uint32_t brand_index);
    static void Detect_Features();
    static void Build_Report();
    static void Build_Summary();

    static InfoStruct Info;
};

template <typename Measure> void ProcessorInfoClass::Combine_Clock_Windows(Measure measure) {
    // The first window only sets the reference. Up to five more follow, each compared with the
    // last one that disagreed.
    ClockSampleStruct sample = measure();
    uint64_t previous = sample.MHz;
    uint64_t sum = previous;
    bool agreed = false;
    for (int i = 0; i < 5 && !agreed; ++i) {
        sample = measure();
        // Example: previous 1000 and new 1040 give a ratio of about 0.962, inside the bounds. The
        // speed becomes (1000 + 1040) / 2 = 1020 and the loop stops. The bounds are widened float
        // constants, so they are not exactly 0.95 and 1.05.
        const long double ratio =
            static_cast<long double>(previous) / static_cast<long double>(sample.MHz);
        if (ratio >= static_cast<long double>(0.95f) && ratio <= static_cast<long double>(1.05f)) {
            Info.ClockSpeed = static_cast<uint32_t>((previous + sample.MHz) / 2);
            agreed = true;
        } else {
            sum += sample.MHz;
            previous = sample.MHz;
        }
    }
    if (!agreed) {
        // Reached only after all six windows disagreed, so the sum holds six samples and this is
        // their truncated average.
        Info.ClockSpeed = static_cast<uint32_t>(sum / 6);
    }
    // Ticks per second always come from the last window taken, whether or not it agreed.
    Info.TicksPerSecond = sample.TicksPerSecond;
    Info.SecondsPerTick =
        sample.TicksPerSecond != 0 ? 1.0 / static_cast<double>(sample.TicksPerSecond) : 0.0;
}
