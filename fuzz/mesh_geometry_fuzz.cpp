// Loads arbitrary bytes as a mesh's geometry chunks (box tree included), as a bare box-tree chunk
// bound to a fixed geometry, and as a lighting material's chunks, then runs every collision query,
// normals, bounds, both kinds of scaling and the material's mappers: nothing may read outside
// its buffers whatever the file says.

#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/geometry/mesh_shape.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"

#include <cstdint>
#include <vector>

namespace {

void Query(MeshShapeClass& shape) {
    SweepHitStruct hit;
    SegmentSweepTestClass ray{};
    ray.Result = &hit;
    ray.Segment.Set(Float3Class(-50, -40, -30), Float3Class(60, 45, 35));
    shape.Cast_Ray(ray);
    SweepHitStruct box_hit;
    CenterBoxSweepTestClass box(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(2, 3, 4)),
                                Float3Class(10, -5, 3), &box_hit, 1);
    shape.Cast_Local_Axis_Box(box);
    Mat34Class turn(Float4Class(0, -1, 0, 1), Float4Class(1, 0, 0, 2), Float4Class(0, 0, 1, 3));
    shape.Cast_Axis_Box(box, turn);
    Mat34Class oblique(Float4Class(0.6f, -0.8f, 0, 1), Float4Class(0.8f, 0.6f, 0, 2),
                       Float4Class(0, 0, 1, 3));
    shape.Cast_Axis_Box(box, oblique);
    OBBoxIntersectStruct overlap;
    overlap.Box = OrientedBoxClass(
        Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)),
        Float3Class(1, 1, 1), Float3Class(5, 5, 5));
    overlap.Bounds = CenterBoxClass(overlap.Box.Center, overlap.Box.Extent);
    shape.Intersect_Oriented_Box(overlap);
    PodGrowArrayClass<uint32_t> list;
    shape.Collect_Polygons_In_Box(overlap.Box, list);
    shape.Collect_Front_Facing_Polygons_In_Box(overlap.Box, Float3Class(0, 0, 1), list);
    shape.Collect_Front_Facing_Polygons(Float3Class(1, 0, 0), list);
    shape.Collect_Deformed_Polygons_In_Box(overlap.Box, list, shape.Get_Vertices());
    shape.Contains_Point(Float3Class(0.5f, 0.25f, 0.125f));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    {
        auto* shape = new MeshShapeClass();
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        if (reader.Enter_Chunk() && shape->Load(reader) == MeshShapeClass::LOAD_OK) {
            Query(*shape);
            shape->Compute_Vertex_Normals(shape->Peek_Vertex_Normals());
            shape->Compute_Bounds(nullptr);
            shape->Scale(Float3Class(2, 2, 2));
            Query(*shape);
            shape->Scale(Float3Class(1, 0.5f, 1));
            Query(*shape);
        }
        shape->Release_Ref();
    }
    {
        // A fixed geometry of 8 polygons with the input as its tree.
        auto* shape = new MeshShapeClass();
        shape->Reset(8, 10);
        for (int v = 0; v < 10; ++v) {
            shape->Get_Vertices()[v] = Float3Class(static_cast<float>(v), static_cast<float>(v % 3),
                                                   static_cast<float>(v % 2));
        }
        for (int p = 0; p < 8; ++p) {
            shape->Get_Polygons()[p] =
                TriIndexStruct{{static_cast<uint16_t>(p), static_cast<uint16_t>(p + 1),
                                static_cast<uint16_t>(p + 2)}};
        }
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        if (reader.Enter_Chunk()) {
            shape->Read_Box_Tree(reader);
            if (shape->Peek_Box_Tree() != nullptr) {
                shape->Peek_Box_Tree()->Update_Bounding_Boxes();
            }
            Query(*shape);
        }
        shape->Release_Ref();
    }
    {
        auto* material = new LightingMaterialClass();
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        material->Load(reader);
        for (int stage = 0; stage < 2; ++stage) {
            if (material->Peek_Mapper(stage) != nullptr) {
                Mat44Class m;
                material->Peek_Mapper(stage)->Compute_UV_Matrix(m);
            }
        }
        LightingMaterialClass copy(*material);
        copy.Get_CRC();
        material->Release_Ref();
    }
    return 0;
}
