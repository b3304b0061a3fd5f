/*
 * Base of the mesh buckets. It turns each registered model's triangles into batches of equal
 * state, one list per pass, writes their indices into a shared 16-bit index buffer, and records
 * one render link per batch for each model. During a frame, batches put themselves on a render
 * list and meshes queue material passes. Render_Batches reorders unsorted lists to cut state
 * changes, draws them, keeps the batches that still have visible links, then drains the pass
 * queue. The batch numbering used for ordering is computed lazily and marked stale whenever a
 * batch is inserted.
 */
#include "meshes/renderer/vertex_format_bucket.h"

#include "device/buffers/index_buffers.h"
#include "device/caps/device_caps.h"
#include "device/wrapper/dx8_wrapper.h"
#include "engine/ov3d.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/material_pass.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/mesh_gap_filler.h"
#include "meshes/renderer/mesh_renderer.h"

#include <algorithm>
#include <vector>

namespace {

// OR'd into the shader word of N-patch polygons, so they fall into different batches from
// otherwise equal polygons.
constexpr uint32_t NPATCHES_BIT = 0x20000;
// Floor on the index buffer's size; see Create_Index_Buffer.
constexpr int32_t MINIMUM_INDICES = 12000;

bool Device_Has_NPatches() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // With no caps yet, N-patches count as unsupported.
    return caps != nullptr && caps->Support_NPatches();
}

// The gap-fill triangles counted after the model's own polygons.
int32_t Gap_Count(const MeshDataClass* model) {
    const MeshGapFillerClass* gaps = model->Peek_Gap_Filler();
    return gaps != nullptr ? gaps->Get_Count() : 0;
}

// What polygon j of the model is drawn with in pass p.
MeshBatchStateStruct Polygon_State(const MeshDataClass& model, const TriIndexStruct* triangles,
                                   int32_t j, int pass, bool npatches) {
    const MeshMaterialSetClass& set = model.Peek_Current_Set();
    const MeshGapFillerClass* gaps = model.Peek_Gap_Filler();
    const int32_t own = model.Get_Polygon_Count();
    MeshBatchStateStruct state;
    // Own polygons read per-polygon textures and shaders from the set. The material is looked up
    // by the triangle's first corner, so it follows that vertex.
    if (j < own || gaps == nullptr) {
        for (int stage = 0; stage < 2; ++stage) {
            state.Textures[stage] = set.Peek_Texture(j, pass, stage);
        }
        state.Material = set.Peek_Material(triangles[j].I[0], pass);
        state.Shader = set.Get_Shader(j, pass).Get_Bits();
    } else {
        // Gap triangle g uses the filler's per-triangle table for a value when the filler has one,
        // else the set's single value for the pass.
        const int32_t g = j - own;
        for (int stage = 0; stage < 2; ++stage) {
            state.Textures[stage] = gaps->Has_Texture_Table(pass, stage)
                                        ? gaps->Peek_Texture(g, pass, stage)
                                        : set.Peek_Single_Texture(pass, stage);
        }
        state.Material = gaps->Has_Material_Table(pass) ? gaps->Peek_Material(g, pass)
                                                        : set.Peek_Single_Material(pass);
        state.Shader = gaps->Has_Shader_Table(pass) ? gaps->Get_Shader(g, pass)
                                                    : set.Get_Single_Shader(pass).Get_Bits();
    }
    if (npatches) {
        state.Shader |= NPATCHES_BIT;
    }
    return state;
}

} // namespace

// Number of live buckets, kept by the constructor and destructor.
int VertexFormatBucketClass::Total_Count = 0;

// ---- Pass queues ----------------------------------------------------------------------------

void PassQueueStruct::Append(MaterialPassClass* pass, Mesh* mesh) {
    // When the pool yields no node, the pass is not queued and no references are taken.
    PassNodeStruct* node = DX8MeshRenderer::Allocate_Pass_Node();
    if (node == nullptr) {
        return;
    }
    // Both references are held until Render releases the node.
    pass->Add_Ref();
    mesh->Add_Ref();
    node->Pass = pass;
    node->Owner = mesh;
    Link_At_Tail(node);
}

