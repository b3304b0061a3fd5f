// Plain and slotted decal factories: ids, the slot table, and the render objects told to drop
// decals when a slot's next generation is made.

#include "engine/objects/render_object_base.h"
#include "meshes/decals/decal_factory.h"
#include "meshes/decals/decal_maker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Remembers the ids it was asked to delete.
class DecoratedObject : public RenderObjectClass {
public:
    void Delete_Decal(uint32_t id) override { Deleted.push_back(id); }
    std::vector<uint32_t> Deleted;
};

TEST(DecalFactory, PlainIdsCountUpAcrossFactories) {
    DecalFactoryClass first;
    DecalFactoryClass second;
    DecalMakerClass* a = first.Create_Maker();
    DecalMakerClass* b = second.Create_Maker();
    DecalMakerClass* c = first.Create_Maker();
    EXPECT_EQ(b->Get_Decal_ID(), a->Get_Decal_ID() + 1);
    EXPECT_EQ(c->Get_Decal_ID(), a->Get_Decal_ID() + 2);
    EXPECT_EQ(a->Peek_Factory(), &first);
    EXPECT_EQ(b->Peek_Factory(), &second);
    first.Destroy_Maker(a);
    second.Destroy_Maker(b);
    first.Destroy_Maker(c);
    first.Destroy_Maker(nullptr);
}

TEST(SlottedDecalFactory, IdsComeFromTheCurrentSlot) {
    const int columns[] = {2, 3};
    SlottedDecalFactoryClass factory(2, columns);
    EXPECT_EQ(factory.New_Id(), 0u);
    factory.Set_Current_Slot(1, 2);
    EXPECT_EQ(factory.New_Id(), 0x10002u);
    DecalMakerClass* maker = factory.Create_Maker();
    EXPECT_EQ(maker->Get_Decal_ID(), 0x10002u);
    factory.Destroy_Maker(maker);

    SlottedDecalFactoryClass copy(factory);
    EXPECT_EQ(copy.New_Id(), 0x10002u);
    EXPECT_EQ(copy.Get_Row_Count(), 2);
    EXPECT_EQ(copy.Get_Column_Count(1), 3);
}

TEST(SlottedDecalFactory, SlotsAreClampedToTheTable) {
    const int columns[] = {2, 3};
    SlottedDecalFactoryClass factory(2, columns);
    EXPECT_EQ(&factory.Get_Slot_List(9, 9), &factory.Get_Slot_List(1, 2));
    EXPECT_EQ(&factory.Get_Slot_List(0, 7), &factory.Get_Slot_List(0, 1));
    EXPECT_EQ(&factory.Get_Slot_List(SlottedDecalFactoryClass::Make_Id(1, 1)),
              &factory.Get_Slot_List(1, 1));
    EXPECT_NE(&factory.Get_Slot_List(0, 0), &factory.Get_Slot_List(0, 1));
    // A table with no rows still has one slot.
    SlottedDecalFactoryClass empty(0, nullptr);
    EXPECT_EQ(&empty.Get_Slot_List(3, 3), &empty.Get_Slot_List(0, 0));
}

// One row of two columns: the second maker for slot (0, 0) gets the same id and removes the first
// generation's decals from every object listed for the slot.
TEST(SlottedDecalFactory, NextGenerationDeletesThePreviousOnesDecals) {
    const int columns[] = {2};
    SlottedDecalFactoryClass factory(1, columns);
    DecoratedObject wall;
    DecoratedObject floor;
    DecoratedObject other;

    DecalMakerClass* first = factory.Create_Maker();
    first->Record_Object(&wall);
    first->Record_Object(&floor);
    factory.Destroy_Maker(first);
    // The destroyed maker's decals stay; the slot remembers where they are.
    EXPECT_TRUE(wall.Deleted.empty());
    EXPECT_EQ(factory.Get_Slot_List(0, 0).Count(), 2);

    factory.Set_Current_Slot(0, 1);
    DecalMakerClass* neighbour = factory.Create_Maker();
    neighbour->Record_Object(&other);
    factory.Destroy_Maker(neighbour);

    factory.Set_Current_Slot(0, 0);
    DecalMakerClass* second = factory.Create_Maker();
    EXPECT_EQ(second->Get_Decal_ID(), 0u);
    EXPECT_EQ(wall.Deleted, std::vector<uint32_t>{0});
    EXPECT_EQ(floor.Deleted, std::vector<uint32_t>{0});
    EXPECT_TRUE(other.Deleted.empty());
    EXPECT_TRUE(factory.Get_Slot_List(0, 0).Is_Empty());
    factory.Destroy_Maker(second);

    factory.Clear_All();
    EXPECT_EQ(other.Deleted, std::vector<uint32_t>{1});
    EXPECT_TRUE(factory.Get_Slot_List(0, 1).Is_Empty());
}

TEST(SlottedDecalFactory, ClearSlotAndRowTellTheirObjects) {
    const int columns[] = {1, 2};
    SlottedDecalFactoryClass factory(2, columns);
    DecoratedObject a;
    DecoratedObject b;
    factory.Get_Slot_List(1, 0).Prepend(&a, true);
    factory.Get_Slot_List(1, 1).Prepend(&b, true);
    factory.Clear_Slot(1, 5); // clamped to (1, 1)
    EXPECT_EQ(b.Deleted, std::vector<uint32_t>{0x10001});
    EXPECT_TRUE(a.Deleted.empty());
    factory.Clear_Row(1);
    EXPECT_EQ(a.Deleted, std::vector<uint32_t>{0x10000});
    EXPECT_EQ(b.Deleted.size(), 1u);
}

} // namespace
