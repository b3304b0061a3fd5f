// Sections on an injected tick source: nesting, recursion into one node, labels by pointer,
// resets, the alternate cursor, the measured thread, the profiling flag, and tree walking.
#include "foundation/files/file.h"
#include "foundation/profiler/profile_iterators.h"
#include "foundation/profiler/profiler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

uint64_t Fake_Ticks = 0;
uint64_t Read_Fake_Ticks() {
    return Fake_Ticks;
}

// Finds the child whose label pointer equals label. Equal text under another pointer is not a
// match.
ProfileNodeClass* Child(ProfileNodeClass* node, const char* label) {
    for (ProfileNodeClass* child = node->Get_First_Child(); child != nullptr;
         child = child->Get_Next_Sibling()) {
        if (child->Get_Label() == label) {
            return child;
        }
    }
    return nullptr;
}

class ProfilerSectionsTest : public ::testing::Test {
protected:
    // One tick is a millisecond. Reset at tick 1000 starts every test from a zeroed tree.
    void SetUp() override {
        ProfilerClass::Set_Tick_Source(Read_Fake_Ticks, 0.001);
        Fake_Ticks = 1000;
        ProfilerClass::Reset();
    }
    void TearDown() override {
        // Every test must leave its sections balanced, with the cursor back at the root.
        EXPECT_EQ(ProfilerClass::Get_Current_Node(), ProfilerClass::Get_Root());
        ProfilerClass::Set_Profiling_Enabled(false);
        ProfilerClass::Set_Tick_Source(nullptr, 0.0);
    }
    static void Enter(const char* label, uint64_t tick) {
        Fake_Ticks = tick;
        ProfilerClass::Enter_Section(label);
    }
    static void Leave(uint64_t tick) {
        Fake_Ticks = tick;
        ProfilerClass::Leave_Section();
    }
};

TEST_F(ProfilerSectionsTest, NestedSectionsSumTheirOwnTime) {
    static const char outer[] = "Nest::Outer";
    static const char inner[] = "Nest::Inner";
    // Each pass runs outer for 100 ticks and inner for 30. Two passes give 0.2 s and 0.06 s, with
    // two calls each.
    for (uint64_t base : {2000u, 3000u}) {
        Enter(outer, base);
        Enter(inner, base + 10);
        EXPECT_EQ(ProfilerClass::Get_Current_Node()->Get_Label(), inner);
        Leave(base + 40);
        Leave(base + 100);
    }
    ProfileNodeClass* outer_node = Child(ProfilerClass::Get_Root(), outer);
    ASSERT_NE(outer_node, nullptr);
    ProfileNodeClass* inner_node = Child(outer_node, inner);
    ASSERT_NE(inner_node, nullptr);
    EXPECT_EQ(outer_node->Get_Call_Count(), 2);
    EXPECT_FLOAT_EQ(outer_node->Get_Total(), 0.2f);
    EXPECT_EQ(inner_node->Get_Call_Count(), 2);
    EXPECT_FLOAT_EQ(inner_node->Get_Total(), 0.06f);
    EXPECT_EQ(inner_node->Get_Parent(), outer_node);
    EXPECT_EQ(inner_node->Get_Depth(), 0);
}

// A second enter of the same pointer while it is current reuses the node. The call count becomes 2
// and the depth 2. Only the outermost leave adds time: 2030 - 2000 = 30 ticks, or 0.03 s.
TEST_F(ProfilerSectionsTest, ReenteringTheSamePointerCountsTwiceAndTimesOnce) {
    static const char label[] = "Recurse::A";
    Enter(label, 2000);
    Enter(label, 2005);
    ProfileNodeClass* node = ProfilerClass::Get_Current_Node();
    ASSERT_EQ(node->Get_Label(), label);
    EXPECT_EQ(node->Get_Call_Count(), 2);
    EXPECT_EQ(node->Get_Depth(), 2);
    Leave(2010);
    // The inner leave only lowers the depth; it neither moves the cursor nor adds time.
    EXPECT_EQ(ProfilerClass::Get_Current_Node(), node);
    EXPECT_EQ(node->Get_Total(), 0.0f);
    Leave(2030);
    EXPECT_FLOAT_EQ(node->Get_Total(), 0.03f);
    EXPECT_EQ(node->Get_Depth(), 0);
}

