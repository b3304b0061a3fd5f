/*
 * Exercises the save/load manager. Sections are written through Save_Section between Begin_Save
 * and End_Save, and Load hands each chunk to the section registered under its id. Objects save
 * pointers as ids from Get_Save_Id. While loading, Record_Address gives each id its new address,
 * and Request_Fixup or Request_Counted_Fixup names the slots to fill, which hold their targets by
 * the time Load returns. ScriptSectionClass lets a test run its own recording and fixup calls
 * inside a section load, and GraphSectionClass round-trips linked nodes through their factory. The
 * later tests cover the post-load queue, factory and section registration, and the load status
 * text.
 */
#include "foundation/saveload/load_status.h"
#include "foundation/saveload/save_load_mgr.h"

#include "foundation/files/win32_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

// Factory id that Find_Factory looks up; a saved object's outer chunk carries it, as the
// unknown-factory test shows by writing one by hand.
constexpr uint32_t NODE_FACTORY_ID = 0x7A01;
// Outer chunk id claimed by GraphSectionClass; the unknown-factory test writes it directly instead
// of through Save_Section.
constexpr uint32_t GRAPH_SECTION_ID = 0x7B01;

// A saveable node with a plain pointer to another node.
class NodeClass : public PersistObjectClass {
public:
    PersistObjectFactoryClass* Get_Factory() const override;
    // Writes one chunk with id 1 holding Value and then the save id of Next, four bytes each.
    // Get_Save_Id gives 0 for null, so the end of a chain saves as 0.
    bool Save(ChunkWriterClass& writer) override {
        uint32_t next = SaveLoadMgrClass::Get_Save_Id(Next);
        return writer.Start_Chunk(1) && writer.Write(Value) == 4 && writer.Write(next) == 4 &&
               writer.Finish_Chunk();
    }
    // A saved id is not a usable pointer, so Next is only registered for a fixup. The manager
    // later writes the loaded node's address into it, or null when no object recorded that id.
    bool Load(ChunkReaderClass& reader) override {
        uint32_t next = 0;
        if (!reader.Enter_Chunk()) {
            return false;
        }
        bool ok = reader.Read(Value) == 4 && reader.Read(next) == 4;
        // Runs even when a read failed, so the reader is back at the outer level for the caller's
        // next Enter_Chunk.
        reader.Leave_Chunk();
        // The fixup is requested only when both reads succeeded, so a cut-off chunk leaves Next at
        // its null default.
        if (ok) {
            SaveLoadMgrClass::Request_Fixup(&Next, next);
        }
        return ok;
    }

    uint32_t Value = 0;
    NodeClass* Next = nullptr;
};

// Constructing this global links it into the manager's factory list, which is how
// Find_Factory(NODE_FACTORY_ID) finds it.
SimplePersistFactoryClass<NodeClass, NODE_FACTORY_ID> Node_Factory;
PersistObjectFactoryClass* NodeClass::Get_Factory() const {
    return &Node_Factory;
}

// A section that saves a list of nodes through their factory and loads whatever it finds.
class GraphSectionClass : public SaveLoadSectionClass {
public:
    // The section owns every node in Nodes, so destroying it deletes them.
    ~GraphSectionClass() override { Clear(); }
    uint32_t Get_Chunk_Id() const override { return GRAPH_SECTION_ID; }
    // Save_Object is called before ok is tested, so one failing node does not stop the later nodes
    // from being saved.
    bool Save(ChunkWriterClass& writer) override {
        bool ok = true;
        for (NodeClass* node : Nodes) {
            ok = SaveLoadMgrClass::Save_Object(writer, node) && ok;
        }
        return ok;
    }
    // Deletes the current nodes first, then loads one object per child chunk. A child whose
    // factory is unknown gives null and is skipped, the rest still load, and the result becomes
    // false.
    bool Load(ChunkReaderClass& reader) override {
        Clear();
        bool ok = true;
        // Each child chunk's id names its factory. Load_Object reads inside the entered chunk, and
        // Leave_Chunk follows whatever it returns.
        while (reader.Enter_Chunk()) {
            PersistObjectClass* object = SaveLoadMgrClass::Load_Object(reader);
            if (object != nullptr) {
                // The cast holds only because every object saved in this section came from a
                // NodeClass.
                Nodes.push_back(static_cast<NodeClass*>(object));
            } else {
                ok = false;
            }
            reader.Leave_Chunk();
        }
        return ok;
    }
    const char* Get_Name() const override { return "GraphSectionClass"; }
    void Clear() {
        for (NodeClass* node : Nodes) {
            delete node;
        }
        Nodes.clear();
    }

