/*
 * Tests processor and system detection with injected answers. FakeMachine swaps the CPUID source
 * and the system query of ProcessorInfoClass for a leaf map and lambdas over its fields, and puts
 * the previous ones back after each test. The table functions in processor_tables and
 * windows_versions are checked directly with parameterized cases. Full runs call Detect and then
 * read the results through static getters, so each of those tests depends on Detect rebuilding
 * every result from the fakes.
 */
#include "foundation/processor/processor_info.h"
#include "foundation/processor/processor_tables.h"
#include "foundation/processor/windows_versions.h"

#include "win32/system/cpuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using processor_tables::CachesStruct;

// A processor and system that answer as a test sets them up.
class FakeMachine : public ::testing::Test {
protected:
    // Leaves missing from leaves_ answer all zeros, and the subleaf is ignored. The lambdas
    // capture this, so a test may fill leaves_ and the other fields after SetUp, as long as it
    // does so before Detect.
    void SetUp() override {
        previous_cpuid_ = win32::Set_CPUID_Source([this](uint32_t leaf, uint32_t) {
            const auto found = leaves_.find(leaf);
            return found != leaves_.end() ? found->second : win32::CpuidResult{};
        });
        SystemQueryStruct query;
        query.Has_CPUID = [this] { return has_cpuid_; };
        // The clock moves 50 ms per reading; the time stamp runs at mhz_ MHz.
        query.Get_Milliseconds = [this] { return now_ms_ += 50; };
        query.Read_Time_Stamp = [this] { return static_cast<uint64_t>(now_ms_) * 1000 * mhz_; };
        query.Get_Memory = [this] { return memory_; };
        query.Get_Version = [this] { return version_; };
        // This fixed bias opens every summary as -60.
        query.Get_Time_Zone_Bias = [] { return -60; };
        // Set_System_Query returns the query it replaces, which is kept for TearDown.
        previous_query_ = ProcessorInfoClass::Set_System_Query(query);
    }

    // Restores both sources, so no test leaves its fakes behind for the next.
    void TearDown() override {
        win32::Set_CPUID_Source(previous_cpuid_);
        ProcessorInfoClass::Set_System_Query(previous_query_);
    }

    // Leaf 0 gives the highest standard leaf in eax, 2 by default so that leaf 2's cache
    // descriptors are read. The 12-character id is split over ebx, edx and ecx in that order, and
    // id must have 12 readable bytes.
    void Set_Vendor(const char* id, uint32_t highest_leaf = 2) {
        win32::CpuidResult r;
        r.eax = highest_leaf;
        std::memcpy(&r.ebx, id, 4);
        std::memcpy(&r.edx, id + 4, 4);
        std::memcpy(&r.ecx, id + 8, 4);
        leaves_[0] = r;
    }

    // Packs eax with the type from bit 12, family from bit 8 and model from bit 4, so type 1,
    // family 6, model 3 gives 0x1630; brand goes in ebx and features in edx.
    void Set_Signature(int type, int family, int model, uint32_t features, uint32_t brand = 0) {
        leaves_[1] = win32::CpuidResult{
            static_cast<uint32_t>(type << 12 | family << 8 | model << 4), brand, 0, features};
    }

    // Raises the highest extended leaf to 0x80000004, replacing any earlier answer for 0x80000000.
    // The text, cut or zero-padded to 48 bytes, is spread over the three brand leaves in eax, ebx,
    // ecx, edx order.
    void Set_Brand(const std::string& brand) {
        leaves_[0x80000000] = {0x80000004, 0, 0, 0};
        char bytes[48] = {};
        std::memcpy(bytes, brand.data(), std::min<size_t>(brand.size(), 48));
        for (uint32_t i = 0; i < 3; ++i) {
            win32::CpuidResult r;
            std::memcpy(&r.eax, bytes + i * 16, 4);
            std::memcpy(&r.ebx, bytes + i * 16 + 4, 4);
            std::memcpy(&r.ecx, bytes + i * 16 + 8, 4);
            std::memcpy(&r.edx, bytes + i * 16 + 12, 4);
            leaves_[0x80000002 + i] = r;
        }
    }

    std::map<uint32_t, win32::CpuidResult> leaves_;
    bool has_cpuid_ = true;
    // The fake clock starts at 1000 ms and the fake rate at 733 MHz unless a test changes them.
    uint32_t now_ms_ = 1000;
    uint64_t mhz_ = 733;
    MemoryFiguresStruct memory_{};
    OSVersionStruct version_{};

private:
    win32::CpuidSource previous_cpuid_;
    SystemQueryStruct previous_query_;
};

// Leaf 1 edx feature bits; TSC | CMOV | MMX is 0x808010, the value printed in ReportText.
constexpr uint32_t TSC = 1u << 4, CMOV = 1u << 15, MMX = 1u << 23, SSE = 1u << 25, SSE2 = 1u << 26;

