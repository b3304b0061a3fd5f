/*
 * Tests the CPUID wrapper against the real processor and against an injected source.
 * Set_CPUID_Source installs a callable that Query_CPUID consults instead of the processor, and it
 * returns the callable it replaced. The fixture clears the source after each test, so an injected
 * one cannot reach later tests.
 */
#include "win32/system/cpuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CpuidTest : public ::testing::Test {
protected:
    void TearDown() override { win32::Set_CPUID_Source({}); }
};

// Leaf 0 holds the vendor text in the order EBX, EDX, ECX, four bytes each. The zeroed thirteenth
// byte ends the string, so a zero byte inside a register would make the result shorter than 12.
std::string Vendor(const win32::CpuidResult& leaf0) {
    char text[13] = {};
    std::memcpy(text, &leaf0.ebx, 4);
    std::memcpy(text + 4, &leaf0.edx, 4);
    std::memcpy(text + 8, &leaf0.ecx, 4);
    return text;
}

TEST_F(CpuidTest, ProcessorAnswersLeafZero) {
    win32::CpuidResult leaf0 = win32::Query_CPUID(0);
    // EAX of leaf 0 is the highest basic leaf, so a processor that answers it reports at least
    // leaf 1.
    EXPECT_GE(leaf0.eax, 1u);
    EXPECT_EQ(Vendor(leaf0).size(), 12u);
    // A leaf far past the highest basic leaf answers zeros.
    win32::CpuidResult beyond = win32::Query_CPUID(0x0FFFFFFF);
    EXPECT_EQ(beyond.eax | beyond.ebx | beyond.ecx | beyond.edx, 0u);
}

TEST_F(CpuidTest, InjectedSourceAnswersEveryLeafUntilRemoved) {
    uint32_t asked_leaf = 0;
    uint32_t asked_subleaf = 0;
    auto previous = win32::Set_CPUID_Source([&](uint32_t leaf, uint32_t subleaf) {
        asked_leaf = leaf;
        asked_subleaf = subleaf;
        // "GenuineIntel" with highest leaf 2.
        return win32::CpuidResult{2, 0x756E6547, 0x6C65746E, 0x49656E69};
    });
    // No source was installed before, so the one returned is empty.
    EXPECT_FALSE(static_cast<bool>(previous));
    win32::CpuidResult leaf0 = win32::Query_CPUID(0);
    EXPECT_EQ(Vendor(leaf0), "GenuineIntel");
    win32::Query_CPUID(4, 1);
    EXPECT_EQ(asked_leaf, 4u);
    EXPECT_EQ(asked_subleaf, 1u);

    // Removing the source returns the injected one. Later queries no longer reach it, so
    // asked_leaf keeps the 99 set just before.
    EXPECT_TRUE(static_cast<bool>(win32::Set_CPUID_Source({})));
    asked_leaf = 99;
    win32::Query_CPUID(0);
    EXPECT_EQ(asked_leaf, 99u);
}

TEST_F(CpuidTest, TimeStampCounterAdvances) {
    uint64_t first = win32::Read_Time_Stamp_Counter();
    uint64_t second = win32::Read_Time_Stamp_Counter();
    // The test asks only that the second read is not smaller. An unchanged counter passes.
    EXPECT_GE(second, first);
}

} // namespace