    std::vector<NodeClass*> Nodes;
};

// A section whose load runs a test's own code.
class ScriptSectionClass : public SaveLoadSectionClass {
public:
    // When has_data is false, Has_Data reports nothing to save, and the no-data test shows that no
    // chunk is written for it.
    ScriptSectionClass(uint32_t id, bool has_data = true) : Id(id), Data(has_data) {}
    uint32_t Get_Chunk_Id() const override { return Id; }
    bool Has_Data() override { return Data; }
    bool Save(ChunkWriterClass& writer) override {
        // Writes a fixed four-byte word so the chunk is not empty; Save_Result lets a test make
        // the save fail after writing.
        return writer.Write(uint32_t(0x11223344)) == 4 && Save_Result;
    }
    // Ignores the reader, counts each call in Loads and returns On_Load's result, or true when no
    // callback is set.
    bool Load(ChunkReaderClass&) override {
        ++Loads;
        return On_Load ? On_Load() : true;
    }
    const char* Get_Name() const override { return "ScriptSectionClass"; }

    uint32_t Id;
    bool Data;
    bool Save_Result = true;
    int Loads = 0;
    std::function<bool()> On_Load;
};

class SaveLoadTest : public ::testing::Test {
protected:
    // Writes through the callback into a file and returns its name.
    std::string Write_Save(const std::function<void(ChunkWriterClass&)>& body) {
        // Every call uses the same file name in the temporary directory, so a second Write_Save in
        // one test overwrites the first.
        std::string name = dir_.File("save.bin");
        Win32FileClass file(name.c_str());
        EXPECT_EQ(1, file.Open(FileClass::WRITE));
        ChunkWriterClass writer(&file);
        // body runs between Begin_Save and End_Save, so the save ids it takes share one numbering.
        SaveLoadMgrClass::Begin_Save();
        body(writer);
        SaveLoadMgrClass::End_Save();
        file.Close();
        return name;
    }
    bool Load_Save(const std::string& name, bool post_load = true) {
        Win32FileClass file(name.c_str());
        EXPECT_EQ(1, file.Open(FileClass::READ));
        ChunkReaderClass reader(&file);
        // post_load is passed straight to Load; every caller here uses the default.
        return SaveLoadMgrClass::Load(reader, post_load);
    }
    TempDir dir_;
};

// Records two addresses, asks for three fixups, one of them on an id nobody recorded, and checks
// the slots after the load.
TEST_F(SaveLoadTest, FixupsRepairSlotsAndNullUnknownIds) {
    int first = 1;
    int second = 2;
    void* slots[3] = {};
    ScriptSectionClass section(0x7C01);
    // Runs during Load. Slot 0 asks for id 0x200 and slot 1 for 0x100, so each slot gets the
    // address recorded under its own id, not in request order; 0x300 is never recorded.
    section.On_Load = [&] {
        SaveLoadMgrClass::Record_Address(0x100, &first);
        SaveLoadMgrClass::Record_Address(0x200, &second);
        SaveLoadMgrClass::Request_Fixup(&slots[0], 0x200);
        SaveLoadMgrClass::Request_Fixup(&slots[1], 0x100);
        SaveLoadMgrClass::Request_Fixup(&slots[2], 0x300);
        return true;
    };
    slots[2] = &first; // an unmatched slot ends up null whatever it held
    std::string name = Write_Save(
        [&](ChunkWriterClass& w) { EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, section)); });
    EXPECT_TRUE(Load_Save(name));
    EXPECT_EQ(&second, slots[0]);
    EXPECT_EQ(&first, slots[1]);
    EXPECT_EQ(nullptr, slots[2]);
    // The table is emptied after the load.
    EXPECT_EQ(0, SaveLoadMgrClass::Get_Fixup_Pair_Count());
    EXPECT_EQ(0, SaveLoadMgrClass::Get_Fixup_Slot_Count());
}

