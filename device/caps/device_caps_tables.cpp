/*
 * Holds tables that turn PCI vendor and device ids into vendor indices, chip indices and display
 * names, and judges driver builds per vendor. Each vendor with chips has a name array indexed by
 * chip number, where index 0 is that vendor's unknown name, and a list of inclusive id ranges
 * mapping to chip numbers. VENDOR_NAMES and CHIP_TABLES are both indexed by vendor value, so their
 * order has to follow the vendor enumeration. Every lookup is a linear scan in which the first
 * matching entry wins.
 */
#include "device/caps/device_caps_tables.h"

#include "win32/runtime/crt.h"

namespace {

struct VendorIdEntry {
    uint32_t Id;
    int Vendor;
};

// Indexed by vendor value, so entry 9 is CirrusLogic and 10 is Rendition. A missing initializer
// would leave a null name.
constexpr const char* VENDOR_NAMES[VENDOR_COUNT] = {
    "Unknown", "NVidia", "ATI",    "Intel",       "S3",        "PowerVR",
    "Matrox",  "3Dfx",   "3DLabs", "CirrusLogic", "Rendition",
};

// Several ids can map to one vendor. NVidia and 3Dfx each have three.
constexpr VendorIdEntry VENDOR_IDS[] = {
    {0x10DE, VENDOR_NVIDIA},  {0x12D2, VENDOR_NVIDIA}, {0x14AF, VENDOR_NVIDIA},
    {0x1002, VENDOR_ATI},     {0x8086, VENDOR_INTEL},  {0x5333, VENDOR_S3},
    {0x104A, VENDOR_POWERVR}, {0x102B, VENDOR_MATROX}, {0x121A, VENDOR_3DFX},
    {0x109D, VENDOR_3DFX},    {0x1142, VENDOR_3DFX},   {0x104C, VENDOR_3DLABS},
    {0x3D3D, VENDOR_3DLABS},
};

// NVidia
constexpr const char* NVIDIA_NAMES[] = {
    "Unknown NVidia device",
    "GeForce3",
    "Quadro2 PRO",
    "GeForce2 Go",
    "GeForce2 ULTRA",
    "GeForce2 GTS",
    "Quadro",
    "GeForce DDR",
    "GeForce 256",
    "TNT2 Aladdin",
    "TNT2",
    "TNT2 ULTRA",
    "TNT2 Vanta",
    "TNT2 M64",
    "TNT",
    "RIVA 128",
    "TNT Vanta",
    "NV1",
    "GeForce2 MX",
    "GeForce4 Ti 4600",
    "GeForce4 Ti 4400",
    "GeForce4 Ti",
    "GeForce4 Ti 4200",
    "GeForce4 MX 460",
    "GeForce4 MX 440",
    "GeForce4 MX 420",
    "GeForce4",
    "GeForce4 Go 440",
    "GeForce4 Go 420",
    "GeForce4 Go 420 32M",
    "GeForce4 Go 440 64M",
    "GeForce4 Go",
    "GeForce3 Ti 500",
    "GeForce3 Ti 200",
    "GeForce2 Integrated",
    "GeForce2 Ti",
    "Quadro2 MXR//EX//GO",
    "GeFORCE2_MX 100//200",
    "GeFORCE2_MX 400",
    "Quadro DCC",
};

// Each entry is an inclusive range of first id, last id, then chip number. One chip can have
// several entries; for example, ids 0x0100 and 0x5020 both give chip 8, "GeForce 256".
constexpr DeviceChipIdRange NVIDIA_IDS[] = {
    {0x0200, 0x0200, 1},  {0x0153, 0x0153, 2},  {0x0112, 0x0112, 3},  {0x0152, 0x0152, 4},
    {0x0150, 0x0150, 5},  {0x0103, 0x0103, 6},  {0x0101, 0x0101, 7},  {0x0100, 0x0100, 8},
    {0x5020, 0x5020, 8},  {0x00A0, 0x00A0, 9},  {0x0028, 0x0028, 10}, {0x5810, 0x5810, 10},
    {0x0029, 0x0029, 11}, {0x5820, 0x5820, 11}, {0x002C, 0x002C, 12}, {0x002D, 0x002D, 13},
    {0x4D20, 0x4D20, 13}, {0x5620, 0x5620, 13}, {0x0020, 0x0020, 14}, {0x0018, 0x0019, 15},
    {0x5008, 0x5008, 16}, {0x0008, 0x0008, 17}, {0x0250, 0x0250, 19}, {0x0251, 0x0251, 20},
    {0x0252, 0x0252, 21}, {0x0253, 0x0253, 22}, {0x0170, 0x0170, 23}, {0x0171, 0x0171, 24},
    {0x0172, 0x0172, 25}, {0x0173, 0x0173, 26}, {0x0174, 0x0174, 27}, {0x0175, 0x0175, 28},
    {0x0176, 0x0176, 29}, {0x0179, 0x0179, 30}, {0x0178, 0x0178, 31}, {0x0202, 0x0202, 32},
    {0x0201, 0x0201, 33}, {0x01A0, 0x01A0, 34}, {0x0151, 0x0151, 35}, {0x0113, 0x0113, 36},
    {0x0111, 0x0111, 37}, {0x0110, 0x0110, 38}, {0x0203, 0x0203, 39},
};

// ATI
constexpr const char* ATI_NAMES[] = {
    "Unknown ATI Device",
    "Rage II",
    "Rage II+",
    "Rage IIc PCI",
    "Rage IIc AGP",
    "Rage 128 Mobility",
    "Rage 128 Mobility M3",
    "Rage 128 Mobility M4",
    "Rage 128 PRO ULTRA",
    "Rage 128 4X",
    "Rage 128 PRO GL",
    "Rage 128 PRO VR",
    "Rage 128 GL",
    "Rage 128 VR",
    "Rage PRO",
    "Rage PRO Mobility",
    "Mobility Radeon",
    "Mobility Radeon VE(M6)",
    "Radeon VE",
    "Radeon DDR",
    "Radeon",
    "Mobility R7500",
    "R7500",
    "R8500",
};

// Ranges span several ids here. For example, device id 0x5043 falls in 0x5041 to 0x5046 and gives
// chip 10, "Rage 128 PRO GL".
constexpr DeviceChipIdRange ATI_IDS[] = {
    {0x4754, 0x4754, 1},  {0x4755, 0x4755, 2},  {0x4756, 0x4756, 3},  {0x5656, 0x5656, 3},
    {0x4757, 0x4757, 4},  {0x4759, 0x4759, 4},  {0x475A, 0x475A, 4},  {0x4C45, 0x4C46, 6},
    {0x4D46, 0x4D46, 7},  {0x4D4C, 0x4D4C, 7},  {0x5446, 0x5446, 8},  {0x544C, 0x544C, 8},
    {0x5452, 0x5455, 8},  {0x534E, 0x534E, 9},  {0x5041, 0x5046, 10}, {0x5047, 0x5058, 11},
    {0x5245, 0x5246, 12}, {0x534B, 0x534D, 12}, {0x524B, 0x524C, 13}, {0x5345, 0x5347, 13},
    {0x4742, 0x4742, 14}, {0x4744, 0x4744, 14}, {0x4749, 0x4749, 14}, {0x474C, 0x4750, 14},
    {0x4752, 0x4752, 14}, {0x4C42, 0x4C42, 15}, {0x4C49, 0x4C49, 15}, {0x4C4D, 0x4C4D, 15},
    {0x4C50, 0x4C50, 15}, {0x4C52, 0x4C52, 15}, {0x4C59, 0x4C5A, 17}, {0x5159, 0x515A, 18},
    {0x5144, 0x5147, 19}, {0x4C57, 0x4C57, 21}, {0x5157, 0x5157, 22}, {0x514C, 0x514C, 23},
    {0x514E, 0x514F, 23},
};

// Intel
constexpr const char* INTEL_NAMES[] = {"Unknown Intel Device", "i810", "i810e", "i815"};
constexpr DeviceChipIdRange INTEL_IDS[] = {
    {0x7123, 0x7123, 1},
    {0x7121, 0x7121, 2},
    {0x1132, 0x1132, 3},
};

// S3
constexpr const char* S3_NAMES[] = {"Unknown S3 Device", "Savage MX", "Savage 4", "Savage 200"};
constexpr DeviceChipIdRange S3_IDS[] = {
    {0x8C10, 0x8C10, 1},
    {0x8A22, 0x8A22, 2},
    {0x9102, 0x9102, 3},
};

// PowerVR
constexpr const char* POWERVR_NAMES[] = {"Unknown PowerVR Device", "Kyro"};
constexpr DeviceChipIdRange POWERVR_IDS[] = {{0x0010, 0x0010, 1}};

// Matrox
constexpr const char* MATROX_NAMES[] = {
    "Unknown Matrox Device",
    "G550",
    "G400",
    "G200 AGP",
    "G200 PCI",
    "G100 PCI",
    "G100 AGP",
    "Millennium II AGP",
    "Millennium II PCI",
    "Mystique",
    "Millennium",
    "Parhelia",
    "Parhelia AGP 8X",
};
constexpr DeviceChipIdRange MATROX_IDS[] = {
    {0x2527, 0x2527, 1}, {0x0525, 0x0525, 2},  {0x0521, 0x0521, 3},  {0x0520, 0x0520, 4},
    {0x1000, 0x1000, 5}, {0x1001, 0x1001, 6},  {0x051F, 0x051F, 7},  {0x051B, 0x051B, 8},
    {0x051A, 0x051A, 9}, {0x0519, 0x0519, 10}, {0x0527, 0x0527, 11}, {0x0528, 0x0528, 12},
};

// 3Dfx
constexpr const char* TDFX_NAMES[] = {
    "Unknown 3Dfx Device", "Voodoo 5500 AGP", "Voodoo 3", "Banshee", "Voodoo 2",
    "Voodoo Graphics",     "Voodoo Rush",
};
constexpr DeviceChipIdRange TDFX_IDS[] = {
    {0x0009, 0x0009, 1}, {0x0005, 0x0005, 2}, {0x0003, 0x0003, 3}, {0x0002, 0x0002, 4},
    {0x0001, 0x0001, 5}, {0x643D, 0x643D, 6}, {0x8626, 0x8626, 6},
};

// 3DLabs
constexpr const char* TDLABS_NAMES[] = {
    "Unknown 3DLabs Device",
    "Permedia",
    "300SX",
    "500TX",
    "Delta",
    "MX",
    "Gamma",
    "Permedia2S (ST)",
    "Permedia3",
    "R3",
    "Permedia4",
    "R4",
    "G2",
    "Oxygen VX1",
    "TI P1",
    "Permedia2",
};
constexpr DeviceChipIdRange TDLABS_IDS[] = {
    {0x0004, 0x0004, 1},  {0x0001, 0x0001, 2},  {0x0002, 0x0002, 3},  {0x0003, 0x0003, 4},
    {0x0006, 0x0006, 5},  {0x0008, 0x0008, 6},  {0x0009, 0x0009, 7},  {0x000A, 0x000A, 8},
    {0x000B, 0x000B, 9},  {0x000C, 0x000C, 10}, {0x000D, 0x000D, 11}, {0x000E, 0x000E, 12},
    {0x4C59, 0x4C59, 13}, {0x3D04, 0x3D04, 14}, {0x0007, 0x0007, 15}, {0x3D07, 0x3D07, 15},
};

// Both counts are deduced from the array sizes, so a table's counts cannot drift from its arrays.
template <int N, int M>
constexpr DeviceChipTable Make_Table(const char* const (&names)[N],
                                     const DeviceChipIdRange (&ids)[M]) {
    return DeviceChipTable{names, N, ids, M};
}

// Slots with null names, for unknown, CirrusLogic and Rendition, make Get_Chip_Table return null.
// Those vendors always get chip 0 and the name "Unknown".
constexpr DeviceChipTable CHIP_TABLES[VENDOR_COUNT] = {
    {nullptr, 0, nullptr, 0},
    Make_Table(NVIDIA_NAMES, NVIDIA_IDS),
    Make_Table(ATI_NAMES, ATI_IDS),
    Make_Table(INTEL_NAMES, INTEL_IDS),
    Make_Table(S3_NAMES, S3_IDS),
    Make_Table(POWERVR_NAMES, POWERVR_IDS),
    Make_Table(MATROX_NAMES, MATROX_IDS),
    Make_Table(TDFX_NAMES, TDFX_IDS),
    Make_Table(TDLABS_NAMES, TDLABS_IDS),
    {nullptr, 0, nullptr, 0},
    {nullptr, 0, nullptr, 0},
};

// Compares the whole file name without regard to case. A null driver name never matches.
bool Is_Driver(const char* driver_name, const char* file) {
    return driver_name != nullptr && crt::Stricmp(driver_name, file) == 0;
}

bool Is_One_Of(int build, const int* builds, int count) {
    for (int i = 0; i < count; ++i) {
        if (builds[i] == build) {
            return true;
        }
    }
    return false;
}

// Judged by driver file name first, then by build. Under nv4_disp.dll or nvdd32.dll, the bad list
// is checked before the good list and before the 2000 cut-off. So build 2311 is bad, 2181 is OK,
// 1500 is bad and 2500 is unknown.
int NVidia_Driver_Status(const char* driver_name, int build) {
    static constexpr int BAD_BUILDS[] = {618,  625,  634,  635,  649,  650, 1101,
                                         1240, 1241, 1260, 1410, 1440, 2311};
    static constexpr int OK_BUILDS[] = {2181, 2183, 2240};
    if (Is_Driver(driver_name, "nv4.dll")) {
        return build == 327 ? DRIVER_STATUS_BAD : DRIVER_STATUS_UNKNOWN;
    }
    if (Is_Driver(driver_name, "nv4_disp.dll") || Is_Driver(driver_name, "nvdd32.dll")) {
        // The counts passed here equal the sizes of the two arrays above.
        if (Is_One_Of(build, BAD_BUILDS, 13)) {
            return DRIVER_STATUS_BAD;
        }
        if (Is_One_Of(build, OK_BUILDS, 3)) {
            return DRIVER_STATUS_OK;
        }
        return build < 2000 ? DRIVER_STATUS_BAD : DRIVER_STATUS_UNKNOWN;
    }
    if (Is_Driver(driver_name, "egdad.dll")) {
        return build == 312 ? DRIVER_STATUS_OK : DRIVER_STATUS_UNKNOWN;
    }
    if (Is_Driver(driver_name, "egliid.dll")) {
        return build == 172 ? DRIVER_STATUS_OK : DRIVER_STATUS_UNKNOWN;
    }
    return DRIVER_STATUS_UNKNOWN;
}

// Only ati2dvag.dll has bad builds. atid32ae.dll is OK only at build 1010; every other combination
// is unknown.
int ATI_Driver_Status(const char* driver_name, int build) {
    if (Is_Driver(driver_name, "ati2dvag.dll")) {
        if (build == 3063 || build == 3273 || build == 3276) {
            return DRIVER_STATUS_BAD;
        }
        if (build == 3281) {
            return DRIVER_STATUS_OK;
        }
        return DRIVER_STATUS_UNKNOWN;
    }
    if (Is_Driver(driver_name, "atid32ae.dll") && build == 1010) {
        return DRIVER_STATUS_OK;
    }
    // "ati3drai.dll" build 1119 and every other ATI driver stay unknown.
    return DRIVER_STATUS_UNKNOWN;
}

} // namespace

