#include "foundation/processor/processor_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// ---- This machine, as detected at start-up ----

TEST(ThisMachine, DetectedAtStartUp) {
#if defined(__x86_64__)
    // Nothing injected yet: the record holds what start-up found.
    EXPECT_TRUE(ProcessorInfoClass::Has_CPUID());
    EXPECT_EQ(std::strlen(ProcessorInfoClass::Get_Vendor_ID()), 12u);
    EXPECT_TRUE(ProcessorInfoClass::Has_RDTSC());
    EXPECT_GT(ProcessorInfoClass::Get_Clock_Speed(), 50u);
    EXPECT_GT(ProcessorInfoClass::Get_Seconds_Per_Tick(), 0.0);
    EXPECT_GT(ProcessorInfoClass::Get_Total_Physical_Memory(), 0u);
    EXPECT_EQ(ProcessorInfoClass::Get_OS_Platform_Id(), PLATFORM_ID_LINUX);
    EXPECT_NE(std::string(ProcessorInfoClass::Get_Report()).find("CPUID: Yes\r\n"),
              std::string::npos);
#endif
}

} // namespace