// Equal text under two pointers makes two nodes. They share one id, and the newer node goes to the
// head of the child list. The root's id is 0.
TEST_F(ProfilerSectionsTest, EqualTextUnderTwoPointersGivesTwoNodesWithOneId) {
    static const char first[] = "Same::Text";
    static const char second[] = "Same::Text";
    ASSERT_NE(static_cast<const void*>(first), static_cast<const void*>(second));
    Enter(first, 2000);
    Leave(2001);
    Enter(second, 2002);
    Leave(2003);
    ProfileNodeClass* a = Child(ProfilerClass::Get_Root(), first);
    ProfileNodeClass* b = Child(ProfilerClass::Get_Root(), second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Get_Id(), b->Get_Id());
    EXPECT_EQ(ProfilerClass::Get_Root()->Get_First_Child(), b); // newest first
    EXPECT_EQ(ProfilerClass::Get_Root()->Get_Id(), 0);
}

// A reset while a section is open zeroes its count. The later leave adds nothing, not even the 500
// ticks since the enter, and the cursor ends at the root.
TEST_F(ProfilerSectionsTest, ResetInsideASectionAddsNoTime) {
    static const char label[] = "Reset::Inside";
    Enter(label, 2000);
    ProfileNodeClass* node = ProfilerClass::Get_Current_Node();
    ProfilerClass::Reset();
    EXPECT_EQ(node->Get_Call_Count(), 0);
    Leave(2500);
    EXPECT_EQ(node->Get_Total(), 0.0f);
    EXPECT_EQ(ProfilerClass::Get_Current_Node(), ProfilerClass::Get_Root());
}

TEST_F(ProfilerSectionsTest, ResetClearsEveryNodeAndRestartsTheFrame) {
    static const char a[] = "Clear::A";
    static const char b[] = "Clear::B";
    Enter(a, 2000);
    Enter(b, 2001);
    Leave(2002);
    Leave(2003);
    // The reset at tick 2100 zeroes counts and totals but keeps the nodes. It also starts a new
    // frame, so at tick 2125 the frame time is 25 ticks, 0.025 s.
    Fake_Ticks = 2100;
    ProfilerClass::Reset();
    ProfileNodeClass* node_a = Child(ProfilerClass::Get_Root(), a);
    ASSERT_NE(node_a, nullptr);
    EXPECT_EQ(node_a->Get_Call_Count(), 0);
    EXPECT_EQ(node_a->Get_Total(), 0.0f);
    EXPECT_EQ(Child(node_a, b)->Get_Call_Count(), 0);
    EXPECT_EQ(ProfilerClass::Get_Frame_Counter(), 0);
    Fake_Ticks = 2125;
    EXPECT_DOUBLE_EQ(ProfilerClass::Get_Frame_Time(), 0.025);
}

TEST_F(ProfilerSectionsTest, AlternateCursorWalksTheSameTree) {
    static const char main_label[] = "Alt::Main";
    static const char alt_label[] = "Alt::Other";
    Enter(main_label, 2000);
    Fake_Ticks = 2010;
    // The alternate cursor moves through the same tree on its own. It starts at the root, so this
    // section goes under the root, not under the main section. Its 40 ticks give 0.04 s.
    ProfilerClass::Enter_Alt_Section(alt_label);
    EXPECT_EQ(ProfilerClass::Get_Current_Node()->Get_Label(), main_label);
    EXPECT_EQ(ProfilerClass::Get_Alt_Current_Node()->Get_Label(), alt_label);
    EXPECT_EQ(ProfilerClass::Get_Alt_Current_Node()->Get_Parent(), ProfilerClass::Get_Root());
    Leave(2020);
    Fake_Ticks = 2050;
    ProfilerClass::Leave_Alt_Section();
    EXPECT_EQ(ProfilerClass::Get_Alt_Current_Node(), ProfilerClass::Get_Root());
    EXPECT_FLOAT_EQ(Child(ProfilerClass::Get_Root(), alt_label)->Get_Total(), 0.04f);
}