// ---- Vendors ----

struct VendorCase {
    const char* id;
    int code;
    const char* name;
};

class VendorTable : public ::testing::TestWithParam<VendorCase> {};

// Per the cases, both a lower-case id and an alternate id map to code 3, while an id outside the
// table and the empty id give 0 and "<Unknown>".
TEST_P(VendorTable, CodeAndName) {
    const VendorCase& c = GetParam();
    const int code = processor_tables::Identify_Vendor(c.id);
    EXPECT_EQ(code, c.code);
    EXPECT_STREQ(processor_tables::Get_Vendor_Name(code), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VendorTable,
    ::testing::Values(VendorCase{"GenuineIntel", 1, "Intel"}, VendorCase{"UMC UMC UMC", 2, "UMC"},
                      VendorCase{"AuthenticAMD", 3, "AMD"}, VendorCase{"AMD ISBETTER", 3, "AMD"},
                      VendorCase{"authenticamd", 3, "AMD"}, VendorCase{"CyrixInstead", 4, "Cyrix"},
                      VendorCase{"NexGenDriven", 5, "NextGen"},
                      VendorCase{"CentaurHauls", 6, "VIA"}, VendorCase{"RiseRiseRise", 7, "Rise"},
                      VendorCase{"GenuineTMx86", 8, "Transmeta"},
                      VendorCase{"HygonGenuine", 0, "<Unknown>"}, VendorCase{"", 0, "<Unknown>"}));

// Codes outside 0 to 8 and a null id fall back the same way.
TEST(VendorNames, OutsideTheTable) {
    EXPECT_STREQ(processor_tables::Get_Vendor_Name(9), "<Unknown>");
    EXPECT_STREQ(processor_tables::Get_Vendor_Name(-1), "<Unknown>");
    EXPECT_EQ(processor_tables::Identify_Vendor(nullptr), 0);
}

// ---- Intel model index ----

struct ModelCase {
    int family, model, type;
    uint32_t l2, brand;
    int index;
    const char* name;
};

class IntelModels : public ::testing::TestWithParam<ModelCase> {};

// The index depends on more than family and model. Type 1 picks 15 at family 6 model 3. L2 size
// splits model 5 into 18, 19 and 20, and model 7 into 22 and 23 at 524288 versus one byte more.
// Brand index splits model 8: 1 gives 24, 2 or 4 give 25, 3 or 14 give 26, and 5 gives 0. Unlisted
// family 6 models give 13, and family 4 model 6 falls back to 2.
TEST_P(IntelModels, IndexAndName) {
    const ModelCase& c = GetParam();
    const int index = processor_tables::Intel_Model_Index(c.family, c.model, c.type, c.l2, c.brand);
    EXPECT_EQ(index, c.index);
    EXPECT_STREQ(processor_tables::Intel_Model_Name(index), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntelModels,
    ::testing::Values(
        ModelCase{3, 9, 0, 0, 0, 1, "80386"}, ModelCase{4, 0, 0, 0, 0, 2, "80486DX"},
        ModelCase{4, 2, 0, 0, 0, 3, "80486SX"}, ModelCase{4, 3, 0, 0, 0, 4, "80486DX2"},
        ModelCase{4, 4, 0, 0, 0, 5, "80486SL"}, ModelCase{4, 5, 0, 0, 0, 6, "80486SX2"},
        ModelCase{4, 7, 0, 0, 0, 7, "80486DX2(WB)"}, ModelCase{4, 8, 0, 0, 0, 8, "80486DX4"},
        ModelCase{4, 9, 0, 0, 0, 9, "80486DX4(WB)"}, ModelCase{4, 6, 0, 0, 0, 2, "80486DX"},
        ModelCase{5, 1, 0, 0, 0, 10, "Pentium"}, ModelCase{5, 3, 0, 0, 0, 11, "Pentium Overdrive"},
        ModelCase{5, 5, 0, 0, 0, 11, "Pentium Overdrive"},
        ModelCase{5, 6, 0, 0, 0, 11, "Pentium Overdrive"},
        ModelCase{5, 4, 0, 0, 0, 12, "Pentium MMX"}, ModelCase{5, 8, 0, 0, 0, 12, "Pentium MMX"},
        ModelCase{6, 1, 0, 0, 0, 14, "Pentium Pro"},
        ModelCase{6, 3, 1, 0, 0, 15, "Pentium II Overdrive"},
        ModelCase{6, 3, 0, 0, 0, 16, "Pentium II, model 3"},
        ModelCase{6, 4, 0, 0, 0, 17, "Pentium II, model 4"},
        ModelCase{6, 5, 0, 0, 0, 18, "Celeron, model 5"},
        ModelCase{6, 5, 0, 524288, 0, 19, "Pentium II, model 5"},
        ModelCase{6, 5, 0, 1048576, 0, 20, "Pentium II Xeon, model 5"},
        ModelCase{6, 6, 0, 0, 0, 21, "Celeron, model 6"},
        ModelCase{6, 7, 0, 524288, 0, 22, "Pentium III, model 7"},
        ModelCase{6, 7, 0, 524289, 0, 23, "Pentium III Xeon, model 7"},
        ModelCase{6, 8, 0, 0, 1, 24, "Celeron, model 8"},
        ModelCase{6, 8, 0, 0, 2, 25, "Pentium III, model 8"},
        ModelCase{6, 8, 0, 0, 4, 25, "Pentium III, model 8"},
        ModelCase{6, 8, 0, 0, 3, 26, "Pentium III Xeon, model 8"},
        ModelCase{6, 8, 0, 0, 14, 26, "Pentium III Xeon, model 8"},
        ModelCase{6, 8, 0, 0, 5, 0, "<UNKNOWN>"},
        ModelCase{6, 10, 0, 0, 0, 27, "Pentium III Xeon, model A"},
        ModelCase{6, 11, 0, 0, 0, 28, "Pentium III, model B"},
        ModelCase{6, 0, 0, 0, 0, 13, "Pentium Pro (Engineering Sample)"},
        ModelCase{6, 9, 0, 0, 0, 13, "Pentium Pro (Engineering Sample)"},
        ModelCase{6, 15, 0, 0, 0, 13, "Pentium Pro (Engineering Sample)"},
        ModelCase{15, 2, 0, 0, 0, 29, "Pentium4"}, ModelCase{7, 0, 0, 0, 0, 0, "<UNKNOWN>"}));

// Indexes outside 0 to 29 give "<UNKNOWN>", spelled in capitals unlike the vendor fallback.
TEST(IntelModelNames, OutsideTheTable) {
    EXPECT_STREQ(processor_tables::Intel_Model_Name(30), "<UNKNOWN>");
    EXPECT_STREQ(processor_tables::Intel_Model_Name(-1), "<UNKNOWN>");
}

// ---- Cache descriptors ----

struct DescriptorCase {
    uint8_t descriptor;
    // Expected {size, line, ways} of L1 data, L1 instruction, trace, L2.
    uint32_t expected[4][3];
};

class CacheDescriptors : public ::testing::TestWithParam<DescriptorCase> {};

// Each descriptor is applied alone to a fresh CachesStruct with the family-15 flag false. Every
// field it does not set must stay 0, the trace cache gets no line size, and 0x2C sets nothing.
TEST_P(CacheDescriptors, SetFields) {
    const DescriptorCase& c = GetParam();
    CachesStruct caches;
    processor_tables::Apply_Cache_Descriptor(c.descriptor, false, caches);
    const processor_tables::CacheStruct* all[4] = {&caches.L1Data, &caches.L1Instruction,
                                                   &caches.L1Trace, &caches.L2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->Size, c.expected[i][0]);
        EXPECT_EQ(all[i]->LineSize, c.expected[i][1]);
        EXPECT_EQ(all[i]->Ways, c.expected[i][2]);
    }
}

// Expands to a {size, line, ways} brace triple and is undefined right after the list.
#define CACHE(a, b, c)                                                                             \
    { a, b, c }
INSTANTIATE_TEST_SUITE_P(
    Cases, CacheDescriptors,
    ::testing::Values(
        DescriptorCase{0x06, {{0, 0, 0}, CACHE(8192, 32, 4), {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x08, {{0, 0, 0}, CACHE(16384, 32, 4), {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x0A, {CACHE(8192, 32, 2), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x0C, {CACHE(16384, 32, 4), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x41, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(131072, 32, 4)}},
        DescriptorCase{0x45, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(2097152, 32, 4)}},
        DescriptorCase{0x66, {CACHE(8192, 64, 4), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x68, {CACHE(32768, 64, 4), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        DescriptorCase{0x70, {{0, 0, 0}, {0, 0, 0}, CACHE(12288, 0, 8), {0, 0, 0}}},
        DescriptorCase{0x72, {{0, 0, 0}, {0, 0, 0}, CACHE(32768, 0, 8), {0, 0, 0}}},
        DescriptorCase{0x79, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(131072, 64, 8)}},
        DescriptorCase{0x7C, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(1048576, 64, 8)}},
        DescriptorCase{0x82, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(262144, 32, 8)}},
        DescriptorCase{0x85, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CACHE(2097152, 32, 8)}},
        DescriptorCase{0x2C, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
#undef CACHE

// 0x0A and then 0x0C both land on the L1 data cache, and the later 0x0C leaves 16384. Since 0x41
// sits in the skipped result, 0x43 in the fourth result alone sets L2, to 524288.
TEST(CacheDescriptorOrder, LaterBytesOverwriteAndHighBitSkipsResult) {
    CachesStruct caches;
    // Result 1: count byte 1 (ignored as descriptor), then 0x0A in byte 1; 0x0C in result 2
    // byte 0 comes later and wins. Result 3 has bit 31 set and is skipped whole.
    const uint32_t results[4] = {0x00000A01, 0x0000000C, 0x80000041, 0x00004300};
    processor_tables::Apply_Cache_Descriptors(results, false, caches);
    EXPECT_EQ(caches.L1Data.Size, 16384u);
    EXPECT_EQ(caches.L2.Size, 524288u);
}

// Without the flag, 0x40 after 0x43 leaves L2 at 0; with the flag, L2 keeps 524288.
TEST(CacheDescriptorOrder, NoL2AfterL2UnlessIntelFamily15) {
    const uint32_t results[4] = {0x43400001, 0, 0, 0}; // bytes 3, 2: 0x43 then 0x40
    CachesStruct other;
    processor_tables::Apply_Cache_Descriptors(results, false, other);
    EXPECT_EQ(other.L2.Size, 0u);
    CachesStruct family_15;
    processor_tables::Apply_Cache_Descriptors(results, true, family_15);
    EXPECT_EQ(family_15.L2.Size, 524288u);
}

struct L2WaysCase {
    uint32_t code;
    uint32_t ways;
};

class ExtendedL2Ways : public ::testing::TestWithParam<L2WaysCase> {};

// The register holds the size in KiB in bits 16-31 (0x0200 = 512), the line size in bits 0-7 (0x40
// = 64) and a ways code in bits 12-15. Code 6 gives 8, 8 gives 16 and 15 gives 255. Ways starts at
// 77 so that codes 3 and 10, which leave it alone, can be seen.
TEST_P(ExtendedL2Ways, Decode) {
    CachesStruct caches;
    caches.L2.Ways = 77;
    processor_tables::Apply_Extended_L2(0x02000040u | GetParam().code << 12, caches);
    EXPECT_EQ(caches.L2.Size, 512u * 1024);
    EXPECT_EQ(caches.L2.LineSize, 64u);
    EXPECT_EQ(caches.L2.Ways, GetParam().ways);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedL2Ways,
                         ::testing::Values(L2WaysCase{0, 0}, L2WaysCase{1, 1}, L2WaysCase{2, 2},
                                           L2WaysCase{4, 4}, L2WaysCase{6, 8}, L2WaysCase{8, 16},
                                           L2WaysCase{15, 255}, L2WaysCase{3, 77},
                                           L2WaysCase{10, 77}));

// ---- Whole detection with injected answers ----

TEST_F(FakeMachine, IntelWithoutBrandTextIsNamedFromTheModelTable) {
    // No brand leaves are set (0x80000000 answers 0), so the name is the vendor name plus the
    // model-table name for index 12. CMOV is false because its bit is not among the features.
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 5, 4, TSC | MMX);
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_Vendor_Code(), 1);
    EXPECT_STREQ(ProcessorInfoClass::Get_Vendor_ID(), "GenuineIntel");
    EXPECT_EQ(ProcessorInfoClass::Get_Family(), 5);
    EXPECT_EQ(ProcessorInfoClass::Get_Model(), 4);
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "Intel Pentium MMX");
    EXPECT_TRUE(ProcessorInfoClass::Has_MMX());
    EXPECT_FALSE(ProcessorInfoClass::Has_CMOV());
}

// Brand index 5 at family 6 model 8 matches no row, so the index is 0 and the table's fallback
// text follows the vendor name.
TEST_F(FakeMachine, UnknownBrandIndexGivesUnknownModel) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 8, TSC, 5);
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_Intel_Model_Index(), 0);
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "Intel <UNKNOWN>");
}

