/*
 * Exercises DefinitionMgrClass, a global registry of definitions kept sorted by id, together with
 * TwiddlerClass, a definition that resolves to one of several ids, and the creator list.
 * SampleDefinition is a minimal definition with its own persist factory, so the manager can save
 * and reload it. Make heap-allocates one, registering hands it to the manager, and Free_All in
 * TearDown deletes it. Tests cover ordering, refusal of duplicates and zero, free ids in a block,
 * case-insensitive name lookup and its cache, twiddler picks and cycles, the exact twiddler save
 * layout, and a save-and-load round trip.
 */
#include "foundation/definitions/definition_creator.h"
#include "foundation/definitions/definition_mgr.h"
#include "foundation/definitions/twiddler.h"

#include "foundation/files/win32_file.h"
#include "foundation/saveload/save_load_mgr.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::TempDir;

constexpr uint32_t SAMPLE_CLASS = 0x2005;

class SampleDefinition : public DefinitionClass {
public:
    PersistObjectFactoryClass* Get_Factory() const override;
    uint32_t Get_Class_Id() const override { return SAMPLE_CLASS; }
    // No test instantiates one, so null is enough.
    PersistObjectClass* Create_Instance() override { return nullptr; }
};

// A static factory with chunk id 0x7D01 lets loading recreate SampleDefinition objects.
SimplePersistFactoryClass<SampleDefinition, 0x7D01> Sample_Factory;
PersistObjectFactoryClass* SampleDefinition::Get_Factory() const {
    return &Sample_Factory;
}

SampleDefinition* Make(uint32_t id, const char* name = "sample") {
    auto* d = new SampleDefinition();
    d->Set_Id(id);
    d->Set_Name(name);
    return d;
}

std::vector<uint32_t> Ids() {
    std::vector<uint32_t> ids;
    for (int i = 0; i < DefinitionMgrClass::Get_Count(); ++i) {
        // Each entry's manager index must equal its position, so any reordering has to keep the
        // indices current.
        EXPECT_EQ(i, DefinitionMgrClass::Get_At(i)->Get_Manager_Index());
        ids.push_back(DefinitionMgrClass::Get_At(i)->Get_Id());
    }
    return ids;
}

class DefinitionTest : public ::testing::Test {
protected:
    // Manager contents and the pick function are global, so each test restores them.
    void TearDown() override {
        DefinitionMgrClass::Free_All();
        TwiddlerClass::Set_Pick_Function(nullptr);
    }
};

TEST_F(DefinitionTest, RegisterKeepsIdOrderAndRefusesDuplicatesAndZero) {
    EXPECT_EQ(nullptr, DefinitionMgrClass::Find_By_Id(20));
    DefinitionMgrClass::Register(Make(30));
    DefinitionMgrClass::Register(Make(10));
    SampleDefinition* twenty = Make(20);
    DefinitionMgrClass::Register(twenty);
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), Ids());
    SampleDefinition* duplicate = Make(20);
    // Duplicate id 20 and id 0 are both refused; the refused objects stay with the caller and are
    // deleted below.
    DefinitionMgrClass::Register(duplicate);
    SampleDefinition* zero = Make(0);
    DefinitionMgrClass::Register(zero);
    EXPECT_EQ(3, DefinitionMgrClass::Get_Count());
    EXPECT_EQ(-1, duplicate->Get_Manager_Index());
    delete duplicate;
    delete zero;
    EXPECT_EQ(twenty, DefinitionMgrClass::Find_By_Id(20));
    EXPECT_EQ(nullptr, DefinitionMgrClass::Find_By_Id(25));
    // Changing a registered id moves the entry so id order still holds.
    twenty->Set_Id(40);
    EXPECT_EQ((std::vector<uint32_t>{10, 30, 40}), Ids());
}

TEST_F(DefinitionTest, FindByIdFindsEveryEntryOfManySizes) {
    for (uint32_t n = 1; n < 40; ++n) {
        for (uint32_t i = 0; i < n; ++i) {
            // Ids above 0x7FFFFFFF check unsigned ordering, and steps of 7 leave absent ids
            // between every pair, for each list length from 1 to 39.
            DefinitionMgrClass::Register(Make(0x80000000u + i * 7));
        }
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_NE(nullptr, DefinitionMgrClass::Find_By_Id(0x80000000u + i * 7))
                << n << " " << i;
            ASSERT_EQ(nullptr, DefinitionMgrClass::Find_By_Id(0x80000000u + i * 7 + 1));
        }
        DefinitionMgrClass::Free_All();
    }
}

