/*
 * Tests RegistryCountedClass behaviour through CountedObject, whose Delete_This counts into a
 * caller's int and then deletes the object. A new object starts with one reference, and Add_Ref
 * and Release_Ref return the count after the change. The release that reaches zero goes through
 * Delete_This, a copy starts its own count at one, and paired calls from four threads must leave
 * the count at one.
 */
#include "foundation/refcount/ref_counted.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class CountedObject : public RefCountedClass {
public:
    explicit CountedObject(int* deletions) : Deletions(deletions) {}
    // Counts before deleting, because after delete this the Deletions pointer is gone with the
    // object.
    void Delete_This() override {
        ++*Deletions;
        delete this;
    }

private:
    int* Deletions;
};

} // namespace

TEST(RefCounted, LastReleaseDeletesThroughDeleteThis) {
    int deletions = 0;
    auto* object = new CountedObject(&deletions);
    EXPECT_EQ(1, object->Num_Refs());
    EXPECT_EQ(2, object->Add_Ref());
    EXPECT_EQ(1, object->Release_Ref());
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(0, object->Release_Ref());
    EXPECT_EQ(1, deletions);
    RefCountedClass::Delete_Object(nullptr);
}

TEST(RefCounted, CopyStartsWithItsOwnCount) {
    int deletions = 0;
    // The original lives on the stack and is never released to zero, so it dies by its destructor
    // and Delete_This never runs.
    CountedObject original(&deletions);
    original.Add_Ref();
    CountedObject copy(original);
    EXPECT_EQ(1, copy.Num_Refs());
    EXPECT_EQ(2, original.Num_Refs());
}

TEST(RefCounted, ReferencesFromSeveralThreadsAreNotLost) {
    int deletions = 0;
    auto* object = new CountedObject(&deletions);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < 100000; ++i) {
                object->Add_Ref();
                object->Release_Ref();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Four threads each do 100000 add and release pairs; a lost update would leave a count other
    // than one or delete the object early.
    EXPECT_EQ(1, object->Num_Refs());
    EXPECT_EQ(0, deletions);
    object->Release_Ref();
    EXPECT_EQ(1, deletions);
}
