// Decals: rigid decals laid on a grid mesh of 5000 triangles by a box over about 100 of them
// (collect, with and without a box tree, clip, fan, texture coordinates) and skinned decals
// over the same polygons; the
// clipper's four-plane cut of random triangles against a textbook Sutherland-Hodgman clip that
// builds a fresh vector per plane.

#include "tests/meshes/mesh_model_writer.h"

#include "foundation/files/memory_file.h"
#include "math/random/twister_random.h"
#include "meshes/decals/decal_clipper.h"
#include "meshes/decals/decal_system.h"
#include "meshes/mesh/mesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace meshmodel;

// A grid of 51 x 51 vertices: 5000 triangles facing +Z.
Mesh* Grid_Mesh() {
    // 51 vertices on a side give 50 x 50 cells of two triangles each, which is 5000 triangles.
    const MeshDesc desc = Grid(51);
    const Bytes bytes = Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 1, 1, 0);
        w.Shaders({ShaderDesc{}});
        w.Materials({MaterialDesc{}});
        w.Pass([&] {
            w.Data(0x39, U32s({0}));
            w.Data(0x3A, U32s({0}));
        });
    });
    // The caller owns the mesh and ends it with Release_Ref. If the chunk cannot be entered, the
    // mesh is returned without a model.
    auto* mesh = new Mesh();
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    if (reader.Enter_Chunk()) {
        mesh->Load_Model(reader);
    }
    return mesh;
}

// Looking down -Z over a square of side 5.6 around (25.3, 25.3): about 100 triangles touched.
void Aim(DecalMakerClass& maker) {
    // The box is 5.6 units across each way and reaches 0 to 10 along the view, starting from
    // height 5.
    maker.Set_Ortho(-2.8f, 2.8f, -2.8f, 2.8f, 0, 10);
    Mat34Class placement = Mat34Class::IDENTITY;
    placement.Set_Translation(Float3Class(25.3f, 25.3f, 5));
    maker.Set_Transform(placement);
}