struct CountedThing {
    void Add_Ref() { ++Count; }
    int Count = 1;
};

// A counted fixup fills the slot and calls Add_Ref on the target. Count starts at 1, so one
// matched fixup makes it 2, and the unmatched request only nulls its slot.
TEST_F(SaveLoadTest, CountedSlotAddsOneReference) {
    CountedThing thing;
    CountedThing* slot = nullptr;
    CountedThing* missing = &thing;
    ScriptSectionClass section(0x7C02);
    section.On_Load = [&] {
        SaveLoadMgrClass::Record_Address(0xDEADBEEF, &thing);
        SaveLoadMgrClass::Request_Counted_Fixup(&slot, 0xDEADBEEF);
        SaveLoadMgrClass::Request_Counted_Fixup(&missing, 0x1234);
        return true;
    };
    std::string name = Write_Save(
        [&](ChunkWriterClass& w) { EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, section)); });
    EXPECT_TRUE(Load_Save(name));
    EXPECT_EQ(&thing, slot);
    EXPECT_EQ(nullptr, missing);
    EXPECT_EQ(2, thing.Count);
}

// A counted class whose saveable base is not its first, and a type it is not.
class CountedBase {
public:
    virtual ~CountedBase() = default;
    void Add_Ref() { ++Count; }
    int Count = 1;
};
class OtherBase {
public:
    virtual ~OtherBase() = default;
    void Add_Ref() { ++Count; }
    int Count = 1;
};
// PersistObjectClass comes after a non-empty CountedBase, so its address inside the object differs
// from CountedBase's. The test checks that each slot receives its own type's address.
class CountedNodeClass : public CountedBase, public PersistObjectClass {
public:
    // No factory: this class is only recorded and fixed up, never saved through Save_Object.
    PersistObjectFactoryClass* Get_Factory() const override { return nullptr; }
};

TEST_F(SaveLoadTest, TypedSlotsReceiveTheirOwnBaseOrNull) {
    CountedNodeClass node;
    CountedBase* counted = nullptr;
    CountedNodeClass* exact = nullptr;
    OtherBase* other = nullptr;
    void* plain = nullptr;
    ScriptSectionClass section(0x7C07);
    section.On_Load = [&] {
        // Recorded as the PersistObjectClass base, which is exactly what the untyped void* slot
        // gets back.
        SaveLoadMgrClass::Record_Address(7, static_cast<PersistObjectClass*>(&node));
        SaveLoadMgrClass::Request_Counted_Fixup(&counted, 7);
        SaveLoadMgrClass::Request_Fixup(&exact, 7);
        SaveLoadMgrClass::Request_Counted_Fixup(&other, 7); // the save names the wrong type
        SaveLoadMgrClass::Request_Fixup(&plain, 7);
        return true;
    };
    std::string name = Write_Save(
        [&](ChunkWriterClass& w) { EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, section)); });
    EXPECT_TRUE(Load_Save(name));
    EXPECT_EQ(static_cast<CountedBase*>(&node), counted);
    EXPECT_EQ(&node, exact);
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(static_cast<PersistObjectClass*>(&node), plain); // as recorded
    // Only the CountedBase slot added a reference; the OtherBase request names a type the object
    // is not, so it was nulled without counting.
    EXPECT_EQ(2, node.Count);
}

