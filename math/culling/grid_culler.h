#pragma once
// Culling system over a uniform grid of equal cells. An object is filed in the cell that holds the
// centre of its cull box unless an extent is larger than the grid's largest extent; such objects,
// and those whose centre lies outside the grid, go to one overflow list. A gather visits the
// cells under the query's bounds widened by the largest extent, then the overflow list.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/culling/cull_stats.h"
#include "math/culling/culler.h"

#include <cstdint>

class GridCullerClass : public CullerClass {
public:
    static constexpr uint32_t CHUNK_VERSION = 0x1;
    static constexpr uint32_t CHUNK_GRID = 0x100;
    static constexpr uint32_t FILE_VERSION = 0x10000;
    static constexpr uint32_t GRID_RECORD_SIZE = 52;
    // Largest cell table a file may ask for.
    static constexpr int64_t MAX_LOADED_CELLS = 1 << 20;

    GridCullerClass();
    // Unlinks and releases every object still filed.
    ~GridCullerClass() override;

    int32_t Gather_In_View_Volume(const ViewVolumeClass& volume) override;
    int32_t Gather_In_Oriented_Box(const OrientedBoxClass& box) override;
    int32_t Gather_In_Box(const CenterBoxClass& box) override;
    int32_t Gather_At_Point(const Float3Class& point) override;
    int32_t Object_Moved(Cullable* obj) override;

    // Lays a new grid over min .. max and re-files every object; the collection list is left
    // holding all of them.
    virtual void Set_Grid_Bounds(const Float3Class& min, const Float3Class& max,
                                 float largest_extent);
    // False, with nothing changed, for a record whose counts or cell sizes cannot be a grid.
    virtual bool Load(ChunkReaderClass& reader);
    virtual bool Save(ChunkWriterClass& writer);
    virtual int32_t Get_Object_Count() const { return ObjectCount; }

    // Returns the object's new reference count; 0 (nothing done) for an object already held by
    // a culling system, or no memory.
    int32_t Link_Object(Cullable* obj);
    // Removes obj and releases the grid's reference (deleting obj at 0).
    void Unlink_Object(Cullable* obj);

    void Reset_Statistics();
    const CullStatsStruct& Get_Statistics() const { return Stats; }

    void Set_Min_Cell_Size(const Float3Class& size) { MinCellSize = size; }
    const Float3Class& Get_Min_Cell_Size() const { return MinCellSize; }
    void Set_Max_Cell_Count(int32_t count) { MaxCellCount = count; }
    int32_t Get_Max_Cell_Count() const { return MaxCellCount; }
    float Get_Largest_Extent() const { return LargestExtent; }
    const Float3Class& Get_Origin() const { return Origin; }
    const Float3Class& Get_Cell_Size() const { return CellSize; }
    int32_t Get_Cell_Count(int axis) const { return CellCount[axis]; }
    // Cell index of a point, -1 outside the grid.
    int32_t Cell_Index_Of(const Float3Class& point) const;
    // Cell index an object is filed in (-1: overflow), or -2 when the grid does not hold it.
    int32_t Get_Object_Cell(const Cullable* obj) const;
    // Heads of the cell lists and of the overflow list.
    Cullable* Peek_Cell(int32_t index) const;
    Cullable* Peek_Overflow() const { return Overflow; }
    static Cullable* Next_In_Cell(const Cullable* obj);

protected:
    int32_t Total_Cells() const;
    // Where obj belongs now: its centre's cell, or -1.
    int32_t Placement_Of(const Cullable* obj) const;
    void Place(Cullable* obj);
    void Remove_From_List(Cullable* obj);
    // Moves every object onto the collection list, keeping their links.
    void Detach_All();
    // New cell table for the current counts, then files the collection list.
    bool Refile_Collected();
    template <typename Test>
    int32_t Gather(const Float3Class& min, const Float3Class& max, Test test);

    Float3Class MinCellSize;
    float LargestExtent;
    int32_t MaxCellCount;
    Float3Class Origin;
    Float3Class CellSize;
    Float3Class InvCellSize;
    int32_t CellCount[3];
    Cullable** Cells;
    Cullable* Overflow;
    int32_t ObjectCount;
    CullStatsStruct Stats;
};
