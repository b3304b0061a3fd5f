#pragma once
// The fixed tables of processor detection: vendors, Intel model names, cache descriptors.

#include <cstdint>

namespace processor_tables {

enum VendorCode : int {
    VENDOR_UNKNOWN = 0,
    VENDOR_INTEL = 1,
    VENDOR_UMC = 2,
    VENDOR_AMD = 3,
    VENDOR_CYRIX = 4,
    VENDOR_NEXGEN = 5,
    VENDOR_VIA = 6,
    VENDOR_RISE = 7,
    VENDOR_TRANSMETA = 8,
};

struct CacheStruct {
    uint32_t Size = 0;     // bytes (trace cache: thousands of micro-operations x 1024)
    uint32_t LineSize = 0; // bytes
    uint32_t Ways = 0;     // 255 = fully associative
};

struct CachesStruct {
    CacheStruct L1Data;
    CacheStruct L1Instruction;
    CacheStruct L1Trace;
    CacheStruct L2;
};

// Vendor code of a CPUID vendor identification (compared ignoring case), 0 when unknown.
int Identify_Vendor(const char* identification);
// Display name of a vendor code; "<Unknown>" outside the table.
const char* Get_Vendor_Name(int vendor_code);

// Index 0..29 into the Intel model names.
int Intel_Model_Index(int family, int model, int processor_type, uint32_t l2_size,
                      uint32_t brand_index);
// "<UNKNOWN>" for 0 and anything outside the table.
const char* Intel_Model_Name(int index);

// One descriptor byte of CPUID leaf 2 applied to the caches; bytes outside the table change
// nothing.
void Apply_Cache_Descriptor(uint8_t descriptor, bool intel_family_15, CachesStruct& caches);
// The four results of CPUID leaf 2 (the first one's low byte already checked to be 1).
void Apply_Cache_Descriptors(const uint32_t results[4], bool intel_family_15, CachesStruct& caches);
// The extended leaves: 0x80000005 results 3 and 4 give L1 data and instruction, 0x80000006
// result 3 gives L2.
void Apply_Extended_L1(uint32_t data_result, uint32_t instruction_result, CachesStruct& caches);
void Apply_Extended_L2(uint32_t l2_result, CachesStruct& caches);

} // namespace processor_tables
