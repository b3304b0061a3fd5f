// Loading a mesh model of about 50k triangles from memory (one pass with per-vertex materials,
// per-polygon words and textures, coordinates, colours and normals) against a plain copy of the
// same bytes: the loader's cost per megabyte over the cost of touching the data at all. And
// loading model files by name through the asset manager (many small meshes, many small meshes
// naming 12 textures each, few large ones) against reading the file plainly and walking its chunks
// with a copy of every payload.

#include "bytes/byte_order.h"
#include "engine/assets/asset_manager.h"
#include "meshes/mesh_hooks.h"
#include "tests/meshes/mesh_model_writer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace meshmodel;

// side x side vertices, 2 (side - 1)^2 triangles: 159 -> 49928.
constexpr int SIDE = 159;

Bytes Grid_Mesh(const std::string& name) {
    const MeshDesc desc = Grid(SIDE, name);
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
}

const Bytes& Grid_File() {
    static const Bytes bytes = Grid_Mesh("grid");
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

// ---- Model files by name ----

constexpr int SMALL_MESHES = 5000;
constexpr int LARGE_MESHES = 4;

struct ModelFile {
    const char* Name;
    int Meshes;
    Bytes (*Mesh)(int index);
};

std::string Mesh_Name(int index) {
    return "mesh" + std::to_string(index);
}

// The loader tests' textured quad.
Bytes Small_Mesh(int index) {
    return Textured_Quad(Mesh_Name(index));
}

Bytes Large_Mesh(int index) {
    return Grid_Mesh(Mesh_Name(index));
}

constexpr int TEXTURES_PER_MESH = 12;
constexpr int TEXTURE_NAMES = 48;

// A small grid naming 12 textures, one per polygon in turn, from a pool of names the file's
// meshes share (some spelled in capitals), each with its attribute chunk.
Bytes Multi_Textured_Mesh(int index) {
    const MeshDesc desc = Grid(5, Mesh_Name(index));
    const int first = index % TEXTURE_NAMES;
    std::vector<uint32_t> textures;
    for (size_t p = 0; p < desc.Triangles.size(); ++p) {
        textures.push_back(uint32_t(p % TEXTURES_PER_MESH));
    }
    std::vector<Float2Class> uv;
    for (const Float3Class& v : desc.Vertices) {
        uv.emplace_back(v.x / 4, v.y / 4);
    }
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 1, 1, TEXTURES_PER_MESH);
        w.Shaders({Textured()});
        w.Materials({MaterialDesc{}});
        w.Chunk(0x30, [&] {
            for (int t = 0; t < TEXTURES_PER_MESH; ++t) {
                const int k = (first + t) % TEXTURE_NAMES;
                w.Texture((k % 4 == 0 ? "Hull_" : "hull_") + std::to_string(k) + ".tga", 0x8);
            }
        });
        w.Pass([&] {
            w.Data(0x39, U32s({0}));
            w.Data(0x3A, U32s({0}));
            w.Stage([&] {
                w.Data(0x49, U32s(textures));
                w.Data(0x4A, Pairs(uv));
            });
        });
    });
}

const ModelFile MANY_SMALL = {"small.ovm", SMALL_MESHES, Small_Mesh};
const ModelFile MANY_TEXTURED = {"textured.ovm", SMALL_MESHES, Multi_Textured_Mesh};
const ModelFile FEW_LARGE = {"large.ovm", LARGE_MESHES, Large_Mesh};

// The benchmark's own folder below the temporary folder, removed at exit.
class BenchFolder {
public:
    BenchFolder()
        : Path(std::filesystem::temp_directory_path() /
               ("vn_mesh_load_bench_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(Path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    const std::filesystem::path Path;
};

// Writes the file once; its path.
std::string Model_Path(const ModelFile& model) {
    static BenchFolder folder;
    const std::filesystem::path path = folder.Path / model.Name;
    if (!std::filesystem::exists(path)) {
        Bytes bytes;
        for (int i = 0; i < model.Meshes; ++i) {
            const Bytes mesh = model.Mesh(i);
            bytes.insert(bytes.end(), mesh.begin(), mesh.end());
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return path;
}

void BM_Load_Model_File(benchmark::State& state, const ModelFile& model) {
    const std::string path = Model_Path(model);
    Install_Mesh_Hooks();
    OV3DAssetManager manager;
    for (auto _ : state) {
        const bool loaded = manager.Load_3D_Assets(path.c_str());
        state.PauseTiming();
        if (!loaded || manager.Get_Prototype_Count() != model.Meshes) {
            state.SkipWithError("the model file did not load whole");
        }
        manager.Free_Assets();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(path)));
}
BENCHMARK_CAPTURE(BM_Load_Model_File, many_small, MANY_SMALL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load_Model_File, many_textured, MANY_TEXTURED)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load_Model_File, few_large, FEW_LARGE)->Unit(benchmark::kMillisecond);

// Copies the payload of every chunk without sub-chunks into storage of its own, kept as a loader
// keeps what it loads; false on a bad length.
bool Walk_Chunks(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& payloads) {
    size_t at = 0;
    while (at + 8 <= size) {
        const uint32_t word = ByteOrder::Get_U32(data + at + 4);
        const size_t length = word & ChunkReaderClass::LENGTH_MASK;
        at += 8;
        if (length > size - at) {
            return false;
        }
        if ((word & ChunkReaderClass::SUB_CHUNK_FLAG) != 0) {
            if (!Walk_Chunks(data + at, length, payloads)) {
                return false;
            }
        } else {
            payloads.emplace_back(data + at, data + at + length);
        }
        at += length;
    }
    return at == size;
}

// The baseline: the whole file in one read, then the walk.
void BM_Read_And_Walk_Chunks(benchmark::State& state, const ModelFile& model) {
    const std::string path = Model_Path(model);
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> payloads;
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info = {};
        fstat(fd, &info);
        bytes.resize(size_t(info.st_size));
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        close(fd);
        if (got != info.st_size || !Walk_Chunks(bytes.data(), bytes.size(), payloads)) {
            state.SkipWithError("the model file did not read whole");
        }
        benchmark::DoNotOptimize(payloads.data());
        // As the load's assets are freed untimed, so are these.
        state.PauseTiming();
        payloads.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(path)));
}
BENCHMARK_CAPTURE(BM_Read_And_Walk_Chunks, many_small, MANY_SMALL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read_And_Walk_Chunks, many_textured, MANY_TEXTURED)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read_And_Walk_Chunks, few_large, FEW_LARGE)->Unit(benchmark::kMillisecond);

} // namespace
