// The geometry's chunk readers. Counts in the header must fit the chunk that holds the mesh (and
// at most 65536 vertices and 4M triangles), and every index read must fall inside its array; a
// file that breaks either is refused with 2. A position that is not finite ends the reading; a
// vertex normal that is not finite (exporters write them for degenerate triangles) reads as zero,
// as it only shades.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_content.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_records.h"
#include "foundation/files/finite_numbers.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/chunk_bytes.h"
#include "meshes/geometry/mesh_shape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t CHUNK_HEADER = 0x1F;
constexpr uint32_t CHUNK_VERTICES = 0x02;
constexpr uint32_t CHUNK_NORMALS = 0x03;
constexpr uint32_t CHUNK_NORMALS_ALT = 0x04;
constexpr uint32_t CHUNK_USER_TEXT = 0x0C;
constexpr uint32_t CHUNK_BONES = 0x0E;
constexpr uint32_t CHUNK_TRIANGLES = 0x20;
constexpr uint32_t CHUNK_SHADE = 0x22;
constexpr uint32_t CHUNK_BOX_TREE = 0x90;

constexpr uint32_t VERSION_BONE_BASE = 0x30000;
constexpr uint32_t VERSION_GEOMETRY_TYPE = 0x40000;
constexpr int32_t NAME_FIELD = 16;
constexpr uint32_t TRIANGLE_RECORD = 32;
constexpr uint32_t BONE_RECORD = 8;
// 16-bit triangle indices reach 65536 vertices; no model of this engine comes near 4M triangles.
constexpr int32_t MAX_VERTICES = 0x10000;
constexpr int32_t MAX_POLYGONS = 0x400000;

// The length of a name field: up to its first NUL, or the whole field.
size_t Field_Length(const uint8_t* field) {
#if defined(__SSE2__)
    static_assert(NAME_FIELD == 16);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const auto nuls =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    return nuls != 0 ? static_cast<size_t>(__builtin_ctz(nuls)) : NAME_FIELD;
#else
    size_t length = 0;
    while (length < NAME_FIELD && field[length] != 0) {
        ++length;
    }
    return length;
#endif
}

// The header's name fields as "container.mesh", or the mesh name alone without a container.
// Whole fields are copied (they fit the name wherever they start) and cut at their lengths; the
// name's length.
size_t Compose_Name(const uint8_t* header, char (&name)[2 * NAME_FIELD + 2]) {
    const uint8_t* mesh = header + 8;
    const uint8_t* container = header + 24;
    const size_t container_length = Field_Length(container);
    size_t at = 0;
    if (container_length > 0) {
        std::memcpy(name, container, NAME_FIELD);
        name[container_length] = '.';
        at = container_length + 1;
    }
    std::memcpy(name + at, mesh, NAME_FIELD);
    const size_t length = at + Field_Length(mesh);
    name[length] = 0;
    return length;
}

// What a float triple that is not finite does: ends the reading, or reads as zero.
enum class NotFinite { REFUSE, ZERO };

// Records are checked a block at a time, in loops of a fixed count that the compiler vectorises.
constexpr uint32_t BLOCK_RECORDS = 8;

// Whether the COUNT floats at bytes are all finite: none has all exponent bits set. Four at a
// time, the last four overlapping those before when COUNT is no multiple of four.
template <uint32_t COUNT> bool Finite_Floats(const uint8_t* bytes) {
    static_assert(COUNT >= 4);
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    __m128i not_finite = _mm_setzero_si128();
    const auto take = [&](uint32_t k) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * k));
        not_finite =
            _mm_or_si128(not_finite, _mm_cmpeq_epi32(_mm_and_si128(words, exponent), exponent));
    };
    for (uint32_t k = 0; k + 4 <= COUNT; k += 4) {
        take(k);
    }
    if (COUNT % 4 != 0) {
        take(COUNT - 4);
    }
    return _mm_movemask_epi8(not_finite) == 0;
#else
    uint32_t not_finite = 0;
    for (uint32_t k = 0; k < COUNT; ++k) {
        not_finite |= uint32_t((ByteOrder::Get_U32(bytes + 4 * k) & 0x7F800000u) == 0x7F800000u);
    }
    return not_finite == 0;
#endif
}

// Whether the floats of BLOCK_RECORDS records of three at bytes are all finite.
bool Finite_Block(const uint8_t* bytes) {
    return Finite_Floats<3 * BLOCK_RECORDS>(bytes);
}