TEST_F(ProfilerSectionsTest, OtherThreadsChangeNothing) {
    static const char label[] = "Thread::Other";
    // A thread that is not the measured one changes nothing, not even with an extra leave.
    std::thread other([] {
        ProfilerClass::Enter_Section(label);
        ProfilerClass::Leave_Section();
        ProfilerClass::Leave_Section();
    });
    other.join();
    EXPECT_EQ(Child(ProfilerClass::Get_Root(), label), nullptr);

    // A reset on another thread makes that thread the measured one.
    std::thread resetter([] { ProfilerClass::Reset(); });
    resetter.join();
    // After the other thread's reset, this thread is no longer measured, so its section is
    // ignored. The Reset at the end makes it the measured thread again, which TearDown and later
    // tests rely on.
    Enter(label, 2000);
    Leave(2001);
    EXPECT_EQ(Child(ProfilerClass::Get_Root(), label), nullptr);
    ProfilerClass::Reset();
}

TEST_F(ProfilerSectionsTest, UnbalancedLeaveAtTheRootIsHarmless) {
    // A leave at the root is ignored and leaves the depth at zero. The next section still times
    // normally: 1 tick, 0.001 s.
    Leave(2000);
    Leave(2001);
    EXPECT_EQ(ProfilerClass::Get_Root()->Get_Depth(), 0);
    static const char label[] = "Unbalanced::After";
    Enter(label, 2002);
    Leave(2003);
    EXPECT_FLOAT_EQ(Child(ProfilerClass::Get_Root(), label)->Get_Total(), 0.001f);
}

TEST_F(ProfilerSectionsTest, ProfiledScopesDoNothingWhileTheFlagIsOff) {
    static const char off_label[] = "Scope::Off";
    static const char on_label[] = "Scope::On";
    { ProfileScopeClass scope(off_label); }
    EXPECT_EQ(Child(ProfilerClass::Get_Root(), off_label), nullptr);

    ProfilerClass::Set_Profiling_Enabled(true);
    {
        Fake_Ticks = 2000;
        ProfileScopeClass scope(on_label);
        EXPECT_EQ(ProfilerClass::Get_Current_Node()->Get_Label(), on_label);
        Fake_Ticks = 2007;
    }
    ProfileNodeClass* node = Child(ProfilerClass::Get_Root(), on_label);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Get_Call_Count(), 1);
    EXPECT_FLOAT_EQ(node->Get_Total(), 0.007f);

    // The flag is tested again at the exit: switched off inside, the section stays open.
    {
        // The exit sees the flag off and skips the leave. The section stays open, so it is closed
        // by hand to keep the tree balanced.
        ProfileScopeClass scope(on_label);
        ProfilerClass::Set_Profiling_Enabled(false);
    }
    EXPECT_EQ(ProfilerClass::Get_Current_Node(), node);
    ProfilerClass::Leave_Section();
}

