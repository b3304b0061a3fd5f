/*
 * Tests the static lookup tables behind the caps layer: per-vendor chip tables mapping device id
 * ranges to chip indices and names, vendor-id lookup with its driver-name rule, driver-version
 * status rules and the status report lines. Every test calls DeviceCapsTables functions directly
 * on table-driven cases, with no device or adapter setup. Unlisted or out-of-range inputs are
 * checked to fall back to chip 0, a null table or an "Unknown" name.
 */
#include "device/caps/device_caps_tables.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace DeviceCapsTables;

// For each vendor with a table, every range must be ordered and point to a chip index from 1 to
// Name_Count - 1, since index 0 is the unknown entry. Every id in the range must map back to that
// chip, so two overlapping ranges with different chips cannot both pass.
TEST(DeviceChipTableTest, EveryListedIdMapsBackToItsOwnEntry) {
    for (int vendor = 0; vendor < VENDOR_COUNT; ++vendor) {
        const DeviceChipTable* table = Get_Chip_Table(vendor);
        if (table == nullptr) {
            continue;
        }
        for (int i = 0; i < table->Range_Count; ++i) {
            const DeviceChipIdRange& range = table->Ranges[i];
            ASSERT_LE(range.First, range.Last);
            ASSERT_GT(range.Chip, 0) << "vendor " << vendor;
            ASSERT_LT(range.Chip, table->Name_Count) << "vendor " << vendor;
            for (uint32_t id = range.First; id <= range.Last; ++id) {
                EXPECT_EQ(Get_Chip(vendor, id), range.Chip)
                    << Get_Vendor_Name(vendor) << " id 0x" << std::hex << id;
            }
        }
    }
}

// These names sit in the tables, but scanning all 65536 16-bit ids shows Get_Chip never returns
// their index.
TEST(DeviceChipTableTest, EntriesWithoutIdsAreNeverChosen) {
    struct NoIds {
        int Vendor;
        int Chip;
        const char* Name;
    };
    const NoIds cases[] = {
        {VENDOR_NVIDIA, 18, "GeForce2 MX"},
        {VENDOR_ATI, 5, "Rage 128 Mobility"},
        {VENDOR_ATI, 16, "Mobility Radeon"},
        {VENDOR_ATI, 20, "Radeon"},
    };
    for (const NoIds& c : cases) {
        EXPECT_STREQ(Get_Chip_Name(c.Vendor, c.Chip), c.Name);
        std::set<int> chosen;
        for (uint32_t id = 0; id <= 0xFFFF; ++id) {
            chosen.insert(Get_Chip(c.Vendor, id));
        }
        EXPECT_EQ(chosen.count(c.Chip), 0u) << c.Name;
    }
}

// Checks each table's name count, that entry 0 holds its unknown name, and that id 0xFFFF maps to
// chip 0 in every table.
TEST(DeviceChipTableTest, TableSizesAndUnknownEntries) {
    struct Size {
        int Vendor;
        int Count;
        const char* Unknown;
    };
    const Size sizes[] = {
        {VENDOR_NVIDIA, 40, "Unknown NVidia device"},  {VENDOR_ATI, 24, "Unknown ATI Device"},
        {VENDOR_INTEL, 4, "Unknown Intel Device"},     {VENDOR_S3, 4, "Unknown S3 Device"},
        {VENDOR_POWERVR, 2, "Unknown PowerVR Device"}, {VENDOR_MATROX, 13, "Unknown Matrox Device"},
        {VENDOR_3DFX, 7, "Unknown 3Dfx Device"},       {VENDOR_3DLABS, 16, "Unknown 3DLabs Device"},
    };
    for (const Size& s : sizes) {
        const DeviceChipTable* table = Get_Chip_Table(s.Vendor);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Name_Count, s.Count);
        EXPECT_STREQ(table->Names[0], s.Unknown);
        EXPECT_EQ(Get_Chip(s.Vendor, 0xFFFF), 0);
    }
    // Vendors without a table, including the out-of-range indices 99 and -1, give a null table,
    // chip 0 and the plain "Unknown" name.
    for (int vendor :
         std::initializer_list<int>{VENDOR_UNKNOWN, VENDOR_CIRRUSLOGIC, VENDOR_RENDITION, 99, -1}) {
        EXPECT_EQ(Get_Chip_Table(vendor), nullptr);
        EXPECT_EQ(Get_Chip(vendor, 0x0250), 0);
        EXPECT_STREQ(Get_Chip_Name(vendor, 0), "Unknown");
    }
    // 40 is one past the last index of the 40-name table, so the lookup falls back to "Unknown".
    EXPECT_STREQ(Get_Chip_Name(VENDOR_NVIDIA, 40), "Unknown");
}

struct ChipCase {
    int Vendor;
    uint32_t Device;
    int Chip;
    const char* Name;
};