void PassQueueStruct::Link_At_Tail(PassNodeStruct* node) {
    node->Next = nullptr;
    if (Tail != nullptr) {
        Tail->Next = node;
    } else {
        Head = node;
    }
    Tail = node;
}

void PassQueueStruct::Render(IndexBufferBaseClass* indices, const VertexFormatBucketClass* bucket) {
    PassNodeStruct* node = Head;
    // The queue is detached first, so kept nodes can be linked back as a fresh queue while the old
    // chain is walked.
    Head = Tail = nullptr;
    while (node != nullptr) {
        PassNodeStruct* next = node->Next;
        // A null buffer or bucket drops every node without drawing it; the destructors use this to
        // release their references.
        const VertexFormatBucketClass::NodeUseType use = indices == nullptr || bucket == nullptr
                                                             ? VertexFormatBucketClass::NODE_DROP
                                                             : bucket->Node_Use(node->Owner);
        if (use == VertexFormatBucketClass::NODE_KEEP) {
            // A kept node stays queued, with its references, for the next call.
            Link_At_Tail(node);
            node = next;
            continue;
        }
        if (use == VertexFormatBucketClass::NODE_DRAW) {
            node->Owner->Render_Material_Pass(node->Pass, indices);
        }
        node->Pass->Release_Ref();
        node->Owner->Release_Ref();
        DX8MeshRenderer::Release_Pass_Node(node);
        node = next;
    }
}

// ---- Bucket base ------------------------------------------------------------------------------

VertexFormatBucketClass::VertexFormatBucketClass(uint32_t vertex_format, bool sorted)
    : Vertex_Format(vertex_format),
      Texture_Coordinate_Count(static_cast<int>((vertex_format >> 8) & 0xF)), Sorted(sorted) {
    // Bits 8 to 11 of the format give the number of coordinate sets: 0x200 there gives 2. Values
    // above 8 are capped.
    if (Texture_Coordinate_Count > 8) {
        Texture_Coordinate_Count = 8;
    }
    ++Total_Count;
}

VertexFormatBucketClass::~VertexFormatBucketClass() {
    Pass_Queue.Render(nullptr, nullptr);
    // Render lists do not own their batches, so they are only unlinked and unflagged. This happens
    // before the batch lists delete them, so no render list points at a freed batch.
    for (MeshBatchListClass& list : Render_Lists) {
        while (MeshBatchClass* batch = list.Remove_First()) {
            batch->In_Render_List = false;
        }
    }
    for (MeshBatchListClass& list : Batch_Lists) {
        while (MeshBatchClass* batch = list.Remove_First()) {
            delete batch;
        }
    }
    if (Index_Buffer != nullptr) {
        Index_Buffer->Release_Ref();
        Index_Buffer = nullptr;
    }
    --Total_Count;
}

bool VertexFormatBucketClass::Has_Batches() const {
    for (const MeshBatchListClass& list : Batch_Lists) {
        if (!list.Is_Empty()) {
            return true;
        }
    }
    return false;
}

int VertexFormatBucketClass::Get_Batch_Count() const {
    int count = 0;
    for (const MeshBatchListClass& list : Batch_Lists) {
        count += list.Count();
    }
    return count;
}

void VertexFormatBucketClass::Queue_Material_Pass(MaterialPassClass* pass, Mesh* mesh) {
    Pass_Queue.Append(pass, mesh);
    Dirty = true;
}

void VertexFormatBucketClass::Add_To_Render_List(MeshBatchClass* batch) {
    // The flag keeps a batch from entering its pass's render list twice in one frame; Dirty is set
    // either way.
    if (!batch->In_Render_List) {
        Render_Lists[batch->Get_Pass()].Prepend(batch, false);
        batch->In_Render_List = true;
    }
    Dirty = true;
}

bool VertexFormatBucketClass::Remove_Batch(MeshBatchClass* batch) {
    for (MeshBatchListClass& list : Batch_Lists) {
        list.Remove(batch);
    }
    if (batch->In_Render_List) {
        Render_Lists[batch->Get_Pass()].Remove(batch);
        batch->In_Render_List = false;
    }
    // True tells the caller that the bucket now has no batches left.
    return !Has_Batches();
}

