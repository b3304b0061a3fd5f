#include "engine/scene/sorting_renderer.h"

#include "device/buffers/dynamic_buffers.h"
#include "device/resource_hook_log.h"
#include "device/state/device_state_block.h"
#include "device/stats/frame_statistics.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "foundation/profiler/profiler.h"
#include "math/matrix/mat44.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

int SortingRenderer::Deinit_Count = 0;

namespace {

using Block = DeviceStateBlock;

constexpr DWORD ALL_CHANGED = 0x3FFFF;
constexpr float ONE_THIRD = 0.33333334f;
constexpr int FEW_ASCENDING = 50;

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

void Insertion_Sort(float* keys, SortingRenderer::SortEntryStruct* entries, int first, int last) {
    for (int i = first + 1; i <= last; ++i) {
        const float key = keys[i];
        const SortingRenderer::SortEntryStruct entry = entries[i];
        int j = i - 1;
        while (j >= first && keys[j] > key) {
            keys[j + 1] = keys[j];
            entries[j + 1] = entries[j];
            --j;
        }
        keys[j + 1] = key;
        entries[j + 1] = entry;
    }
}

// The work arrays of the radix sort: (key bits, first position) items, their second buffer, and
// the keys and entries as they were.
std::vector<uint64_t> Items;
std::vector<uint64_t> Spare_Items;
std::vector<float> Unsorted_Keys;
std::vector<SortingRenderer::SortEntryStruct> Unsorted_Entries;

// A key's bits as an unsigned number in the order of the keys (-0 as +0).
uint32_t Order_Bits(float key) {
    const uint32_t bits = key == 0.0f ? 0u : std::bit_cast<uint32_t>(key);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// A least-significant-digit radix sort of the keys, a byte at a time: stable, so equal keys keep
// their order.
void Radix_Sort(float* keys, SortingRenderer::SortEntryStruct* entries, int count) {
    const size_t size = static_cast<size_t>(count);
    Grow(Items, size);
    Grow(Spare_Items, size);
    Grow(Unsorted_Keys, size);
    Grow(Unsorted_Entries, size);
    uint32_t starts[4][256] = {};
    for (size_t k = 0; k < size; ++k) {
        const uint32_t bits = Order_Bits(keys[k]);
        Items[k] = uint64_t(bits) << 32 | k;
        for (int digit = 0; digit < 4; ++digit) {
            ++starts[digit][(bits >> (8 * digit)) & 0xFF];
        }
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
    std::copy(keys, keys + count, Unsorted_Keys.begin());
    std::copy(entries, entries + count, Unsorted_Entries.begin());
    for (size_t k = 0; k < size; ++k) {
        const uint32_t position = static_cast<uint32_t>(from[k]);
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
    if (!OV3D::Is_Sorting_Enabled()) {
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
    if (ascending < count / 3) {
        std::reverse(keys, keys + count);
        std::reverse(entries, entries + count);
        if (ascending == 0) {
            return;
        }
        Insertion_Sort(keys, entries, 0, count - 1);
    } else if (ascending < FEW_ASCENDING) {
        Insertion_Sort(keys, entries, 0, count - 1);
    } else {
        Radix_Sort(keys, entries, count);
    }
}
