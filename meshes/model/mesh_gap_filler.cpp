/*
 * Builds a MeshGapFillerClass for a model by keying every vertex position and treating positions
 * held by two or more vertices as seams. Each polygon edge whose ends are both seams is keyed by
 * its two positions in either direction. When a later polygon reaches a stored edge using none of
 * the stored vertex indices, two triangles joining the four vertices are added, each copying the
 * per-polygon shader word, material and textures of the polygon it is added for. The hash tables
 * are function-static, so every Build shares them; Build_Gap_Filler runs Build at most once per
 * model.
 */
#include "meshes/model/mesh_gap_filler.h"

#include "bytes/byte_order.h"
#include "device/caps/device_caps.h"
#include "device/state/shader_bits.h"
#include "device/wrapper/dx8_wrapper.h"
#include "meshes/model/mesh_data.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace {

using PositionKey = std::array<uint32_t, 3>;
using EdgeKey = std::array<uint32_t, 6>;

// Equal floats give equal keys (-0 counts as 0).
PositionKey Key_Of(const Float3Class& p) {
    // Because 0.0f == -0.0f is true, both zeros become +0 and get one bit pattern; otherwise
    // positions equal as floats could get different keys.
    const float components[3] = {p.x == 0.0f ? 0.0f : p.x, p.y == 0.0f ? 0.0f : p.y,
                                 p.z == 0.0f ? 0.0f : p.z};
    PositionKey key;
    for (int i = 0; i < 3; ++i) {
        key[i] = ByteOrder::Bits_From_Float(components[i]);
    }
    return key;
}

// h = h x 38 + byte over the key's bytes.
template <size_t N> struct BytesHash {
    size_t operator()(const std::array<uint32_t, N>& key) const {
        uint32_t h = 0;
        for (uint32_t word : key) {
            for (int b = 0; b < 4; ++b) {
                // Bytes go low to high within each word and h wraps at 32 bits; for example, the
                // key {0,0,0} hashes to 0.
                h = h * 38u + ((word >> (8 * b)) & 0xFFu);
            }
        }
        return h;
    }
};

// 37 x (37 x x + y) + z on the bit patterns, wrapping, compared signed.
int32_t Order_Key(const PositionKey& p) {
    // Worked example: the key {1,2,3} gives 37 x (37 x 1 + 2) + 3 = 1446.
    const uint32_t k = 37u * (37u * p[0] + p[1]) + p[2];
    return static_cast<int32_t>(k);
}

// The same record for both directions of an edge.
EdgeKey Edge_Of(const PositionKey& a, const PositionKey& b) {
    const int32_t ka = Order_Key(a);
    const int32_t kb = Order_Key(b);
    // Equal order keys fall back to array comparison, so the smaller array comes first; (a,b) and
    // (b,a) therefore always build the same EdgeKey.
    const bool a_first = kb > ka || (kb == ka && !(b < a));
    const PositionKey& first = a_first ? a : b;
    const PositionKey& second = a_first ? b : a;
    return EdgeKey{first[0], first[1], first[2], second[0], second[1], second[2]};
}

// The first polygon to reach an edge, with its two vertex indices in that polygon's walking order.
// A later polygon never replaces it.
struct EdgeEntry {
    uint16_t A;
    uint16_t B;
    int32_t Polygon;
};

// The construction's tables; emptied around each build, their storage kept.
struct GapTables {
    // First_Position holds the first vertex at each position. Seam_Position keeps the second
    // vertex there, and later emplaces are ignored; only the presence of its keys is read.
    std::unordered_map<PositionKey, uint16_t, BytesHash<3>> First_Position;
    std::unordered_map<PositionKey, uint16_t, BytesHash<3>> Seam_Position;
    std::unordered_map<EdgeKey, EdgeEntry, BytesHash<6>> Edges;

    void Clear() {
        First_Position.clear();
        Seam_Position.clear();
        Edges.clear();
    }
};

GapTables& Tables() {
    // One instance lives for the program, so its hash storage is reused by later builds.
    static GapTables tables;
    return tables;
}

template <typename T> void Release_All(std::vector<T*>& entries) {
    for (T*& entry : entries) {
        Release_Ref_Slot(entry);
    }
}

} // namespace