TEST_F(SaveLoadTest, GraphRoundTripRepairsPointersIncludingCycles) {
    GraphSectionClass graph;
    for (uint32_t i = 0; i < 5; ++i) {
        graph.Nodes.push_back(new NodeClass());
        graph.Nodes.back()->Value = 100 + i;
    }
    // 0 -> 1 -> 2 -> 0 (a cycle), 3 -> 4, 4 -> null
    graph.Nodes[0]->Next = graph.Nodes[1];
    graph.Nodes[1]->Next = graph.Nodes[2];
    graph.Nodes[2]->Next = graph.Nodes[0];
    graph.Nodes[3]->Next = graph.Nodes[4];
    std::string name = Write_Save(
        [&](ChunkWriterClass& w) { EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, graph)); });
    // Deleting the originals means the loaded nodes are new objects, so the checks below show the
    // pointers were rebuilt and not kept.
    graph.Clear();

    EXPECT_TRUE(Load_Save(name));
    ASSERT_EQ(5u, graph.Nodes.size());
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(100 + i, graph.Nodes[i]->Value);
    }
    // Save_Object keeps the list order, so index i is again the node with Value 100 + i, and the
    // cycle 0 -> 1 -> 2 -> 0 closes on new addresses.
    EXPECT_EQ(graph.Nodes[1], graph.Nodes[0]->Next);
    EXPECT_EQ(graph.Nodes[2], graph.Nodes[1]->Next);
    EXPECT_EQ(graph.Nodes[0], graph.Nodes[2]->Next);
    EXPECT_EQ(graph.Nodes[4], graph.Nodes[3]->Next);
    EXPECT_EQ(nullptr, graph.Nodes[4]->Next);
}

// Ids are non-zero, repeat for the same address and are 0 for null; Begin_Save restarts numbering,
// so the first id after it is 1.
TEST_F(SaveLoadTest, SaveIdsAreNonZeroUniqueAndStablePerSave) {
    int a = 0;
    int b = 0;
    SaveLoadMgrClass::Begin_Save();
    uint32_t id_a = SaveLoadMgrClass::Get_Save_Id(&a);
    uint32_t id_b = SaveLoadMgrClass::Get_Save_Id(&b);
    EXPECT_NE(0u, id_a);
    EXPECT_NE(0u, id_b);
    EXPECT_NE(id_a, id_b);
    EXPECT_EQ(id_a, SaveLoadMgrClass::Get_Save_Id(&a));
    EXPECT_EQ(0u, SaveLoadMgrClass::Get_Save_Id(nullptr));
    SaveLoadMgrClass::Begin_Save();
    EXPECT_EQ(1u, SaveLoadMgrClass::Get_Save_Id(&b)); // a new save numbers afresh
    SaveLoadMgrClass::End_Save();
}

// Hand-writes a graph section holding an object under an unregistered factory id, followed by a
// real node. Load returns false, yet the unknown object is skipped and the node after it still
// loads.
TEST_F(SaveLoadTest, UnknownFactoryIsSkippedAndReported) {
    GraphSectionClass graph;
    graph.Nodes.push_back(new NodeClass());
    graph.Nodes[0]->Value = 7;
    std::string name = Write_Save([&](ChunkWriterClass& w) {
        ASSERT_TRUE(w.Start_Chunk(GRAPH_SECTION_ID));
        ASSERT_TRUE(w.Start_Chunk(0x7FFFFF)); // an object of a class nobody registered
        ASSERT_TRUE(w.Start_Chunk(PersistObjectFactoryClass::CHUNK_OBJECT_ID));
        w.Write(uint32_t(5));
        w.Finish_Chunk();
        w.Finish_Chunk();
        ASSERT_TRUE(SaveLoadMgrClass::Save_Object(w, graph.Nodes[0]));
        w.Finish_Chunk();
    });
    graph.Clear();
    EXPECT_FALSE(Load_Save(name));
    ASSERT_EQ(1u, graph.Nodes.size());
    EXPECT_EQ(7u, graph.Nodes[0]->Value);
}