// Leaf 2 holds count byte 1 and descriptor 0x44 in byte 1, giving a 1 MiB L2. Detect passes that
// size to the model lookup, so model 7 resolves to index 23.
TEST_F(FakeMachine, IntelModelIndexUsesDetectedL2) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 7, TSC | CMOV);
    leaves_[2] = {0x00440001, 0, 0, 0}; // 1 MiB L2
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_L2_Cache().Size, 1048576u);
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "Intel Pentium III Xeon, model 7");
}

// Without brand text, a vendor other than code 1 is named by its vendor name alone.
TEST_F(FakeMachine, OtherVendorsAreNamedByVendorOnly) {
    Set_Vendor("CyrixInstead");
    Set_Signature(0, 5, 4, 0);
    ProcessorInfoClass::Detect();
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "Cyrix");
    EXPECT_STREQ(ProcessorInfoClass::Get_Vendor_Name(), "Cyrix");
}

// Once brand leaves are present they name the processor, even though brand index 2 would give
// model index 25.
TEST_F(FakeMachine, BrandTextWins) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 8, TSC, 2);
    Set_Brand("Test Processor 3000");
    ProcessorInfoClass::Detect();
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "Test Processor 3000");
}

// All 48 brand bytes are non-zero, so the name keeps 47 of them and the last byte becomes the
// terminator.
TEST_F(FakeMachine, FullLengthBrandTextIsTerminated) {
    Set_Vendor("AuthenticAMD");
    Set_Signature(0, 15, 1, TSC);
    Set_Brand(std::string(48, 'B'));
    ProcessorInfoClass::Detect();
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Processor_Name()), std::string(47, 'B'));
}