MeshGapFillerClass::MeshGapFillerClass(MeshDataClass* model)
    : Model(model), Capacity(6 * model->Get_Polygon_Count()) {
    const MeshMaterialSetClass& set = model->Peek_Current_Set();
    Pass_Count = set.Get_Pass_Count();
    Triangles.reserve(static_cast<size_t>(Capacity));
    for (int pass = 0; pass < Pass_Count; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            // The tables are fixed here, and Add_Polygon appends only to the vectors they enable.
            // Each enabled vector therefore holds exactly one entry per triangle.
            Texture_Table[pass][stage] = set.Has_Texture_Array(pass, stage);
        }
        Material_Table[pass] = set.Has_Material_Array(pass);
        Shader_Table[pass] = set.Has_Shader_Array(pass);
    }
}

MeshGapFillerClass::MeshGapFillerClass(const MeshGapFillerClass& source, MeshDataClass* model)
    : Model(model != nullptr ? model : source.Model), Capacity(source.Capacity),
      Pass_Count(source.Pass_Count), Triangles(source.Triangles) {
    std::memcpy(Texture_Table, source.Texture_Table, sizeof(Texture_Table));
    std::memcpy(Material_Table, source.Material_Table, sizeof(Material_Table));
    std::memcpy(Shader_Table, source.Shader_Table, sizeof(Shader_Table));
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            Textures[pass][stage] = source.Textures[pass][stage];
            for (TextureClass* texture : Textures[pass][stage]) {
                Add_Ref_To(texture);
            }
        }
        Materials[pass] = source.Materials[pass];
        for (LightingMaterialClass* material : Materials[pass]) {
            Add_Ref_To(material);
        }
        Shaders[pass] = source.Shaders[pass];
    }
}

MeshGapFillerClass::~MeshGapFillerClass() {
    // Gives back the references Add_Polygon and the copy constructor took; the vectors free
    // themselves.
    Release_Entries();
}

void MeshGapFillerClass::Release_Entries() {
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            Release_All(Textures[pass][stage]);
        }
        Release_All(Materials[pass]);
    }
}

void MeshGapFillerClass::Add_Polygon(int32_t polygon, uint16_t v0, uint16_t v1, uint16_t v2) {
    // The triangle and its data are dropped together, which keeps the parallel vectors the same
    // length.
    if (Get_Count() >= Capacity || polygon < 0 || polygon >= Model->Get_Polygon_Count()) {
        return;
    }
    Triangles.push_back(TriIndexStruct{{v0, v1, v2}});
    const MeshMaterialSetClass& set = Model->Peek_Current_Set();
    // The material is read at the polygon's first vertex index, while shaders and textures are
    // read by polygon index.
    const uint16_t first_vertex = Model->Get_Polygons()[polygon].I[0];
    for (int pass = 0; pass < Pass_Count; ++pass) {
        if (Shader_Table[pass]) {
            Shaders[pass].push_back(set.Get_Shader(polygon, pass).Get_Bits());
        }
        if (Material_Table[pass]) {
            Materials[pass].push_back(Add_Ref_To(set.Peek_Material(first_vertex, pass)));
        }
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            if (Texture_Table[pass][stage]) {
                Textures[pass][stage].push_back(Add_Ref_To(set.Peek_Texture(polygon, pass, stage)));
            }
        }
    }
}

void MeshGapFillerClass::Shrink() {
    Triangles.shrink_to_fit();
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            Textures[pass][stage].shrink_to_fit();
        }
        Materials[pass].shrink_to_fit();
        Shaders[pass].shrink_to_fit();
    }
    // With Capacity equal to the count, later Add_Polygon calls add nothing.
    Capacity = Get_Count();
}

TextureClass* MeshGapFillerClass::Peek_Texture(int32_t triangle, int pass, int stage) const {
    if (pass < 0 || pass >= MAX_PASSES || stage < 0 || stage >= MAX_STAGES ||
        !Texture_Table[pass][stage] || triangle < 0 || triangle >= Get_Count()) {
        return nullptr;
    }
    return Textures[pass][stage][static_cast<size_t>(triangle)];
}

LightingMaterialClass* MeshGapFillerClass::Peek_Material(int32_t triangle, int pass) const {
    if (pass < 0 || pass >= MAX_PASSES || !Material_Table[pass] || triangle < 0 ||
        triangle >= Get_Count()) {
        return nullptr;
    }
    return Materials[pass][static_cast<size_t>(triangle)];
}