// Reads count triples into out; written grows to the number read.
int32_t Read_Float3s(ChunkContentClass& chunk, Float3Class* out, int32_t count, NotFinite rule,
                     int32_t& written) {
    const uint32_t want = static_cast<uint32_t>(count);
    const uint32_t taken =
        chunk.Read_Spans(12, want, [out, rule](const uint8_t* records, uint32_t first, uint32_t n) {
            Float3Class* const o = out + first;
            uint32_t i = 0;
            for (;;) {
                for (; i + BLOCK_RECORDS <= n && Finite_Block(records + 12 * i);
                     i += BLOCK_RECORDS) {
                    const uint8_t* r = records + 12 * i;
                    Float3Class* to = o + i;
                    for (uint32_t k = 0; k < BLOCK_RECORDS; ++k, r += 12, ++to) {
                        *to = Float3Class(ByteOrder::Get_Float(r), ByteOrder::Get_Float(r + 4),
                                          ByteOrder::Get_Float(r + 8));
                    }
                }
                if (i == n) {
                    return n;
                }
                // One record: of the last few, or of a block that holds a number not finite.
                float v[3];
                if (!FiniteNumbers::Get_Floats(records + 12 * i, v, 3)) {
                    if (rule == NotFinite::REFUSE) {
                        return i;
                    }
                    v[0] = v[1] = v[2] = 0.0f;
                }
                o[i++] = Float3Class(v[0], v[1], v[2]);
            }
        });
    written = std::max(written, static_cast<int32_t>(taken));
    return taken == want ? MeshShapeClass::LOAD_OK : MeshShapeClass::LOAD_ERROR;
}

// Takes n triangle records (three 32-bit indices of which the low halves are kept, a word whose
// low byte is the surface type, the plane as normal and distance) up to the first that names a
// vertex past vertices, whose indices are cleared. Answers how many it took.
[[gnu::always_inline]] inline uint32_t Take_Triangles(const uint8_t* records, uint32_t n,
                                                      int32_t vertices, TriIndexStruct* tris,
                                                      uint8_t* types, Float4Class* planes) {
#if defined(__SSE2__)
    const __m128i low_halves = _mm_set_epi32(0, 0xFFFF, 0xFFFF, 0xFFFF);
    const __m128i last = _mm_set1_epi32(vertices - 1);
    // The plane's fourth lane is stored negated.
    const __m128 flip_w = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, 0));
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = records + i * TRIANGLE_RECORD;
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
        const __m128i indices = _mm_and_si128(words, low_halves);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(indices, last)) != 0) {
            tris[i] = TriIndexStruct{{0, 0, 0}};
            return i;
        }
        // Sign-extended low halves pack to 16 bits unchanged.
        const __m128i packed =
            _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(words, 16), 16), words);
        const uint32_t a_b = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        std::memcpy(tris[i].I, &a_b, sizeof(a_b));
        tris[i].I[2] = static_cast<uint16_t>(_mm_extract_epi16(packed, 2));
        types[i] = r[12];
        _mm_storeu_ps(&planes[i].x,
                      _mm_xor_ps(_mm_loadu_ps(reinterpret_cast<const float*>(r + 16)), flip_w));
    }
#else
    const uint32_t limit = static_cast<uint32_t>(vertices);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = records + i * TRIANGLE_RECORD;
        const uint32_t a = ByteOrder::Get_U16(r);
        const uint32_t b = ByteOrder::Get_U16(r + 4);
        const uint32_t c = ByteOrder::Get_U16(r + 8);
        if ((a >= limit) | (b >= limit) | (c >= limit)) {
            tris[i] = TriIndexStruct{{0, 0, 0}};
            return i;
        }
        tris[i] = TriIndexStruct{{uint16_t(a), uint16_t(b), uint16_t(c)}};
        types[i] = r[12];
        planes[i] = Float4Class(ByteOrder::Get_Float(r + 16), ByteOrder::Get_Float(r + 20),
                                ByteOrder::Get_Float(r + 24), -ByteOrder::Get_Float(r + 28));
    }
#endif
    return n;
}

} // namespace

int32_t MeshShapeClass::Read_Header(ChunkReaderClass& reader, uint32_t& version, uint8_t* raw,
                                    JointAllocationClass* spare) {
    // The mesh's records must fit what the file holds of the chunk that holds it.
    const uint32_t room = reader.Get_Bytes_Left();
    if (!reader.Enter_Chunk()) {
        return LOAD_ERROR;
    }
    // The header where it lies in the read-ahead block, else a copy; read before the chunk is
    // left, which may move the block on.
    const auto take_header = [&reader](uint8_t(&copy)[HEADER_SIZE]) -> const uint8_t* {
        uint32_t got = 0;
        if (const uint8_t* in_place = reader.Take_Records(HEADER_SIZE, 1, got)) {
            return got == 1 ? in_place : nullptr;
        }
        return reader.Read(copy, HEADER_SIZE) == static_cast<uint32_t>(HEADER_SIZE) ? copy
                                                                                    : nullptr;
    };
    uint8_t copy[HEADER_SIZE];
    const uint8_t* h = reader.Get_Chunk_Id() == CHUNK_HEADER ? take_header(copy) : nullptr;
    const int32_t result = h != nullptr ? Apply_Header(h, room, version, raw, spare) : LOAD_ERROR;
    reader.Leave_Chunk();
    return result;
}

