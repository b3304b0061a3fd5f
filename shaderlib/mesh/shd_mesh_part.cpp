/*
 * Loads and holds one shader mesh part. Load reads the fixed header chunk for the counts and
 * bounds. It sizes the geometry only when the counts fit both the buffers and the bytes left.
 * Read_Sub_Chunks then fills the geometry, the extra arrays and the shader from sub-chunks in
 * whatever order they come. A failed sub-chunk stops further reading, and a triangle index past
 * the vertex count empties the part afterwards. The extra arrays are reference-counted, and
 * Empty_Geometry drops them but keeps the bounds.
 */
#include "shaderlib/mesh/shd_mesh_part.h"

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/finite_numbers.h"
#include "shaderlib/definitions/shd_definition.h"
#include "shaderlib/definitions/shd_definition_factory.h"
#include "shaderlib/mesh/shd_mesh_chunks.h"
#include "shaderlib/runtime/shd_shader.h"

#include <cstring>

namespace {

using namespace ShdMeshChunks;

Float3Class Get_Float3(const uint8_t* in) {
    return Float3Class(ByteOrder::Get_Float(in), ByteOrder::Get_Float(in + 4),
                       ByteOrder::Get_Float(in + 8));
}

// The array is zero-filled so that elements a short chunk never reaches read as zeros.
template <typename T> SharedArrayClass<T>* Zeroed_Array(int32_t count) {
    auto* array = new SharedArrayClass<T>(count);
    std::memset(static_cast<void*>(array->Get_Array()), 0, sizeof(T) * static_cast<size_t>(count));
    return array;
}

// Reads up to count elements of `size` bytes, each through `store`; false at the first short
// element (what was stored stays).
template <typename Store>
bool Read_Elements(ChunkReaderClass& reader, int32_t count, uint32_t size, Store store) {
    // The buffer is sized for the largest element read here (12 bytes); size must not exceed it.
    uint8_t element[FLOAT3_SIZE];
    for (int32_t i = 0; i < count; ++i) {
        if (reader.Read(element, size) != size) {
            return false;
        }
        store(i, element);
    }
    return true;
}

// A new zero-filled array in slot, filled from the chunk; false on a short element.
template <typename T, typename Decode>
bool Read_New_Array(ChunkReaderClass& reader, SharedArrayClass<T>*& slot, int32_t count,
                    uint32_t size, Decode decode) {
    // The previous array is released first, so a count of zero leaves the slot null and still
    // reports success.
    Release_Ref_Slot(slot);
    if (count == 0) {
        return true;
    }
    slot = Zeroed_Array<T>(count);
    T* out = slot->Get_Array();
    return Read_Elements(reader, count, size,
                         [out, &decode](int32_t i, const uint8_t* in) { out[i] = decode(in); });
}

Float2Class Get_Float2(const uint8_t* in) {
    return Float2Class(ByteOrder::Get_Float(in), ByteOrder::Get_Float(in + 4));
}

} // namespace

ShdMeshPartClass::ShdMeshPartClass(const ShdMeshPartClass& other) : MeshShapeClass(other) {
    for (int set = 0; set < UV_SET_COUNT; ++set) {
        Share_Ref(UV_Sets[set], other.UV_Sets[set]);
    }
    Share_Ref(Colors, other.Colors);
    Share_Ref(Tangents, other.Tangents);
    Share_Ref(Binormals, other.Binormals);
    Share_Ref(Normal_Axes, other.Normal_Axes);
    Share_Ref(Shader, other.Shader);
}

ShdMeshPartClass::~ShdMeshPartClass() {
    Empty_Geometry();
    Release_Ref_Slot(Shader);
}

void ShdMeshPartClass::Set_Shader(ShdShaderClass* shader) {
    Share_Ref(Shader, shader);
}

const Float2Class* ShdMeshPartClass::Peek_UV_Set(int set) const {
    return set >= 0 && set < UV_SET_COUNT ? Array_Of(UV_Sets[set]) : nullptr;
}

ShdVertexSourceStruct ShdMeshPartClass::Get_Vertex_Source() {
    ShdVertexSourceStruct source;
    source.Positions = Get_Vertices();
    source.Normals = Get_Vertex_Normals();
    for (int set = 0; set < UV_SET_COUNT; ++set) {
        source.UV_Sets[set] = Peek_UV_Set(set);
    }
    source.Colors = Array_Of(Colors);
    source.Tangents = Peek_Tangents();
    source.Binormals = Peek_Binormals();
    source.Normal_Axes = Peek_Normal_Axes();
    return source;
}

void ShdMeshPartClass::Empty_Geometry() {
    // The bounds are saved around Reset so an emptied part keeps the box and sphere read from its
    // header; the shader is not touched here.
    const Float3Class box_min = Box_Min;
    const Float3Class box_max = Box_Max;
    const Float3Class center = Sphere_Center;
    const float radius = Sphere_Radius;
    Reset(0, 0);
    Box_Min = box_min;
    Box_Max = box_max;
    Sphere_Center = center;
    Sphere_Radius = radius;
    for (SharedUVSetClass*& set : UV_Sets) {
        Release_Ref_Slot(set);
    }
    Release_Ref_Slot(Colors);
    Release_Ref_Slot(Tangents);
    Release_Ref_Slot(Binormals);
    Release_Ref_Slot(Normal_Axes);
}

bool ShdMeshPartClass::Indices_In_Range() const {
    const TriIndexStruct* triangles = Get_Polygons();
    // A part without a triangle buffer passes, since no index can be out of range.
    for (int32_t i = 0; triangles != nullptr && i < Polygon_Count; ++i) {
        for (uint16_t index : triangles[i].I) {
            if (index >= Vertex_Count) {
                return false;
            }
        }
    }
    return true;
}

