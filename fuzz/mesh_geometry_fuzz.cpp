// Loads arbitrary bytes as a mesh's geometry chunks (box tree included), as a bare box-tree chunk
// bound to a fixed geometry, as a lighting material's chunks and as a whole mesh model with its
// materials, then runs every collision query, normals, bounds, both kinds of scaling, the
// material's mappers and the model's copies, gap filler, skinning and fix-ups: nothing may read
// outside its buffers whatever the file says, and every coordinate and colour array a model
// keeps covers its vertices.

#include "device/buffers/vertex_buffers.h"
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "fuzz_quiet.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/geometry/mesh_shape.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"
#include "meshes/model/material_gatherer.h"
#include "meshes/model/mesh_data.h"
#include "meshes/model/mesh_gap_filler.h"

#include <cstdint>
#include <vector>

namespace {

// Runs each collision query against fixed inputs, so a caller only has to supply a loaded or built
// shape. The segment runs from (-50,-40,-30) to (60,45,35) and passes through the region around
// the origin.
void Query(MeshShapeClass& shape) {
    SweepHitStruct hit;
    SegmentSweepTestClass ray{};
    // The hit record is attached before casting, so the ray has a place to report its result.
    ray.Result = &hit;
    ray.Segment.Set(Float3Class(-50, -40, -30), Float3Class(60, 45, 35));
    shape.Cast_Ray(ray);
    SweepHitStruct box_hit;
    CenterBoxSweepTestClass box(CenterBoxClass(Float3Class(0, 0, 0), Float3Class(2, 3, 4)),
                                Float3Class(10, -5, 3), &box_hit, 1);
    shape.Cast_Local_Axis_Box(box);
    // The rows (0,-1,0), (1,0,0) and (0,0,1) make a quarter turn about z, with a translation of
    // (1,2,3).
    Mat34Class turn(Float4Class(0, -1, 0, 1), Float4Class(1, 0, 0, 2), Float4Class(0, 0, 1, 3));
    shape.Cast_Axis_Box(box, turn);
    // The rows (0.6,-0.8) and (0.8,0.6) are orthonormal, since 0.36 + 0.64 = 1. This makes a true
    // rotation of about 53 degrees about z, not a multiple of a quarter turn.
    Mat34Class oblique(Float4Class(0.6f, -0.8f, 0, 1), Float4Class(0.8f, 0.6f, 0, 2),
                       Float4Class(0, 0, 1, 3));
    shape.Cast_Axis_Box(box, oblique);
    OBBoxIntersectStruct overlap;
    overlap.Box = OrientedBoxClass(
        Mat33Class(Float3Class(1, 0, 0), Float3Class(0, 1, 0), Float3Class(0, 0, 1)),
        Float3Class(1, 1, 1), Float3Class(5, 5, 5));
    // The box's axes are the identity, so axis-aligned bounds built from its own center and extent
    // cover it exactly.
    overlap.Bounds = CenterBoxClass(overlap.Box.Center, overlap.Box.Extent);
    shape.Intersect_Oriented_Box(overlap);
    // The same list is handed to all four collections and is never cleared here, so it grows
    // across the calls.
    PodGrowArrayClass<uint32_t> list;
    shape.Collect_Polygons_In_Box(overlap.Box, list);
    shape.Collect_Front_Facing_Polygons_In_Box(overlap.Box, Float3Class(0, 0, 1), list);
    shape.Collect_Front_Facing_Polygons(Float3Class(1, 0, 0), list);
    // The shape's own vertices stand in for the deformed positions.
    shape.Collect_Deformed_Polygons_In_Box(overlap.Box, list, shape.Get_Vertices());
    shape.Contains_Point(Float3Class(0.5f, 0.25f, 0.125f));
}

// Every per-vertex and per-polygon entry of both sets, as the renderer reads them.
void Walk_Set(const MeshMaterialSetClass& set, const MeshDataClass& model) {
    // Visits every material, shader and texture lookup for every pass, then checks each stage's UV
    // array. For pass 0, vertex v and polygon p both run over the model's full counts.
    for (int pass = 0; pass < set.Get_Pass_Count(); ++pass) {
        for (int32_t v = 0; v < model.Get_Vertex_Count(); ++v) {
            (void)set.Peek_Material(v, pass);
        }
        for (int32_t p = 0; p < model.Get_Polygon_Count(); ++p) {
            (void)set.Get_Shader(p, pass);
            (void)set.Peek_Texture(p, pass, 0);
            (void)set.Peek_Texture(p, pass, 1);
        }
        // A UV array shorter than the vertex count would let per-vertex reads run off its end, so
        // that case traps.
        for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
            const SharedUVArrayClass* uv = set.Peek_Stage_UV_Array(pass, stage);
            if (uv != nullptr && uv->Get_Count() < model.Get_Vertex_Count()) {
                __builtin_trap();
            }
        }
    }
    // Color arrays do not depend on the pass. They are held to the same rule as the UV arrays: at
    // least one entry per vertex.
    for (int i = 0; i < MeshMaterialSetClass::COLOR_ARRAYS; ++i) {
        const SharedColorArrayClass* colors = set.Peek_Color_Array(i);
        if (colors != nullptr && colors->Get_Count() < model.Get_Vertex_Count()) {
            __builtin_trap();
        }
    }
}

