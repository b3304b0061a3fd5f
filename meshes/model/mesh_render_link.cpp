/*
 * Each link records one model's span of indices and vertices inside a batch's buffers. Both
 * constructors register the new link in its model's render-link list, and the destructor detaches
 * it from its batch.
 */
#include "meshes/model/mesh_render_link.h"

#include "meshes/model/mesh_data.h"
#include "meshes/renderer/mesh_batch.h"

#include <cstdio>

MeshRenderLinkClass::MeshRenderLinkClass(int32_t index_count, MeshDataClass* model,
                                         MeshBatchClass* batch, int32_t vertex_offset,
                                         int32_t first_index, uint8_t strip)
    : Model(model), Batch(batch), First_Index(first_index), Vertex_Offset(vertex_offset),
      Index_Count(index_count), Strip(strip) {
    // With a null model, the link is built but joins no list.
    if (Model != nullptr) {
        Model->Peek_Render_Links().Append(this, false);
    }
}

// The list membership is built fresh, not copied, so the copy is listed only under the model it is
// given and never in the source's lists.
MeshRenderLinkClass::MeshRenderLinkClass(const MeshRenderLinkClass& source, MeshDataClass* model)
    : ListMemberClass(), Model(model), Batch(source.Batch), First_Index(source.First_Index),
      Vertex_Offset(source.Vertex_Offset), Index_Count(source.Index_Count),
      Min_Vertex_Index(source.Min_Vertex_Index), Vertex_Count(source.Vertex_Count),
      Strip(source.Strip) {
    if (Model != nullptr) {
        Model->Peek_Render_Links().Append(this, false);
    }
}

MeshRenderLinkClass::~MeshRenderLinkClass() {
    if (Batch != nullptr) {
        Batch->Remove_Link(this);
    }
}

void MeshRenderLinkClass::Print_Statistics() const {
    char text[160];
    // The second column is Index_Count / 3 with integer division, e.g. 301 indices print 100. A
    // missing model or name prints as an empty string.
    std::snprintf(text, sizeof(text), "\t%8d %8d %6d %6d %6d %s\n", Index_Count, Index_Count / 3,
                  First_Index, Min_Vertex_Index, Vertex_Count,
                  Model != nullptr && Model->Get_Name() != nullptr ? Model->Get_Name() : "");
}