// A highest extended leaf of 0x80000006 makes leaves 0x80000005 and 0x80000006 reachable. Edx bits
// 31 and 30 of 0x80000001 together set both extended-feature flags. Each L1 answer 0x40020140
// gives 64 KiB, 2 ways and 64-byte lines. The L2 answer 0x01008140 decodes as in ExtendedL2Ways to
// 256 KiB, ways code 8 (16 ways) and 64-byte lines.
TEST_F(FakeMachine, AmdExtendedFeaturesAndCaches) {
    Set_Vendor("AMD ISBETTER");
    Set_Signature(0, 6, 4, TSC | CMOV | MMX);
    leaves_[0x80000000] = {0x80000006, 0, 0, 0};
    leaves_[0x80000001] = {0, 0, 0, 0xC0000000};
    leaves_[0x80000005] = {0, 0, 0x40020140, 0x40020140};
    leaves_[0x80000006] = {0, 0, 0x01008140, 0};
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_Vendor_Code(), 3);
    EXPECT_TRUE(ProcessorInfoClass::Has_3DNow());
    EXPECT_TRUE(ProcessorInfoClass::Has_Extended_3DNow());
    EXPECT_EQ(ProcessorInfoClass::Get_Extended_Feature_Bits(), 0xC0000000u);
    EXPECT_EQ(ProcessorInfoClass::Get_L1_Data_Cache().Size, 65536u);
    EXPECT_EQ(ProcessorInfoClass::Get_L1_Data_Cache().LineSize, 64u);
    EXPECT_EQ(ProcessorInfoClass::Get_L1_Data_Cache().Ways, 2u);
    EXPECT_EQ(ProcessorInfoClass::Get_L1_Instruction_Cache().Size, 65536u);
    EXPECT_EQ(ProcessorInfoClass::Get_L2_Cache().Size, 256u * 1024);
    EXPECT_EQ(ProcessorInfoClass::Get_L2_Cache().Ways, 16u);
    EXPECT_EQ(ProcessorInfoClass::Get_L2_Cache().LineSize, 64u);
}