int32_t MeshShapeClass::Apply_Header(const uint8_t* h, uint32_t room, uint32_t& version,
                                     uint8_t* raw, JointAllocationClass* spare) {
    // The bounds: box min and max, sphere centre and radius.
    if (!Finite_Floats<10>(h + 76)) {
        return LOAD_ERROR;
    }
    const auto bound = [&h](int i) { return ByteOrder::Get_Float(h + 76 + 4 * i); };
    if (raw != nullptr) {
        std::memcpy(raw, h, HEADER_SIZE);
    }
    version = ByteOrder::Get_U32(h);
    const int32_t polygons = ByteOrder::Get_I32(h + 40);
    const int32_t vertices = ByteOrder::Get_I32(h + 44);
    if (polygons < 0 || vertices < 0 || polygons > MAX_POLYGONS || vertices > MAX_VERTICES ||
        static_cast<uint32_t>(polygons) > room / TRIANGLE_RECORD ||
        static_cast<uint32_t>(vertices) > room / 12) {
        return LOAD_ERROR;
    }
    char name[2 * NAME_FIELD + 2];
    const size_t name_length = Compose_Name(h, name);
    // The chunks fill the arrays; the load zeroes what they did not give.
    Reset_Named(polygons, vertices, name, name_length, false, spare);
    Attributes = ByteOrder::Get_U32(h + 4);
    Sort_Level = static_cast<int8_t>(h[56]);
    Box_Min = Float3Class(bound(0), bound(1), bound(2));
    Box_Max = Float3Class(bound(3), bound(4), bound(5));
    Sphere_Center = Float3Class(bound(6), bound(7), bound(8));
    Sphere_Radius = bound(9);
    if (version > VERSION_GEOMETRY_TYPE) {
        switch (Attributes & 0xFF0000u) {
        case 0x10000u:
            Flags |= ALIGN_TO_VIEW;
            break;
        case 0x20000u:
            Flags |= SKINNED;
            break;
        case 0x60000u:
            Flags |= POINT_AT_VIEWER;
            break;
        default:
            break;
        }
    }
    if ((Attributes & 0x2000u) != 0) {
        Flags |= TWO_SIDED;
    }
    if ((Attributes & 0x8000u) != 0) {
        Flags |= GEOMETRY_FLAG_1000;
    }
    return LOAD_OK;
}

