#include "engine/scene/sorting_renderer.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/resource_hook_log.h"
#include "device/state/device_state_block.h"
#include "device/stats/frame_statistics.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/base/engine_settings.h"
#include "foundation/profiler/profiler.h"
#include "math/matrix/mat44.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

int SortingRenderer::Deinit_Count = 0;

namespace {

using Block = DeviceStateBlock;

constexpr DWORD ALL_CHANGED = 0x3FFFF;
constexpr float ONE_THIRD = 0.33333334f;
// The sort's choices: runs few enough to merge; keys out of order few enough, and moves per key
// cheap enough, for an insertion sort; keys few enough to sort by comparison rather than by radix.
constexpr size_t MAX_MERGED_RUNS = 16;
constexpr size_t FEW_DESCENTS_DIVISOR = 8;
constexpr size_t INSERTION_MOVES_PER_KEY = 4;
constexpr size_t MAX_COMPARISON_SORTED = 64;

struct SortNode {
    Block State;
    BallClass Sphere;
    float View_Z = 0.0f;
    uint16_t Start_Index = 0;
    uint16_t Polygon_Count = 0;
    uint16_t Min_Vertex_Index = 0;
    uint16_t Vertex_Count = 0;
};

// Nodes live until Deinit; the queue and the free list hold pointers to them.
std::vector<std::unique_ptr<SortNode>> All_Nodes;
std::vector<SortNode*> Queue;
std::vector<SortNode*> Free_Nodes;

// The batch and its work arrays (they only grow until Deinit).
std::vector<SortNode*> Batch;
int Batch_Vertices = 0;
int Batch_Polygons = 0;
std::vector<float> Keys;
std::vector<SortingRenderer::SortEntryStruct> Entries;
std::vector<float> Depths;

SortNode* Take_Node() {
    if (!Free_Nodes.empty()) {
        SortNode* node = Free_Nodes.back();
        Free_Nodes.pop_back();
        return node;
    }
    All_Nodes.push_back(std::make_unique<SortNode>());
    return All_Nodes.back().get();
}

void Recycle(SortNode* node) {
    node->State.Release_References();
    Free_Nodes.push_back(node);
}

// world x view of a state, points as row vectors (the Direct3D layout).
D3DMATRIX World_View(const Block& state) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += state.World.m[r][k] * state.View.m[k][c];
            }
            out.m[r][c] = sum;
        }
    }
    return out;
}

float View_Z(const D3DMATRIX& m, float x, float y, float z) {
    return x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
}

bool Is_Copyable(int kind) {
    return kind == Block::BUFFER_SYSTEM || kind == Block::BUFFER_DYNAMIC_SYSTEM;
}

// Copyable buffers that hold the whole range, and few enough indices for one batch.
bool Can_Batch(const SortNode& node) {
    const Block& state = node.State;
    if (!Is_Copyable(state.Vertex_Kind[0]) || !Is_Copyable(state.Index_Kind) ||
        state.Vertex_Buffers[0] == nullptr || state.Index_Buffer == nullptr ||
        state.Vertex_Buffers[0]->Get_Vertex_Array() == nullptr ||
        state.Index_Buffer->Get_Index_Array() == nullptr) {
        return false;
    }
    const int first_vertex =
        state.Base_Vertex_Index + state.Dynamic_Vertex_Start + node.Min_Vertex_Index;
    const int first_index = node.Start_Index + state.Dynamic_Index_Start;
    const int indices = 3 * int(node.Polygon_Count);
    return indices <= SortingRenderer::MAX_BATCH_ENTRIES &&
           first_vertex + node.Vertex_Count <= state.Vertex_Buffers[0]->Get_Vertex_Count() &&
           first_index + indices <= state.Index_Buffer->Get_Index_Count();
}

// Draws one node with its own state at once.
void Draw_Node(SortNode* node) {
    Block& pending = DX8Wrapper::Peek_Pending_State();
    pending = node->State;
    pending.Dirty = ALL_CHANGED;
    DX8Wrapper::Draw_Triangles(node->Start_Index, node->Polygon_Count, node->Min_Vertex_Index,
                               node->Vertex_Count);
    DX8Wrapper::Release_Render_State();
    Recycle(node);
}

template <typename T> void Grow(std::vector<T>& array, size_t count) {
    if (array.size() < count) {
        array.resize(count);
    }
}

// The work arrays of the sort: (key bits, position) items, their second buffer, and the keys
// and entries as they were.
std::vector<uint64_t> Items;
std::vector<uint64_t> Spare_Items;
std::vector<float> Unsorted_Keys;
std::vector<SortingRenderer::SortEntryStruct> Unsorted_Entries;