// Under vendor code 1 the same extended bits set no flag and are reported as 0.
TEST_F(FakeMachine, ExtendedFeaturesOnlyForAmd) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 4, TSC);
    leaves_[0x80000000] = {0x80000001, 0, 0, 0};
    leaves_[0x80000001] = {0, 0, 0, 0xC0000000};
    ProcessorInfoClass::Detect();
    EXPECT_FALSE(ProcessorInfoClass::Has_3DNow());
    EXPECT_EQ(ProcessorInfoClass::Get_Extended_Feature_Bits(), 0u);
}

// With 0x80000005 as the highest extended leaf, the L1 answer in that leaf is left unused.
TEST_F(FakeMachine, WithoutExtendedLeavesCachesStayEmpty) {
    Set_Vendor("AuthenticAMD");
    Set_Signature(0, 6, 4, TSC);
    leaves_[0x80000000] = {0x80000005, 0, 0, 0};
    leaves_[0x80000005] = {0, 0, 0x40020140, 0x40020140};
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_L1_Data_Cache().Size, 0u);
}

// The flags follow the leaf 1 edx bits, and Get_Feature_Bits returns those bits unchanged.
TEST_F(FakeMachine, FeatureFlags) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 15, 2, TSC | CMOV | MMX | SSE | SSE2);
    ProcessorInfoClass::Detect();
    EXPECT_TRUE(ProcessorInfoClass::Has_RDTSC());
    EXPECT_TRUE(ProcessorInfoClass::Has_CMOV());
    EXPECT_TRUE(ProcessorInfoClass::Has_MMX());
    EXPECT_TRUE(ProcessorInfoClass::Has_SSE());
    EXPECT_TRUE(ProcessorInfoClass::Has_SSE2());
    EXPECT_EQ(ProcessorInfoClass::Get_Feature_Bits(), TSC | CMOV | MMX | SSE | SSE2);
}

// The fake clock makes every measurement exactly 733 MHz, so ticks per second is 733000000 and
// seconds per tick is its reciprocal.
TEST_F(FakeMachine, ClockMeasuredAgainstMillisecondClock) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 8, TSC, 2);
    mhz_ = 733;
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_Clock_Speed(), 733u);
    EXPECT_EQ(ProcessorInfoClass::Get_Ticks_Per_Second(), 733000000u);
    EXPECT_DOUBLE_EQ(ProcessorInfoClass::Get_Seconds_Per_Tick(), 1.0 / 733000000.0);
}