// Ids are chosen at and just outside range ends. For example 0x5040 gives 0, 0x5041 and 0x5046
// give 10, 0x5047 and 0x5058 give 11, and 0x5059 gives 0 again. Id 0x4C59 yields different chips
// for two vendors, so lookup is per vendor. A result of 0 must name that vendor's unknown entry.
TEST(DeviceChipTableTest, ChosenChipsIncludingRangeEnds) {
    const ChipCase cases[] = {
        {VENDOR_NVIDIA, 0x0250, 19, "GeForce4 Ti 4600"},
        {VENDOR_NVIDIA, 0x0203, 39, "Quadro DCC"},
        {VENDOR_NVIDIA, 0x0019, 15, "RIVA 128"},
        {VENDOR_NVIDIA, 0x5020, 8, "GeForce 256"},
        {VENDOR_ATI, 0x5040, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x5041, 10, "Rage 128 PRO GL"},
        {VENDOR_ATI, 0x5046, 10, "Rage 128 PRO GL"},
        {VENDOR_ATI, 0x5047, 11, "Rage 128 PRO VR"},
        {VENDOR_ATI, 0x5058, 11, "Rage 128 PRO VR"},
        {VENDOR_ATI, 0x5059, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x5451, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x5455, 8, "Rage 128 PRO ULTRA"},
        {VENDOR_ATI, 0x5456, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x474B, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x4750, 14, "Rage PRO"},
        {VENDOR_ATI, 0x4751, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x5148, 0, "Unknown ATI Device"},
        {VENDOR_ATI, 0x5159, 18, "Radeon VE"},
        {VENDOR_ATI, 0x4C59, 17, "Mobility Radeon VE(M6)"},
        {VENDOR_3DLABS, 0x4C59, 13, "Oxygen VX1"},
        {VENDOR_3DLABS, 0x3D07, 15, "Permedia2"},
        {VENDOR_MATROX, 0x0528, 12, "Parhelia AGP 8X"},
        {VENDOR_3DFX, 0x8626, 6, "Voodoo Rush"},
        {VENDOR_S3, 0x8A22, 2, "Savage 4"},
        {VENDOR_POWERVR, 0x0010, 1, "Kyro"},
        {VENDOR_INTEL, 0x1132, 3, "i815"},
    };
    for (const ChipCase& c : cases) {
        int chip = Get_Chip(c.Vendor, c.Device);
        EXPECT_EQ(chip, c.Chip) << c.Name;
        EXPECT_STREQ(Get_Chip_Name(c.Vendor, chip), c.Name);
    }
}

struct VendorCase {
    uint32_t Id;
    const char* Driver;
    int Vendor;
    const char* Name;
};

// Several vendor ids can share one vendor index. An unlisted id falls back on the driver name:
// "3dfxvgl.dll" begins with '3' and gives VENDOR_3DFX, while "nv3dfx.dll" contains the same
// letters later and, like an empty or null name, gives VENDOR_UNKNOWN.
TEST(DeviceVendorTableTest, VendorIdsAndTheDriverNameRule) {
    const VendorCase cases[] = {
        {0x10DE, "nv4_disp.dll", VENDOR_NVIDIA, "NVidia"},
        {0x12D2, nullptr, VENDOR_NVIDIA, "NVidia"},
        {0x14AF, nullptr, VENDOR_NVIDIA, "NVidia"},
        {0x1002, nullptr, VENDOR_ATI, "ATI"},
        {0x8086, nullptr, VENDOR_INTEL, "Intel"},
        {0x5333, nullptr, VENDOR_S3, "S3"},
        {0x104A, nullptr, VENDOR_POWERVR, "PowerVR"},
        {0x102B, nullptr, VENDOR_MATROX, "Matrox"},
        {0x121A, nullptr, VENDOR_3DFX, "3Dfx"},
        {0x109D, nullptr, VENDOR_3DFX, "3Dfx"},
        {0x1142, nullptr, VENDOR_3DFX, "3Dfx"},
        {0x104C, nullptr, VENDOR_3DLABS, "3DLabs"},
        {0x3D3D, nullptr, VENDOR_3DLABS, "3DLabs"},
        {0x1234, "3dfxvgl.dll", VENDOR_3DFX, "3Dfx"},
        {0x1234, "nv3dfx.dll", VENDOR_UNKNOWN, "Unknown"},
        {0x1234, "", VENDOR_UNKNOWN, "Unknown"},
        {0x1234, nullptr, VENDOR_UNKNOWN, "Unknown"},
        // A known vendor keeps its own entry whatever the driver is called.
        {0x1002, "3dati.dll", VENDOR_ATI, "ATI"},
    };
    for (const VendorCase& c : cases) {
        int vendor = Get_Vendor(c.Id, c.Driver);
        EXPECT_EQ(vendor, c.Vendor) << std::hex << c.Id;
        EXPECT_STREQ(Get_Vendor_Name(vendor), c.Name);
    }
    // Vendors with no chip table still have names, while an index past the vendor list gives
    // "Unknown".
    EXPECT_STREQ(Get_Vendor_Name(VENDOR_CIRRUSLOGIC), "CirrusLogic");
    EXPECT_STREQ(Get_Vendor_Name(VENDOR_RENDITION), "Rendition");
    EXPECT_STREQ(Get_Vendor_Name(42), "Unknown");
}

