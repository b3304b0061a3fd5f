/*
 * Binds processor detection's system reads to the running machine. Machine fills a
 * SystemQueryStruct with functions for CPUID presence, the two clocks, memory from sysinfo and the
 * address-space limit, the uname version and the time-zone bias. Version_From_Uname turns the
 * kernel release into a major, a minor and a packed build.
 */
#include "foundation/processor/system_query.h"

#include "foundation/threads/millisecond_clock.h"
#include "win32/runtime/crt.h"
#include "win32/system/cpuid.h"
#include "win32/system/time.h"

#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace system_query {
namespace {

bool Machine_Has_CPUID() {
#if defined(__x86_64__)
    return true;
#elif defined(__i386__)
    // On 32-bit x86, a highest basic leaf of zero means CPUID gives nothing; 64-bit x86 always has
    // it.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

MemoryFiguresStruct Machine_Memory() {
    MemoryFiguresStruct figures;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        return figures;
    }
    // mem_unit scales the counts to bytes; a zero unit is taken as 1.
    const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    figures.TotalPhysical = Clamp_32(info.totalram * unit);
    figures.AvailablePhysical = Clamp_32((info.freeram + info.bufferram) * unit);
    figures.TotalPageFile = Clamp_32((info.totalram + info.totalswap) * unit);
    figures.AvailablePageFile = Clamp_32((info.freeram + info.bufferram + info.freeswap) * unit);
    // The address space a process may use.
    struct rlimit limit {};
    uint64_t address_space = UINT64_MAX;
    // When getrlimit fails or sets no limit, the full 64-bit space is assumed, which clamps to
    // 0xFFFFFFFF.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        address_space = limit.rlim_cur;
    }
    figures.TotalVirtual = Clamp_32(address_space);
    // Nothing else is read for the free figure, so it equals the total.
    figures.AvailableVirtual = figures.TotalVirtual;
    return figures;
}

OSVersionStruct Machine_Version() {
    struct utsname names {};
    if (uname(&names) != 0) {
        return Version_From_Uname("Linux", "", "");
    }
    return Version_From_Uname(names.sysname, names.release, names.version);
}

int32_t Machine_Time_Zone_Bias() {
    // tzset sets timezone before it is read; 18000 seconds west becomes a bias of 300 minutes.
    tzset();
    // Standard time, seconds west of UTC.
    return static_cast<int32_t>(timezone / 60);
}

// Leading decimal number of the text; the text is advanced past it and one following '.'.
uint32_t Take_Number(const char*& text) {
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        // Each part saturates at 0xFFFFFF, so a long digit run cannot overflow.
        if (value > 0xFFFFFF) {
            value = 0xFFFFFF;
        }
        ++text;
    }
    if (*text == '.') {
        ++text;
    }
    return value;
}

} // namespace

uint32_t Clamp_32(uint64_t value) {
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

OSVersionStruct Version_From_Uname(const char* system, const char* release, const char* version) {
    OSVersionStruct result;
    const char* cursor = release != nullptr ? release : "";
    const uint32_t major = Take_Number(cursor);
    const uint32_t minor = Take_Number(cursor);
    const uint32_t patch = Take_Number(cursor);
    result.Major = major;
    result.Minor = minor;
    // For example, release "5.15.0-91" gives 5, 15 and 0, since '-' ends the third number, so
    // build is 0x050F0000.
    result.Build = (major & 0xFF) << 24 | (minor & 0xFF) << 16 | (patch & 0xFFFF);
    result.PlatformId = PLATFORM_ID_LINUX;
    crt::Snprintf(result.ServicePack, sizeof(result.ServicePack), "%s %s %s",
                  system != nullptr ? system : "", release != nullptr ? release : "",
                  version != nullptr ? version : "");
    // The last byte is set to zero again so that a cut-off text still ends inside the array.
    result.ServicePack[sizeof(result.ServicePack) - 1] = '\0';
    return result;
}

SystemQueryStruct Machine() {
    SystemQueryStruct query;
    query.Has_CPUID = Machine_Has_CPUID;
    query.Read_Time_Stamp = [] { return win32::Read_Time_Stamp_Counter(); };
    query.Get_Milliseconds = [] { return MillisecondClockClass::Get_Milliseconds(); };
    query.Get_Memory = Machine_Memory;
    query.Get_Version = Machine_Version;
    query.Get_Time_Zone_Bias = Machine_Time_Zone_Bias;
    return query;
}

} // namespace system_query