// Without the TSC bit there is no measurement, and both the clock and seconds per tick stay 0.
TEST_F(FakeMachine, NoClockWithoutTimeStampCounter) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 5, 1, 0);
    ProcessorInfoClass::Detect();
    EXPECT_EQ(ProcessorInfoClass::Get_Clock_Speed(), 0u);
    EXPECT_EQ(ProcessorInfoClass::Get_Seconds_Per_Tick(), 0.0);
}

// With has_cpuid_ false the vendor and signature leaves have no effect and the memory figure reads
// 0. Query_CPUID fails, and the report prints No and None.
TEST_F(FakeMachine, WithoutCpuidEverythingStaysEmpty) {
    has_cpuid_ = false;
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 8, TSC | CMOV | MMX);
    memory_.TotalPhysical = 64u << 20;
    ProcessorInfoClass::Detect();
    EXPECT_FALSE(ProcessorInfoClass::Has_CPUID());
    EXPECT_STREQ(ProcessorInfoClass::Get_Vendor_ID(), "");
    EXPECT_STREQ(ProcessorInfoClass::Get_Vendor_Name(), "<Unknown>");
    EXPECT_STREQ(ProcessorInfoClass::Get_Processor_Name(), "");
    EXPECT_EQ(ProcessorInfoClass::Get_Clock_Speed(), 0u);
    EXPECT_EQ(ProcessorInfoClass::Get_Total_Physical_Memory(), 0u);
    uint32_t a = 1, b = 1, c = 1, d = 1;
    EXPECT_FALSE(ProcessorInfoClass::Query_CPUID(0, a, b, c, d));
    const std::string report = ProcessorInfoClass::Get_Report();
    EXPECT_NE(report.find("CPUID: No\r\n"), std::string::npos);
    EXPECT_NE(report.find("L1 Data Cache: None\r\n"), std::string::npos);
    EXPECT_NE(report.find("L2 cache: None\r\n"), std::string::npos);
}

// ---- Clock agreement ----

struct ClockCase {
    std::vector<uint64_t> windows;
    uint32_t speed;
    size_t used;
};

class ClockAgreement : public ::testing::TestWithParam<ClockCase> {};

// Combine_Clock_Windows keeps asking the sampler for windows and stops once the earlier of two
// consecutive windows divided by the later lies within single-precision 0.95 to 1.05. It averages
// that pair: 600 and 610 give 605 after three calls, and 1049 and 1000 give 1024 (1024.5 cut
// down). With no agreement it stops at six windows and averages all six, 6300/6 = 1050. Ticks per
// second comes from the last window.
TEST_P(ClockAgreement, Combine) {
    const ClockCase& c = GetParam();
    size_t next = 0;
    ProcessorInfoClass::Combine_Clock_Windows([&] {
        const uint64_t mhz = c.windows.at(next++);
        return ProcessorInfoClass::ClockSampleStruct{mhz, mhz * 1000000};
    });
    EXPECT_EQ(ProcessorInfoClass::Get_Clock_Speed(), c.speed);
    EXPECT_EQ(next, c.used);
    EXPECT_EQ(ProcessorInfoClass::Get_Ticks_Per_Second(), c.windows[c.used - 1] * 1000000);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockAgreement,
                         ::testing::Values(ClockCase{{500, 600, 610}, 605, 3},
                                           ClockCase{{1000, 1000}, 1000, 2},
                                           ClockCase{{950, 1000}, 975, 2}, // 0.95 agrees
                                           ClockCase{{1049, 1000}, 1024, 2},
                                           // 1.05 lies above the single-precision 1.05
                                           ClockCase{{1050, 1000, 1000}, 1000, 3},
                                           ClockCase{{100, 200, 400, 800, 1600, 3200}, 1050, 6},
                                           ClockCase{{0, 0, 0, 0, 0, 0}, 0, 6}));

// ---- Reports ----