// A key's bits as an unsigned number in the order of the keys (-0 as +0).
uint32_t Order_Bits(float key) {
    const uint32_t bits = key == 0.0f ? 0u : std::bit_cast<uint32_t>(key);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Fills the items with each key's bits above its position, so that items in increasing order
// are the keys in a stable order; returns the number of items smaller than the one before.
size_t Make_Items(const float* keys, size_t size) {
    Grow(Items, size);
    Grow(Spare_Items, size);
    size_t descents = 0;
    uint64_t previous = 0;
    for (size_t k = 0; k < size; ++k) {
        const uint64_t item = uint64_t(Order_Bits(keys[k])) << 32 | k;
        descents += item < previous ? 1 : 0;
        Items[k] = item;
        previous = item;
    }
    return descents;
}

// Insertion-sorts the items while the moves stay within the budget; false once they pass it, the
// items then still being the same set.
bool Insertion_Sort(uint64_t* items, size_t size, size_t budget) {
    size_t moves = 0;
    for (size_t i = 1; i < size; ++i) {
        const uint64_t item = items[i];
        size_t j = i;
        while (j > 0 && items[j - 1] > item) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
        moves += i - j;
        if (moves > budget) {
            return false;
        }
    }
    return true;
}

// Merges the items' increasing runs (at most MAX_MERGED_RUNS) pairwise until one is left;
// returns where it is.
const uint64_t* Merge_Runs(size_t size) {
    std::array<size_t, MAX_MERGED_RUNS + 1> starts{};
    size_t runs = 1;
    for (size_t k = 1; k < size; ++k) {
        if (Items[k] < Items[k - 1]) {
            starts[runs++] = k;
        }
    }
    starts[runs] = size;
    uint64_t* from = Items.data();
    uint64_t* to = Spare_Items.data();
    while (runs > 1) {
        size_t merged = 0;
        for (size_t run = 0; run < runs; run += 2) {
            const size_t end = starts[std::min(run + 2, runs)];
            std::merge(from + starts[run], from + starts[run + 1], from + starts[run + 1],
                       from + end, to + starts[run]);
            starts[merged++] = starts[run];
        }
        starts[merged] = size;
        runs = merged;
        std::swap(from, to);
    }
    return from;
}

// A least-significant-digit radix sort of the items by their keys' bits, a byte at a time;
// returns where the result is.
const uint64_t* Radix_Sort(size_t size) {
    uint32_t starts[4][256] = {};
    for (size_t k = 0; k < size; ++k) {
        const uint32_t bits = uint32_t(Items[k] >> 32);
        ++starts[0][bits & 0xFF];
        ++starts[1][(bits >> 8) & 0xFF];
        ++starts[2][(bits >> 16) & 0xFF];
        ++starts[3][bits >> 24];
    }
    uint64_t* from = Items.data();
    uint64_t* to = Spare_Items.data();
    for (int digit = 0; digit < 4; ++digit) {
        const int shift = 32 + 8 * digit;
        auto& start = starts[digit];
        // A digit every key shares moves nothing.
        if (start[(from[0] >> shift) & 0xFF] == size) {
            continue;
        }
        uint32_t sum = 0;
        for (uint32_t& slot : start) {
            sum += std::exchange(slot, sum);
        }
        for (size_t k = 0; k < size; ++k) {
            to[start[(from[k] >> shift) & 0xFF]++] = from[k];
        }
        std::swap(from, to);
    }
    return from;
}

// Sorts the keys with their entries, equal keys keeping their order: few increasing runs are
// merged, nearly ordered keys insertion-sorted while that stays cheap, the others radix-sorted
// (few keys by comparison).
void Stable_Sort(float* keys, SortingRenderer::SortEntryStruct* entries, size_t size) {
    const size_t descents = Make_Items(keys, size);
    if (descents == 0) {
        return;
    }
    const uint64_t* sorted = Items.data();
    if (descents < MAX_MERGED_RUNS) {
        sorted = Merge_Runs(size);
    } else if (descents <= size / FEW_DESCENTS_DIVISOR &&
               Insertion_Sort(Items.data(), size, INSERTION_MOVES_PER_KEY * size)) {
        sorted = Items.data();
    } else if (size <= MAX_COMPARISON_SORTED) {
        std::sort(Items.begin(), Items.begin() + ptrdiff_t(size));
    } else {
        sorted = Radix_Sort(size);
    }
    Grow(Unsorted_Keys, size);
    Grow(Unsorted_Entries, size);
    std::copy(keys, keys + size, Unsorted_Keys.begin());
    std::copy(entries, entries + size, Unsorted_Entries.begin());
    for (size_t k = 0; k < size; ++k) {
        const uint32_t position = static_cast<uint32_t>(sorted[k]);
        keys[k] = Unsorted_Keys[position];
        entries[k] = Unsorted_Entries[position];
    }
}

void Draw_Batch() {
    if (Batch.empty()) {
        return;
    }
    const size_t polygons = static_cast<size_t>(Batch_Polygons);
    Grow(Keys, polygons);
    Grow(Entries, polygons);
    {
        DynamicVertexAccessClass vertices(DYNAMIC_DEVICE, DYNAMIC_FVF,
                                          static_cast<uint16_t>(Batch_Vertices));
        {
            DynamicVertexWriteLockClass lock(vertices);
            DynamicVertexStruct* out = lock.Get_Formatted_Vertex_Array();
            int base = 0;
            int triangle = 0;
            for (size_t n = 0; n < Batch.size(); ++n) {
                SortNode& node = *Batch[n];
                const Block& state = node.State;
                const DynamicVertexStruct* source =
                    reinterpret_cast<const DynamicVertexStruct*>(
                        state.Vertex_Buffers[0]->Get_Vertex_Array()) +
                    state.Base_Vertex_Index + state.Dynamic_Vertex_Start + node.Min_Vertex_Index;
                const uint16_t* indices = state.Index_Buffer->Get_Index_Array() + node.Start_Index +
                                          state.Dynamic_Index_Start;
                const D3DMATRIX m = World_View(state);
                Grow(Depths, node.Vertex_Count);
                for (int i = 0; i < node.Vertex_Count; ++i) {
                    Depths[i] = View_Z(m, source[i].x, source[i].y, source[i].z);
                    if (out != nullptr) {
                        out[base + i] = source[i];
                    }
                }
                for (int t = 0; t < node.Polygon_Count; ++t, ++triangle) {
                    uint16_t local[3];
                    for (int k = 0; k < 3; ++k) {
                        // Indices outside the node's range are held to it.
                        const int index = int(indices[3 * t + k]) - node.Min_Vertex_Index;
                        local[k] = uint16_t(std::clamp(index, 0, node.Vertex_Count - 1));
                    }
                    Keys[triangle] =
                        (Depths[local[0]] + Depths[local[1]] + Depths[local[2]]) * ONE_THIRD;
                    Entries[triangle] = {{uint16_t(local[0] + base), uint16_t(local[1] + base),
                                          uint16_t(local[2] + base)},
                                         uint16_t(n)};
                }
                node.Min_Vertex_Index = static_cast<uint16_t>(base);
                base += node.Vertex_Count;
            }
        }
        SortingRenderer::Sort(Keys.data(), Entries.data(), Batch_Polygons);

        DynamicIndexAccessClass indices(DYNAMIC_DEVICE, static_cast<uint16_t>(3 * Batch_Polygons));
        {
            DynamicIndexWriteLockClass lock(indices);
            if (uint16_t* out = lock.Get_Index_Array()) {
                for (int t = 0; t < Batch_Polygons; ++t) {
                    out[3 * t] = Entries[t].Index[0];
                    out[3 * t + 1] = Entries[t].Index[1];
                    out[3 * t + 2] = Entries[t].Index[2];
                }
            }
        }
        DX8Wrapper::Set_Dynamic_Index_Buffer(indices, 0);
        DX8Wrapper::Set_Dynamic_Vertex_Buffer(vertices);
        DX8Wrapper::Apply_Pending_State();

        if (SortingRenderer::Is_Drawing_Enabled()) {
            int run_start = 0;
            while (run_start < Batch_Polygons) {
                const uint16_t ordinal = Entries[run_start].Node;
                int run_end = run_start + 1;
                while (run_end < Batch_Polygons && Entries[run_end].Node == ordinal) {
                    ++run_end;
                }
                const SortNode& node = *Batch[ordinal];
                DX8Wrapper::Apply_Render_State(node.State);
                DX8Wrapper::Draw_Triangles(3 * run_start, run_end - run_start,
                                           node.Min_Vertex_Index, node.Vertex_Count);
                run_start = run_end;
            }
        }
        // The reservations end before the next batch reserves again.
        DX8Wrapper::Set_Index_Buffer(nullptr, 0);
        DX8Wrapper::Set_Vertex_Buffer(nullptr);
    }
    for (SortNode* node : Batch) {
        Recycle(node);
    }
    Batch.clear();
    Batch_Vertices = 0;
    Batch_Polygons = 0;
}

void Add_To_Batch(SortNode* node) {
    if (int(Batch.size()) >= SortingRenderer::MAX_BATCH_NODES ||
        Batch_Vertices + node->Vertex_Count > SortingRenderer::MAX_BATCH_ENTRIES ||
        3 * (Batch_Polygons + node->Polygon_Count) > SortingRenderer::MAX_BATCH_ENTRIES) {
        Draw_Batch();
    }
    Batch.push_back(node);
    Batch_Vertices += node->Vertex_Count;
    Batch_Polygons += node->Polygon_Count;
}

} // namespace

