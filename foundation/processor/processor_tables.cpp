/*
 * Lookup tables and decoders behind processor detection. They map vendor strings to codes and
 * names, and Intel family, model, type, L2 size and brand index to a position in a model-name
 * table. They also turn CPUID cache results into sizes, line sizes and ways. Each function only
 * reads its arguments and, for caches, writes the record it is given. Out-of-range codes fall back
 * to the first, unknown, name.
 */
#include "foundation/processor/processor_tables.h"

#include "win32/runtime/crt.h"

#include <iterator>

namespace processor_tables {
namespace {

struct VendorEntry {
    const char* Identification;
    int Code;
};

// Matched whole and case-insensitively; two strings map to the AMD code.
constexpr VendorEntry VENDORS[] = {
    {"GenuineIntel", VENDOR_INTEL},     {"UMC UMC UMC", VENDOR_UMC},
    {"AuthenticAMD", VENDOR_AMD},       {"AMD ISBETTER", VENDOR_AMD},
    {"CyrixInstead", VENDOR_CYRIX},     {"NexGenDriven", VENDOR_NEXGEN},
    {"CentaurHauls", VENDOR_VIA},       {"RiseRiseRise", VENDOR_RISE},
    {"GenuineTMx86", VENDOR_TRANSMETA},
};

// Indexed directly by vendor code, so entry order must follow the code values, with index 0 used
// for unknown.
constexpr const char* VENDOR_NAMES[] = {"<Unknown>", "Intel", "UMC",  "AMD",      "Cyrix",
                                        "NextGen",   "VIA",   "Rise", "Transmeta"};

// Intel_Model_Index returns positions in this table, so inserting or moving an entry shifts every
// later index.
constexpr const char* INTEL_MODEL_NAMES[] = {
    "<UNKNOWN>",
    "80386",
    "80486DX",
    "80486SX",
    "80486DX2",
    "80486SL",
    "80486SX2",
    "80486DX2(WB)",
    "80486DX4",
    "80486DX4(WB)",
    "Pentium",
    "Pentium Overdrive",
    "Pentium MMX",
    "Pentium Pro (Engineering Sample)",
    "Pentium Pro",
    "Pentium II Overdrive",
    "Pentium II, model 3",
    "Pentium II, model 4",
    "Celeron, model 5",
    "Pentium II, model 5",
    "Pentium II Xeon, model 5",
    "Celeron, model 6",
    "Pentium III, model 7",
    "Pentium III Xeon, model 7",
    "Celeron, model 8",
    "Pentium III, model 8",
    "Pentium III Xeon, model 8",
    "Pentium III Xeon, model A",
    "Pentium III, model B",
    "Pentium4",
};

void Set(CacheStruct& cache, uint32_t size, uint32_t line, uint32_t ways) {
    cache.Size = size;
    cache.LineSize = line;
    cache.Ways = ways;
}

// Unlisted models, such as 0, 1 and 6, give index 2.
int Family_4_Index(int model) {
    switch (model) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    case 7:
        return 7;
    case 8:
        return 8;
    case 9:
        return 9;
    default:
        return 2;
    }
}

// Model 3 is split by processor type, models 5 and 7 by whether L2 exceeds 524,288 bytes, and
// model 8 by brand index, where an unlisted brand gives 0. Unlisted models give 13. Example: model
// 5 with a 1 MiB L2 gives 20, and with no L2 gives 18.
int Family_6_Index(int model, int processor_type, uint32_t l2_size, uint32_t brand_index) {
    switch (model) {
    case 1:
        return 14;
    case 3:
        return processor_type != 0 ? 15 : 16;
    case 4:
        return 17;
    case 5:
        return l2_size == 0 ? 18 : (l2_size > 524288 ? 20 : 19);
    case 6:
        return 21;
    case 7:
        return l2_size > 524288 ? 23 : 22;
    case 8:
        switch (brand_index) {
        case 1:
            return 24;
        case 2:
        case 4:
            return 25;
        case 3:
        case 14:
            return 26;
        default:
            return 0;
        }
    case 10:
        return 27;
    case 11:
        return 28;
    default:
        return 13;
    }
}

} // namespace

int Identify_Vendor(const char* identification) {
    if (identification == nullptr) {
        return VENDOR_UNKNOWN;
    }
    for (const VendorEntry& entry : VENDORS) {
        if (crt::Stricmp(identification, entry.Identification) == 0) {
            return entry.Code;
        }
    }
    return VENDOR_UNKNOWN;
}

const char* Get_Vendor_Name(int vendor_code) {
    if (vendor_code < 0 || vendor_code >= static_cast<int>(std::size(VENDOR_NAMES))) {
        return VENDOR_NAMES[0];
    }
    return VENDOR_NAMES[vendor_code];
}