TEST_F(FakeMachine, ReportText) {
    // Type 1, family 6, model 3 gives the Overdrive index 15. Leaf 2 has count 1 and descriptors
    // 0x43, 0x06, 0x08 in eax, 0x0C in ebx and 0x70 in edx. The 16k instruction cache in the
    // report shows 0x08 applied after 0x06, so bytes in a register go from high to low. Build
    // 0x040A07CE prints as 4.10.1998 and gives WIN98 and RC5.
    Set_Vendor("GenuineIntel");
    Set_Signature(1, 6, 3, TSC | CMOV | MMX);
    leaves_[2] = {0x43060801, 0x0000000C, 0, 0x00000070};
    mhz_ = 300;
    // Memory figures in field order, each printed in Mb as the value shifted down by 20.
    memory_ = {128u << 20, 64u << 20, 256u << 20, 200u << 20, 2047u << 20, 2000u << 20};
    version_.Major = 4;
    version_.Minor = 10;
    version_.Build = 0x040A07CE;
    version_.PlatformId = 1;
    // Printed verbatim after "OS-Info: ", hence the doubled space in the report.
    std::strcpy(version_.ServicePack, " A ");
    ProcessorInfoClass::Detect();
    const std::string expected =
        "Operating System: Windows 9x\r\n"
        "Operating system version 4.10\r\n"
        "Operating system build: 4.10.1998\r\n"
        "OS-Info:  A \r\n"
        "Processor: Intel Pentium II Overdrive\r\n"
        "Clock speed: ~300MHz\r\n"
        "Processor type: Overdrive\r\n"
        "\r\n"
        "Total physical memory: 128Mb\r\n"
        "Available physical memory: 64Mb\r\n"
        "Total page file size: 256Mb\r\n"
        "Total available page file size: 200Mb\r\n"
        "Total virtual memory: 2047Mb\r\n"
        "Available virtual memory: 2000Mb\r\n"
        "\r\n"
        "CPUID: Yes\r\n"
        "RDTSC: Yes\r\n"
        "CMOV: Yes\r\n"
        "MMX: Yes\r\n"
        "SSE: No\r\n"
        "SSE2: No\r\n"
        "3DNow!: No\r\n"
        "Extended 3DNow!: No\r\n"
        "CPU Feature bits: 0x808010\r\n"
        "Ext. CPU Feature bits: 0x0\r\n"
        "\r\n"
        "L1 Data Cache: 32 byte cache lines, 4 way set associative, 16k\r\n"
        "L1 Instruction Cache: 32 byte cache lines, 4 way set associative, 16k\r\n"
        "L1 Instruction Trace Cache: 8 way set associative, 12k \xB5OPs\r\n"
        "L2 Cache: 32 byte cache lines, 4 way set associative, 512k\r\n"
        "\r\n";
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Report()), expected);
    EXPECT_STREQ(ProcessorInfoClass::Get_Service_Pack_Text(), " A ");
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Summary()),
              "-60\tWIN98\tRC5\tIntel\t300\t129\t808010\t0\t");
}

// A second Detect must reproduce the report rather than add to it, even though the fake clock has
// moved on.
TEST_F(FakeMachine, ReportIsBuiltAfreshByEachDetection) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 5, 4, 0);
    ProcessorInfoClass::Detect();
    const std::string first = ProcessorInfoClass::Get_Report();
    ProcessorInfoClass::Detect();
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Report()), first);
}

// The version from Version_From_Uname prints no OS name for the Linux platform id, version 6.1 and
// build 6.1.0, and the three uname texts joined by spaces. rfind from 0 checks that the report
// starts with these lines. The summary has UNKNOWN and 0 where ReportText has WIN98 and RC5.
TEST_F(FakeMachine, LinuxVersionStandInSummary) {
    Set_Vendor("AuthenticAMD");
    Set_Signature(0, 15, 1, 0);
    version_ = system_query::Version_From_Uname("Linux", "6.1.0-18-amd64", "#1 SMP");
    ProcessorInfoClass::Detect();
    const std::string report = ProcessorInfoClass::Get_Report();
    EXPECT_EQ(
        report.rfind("Operating System: \r\nOperating system version 6.1\r\n"
                     "Operating system build: 6.1.0\r\nOS-Info: Linux 6.1.0-18-amd64 #1 SMP\r\n",
                     0),
        0u);
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Summary()), "-60\tUNKNOWN\t0\tAMD\t0\t1\t0\t0\t");
}

// ---- Version tags ----

struct TagCase {
    uint32_t platform, major, minor, build;
    const char* os_tag;
    const char* release_tag;
};

class VersionTags : public ::testing::TestWithParam<TagCase> {};

// Platform 1 takes the OS tag from the minor version and the release tag from the build table,
// which also depends on the build's high bytes: a high byte of 5 gives UNKNOWN, and minor 0 with
// build 4.3.1214 still finds C25OEM. Platform 2 tags by major and minor only, and platform 0 and
// the Linux id give UNKNOWN.
TEST_P(VersionTags, Tags) {
    const TagCase& c = GetParam();
    const windows_versions::TagsStruct tags =
        windows_versions::Get_Tags(c.platform, c.major, c.minor, c.build);
    EXPECT_STREQ(tags.OSTag, c.os_tag);
    EXPECT_STREQ(tags.ReleaseTag, c.release_tag);
}

