/*
 * Fills one static machine record from CPUID and a replaceable set of system callbacks, then has
 * the text module build a report and a summary from it. Detect runs once before main through a
 * static initializer. It resets the record, reads vendor, family and model from leaves 0 and 1,
 * then caches, model index, name, features, memory and version, and measures the clock only when
 * the time-stamp counter is present. The order matters: the Intel model index needs the L2 size
 * from the cache step, the name needs that index, and the clock needs the feature bits.
 */
#include "foundation/processor/processor_info.h"

#include "foundation/processor/processor_text.h"
#include "win32/system/cpuid.h"

#include <cstring>

ProcessorInfoClass::InfoStruct ProcessorInfoClass::Info = {};

namespace {

// A function-local static, so the query is built on first use, and that first use includes the
// start-up detection below; Set_System_Query swaps this same object.
SystemQueryStruct& Installed_Query() {
    static SystemQueryStruct query = system_query::Machine();
    return query;
}

// Fills the record before the program's main code runs.
const bool DETECTED_AT_START = [] {
    ProcessorInfoClass::Detect();
    return true;
}();

constexpr uint32_t EXTENDED_BASE = 0x80000000u;

} // namespace

// Only the query is replaced; the record keeps its old values until Detect or Measure_Clock runs
// again. Returning the previous query lets a caller put it back.
SystemQueryStruct ProcessorInfoClass::Set_System_Query(const SystemQueryStruct& query) {
    SystemQueryStruct previous = Installed_Query();
    Installed_Query() = query;
    return previous;
}

bool ProcessorInfoClass::Query_CPUID(uint32_t leaf, uint32_t& result1, uint32_t& result2,
                                     uint32_t& result3, uint32_t& result4) {
    // The outputs are left untouched, so a caller's zero-initialised registers stay zero on a
    // machine without CPUID.
    if (!Info.HasCPUID) {
        return false;
    }
    const win32::CpuidResult result = win32::Query_CPUID(leaf, 0);
    result1 = result.eax;
    result2 = result.ebx;
    result3 = result.ecx;
    result4 = result.edx;
    return true;
}

const char* ProcessorInfoClass::Get_Vendor_Name() {
    return processor_tables::Get_Vendor_Name(Info.VendorCode);
}

void ProcessorInfoClass::Detect() {
    const SystemQueryStruct& query = Installed_Query();
    // Every field goes back to zero first, so a second Detect with another query keeps nothing
    // from the first. Without CPUID only the time zone and the texts are filled.
    Info = InfoStruct{};
    processor_text::Clear();

    Info.HasCPUID = query.Has_CPUID && query.Has_CPUID();
    if (Info.HasCPUID) {
        uint32_t r1 = 0, r2 = 0, r3 = 0, r4 = 0;
        Query_CPUID(0, r1, r2, r3, r4);
        // Leaf 0 returns the 12-character vendor string in EBX, EDX, ECX order, which is why the
        // second and fourth results are copied before the third.
        std::memcpy(Info.VendorID + 0, &r2, 4);
        std::memcpy(Info.VendorID + 4, &r4, 4);
        std::memcpy(Info.VendorID + 8, &r3, 4);
        Info.VendorID[12] = '\0';
        Info.VendorCode = processor_tables::Identify_Vendor(Info.VendorID);

        Query_CPUID(1, r1, r2, r3, r4);
        // Each field is a 4-bit slice of leaf 1's EAX: type from bit 12, family from bit 8, model
        // from bit 4. Only these base values are kept. EBX's low byte is the brand index.
        Info.ProcessorType = static_cast<int>((r1 >> 12) & 0xF);
        Info.Family = static_cast<int>((r1 >> 8) & 0xF);
        Info.Model = static_cast<int>((r1 >> 4) & 0xF);
        Info.IntelModelIndex = 0;
        const uint32_t brand_index = r2 & 0xFF;

        // Caches come first because the Intel model index below tells some models apart by their
        // L2 size.
        Detect_Caches();
        if (Info.VendorCode == processor_tables::VENDOR_INTEL) {
            Info.IntelModelIndex = processor_tables::Intel_Model_Index(
                Info.Family, Info.Model, Info.ProcessorType, Info.Caches.L2.Size, brand_index);
        }
        Detect_Name(brand_index);
        Detect_Features();
        if (query.Get_Memory) {
            Info.Memory = query.Get_Memory();
        }
        if (query.Get_Version) {
            Info.Version = query.Get_Version();
            // Forces a terminator in case the callback filled the whole service-pack buffer.
            Info.Version.ServicePack[sizeof(Info.Version.ServicePack) - 1] = '\0';
        }
        processor_text::Set_Service_Pack(Info.Version.ServicePack);
    }
    // HasRDTSC is set only by Detect_Features, so this is false without CPUID.
    if (Info.HasRDTSC) {
        Measure_Clock();
    }
    Info.TimeZoneBias = query.Get_Time_Zone_Bias ? query.Get_Time_Zone_Bias() : 0;
    Build_Report();
    Build_Summary();
}

