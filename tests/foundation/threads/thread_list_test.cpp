/*
 * Tests the process-wide thread list through Register_Thread, Unregister_Thread,
 * Get_Thread_Record, Get_Thread_Count and Get_Main_Thread_Id. Snapshot reads records by index
 * until Get_Thread_Record fails and checks that the count matches. The fixture's TearDown
 * unregisters every record it finds, so the next test starts with an empty list. The tests expect
 * records in registration order, a null name to be ignored, removal by name alone, a repeated name
 * to take the later id in place, more than 25 records, and names cut to 127 characters.
 */
#include "foundation/threads/thread_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    uint32_t id;
    bool main;
    // Compared field by field, so whole snapshots can be matched with EXPECT_EQ.
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Snapshot() {
    std::vector<Entry> entries;
    ThreadRecordStruct record{};
    for (int index = 0; Get_Thread_Record(index, &record); ++index) {
        entries.push_back({record.Name, record.ThreadId, record.Main});
    }
    EXPECT_EQ(static_cast<int>(entries.size()), Get_Thread_Count());
    return entries;
}

// Leaves the list as it found it.
class ThreadListTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const Entry& entry : Snapshot()) {
            Unregister_Thread(entry.id, entry.name.c_str());
        }
    }
};

TEST_F(ThreadListTest, RecordsKeepTheirOrderAndTheMainThread) {
    // No main thread registered gives 0.
    EXPECT_EQ(Get_Main_Thread_Id(), 0u);
    Register_Thread(11, "loader", false);
    Register_Thread(12, "main", true);
    Register_Thread(13, "audio", false);
    // A null name adds no record.
    Register_Thread(14, nullptr, false);
    EXPECT_EQ(Snapshot(), (std::vector<Entry>{
                              {"loader", 11, false}, {"main", 12, true}, {"audio", 13, false}}));
    EXPECT_EQ(Get_Main_Thread_Id(), 12u);

    // No record has id 999; the "main" record is still removed, and the main thread id goes back
    // to 0.
    Unregister_Thread(999, "main"); // matched by name only
    EXPECT_EQ(Snapshot(), (std::vector<Entry>{{"loader", 11, false}, {"audio", 13, false}}));
    EXPECT_EQ(Get_Main_Thread_Id(), 0u);
    // An unknown name or a null name removes nothing.
    Unregister_Thread(11, "nobody");
    Unregister_Thread(11, nullptr);
    EXPECT_EQ(Snapshot().size(), 2u);
}

TEST_F(ThreadListTest, SameNameSharesOneRecordWithTheLaterId) {
    Register_Thread(21, "worker", false);
    // Names compare with case, so "Worker" gets a record of its own.
    Register_Thread(22, "Worker", false); // names compare with case
    // The repeated name keeps its first position and takes id 23.
    Register_Thread(23, "worker", false);
    EXPECT_EQ(Snapshot(), (std::vector<Entry>{{"worker", 23, false}, {"Worker", 22, false}}));
    // Removal by name works even with the old id 21.
    Unregister_Thread(21, "worker");
    EXPECT_EQ(Snapshot(), (std::vector<Entry>{{"Worker", 22, false}}));
}

TEST_F(ThreadListTest, GrowsPastItsStepAndCutsLongNames) {
    for (uint32_t id = 1; id <= 25; ++id) {
        Register_Thread(id, ("thread " + std::to_string(id)).c_str(), false);
    }
    std::string long_name(300, 'n');
    Register_Thread(99, long_name.c_str(), false);
    auto entries = Snapshot();
    ASSERT_EQ(entries.size(), 26u);
    EXPECT_EQ(entries[24].name, "thread 25");
    // A 300-character name is stored as its first 127 characters.
    EXPECT_EQ(entries[25].name, std::string(127, 'n'));
    // The full 300-character name still finds the record stored under its cut form.
    Unregister_Thread(99, long_name.c_str());
    EXPECT_EQ(Snapshot().size(), 25u);
}

} // namespace
