#pragma once
// The depth sorter of blended triangles. Render objects hand it triangle ranges of the currently
// bound buffers with a copy of the pending device state; a flush draws them back to front. Ranges
// in system-memory buffers are merged into the shared dynamic buffers and sorted triangle by
// triangle; other ranges are drawn whole, nearest sphere first. A merged batch never passes the
// 16-bit limits of the dynamic buffers: a full batch is drawn and a new one begun.

#include "math/shapes/ball.h"

#include <cstdint>

class SortingRenderer {
public:
    // Node limit of one batch.
    static constexpr int MAX_BATCH_NODES = 4096;
    // Vertex and index limit of one batch (the dynamic buffers' 16-bit counts).
    static constexpr int MAX_BATCH_ENTRIES = 0xFFFF;

    // Queues polygons of the bound buffers; with sorting off they are drawn at once.
    static void Insert_Triangles(const BallClass& sphere, int start_index, int polygon_count,
                                 int min_vertex_index, int vertex_count);
    // As Insert_Triangles, sorted by the world transform's origin.
    static void Insert_Triangles_Unbounded(int start_index, int polygon_count, int min_vertex_index,
                                           int vertex_count);
    // Draws and empties the queue; the view and world transforms are left as they were.
    static void Flush();
    // Deletes every node and the work arrays (device release).
    static void Deinit();
    // Makes the device layer hand the sorted kinds of DX8Wrapper::Draw_Or_Queue_Triangles to
    // Insert_Triangles_Unbounded.
    static void Register_Triangle_Sorter();

    // The sorter's draw switch, which the device takes while a batch draws.
    static void Enable_Drawing(bool on) { DrawingEnabled = on; }
    static bool Is_Drawing_Enabled() { return DrawingEnabled; }

    static int Get_Queued_Count();
    static int Get_Node_Count();
    static int Get_Deinit_Count() { return Deinit_Count; }

    // The batch sort on its own (keys increasing; entries move with their keys). Ordered keys
    // stay; keys of which fewer than a third ascend are reversed first. Then equal keys keep
    // their order; no order of keys takes more than n log n steps.
    struct SortEntryStruct {
        uint16_t Index[3];
        uint16_t Node;
    };
    static void Sort(float* keys, SortEntryStruct* entries, int count);

private:
    static inline bool DrawingEnabled = true;
    static int Deinit_Count;
};