namespace DeviceCapsTables {

// The id table is searched first. For an id not in it, a driver name beginning with '3' still
// gives 3Dfx, and anything else is unknown.
int Get_Vendor(uint32_t vendor_id, const char* driver_name) {
    for (const VendorIdEntry& entry : VENDOR_IDS) {
        if (entry.Id == vendor_id) {
            return entry.Vendor;
        }
    }
    if (driver_name != nullptr && driver_name[0] == '3') {
        return VENDOR_3DFX;
    }
    return VENDOR_UNKNOWN;
}

// An out-of-range vendor gets the "Unknown" name rather than indexing past the array.
const char* Get_Vendor_Name(int vendor) {
    return (vendor >= 0 && vendor < VENDOR_COUNT) ? VENDOR_NAMES[vendor] : VENDOR_NAMES[0];
}

const DeviceChipTable* Get_Chip_Table(int vendor) {
    if (vendor < 0 || vendor >= VENDOR_COUNT || CHIP_TABLES[vendor].Names == nullptr) {
        return nullptr;
    }
    return &CHIP_TABLES[vendor];
}

// Ranges are inclusive on both ends. The first matching range in table order wins, and 0 means no
// table or no match.
int Get_Chip(int vendor, uint32_t device_id) {
    const DeviceChipTable* table = Get_Chip_Table(vendor);
    if (table == nullptr) {
        return 0;
    }
    for (int i = 0; i < table->Range_Count; ++i) {
        const DeviceChipIdRange& range = table->Ranges[i];
        if (device_id >= range.First && device_id <= range.Last) {
            return range.Chip;
        }
    }
    return 0;
}

// Chip 0 within range gives the vendor's own unknown name. A chip outside the name array, or a
// vendor without a table, gives plain "Unknown".
const char* Get_Chip_Name(int vendor, int chip) {
    const DeviceChipTable* table = Get_Chip_Table(vendor);
    if (table == nullptr || chip < 0 || chip >= table->Name_Count) {
        return "Unknown";
    }
    return table->Names[chip];
}

int Get_Driver_Status(int vendor, const char* driver_name, int build) {
    switch (vendor) {
    case VENDOR_NVIDIA:
        return NVidia_Driver_Status(driver_name, build);
    case VENDOR_ATI:
        return ATI_Driver_Status(driver_name, build);
    case VENDOR_3DFX:
        // Every 3Dfx driver counts as bad, whatever its name or build.
        return DRIVER_STATUS_BAD;
    default:
        // PowerVR's "pmx2hal.dll" is known and unknown alike.
        return DRIVER_STATUS_UNKNOWN;
    }
}

// Any value other than the three named statuses, including unknown, maps to the Unknown line.
const char* Get_Driver_Status_Line(int status) {
    switch (status) {
    case DRIVER_STATUS_GOOD:
        return "Driver version status: Good\r\n";
    case DRIVER_STATUS_OK:
        return "Driver version status: OK (No known problems)\r\n";
    case DRIVER_STATUS_BAD:
        return "Driver version status: Bad (Driver update recommended)\r\n";
    default:
        return "Driver version status: Unknown\r\n";
    }
}

} // namespace DeviceCapsTables