// Argument 1: the model has a polygon box tree for the collection.
void BM_RigidDecal(benchmark::State& state) {
    Mesh* mesh = Grid_Mesh();
    if (state.range(0) != 0) {
        mesh->Generate_Box_Tree();
    }
    DecalMakerClass maker(1, nullptr);
    Aim(maker);
    int triangles = 0;
    for (auto _ : state) {
        // Each iteration adds the decal and removes it again, so every pass starts from the same
        // mesh. The count read in between is the number of triangles the decal set kept.
        mesh->Add_Decal(&maker);
        triangles = static_cast<ArrayDecalSetClass*>(mesh->Peek_Decal_Set())->Get_Triangle_Count();
        mesh->Delete_Decal(1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
    mesh->Release_Ref();
}
BENCHMARK(BM_RigidDecal)->Arg(0)->Arg(1);

void BM_SkinDecal(benchmark::State& state) {
    Mesh* mesh = Grid_Mesh();
    DecalMakerClass maker(1, nullptr);
    Aim(maker);
    PodGrowArrayClass<uint32_t> candidates;
    // Candidates are collected once before timing, so this run measures only building from a fixed
    // list. Its triangles counter is that list's length, not the number of triangles kept.
    mesh->Peek_Model()->Collect_Polygons_In_Box(maker.Get_World_Box(), candidates);
    const Float3Class* positions = mesh->Peek_Model()->Get_Vertices();
    SkinMeshDecalSetClass set(mesh, nullptr);
    for (auto _ : state) {
        set.Create_Decal(&maker, maker.Get_World_Box(), candidates, positions);
        set.Delete_Decal(1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = static_cast<double>(candidates.Get_Count());
    mesh->Release_Ref();
}
BENCHMARK(BM_SkinDecal);

struct Triangle {
    Float3Class P[3];
};

std::vector<Triangle> Random_Triangles() {
    // A fixed seed of 5, so both clip benchmarks cut the same 1024 triangles, all lying in the z =
    // 0 plane.
    TwisterRandomClass random(5);
    std::vector<Triangle> triangles(1024);
    for (Triangle& t : triangles) {
        for (Float3Class& p : t.P) {
            p = Float3Class(random.Get_Float() * 4 - 2, random.Get_Float() * 4 - 2, 0);
        }
    }
    return triangles;
}

// Four planes with normals -x, +x, -y and +y. Both clip benchmarks cut against this same array in
// the same order.
const PlaneEqClass SLAB[4] = {
    PlaneEqClass(Float3Class(-1, 0, 0), -1.0f), PlaneEqClass(Float3Class(1, 0, 0), -1.0f),
    PlaneEqClass(Float3Class(0, -1, 0), -1.0f), PlaneEqClass(Float3Class(0, 1, 0), -1.0f)};

void BM_ClipSlab(benchmark::State& state) {
    const std::vector<Triangle> triangles = Random_Triangles();
    // Two scratch clippers used in turn, with each Clip writing into the other, so after four
    // planes the result is back in a.
    DecalClipperClass& a = DecalClipperClass::Scratch(0);
    DecalClipperClass& b = DecalClipperClass::Scratch(1);
    int kept = 0;
    for (auto _ : state) {
        for (const Triangle& t : triangles) {
            a.Reset();
            for (const Float3Class& p : t.P) {
                // The attribute is the position itself, as in the textbook version, so both sides
                // carry the same data.
                a.Add_Vertex(p, p);
            }
            a.Clip(SLAB[0], b);
            b.Clip(SLAB[1], a);
            a.Clip(SLAB[2], b);
            b.Clip(SLAB[3], a);
            kept += a.Get_Vertex_Count();
        }
    }
    // kept is summed over every iteration and passed once, so the clipping results stay in use.
    benchmark::DoNotOptimize(kept);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_ClipSlab);

// The textbook form: one new vector of (position, attribute) pairs per plane.
struct Vertex {
    Float3Class Position;
    Float3Class Attribute;
};

std::vector<Vertex> Textbook_Clip(const std::vector<Vertex>& in, const PlaneEqClass& plane) {
    std::vector<Vertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        // The edge runs from the previous vertex to this one, and for i = 0 the modulus wraps to
        // the last vertex. An empty polygon skips the loop and stays empty.
        const Vertex& p = in[(i + in.size() - 1) % in.size()];
        const Vertex& q = in[i];
        const float dp = plane.Distance(p.Position);
        const float dq = plane.Distance(q.Position);
        // A crossing is added only when the two ends lie on opposite sides. With dp = 1 and dq =
        // -3, t = 1 / 4, a quarter of the way from p to q.
        if ((dp > 0) != (dq > 0)) {
            const float t = dp / (dp - dq);
            out.push_back({p.Position + t * (q.Position - p.Position),
                           p.Attribute + t * (q.Attribute - p.Attribute)});
        }
        // A vertex at distance exactly 0 counts as outside and is dropped.
        if (dq > 0) {
            out.push_back(q);
        }
    }
    return out;
}

void BM_ClipSlabTextbook(benchmark::State& state) {
    const std::vector<Triangle> triangles = Random_Triangles();
    int kept = 0;
    for (auto _ : state) {
        for (const Triangle& t : triangles) {
            std::vector<Vertex> polygon = {{t.P[0], t.P[0]}, {t.P[1], t.P[1]}, {t.P[2], t.P[2]}};
            for (const PlaneEqClass& plane : SLAB) {
                // Each plane builds a new vector that replaces the old one, so an allocation is
                // made per plane.
                polygon = Textbook_Clip(polygon, plane);
            }
            kept += static_cast<int>(polygon.size());
        }
    }
    benchmark::DoNotOptimize(kept);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(triangles.size()));
}
BENCHMARK(BM_ClipSlabTextbook);

} // namespace