TEST_F(ProfilerSectionsTest, IteratorsStepThroughChildren) {
    static const char a[] = "Iter::A";
    static const char b[] = "Iter::B";
    static const char c[] = "Iter::C";
    // The root's children run newest first: B, then A. A holds C.
    Enter(a, 2000);
    Enter(c, 2001);
    Leave(2002);
    Leave(2003);
    Enter(b, 2004);
    Leave(2005);
    ProfileNodeClass* root = ProfilerClass::Get_Root();

    ProfileIteratorClass* it = ProfilerClass::Create_Iterator();
    EXPECT_EQ(it->Get_Current_Child(), root->Get_First_Child());
    EXPECT_EQ(it->Get_Current_Child()->Get_Label(), b);
    it->Next();
    EXPECT_EQ(it->Get_Current_Child()->Get_Label(), a);
    it->Enter_Child();
    EXPECT_EQ(it->Get_Node()->Get_Label(), a);
    EXPECT_EQ(it->Get_Current_Child()->Get_Label(), c);
    it->Next();
    EXPECT_TRUE(it->Is_Done());
    // A exhausted its children, so there is no current child and the iterator stays on A.
    it->Enter_Child(); // nothing to enter
    EXPECT_EQ(it->Get_Node()->Get_Label(), a);
    it->Enter_Parent();
    EXPECT_EQ(it->Get_Node(), root);
    EXPECT_EQ(it->Get_Current_Child(), root->Get_First_Child());
    it->Enter_Parent(); // the root has no parent: stays, restarts
    EXPECT_EQ(it->Get_Node(), root);

    // An index out of range, large or negative, returns null and leaves the iterator on its node.
    EXPECT_EQ(it->Enter_Child(1000), nullptr);
    EXPECT_TRUE(it->Is_Done());
    EXPECT_EQ(it->Get_Node(), root);
    EXPECT_EQ(it->Enter_Child(-1), nullptr);
    EXPECT_EQ(it->Get_Node(), root);
    it->First();
    EXPECT_EQ(it->Get_Current_Child(), root->Get_First_Child());
    ProfileNodeClass* second = root->Get_First_Child()->Get_Next_Sibling();
    // Index 1 is the second child, A. Entering it returns that node and makes it the iterator's
    // node.
    EXPECT_EQ(it->Enter_Child(1), second);
    EXPECT_EQ(it->Get_Node(), second);
    ProfilerClass::Release_Iterator(it);
}

TEST_F(ProfilerSectionsTest, WalkerVisitsEveryNodeInPreOrder) {
    static const char a[] = "Walk::A";
    static const char b[] = "Walk::B";
    Enter(a, 2000);
    Enter(b, 2001);
    Leave(2002);
    Leave(2003);

    std::vector<ProfileNodeClass*> expected;
    // Pre-order by recursion, to compare with the walker's loop.
    auto collect = [&](auto&& self, ProfileNodeClass* node) -> void {
        expected.push_back(node);
        for (ProfileNodeClass* child = node->Get_First_Child(); child != nullptr;
             child = child->Get_Next_Sibling()) {
            self(self, child);
        }
    };
    // Builds the expected pre-order by recursion: each node comes before its children, and
    // children go newest first.
    collect(collect, ProfilerClass::Get_Root());

    ProfileTreeWalkerClass* walker = ProfilerClass::Create_Walker();
    // The second pass shows Reset starts the walk again from the root. Next after the last node
    // returns null.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<ProfileNodeClass*> walked;
        while (!walker->Is_Done()) {
            walked.push_back(walker->Next());
        }
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(walker->Next(), nullptr);
        walker->Reset();
    }
    ProfilerClass::Release_Walker(walker);
}

// Collects what Print_Tree writes.
class TextFileClass : public FileClass {
public:
    // Gathers every Write call in order. The other overrides only report success.
    std::string Text;
    const char* Get_Name() const override { return "memory"; }
    const char* Set_Name(const char*) override { return "memory"; }
    int32_t Create() override { return 1; }
    int32_t Delete() override { return 1; }
    bool Exists(int32_t) override { return true; }
    bool Is_Open() const override { return true; }
    int32_t Open(int32_t) override { return 1; }
    int32_t Open(const char*, int32_t) override { return 1; }
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Seek(int32_t, int32_t) override { return 0; }
    int32_t Get_Size() override { return static_cast<int32_t>(Text.size()); }
    int32_t Write(const void* buffer, int32_t count) override {
        Text.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return count;
    }
    void Close() override {}
    void On_Error(int32_t, int32_t, const char*) override {}
    void Set_Sub_Range(int32_t, int32_t) override {}
};