void SortingRenderer::Insert_Triangles(const BallClass& sphere, int start_index, int polygon_count,
                                       int min_vertex_index, int vertex_count) {
    if (!EngineSettings::Get().SortingEnabled) {
        DX8Wrapper::Draw_Triangles(start_index, polygon_count, min_vertex_index, vertex_count);
        return;
    }
    FrameStatistics::Record_Sorting_Polygons(polygon_count, vertex_count);
    SortNode* node = Take_Node();
    node->State = DX8Wrapper::Peek_Pending_State();
    node->Sphere = sphere;
    node->Start_Index = static_cast<uint16_t>(start_index);
    node->Polygon_Count = static_cast<uint16_t>(polygon_count);
    node->Min_Vertex_Index = static_cast<uint16_t>(min_vertex_index);
    node->Vertex_Count = static_cast<uint16_t>(vertex_count);
    const D3DMATRIX m = World_View(node->State);
    node->View_Z = View_Z(m, sphere.Center.x, sphere.Center.y, sphere.Center.z);
    Queue.push_back(node);
}

void SortingRenderer::Insert_Triangles_Unbounded(int start_index, int polygon_count,
                                                 int min_vertex_index, int vertex_count) {
    Insert_Triangles(BallClass(Float3Class(0.0f, 0.0f, 0.0f), 0.0f), start_index, polygon_count,
                     min_vertex_index, vertex_count);
}

