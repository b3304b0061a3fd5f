/*
 * Each writer helper appends one composite record to a Builder as an outer chunk around a header
 * chunk and per-entry chunks, then returns the Builder so calls chain. Optional arguments let the
 * stored count differ from the entries passed or add chunks only when given. Load_From and Save_To
 * run a definition's Load or Save over an in-memory file, so a test can write bytes with these
 * helpers, load them, save them and compare. Solid writes the chunk that SolidLoader reads back
 * into a SolidPrototype, whose Create hands out SolidObject instances that count their Render and
 * Scale calls.
 */
#pragma once
// Model-file records of the composite model kinds (distance and hierarchical level of detail,
// collections, attachments, null objects), written with the project's chunk writer, and a test
// model kind with a chosen polygon count and bounding sphere.

#include "engine/assets/asset_loader.h"
#include "engine/objects/render_object_base.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "model_file_builder.h"

#include <cfloat>
#include <string>
#include <vector>

namespace lod_files {

using model_file::Builder;
using model_file::Record;

// Writes a single chunk of sixteen zero bytes followed by the name in a 32-byte zero-padded field,
// 48 bytes in all.
inline Builder& Null(Builder& file, const std::string& name) {
    return file.Chunk(0x750, Record().Raw(std::vector<uint8_t>(16, 0)).Name(name, 32).Bytes);
}

// One model of a distance level of detail; Distance_Lod writes Min before Max without checking
// their order.
struct DistanceSpec {
    std::string Name;
    float Min;
    float Max;
};

// A count of zero or more replaces models.size() in the header, so the header can disagree with
// the number of model chunks that follow; two models with count 5 write 5 and two model chunks.
// The field is 16 bits, so 65536 is stored as 0.
inline Builder& Distance_Lod(Builder& file, const std::string& name,
                             const std::vector<DistanceSpec>& models, int count = -1) {
    file.Begin(0x400);
    file.Chunk(0x401, Record()
                          .U32(0x10000)
                          .Name(name, 16)
                          .U16(uint16_t(count >= 0 ? count : int(models.size())))
                          .U16(0)
                          .Bytes);
    // Each model gets its own chunk in the order given; its name field is 32 bytes, so a longer
    // name loses its tail and has no terminator.
    for (const DistanceSpec& m : models) {
        file.Chunk(0x402, Record().Name(m.Name, 32).F32(m.Min).F32(m.Max).Bytes);
    }
    return file.End();
}

// One level of a hierarchical level of detail; a MaxScreenSize left at its default is written as
// FLT_MAX.
struct LevelSpec {
    float MaxScreenSize = FLT_MAX;
    std::vector<std::pair<uint32_t, std::string>> Models; // bone, name
};

// Writes one level as an outer chunk of the given id, holding a header chunk with the model count
// and MaxScreenSize, then one chunk per model with its bone and 32-byte name. HLod uses it for
// levels, aggregates and proxies, which differ only in the outer id.
inline void Level_Records(Builder& file, uint32_t id, const LevelSpec& level) {
    file.Begin(id);
    file.Chunk(0x703, Record().U32(uint32_t(level.Models.size())).F32(level.MaxScreenSize).Bytes);
    for (const auto& [bone, name] : level.Models) {
        file.Chunk(0x704, Record().U32(bone).Name(name, 32).Bytes);
    }
    file.End();
}

// The header records levels.size() only, so aggregates and proxies are not counted there; each is
// written only when its pointer is non-null, after all levels, aggregates before proxies.
inline Builder& HLod(Builder& file, const std::string& name, const std::string& tree,
                     const std::vector<LevelSpec>& levels, const LevelSpec* aggregates = nullptr,
                     const LevelSpec* proxies = nullptr) {
    file.Begin(0x700);
    file.Chunk(
        0x701,
        Record().U32(0x10000).U32(uint32_t(levels.size())).Name(name, 16).Name(tree, 16).Bytes);
    for (const LevelSpec& level : levels) {
        Level_Records(file, 0x702, level);
    }
    if (aggregates != nullptr) {
        Level_Records(file, 0x705, *aggregates);
    }
    if (proxies != nullptr) {
        Level_Records(file, 0x706, *proxies);
    }
    return file.End();
}

// Collection writes the twelve Columns floats in array order and no other transform data for a
// placeholder.
struct PlaceholderSpec {
    std::string Name;
    float Columns[12];
};

// Unlike the fixed-width fields elsewhere, each model name takes name.size() + 1 bytes, so it is
// written with exactly one terminating zero and an empty name becomes a single zero byte.
inline Builder& Collection(Builder& file, const std::string& name,
                           const std::vector<std::string>& models,
                           const std::vector<PlaceholderSpec>& placeholders = {},
                           const std::vector<float>& snap_points = {}) {
    file.Begin(0x420);
    file.Chunk(0x421,
               Record().U32(0).Name(name, 16).U32(uint32_t(models.size())).U32(0).U32(0).Bytes);
    for (const std::string& model : models) {
        file.Chunk(0x422, Record().Name(model, model.size() + 1).Bytes);
    }
    for (const PlaceholderSpec& p : placeholders) {
        Record r;
        r.U32(0);
        for (float v : p.Columns) {
            r.F32(v);
        }
        // The placeholder name is stored as its length and then exactly that many bytes, with no
        // terminator; "Hat" gives 4 + 48 + 4 + 3 = 59 bytes of chunk content.
        r.U32(uint32_t(p.Name.size())).Name(p.Name, p.Name.size());
        file.Chunk(0x423, r.Bytes);
    }
    // With no snap points the chunk is left out rather than written empty; the floats go in flat,
    // without a count.
    if (!snap_points.empty()) {
        Record r;
        for (float v : snap_points) {
            r.F32(v);
        }
        file.Chunk(0x440, r.Bytes);
    }
    return file.End();
}

// All attachments share one chunk: the 32-byte base name, the record count, then each model and
// bone name in 32-byte fields. class_id and attributes go into a final chunk padded with three
// zero words.
inline Builder& Attachment(Builder& file, const std::string& name, const std::string& base,
                           const std::vector<std::pair<std::string, std::string>>& records,
                           uint32_t class_id = 25, uint32_t attributes = 0) {
    file.Begin(0x600);
    file.Chunk(0x601, Record().U32(0x10003).Name(name, 16).Bytes);
    Record list;
    list.Name(base, 32).U32(uint32_t(records.size()));
    for (const auto& [model, bone] : records) {
        list.Name(model, 32).Name(bone, 32);
    }
    file.Chunk(0x602, list.Bytes);
    file.Chunk(0x604, Record().U32(class_id).U32(attributes).U32(0).U32(0).U32(0).Bytes);
    return file.End();
}

// Loads a definition from the first chunk of the bytes: its answer, or -1 without a chunk.
template <typename Definition>
int Load_From(Definition& definition, const std::vector<uint8_t>& bytes) {
    MemoryFileClass in(bytes);
    ChunkReaderClass reader(&in);
    // Enter_Chunk puts the reader inside the first chunk, so Load sees that chunk's contents
    // rather than its header.
    return reader.Enter_Chunk() ? definition.Load(reader) : -1;
}

// What the definition saves; empty when saving fails.
template <typename Definition> std::vector<uint8_t> Save_To(const Definition& definition) {
    MemoryFileClass out;
    ChunkWriterClass writer(&out);
    // Only a Save result of 0 counts as success; any other value discards whatever bytes were
    // written.
    return definition.Save(writer) == 0 ? out.Get_Bytes() : std::vector<uint8_t>();
}

// A drawn model with a polygon count and a sphere of the given radius at its origin.
class SolidObject : public RenderObjectClass {
public:
    SolidObject(const std::string& name, int polygons, float radius)
        : Name(name), Polygons(polygons), Radius(radius) {}
    // The copy takes every field, including Render_Count and Scale_Count, so a clone starts with
    // the source's counts.
    RenderObjectClass* Clone() const override { return new SolidObject(*this); }
    int Get_Class_Id() const override { return 0; }
    const char* Get_Name() const override { return Name.c_str(); }
    int Get_Polygon_Count() const override { return Polygons; }
    // Both bounds are centred at the origin and follow Radius, so a Scale call changes both.
    void Get_Local_Bounding_Sphere(BallClass& out) const override {
        out = BallClass(Float3Class(0, 0, 0), Radius);
    }
    void Get_Local_Bounding_Box(CenterBoxClass& out) const override {
        out = CenterBoxClass(Float3Class(0, 0, 0), Float3Class(Radius, Radius, Radius));
    }
    void Render(RenderContextClass& /*context*/) override { ++Render_Count; }
    // Scale(2) on a radius of 1.5 makes both bounds report 3, and Scale_Count shows the call
    // reached this object.
    void Scale(float factor) override {
        Radius *= factor;
        ++Scale_Count;
    }