// For example, 100 polygons, 4 gap triangles and 2 passes need (100 + 4) * 2 * 3 = 624 indices.
int32_t VertexFormatBucketClass::Index_Need(const MeshDataClass* model) {
    return (model->Get_Polygon_Count() + Gap_Count(model)) *
           model->Peek_Current_Set().Get_Pass_Count() * 3;
}

bool VertexFormatBucketClass::Has_Polygons(const MeshDataClass* model) {
    // False for no triangles or no passes; Add_Mesh_Model then takes no room.
    return model->Get_Polygon_Count() + Gap_Count(model) > 0 &&
           model->Peek_Current_Set().Get_Pass_Count() > 0;
}

bool VertexFormatBucketClass::Use_NPatches(const MeshDataClass* model) {
    // All three are needed: device support, a model that wants normals, and the model's own
    // permission flag.
    return Device_Has_NPatches() && model->Needs_Vertex_Normals() &&
           (model->Get_Flags() & MeshDataClass::NPATCHES_ALLOWED) != 0;
}

void VertexFormatBucketClass::Create_Index_Buffer(const MeshDataClass* model) {
    int32_t count = Index_Need(model);
    // Sized from the first model and clamped: a need of 624 gives 12000, and a need above 65535
    // gives 65535. Later models fit only as far as Has_Room allows.
    if (count < MINIMUM_INDICES) {
        count = MINIMUM_INDICES;
    }
    if (count > 0xFFFF) {
        count = 0xFFFF;
    }
    // Sorted buckets keep indices in system memory. Others use a device buffer, flagged for
    // N-patches at levels above 1.
    if (Sorted) {
        Index_Buffer = new SystemIndexBufferClass(static_cast<uint16_t>(count));
    } else {
        const bool npatches = Device_Has_NPatches() && OV3D::Get_NPatches_Level() > 1;
        Index_Buffer = new DeviceIndexBufferClass(static_cast<uint16_t>(count),
                                                  npatches ? BUFFER_USAGE_NPATCHES : 0);
    }
}

void VertexFormatBucketClass::Insert_Batch(MeshBatchClass* batch, int pass) {
    // Inserting shifts list positions, so Order_Render_List must renumber before its next sort.
    Numbers_Stale = true;
    MeshBatchListClass& list = Batch_Lists[pass];
    for (TypedObjectListIteratorClass<MeshBatchClass> it(list); !it.Is_Done(); it.Next()) {
        // A new batch goes right after the first batch that shares its stage-0 texture, keeping
        // one texture's batches together as Number_Batches expects for texture groups. With no
        // match, it goes last.
        if (it.Peek_Obj()->Peek_Texture(0) == batch->Peek_Texture(0)) {
            list.Place_After(batch, it.Peek_Obj(), false);
            return;
        }
    }
    list.Append(batch, false);
}

MeshBatchClass* VertexFormatBucketClass::Find_Or_Create_Batch(const MeshBatchStateStruct& state,
                                                              int pass) {
    // A batch whose state matches is reused; otherwise a new batch is made and inserted.
    for (TypedObjectListIteratorClass<MeshBatchClass> it(Batch_Lists[pass]); !it.Is_Done();
         it.Next()) {
        if (it.Peek_Obj()->Matches(state)) {
            return it.Peek_Obj();
        }
    }
    auto* batch = new MeshBatchClass(this, state, pass);
    Insert_Batch(batch, pass);
    return batch;
}

