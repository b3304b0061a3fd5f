#pragma once
// What processor detection reads from the system besides CPUID: the presence of CPUID, the
// clocks, the memory figures, the version and the time zone. Tests replace it.

#include <cstdint>
#include <functional>

struct MemoryFiguresStruct {
    // Bytes, each clamped to 0xFFFFFFFF.
    uint32_t TotalPhysical = 0;
    uint32_t AvailablePhysical = 0;
    uint32_t TotalPageFile = 0;
    uint32_t AvailablePageFile = 0;
    uint32_t TotalVirtual = 0;
    uint32_t AvailableVirtual = 0;
};

struct OSVersionStruct {
    uint32_t Major = 0;
    uint32_t Minor = 0;
    uint32_t Build = 0;
    uint32_t PlatformId = 0;
    char ServicePack[128] = {};
};

// Platform id of this system: outside the Windows ids 0 to 2, so the texts name no Windows.
constexpr uint32_t PLATFORM_ID_LINUX = 0x4C;

struct SystemQueryStruct {
    std::function<bool()> Has_CPUID;
    std::function<uint64_t()> Read_Time_Stamp;
    std::function<uint32_t()> Get_Milliseconds;
    std::function<MemoryFiguresStruct()> Get_Memory;
    std::function<OSVersionStruct()> Get_Version;
    // Minutes, UTC = local time + bias.
    std::function<int32_t()> Get_Time_Zone_Bias;
};

namespace system_query {

// The machine itself.
SystemQueryStruct Machine();

// Kernel version as the OS version stand-in: major and minor of the release, build
// (major << 24 | minor << 16 | patch), platform PLATFORM_ID_LINUX, and the system name, release
// and version as the service-pack text. Exposed for tests.
OSVersionStruct Version_From_Uname(const char* system, const char* release, const char* version);

uint32_t Clamp_32(uint64_t value);

} // namespace system_query