int Intel_Model_Index(int family, int model, int processor_type, uint32_t l2_size,
                      uint32_t brand_index) {
    // Any family without a case, including 0 when nothing was detected, gives 0.
    switch (family) {
    case 3:
        return 1;
    case 4:
        return Family_4_Index(model);
    case 5:
        if (model == 3 || model == 5 || model == 6) {
            return 11;
        }
        if (model == 4 || model == 8) {
            return 12;
        }
        return 10;
    case 6:
        return Family_6_Index(model, processor_type, l2_size, brand_index);
    case 15:
        return 29;
    default:
        return 0;
    }
}

const char* Intel_Model_Name(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(INTEL_MODEL_NAMES))) {
        return INTEL_MODEL_NAMES[0];
    }
    return INTEL_MODEL_NAMES[index];
}

// Unknown descriptors are ignored; a later descriptor for the same cache overwrites an earlier
// one.
void Apply_Cache_Descriptor(uint8_t descriptor, bool intel_family_15, CachesStruct& caches) {
    switch (descriptor) {
    case 0x06:
        Set(caches.L1Instruction, 8192, 32, 4);
        break;
    case 0x08:
        Set(caches.L1Instruction, 16384, 32, 4);
        break;
    case 0x0A:
        Set(caches.L1Data, 8192, 32, 2);
        break;
    case 0x0C:
        Set(caches.L1Data, 16384, 32, 4);
        break;
    case 0x40:
        // Clears L2 on every processor except Intel family 15.
        if (!intel_family_15) {
            Set(caches.L2, 0, 0, 0);
        }
        break;
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
        // Each step doubles from 128 KiB: 0x43 gives 131072 << 2 = 524,288 bytes.
        Set(caches.L2, 131072u << (descriptor - 0x41), 32, 4);
        break;
    case 0x66:
    case 0x67:
    case 0x68:
        Set(caches.L1Data, 8192u << (descriptor - 0x66), 64, 4);
        break;
    case 0x70:
        caches.L1Trace.Size = 12288;
        caches.L1Trace.Ways = 8;
        break;
    case 0x71:
        caches.L1Trace.Size = 16384;
        caches.L1Trace.Ways = 8;
        break;
    case 0x72:
        caches.L1Trace.Size = 32768;
        caches.L1Trace.Ways = 8;
        break;
    case 0x79:
    case 0x7A:
    case 0x7B:
    case 0x7C:
        Set(caches.L2, 131072u << (descriptor - 0x79), 64, 8);
        break;
    case 0x82:
    case 0x83:
    case 0x84:
    case 0x85:
        Set(caches.L2, 262144u << (descriptor - 0x82), 32, 8);
        break;
    default:
        break;
    }
}

void Apply_Cache_Descriptors(const uint32_t results[4], bool intel_family_15,
                             CachesStruct& caches) {
    for (int r = 0; r < 4; ++r) {
        const uint32_t value = results[r];
        // A result with its top bit set is skipped whole.
        if ((value & 0x80000000u) != 0) {
            continue;
        }
        // The first result's low byte is the count, not a descriptor.
        const int lowest = r == 0 ? 1 : 0;
        // Bytes go from high to low, so within one result the lowest byte is applied last.
        for (int byte = 3; byte >= lowest; --byte) {
            Apply_Cache_Descriptor(static_cast<uint8_t>(value >> (byte * 8)), intel_family_15,
                                   caches);
        }
    }
}

void Apply_Extended_L1(uint32_t data_result, uint32_t instruction_result, CachesStruct& caches) {
    // Each result packs the size in KiB in its top byte, the ways in bits 16 to 23 and the line
    // size in its low byte. Example: 0x40020140 gives 65,536 bytes, 2 ways and 64-byte lines.
    Set(caches.L1Data, (data_result >> 24) * 1024, data_result & 0xFF, (data_result >> 16) & 0xFF);
    Set(caches.L1Instruction, (instruction_result >> 24) * 1024, instruction_result & 0xFF,
        (instruction_result >> 16) & 0xFF);
}

void Apply_Extended_L2(uint32_t l2_result, CachesStruct& caches) {
    caches.L2.LineSize = l2_result & 0xFF;
    caches.L2.Size = (l2_result >> 16) * 1024;
    // Bits 12 to 15 hold a code, not the way count; codes without a case leave Ways as it was.
    // Example: 0x01008140 gives 262,144 bytes, code 8 for 16 ways, and 64-byte lines.
    switch ((l2_result >> 12) & 0xF) {
    case 0:
        caches.L2.Ways = 0;
        break;
    case 1:
        caches.L2.Ways = 1;
        break;
    case 2:
        caches.L2.Ways = 2;
        break;
    case 4:
        caches.L2.Ways = 4;
        break;
    case 6:
        caches.L2.Ways = 8;
        break;
    case 8:
        caches.L2.Ways = 16;
        break;
    case 15:
        caches.L2.Ways = 255;
        break;
    default:
        break;
    }
}

} // namespace processor_tables