    std::string Name;
    int Polygons;
    float Radius;
    int Render_Count = 0;
    int Scale_Count = 0;
};

// Chunk 0x5100: name[32], u32 polygons, float radius.
class SolidPrototype : public AssetPrototypeClass {
public:
    SolidPrototype(std::string name, int polygons, float radius)
        : Name(std::move(name)), Polygons(polygons), Radius(radius) {}
    const char* Get_Name() const override { return Name.c_str(); }
    int Get_Class_Id() const override { return 0; }
    // Every call allocates a new SolidObject with new from the stored name, count and radius.
    RenderObjectClass* Create() override { return new SolidObject(Name, Polygons, Radius); }

private:
    std::string Name;
    int Polygons;
    float Radius;
};

// Reads the 40-byte record that Solid writes: 32 bytes of name, then eight bytes holding the
// polygon count and the radius.
class SolidLoader : public AssetLoaderClass {
public:
    static constexpr uint32_t CHUNK = 0x5100;
    uint32_t Chunk_Id() const override { return CHUNK; }
    AssetPrototypeClass* Load(ChunkReaderClass& reader) override {
        // The 33rd byte stays zero, so a name filling all 32 bytes still ends in a terminator when
        // passed on as a C string.
        char name[33] = {};
        uint8_t rest[8];
        // A short read of either part returns nullptr rather than a prototype built from partial
        // data.
        if (reader.Read(name, 32) != 32 || reader.Read(rest, 8) != 8) {
            return nullptr;
        }
        // The count comes from the first four bytes of rest and the radius from the last four.
        return new SolidPrototype(name, int(ByteOrder::Get_U32(rest)),
                                  ByteOrder::Get_Float(rest + 4));
    }
};

inline Builder& Solid(Builder& file, const std::string& name, uint32_t polygons, float radius) {
    return file.Chunk(SolidLoader::CHUNK, Record().Name(name, 32).U32(polygons).F32(radius).Bytes);
}

} // namespace lod_files