void Exercise_Model(MeshDataClass& model) {
    // The loaded model's sets are walked before any copy is changed.
    Walk_Set(model.Peek_Default_Set(), model);
    if (model.Peek_Alternate_Set() != nullptr) {
        Walk_Set(*model.Peek_Alternate_Set(), model);
    }
    // The copy is reference-counted, and it is released at the end rather than deleted.
    auto* copy = new MeshDataClass(model);
    copy->Use_Alternate_Materials(true);
    copy->Make_Geometry_Unique();
    copy->Update_Sort_Level();
    copy->Apply_Modulate2X();
    copy->Match_Material_Fog();
    MaterialGathererClass gatherer;
    gatherer.Gather(*copy);
    // Whatever Build returns is deleted at once; deleting a null result does nothing.
    delete MeshGapFillerClass::Build(copy);
    HTree tree;
    // A default tree with an identity base pose gives the skinning calls valid bone transforms.
    tree.Init_Default();
    tree.Base_Update(Mat34Class::IDENTITY);
    // Each output buffer has one spare slot beyond the vertex count.
    std::vector<Float3Class> positions(static_cast<size_t>(copy->Get_Vertex_Count()) + 1);
    std::vector<Float3Class> normals(positions.size());
    std::vector<DynamicVertexStruct> vertices(positions.size());
    copy->Get_Deformed_Vertices(positions.data(), tree);
    copy->Get_Deformed_Vertices_And_Normals(positions.data(), normals.data(), tree);
    // UV stage 0 of pass 0 and color array 0 are passed on when present, and null otherwise.
    const SharedUVArrayClass* uv = copy->Peek_Current_Set().Peek_Stage_UV_Array(0, 0);
    const SharedColorArrayClass* colors = copy->Peek_Current_Set().Peek_Color_Array(0);
    copy->Write_Deformed_Vertices(vertices.data(), uv != nullptr ? uv->Get_Array() : nullptr, 0,
                                  colors != nullptr ? colors->Get_Array() : nullptr, tree);
    copy->Release_Ref();
}

} // namespace

// Four independent blocks each read the same input from its start. Each block has its own file and
// chunk reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    {
        // Textures named by the mesh come from a manager of this input alone.
        OV3DAssetManager manager;
        // The model is released whether or not loading succeeds.
        auto* model = new MeshDataClass();
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        // Only a model that loads with LOAD_OK is exercised.
        if (reader.Enter_Chunk() && model->Load(reader) == MeshDataClass::LOAD_OK) {
            Exercise_Model(*model);
        }
        model->Release_Ref();
    }
    {
        auto* shape = new MeshShapeClass();
        MemoryFileClass file(data, size);
        ChunkReaderClass reader(&file);
        if (reader.Enter_Chunk() && shape->Load(reader) == MeshShapeClass::LOAD_OK) {
            // The queries run three times: on the shape as loaded, after a uniform scale by 2, and
            // after a non-uniform scale by (1, 0.5, 1).
            Query(*shape);
            // Normals are computed into the shape's own normal array.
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
        // There are 8 polygons and 10 vertices. Polygon p uses vertices p, p+1 and p+2, so the
        // last polygon (p = 7) uses 7, 8 and 9, all inside the 10.
        shape->Reset(8, 10);
        for (int v = 0; v < 10; ++v) {
            // Vertex v sits at (v, v%3, v%2); for example, v = 4 sits at (4, 1, 0).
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
        // The tree read from the input is queried only after its boxes are updated. Query still
        // runs when no tree results, as long as a chunk was entered.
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
        // Unlike the other blocks, the material loads without entering a chunk first. Its result
        // is unchecked, so the mapper and copy steps also run after a failed load.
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