TEST_F(DefinitionTest, FreeIdsInTheClassBlock) {
    // The first free id in block 0x1001 is 10001; with 10001 and 10002 taken it becomes 10003, and
    // once 10002 leaves and 10003 is taken, the gap at 10002 is handed out.
    EXPECT_EQ(10001u, DefinitionMgrClass::Get_Free_Id(0x1001));
    DefinitionMgrClass::Register(Make(10001));
    SampleDefinition* second = Make(10002);
    DefinitionMgrClass::Register(second);
    EXPECT_EQ(10003u, DefinitionMgrClass::Get_Free_Id(0x1001));
    DefinitionMgrClass::Unregister(second);
    delete second; // no longer the manager's
    DefinitionMgrClass::Register(Make(10003));
    EXPECT_EQ(10002u, DefinitionMgrClass::Get_Free_Id(0x1001));
}

TEST(DefinitionSuperClass, RoundsDownToMultiplesOf0x1000) {
    EXPECT_EQ(0x2000u, DefinitionClass::Super_Class_Of(0x2005));
    EXPECT_EQ(0xE000u, DefinitionClass::Super_Class_Of(0xE000));
    EXPECT_EQ(0x1000u, DefinitionClass::Super_Class_Of(0x1FFF));
}

TEST_F(DefinitionTest, NameLookupsAndTheCacheForgetDeletedDefinitions) {
    SampleDefinition* a = Make(5, "Engine_Hum");
    DefinitionMgrClass::Register(a);
    // Names match regardless of case; super class 0x2000 matches the 0x2005 class while 0x3000
    // does not.
    EXPECT_EQ(a, DefinitionMgrClass::Find_By_Name("engine_hum"));
    EXPECT_EQ(a, DefinitionMgrClass::Find_By_Name_And_Class("ENGINE_HUM", SAMPLE_CLASS));
    EXPECT_EQ(a, DefinitionMgrClass::Find_By_Name_And_Class("engine_hum", 0x2000)); // cached
    EXPECT_EQ(nullptr, DefinitionMgrClass::Find_By_Name_And_Class("engine_hum", 0x3000));
    delete a; // leaves the manager and its cache
    EXPECT_EQ(0, DefinitionMgrClass::Get_Count());
    // If the cache had kept the deleted pointer, this lookup would return it.
    EXPECT_EQ(nullptr, DefinitionMgrClass::Find_By_Name_And_Class("engine_hum", SAMPLE_CLASS));
}

TEST_F(DefinitionTest, TwiddlersPickAndCyclesEnd) {
    SampleDefinition* target = Make(7, "target");
    DefinitionMgrClass::Register(target);
    auto* twiddler = new TwiddlerClass();
    twiddler->Set_Id(8);
    twiddler->Set_Name("choice");
    twiddler->Add_Id(7);
    DefinitionMgrClass::Register(twiddler);
    EXPECT_EQ(target, twiddler->Pick());
    // By default a lookup follows a twiddler to its pick; passing false returns the twiddler
    // itself.
    EXPECT_EQ(target, DefinitionMgrClass::Find_By_Id(8));
    EXPECT_EQ(twiddler, DefinitionMgrClass::Find_By_Id(8, false));
    EXPECT_EQ(twiddler, DefinitionMgrClass::Find_By_Name("choice", false));
    EXPECT_EQ(target, DefinitionMgrClass::Find_By_Name_And_Class("choice", 0x2000, true));

    // count - 1 picks the last entry, so once id 8 is added the twiddler picks itself and Pick
    // returns null instead of looping.
    TwiddlerClass::Set_Pick_Function([](uint32_t count) { return count - 1; });
    twiddler->Add_Id(8); // leads back to itself
    EXPECT_EQ(nullptr, twiddler->Pick());
    TwiddlerClass empty;
    // With no ids there is nothing to pick or create.
    EXPECT_EQ(nullptr, empty.Pick());
    EXPECT_EQ(nullptr, empty.Create_Instance());
}