TEST(ProfileNodeTest, PrintTreeWritesTabbedLinesForNodesWithTime) {
    static const char top[] = "Print::Top";
    static const char idle[] = "Print::Idle";
    static const char busy[] = "Print::Busy";
    static const char deep[] = "Print::Deep";
    static const char next[] = "Print::Next";
    ProfileNodeClass root(top, nullptr);
    root.Set_Call_Count(1);
    root.Set_Total(0.016f);
    ProfileNodeClass* next_node = root.Add_Child(next);
    // Node Idle never gets a count or a time, so it prints no line of its own. Its children still
    // print, indented by their depth.
    ProfileNodeClass* idle_node = root.Add_Child(idle); // no time: no line, children still
    ProfileNodeClass* deep_node = idle_node->Add_Child(busy)->Add_Child(deep);
    // Adding an existing label pointer again returns the node that is already there.
    EXPECT_EQ(root.Add_Child(idle), idle_node);
    next_node->Set_Call_Count(3);
    next_node->Set_Total(0.0025f);
    idle_node->Get_First_Child()->Set_Call_Count(2);
    idle_node->Get_First_Child()->Set_Total(0.5f);
    deep_node->Set_Call_Count(7);
    deep_node->Set_Total(0.001f);

    TextFileClass file;
    root.Print_Tree(&file, 0);
    // Each line has tabs for the depth, then the label, the count, and milliseconds to six places,
    // tab-separated and ending in CRLF. Idle, added after Next, prints before it.
    EXPECT_EQ(file.Text, "Print::Top\t1\t16.000000\r\n"
                         "\t\tPrint::Busy\t2\t500.000000\r\n"
                         "\t\t\tPrint::Deep\t7\t1.000000\r\n"
                         "\tPrint::Next\t3\t2.500000\r\n");

    PooledStringClass compact;
    root.Write_Compact(compact, 0);
    // In the compact form, Idle writes no item but still puts braces around its children, which
    // gives the "{{".
    std::string expected = std::to_string(root.Get_Id()) + " 1 16.00;{{" +
                           std::to_string(idle_node->Get_First_Child()->Get_Id()) + " 2 500.00;{" +
                           std::to_string(deep_node->Get_Id()) + " 7 1.00;}}" +
                           std::to_string(next_node->Get_Id()) + " 3 2.50;}";
    EXPECT_EQ(std::string(compact.Peek_Buffer()), expected);

    // The clone copies the whole subtree, with parent links pointing into the copy.
    ProfileNodeClass* copy = root.Clone(nullptr);
    PooledStringClass copied;
    copy->Write_Compact(copied, 0);
    EXPECT_EQ(std::string(copied.Peek_Buffer()), expected);
    EXPECT_EQ(copy->Get_First_Child()->Get_Label(), idle);
    EXPECT_EQ(copy->Get_First_Child()->Get_Parent(), copy);

    // Clear_Counts zeroes every node in the subtree, so no line prints.
    copy->Clear_Counts();
    TextFileClass cleared;
    copy->Print_Tree(&cleared, 0);
    EXPECT_EQ(cleared.Text, "");
    // Delete_Subtree frees the children only. The heap copy is deleted separately, and the stack
    // root keeps no children.
    copy->Delete_Subtree();
    delete copy;
    root.Delete_Subtree();
    EXPECT_EQ(root.Get_First_Child(), nullptr);
}

TEST(ProfileNodeTest, NodeWithoutLabelKeepsItsId) {
    // A node built from an id has no label, but its id is kept.
    ProfileNodeClass node(42, nullptr);
    EXPECT_EQ(node.Get_Id(), 42);
    EXPECT_EQ(node.Get_Label(), nullptr);
    node.Set_Total(0.001f);
    node.Set_Call_Count(1);
    TextFileClass file;
    // At level 1 the line is one indent tab, then an empty label, then the tab before the count.
    node.Print_Tree(&file, 1);
    EXPECT_EQ(file.Text, "\t\t1\t1.000000\r\n");
}

} // namespace
