#pragma once
// Decal factories hand out decal makers. A plain factory numbers its makers from one counter
// shared by the whole program. A slotted factory recycles a fixed table of ids, (row << 16) |
// column, and keeps for each slot the render objects that carry its decals: making the next maker
// for a slot deletes the decals of the slot's previous generation.

#include "foundation/containers/multi_list.h"

#include <cstdint>
#include <memory>
#include <vector>

class DecalMakerClass;
class MeshDecalSetClass;
class RenderObjectClass;

using RenderObjectListClass = TypedObjectListClass<RenderObjectClass>;

class DecalFactoryClass {
public:
    DecalFactoryClass() = default;
    // Detaches the decal sets it fed: they outlive it without calling it.
    virtual ~DecalFactoryClass();
    // A copy has fed no set.
    DecalFactoryClass(const DecalFactoryClass&) {}
    DecalFactoryClass& operator=(const DecalFactoryClass&) = delete;

    // A new maker with id New_Id and this factory; the caller hands it back to Destroy_Maker.
    virtual DecalMakerClass* Create_Maker();
    // Deletes the maker (null allowed).
    virtual void Destroy_Maker(DecalMakerClass* maker);
    // A decal set destroyed while still holding a decal with this id.
    virtual void Decal_Removed(uint32_t /*id*/, MeshDecalSetClass* /*set*/) {}
    virtual uint32_t New_Id();

private:
    friend class MeshDecalSetClass;

    static inline uint32_t Next_Id = 0;
    // The live decal sets made for this factory's makers, linked through the sets.
    MeshDecalSetClass* Fed_Sets = nullptr;
};

class SlottedDecalFactoryClass : public DecalFactoryClass {
public:
    // column_counts holds row_count entries.
    SlottedDecalFactoryClass(int row_count, const int* column_counts);
    // The same current slot and table shape, every list empty.
    SlottedDecalFactoryClass(const SlottedDecalFactoryClass& other);
    ~SlottedDecalFactoryClass() override;

    DecalMakerClass* Create_Maker() override;
    void Destroy_Maker(DecalMakerClass* maker) override;
    void Decal_Removed(uint32_t id, MeshDecalSetClass* set) override;
    uint32_t New_Id() override;

    static uint32_t Make_Id(uint32_t row, uint32_t column) {
        return (row << 16) | (column & 0xFFFF);
    }

    // Delete_Decal with the slot's id on every listed object, then empty the list(s).
    void Clear_Slot(uint32_t row, uint32_t column);
    void Clear_Row(uint32_t row); // row must be valid
    void Clear_All();

    // Row and column are clamped to the table.
    RenderObjectListClass& Get_Slot_List(uint32_t row, uint32_t column);
    RenderObjectListClass& Get_Slot_List(uint32_t id) {
        return Get_Slot_List(id >> 16, id & 0xFFFF);
    }

    void Set_Current_Slot(uint32_t row, uint32_t column);
    uint32_t Get_Current_Row() const { return Current_Row; }
    uint32_t Get_Current_Column() const { return Current_Column; }
    int Get_Row_Count() const { return static_cast<int>(Rows.size()); }
    int Get_Column_Count(int row) const { return Rows[static_cast<size_t>(row)].Column_Count; }

private:
    struct RowStruct {
        std::unique_ptr<RenderObjectListClass[]> Lists;
        int Column_Count = 0;
    };

    void Build_Rows(int row_count, const int* column_counts);
    // Empties the list, telling each object it held to Delete_Decal (id).
    static void Clear_List(RenderObjectListClass& list, uint32_t id);

    uint32_t Current_Row = 0;
    uint32_t Current_Column = 0;
    std::vector<RowStruct> Rows;
};
