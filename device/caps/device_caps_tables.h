#pragma once
// Display-card identification: the vendor table, one chip table per vendor and the driver-version
// rules. Pure look-ups over the PCI ids and the driver file name; DeviceCapsClass uses them.

#include <cstdint>

enum DeviceVendorType : int {
    VENDOR_UNKNOWN = 0,
    VENDOR_NVIDIA,
    VENDOR_ATI,
    VENDOR_INTEL,
    VENDOR_S3,
    VENDOR_POWERVR,
    VENDOR_MATROX,
    VENDOR_3DFX,
    VENDOR_3DLABS,
    VENDOR_CIRRUSLOGIC,
    VENDOR_RENDITION,
    VENDOR_COUNT
};

enum DriverStatusType : int {
    DRIVER_STATUS_UNKNOWN = 0,
    DRIVER_STATUS_GOOD = 1,
    DRIVER_STATUS_OK = 2,
    DRIVER_STATUS_BAD = 3
};

// One range of PCI device ids that selects a chip of a vendor's table (first..last inclusive).
struct DeviceChipIdRange {
    uint16_t First;
    uint16_t Last;
    int Chip;
};

// One vendor's chip table: names by chip index and the id ranges that select them.
struct DeviceChipTable {
    const char* const* Names;
    int Name_Count;
    const DeviceChipIdRange* Ranges;
    int Range_Count;
};

namespace DeviceCapsTables {

// Vendor index for a PCI vendor id. An id outside the table whose driver file name begins with
// '3' is taken as 3Dfx (driver_name may be null).
int Get_Vendor(uint32_t vendor_id, const char* driver_name);
const char* Get_Vendor_Name(int vendor);

// The vendor's chip table, or null for vendors without one.
const DeviceChipTable* Get_Chip_Table(int vendor);
// Chip index for a device id in the vendor's table; 0 for ids the table does not list.
int Get_Chip(int vendor, uint32_t device_id);
// The chip's name; "Unknown" for vendors without a table or an index outside it.
const char* Get_Chip_Name(int vendor, int chip);

// Driver status from the vendor, the driver file name (any case) and the build number.
int Get_Driver_Status(int vendor, const char* driver_name, int build);
// The report line of a driver status, line end included.
const char* Get_Driver_Status_Line(int status);

} // namespace DeviceCapsTables