// Packs major and minor into the top two bytes and the build number into the low 16 bits: Build(4,
// 10, 1998) is 0x040A07CE, the value ReportText uses.
constexpr uint32_t Build(uint32_t high, uint32_t middle, uint32_t low) {
    return high << 24 | middle << 16 | low;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionTags,
    ::testing::Values(
        TagCase{1, 4, 10, Build(4, 10, 1998), "WIN98", "RC5"},
        TagCase{1, 4, 0, Build(4, 0, 950), "WIN95", "FINAL"},
        TagCase{1, 4, 1, Build(4, 1, 971), "WIN95", "B21OEM"},
        TagCase{1, 4, 0, Build(4, 3, 1214), "WIN95", "C25OEM"},
        TagCase{1, 4, 10, Build(4, 10, 1650), "WIN98", "BETA3"},
        TagCase{1, 4, 10, Build(4, 10, 2222), "WIN98", "SE"},
        TagCase{1, 4, 90, Build(4, 90, 2525), "WINME", "RC0"},
        TagCase{1, 4, 90, Build(4, 90, 3000), "WINME", "FINAL"},
        TagCase{1, 4, 10, Build(5, 10, 1998), "WIN98", "UNKNOWN"},
        TagCase{1, 4, 0, Build(4, 0, 1), "WIN95", "UNKNOWN"},
        TagCase{1, 4, 90, 0, "WINME", "UNKNOWN"}, TagCase{1, 4, 3, 0, "WIN9X", "UNKNOWN"},
        TagCase{1, 5, 0, 0, "UNKNOWN", "UNKNOWN"}, TagCase{2, 4, 0, 1381, "WINNT", "UNKNOWN"},
        TagCase{2, 5, 0, 2195, "WIN2K", "UNKNOWN"}, TagCase{2, 5, 1, 2600, "WINXP", "UNKNOWN"},
        TagCase{2, 5, 2, 3790, "WINXX", "UNKNOWN"}, TagCase{2, 6, 0, 0, "UNKNOWN", "UNKNOWN"},
        TagCase{0, 3, 10, 0, "UNKNOWN", "UNKNOWN"},
        TagCase{PLATFORM_ID_LINUX, 4, 10, Build(4, 10, 1998), "UNKNOWN", "UNKNOWN"}));

// Fails if rows are added to or removed from the build table.
TEST(VersionTable, HasAllRows) {
    EXPECT_EQ(windows_versions::Build_Table_Size(), 100);
}

// Platform 2 puts the raw build 2195 in the summary field where a 9x system has its release tag,
// and the report names the system Windows NT.
TEST_F(FakeMachine, Windows2000SummaryCarriesBuildNumber) {
    Set_Vendor("GenuineIntel");
    Set_Signature(0, 6, 8, 0, 2);
    version_ = {};
    version_.Major = 5;
    version_.Minor = 0;
    version_.Build = 2195;
    version_.PlatformId = 2;
    ProcessorInfoClass::Detect();
    EXPECT_EQ(std::string(ProcessorInfoClass::Get_Summary()),
              "-60\tWIN2K\t2195\tIntel\t0\t1\t0\t0\t");
    EXPECT_NE(
        std::string(ProcessorInfoClass::Get_Report()).find("Operating System: Windows NT\r\n"),
        std::string::npos);
}

// ---- The system stand-ins ----

struct UnameCase {
    const char* release;
    uint32_t major, minor, build;
};

class UnameVersion : public ::testing::TestWithParam<UnameCase> {};

// Release numbers pack like Build: 5.15.133 gives 0x050F0085. Missing parts count as 0, text after
// the third number is ignored, and ServicePack joins sysname, release and version with spaces.
TEST_P(UnameVersion, Parse) {
    const UnameCase& c = GetParam();
    const OSVersionStruct v = system_query::Version_From_Uname("Linux", c.release, "#1");
    EXPECT_EQ(v.Major, c.major);
    EXPECT_EQ(v.Minor, c.minor);
    EXPECT_EQ(v.Build, c.build);
    EXPECT_EQ(v.PlatformId, PLATFORM_ID_LINUX);
    EXPECT_EQ(std::string(v.ServicePack), std::string("Linux ") + c.release + " #1");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnameVersion,
                         ::testing::Values(UnameCase{"6.1.0-18-amd64", 6, 1, 0x06010000},
                                           UnameCase{"5.15.133", 5, 15, 0x050F0085},
                                           UnameCase{"4", 4, 0, 0x04000000},
                                           UnameCase{"", 0, 0, 0}));

// A 400-character version is cut to fill ServicePack, leaving room for the terminator.
TEST(UnameVersion, LongTextsAreCut) {
    const std::string version(400, 'v');
    const OSVersionStruct v = system_query::Version_From_Uname("Linux", "6.1", version.c_str());
    EXPECT_EQ(std::strlen(v.ServicePack), sizeof(v.ServicePack) - 1);
}

// 64-bit figures above 0xFFFFFFFF saturate at 0xFFFFFFFF instead of wrapping.
TEST(MemoryFigures, ClampTo32Bits) {
    EXPECT_EQ(system_query::Clamp_32(0), 0u);
    EXPECT_EQ(system_query::Clamp_32(0xFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_EQ(system_query::Clamp_32(0x100000000ull), 0xFFFFFFFFu);
    EXPECT_EQ(system_query::Clamp_32(64ull << 30), 0xFFFFFFFFu);
}

} // namespace