int32_t ShdMeshPartClass::Load(ChunkReaderClass& reader) {
    // Counts are taken only when what the file holds of the part chunk can hold their positions
    // and triangles.
    const uint32_t room = reader.Get_Bytes_Left();
    Empty_Geometry();
    if (!reader.Enter_Chunk()) {
        return LOAD_ERROR;
    }
    uint8_t header[PART_HEADER_SIZE];
    // The header chunk is left before checking, so Read_Sub_Chunks starts at the next chunk.
    const bool whole = reader.Read(header, PART_HEADER_SIZE) == PART_HEADER_SIZE;
    reader.Leave_Chunk();
    float bounds[10]; // box min and max, sphere centre and radius
    // The bounds are ten floats at offset 16, ending at byte 56, the header size; a failed read
    // rejects the whole part.
    if (!whole || !FiniteNumbers::Get_Floats(header + 16, bounds, 10)) {
        return LOAD_ERROR;
    }
    const uint32_t polygons = ByteOrder::Get_U32(header);
    const uint32_t vertices = ByteOrder::Get_U32(header + 4);
    // Both counts must be non-zero and within the 16-bit limits, and their positions and triangles
    // must fit in room, summed in 64 bits so the sum cannot overflow. Example: 100 polygons and 50
    // vertices need 100 x 6 + 50 x 12 = 1200 bytes.
    const bool fits = polygons != 0 && vertices != 0 && polygons <= uint32_t(MAX_POLYGONS) &&
                      vertices <= uint32_t(MAX_VERTICES) &&
                      uint64_t(polygons) * TRIANGLE_SIZE + uint64_t(vertices) * FLOAT3_SIZE <= room;
    // When the counts do not fit, the part stays empty, yet its bounds are set and its sub-chunks
    // are still read; the UV and tangent arrays then stay null because their count is zero.
    if (fits) {
        Reset(int32_t(polygons), int32_t(vertices));
    }
    Box_Min = Float3Class(bounds[0], bounds[1], bounds[2]);
    Box_Max = Float3Class(bounds[3], bounds[4], bounds[5]);
    Sphere_Center = Float3Class(bounds[6], bounds[7], bounds[8]);
    Sphere_Radius = bounds[9];
    Read_Sub_Chunks(reader);
    // This check runs after all sub-chunks, since triangles and positions may come in either
    // order; a bad index empties the part, but Load still reports success.
    if (!Indices_In_Range()) {
        Empty_Geometry();
    }
    return LOAD_OK;
}

void ShdMeshPartClass::Read_Sub_Chunks(ChunkReaderClass& reader) {
    // The count is taken once from what Reset set; each per-vertex array is read to this length,
    // and any extra chunk bytes are skipped by Leave_Chunk.
    const int32_t vertices = Vertex_Count;
    const auto float3 = [](const uint8_t* in) { return Get_Float3(in); };
    bool reading = true;
    // A failed sub-chunk clears reading, so the loop stops after leaving that chunk and later
    // sub-chunks are not read.
    while (reading && reader.Enter_Chunk()) {
        switch (reader.Get_Chunk_Id()) {
        case DEFINITION: {
            ShdDefinitionClass* definition = nullptr;
            ShdDefinitionFactoryClass::Load_Definition(reader, &definition);
            ShdShaderClass* shader = definition != nullptr ? definition->Create_Shader() : nullptr;
            // Set_Shader holds its own reference, so the shader and definition are released right
            // after; a missing definition clears the part's shader.
            Set_Shader(shader);
            if (shader != nullptr) {
                shader->Release_Ref();
            }
            if (definition != nullptr) {
                definition->Release_Ref();
            }
            break;
        }
        case POSITIONS: {
            ChunkContentClass content(reader);
            reading = Read_Vertices(content) == LOAD_OK;
            break;
        }
        case NORMALS: {
            ChunkContentClass content(reader);
            reading = Read_Vertex_Normals(content) == LOAD_OK;
            break;
        }
        case TRIANGLES: {
            TriIndexStruct* out = Get_Polygons();
            // Triangles go into the buffer Reset made; without one, no elements are read and the
            // case succeeds.
            const int32_t count = out != nullptr ? Polygon_Count : 0;
            reading =
                Read_Elements(reader, count, TRIANGLE_SIZE, [out](int32_t i, const uint8_t* in) {
                    out[i] = TriIndexStruct{{ByteOrder::Get_U16(in), ByteOrder::Get_U16(in + 2),
                                             ByteOrder::Get_U16(in + 4)}};
                });
            break;
        }
        case SHADE_INDICES:
            reading = Read_Shade_Indices(reader) == LOAD_OK;
            break;
        case UV_SET_0:
        case UV_SET_1:
            // The id minus UV_SET_0 picks the slot: 0xB48 - 0xB47 gives UV set 1.
            reading = Read_New_Array(reader, UV_Sets[reader.Get_Chunk_Id() - UV_SET_0], vertices,
                                     FLOAT2_SIZE, Get_Float2);
            break;
        case TANGENTS:
            reading = Read_New_Array(reader, Tangents, vertices, FLOAT3_SIZE, float3);
            break;
        case BINORMALS:
            reading = Read_New_Array(reader, Binormals, vertices, FLOAT3_SIZE, float3);
            break;
        case NORMAL_AXES:
            reading = Read_New_Array(reader, Normal_Axes, vertices, FLOAT3_SIZE, float3);
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
    }
}