// For each pass, groups the model's drawable triangles by batch state and gives each group one
// link and one contiguous run of indices.
void VertexFormatBucketClass::Build_Batches_And_Links(MeshDataClass* model, int32_t vertex_offset,
                                                      bool npatches) {
    // The shared index buffer is made on first use, sized from this model.
    if (Index_Buffer == nullptr) {
        Create_Index_Buffer(model);
    }
    const int32_t own = model->Get_Polygon_Count();
    const int32_t total = own + Gap_Count(model);
    // Own triangles first, then gap-fill triangles, in one array so that index j can pick either
    // kind.
    std::vector<TriIndexStruct> triangles(static_cast<size_t>(total));
    for (int32_t j = 0; j < own; ++j) {
        triangles[static_cast<size_t>(j)] = model->Get_Polygons()[j];
    }
    if (const MeshGapFillerClass* gaps = model->Peek_Gap_Filler()) {
        for (int32_t g = 0; g < gaps->Get_Count(); ++g) {
            triangles[static_cast<size_t>(own + g)] = gaps->Get_Triangles()[g];
        }
    }
    std::vector<MeshBatchStateStruct> seen;
    std::vector<int32_t> combination(static_cast<size_t>(total));
    const int passes = model->Peek_Current_Set().Get_Pass_Count();
    const int32_t vertex_count = model->Get_Vertex_Count();
    // seen is cleared for each pass, so combination numbers restart in every pass.
    for (int pass = 0; pass < passes; ++pass) {
        // Combinations in the order of their first polygon; no bound on their number.
        seen.clear();
        for (int32_t j = 0; j < total; ++j) {
            // A triangle naming a vertex the model lacks is not drawn.
            const TriIndexStruct& t = triangles[static_cast<size_t>(j)];
            // Corners are checked against the model's own vertex count, before the offset is
            // added.
            if (t.I[0] >= vertex_count || t.I[1] >= vertex_count || t.I[2] >= vertex_count) {
                combination[static_cast<size_t>(j)] = -1;
                continue;
            }
            const MeshBatchStateStruct state =
                Polygon_State(*model, triangles.data(), j, pass, npatches);
            size_t index = 0;
            // Linear search: triangle states A, B, A give seen = [A, B] and combinations 0, 1, 0.
            while (index < seen.size() && !seen[index].Equals(state)) {
                ++index;
            }
            if (index == seen.size()) {
                seen.push_back(state);
            }
            combination[static_cast<size_t>(j)] = static_cast<int32_t>(index);
        }
        for (size_t c = 0; c < seen.size(); ++c) {
            MeshBatchClass* batch = Find_Or_Create_Batch(seen[c], pass);
            // Counted first so the link's index count is known before writing. Combination 0 in
            // the example above gets 2 triangles, which is 6 indices.
            int32_t count = 0;
            for (int32_t j = 0; j < total; ++j) {
                count += combination[static_cast<size_t>(j)] == static_cast<int32_t>(c) ? 1 : 0;
            }
            // Each combination's run starts after everything written so far, in pass order, then
            // combination order.
            const int32_t first = Indices_Used;
            auto* link = new MeshRenderLinkClass(count * 3, model, batch, vertex_offset, first, 0);
            batch->Peek_Links().Append(link, false);
            uint32_t smallest = 0xFFFF;
            uint32_t largest = 0;
            {
                IndexBufferAppendLockClass lock(Index_Buffer, first, count * 3);
                uint16_t* out = lock.Get_Index_Array();
                for (int32_t j = 0; j < total; ++j) {
                    if (combination[static_cast<size_t>(j)] != static_cast<int32_t>(c)) {
                        continue;
                    }
                    for (uint16_t corner : triangles[static_cast<size_t>(j)].I) {
                        // Indices are absolute in the bucket's vertex buffer: the corner plus the
                        // model's vertex offset.
                        const uint32_t index = static_cast<uint32_t>(vertex_offset) + corner;
                        smallest = index < smallest ? index : smallest;
                        largest = index > largest ? index : largest;
                        if (out != nullptr) {
                            *out++ = static_cast<uint16_t>(index);
                        }
                    }
                }
            }
            // The link records the vertex range its indices touch: corners 5, 9 and 7 at offset
            // 100 give minimum 105 and count 5.
            link->Min_Vertex_Index = static_cast<int32_t>(smallest);
            link->Vertex_Count = static_cast<int32_t>(largest - smallest + 1);
            Indices_Used += count * 3;
        }
    }
}

