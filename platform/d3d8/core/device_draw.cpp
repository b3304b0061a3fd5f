// Streams, indices and draw calls: validated as the debug runtime does and recorded.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"
#include "d3d8/d3d8_primitives.h"

namespace d3d8core {
namespace {

// Takes the new reference before dropping the old one, so rebinding the object already in the slot
// never lets its count reach zero in between. Null is allowed on either side.
template <class T> void Rebind(T*& slot, T* value) {
    if (value) {
        value->AddRef();
    }
    T* old = slot;
    slot = value;
    if (old) {
        old->Release();
    }
}

} // namespace

// Validation applies only when binding a buffer. Unbinding with null is accepted with any stride
// and stores 0.
HRESULT Device::SetStreamSource(UINT stream_number, IDirect3DVertexBuffer8* stream_data,
                                UINT stride) {
    Enter("SetStreamSource", {stream_number, Arg(stream_data), stride});
    // When the caps report MaxStreams as 0 the limit is 1; otherwise it is MaxStreams capped at
    // 16. With MaxStreams 8, stream 8 is rejected.
    UINT streams = caps_.MaxStreams == 0 ? 1 : std::min<UINT>(caps_.MaxStreams, 16);
    if (stream_number >= streams) {
        return Violation("SetStreamSource of stream " + std::to_string(stream_number) +
                         " beyond the device's " + std::to_string(streams));
    }
    if (stream_data) {
        ResourceCore* core = As_Core(stream_data);
        if (!core) {
            return Violation("SetStreamSource with a foreign buffer");
        }
        if (core->Owner() != this) {
            return Violation("SetStreamSource with a buffer of another device");
        }
        if (stride == 0) {
            return Violation("SetStreamSource with a stride of 0");
        }
        if (caps_.MaxStreamStride != 0 && stride > caps_.MaxStreamStride) {
            return Violation("SetStreamSource with a stride beyond the device's limit");
        }
    }
    Rebind(state_.streams[stream_number].buffer, stream_data);
    // An unbound stream always stores stride 0, and Record_Draw copies that value for draws from
    // buffers.
    state_.streams[stream_number].stride = stream_data ? stride : 0;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream_number, IDirect3DVertexBuffer8** stream_data,
                                UINT* stride) {
    Enter("GetStreamSource", {stream_number});
    // This bounds the stream number by 16, not by the caps limit that SetStreamSource applies.
    if (!stream_data || !stride || stream_number >= 16) {
        return Violation("GetStreamSource of stream " + std::to_string(stream_number));
    }
    *stream_data = state_.streams[stream_number].buffer;
    *stride = state_.streams[stream_number].stride;
    // The caller receives its own reference and must release it when done.
    if (*stream_data) {
        (*stream_data)->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* index_data, UINT base_vertex_index) {
    Enter("SetIndices", {Arg(index_data), base_vertex_index});
    if (index_data) {
        ResourceCore* core = As_Core(index_data);
        if (!core) {
            return Violation("SetIndices with a foreign buffer");
        }
        if (core->Owner() != this) {
            return Violation("SetIndices with a buffer of another device");
        }
    }
    Rebind(state_.indices, index_data);
    // base_vertex_index is stored even when index_data is null.
    state_.base_vertex_index = base_vertex_index;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** index_data, UINT* base_vertex_index) {
    Enter("GetIndices");
    if (!index_data || !base_vertex_index) {
        return Violation("GetIndices without places for the results");
    }
    *index_data = state_.indices;
    *base_vertex_index = state_.base_vertex_index;
    if (*index_data) {
        (*index_data)->AddRef();
    }
    return D3D_OK;
}

// Folds in each value by xoring and then multiplying by a fixed constant: render states first,
// then each stage's states in turn. The result depends on order, so equal values in different
// slots give different hashes.
uint64_t Device::State_Hash() const {
    // Kept between draws until a render or stage state changes.
    if (state_hash_known_) {
        return state_hash_;
    }
    uint64_t hash = 1469598103934665603ull;
    for (DWORD value : state_.render_states) {
        hash = (hash ^ value) * 1099511628211ull;
    }
    for (const auto& stage : state_.stage_states) {
        for (DWORD value : stage) {
            hash = (hash ^ value) * 1099511628211ull;
        }
    }
    state_hash_ = hash;
    state_hash_known_ = true;
    return hash;
}

HRESULT Device::Check_Draw(const char* method, D3DPRIMITIVETYPE type, UINT primitive_count) {
    if (!state_.in_scene) {
        return Violation(std::string(method) + " outside BeginScene/EndScene");
    }
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) {
        return Violation(std::string(method) + " with an unknown primitive type");
    }
    if (caps_.MaxPrimitiveCount != 0 && primitive_count > caps_.MaxPrimitiveCount) {
        return Violation(std::string(method) +
                         " with more primitives than the device draws at once");
    }
    // Zero means neither a shader nor a vertex format is set. Odd values are shader handles and
    // must still be in vertex_shaders. Even values pass this check and are later treated as vertex
    // format codes sized by Fvf_Size.
    DWORD shader = state_.vertex_shader;
    if (shader == 0) {
        return Violation(std::string(method) + " without a vertex shader or vertex format");
    }
    if ((shader & 1) && state_.vertex_shaders.find(shader) == state_.vertex_shaders.end()) {
        return Violation(std::string(method) + " with a deleted vertex shader");
    }
    // A pixel shader of 0 means none; any other value must still be registered.
    if (state_.pixel_shader != 0 &&
        state_.pixel_shaders.find(state_.pixel_shader) == state_.pixel_shaders.end()) {
        return Violation(std::string(method) + " with a deleted pixel shader");
    }
    return Check_Bound_Resources(method);
}

// Textures are checked stage by stage, so the message names the first locked stage. Every stream
// is checked, not only stream 0, and the render target is checked with Locked rather than
// Any_Locked.
HRESULT Device::Check_Bound_Resources(const char* method) {
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        ResourceCore* core = Bound_Texture(state_.textures[stage]);
        if (core && core->Any_Locked()) {
            return Violation(std::string(method) + " with " + core->Describe() +
                             " locked on stage " + std::to_string(stage));
        }
    }
    for (const StreamBinding& stream : state_.streams) {
        VertexBuffer* vertices = Bound_Vertices(stream.buffer);
        if (vertices && vertices->Any_Locked()) {
            return Violation(std::string(method) + " with " + vertices->Describe() + " locked");
        }
    }
    IndexBuffer* indices = Bound_Indices(state_.indices);
    if (indices && indices->Any_Locked()) {
        return Violation(std::string(method) + " with " + indices->Describe() + " locked");
    }
    Surface* target = Bound_Surface(state_.render_target);
    if (target && target->Locked()) {
        return Violation(std::string(method) + " with the render target locked");
    }
    return D3D_OK;
}