bool MeshGapFillerClass::Has_Texture_Table(int pass, int stage) const {
    return pass >= 0 && pass < MAX_PASSES && stage >= 0 && stage < MAX_STAGES &&
           Texture_Table[pass][stage];
}

bool MeshGapFillerClass::Has_Material_Table(int pass) const {
    return pass >= 0 && pass < MAX_PASSES && Material_Table[pass];
}

bool MeshGapFillerClass::Has_Shader_Table(int pass) const {
    return pass >= 0 && pass < MAX_PASSES && Shader_Table[pass];
}

uint32_t MeshGapFillerClass::Get_Shader(int32_t triangle, int pass) const {
    if (!Has_Shader_Table(pass) || triangle < 0 || triangle >= Get_Count()) {
        // Without a shader table or with a bad index, the default word is returned.
        return ShaderBitsClass::DEFAULT_BITS;
    }
    return Shaders[pass][static_cast<size_t>(triangle)];
}

MeshGapFillerClass* MeshGapFillerClass::Build(MeshDataClass* model) {
    const Float3Class* positions = model->Get_Vertices();
    const TriIndexStruct* polygons = model->Get_Polygons();
    // Missing geometry returns null before the static tables are touched.
    if (positions == nullptr || polygons == nullptr) {
        return nullptr;
    }
    GapTables& tables = Tables();
    tables.Clear();
    const int32_t vertex_count = model->Get_Vertex_Count();
    for (int32_t v = 0; v < vertex_count; ++v) {
        const PositionKey key = Key_Of(positions[v]);
        // Example: vertices 0 and 5 both at (1,0,0). Vertex 0 enters First_Position; vertex 5's
        // emplace fails, so the key enters Seam_Position.
        if (!tables.First_Position.emplace(key, static_cast<uint16_t>(v)).second) {
            tables.Seam_Position.emplace(key, static_cast<uint16_t>(v));
        }
    }
    MeshGapFillerClass* filler = nullptr;
    // Only the query polygons are walked, which may differ from the full polygon count.
    const int32_t polygon_count = model->Get_Query_Polygon_Count();
    for (int32_t t = 0; t < polygon_count; ++t) {
        const TriIndexStruct& tri = polygons[t];
        PositionKey keys[3];
        bool seam[3];
        for (int k = 0; k < 3; ++k) {
            keys[k] = Key_Of(positions[tri.I[k]]);
            seam[k] = tables.Seam_Position.count(keys[k]) != 0;
        }
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            // Both end positions must be seams; otherwise no other vertex can share them.
            if (!seam[k] || !seam[next]) {
                continue;
            }
            const uint16_t e1 = tri.I[k];
            const uint16_t e2 = tri.I[next];
            const auto [entry, added] =
                tables.Edges.emplace(Edge_Of(keys[k], keys[next]), EdgeEntry{e1, e2, t});
            if (added) {
                continue;
            }
            const EdgeEntry stored = entry->second;
            // A shared vertex index means the two polygons are already joined there, so no
            // triangles are needed.
            if (e1 == stored.A || e1 == stored.B || e2 == stored.A || e2 == stored.B) {
                continue;
            }
            if (filler == nullptr) {
                filler = new MeshGapFillerClass(model);
            }
            // Example: stored A=3, B=4 from polygon 7, current e1=10, e2=11 in polygon t. This
            // adds (11,4,3) for t and (10,4,11) for polygon 7.
            filler->Add_Polygon(t, e2, stored.B, stored.A);
            filler->Add_Polygon(stored.Polygon, e1, stored.B, e2);
        }
    }
    // Cleared again so the static tables hold no keys from this model; their storage stays.
    tables.Clear();
    if (filler != nullptr) {
        // Trims every vector and caps the filler at its final count.
        filler->Shrink();
    }
    return filler;
}

void MeshDataClass::Build_Gap_Filler() {
    const DeviceCapsClass* caps = DX8Wrapper::Peek_Current_Caps();
    // A filler that already exists is kept. Building also needs device caps, N-patch support and
    // the model's NPATCHES_ALLOWED flag.
    if (Gap_Filler != nullptr || caps == nullptr || !caps->Support_NPatches() ||
        (Flags & NPATCHES_ALLOWED) == 0) {
        return;
    }
    Gap_Filler = MeshGapFillerClass::Build(this);
}
