/*
 * Plain factories number their makers from one shared counter and detach the decal sets they fed
 * when they are destroyed. Slotted factories reuse a fixed table of ids, one per row and column,
 * each with a list of the render objects carrying decals of that id. Set_Current_Slot chooses the
 * slot, and Create_Maker then clears that slot's list, deleting the previous generation's decals,
 * before making the maker. Destroy_Maker moves the maker's decorated objects into its slot list,
 * so a later maker or a Clear call can remove them. Decal_Removed drops an object whose decal set
 * has gone.
 */
#include "meshes/decals/decal_factory.h"

#include "engine/objects/render_object_base.h"
#include "meshes/decals/decal_maker.h"
#include "meshes/decals/mesh_decal_set.h"

#include <algorithm>

// ---- Plain factory ----------------------------------------------------------------------------

DecalFactoryClass::~DecalFactoryClass() {
    // Each pass relies on Detach_Factory unlinking the head set from Fed_Sets; otherwise the loop
    // would never end.
    while (Fed_Sets != nullptr) {
        Fed_Sets->Detach_Factory();
    }
}

DecalMakerClass* DecalFactoryClass::Create_Maker() {
    // New_Id is virtual, so a slotted factory gives the maker its current slot's id.
    return new DecalMakerClass(New_Id(), this);
}

void DecalFactoryClass::Destroy_Maker(DecalMakerClass* maker) {
    delete maker;
}

uint32_t DecalFactoryClass::New_Id() {
    // Ids start at 0, are shared by every plain factory, and wrap after 2^32 makers.
    return Next_Id++;
}

// ---- Slotted factory --------------------------------------------------------------------------

SlottedDecalFactoryClass::SlottedDecalFactoryClass(int row_count, const int* column_counts) {
    Build_Rows(row_count, column_counts);
}

SlottedDecalFactoryClass::SlottedDecalFactoryClass(const SlottedDecalFactoryClass& other)
    : DecalFactoryClass(other), Current_Row(other.Current_Row),
      Current_Column(other.Current_Column) {
    // The copy rebuilds the same row and column shape, but its lists start empty; no objects are
    // shared with the source.
    std::vector<int> columns;
    for (const RowStruct& row : other.Rows) {
        columns.push_back(row.Column_Count);
    }
    Build_Rows(static_cast<int>(columns.size()), columns.data());
}

SlottedDecalFactoryClass::~SlottedDecalFactoryClass() = default;

void SlottedDecalFactoryClass::Build_Rows(int row_count, const int* column_counts) {
    // A table needs one slot at least: clamping to the last row or column must find one.
    const int rows = std::max(row_count, 1);
    Rows.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // Rows without a count get one column, and counts below 1 are raised to 1. For example, a
        // row_count of 0 builds one row with one column.
        const int columns = r < row_count && column_counts != nullptr ? column_counts[r] : 1;
        RowStruct& row = Rows[static_cast<size_t>(r)];
        row.Column_Count = std::max(columns, 1);
        row.Lists =
            std::make_unique<RenderObjectListClass[]>(static_cast<size_t>(row.Column_Count));
    }
}

RenderObjectListClass& SlottedDecalFactoryClass::Get_Slot_List(uint32_t row, uint32_t column) {
    const uint32_t last_row = static_cast<uint32_t>(Rows.size() - 1);
    // Out-of-range values are clamped to the last row and column. With 2 rows, row 7 selects row
    // 1.
    RowStruct& slot_row = Rows[std::min(row, last_row)];
    const uint32_t last_column = static_cast<uint32_t>(slot_row.Column_Count - 1);
    return slot_row.Lists[std::min(column, last_column)];
}

void SlottedDecalFactoryClass::Set_Current_Slot(uint32_t row, uint32_t column) {
    Current_Row = row;
    Current_Column = column;
}

uint32_t SlottedDecalFactoryClass::New_Id() {
    return Make_Id(Current_Row, Current_Column);
}

void SlottedDecalFactoryClass::Clear_List(RenderObjectListClass& list, uint32_t id) {
    // Each object leaves the list before it is told, so whatever it does meanwhile cannot
    // disturb the walk.
    while (RenderObjectClass* object = list.Remove_First()) {
        object->Delete_Decal(id);
    }
}

DecalMakerClass* SlottedDecalFactoryClass::Create_Maker() {
    // The current slot's old objects lose their decals with this id before a new maker with the
    // same id can decorate anything.
    Clear_List(Get_Slot_List(Current_Row, Current_Column), New_Id());
    return DecalFactoryClass::Create_Maker();
}

void SlottedDecalFactoryClass::Destroy_Maker(DecalMakerClass* maker) {
    if (maker == nullptr) {
        return;
    }
    const uint32_t id = maker->Get_Decal_ID();
    RenderObjectListClass& list = Get_Slot_List(id);
    // The slot is emptied first, then refilled with exactly this maker's objects; the true flag
    // keeps any object from being listed twice.
    Clear_List(list, id);
    for (ObjectListIteratorClass it(maker->Peek_Decorated_Objects()); !it.Is_Done(); it.Next()) {
        list.Prepend(static_cast<RenderObjectClass*>(it.Peek_Obj()), true);
    }
    delete maker;
}

void SlottedDecalFactoryClass::Decal_Removed(uint32_t id, MeshDecalSetClass* set) {
    RenderObjectClass* object = set != nullptr ? set->Peek_Mesh_Object() : nullptr;
    if (object != nullptr) {
        // The id selects the slot, clamped like any other lookup, and only the set's mesh object
        // leaves that list.
        Get_Slot_List(id).Remove(object);
    }
}

void SlottedDecalFactoryClass::Clear_Slot(uint32_t row, uint32_t column) {
    const uint32_t last_row = static_cast<uint32_t>(Rows.size() - 1);
    row = std::min(row, last_row);
    // The clamping happens here too, so Make_Id builds the id of the slot actually cleared, which
    // is the id its objects' decals carry.
    column = std::min(column, static_cast<uint32_t>(Rows[row].Column_Count - 1));
    Clear_List(Get_Slot_List(row, column), Make_Id(row, column));
}

void SlottedDecalFactoryClass::Clear_Row(uint32_t row) {
    RowStruct& slot_row = Rows[row];
    for (int c = 0; c < slot_row.Column_Count; ++c) {
        Clear_List(slot_row.Lists[c], Make_Id(row, static_cast<uint32_t>(c)));
    }
}

void SlottedDecalFactoryClass::Clear_All() {
    for (size_t r = 0; r < Rows.size(); ++r) {
        Clear_Row(static_cast<uint32_t>(r));
    }
}