int32_t MeshShapeClass::Load(ChunkReaderClass& reader) {
    uint32_t version = 0;
    if (Read_Header(reader, version) != LOAD_OK) {
        return LOAD_ERROR;
    }
    Triangles_Read = 0;
    Read_Chunks(reader);
    Zero_Unwritten_Geometry();
    // A header count the file did not back keeps no polygons (they would be (0, 0, 0) anyway).
    if (Triangles_Read < Polygon_Count) {
        Polygon_Count = Triangles_Read;
    }
    uint16_t* bones = Get_Bone_Indices();
    if (version < VERSION_BONE_BASE && (Flags & SKINNED) != 0 && bones != nullptr) {
        for (int32_t i = 0; i < Bone_Indices->Get_Count(); ++i) {
            bones[i] = static_cast<uint16_t>(bones[i] + 1);
        }
    }
    if ((Attributes & COLLISION_TYPE_MASK) != 0 && Box_Tree == nullptr) {
        Generate_Box_Tree();
    }
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Chunks(ChunkReaderClass& reader) {
    while (reader.Enter_Chunk()) {
        int32_t result = LOAD_OK;
        ChunkContentClass content(reader);
        switch (reader.Get_Chunk_Id()) {
        case CHUNK_VERTICES:
            result = Read_Vertices(content);
            break;
        case CHUNK_NORMALS:
        case CHUNK_NORMALS_ALT:
            result = Read_Vertex_Normals(content);
            break;
        case CHUNK_USER_TEXT:
            result = Read_User_Text(reader);
            break;
        case CHUNK_BONES:
            result = Read_Bone_Indices(reader);
            break;
        case CHUNK_TRIANGLES:
            result = Read_Triangles(content);
            break;
        case CHUNK_SHADE:
            result = Read_Shade_Indices(reader);
            break;
        case CHUNK_BOX_TREE:
            result = Read_Box_Tree(reader);
            break;
        default:
            break;
        }
        reader.Leave_Chunk();
        if (result != LOAD_OK) {
            return result;
        }
    }
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Vertices(ChunkContentClass& chunk) {
    Float3Class* v = Get_Vertices();
    return v != nullptr ? Read_Float3s(chunk, v, Vertex_Count, NotFinite::REFUSE, Written.Positions)
                        : LOAD_OK;
}

int32_t MeshShapeClass::Read_Vertex_Normals(ChunkContentClass& chunk) {
    Float3Class* n = Peek_Vertex_Normals();
    return n != nullptr ? Read_Float3s(chunk, n, Vertex_Count, NotFinite::ZERO, Written.Normals)
                        : LOAD_OK;
}

int32_t MeshShapeClass::Read_User_Text(ChunkReaderClass& reader) {
    if (User_Text != nullptr) {
        return LOAD_OK;
    }
    std::string bytes;
    if (!Read_Rest_Of_Chunk(reader, bytes)) {
        return LOAD_ERROR;
    }
    // One byte past the chunk keeps the text terminated whatever the file holds.
    auto* text = new SharedCharArrayClass(static_cast<int32_t>(bytes.size()) + 1);
    std::memcpy(text->Get_Array(), bytes.data(), bytes.size());
    text->Get_Array()[bytes.size()] = 0;
    User_Text = text;
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Bone_Indices(ChunkReaderClass& reader) {
    if (Vertex_Count == 0) {
        return LOAD_OK;
    }
    if (Bone_Indices == nullptr) {
        Bone_Indices = new SharedBoneArrayClass(Vertex_Count);
        std::memset(Bone_Indices->Get_Array(), 0,
                    sizeof(uint16_t) * static_cast<size_t>(Vertex_Count));
    }
    uint16_t* bones = Bone_Indices->Get_Array();
    const uint32_t count = static_cast<uint32_t>(Vertex_Count);
    if (ChunkRecords::Read(reader, BONE_RECORD, count, [bones](const uint8_t* record, uint32_t i) {
            bones[i] = ByteOrder::Get_U16(record);
            return true;
        }) != count) {
        return LOAD_ERROR;
    }
    Flags |= SKINNED;
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Triangles(ChunkContentClass& chunk) {
    TriIndexStruct* tris = Get_Polygons();
    uint8_t* types = Get_Surface_Types();
    if (tris == nullptr) {
        return LOAD_OK;
    }
    PodArrayClass<Float4Class>& scratch = Plane_Scratch();
    if (!scratch.Ensure_Capacity(Polygon_Count)) {
        return LOAD_ERROR;
    }
    Float4Class* planes = scratch.Peek_Items();
    const int32_t vertices = Vertex_Count;
    const uint32_t count = static_cast<uint32_t>(Polygon_Count);
    // A triangle naming a vertex past the array ends the reading, its indices cleared.
    const uint32_t taken = chunk.Read_Spans(
        TRIANGLE_RECORD, count,
        [tris, types, planes, vertices](const uint8_t* records, uint32_t first, uint32_t n) {
            return Take_Triangles(records, n, vertices, tris + first, types + first,
                                  planes + first);
        });
    // The record at taken, when refused, was cleared: it counts with the unset ones, zeroed too.
    Written.Triangles = std::max(Written.Triangles, static_cast<int32_t>(taken));
    Written.Surface_Types = std::max(Written.Surface_Types, static_cast<int32_t>(taken));
    if (taken > 0) {
        Triangles_Read = static_cast<int32_t>(taken);
    }
    if (taken != count) {
        return LOAD_ERROR;
    }
    Flags &= ~PLANES_STALE;
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Shade_Indices(ChunkReaderClass& reader) {
    if (Vertex_Count == 0) {
        return LOAD_OK;
    }
    if (Shade_Indices == nullptr) {
        Shade_Indices = new SharedShadeArrayClass(Vertex_Count);
        for (int32_t v = 0; v < Vertex_Count; ++v) {
            (*Shade_Indices)[v] = v;
        }
    }
    int32_t* shade = Shade_Indices->Get_Array();
    const uint32_t count = static_cast<uint32_t>(Vertex_Count);
    const int32_t vertices = Vertex_Count;
    if (ChunkRecords::Read(reader, 4, count, [shade, vertices](const uint8_t* word, uint32_t v) {
            const int32_t index = ByteOrder::Get_I32(word);
            if (index < 0 || index >= vertices) {
                return false;
            }
            shade[v] = index;
            return true;
        }) != count) {
        return LOAD_ERROR;
    }
    return LOAD_OK;
}

int32_t MeshShapeClass::Read_Box_Tree(ChunkReaderClass& reader) {
    Release_Ref_Slot(Box_Tree);
    auto* tree = new AABoxTreeClass();
    // A tree that lies about its structure or names polygons this geometry lacks is not kept.
    if (!tree->Load(reader) || !tree->Is_Valid(Get_Query_Polygon_Count())) {
        tree->Release_Ref();
        return LOAD_OK;
    }
    tree->Set_Mesh(this);
    Box_Tree = tree;
    return LOAD_OK;
}
