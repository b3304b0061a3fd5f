// Loading a mesh model of about 50k triangles from memory (one pass with per-vertex materials,
// per-polygon words and textures, coordinates, colours and normals) against a plain copy of the
// same bytes: the loader's cost per megabyte over the cost of touching the data at all.

#include "tests/meshes/mesh_model_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace meshmodel;

// side x side vertices, 2 (side - 1)^2 triangles: 159 -> 49928.
const Bytes& Grid_File() {
    static const Bytes bytes = [] {
        constexpr int SIDE = 159;
        const MeshDesc desc = Grid(SIDE);
        std::mt19937 rng(3);
        std::vector<uint32_t> materials, words, textures, colors;
        std::vector<Float2Class> uv;
        std::vector<Float3Class> normals(desc.Vertices.size(), Float3Class(0, 0, 1));
        for (size_t v = 0; v < desc.Vertices.size(); ++v) {
            materials.push_back(rng() % 2);
            colors.push_back(rng());
            uv.emplace_back(desc.Vertices[v].x / SIDE, desc.Vertices[v].y / SIDE);
        }
        for (size_t p = 0; p < desc.Triangles.size(); ++p) {
            words.push_back(rng() % 2);
            textures.push_back(rng() % 3);
        }
        return Mesh_File([&](ModelWriter& w) {
            w.Geometry(desc);
            const Bytes normal_chunk = meshtest::Vertices_Chunk(normals, 0x03);
            w.Raw(normal_chunk);
            w.Material_Info(1, 2, 2, 3);
            ShaderDesc additive;
            additive.Dst_Blend = 1;
            w.Shaders({ShaderDesc{}, additive});
            w.Materials({MaterialDesc{}, MaterialDesc{}});
            w.Textures({"a.tga", "b.tga", "c.tga"});
            w.Pass([&] {
                w.Data(0x39, U32s(materials));
                w.Data(0x3A, U32s(words));
                w.Data(0x3B, Colors(colors));
                w.Stage([&] {
                    w.Data(0x49, U32s(textures));
                    w.Data(0x4A, Pairs(uv));
                });
            });
        });
    }();
    return bytes;
}

void BM_Load_Mesh_Model(benchmark::State& state) {
    MemoryFileClass file(Grid_File());
    for (auto _ : state) {
        file.Seek(0, 0);
        ChunkReaderClass reader(&file);
        reader.Enter_Chunk();
        auto* model = new MeshDataClass();
        benchmark::DoNotOptimize(model->Load(reader));
        model->Release_Ref();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Grid_File().size()));
}
BENCHMARK(BM_Load_Mesh_Model)->Unit(benchmark::kMillisecond);

void BM_Copy_Mesh_Bytes(benchmark::State& state) {
    const Bytes& bytes = Grid_File();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Copy_Mesh_Bytes)->Unit(benchmark::kMillisecond);

} // namespace
