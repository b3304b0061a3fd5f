// The engine's DDS reader and image conversion against plain copies of the same bytes: loading a
// 1024x1024 DXT1 chain from a file and copying every level into texture memory, against fopen,
// fread and memcpy of the same bytes; converting a 512x512 image, against memcpy of its bytes.
#include "device/images/convert_image.h"
#include "device/images/dds_image_file.h"
#include "device/wrapper/dx8_wrapper.h"
#include "tests/device/dds_file_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Top-level side in texels. The chain halves it at each level down to 1x1.
constexpr uint32_t SIDE = 1024;
// 1024 is 2 to the 10th, so halving it down to 1x1 gives 11 levels. The header and the generated
// chain both use this count.
constexpr uint32_t LEVELS = 11; // 1024 down to 1x1
// Zero shift, passed to every level copy and image conversion below.
const Float3Class NO_SHIFT(0.0f, 0.0f, 0.0f);

// The chain's file, written once to a private folder.
const std::string& Chain_File() {
    // A function-local static, so the folder and file are made once per process on the first call,
    // and every benchmark then uses the same path.
    static const std::string path = [] {
        const char* base = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp needs the name to end in six X
        // letters, which it replaces in place in folder's own buffer.
        std::string folder =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dds_bench_XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            abort();
        }
        // The header comes first, then the chain for all 11 levels, so the file holds two more
        // levels than Level_Buffers keeps.
        const std::string bytes =
            dds_test::Dds_Header({.Width = SIDE, .Height = SIDE, .MipCount = LEVELS}) +
            dds_test::Dxt_Chain(SIDE, SIDE, LEVELS, 8);
        const std::string file = folder + "/chain.dds";
        FILE* out = fopen(file.c_str(), "wb");
        // A failed open or a short write aborts the process, so no benchmark runs against a
        // missing or partial file.
        if (out == nullptr || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            abort();
        }
        fclose(out);
        return file;
    }();
    return path;
}

// Texture memory for the kept levels (1024 down to 4x4).
std::vector<std::vector<uint8_t>> Level_Buffers() {
    std::vector<std::vector<uint8_t>> levels;
    // The test level + 2 < LEVELS stops two levels early, giving 9 buffers from 1024 down to 4 and
    // leaving out 2x2 and 1x1.
    for (uint32_t level = 0; level + 2 < LEVELS; ++level) {
        const uint32_t side = SIDE >> level;
        // Each 4x4 block takes 8 bytes. The 1024 level gives 256 * 256 * 8 = 524288 bytes, and the
        // 4 level gives 1 * 1 * 8 = 8.
        levels.emplace_back(size_t(side / 4) * (side / 4) * 8);
    }
    return levels;
}

