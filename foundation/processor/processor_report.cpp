/*
 * Turns the detected record into two texts, appended piece by piece through processor_text: a
 * CRLF-separated report for people and a single tab-separated summary line. Both builders run at
 * the end of Detect, after every field is set, and only append, since Detect clears the texts
 * first.
 */
#include "foundation/processor/processor_info.h"
#include "foundation/processor/processor_text.h"
#include "foundation/processor/windows_versions.h"

#include "win32/runtime/crt.h"

#include <cstdarg>

namespace {

// Formats one piece (every piece here is far below the buffer) and appends it.
void Append_Formatted(void (*append)(const char*), const char* format, va_list args) {
    char piece[512];
    // One byte is held back from the size so the terminator always fits. A negative result puts
    // the terminator at the last byte instead.
    const int length = crt::Vsnprintf(piece, sizeof(piece) - 1, format, args);
    piece[length < 0 ? sizeof(piece) - 1 : static_cast<size_t>(length)] = '\0';
    append(piece);
}

// The printf attribute lets the compiler check each format against its arguments.
void __attribute__((format(printf, 1, 2))) Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Append_Formatted(processor_text::Append_Report, format, args);
    va_end(args);
}

void __attribute__((format(printf, 1, 2))) Summary(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Append_Formatted(processor_text::Append_Summary, format, args);
    va_end(args);
}

const char* Yes_No(bool value) {
    return value ? "Yes" : "No";
}

// Platform ids outside 0 to 2 print an empty name.
const char* Platform_Name(uint32_t platform_id) {
    switch (platform_id) {
    case 0:
        return "Windows 3.1";
    case 1:
        return "Windows 9x";
    case 2:
        return "Windows NT";
    default:
        return "";
    }
}

// The type is the 4-bit field from CPUID leaf 1; values above 3 print nothing.
const char* Processor_Type_Name(int type) {
    switch (type) {
    case 0:
        return "Original OEM";
    case 1:
        return "Overdrive";
    case 2:
        return "Dual";
    case 3:
        return "*Intel Reserved*";
    default:
        return "";
    }
}

// Shifting by 20 truncates to whole mebibytes: 536,870,912 bytes gives 512, and anything below
// 1,048,576 gives 0.
int Megabytes(uint32_t bytes) {
    return static_cast<int>(bytes >> 20);
}

} // namespace