struct StatusCase {
    int Vendor;
    const char* Driver;
    int Build;
    int Status;
};

// The status depends on vendor, driver file name and build, and upper-case names are recognised
// too. Boundaries are pinned on both sides, e.g. build 327 is bad and 328 unknown, 312 is OK and
// 313 unknown. Unknown vendors, unknown names, or a null name give unknown, except for
// VENDOR_3DFX, whose every case here is bad, even with a null name and build 0.
TEST(DeviceDriverStatusTest, VersionRules) {
    const StatusCase cases[] = {
        {VENDOR_NVIDIA, "nv4.dll", 327, DRIVER_STATUS_BAD},
        {VENDOR_NVIDIA, "nv4.dll", 328, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, "NV4_DISP.DLL", 2240, DRIVER_STATUS_OK},
        {VENDOR_NVIDIA, "NV4_DISP.DLL", 1999, DRIVER_STATUS_BAD},
        {VENDOR_NVIDIA, "NV4_DISP.DLL", 4000, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, "nv4_disp.dll", 618, DRIVER_STATUS_BAD},
        {VENDOR_NVIDIA, "nv4_disp.dll", 2000, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, "nv4_disp.dll", 2311, DRIVER_STATUS_BAD},
        {VENDOR_NVIDIA, "nvdd32.dll", 2181, DRIVER_STATUS_OK},
        {VENDOR_NVIDIA, "nvdd32.dll", 2183, DRIVER_STATUS_OK},
        {VENDOR_NVIDIA, "nvdd32.dll", 1440, DRIVER_STATUS_BAD},
        {VENDOR_NVIDIA, "egdad.dll", 312, DRIVER_STATUS_OK},
        {VENDOR_NVIDIA, "egdad.dll", 313, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, "egliid.dll", 172, DRIVER_STATUS_OK},
        {VENDOR_NVIDIA, "egliid.dll", 171, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, "other.dll", 100, DRIVER_STATUS_UNKNOWN},
        {VENDOR_ATI, "ati2dvag.dll", 3063, DRIVER_STATUS_BAD},
        {VENDOR_ATI, "ATI2DVAG.DLL", 3273, DRIVER_STATUS_BAD},
        {VENDOR_ATI, "ati2dvag.dll", 3276, DRIVER_STATUS_BAD},
        {VENDOR_ATI, "ati2dvag.dll", 3281, DRIVER_STATUS_OK},
        {VENDOR_ATI, "ati2dvag.dll", 3287, DRIVER_STATUS_UNKNOWN},
        {VENDOR_ATI, "ati2dvag.dll", 1000, DRIVER_STATUS_UNKNOWN},
        {VENDOR_ATI, "atid32ae.dll", 1010, DRIVER_STATUS_OK},
        {VENDOR_ATI, "atid32ae.dll", 1011, DRIVER_STATUS_UNKNOWN},
        {VENDOR_ATI, "ati3drai.dll", 1119, DRIVER_STATUS_UNKNOWN},
        {VENDOR_POWERVR, "pmx2hal.dll", 5, DRIVER_STATUS_UNKNOWN},
        {VENDOR_3DFX, "3dfxvgl.dll", 1, DRIVER_STATUS_BAD},
        {VENDOR_3DFX, nullptr, 0, DRIVER_STATUS_BAD},
        {VENDOR_MATROX, "g400d.dll", 1, DRIVER_STATUS_UNKNOWN},
        {VENDOR_UNKNOWN, "nv4.dll", 327, DRIVER_STATUS_UNKNOWN},
        {VENDOR_NVIDIA, nullptr, 327, DRIVER_STATUS_UNKNOWN},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(Get_Driver_Status(c.Vendor, c.Driver, c.Build), c.Status)
            << (c.Driver ? c.Driver : "(null)") << " " << c.Build;
    }
}

// Indices 0 to 3 select four lines, each ending in CRLF like the report's other lines; index 7
// falls back to the Unknown line.
TEST(DeviceDriverStatusTest, ReportLines) {
    EXPECT_STREQ(Get_Driver_Status_Line(0), "Driver version status: Unknown\r\n");
    EXPECT_STREQ(Get_Driver_Status_Line(1), "Driver version status: Good\r\n");
    EXPECT_STREQ(Get_Driver_Status_Line(2), "Driver version status: OK (No known problems)\r\n");
    EXPECT_STREQ(Get_Driver_Status_Line(3),
                 "Driver version status: Bad (Driver update recommended)\r\n");
    EXPECT_STREQ(Get_Driver_Status_Line(7), "Driver version status: Unknown\r\n");
}

} // namespace