void BM_DDS_Load_DXT1_Chain(benchmark::State& state) {
    DX8Wrapper::Init_Format_Tables();
    std::string name = Chain_File();
    // The last three letters of the path, dds, become tga before the name goes to the reader. Only
    // chain.dds is written, and a failed Load stops the run with an error.
    name.replace(name.size() - 3, 3, "tga");
    auto levels = Level_Buffers();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new reader each iteration, so opening and loading are timed along with the copies.
        DDSImageFileClass file(name.c_str(), 0);
        if (!file.Load()) {
            state.SkipWithError("load failed");
            return;
        }
        for (uint32_t level = 0; level < file.Get_Level_Count(); ++level) {
            // The pitch is width * 2 bytes, one row of 4x4 blocks at 8 bytes each. At 1024 wide
            // that is 256 blocks and 2048 bytes.
            file.Copy_Level_To_Memory(level, TF_DXT1, file.Get_Width(level), file.Get_Height(level),
                                      levels[level].data(), int(file.Get_Width(level) * 2),
                                      NO_SHIFT);
        }
        // Throughput counts what the reader reports as loaded, not the sizes of the buffers.
        bytes += file.Get_Loaded_Size();
        benchmark::DoNotOptimize(levels[0].data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_DDS_Load_DXT1_Chain)->Unit(benchmark::kMicrosecond);

// The same bytes with fopen, fseek, fread into a buffer and memcpy into the levels.
void BM_Fread_Memcpy_Same_Bytes(benchmark::State& state) {
    const std::string& path = Chain_File();
    auto levels = Level_Buffers();
    size_t total = 0;
    for (const auto& level : levels) {
        total += level.size();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        FILE* in = fopen(path.c_str(), "rb");
        std::vector<uint8_t> data(total);
        // Skips the 128 bytes before the first level (the 4-byte magic and the 124-byte DDS
        // header). It reads only the bytes of the 9 kept levels, so the 2x2 and 1x1 data stay
        // unread.
        fseek(in, 128, SEEK_SET);
        const size_t read = fread(data.data(), 1, total, in);
        fclose(in);
        // The levels lie end to end in the file, so each copy starts where the previous level
        // ended.
        size_t offset = 0;
        for (auto& level : levels) {
            std::memcpy(level.data(), data.data() + offset, level.size());
            offset += level.size();
        }
        // Counts the bytes fread returned, which can fall short of total if the file is short.
        bytes += read;
        benchmark::DoNotOptimize(levels[0].data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_Fread_Memcpy_Same_Bytes)->Unit(benchmark::kMicrosecond);

// Decoding the chain's kept levels into A8R8G8B8.
void BM_DDS_Decode_DXT1_Chain(benchmark::State& state) {
    DX8Wrapper::Init_Format_Tables();
    std::string name = Chain_File();
    name.replace(name.size() - 3, 3, "tga");
    // The file is loaded once, outside the timed loop, so only decoding is measured.
    DDSImageFileClass file(name.c_str(), 0);
    file.Load();
    // One 4 MB buffer sized for the 1024x1024 level, reused by every smaller level with a pitch of
    // width * 4.
    std::vector<uint8_t> out(size_t(SIDE) * SIDE * 4);
    for (auto _ : state) {
        for (uint32_t level = 0; level < file.Get_Level_Count(); ++level) {
            const uint32_t width = file.Get_Width(level);
            file.Copy_Level_To_Memory(level, TF_A8R8G8B8, width, file.Get_Height(level), out.data(),
                                      int(width * 4), NO_SHIFT);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // A chain has about 4/3 of its top level's pixels (1 + 1/4 + 1/16 ...). That gives 1024 * 1024
    // * 4 / 3 = 1398101 items per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE * 4 / 3);
}
BENCHMARK(BM_DDS_Decode_DXT1_Chain)->Unit(benchmark::kMicrosecond);

constexpr uint32_t IMAGE = 512;

struct ConvertCase {
    TextureFormatType source;
    TextureFormatType destination;
    bool next_level;
};

// DenseRange(0, 4) below picks each of these five cases by index. The R8G8B8 case is the only one
// whose source has 3 bytes per pixel.
const ConvertCase CONVERT_CASES[] = {
    {TF_A8R8G8B8, TF_A8R8G8B8, false}, // word copy
    {TF_A8R8G8B8, TF_A8R8G8B8, true},  // with the next mip level
    {TF_R8G8B8, TF_A8R8G8B8, false},   // a 24-bit Targa into a texture
    {TF_A8R8G8B8, TF_R5G6B5, false},   {TF_R5G6B5, TF_A4R4G4B4, false},
};

void BM_Convert_Image_512(benchmark::State& state) {
    const ConvertCase& convert = CONVERT_CASES[state.range(0)];
    const int source_bytes = Get_Bytes_Per_Pixel(convert.source);
    const int bytes = Get_Bytes_Per_Pixel(convert.destination);
    std::vector<uint8_t> source(size_t(IMAGE) * IMAGE * source_bytes);
    // Truncating i * 7 to a byte gives varied bytes: 0, 7, 14, ..., 252, then 3, 10 and so on.
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = uint8_t(i * 7);
    }
    std::vector<uint8_t> out(size_t(IMAGE) * IMAGE * bytes);
    for (auto _ : state) {
        Convert_Image(out.data(), IMAGE, IMAGE, int(IMAGE * bytes), convert.destination,
                      source.data(), IMAGE, IMAGE, int(IMAGE * source_bytes), convert.source,
                      nullptr, 0, convert.next_level, NO_SHIFT);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(Texture_Format_Row(convert.source).Name) + " -> " +
                   Texture_Format_Row(convert.destination).Name +
                   (convert.next_level ? " + next level" : ""));
    // Throughput is counted in source bytes, for example 512 * 512 * 3 = 786432 for the R8G8B8
    // case, so it lines up with the memcpy run of the same size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_Convert_Image_512)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// memcpy of a 512x512 image's bytes at the source's size.
void BM_Memcpy_Image_512(benchmark::State& state) {
    // The arguments 2, 3 and 4 are bytes per pixel, matching the source sizes of the conversion
    // cases.
    const size_t size = size_t(IMAGE) * IMAGE * state.range(0);
    std::vector<uint8_t> source(size, 1), out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), size);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Memcpy_Image_512)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
