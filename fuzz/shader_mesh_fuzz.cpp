// Loads arbitrary bytes as a shader mesh (the content of chunk 0xB00) with every part and
// definition chunk, then uses it as the batch renderer and the collision queries would: every
// part a shader writes vertices for must fit 16-bit buffers, every triangle must name vertices
// the part has and every array a shader reads must cover the vertices. Clones and dependency
// lists run too.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"
#include "shaderlib/mesh/shd_mesh.h"
#include "shaderlib/mesh/shd_mesh_part.h"

#include <cstdint>
#include <vector>

namespace {

void Check_Part(ShdMeshPartClass& part) {
    const int32_t polygons = part.Get_Polygon_Count();
    const int32_t vertices = part.Get_Vertex_Count();
    if (polygons * 3 > 0xFFFF || vertices > 0xFFFF) {
        __builtin_trap();
    }
    const TriIndexStruct* triangles = part.Get_Polygons();
    if (polygons > 0 && (triangles == nullptr || part.Get_Vertices() == nullptr)) {
        __builtin_trap();
    }
    for (int32_t i = 0; i < polygons; ++i) {
        for (uint16_t index : triangles[i].I) {
            if (index >= vertices) {
                __builtin_trap();
            }
        }
    }
    // What a vertex writer reads: every array it is handed covers the vertices.
    const ShdVertexSourceStruct source = part.Get_Vertex_Source();
    float sum = 0.0f;
    for (int32_t v = 0; v < vertices; ++v) {
        if (source.Positions != nullptr) {
            sum += source.Positions[v].x;
        }
        if (source.Normals != nullptr) {
            sum += source.Normals[v].y;
        }
        for (const Float2Class* uv : source.UV_Sets) {
            if (uv != nullptr) {
                sum += uv[v].x;
            }
        }
        for (const Float3Class* axis : {source.Tangents, source.Binormals, source.Normal_Axes}) {
            if (axis != nullptr) {
                sum += axis[v].z;
            }
        }
    }
    volatile float keep = sum;
    (void)keep;
}

void Query(ShdMeshClass& mesh) {
    mesh.Set_Collision_Type(0xFE);
    SweepHitStruct hit;
    SegmentSweepTestClass ray{};
    ray.Result = &hit;
    ray.Mask = 0xFF;
    ray.Segment.Set(Float3Class(-50, -40, -30), Float3Class(60, 45, 35));
    mesh.Cast_Ray(ray);
    SweepHitStruct box_hit;
    CenterBoxSweepTestClass box(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(2, 3, 4)),
                                Float3Class(10, -5, 3), &box_hit, 0xFF);
    mesh.Cast_Axis_Box(box);
    CenterBoxIntersectTestClass overlap{0xFF,
                                        CenterBoxClass(Float3Class(1, 1, 1), Float3Class(5, 5, 5))};
    mesh.Intersect_Axis_Box(overlap);
    BallClass sphere;
    mesh.Get_Local_Bounding_Sphere(sphere);
    mesh.Update_Cached_Bounds();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    auto* mesh = new ShdMeshClass();
    MemoryFileClass file(data, size);
    ChunkReaderClass reader(&file);
    if (reader.Enter_Chunk() && mesh->Load_Mesh(reader) == ShdMeshClass::LOAD_OK) {
        for (int i = 0; i < mesh->Get_Part_Count(); ++i) {
            Check_Part(*mesh->Peek_Part(i));
        }
        Query(*mesh);
        RenderObjectClass* clone = mesh->Clone();
        DependencyListType names;
        clone->Add_Dependencies(names, false);
        clone->Release_Ref();
    }
    mesh->Release_Ref();
    return 0;
}