void ProcessorInfoClass::Build_Report() {
    const OSVersionStruct& version = Info.Version;
    Report("Operating System: %s\r\n", Platform_Name(version.PlatformId));
    Report("Operating system version %d.%d\r\n", static_cast<int>(version.Major),
           static_cast<int>(version.Minor));
    // The build number is printed as its top byte, its next byte and its low 16 bits. Example:
    // 0x04000565 prints 4.0.1381.
    Report("Operating system build: %d.%d.%d\r\n", static_cast<int>(version.Build >> 24),
           static_cast<int>((version.Build >> 16) & 0xFF),
           static_cast<int>(version.Build & 0xFFFF));
    Report("OS-Info: %s\r\n", Get_Service_Pack_Text());
    Report("Processor: %s\r\n", Info.ProcessorName);
    // Zero when the clock was not measured.
    Report("Clock speed: ~%dMHz\r\n", static_cast<int>(Info.ClockSpeed));
    Report("Processor type: %s\r\n", Processor_Type_Name(Info.ProcessorType));

    const MemoryFiguresStruct& memory = Info.Memory;
    Report("\r\n");
    Report("Total physical memory: %dMb\r\n", Megabytes(memory.TotalPhysical));
    Report("Available physical memory: %dMb\r\n", Megabytes(memory.AvailablePhysical));
    Report("Total page file size: %dMb\r\n", Megabytes(memory.TotalPageFile));
    Report("Total available page file size: %dMb\r\n", Megabytes(memory.AvailablePageFile));
    Report("Total virtual memory: %dMb\r\n", Megabytes(memory.TotalVirtual));
    Report("Available virtual memory: %dMb\r\n", Megabytes(memory.AvailableVirtual));

    Report("\r\n");
    Report("CPUID: %s\r\n", Yes_No(Info.HasCPUID));
    Report("RDTSC: %s\r\n", Yes_No(Info.HasRDTSC));
    Report("CMOV: %s\r\n", Yes_No(Info.HasCMOV));
    Report("MMX: %s\r\n", Yes_No(Info.HasMMX));
    Report("SSE: %s\r\n", Yes_No(Info.HasSSE));
    Report("SSE2: %s\r\n", Yes_No(Info.HasSSE2));
    Report("3DNow!: %s\r\n", Yes_No(Info.Has3DNow));
    Report("Extended 3DNow!: %s\r\n", Yes_No(Info.HasExtended3DNow));
    Report("CPU Feature bits: 0x%x\r\n", Info.FeatureBits);
    Report("Ext. CPU Feature bits: 0x%x\r\n", Info.ExtendedFeatureBits);

    const processor_tables::CachesStruct& caches = Info.Caches;
    Report("\r\n");
    // A zero size means no source described this cache, so it prints None; sizes print in whole
    // KiB.
    if (caches.L1Data.Size != 0) {
        Report("L1 Data Cache: %d byte cache lines, %d way set associative, %dk\r\n",
               static_cast<int>(caches.L1Data.LineSize), static_cast<int>(caches.L1Data.Ways),
               static_cast<int>(caches.L1Data.Size / 1024));
    } else {
        Report("L1 Data Cache: None\r\n");
    }
    if (caches.L1Instruction.Size != 0) {
        Report("L1 Instruction Cache: %d byte cache lines, %d way set associative, %dk\r\n",
               static_cast<int>(caches.L1Instruction.LineSize),
               static_cast<int>(caches.L1Instruction.Ways),
               static_cast<int>(caches.L1Instruction.Size / 1024));
    } else {
        Report("L1 Instruction Cache: None\r\n");
    }
    if (caches.L1Trace.Size != 0) {
        // The literal is split after the hex escape so the escape cannot take in the characters
        // that follow. Trace caches record no line size.
        Report("L1 Instruction Trace Cache: %d way set associative, %dk \xB5"
               "OPs\r\n",
               static_cast<int>(caches.L1Trace.Ways), static_cast<int>(caches.L1Trace.Size / 1024));
    } else {
        Report("L1 Instruction Trace Cache: None\r\n");
    }
    if (caches.L2.Size != 0) {
        Report("L2 Cache: %d byte cache lines, %d way set associative, %dk\r\n",
               static_cast<int>(caches.L2.LineSize), static_cast<int>(caches.L2.Ways),
               static_cast<int>(caches.L2.Size / 1024));
    } else {
        Report("L2 cache: None\r\n");
    }
    Report("\r\n");
}

void ProcessorInfoClass::Build_Summary() {
    const OSVersionStruct& version = Info.Version;
    // The fields, in order, are: time-zone bias, OS tag, release tag or build, vendor, MHz,
    // physical memory in MiB, then both feature words in hex. Each field ends in a tab.
    Summary("%d\t", static_cast<int>(Info.TimeZoneBias));
    const windows_versions::TagsStruct tags =
        windows_versions::Get_Tags(version.PlatformId, version.Major, version.Minor, version.Build);
    Summary("%s\t", tags.OSTag);
    // When the release tag is UNKNOWN, compared case-insensitively, the low 16 bits of the build
    // number stand in for it.
    if (crt::Stricmp(tags.ReleaseTag, "UNKNOWN") != 0) {
        Summary("%s\t", tags.ReleaseTag);
    } else {
        Summary("%d\t", static_cast<int>(version.Build & 0xFFFF));
    }
    Summary("%s\t%d\t", Get_Vendor_Name(), static_cast<int>(Info.ClockSpeed));
    // Adds one to the truncated MiB count: 535,000,000 bytes gives 510 + 1 = 511.
    Summary("%d\t", static_cast<int>((Info.Memory.TotalPhysical >> 20) + 1));
    Summary("%x\t%x\t", Info.FeatureBits, Info.ExtendedFeatureBits);
}
