// The whole frame log of one recorded frame, byte for byte. Alone in its program so that the
// label table holds only this test's labels.
#include "foundation/profiler/profiler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

uint64_t Fake_Ticks = 0;
uint64_t Read_Fake_Ticks() {
    return Fake_Ticks;
}

void Section(const char* label, uint64_t enter, uint64_t leave) {
    Fake_Ticks = enter;
    ProfilerClass::Enter_Section(label);
    Fake_Ticks = leave;
    ProfilerClass::Leave_Section();
}

} // namespace

TEST(ProfilerLogExactTest, WritesHeaderIdLinesAndCompactFrame) {
    vn::test::TempDir dir;
    ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 0.001); // one tick is a millisecond
    Fake_Ticks = 0;
    ProfilerClass::Begin_Recording();

    Section("X", 1, 3);
    Fake_Ticks = 4;
    ProfilerClass::Enter_Section("Y");
    Section("Z", 5, 6);
    Fake_Ticks = 7;
    ProfilerClass::Leave_Section();
    Fake_Ticks = 16;
    EXPECT_EQ(ProfilerClass::End_Frame(), 1);

    const std::string path = dir.File("frames.log");
    ProfilerClass::Write_Recording(path.c_str());
    EXPECT_FALSE(ProfilerClass::Is_Recording());
    EXPECT_EQ(ProfilerClass::Get_Recorded_Frame_Count(), 0);

    // Ids by first use: Root 0, X 1, Y 2, Z 3; ID lines in bucket order of the label table.
    EXPECT_EQ(vn::test::TempDir::Read(path),
              "Total frames: 1, average frame time: 16.000000ms\r\n"
              "All frames taking more than twice the average frame time are marked with keyword "
              "SPIKE.\r\n\r\n"
              "ID: 1 X\r\nID: 2 Y\r\nID: 3 Z\r\nID: 0 Root\r\n"
              "\r\n\r\n"
              "FRAME: 0 16.00 OK 0 1 16.00;{2 1 3.00;{3 1 1.00;}1 1 2.00;}\r\n");
    ProfilerClass::Set_Tick_Source(nullptr, 0.0);
}
