// Every model-file loader that sizes a list from the file, called directly on a small file whose
// outer chunk claims 2 GiB and whose counts claim more entries than the file could hold: no
// allocation made while it loads is larger than the file. The global allocation functions are
// replaced by counting ones; while counting, a request past a few megabytes is refused, as where
// memory is not overcommitted.

#include "anim_fixtures.h"
#include "engine/animation/compressed_anim.h"
#include "engine/animation/morph_anim.h"
#include "engine/animation/uncompressed_anim.h"
#include "engine/hierarchy/hierarchy_model_def.h"
#include "engine/hierarchy/htree.h"
#include "engine/lod/lod_hierarchy_def.h"
#include "engine/objects/attachment_model.h"
#include "engine/objects/object_group.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/files/memory_file.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/model/mesh_data.h"
#include "model_file_builder.h"
#include "shaderlib/mesh/shd_mesh_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// ---- Counting allocation ----

constexpr size_t REFUSED_SIZE = size_t{4} << 20;

std::atomic<bool> Counting{false};
std::atomic<size_t> Largest{0};

// Notes a request; false when it is refused.
bool Note(size_t size) {
    if (!Counting.load(std::memory_order_relaxed)) {
        return true;
    }
    size_t largest = Largest.load(std::memory_order_relaxed);
    while (size > largest && !Largest.compare_exchange_weak(largest, size)) {
    }
    return size <= REFUSED_SIZE;
}

void* Allocate(size_t size) noexcept {
    return Note(size) ? std::malloc(size != 0 ? size : 1) : nullptr;
}