// Loads every prefix of a valid save that is shorter than the whole file.
TEST_F(SaveLoadTest, TruncatedSaveFailsCleanlyAtEveryLength) {
    GraphSectionClass graph;
    for (uint32_t i = 0; i < 3; ++i) {
        graph.Nodes.push_back(new NodeClass());
        graph.Nodes[i]->Value = i;
    }
    graph.Nodes[0]->Next = graph.Nodes[2];
    graph.Nodes[2]->Next = graph.Nodes[1];
    std::string name = Write_Save(
        [&](ChunkWriterClass& w) { EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, graph)); });
    std::string bytes = TempDir::Read(name);
    // Makes sure the save is long enough for the prefixes to cut through both headers and data.
    ASSERT_GT(bytes.size(), 16u);
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::string cut = dir_.Write("cut.bin", bytes.substr(0, length));
        graph.Clear();
        Load_Save(cut);
        // Whatever was loaded points only at loaded nodes or at nothing.
        for (NodeClass* node : graph.Nodes) {
            if (node->Next != nullptr) {
                bool found = false;
                for (NodeClass* other : graph.Nodes) {
                    found = found || other == node->Next;
                }
                EXPECT_TRUE(found) << "length " << length;
            }
        }
        // No prefix short of the full file may yield all three nodes.
        EXPECT_LT(graph.Nodes.size(), 3u) << "length " << length;
    }
}

TEST_F(SaveLoadTest, SectionsWithoutDataWriteNothing) {
    ScriptSectionClass empty(0x7C03, false);
    ScriptSectionClass full(0x7C04, true);
    std::string name = Write_Save([&](ChunkWriterClass& w) {
        EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, empty));
        EXPECT_TRUE(SaveLoadMgrClass::Save_Section(w, full));
    });
    // Only the section with data appears in the file; the empty one adds no chunk header at all.
    const std::string expected("\x04\x7C\x00\x00\x04\x00\x00\x00\x44\x33\x22\x11", 12);
    EXPECT_EQ(expected, TempDir::Read(name));
}

// The bad section's false result fails the load, but the unclaimed chunk between the sections is
// skipped and the good section still loads and gets its fixup.
TEST_F(SaveLoadTest, FailedSectionFailsTheLoadButOthersStillLoad) {
    ScriptSectionClass bad(0x7C05);
    ScriptSectionClass good(0x7C06);
    bad.On_Load = [] { return false; };
    int target = 0;
    void* slot = nullptr;
    good.On_Load = [&] {
        SaveLoadMgrClass::Record_Address(9, &target);
        SaveLoadMgrClass::Request_Fixup(&slot, 9);
        return true;
    };
    std::string name = Write_Save([&](ChunkWriterClass& w) {
        SaveLoadMgrClass::Save_Section(w, bad);
        w.Start_Chunk(0x7C99); // nobody claims this one
        w.Finish_Chunk();
        SaveLoadMgrClass::Save_Section(w, good);
    });
    uint32_t before = LoadStatusClass::Get_Chunk_Count();
    EXPECT_FALSE(Load_Save(name));
    EXPECT_EQ(1, bad.Loads);
    EXPECT_EQ(1, good.Loads);
    EXPECT_EQ(&target, slot);
    // Three top-level chunks were counted: the two sections and the unclaimed chunk.
    EXPECT_EQ(before + 3, LoadStatusClass::Get_Chunk_Count());
}

// An unclaimed chunk alone does not fail the load, and the known section after it still loads
// once.
TEST_F(SaveLoadTest, UnclaimedChunkIsSkippedAndResultStaysTrue) {
    ScriptSectionClass known(0x7C07);
    std::string name = Write_Save([&](ChunkWriterClass& w) {
        w.Start_Chunk(0x7C98);
        w.Write(uint32_t(1));
        w.Finish_Chunk();
        SaveLoadMgrClass::Save_Section(w, known);
    });
    EXPECT_TRUE(Load_Save(name));
    EXPECT_EQ(1, known.Loads);
}