TEST(DefinitionCreators, TwiddlerCreatorIsListed) {
    DefinitionCreatorClass* creator = DefinitionCreatorListClass::Find_By_Name("TWIDDLER");
    ASSERT_NE(nullptr, creator);
    EXPECT_EQ(creator, DefinitionCreatorListClass::Find_By_Class_Id(0xE000));
    EXPECT_EQ(creator, DefinitionCreatorListClass::First_In_Super_Class(0xE000));
    // The twiddler creator is the only one in super class 0xE000.
    EXPECT_EQ(nullptr, DefinitionCreatorListClass::Next_In_Super_Class(creator, 0xE000));
    // Create returns a new definition that the caller must delete.
    DefinitionClass* made = creator->Create();
    EXPECT_EQ(0xE000u, made->Get_Class_Id());
    delete made;
}

TEST_F(DefinitionTest, TwiddlerSaveLayoutIsExact) {
    TempDir dir;
    std::string name = dir.File("tw.bin");
    TwiddlerClass twiddler;
    twiddler.Set_Indirect_Class_Id(0x3000);
    twiddler.Add_Id(5);
    twiddler.Add_Id(7);
    twiddler.Set_Id(9);
    twiddler.Set_Name("t");
    {
        Win32FileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::WRITE));
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(twiddler.Save(writer));
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Chunk 0x100 holds 18 bytes: three micro chunks, each with a 2-byte id-and-length header and
    // 4 data bytes, carrying 0x3000 under id 2 and each added id under id 1. Chunk 0x200, whose
    // length has the high bit set, wraps a nested 0x100 chunk: 8 header bytes plus 10 data bytes,
    // which are id 9 in 6 bytes and "t" with its terminator in 4 bytes. u32 writes host byte
    // order.
    std::string expected =
        u32(0x100) + u32(18) + "\x02\x04" + u32(0x3000) + "\x01\x04" + u32(5) + "\x01\x04" + u32(7);
    expected += u32(0x200) + u32(0x80000000u | 18) + u32(0x100) + u32(10) + "\x01\x04" + u32(9) +
                std::string("\x03\x02t\0", 4);
    EXPECT_EQ(expected, TempDir::Read(name));
}

TEST_F(DefinitionTest, ManagerSectionRoundTrip) {
    TempDir dir;
    std::string name = dir.File("defs.bin");
    DefinitionMgrClass::Register(Make(30, "thirty"));
    DefinitionMgrClass::Register(Make(10, "ten"));
    SampleDefinition* hidden = Make(20, "hidden");
    // Saving is disabled for id 20, so it is absent after the reload.
    hidden->Enable_Save(false);
    DefinitionMgrClass::Register(hidden);
    auto* twiddler = new TwiddlerClass();
    twiddler->Set_Id(40);
    twiddler->Set_Name("pick");
    twiddler->Add_Id(10);
    DefinitionMgrClass::Register(twiddler);
    {
        Win32FileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::WRITE));
        ChunkWriterClass writer(&file);
        // Begin_Save and End_Save bracket the section write.
        SaveLoadMgrClass::Begin_Save();
        EXPECT_TRUE(SaveLoadMgrClass::Save_Section(writer, DefinitionMgrClass::Instance()));
        SaveLoadMgrClass::End_Save();
    }
    // Emptying the manager before loading shows that every entry comes from the file.
    DefinitionMgrClass::Free_All();
    {
        Win32FileClass file(name.c_str());
        ASSERT_EQ(1, file.Open(FileClass::READ));
        ChunkReaderClass reader(&file);
        EXPECT_TRUE(SaveLoadMgrClass::Load(reader));
    }
    EXPECT_EQ((std::vector<uint32_t>{10, 30, 40}), Ids());
    EXPECT_STREQ("thirty", DefinitionMgrClass::Find_By_Id(30)->Get_Name());
    EXPECT_STREQ("ten", DefinitionMgrClass::Find_By_Id(40)->Get_Name()); // through the twiddler
}

} // namespace