void Device::Draw_Pixels(const PixelDraw& draw) {
    // Zero-primitive draws pass validation and are recorded, but they reach no pixel work.
    if (draw.primitive_count == 0) {
        return;
    }
    if (PixelPath* pixels = Pixels_For_Drawing()) {
        pixels->Draw(draw);
    }
}

// Snapshots the bindings at the time of the draw. A stride already in the record, which the
// user-memory draws set, takes precedence over stream 0's stride.
void Device::Record_Draw(const char* method, DrawRecord record) {
    if (!Instrumented()) {
        return;
    }
    record.method = method;
    record.base_vertex_index = state_.base_vertex_index;
    record.stream0 = state_.streams[0].buffer;
    if (record.stride == 0) {
        record.stride = state_.streams[0].stride;
    }
    record.vertex_shader = state_.vertex_shader;
    record.pixel_shader = state_.pixel_shader;
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        record.textures[stage] = state_.textures[stage];
    }
    record.state_hash = State_Hash();
    record.lost = Is_Lost();
    // The vector grows until it holds DRAW_RECORDS_KEPT records. After that, each new record
    // overwrites the oldest slot and next_draw_ advances modulo the capacity.
    if (draws_.size() < DRAW_RECORDS_KEPT) {
        draws_.push_back(std::move(record));
        return;
    }
    draws_[next_draw_] = std::move(record); // a long run keeps its recent draws only
    next_draw_ = (next_draw_ + 1) % DRAW_RECORDS_KEPT;
}

