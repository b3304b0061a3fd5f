// What reading a frame log holds: a label named by many items is held once, and a read that runs
// out of memory fails whole. Alone in its program, so that no other test's memory hides either.
#include "foundation/profiler/profile_reader.h"
#include "foundation/profiler/profiler.h"
#include "support/child_process.h"
#include "support/debug_lines.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A frame line whose root holds the given number of items of id 1.
std::string Frame_Of_Items(int items) {
    std::string text = "FRAME: 0 1 OK 0 1 1;{";
    for (int i = 0; i < items; ++i) {
        text += "1 1 1;";
    }
    return text + "}\r\n";
}

// One long label named by many items is held once: the read costs about the file, not the
// label's length times its items.
TEST(ProfileLogMemoryTest, ALabelNamedByManyItemsIsHeldOnce) {
    constexpr int ITEMS = 2000;
    vn::test::TempDir dir;
    const std::string label(256 << 10, 'L');
    const std::string path =
        dir.Write("shared.log", "ID: 0 Root\r\nID: 1 " + label + "\r\n" + Frame_Of_Items(ITEMS));
    vn::test::PeakMemoryCheck memory;
    ProfileReaderNodeClass** frames = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(ProfilerClass::Read_Recording(path.c_str(), frames, count));
    ASSERT_EQ(count, 1);
    int intact = 0;
    for (const ProfileReaderNodeClass* item = frames[0]->Get_First_Child(); item != nullptr;
         item = item->Get_Next_Sibling()) {
        intact += item->Get_Label() == label ? 1 : 0;
    }
    EXPECT_EQ(intact, ITEMS);
    EXPECT_STREQ(frames[0]->Get_Label(), "Root");
    delete frames[0];
    delete[] frames;
}

// The address space the process holds, in bytes (0 when it cannot be told).
uint64_t Address_Space() {
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A read that runs out of memory answers failure with no frames and says so in one line; it
// never gives a tree with labels left out. The child may grow its address space by 16 MiB, and
// the log's items need some 80 MiB. Exit code: bits of the checks that failed.
TEST(ProfileLogMemoryTest, AReadThatRunsOutOfMemoryAnswersFailure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#endif
#endif
    vn::test::TempDir dir;
    const std::string path =
        dir.Write("large.log", "ID: 0 Root\r\nID: 1 X\r\n" + Frame_Of_Items(1200000));
    const vn::test::ChildResult result = vn::test::Run_In_Child([&] {
        vn::test::DebugLines debug;
        const uint64_t space = Address_Space();
        const rlimit cap{space + (16 << 20), space + (16 << 20)};
        if (space == 0 || setrlimit(RLIMIT_AS, &cap) != 0) {
            return 99;
        }
        ProfileReaderNodeClass** frames = reinterpret_cast<ProfileReaderNodeClass**>(1);
        int32_t count = -1;
        int failed = ProfilerClass::Read_Recording(path.c_str(), frames, count) ? 1 : 0;
        failed |= frames != nullptr || count != 0 ? 2 : 0;
        failed |= debug.text != "ProfilerClass::Read_Recording - \"" + path +
                                    "\" could not be read (out of memory); no frames read\n"
                      ? 4
                      : 0;
        return failed;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0) << "failed checks (bits)";
}

} // namespace
