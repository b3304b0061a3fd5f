// Filing objects in the grid: cells, placement, bounds and the object lists.

#include "math/culling/grid_culler.h"

#include "math/culling/culler_links.h"
#include "math/culling/grid_cells.h"

#include <cstdlib>

namespace {

// Valid only for objects whose link was made by a grid's Link_Object.
GridCellEntryClass* Grid_Link(const Cullable* obj) {
    return static_cast<GridCellEntryClass*>(obj->Get_Cull_Link());
}

constexpr int MAX_HALVINGS = 64;

} // namespace

GridCullerClass::GridCullerClass()
    : MinCellSize(10, 10, 10), LargestExtent(15), MaxCellCount(16384), Origin(0, 0, 0),
      CellSize(0, 0, 0), InvCellSize(0, 0, 0), CellCount{0, 0, 0}, Cells(nullptr),
      Overflow(nullptr), ObjectCount(0), Stats{0, 0, 0, 0} {
    // The qualified call runs this class's version even from the constructor; Cells is still null,
    // so Detach_All finds no cells. The default grid spans -100..100 with a largest extent of 15.
    GridCullerClass::Set_Grid_Bounds(Float3Class(-100, -100, -100), Float3Class(100, 100, 100),
                                     15.0f);
    Reset_Statistics();
}

GridCullerClass::~GridCullerClass() {
    // Each Unlink_Object takes the head off its list, so each while loop ends; it also drops the
    // object's reference and returns its link to the pool.
    const int32_t total = Total_Cells();
    for (int32_t i = 0; i < total; ++i) {
        while (Cells[i] != nullptr) {
            Unlink_Object(Cells[i]);
        }
    }
    while (Overflow != nullptr) {
        Unlink_Object(Overflow);
    }
    std::free(Cells);
    Cells = nullptr;
}

int32_t GridCullerClass::Total_Cells() const {
    if (Cells == nullptr) {
        return 0;
    }
    return CellCount[0] * CellCount[1] * CellCount[2];
}

int32_t GridCullerClass::Cell_Index_Of(const Float3Class& point) const {
    int32_t c[3];
    for (int k = 0; k < 3; ++k) {
        // With origin -100 and cell size 12.5, x = 5 gives floor(105 * 0.08) = 8; a NaN coordinate
        // gives -1 and so no cell.
        c[k] = GridCells::To_Cell((point[k] - Origin[k]) * InvCellSize[k], -1);
        if (c[k] < 0 || c[k] >= CellCount[k]) {
            return -1;
        }
    }
    if (Cells == nullptr) {
        return -1;
    }
    // The index runs i fastest: cell (2, 3, 1) in a 16 x 16 x 16 grid is 2 + 16 * (3 + 16 * 1) =
    // 306.
    return c[0] + CellCount[0] * (c[1] + CellCount[1] * c[2]);
}

int32_t GridCullerClass::Placement_Of(const Cullable* obj) const {
    const CenterBoxClass& box = obj->Get_Cull_Box();
    // Objects wider than LargestExtent on any axis go to the overflow list, so cells hold only
    // boxes of bounded size.
    if (box.Extent.x > LargestExtent || box.Extent.y > LargestExtent ||
        box.Extent.z > LargestExtent) {
        return -1;
    }
    return Cell_Index_Of(box.Center);
}

void GridCullerClass::Place(Cullable* obj) {
    GridCellEntryClass* link = Grid_Link(obj);
    const int32_t cell = Placement_Of(obj);
    // head names either the cell's list or the overflow list, and the object is pushed on its
    // front.
    Cullable*& head = cell < 0 ? Overflow : Cells[cell];
    link->Cell = cell;
    link->Prev = nullptr;
    link->Next = head;
    if (head != nullptr) {
        Grid_Link(head)->Prev = obj;
    }
    head = obj;
}

void GridCullerClass::Remove_From_List(Cullable* obj) {
    GridCellEntryClass* link = Grid_Link(obj);
    // The list comes from the stored Cell rather than the box, since the box may have changed
    // after the object was placed.
    Cullable*& head = link->Cell < 0 ? Overflow : Cells[link->Cell];
    if (link->Prev != nullptr) {
        Grid_Link(link->Prev)->Next = link->Next;
    } else {
        head = link->Next;
    }
    if (link->Next != nullptr) {
        Grid_Link(link->Next)->Prev = link->Prev;
    }
    link->Prev = nullptr;
    link->Next = nullptr;
}

int32_t GridCullerClass::Link_Object(Cullable* obj) {
    // An object already linked to any culling system is refused with 0.
    if (obj == nullptr || obj->Get_Cull_Link() != nullptr) {
        return 0;
    }
    GridCellEntryClass* link = new GridCellEntryClass(this);
    if (link == nullptr) {
        return 0;
    }
    obj->Set_Cull_Link(link);
    Place(obj);
    ++ObjectCount;
    return obj->Add_Ref();
}

void GridCullerClass::Unlink_Object(Cullable* obj) {
    if (obj == nullptr || obj->Get_Culler() != this) {
        return;
    }
    Remove_From_List(obj);
    GridCellEntryClass* link = Grid_Link(obj);
    link->Culler = nullptr;
    delete link;
    obj->Set_Cull_Link(nullptr);
    --ObjectCount;
    obj->Release_Ref();
}