void ProcessorInfoClass::Detect_Caches() {
    uint32_t r[4] = {};
    Query_CPUID(2, r[0], r[1], r[2], r[3]);
    // Descriptors are used only when the low byte of leaf 2's first result is 1. Any other value
    // falls back to the extended leaves.
    if ((r[0] & 0xFF) == 1) {
        const bool intel_family_15 =
            Info.VendorCode == processor_tables::VENDOR_INTEL && Info.Family == 15;
        processor_tables::Apply_Cache_Descriptors(r, intel_family_15, Info.Caches);
        return;
    }
    uint32_t highest = 0, unused = 0;
    Query_CPUID(EXTENDED_BASE, highest, unused, unused, unused);
    // Both extended leaves are read below, so the highest one reported must reach EXTENDED_BASE +
    // 6; otherwise the caches stay zero.
    if (highest < EXTENDED_BASE + 6) {
        return;
    }
    uint32_t r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    Query_CPUID(EXTENDED_BASE + 5, r1, r2, r3, r4);
    // Extended leaf 5 describes the L1 data cache in ECX and the L1 instruction cache in EDX; leaf
    // 6 describes L2 in ECX.
    processor_tables::Apply_Extended_L1(r3, r4, Info.Caches);
    Query_CPUID(EXTENDED_BASE + 6, r1, r2, r3, r4);
    processor_tables::Apply_Extended_L2(r3, Info.Caches);
}

void ProcessorInfoClass::Detect_Name(uint32_t) {
    uint32_t highest = 0, unused = 0;
    Query_CPUID(EXTENDED_BASE, highest, unused, unused, unused);
    char name[49] = {};
    // With the top bit set, the name comes from leaves EXTENDED_BASE + 2 to + 4, 16 bytes each, 48
    // in all, and the zeroed 49th byte ends it. Otherwise it is the vendor name, plus the table's
    // model name for Intel.
    if ((highest & 0x80000000u) != 0) {
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t r[4] = {};
            Query_CPUID(EXTENDED_BASE + 2 + i, r[0], r[1], r[2], r[3]);
            std::memcpy(name + i * 16, r, 16);
        }
    } else {
        std::strcpy(name, Get_Vendor_Name());
        if (Info.VendorCode == processor_tables::VENDOR_INTEL) {
            std::strcat(name, " ");
            std::strcat(name, processor_tables::Intel_Model_Name(Info.IntelModelIndex));
        }
    }
    // A brand text of all 48 bytes loses its last byte to the terminator.
    std::memcpy(Info.ProcessorName, name, sizeof(Info.ProcessorName) - 1);
    Info.ProcessorName[sizeof(Info.ProcessorName) - 1] = '\0';
}

void ProcessorInfoClass::Detect_Features() {
    uint32_t r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    Query_CPUID(1, r1, r2, r3, r4);
    Info.FeatureBits = r4;
    // Bits of leaf 1 EDX: 4 time-stamp counter, 15 CMOV, 23 MMX, 25 SSE, 26 SSE2.
    Info.HasRDTSC = (r4 >> 4) & 1;
    Info.HasCMOV = (r4 >> 15) & 1;
    Info.HasMMX = (r4 >> 23) & 1;
    Info.HasSSE = (r4 >> 25) & 1;
    Info.HasSSE2 = (r4 >> 26) & 1;
    Info.ExtendedFeatureBits = 0;
    Info.Has3DNow = false;
    Info.HasExtended3DNow = false;
    // The 3DNow flags and the extended feature word are read only for AMD and stay cleared for
    // every other vendor.
    if (Info.VendorCode != processor_tables::VENDOR_AMD) {
        return;
    }
    uint32_t highest = 0, unused = 0;
    Query_CPUID(EXTENDED_BASE, highest, unused, unused, unused);
    if (highest >= EXTENDED_BASE + 1) {
        Query_CPUID(EXTENDED_BASE + 1, r1, r2, r3, r4);
        Info.ExtendedFeatureBits = r4;
        Info.Has3DNow = (r4 >> 31) & 1;
        Info.HasExtended3DNow = (r4 >> 30) & 1;
    }
}

ProcessorInfoClass::ClockSampleStruct
ProcessorInfoClass::Measure_Clock_Window(const SystemQueryStruct& query) {
    ClockSampleStruct sample;
    // Without either callback, both sample values stay zero.
    if (!query.Read_Time_Stamp || !query.Get_Milliseconds) {
        return sample;
    }
    const uint64_t first = query.Read_Time_Stamp();
    uint64_t last = first;
    const uint32_t start = query.Get_Milliseconds();
    uint32_t elapsed = 0;
    // Busy-waits until at least 200 ms have passed on the millisecond clock, reading the counter
    // on each pass. The unsigned subtraction keeps the elapsed time correct across a wrap of the
    // millisecond counter.
    for (;;) {
        elapsed = query.Get_Milliseconds() - start;
        if (elapsed >= 200) {
            break;
        }
        last = query.Read_Time_Stamp();
    }
    const int64_t ticks = static_cast<int64_t>(last - first);
    // The factor 5 assumes a 200 ms window, while MHz divides by the milliseconds actually elapsed
    // times 1000. Example: 400,000,000 ticks over 200 ms gives 2,000,000,000 ticks per second and
    // 400,000,000 / 200,000 = 2000 MHz.
    sample.TicksPerSecond = static_cast<uint64_t>(ticks) * 5;
    sample.MHz = static_cast<uint64_t>(ticks / (static_cast<int64_t>(elapsed) * 1000));
    return sample;
}

void ProcessorInfoClass::Measure_Clock() {
    const SystemQueryStruct& query = Installed_Query();
    // Each window reads the query installed at the time of this call.
    Combine_Clock_Windows([&query] { return Measure_Clock_Window(query); });
}

const char* ProcessorInfoClass::Get_Service_Pack_Text() {
    return processor_text::Service_Pack();
}
const char* ProcessorInfoClass::Get_Report() {
    return processor_text::Report();
}
const char* ProcessorInfoClass::Get_Summary() {
    return processor_text::Summary();
}