// Logs its id when run and queues Then only the first time, showing that hooks queued during
// Run_Post_Load run in that same call.
class HookClass : public PostLoadHookClass {
public:
    explicit HookClass(std::vector<int>& log, int id) : Log(log), Id(id) {}
    void On_Post_Load() override {
        Log.push_back(Id);
        if (Then != nullptr) {
            SaveLoadMgrClass::Queue_For_Post_Load(Then);
            Then = nullptr;
        }
    }
    std::vector<int>& Log;
    int Id;
    PostLoadHookClass* Then = nullptr;
};

// Hooks run last queued first: third, then second, then late (queued while second ran), then
// first. Queuing first a second time and queuing null add nothing.
TEST(PostLoadQueue, RunsLastQueuedFirstAndOnceEach) {
    std::vector<int> log;
    HookClass first(log, 1), second(log, 2), third(log, 3), late(log, 4);
    SaveLoadMgrClass::Queue_For_Post_Load(&first);
    SaveLoadMgrClass::Queue_For_Post_Load(&second);
    SaveLoadMgrClass::Queue_For_Post_Load(&first); // already queued
    SaveLoadMgrClass::Queue_For_Post_Load(&third);
    SaveLoadMgrClass::Queue_For_Post_Load(nullptr);
    second.Then = &late; // queued during the pass, run in the same pass
    EXPECT_TRUE(SaveLoadMgrClass::Is_Queued(&first));
    EXPECT_TRUE(first.Is_Post_Load_Queued());
    EXPECT_FALSE(SaveLoadMgrClass::Is_Queued(&late));
    EXPECT_TRUE(SaveLoadMgrClass::Run_Post_Load());
    EXPECT_EQ((std::vector<int>{3, 2, 4, 1}), log);
    EXPECT_FALSE(SaveLoadMgrClass::Is_Queued(&first));
    EXPECT_FALSE(first.Is_Post_Load_Queued());
}

// Factories and sections link into the manager's lists when constructed and unlink when destroyed;
// a newer factory goes to the front of the list.
TEST(FactoryList, FactoriesAndSectionsLinkAndUnlink) {
    EXPECT_EQ(&Node_Factory, SaveLoadMgrClass::Find_Factory(NODE_FACTORY_ID));
    {
        SimplePersistFactoryClass<NodeClass, 0x7A02> local;
        EXPECT_EQ(&local, SaveLoadMgrClass::Get_First_Factory());
        EXPECT_EQ(&local, SaveLoadMgrClass::Find_Factory(0x7A02));
        ScriptSectionClass section(0x7C10);
        EXPECT_EQ(&section, SaveLoadMgrClass::Find_Section(0x7C10));
    }
    EXPECT_EQ(nullptr, SaveLoadMgrClass::Find_Factory(0x7A02));
    EXPECT_EQ(nullptr, SaveLoadMgrClass::Find_Section(0x7C10));
    EXPECT_EQ(&Node_Factory, SaveLoadMgrClass::Find_Factory(NODE_FACTORY_ID));
}

TEST(LoadStatus, LineZeroClearsLineOneAndNullIsIgnored) {
    PooledStringClass text;
    LoadStatusClass::Set_Status_Text("Loading", 0);
    LoadStatusClass::Set_Status_Text("Definitions", 1);
    LoadStatusClass::Get_Status_Text(text, 1);
    EXPECT_STREQ("Definitions", text);
    LoadStatusClass::Set_Status_Text(nullptr, 1);
    LoadStatusClass::Get_Status_Text(text, 1);
    EXPECT_STREQ("Definitions", text);
    LoadStatusClass::Set_Status_Text("Level", 0);
    LoadStatusClass::Get_Status_Text(text, 1);
    EXPECT_STREQ("", text);
    LoadStatusClass::Get_Status_Text(text, 0);
    EXPECT_STREQ("Level", text);
    LoadStatusClass::Reset_Chunk_Count();
    LoadStatusClass::Count_Chunk();
    EXPECT_EQ(1u, LoadStatusClass::Get_Chunk_Count());
}

} // namespace