// Numbers each pass list in list order. List_Position counts up, and Texture_Group grows whenever
// the stage-0 texture differs from the batch before. Material_Group is the index of the batch's
// material key among the keys met so far. For example, textures T1, T1, T2 with keys k1, k2, k1
// give texture groups 0, 0, 1 and material groups 0, 1, 0.
void VertexFormatBucketClass::Number_Batches() {
    std::vector<uint32_t> material_keys;
    for (MeshBatchListClass& list : Batch_Lists) {
        material_keys.clear();
        int position = 0;
        int texture_group = -1;
        const TextureClass* texture = nullptr;
        for (TypedObjectListIteratorClass<MeshBatchClass> it(list); !it.Is_Done(); it.Next()) {
            MeshBatchClass& batch = *it.Peek_Obj();
            if (texture_group < 0 || batch.Peek_Texture(0) != texture) {
                texture = batch.Peek_Texture(0);
                ++texture_group;
            }
            const uint32_t key = batch.Material_Key();
            const auto found = std::find(material_keys.begin(), material_keys.end(), key);
            batch.List_Position = position++;
            batch.Texture_Group = texture_group;
            batch.Material_Group = static_cast<int>(found - material_keys.begin());
            if (found == material_keys.end()) {
                material_keys.push_back(key);
            }
        }
    }
    Numbers_Stale = false;
}

// Takes each run of batches with equal shader and texture group. If the run holds a batch whose
// material group equals that of the batch just before the run, that batch is moved to the run's
// front and the rest keep their order. With previous material group 3, a run of 1, 3, 5 becomes 3,
// 1, 5. The first element of the range is never moved.
void VertexFormatBucketClass::Chain_Materials(std::vector<MeshBatchClass*>::iterator first,
                                              std::vector<MeshBatchClass*>::iterator last) {
    for (auto group = first + 1; group < last;) {
        const MeshBatchClass& previous = **(group - 1);
        auto end = group + 1;
        while (end != last && (*end)->Get_Shader() == (*group)->Get_Shader() &&
               (*end)->Texture_Group == (*group)->Texture_Group) {
            ++end;
        }
        const auto same = std::find_if(group, end, [&](const MeshBatchClass* batch) {
            return batch->Material_Group == previous.Material_Group;
        });
        if (same != end) {
            std::rotate(group, same, same + 1);
        }
        group = end;
    }
}

void VertexFormatBucketClass::Order_Render_List(MeshBatchListClass& list) {
    Render_Order.clear();
    // The list is drained into Render_Order, reordered there, and appended back.
    while (MeshBatchClass* batch = list.Remove_First()) {
        Render_Order.push_back(batch);
    }
    const auto by_state = [](const MeshBatchClass* a, const MeshBatchClass* b) {
        if (a->Get_Shader() != b->Get_Shader()) {
            return a->Get_Shader() < b->Get_Shader();
        }
        if (a->Texture_Group != b->Texture_Group) {
            return a->Texture_Group < b->Texture_Group;
        }
        if (a->Material_Group != b->Material_Group) {
            return a->Material_Group < b->Material_Group;
        }
        return a->List_Position < b->List_Position;
    };
    auto run = Render_Order.begin();
    while (run != Render_Order.end()) {
        // Batches are ordered only within runs of equal Get_Order, and the runs keep their places.
        const MeshBatchClass::OrderType order = (*run)->Get_Order();
        auto end = run + 1;
        while (end != Render_Order.end() && (*end)->Get_Order() == order) {
            ++end;
        }
        // The last batch of lit meshes leaves its lights to what follows: it stays last.
        const auto sorted_end = order == MeshBatchClass::ORDER_FREE_LIT ? end - 1 : end;
        // ORDER_FIXED runs and single-batch runs stay as they are; numbering is refreshed only
        // when a sort is needed.
        if (order != MeshBatchClass::ORDER_FIXED && sorted_end - run > 1) {
            if (Numbers_Stale) {
                Number_Batches();
            }
            std::sort(run, sorted_end, by_state);
            Chain_Materials(run, sorted_end);
        }
        run = end;
    }
    for (MeshBatchClass* batch : Render_Order) {
        list.Append(batch, false);
    }
}