std::vector<DrawRecord> Device::Draw_History() const {
    // Rotates the ring: slots from next_draw_ to the end, then the front up to next_draw_. If the
    // ring held four records with next_draw_ at 1, the order is slots 1, 2, 3, 0. Before the ring
    // fills, next_draw_ is 0 and the vector is returned as it is.
    std::vector<DrawRecord> history(draws_.begin() + ptrdiff_t(next_draw_), draws_.end());
    history.insert(history.end(), draws_.begin(), draws_.begin() + ptrdiff_t(next_draw_));
    return history;
}

void Device::Clear_Draw_History() {
    draws_.clear();
    next_draw_ = 0;
}

namespace {

// The vertices a stream holds at the given stride.
UINT Stream_Vertices(IDirect3DVertexBuffer8* buffer, UINT stride) {
    VertexBuffer* vertices = Bound_Vertices(buffer);
    // A null buffer or a zero stride gives 0, so every vertex-reading check against it fails. 960
    // bytes at stride 32 gives 30 vertices, and any partial vertex at the end is dropped.
    return vertices && stride ? vertices->Length() / stride : 0;
}

} // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitive_type, UINT start_vertex,
                              UINT primitive_count) {
    Enter("DrawPrimitive", {primitive_type, start_vertex, primitive_count});
    DrawRecord record;
    record.type = primitive_type;
    record.start_vertex = start_vertex;
    record.primitive_count = primitive_count;
    // A lost device records the draw and reports success without running any check or pixel work.
    if (Is_Lost()) {
        Record_Draw("DrawPrimitive", record);
        return D3D_OK;
    }
    HRESULT result = Check_Draw("DrawPrimitive", primitive_type, primitive_count);
    if (FAILED(result)) {
        return result;
    }
    const StreamBinding& stream = state_.streams[0];
    if (!stream.buffer) {
        return Violation("DrawPrimitive without a vertex buffer on stream 0");
    }
    // The stride is compared only for vertex format codes; with a shader handle it is not checked
    // against anything.
    if (!(state_.vertex_shader & 1) && Fvf_Size(state_.vertex_shader) != stream.stride) {
        return Violation("DrawPrimitive with stride " + std::to_string(stream.stride) +
                         " for a vertex format of " +
                         std::to_string(Fvf_Size(state_.vertex_shader)) + " bytes");
    }
    // Computed in 64 bits so that a start_vertex near the UINT limit cannot wrap. If the vertex
    // count for the call is 6 and start_vertex is 10, the stream must hold at least 16 vertices.
    uint64_t end =
        uint64_t(start_vertex) + D3D8_Primitive_Vertex_Count(primitive_type, primitive_count);
    if (end > Stream_Vertices(stream.buffer, stream.stride)) {
        return Violation("DrawPrimitive reads vertices beyond the vertex buffer");
    }
    Record_Draw("DrawPrimitive", record);
    Draw_Pixels(
        {.type = primitive_type, .primitive_count = primitive_count, .start_vertex = start_vertex});
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive_type, UINT min_index,
                                     UINT num_vertices, UINT start_index, UINT primitive_count) {
    Enter("DrawIndexedPrimitive",
          {primitive_type, min_index, num_vertices, start_index, primitive_count});
    DrawRecord record;
    record.type = primitive_type;
    record.min_index = min_index;
    record.num_vertices = num_vertices;
    record.start_index = start_index;
    record.primitive_count = primitive_count;
    // Captured before the checks, so a record made while lost still names the index buffer bound
    // at the time of the call.
    record.indices = state_.indices;
    if (Is_Lost()) {
        Record_Draw("DrawIndexedPrimitive", record);
        return D3D_OK;
    }
    HRESULT result = Check_Draw("DrawIndexedPrimitive", primitive_type, primitive_count);
    if (FAILED(result)) {
        return result;
    }
    const StreamBinding& stream = state_.streams[0];
    if (!stream.buffer) {
        return Violation("DrawIndexedPrimitive without a vertex buffer on stream 0");
    }
    IndexBuffer* indices = Bound_Indices(state_.indices);
    if (!indices) {
        return Violation("DrawIndexedPrimitive without an index buffer");
    }
    if (!(state_.vertex_shader & 1) && Fvf_Size(state_.vertex_shader) != stream.stride) {
        return Violation("DrawIndexedPrimitive with stride " + std::to_string(stream.stride) +
                         " for a vertex format of " +
                         std::to_string(Fvf_Size(state_.vertex_shader)) + " bytes");
    }
    // Rejected here, so the range below always covers at least one vertex.
    if (num_vertices == 0) {
        return Violation("DrawIndexedPrimitive with no vertices");
    }
    // The highest vertex used is base + min_index + num_vertices - 1. With base 100, min_index 0
    // and 4 vertices, the stream must hold 104 vertices.
    uint64_t last_vertex = uint64_t(state_.base_vertex_index) + min_index + num_vertices;
    if (last_vertex > Stream_Vertices(stream.buffer, stream.stride)) {
        return Violation("DrawIndexedPrimitive uses vertices " +
                         std::to_string(state_.base_vertex_index + min_index) + ".." +
                         std::to_string(last_vertex - 1) + " beyond the vertex buffer of " +
                         std::to_string(Stream_Vertices(stream.buffer, stream.stride)));
    }
    // Any format other than D3DFMT_INDEX32 is read as 2-byte indices.
    UINT index_size = indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    uint64_t count = D3D8_Primitive_Vertex_Count(primitive_type, primitive_count);
    uint64_t index_end = uint64_t(start_index) + count;
    // The length is first converted to whole indices, so a 100-byte buffer of 2-byte indices
    // allows index_end up to 50.
    if (index_end > indices->Length() / index_size) {
        return Violation("DrawIndexedPrimitive reads indices " + std::to_string(start_index) +
                         ".." + std::to_string(index_end - 1) + " beyond the index buffer");
    }
    // Index_Extent gives a quick low and high bound over the indices read. Only when that bound
    // leaves [min_index, min_index + num_vertices) does Find_Index_Outside scan to find the first
    // offending index and its position.
    IndexExtent extent = indices->Index_Extent(index_size, start_index, count);
    uint64_t at = 0;
    DWORD index = 0;
    if ((extent.low < min_index || extent.high >= uint64_t(min_index) + num_vertices) &&
        Find_Index_Outside(indices->Data() + size_t(start_index) * index_size, index_size, count,
                           min_index, num_vertices, &at, &index)) {
        return Violation("DrawIndexedPrimitive index " + std::to_string(index) + " at " +
                         std::to_string(start_index + at) + " outside " +
                         std::to_string(min_index) + ".." +
                         std::to_string(min_index + num_vertices - 1));
    }
    Record_Draw("DrawIndexedPrimitive", record);
    Draw_Pixels({.type = primitive_type,
                 .primitive_count = primitive_count,
                 .indexed = true,
                 .start_index = start_index,
                 .min_index = min_index,
                 .num_vertices = num_vertices});
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT primitive_count,
                                const void* vertex_stream_zero_data,
                                UINT vertex_stream_zero_stride) {
    Enter("DrawPrimitiveUP", {primitive_type, primitive_count, Arg(vertex_stream_zero_data),
                              vertex_stream_zero_stride});
    DrawRecord record;
    record.type = primitive_type;
    record.primitive_count = primitive_count;
    record.stride = vertex_stream_zero_stride;
    // When lost, the checks and pixel work are skipped, but the unbinding and recording below
    // still run.
    if (!Is_Lost()) {
        HRESULT result = Check_Draw("DrawPrimitiveUP", primitive_type, primitive_count);
        if (FAILED(result)) {
            return result;
        }
        if (!vertex_stream_zero_data || vertex_stream_zero_stride == 0) {
            return Violation("DrawPrimitiveUP without vertex data");
        }
        if (!(state_.vertex_shader & 1) &&
            Fvf_Size(state_.vertex_shader) != vertex_stream_zero_stride) {
            return Violation("DrawPrimitiveUP with a stride that does not fit the vertex format");
        }
        Draw_Pixels({.type = primitive_type,
                     .primitive_count = primitive_count,
                     .user_vertices = vertex_stream_zero_data,
                     .user_stride = vertex_stream_zero_stride});
    }
    // The user-memory draws leave stream 0 and the indices unbound.
    Rebind(state_.streams[0].buffer, static_cast<IDirect3DVertexBuffer8*>(nullptr));
    state_.streams[0].stride = 0;
    Rebind(state_.indices, static_cast<IDirect3DIndexBuffer8*>(nullptr));
    // Recorded after unbinding, so the record's stream0 is null and its stride comes from the
    // call's argument.
    Record_Draw("DrawPrimitiveUP", record);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT min_vertex_index,
                                       UINT num_vertex_indices, UINT primitive_count,
                                       const void* index_data, D3DFORMAT index_data_format,
                                       const void* vertex_stream_zero_data,
                                       UINT vertex_stream_zero_stride) {
    Enter("DrawIndexedPrimitiveUP",
          {primitive_type, min_vertex_index, num_vertex_indices, primitive_count, Arg(index_data),
           index_data_format, Arg(vertex_stream_zero_data), vertex_stream_zero_stride});
    DrawRecord record;
    record.type = primitive_type;
    record.min_index = min_vertex_index;
    record.num_vertices = num_vertex_indices;
    record.primitive_count = primitive_count;
    record.stride = vertex_stream_zero_stride;
    if (!Is_Lost()) {
        HRESULT result = Check_Draw("DrawIndexedPrimitiveUP", primitive_type, primitive_count);
        if (FAILED(result)) {
            return result;
        }
        // The pointers and stride are checked before the format, so missing data is reported ahead
        // of an unknown format.
        if (!index_data || !vertex_stream_zero_data || vertex_stream_zero_stride == 0) {
            return Violation("DrawIndexedPrimitiveUP without index or vertex data");
        }
        if (index_data_format != D3DFMT_INDEX16 && index_data_format != D3DFMT_INDEX32) {
            return Violation("DrawIndexedPrimitiveUP with an unknown index format");
        }
        if (!(state_.vertex_shader & 1) &&
            Fvf_Size(state_.vertex_shader) != vertex_stream_zero_stride) {
            return Violation("DrawIndexedPrimitiveUP with a stride that does not fit the vertex "
                             "format");
        }
        UINT index_size = index_data_format == D3DFMT_INDEX32 ? 4 : 2;
        uint64_t at = 0;
        DWORD index = 0;
        // Scanned directly, with no extent check first, over as many indices as the primitive
        // count needs, starting at the first byte of index_data.
        if (Find_Index_Outside(static_cast<const BYTE*>(index_data), index_size,
                               D3D8_Primitive_Vertex_Count(primitive_type, primitive_count),
                               min_vertex_index, num_vertex_indices, &at, &index)) {
            return Violation("DrawIndexedPrimitiveUP index " + std::to_string(index) +
                             " outside the vertex range");
        }
        Draw_Pixels({.type = primitive_type,
                     .primitive_count = primitive_count,
                     .indexed = true,
                     .min_index = min_vertex_index,
                     .num_vertices = num_vertex_indices,
                     .user_vertices = vertex_stream_zero_data,
                     .user_stride = vertex_stream_zero_stride,
                     .user_indices = index_data,
                     .user_index_format = index_data_format});
    }
    Rebind(state_.streams[0].buffer, static_cast<IDirect3DVertexBuffer8*>(nullptr));
    state_.streams[0].stride = 0;
    Rebind(state_.indices, static_cast<IDirect3DIndexBuffer8*>(nullptr));
    Record_Draw("DrawIndexedPrimitiveUP", record);
    return D3D_OK;
}

HRESULT Device::ProcessVertices(UINT src_start_index, UINT dest_index, UINT vertex_count,
                                IDirect3DVertexBuffer8* dest_buffer, DWORD flags) {
    Enter("ProcessVertices", {src_start_index, dest_index, vertex_count, Arg(dest_buffer), flags});
    return D3DERR_INVALIDCALL; // no vertex pipeline in the device core
}

HRESULT Device::DrawRectPatch(UINT handle, const float*, const D3DRECTPATCH_INFO*) {
    Enter("DrawRectPatch", {handle});
    return D3DERR_INVALIDCALL; // the caps report no patches
}

HRESULT Device::DrawTriPatch(UINT handle, const float*, const D3DTRIPATCH_INFO*) {
    Enter("DrawTriPatch", {handle});
    return D3DERR_INVALIDCALL;
}

HRESULT Device::DeletePatch(UINT handle) {
    Enter("DeletePatch", {handle});
    return D3DERR_INVALIDCALL;
}

} // namespace d3d8core