void* Allocate(size_t size, std::align_val_t alignment) noexcept {
    if (!Note(size)) {
        return nullptr;
    }
    const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
    const size_t rounded = (std::max<size_t>(size, 1) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

template <typename... Alignment> void* Allocate_Or_Throw(size_t size, Alignment... alignment) {
    void* at = Allocate(size, alignment...);
    if (at == nullptr) {
        throw std::bad_alloc();
    }
    return at;
}

} // namespace

void* operator new(size_t size) {
    return Allocate_Or_Throw(size);
}
void* operator new[](size_t size) {
    return Allocate_Or_Throw(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return Allocate_Or_Throw(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return Allocate_Or_Throw(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, alignment);
}
void operator delete(void* at) noexcept {
    std::free(at);
}
void operator delete[](void* at) noexcept {
    std::free(at);
}
void operator delete(void* at, size_t) noexcept {
    std::free(at);
}
void operator delete[](void* at, size_t) noexcept {
    std::free(at);
}
void operator delete(void* at, const std::nothrow_t&) noexcept {
    std::free(at);
}
void operator delete[](void* at, const std::nothrow_t&) noexcept {
    std::free(at);
}
void operator delete(void* at, std::align_val_t) noexcept {
    std::free(at);
}
void operator delete[](void* at, std::align_val_t) noexcept {
    std::free(at);
}
void operator delete(void* at, size_t, std::align_val_t) noexcept {
    std::free(at);
}
void operator delete[](void* at, size_t, std::align_val_t) noexcept {
    std::free(at);
}
void operator delete(void* at, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(at);
}
void operator delete[](void* at, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(at);
}

namespace {

// ---- Cut files ----

using Bytes = std::vector<uint8_t>;
using model_file::Record;

// What the outer chunk claims (2 GiB less a byte, the most a length holds), what a cut chunk
// inside it claims, and the count a header claims where the loader takes the smaller of it and
// the room.
constexpr uint32_t OUTER_CLAIM = 0x7FFFFFFF;
constexpr uint32_t INNER_CLAIM = 0x7FFF0000;
constexpr uint32_t MANY = 0x80000000u;

// A chunk header claiming length bytes, then the bytes the file holds of its content.
Bytes Claiming(uint32_t id, uint32_t length, const Bytes& content) {
    return Record().U32(id).U32(length).Raw(content).Bytes;
}
Bytes Whole(uint32_t id, const Bytes& content) {
    return Claiming(id, static_cast<uint32_t>(content.size()), content);
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
Bytes Zeros(size_t count) {
    return Bytes(count, 0);
}
// A kilobyte in a chunk that no loader reads, so that the file is larger than the fixed-size
// parts a loader makes.
constexpr uint32_t FILLER_CHUNK = 0xFFFF;
Bytes Filler() {
    return Whole(FILLER_CHUNK, Zeros(1024));
}
// The file: the filler, then an outer chunk of id that claims 2 GiB and holds the chunks given.
Bytes Cut_File(uint32_t id, std::initializer_list<Bytes> chunks) {
    return Join(
        {Filler(), Claiming(id, OUTER_CLAIM | ChunkReaderClass::SUB_CHUNK_FLAG, Join(chunks))});
}

// Collections.
Bytes Collection_Header(uint32_t count) {
    return Whole(ObjectGroupDefClass::HEADER_CHUNK,
                 Record().U32(0x10000).Name("C", 16).U32(count).Raw(Zeros(8)).Bytes);
}

// Animations of the fixture's arm tree, uncompressed or compressed of a flavour.
Bytes Anim_Header(uint32_t id, uint16_t flavor) {
    return Whole(
        id, Record().U32(0x40000).Name("A", 16).Name("Arm", 16).U32(2).U16(30).U16(flavor).Bytes);
}
Bytes Uncompressed_Anim(const Bytes& channel) {
    return Cut_File(UncompressedAnimClass::ANIM_CHUNK,
                    {Anim_Header(UncompressedAnimClass::HEADER_CHUNK, 0), channel});
}
Bytes Compressed_Anim(uint16_t flavor, const Bytes& channel) {
    return Cut_File(CompressedAnimClass::ANIM_CHUNK,
                    {Anim_Header(CompressedAnimClass::HEADER_CHUNK, flavor), channel});
}
Bytes Morph_Anim(uint32_t channels, const Bytes& rest) {
    const Bytes header =
        Record().U32(0x10000).Name("M", 16).Name("Arm", 16).U32(2).F32(30.0f).U32(channels).Bytes;
    return Cut_File(MorphAnimClass::ANIM_CHUNK,
                    {Whole(MorphAnimClass::HEADER_CHUNK, header), rest});
}

// Meshes: the header with its counts, then the chunks given.
constexpr uint32_t MESH_CHUNK = 0x000;
constexpr uint32_t MESH_HEADER = 0x1F;
constexpr uint32_t MESH_MATERIAL_INFO = 0x28;
Bytes Mesh_Content(int32_t polygons, int32_t vertices, std::initializer_list<Bytes> chunks) {
    const Bytes header = Record()
                             .U32(0x40002)
                             .U32(0)
                             .Name("M", 16)
                             .Name("N", 16)
                             .U32(static_cast<uint32_t>(polygons))
                             .U32(static_cast<uint32_t>(vertices))
                             .Raw(Zeros(MeshShapeClass::HEADER_SIZE - 48))
                             .Bytes;
    Bytes content = Whole(MESH_HEADER, header);
    for (const Bytes& chunk : chunks) {
        content.insert(content.end(), chunk.begin(), chunk.end());
    }
    return content;
}
Bytes Mesh(int32_t polygons, int32_t vertices, std::initializer_list<Bytes> chunks) {
    return Cut_File(MESH_CHUNK, {Mesh_Content(polygons, vertices, chunks)});
}
// A mesh without geometry whose material info claims many of each list, and then the list's
// chunk, cut.
Bytes Mesh_List(uint32_t list_chunk) {
    return Mesh(0, 0,
                {Whole(MESH_MATERIAL_INFO, Record().U32(1).U32(MANY).U32(MANY).U32(MANY).Bytes),
                 Claiming(list_chunk, INNER_CLAIM, {})});
}

// A shader mesh part: its loader reads the first sub-chunk as the header, whatever the ids.
constexpr uint32_t SHADER_PART = 0xB02;
constexpr uint32_t SHADER_PART_HEADER = 0xB42;
Bytes Shader_Part_Header() {
    return Whole(SHADER_PART_HEADER, Record()
                                         .U32(ShdMeshPartClass::MAX_POLYGONS)
                                         .U32(ShdMeshPartClass::MAX_VERTICES)
                                         .Raw(Zeros(48))
                                         .Bytes);
}

// ---- Loaders ----

// Loads from the reader inside the outer chunk; the result does not matter.
using LoadCall = std::function<void(ChunkReaderClass&)>;

struct LoaderCase {
    const char* Name;
    Bytes File;
    // Makes the model (outside the counted call) and answers its load.
    std::function<LoadCall()> Prepare;
    // Loaded at the top level rather than inside the outer chunk.
    bool Top_Level = false;
};

template <typename Definition> LoadCall Load_Definition() {
    auto definition = std::make_shared<Definition>();
    return [definition](ChunkReaderClass& reader) { definition->Load(reader); };
}

// A reference-counted model; the arguments follow the reader.
template <typename Model, typename... Arguments>
std::function<LoadCall()> Load_Counted(Arguments... arguments) {
    return [arguments...] {
        std::shared_ptr<Model> model(new Model(), [](Model* m) { m->Release_Ref(); });
        return LoadCall(
            [model, arguments...](ChunkReaderClass& reader) { model->Load(reader, arguments...); });
    };
}

class ModelLoadersCutFileTest : public anim_fixtures::ModelFileTest {
protected:
    std::vector<LoaderCase> Cases() {
        const HTree* arm = Arm();
        return {
            {"collection names",
             Cut_File(ObjectGroupDefClass::MODEL_CHUNK, {Collection_Header(MANY)}),
             Load_Definition<ObjectGroupDefClass>},
            {"collection placeholder name",
             Cut_File(ObjectGroupDefClass::MODEL_CHUNK,
                      {Collection_Header(0),
                       Claiming(ObjectGroupDefClass::PLACEHOLDER_CHUNK, INNER_CLAIM,
                                Record().Raw(Zeros(52)).U32(INNER_CLAIM - 256).Bytes)}),
             Load_Definition<ObjectGroupDefClass>},
            {"collection snap points",
             Cut_File(ObjectGroupDefClass::MODEL_CHUNK,
                      {Collection_Header(0),
                       Claiming(ObjectGroupDefClass::SNAP_POINTS_CHUNK, INNER_CLAIM, {})}),
             Load_Definition<ObjectGroupDefClass>},
            {"attachment model",
             Cut_File(AttachmentModelDefClass::MODEL_CHUNK,
                      {Claiming(AttachmentModelDefClass::ATTACHMENTS_CHUNK, INNER_CLAIM,
                                Record().Name("Base", 32).U32(MANY).Bytes)}),
             Load_Definition<AttachmentModelDefClass>},
            {"hierarchical level of detail, levels",
             Cut_File(
                 LodHierarchyDefClass::MODEL_CHUNK,
                 {Whole(
                     LodHierarchyDefClass::HEADER_CHUNK,
                     Record().U32(0x10000).U32(0x02000000).Name("L", 16).Name("Arm", 16).Bytes)}),
             Load_Definition<LodHierarchyDefClass>},
            {"hierarchical model, nodes",
             Cut_File(HierarchyModelDefClass::MODEL_CHUNK,
                      {Whole(HierarchyModelDefClass::HEADER_CHUNK, Record()
                                                                       .U32(0x30000)
                                                                       .Name("H", 16)
                                                                       .Name("Arm", 16)
                                                                       .U16(0xFFFF)
                                                                       .U16(0)
                                                                       .Bytes)}),
             Load_Definition<HierarchyModelDefClass>},
            {"tree pivots",
             Cut_File(
                 HTree::TREE_CHUNK,
                 {Whole(HTree::HEADER_CHUNK,
                        Record().U32(0x30000).Name("T", 16).U32(0x02000000).Raw(Zeros(12)).Bytes)}),
             Load_Definition<HTree>},
            {"box tree",
             Cut_File(AABoxTreeClass::CHUNK_TREE,
                      {Whole(AABoxTreeClass::CHUNK_HEADER,
                             Record().U32(0x01000000).U32(0x10000000).Raw(Zeros(24)).Bytes)}),
             Load_Counted<AABoxTreeClass>()},
            {"uncompressed channel",
             Uncompressed_Anim(
                 Claiming(UncompressedAnimClass::CHANNEL_CHUNK, INNER_CLAIM,
                          Record().U16(0).U16(0xFFFF).U16(0x1FFF).U16(0).U16(0).U16(0).Bytes)),
             Load_Counted<UncompressedAnimClass>(arm)},
            {"uncompressed bit channel",
             Uncompressed_Anim(Claiming(UncompressedAnimClass::BIT_CHANNEL_CHUNK, INNER_CLAIM,
                                        Record().U16(0).U16(0xFFFF).U16(0).U16(0).U8(1).Bytes)),
             Load_Counted<UncompressedAnimClass>(arm)},
            {"time-coded channel",
             Compressed_Anim(CompressedAnimClass::TIME_CODED,
                             Claiming(CompressedAnimClass::CHANNEL_CHUNK, INNER_CLAIM,
                                      Record().U32(0x0FFF0000).U16(0).U8(1).U8(0).U32(0).Bytes)),
             Load_Counted<CompressedAnimClass>(arm)},
            {"adaptive delta channel",
             Compressed_Anim(CompressedAnimClass::ADAPTIVE_DELTA,
                             Claiming(CompressedAnimClass::CHANNEL_CHUNK, INNER_CLAIM,
                                      Record().U32(1).U16(0).U8(1).U8(0).F32(1.0f).Bytes)),
             Load_Counted<CompressedAnimClass>(arm)},
            {"time-coded bit channel",
             Compressed_Anim(CompressedAnimClass::TIME_CODED,
                             Claiming(CompressedAnimClass::BIT_CHANNEL_CHUNK, INNER_CLAIM,
                                      Record().U32(0x1FFF0000).U16(0).U8(0).U8(1).U32(0).Bytes)),
             Load_Counted<CompressedAnimClass>(arm)},
            {"morph channels", Morph_Anim(0x0FFF0000, {}), Load_Counted<MorphAnimClass>()},
            {"morph pose name",
             Morph_Anim(1,
                        Claiming(MorphAnimClass::CHANNEL_CHUNK, INNER_CLAIM,
                                 Claiming(MorphAnimClass::POSE_NAME_CHUNK, INNER_CLAIM - 8, {}))),
             Load_Counted<MorphAnimClass>()},
            {"mesh geometry", Mesh(0x400000, 0x10000, {}), Load_Counted<MeshDataClass>()},
            {"mesh shaders", Mesh_List(0x29), Load_Counted<MeshDataClass>()},
            {"mesh lighting materials", Mesh_List(0x2A), Load_Counted<MeshDataClass>()},
            {"mesh textures", Mesh_List(0x30), Load_Counted<MeshDataClass>()},
            {"shader mesh part", Cut_File(SHADER_PART, {Shader_Part_Header()}),
             Load_Counted<ShdMeshPartClass>()},
            // Called with the reader at the top level, past the filler: the file alone bounds.
            {"mesh geometry at the top level",
             Join({Filler(), Mesh_Content(0x400000, 0x10000, {})}), Load_Counted<MeshDataClass>(),
             true},
            {"shader mesh part at the top level", Join({Filler(), Shader_Part_Header()}),
             Load_Counted<ShdMeshPartClass>(), true},
        };
    }
};

TEST_F(ModelLoadersCutFileTest, NoAllocationIsLargerThanTheFile) {
    for (LoaderCase& c : Cases()) {
        MemoryFileClass file(c.File);
        ChunkReaderClass reader(&file);
        // Past the filler, into the outer chunk.
        ASSERT_TRUE(reader.Enter_Chunk() && reader.Leave_Chunk()) << c.Name;
        ASSERT_TRUE(c.Top_Level || reader.Enter_Chunk()) << c.Name;
        LoadCall load = c.Prepare();
        bool threw = false;
        Largest = 0;
        Counting = true;
        try {
            load(reader);
        } catch (...) {
            threw = true;
        }
        Counting = false;
        EXPECT_FALSE(threw) << c.Name;
        EXPECT_LE(Largest.load(), c.File.size()) << c.Name;
    }
}

// The replacement is the one in use (also under a sanitizer): a request is seen.
TEST(CountingAllocation, SeesRequests) {
    Largest = 0;
    Counting = true;
    void* at = ::operator new(333);
    Counting = false;
    ::operator delete(at);
    EXPECT_EQ(Largest.load(), 333u);
}

} // namespace