void VertexFormatBucketClass::Render_Batches() {
    LightingMaterialClass* held = nullptr;
    for (MeshBatchListClass& list : Render_Lists) {
        // Sorted buckets keep the order in which batches were queued.
        if (!Sorted) {
            Order_Render_List(list);
        }
        MeshBatchListClass later;
        while (MeshBatchClass* batch = list.Remove_First()) {
            // The same held variable is passed to every batch of every list in this bucket.
            batch->Render(held);
            // Only batches that still have visible links return to the render list, flagged again;
            // the rest leave it.
            if (batch->Has_Visible_Links()) {
                later.Append(batch, false);
            }
        }
        while (MeshBatchClass* batch = later.Remove_First()) {
            list.Append(batch, false);
            batch->In_Render_List = true;
        }
    }
    // Queued material passes are drawn after all of the bucket's batch lists.
    Pass_Queue.Render(Index_Buffer, this);
}

template <typename Substitute>
void VertexFormatBucketClass::Replace_In_Pass(MeshRenderLinkListClass& links, int pass,
                                              Substitute substitute) {
    // Pairs a link with its target batch. Moves are applied only after both walks, so no batch or
    // link list changes while it is being walked.
    struct MoveStruct {
        MeshRenderLinkClass* Link;
        MeshBatchClass* To;
    };
    std::vector<MoveStruct> moves;
    std::vector<MeshBatchClass*> holders;
    // The whole list: batches holding the old value need not be next to each other.
    for (TypedObjectListIteratorClass<MeshBatchClass> it(Batch_Lists[pass]); !it.Is_Done();
         it.Next()) {
        MeshBatchStateStruct state = it.Peek_Obj()->Get_State();
        // substitute edits a copy and reports whether the state held the old value; the batch
        // itself is unchanged.
        if (substitute(state)) {
            holders.push_back(it.Peek_Obj());
        }
    }
    for (MeshBatchClass* from : holders) {
        MeshBatchStateStruct state = from->Get_State();
        substitute(state);
        MeshBatchClass* to = nullptr;
        for (TypedObjectListIteratorClass<MeshRenderLinkClass> it(links); !it.Is_Done();
             it.Next()) {
            if (it.Peek_Obj()->Batch != from) {
                continue;
            }
            // The target is found or made only for a holder with links in this list, so replacing
            // a value no link uses makes no new batch.
            if (to == nullptr) {
                to = Find_Or_Create_Batch(state, pass);
            }
            // Materials are matched by key: a replacement with the old key stays where it is.
            if (to != from) {
                moves.push_back({it.Peek_Obj(), to});
            }
        }
    }
    for (const MoveStruct& move : moves) {
        // A link that has no batch is only inserted into its target.
        if (move.Link->Batch != nullptr) {
            move.Link->Batch->Remove_Link(move.Link);
        }
        move.To->Insert_Link(move.Link);
    }
}

void VertexFormatBucketClass::Replace_Texture(MeshRenderLinkListClass& links, TextureClass* old,
                                              TextureClass* replacement, int pass, int stage) {
    // Does nothing for an unchanged texture, for a pass outside the lists, or for a stage other
    // than 0 or 1, the two stages a state holds.
    if (old == replacement || pass < 0 || pass >= PASS_COUNT || stage < 0 || stage > 1) {
        return;
    }
    Replace_In_Pass(links, pass, [&](MeshBatchStateStruct& state) {
        if (state.Textures[stage] != old) {
            return false;
        }
        state.Textures[stage] = replacement;
        return true;
    });
}

void VertexFormatBucketClass::Replace_Material(MeshRenderLinkListClass& links,
                                               LightingMaterialClass* old,
                                               LightingMaterialClass* replacement, int pass) {
    // Does nothing for an unchanged material or for a pass outside 0 to PASS_COUNT - 1.
    if (old == replacement || pass < 0 || pass >= PASS_COUNT) {
        return;
    }
    Replace_In_Pass(links, pass, [&](MeshBatchStateStruct& state) {
        if (state.Material != old) {
            return false;
        }
        state.Material = replacement;
        return true;
    });
}
