#pragma once
// What ties a mesh model to the renderer's batch that draws it: where its indices and vertices
// sit in the batch's buffers. A link joins its model's link list at creation and leaves every
// list when destroyed; the batch owns it.

#include "foundation/containers/multi_list.h"

#include <cstdint>

class MeshBatchClass;
class MeshDataClass;

class MeshRenderLinkClass : public ListMemberClass {
public:
    MeshRenderLinkClass(int32_t index_count, MeshDataClass* model, MeshBatchClass* batch,
                        int32_t vertex_offset, int32_t first_index, uint8_t strip);
    // The source's values, joining model's list.
    MeshRenderLinkClass(const MeshRenderLinkClass& source, MeshDataClass* model);
    MeshRenderLinkClass& operator=(const MeshRenderLinkClass&) = delete;
    // Leaves its batch (which may then empty) and every list.
    ~MeshRenderLinkClass() override;

    // The link's figures and model name, formatted and dropped: nothing is written anywhere.
    void Print_Statistics() const;

    MeshDataClass* Model;
    MeshBatchClass* Batch;
    int32_t First_Index;
    int32_t Vertex_Offset;
    int32_t Index_Count;
    int32_t Min_Vertex_Index = 0;
    int32_t Vertex_Count = 0;
    uint8_t Strip;
};

using MeshRenderLinkListClass = TypedObjectListClass<MeshRenderLinkClass>;
