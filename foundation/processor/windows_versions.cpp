/*
 * Maps a version as reported for Windows to the OS and release tags of the machine summary. On
 * platform 1 the build is split into a high byte, a middle byte and the low 16 bits and looked up
 * in the 9x build table, falling back to a tag chosen by the minor. On platform 2 only the major
 * and minor count. Any other platform id, PLATFORM_ID_LINUX among them, gives UNKNOWN for both
 * tags.
 */
#include "foundation/processor/windows_versions.h"

#include <iterator>

namespace windows_versions {
namespace {

constexpr uint32_t PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t PLATFORM_WIN32_NT = 2;

// Every row has major version 4 and build high byte 4.
struct BuildRow {
    const char* OSTag;
    const char* ReleaseTag;
    // A row matches only when the version minor equals Minor, bits 16 to 23 of the build equal
    // BuildMiddle and the low 16 bits equal BuildLow.
    uint32_t Minor;
    uint32_t BuildMiddle;
    uint32_t BuildLow;
};

// Searched front to back; the first row matching every key gives both tags, so row order decides
// between equal keys.
constexpr BuildRow BUILDS[] = {
    {"WIN95", "FINAL", 0, 0, 950},      {"WIN95", "A", 0, 0, 951},
    {"WIN95", "B20OEM", 0, 0, 1111},    {"WIN95", "B20UPD", 0, 3, 1212},
    {"WIN95", "B21OEM", 1, 1, 971},     {"WIN95", "C25OEM", 0, 3, 1214},
    {"WIN98", "BETAPRD", 10, 10, 1351}, {"WIN98", "BETADR", 10, 10, 1358},
    {"WIN98", "BETAE", 10, 10, 1378},   {"WIN98", "BETAE", 10, 10, 1410},
    {"WIN98", "BETAE", 10, 10, 1423},   {"WIN98", "BETA1", 10, 10, 1500},
    {"WIN98", "BETA1", 10, 10, 1508},   {"WIN98", "BETA1", 10, 10, 1511},
    {"WIN98", "BETA1", 10, 10, 1525},   {"WIN98", "BETA1", 10, 10, 1535},
    {"WIN98", "BETA1", 10, 10, 1538},   {"WIN98", "BETA1", 10, 10, 1543},
    {"WIN98", "BETA2", 10, 10, 1544},   {"WIN98", "BETA2", 10, 10, 1546},
    {"WIN98", "BETA2", 10, 10, 1550},   {"WIN98", "BETA2", 10, 10, 1559},
    {"WIN98", "BETA2", 10, 10, 1564},   {"WIN98", "BETA2", 10, 10, 1569},
    {"WIN98", "BETA2", 10, 10, 1577},   {"WIN98", "BETA2", 10, 10, 1581},
    {"WIN98", "BETA2", 10, 10, 1593},   {"WIN98", "BETA2", 10, 10, 1599},
    {"WIN98", "BETA3", 10, 10, 1602},   {"WIN98", "BETA3", 10, 10, 1605},
    {"WIN98", "BETA3", 10, 10, 1614},   {"WIN98", "BETA3", 10, 10, 1619},
    {"WIN98", "BETA3", 10, 10, 1624},   {"WIN98", "BETA3", 10, 10, 1629},
    {"WIN98", "BETA3", 10, 10, 1633},   {"WIN98", "BETA3", 10, 10, 1650},
    {"WIN98", "BETA3", 10, 10, 1650},   {"WIN98", "BETA3", 10, 10, 1650},
    {"WIN98", "BETA3", 10, 10, 1666},   {"WIN98", "BETA3", 10, 10, 1671},
    {"WIN98", "BETA3", 10, 10, 1677},   {"WIN98", "BETA3", 10, 10, 1681},
    {"WIN98", "BETA3", 10, 10, 1687},   {"WIN98", "RC0", 10, 10, 1691},
    {"WIN98", "RC0", 10, 10, 1702},     {"WIN98", "RC0", 10, 10, 1708},
    {"WIN98", "RC0", 10, 10, 1713},     {"WIN98", "RC1", 10, 10, 1721},
    {"WIN98", "RC2", 10, 10, 1723},     {"WIN98", "RC2", 10, 10, 1726},
    {"WIN98", "RC3", 10, 10, 1900},     {"WIN98", "RC4", 10, 10, 1900},
    {"WIN98", "RC5", 10, 10, 1998},     {"WIN98", "FINAL", 10, 10, 1998},
    {"WIN98", "SP1B1", 10, 10, 2088},   {"WIN98", "OSR1B1", 10, 10, 2106},
    {"WIN98", "OSR1B1", 10, 10, 2120},  {"WIN98", "OSR1B1", 10, 10, 2126},
    {"WIN98", "OSR1B1", 10, 10, 2131},  {"WIN98", "SP1B2", 10, 10, 2150},
    {"WIN98", "SP1B2", 10, 10, 2150},   {"WIN98", "SP1", 10, 10, 2000},
    {"WIN98", "OSR1B2", 10, 10, 2174},  {"WIN98", "SERC1", 10, 10, 2183},
    {"WIN98", "SERC2", 10, 10, 2185},   {"WIN98", "SE", 10, 10, 2222},
    {"WINME", "MEBDR1", 90, 90, 2332},  {"WINME", "MEBDR2", 90, 90, 2348},
    {"WINME", "MEBDR3", 90, 90, 2358},  {"WINME", "MEBDR4", 90, 90, 2363},
    {"WINME", "MEEB", 90, 90, 2368},    {"WINME", "MEEB", 90, 90, 2374},
    {"WINME", "MEB1", 90, 90, 2380},    {"WINME", "MEB1", 90, 90, 2394},
    {"WINME", "MEB1", 90, 90, 2399},    {"WINME", "MEB1", 90, 90, 2404},
    {"WINME", "MEB1", 90, 90, 2410},    {"WINME", "MEB1", 90, 90, 2416},
    {"WINME", "MEB1", 90, 90, 2419},    {"WINME", "MEB2", 90, 90, 2429},
    {"WINME", "MEB2", 90, 90, 2434},    {"WINME", "MEB2", 90, 90, 2443},
    {"WINME", "MEB2", 90, 90, 2447},    {"WINME", "MEB2", 90, 90, 2455},
    {"WINME", "MEB2", 90, 90, 2460},    {"WINME", "MEB2", 90, 90, 2465},
    {"WINME", "MEB2", 90, 90, 2470},    {"WINME", "MEB2", 90, 90, 2474},
    {"WINME", "MEB2", 90, 90, 2481},    {"WINME", "MEB2", 90, 90, 2487},
    {"WINME", "MEB2", 90, 90, 2491},    {"WINME", "MEB3", 90, 90, 2499},
    {"WINME", "MEB3", 90, 90, 2499},    {"WINME", "MEB3", 90, 90, 2509},
    {"WINME", "MEB3", 90, 90, 2513},    {"WINME", "MEB3", 90, 90, 2516},
    {"WINME", "RC0", 90, 90, 2525},     {"WINME", "RC1", 90, 90, 2525},
    {"WINME", "RC2", 90, 90, 2535},     {"WINME", "FINAL", 90, 90, 3000},
};

} // namespace

TagsStruct Get_Tags(uint32_t platform_id, uint32_t major, uint32_t minor, uint32_t build) {
    // For example, build 0x040304BC splits into high 4, middle 3 and low 1212, which with major 4
    // and minor 0 matches WIN95 B20UPD.
    const uint32_t high = build >> 24;
    const uint32_t middle = (build >> 16) & 0xFF;
    const uint32_t low = build & 0xFFFF;
    if (platform_id == PLATFORM_WIN32_WINDOWS) {
        for (const BuildRow& row : BUILDS) {
            // The minor and the middle byte are checked separately because they need not agree:
            // B20UPD has minor 0 with middle 3.
            if (major == 4 && row.Minor == minor && high == 4 && row.BuildMiddle == middle &&
                row.BuildLow == low) {
                return {row.OSTag, row.ReleaseTag};
            }
        }
        // When no row matched, a major of 4 still gets an OS tag from the minor alone, with
        // release UNKNOWN; other majors on platform 1 fall through to the final return.
        if (major == 4) {
            switch (minor) {
            case 0:
                return {"WIN95", "UNKNOWN"};
            case 10:
                return {"WIN98", "UNKNOWN"};
            case 90:
                return {"WINME", "UNKNOWN"};
            default:
                return {"WIN9X", "UNKNOWN"};
            }
        }
    } else if (platform_id == PLATFORM_WIN32_NT) {
        // The NT family has no build table, so the build is ignored, the release is always UNKNOWN
        // and major 4 is WINNT whatever the minor.
        if (major == 4) {
            return {"WINNT", "UNKNOWN"};
        }
        if (major == 5) {
            switch (minor) {
            case 0:
                return {"WIN2K", "UNKNOWN"};
            case 1:
                return {"WINXP", "UNKNOWN"};
            // Any other minor under major 5 is WINXX; NT majors other than 4 and 5 fall through.
            default:
                return {"WINXX", "UNKNOWN"};
            }
        }
    }
    // Reached for platform ids other than 1 and 2, and for majors without a case on either.
    return {"UNKNOWN", "UNKNOWN"};
}

int Build_Table_Size() {
    // std::size counts the rows at compile time, so the figure follows the table as it is edited.
    return static_cast<int>(std::size(BUILDS));
}

} // namespace windows_versions