void SortingRenderer::Flush() {
    ProfileScopeClass scope("SortingRenderer::Flush");
    Mat44Class view;
    Mat44Class world;
    DX8Wrapper::Get_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Get_Transform(D3DTS_WORLD, world);

    // Decreasing view-space z; an equal z keeps queue order (behind the nodes queued before).
    std::stable_sort(Queue.begin(), Queue.end(),
                     [](const SortNode* a, const SortNode* b) { return a->View_Z > b->View_Z; });
    for (SortNode* node : Queue) {
        if (Can_Batch(*node)) {
            Add_To_Batch(node);
        } else {
            Draw_Node(node);
        }
    }
    Queue.clear();
    Draw_Batch();

    DX8Wrapper::Set_Index_Buffer(nullptr, 0);
    DX8Wrapper::Set_Vertex_Buffer(nullptr);
    Reset_Dynamic_Index_Offsets(false);
    Reset_Dynamic_Vertex_Offsets(false);
    DX8Wrapper::Set_Transform(D3DTS_VIEW, view);
    DX8Wrapper::Set_Transform(D3DTS_WORLD, world);
}

void SortingRenderer::Deinit() {
    ResourceHookLog::Note("SortingRenderer::Deinit");
    ++Deinit_Count;
    for (SortNode* node : Queue) {
        node->State.Release_References();
    }
    for (SortNode* node : Batch) {
        node->State.Release_References();
    }
    Queue.clear();
    Queue.shrink_to_fit();
    Batch.clear();
    Batch.shrink_to_fit();
    Batch_Vertices = 0;
    Batch_Polygons = 0;
    Free_Nodes.clear();
    Free_Nodes.shrink_to_fit();
    All_Nodes.clear();
    All_Nodes.shrink_to_fit();
    Keys = {};
    Entries = {};
    Depths = {};
    Items = {};
    Spare_Items = {};
    Unsorted_Keys = {};
    Unsorted_Entries = {};
}

int SortingRenderer::Get_Queued_Count() {
    return static_cast<int>(Queue.size());
}

int SortingRenderer::Get_Node_Count() {
    return static_cast<int>(All_Nodes.size());
}

void SortingRenderer::Sort(float* keys, SortEntryStruct* entries, int count) {
    if (count <= 1) {
        return;
    }
    int ascending = 0;
    for (int k = 1; k < count; ++k) {
        if (keys[k] >= keys[k - 1]) {
            ++ascending;
        }
    }
    if (ascending == count - 1) {
        return;
    }
    // Mostly descending keys are reversed first: equal ones end in the reverse of their order.
    if (ascending < count / 3) {
        std::reverse(keys, keys + count);
        std::reverse(entries, entries + count);
        if (ascending == 0) {
            return;
        }
    }
    Stable_Sort(keys, entries, static_cast<size_t>(count));
}