int32_t GridCullerClass::Object_Moved(Cullable* obj) {
    if (obj == nullptr || obj->Get_Culler() != this) {
        return 0;
    }
    // The object is re-linked only when its placement changes; a move within the same cell changes
    // no list.
    if (Placement_Of(obj) != Grid_Link(obj)->Cell) {
        Remove_From_List(obj);
        Place(obj);
    }
    return 0;
}

int32_t GridCullerClass::Get_Object_Cell(const Cullable* obj) const {
    if (obj == nullptr || obj->Get_Culler() != this) {
        return -2;
    }
    return Grid_Link(obj)->Cell;
}

Cullable* GridCullerClass::Peek_Cell(int32_t index) const {
    if (index < 0 || index >= Total_Cells()) {
        return nullptr;
    }
    return Cells[index];
}

Cullable* GridCullerClass::Next_In_Cell(const Cullable* obj) {
    return Grid_Link(obj)->Next;
}

void GridCullerClass::Detach_All() {
    // The collection list holds the detached objects, so any earlier gather result is lost.
    Clear_Collected();
    const int32_t total = Total_Cells();
    // Cells in index order (i fastest, then j, then k), then the overflow list.
    for (int32_t i = 0; i < total; ++i) {
        while (Cells[i] != nullptr) {
            Cullable* obj = Cells[i];
            Remove_From_List(obj);
            Push_Collected(obj);
        }
    }
    while (Overflow != nullptr) {
        Cullable* obj = Overflow;
        Remove_From_List(obj);
        Push_Collected(obj);
    }
}

bool GridCullerClass::Refile_Collected() {
    // Objects must be detached first, because freeing the array drops every cell list head.
    std::free(Cells);
    Cells = nullptr;
    bool ok = true;
    // Total is -1 past INT32_MAX, and then no array is allocated.
    const int64_t total = GridCells::Total(CellCount, INT32_MAX);
    if (total > 0) {
        Cells = static_cast<Cullable**>(std::calloc(static_cast<size_t>(total), sizeof(Cullable*)));
    }
    if (Cells == nullptr) {
        // No cells: every object is held in the overflow list.
        ok = total == 0;
        CellCount[0] = CellCount[1] = CellCount[2] = 0;
    }
    for (Cullable* obj = First_Collected(); obj != nullptr; obj = Next_Collected(obj)) {
        // With no array, Cell_Index_Of returns -1, so each object lands on the overflow list.
        Place(obj);
    }
    return ok;
}

void GridCullerClass::Set_Grid_Bounds(const Float3Class& min_in, const Float3Class& max_in,
                                      float largest_extent) {
    Detach_All();
    Float3Class min = min_in;
    Float3Class max = max_in;
    for (int k = 0; k < 3; ++k) {
        // An axis under 1 wide grows by MinCellSize each way: min = max = 5 with MinCellSize 10
        // becomes -5..15.
        if (max[k] - min[k] < 1.0f) {
            max[k] += MinCellSize[k];
            min[k] -= MinCellSize[k];
        }
    }
    Origin = min;
    LargestExtent = largest_extent;
    CellCount[0] = CellCount[1] = CellCount[2] = 1;
    CellSize = max - min;
    // Each pass halves the axis whose cell holds the most MinCellSize lengths, the lowest axis on
    // ties. The default 200-wide box with MinCellSize 10 halves each axis four times (200 down to
    // 12.5) and stops at 16 x 16 x 16 = 4096 cells, when no cell is at least 20 wide.
    for (int i = 0; i < MAX_HALVINGS; ++i) {
        const int64_t total = static_cast<int64_t>(CellCount[0]) * CellCount[1] * CellCount[2];
        if (total >= MaxCellCount) {
            break;
        }
        int axis = 0;
        float best = CellSize.x / MinCellSize.x;
        for (int k = 1; k < 3; ++k) {
            const float ratio = CellSize[k] / MinCellSize[k];
            if (ratio > best) {
                best = ratio;
                axis = k;
            }
        }
        // The negated test also stops on NaN sizes; the count cap keeps doubling inside int32.
        if (!(CellSize[axis] >= 2.0f * MinCellSize[axis]) || CellCount[axis] > (1 << 29)) {
            break;
        }
        CellSize[axis] *= 0.5f;
        CellCount[axis] *= 2;
    }
    for (int k = 0; k < 3; ++k) {
        InvCellSize[k] = 1.0f / CellSize[k];
    }
    Refile_Collected();
}

void GridCullerClass::Reset_Statistics() {
    // Reports 2 x cells - 1, clamped to INT32_MAX; 4096 cells give 8191.
    const int64_t nodes = 2 * static_cast<int64_t>(CellCount[0]) * CellCount[1] * CellCount[2] - 1;
    Stats.NodeCount = nodes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nodes);
    Stats.NodesAccepted = 0;
    Stats.NodesTriviallyAccepted = 0;
    Stats.NodesRejected = 0;
}
