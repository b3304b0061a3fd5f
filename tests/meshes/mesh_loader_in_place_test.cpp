// Mesh chunks the file's read-ahead block holds are walked in place: wherever the block ends
// (before the mesh, inside any of its chunks, after it), a mesh loads as it does chunk by chunk
// from a file without that block, with the same result and the reader left at the same place.

#include "device/state/shader_bits.h"
#include "foundation/files/read_ahead_file.h"
#include "mesh_model_fixture.h"
#include "meshes/lighting_material.h"
#include "meshes/mappers/uv_mapper.h"
#include "support/temp_dir.h"

#include <limits>
#include <sstream>

using namespace meshmodel;

namespace {

// Chunk id written straight after the mesh chunk. `Load` checks that it is the next chunk, which
// proves the load left the reader at the mesh chunk's end and not inside or past it.
constexpr uint32_t SENTINEL = 0x7E57;
// A quiet NaN placed in a position or a normal so that the value is not finite.
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

// An unset per-vertex material prints as "-", so a null entry stays visible as its own token in
// the compared text.
std::string Name_Of_Material(const LightingMaterialClass* material) {
    return material != nullptr ? material->Get_Name() : "-";
}

// Everything a load sets in a material set, element by element.
void Describe_Set(std::ostream& out, const MeshMaterialSetClass& set, int32_t polygons,
                  int32_t vertices) {
    // Every pass up to MAX_PASSES and every stage up to MAX_STAGES is described, not only
    // `Get_Pass_Count()` of them. State left in passes beyond the count must therefore match too.
    out << "passes " << set.Get_Pass_Count() << " uv arrays " << set.Get_UV_Array_Count() << "\n";
    for (int pass = 0; pass < MeshMaterialSetClass::MAX_PASSES; ++pass) {
        out << "pass " << pass << " diffuse " << set.Get_Diffuse_Source(pass) << "\n materials";
        // Materials are listed per vertex, while shaders and textures are listed per polygon,
        // following the loop bounds passed in by the caller.
        for (int32_t v = 0; v < vertices; ++v) {
            out << ' ' << Name_Of_Material(set.Peek_Material(v, pass));
        }
        out << "\n shaders";
        for (int32_t p = 0; p < polygons; ++p) {
            out << ' ' << set.Get_Shader(p, pass).Get_Bits();
        }
        for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
            out << "\n stage " << stage << " textures";
            for (int32_t p = 0; p < polygons; ++p) {
                out << ' ' << Name_Of(set.Peek_Texture(p, pass, stage));
            }
            out << " uv " << set.Get_UV_Array_Index(pass, stage);
        }
        out << "\n";
    }
    // Each UV array is printed as x,y pairs, one line per array, in index order. Two loads that
    // share arrays differently across stages still differ through the per-stage indices printed
    // above.
    for (int32_t i = 0; i < set.Get_UV_Array_Count(); ++i) {
        const SharedUVArrayClass* uv = set.Peek_UV_Array(i);
        for (int32_t v = 0; v < uv->Get_Count(); ++v) {
            out << uv->Get_Array()[v].x << ',' << uv->Get_Array()[v].y << ' ';
        }
        out << "\n";
    }
    // Only colour arrays 0 and 1 are looked up. An absent array prints no line at all, so a
    // missing array and an empty one describe differently.
    for (int index = 0; index < 2; ++index) {
        if (const SharedColorArrayClass* colors = set.Peek_Color_Array(index)) {
            out << "colors " << index;
            for (int32_t v = 0; v < colors->Get_Count(); ++v) {
                out << ' ' << colors->Get_Array()[v];
            }
            out << "\n";
        }
    }
}

// The geometry's arrays as loaded.
void Describe_Geometry(std::ostream& out, const MeshDataClass& model) {
    const int32_t vertices = model.Get_Vertex_Count();
    // Prints the label, then one x,y,z triple per vertex. A null array prints just the label, so
    // for example "normals\n" means no normals were loaded.
    const auto triples = [&out, vertices](const char* what, const Float3Class* v) {
        out << what;
        for (int32_t i = 0; v != nullptr && i < vertices; ++i) {
            out << ' ' << v[i].x << ',' << v[i].y << ',' << v[i].z;
        }
        out << "\n";
    };
    triples("positions", model.Get_Vertices());
    triples("normals", model.Peek_Vertex_Normals());
    out << "triangles";
    const TriIndexStruct* tris = model.Get_Polygons();
    const uint8_t* types = model.Get_Surface_Types();
    // Each triangle prints as its three indices, then '/', then the surface type at the same
    // index, so the triangle and type arrays are compared together.
    for (int32_t p = 0; tris != nullptr && p < model.Get_Polygon_Count(); ++p) {
        out << ' ' << tris[p].I[0] << ',' << tris[p].I[1] << ',' << tris[p].I[2] << '/'
            << int(types[p]);
    }
    out << "\n";
}

// The list's lighting materials, all they hold.
void Describe_Materials(std::ostream& out, const MaterialListClass& list) {
    for (int i = 0; i < list.Material_Count(); ++i) {
        const LightingMaterialClass* m = list.Peek_Material(i);
        const auto color = [&out](const Float3Class& c) {
            out << ' ' << c.x << ',' << c.y << ',' << c.z;
        };
        out << "material " << m->Get_Name() << " flags " << m->Get_Flags();
        color(m->Get_Ambient_Color());
        color(m->Get_Diffuse_Color());
        color(m->Get_Specular_Color());
        color(m->Get_Emissive_Color());
        out << ' ' << m->Get_Diffuse_Alpha() << ' ' << m->Get_Power();
        // Only stages 0 and 1 are checked for a mapper. A stage without one adds nothing to the
        // line.
        for (int stage = 0; stage < 2; ++stage) {
            // A fresh matrix for each stage, so a value computed for stage 0 cannot appear under
            // stage 1.
            Mat44Class uv;
            if (UVMapperClass* mapper = m->Peek_Mapper(stage)) {
                mapper->Compute_UV_Matrix(uv);
                // Only uv[0].x of the computed matrix enters the text, enough to tell mappers
                // built from different arguments apart in these rows.
                out << " mapper " << stage << ' ' << uv[0].x;
            }
        }
        out << "\n";
    }
}

// What one load produced. A Result of -1 with an empty Model means no chunk could be entered at
// the reader's position.
struct Loaded {
    int32_t Result = -1;
    std::string Model;
    uint64_t Offset = 0; // of the reader when the load returned
    bool Sentinel_Follows = false;
};

// Loads the mesh chunk at the reader's position and describes what the load left.
Loaded Load(ChunkReaderClass& reader) {
    // The order matters. Enter the mesh chunk, load, take the offset, describe, release the model,
    // leave the chunk, then probe for the sentinel.
    Loaded loaded;
    if (!reader.Enter_Chunk()) {
        return loaded;
    }
    auto* model = new MeshDataClass();
    // The loader's own return code; rows that end in a format error compare it between the two
    // readers.
    loaded.Result = model->Load(reader);
    // Taken before `Leave_Chunk`, so it records where the loader itself stopped inside the chunk
    // rather than the chunk's end, which `Leave_Chunk` would reach either way.
    loaded.Offset = reader.Get_Offset();
    std::ostringstream out;
    out << model->Get_Polygon_Count() << " polygons " << model->Get_Vertex_Count()
        << " vertices flags " << model->Get_Flags() << " sort " << int(model->Get_Sort_Level())
        << "\n";
    Describe_Geometry(out, *model);
    Describe_Set(out, model->Peek_Default_Set(), model->Get_Polygon_Count(),
                 model->Get_Vertex_Count());
    if (const MeshMaterialSetClass* alternate = model->Peek_Alternate_Set()) {
        out << "alternate\n";
        Describe_Set(out, *alternate, model->Get_Polygon_Count(), model->Get_Vertex_Count());
    }
    out << "list " << model->Peek_Material_List()->Material_Count() << ' '
        << model->Peek_Material_List()->Texture_Count() << "\n";
    Describe_Materials(out, *model->Peek_Material_List());
    loaded.Model = out.str();
    // The model is created with new and dropped through its reference count once its description
    // has been built.
    model->Release_Ref();
    reader.Leave_Chunk();
    // `Get_Chunk_Id` is read only when `Enter_Chunk` succeeded. A reader that ran past the
    // sentinel, or stopped short of the mesh's end, yields false.
    loaded.Sentinel_Follows = reader.Enter_Chunk() && reader.Get_Chunk_Id() == SENTINEL;
    return loaded;
}

// A chunk header whose length passes the end of its parent.
Bytes Cut_Header(uint32_t id) {
    // Only the id's low byte is stored, so ids must be below 256. The header claims 0xF0 payload
    // bytes, but only four follow, so when it is placed last in a parent it runs past that
    // parent's end.
    return Bytes{uint8_t(id), 0, 0, 0, 0xF0, 0, 0, 0, 1, 2, 3, 4};
}

// An empty subclass so both tests use the `MeshModelTest` fixture under their own suite name.
class MeshLoaderInPlaceTest : public MeshModelTest {};

TEST_F(MeshLoaderInPlaceTest, AMeshLoadsAlikeWhereverTheReadAheadBlockEnds) {
    const MaterialDesc second{"second"};
    // Each row gives the mesh header's Attributes and what is written after the quad's geometry
    // inside the mesh chunk.
    const struct {
        const char* What;
        uint32_t Attributes;
        std::function<void(ModelWriter&)> Body; // after the quad's geometry
    } rows[] = {
        {"a textured quad", 0,
         [](ModelWriter& w) {
             w.Material_Info(1, 1, 1, 1);
             w.Shaders({Textured()});
             w.Materials({MaterialDesc{}});
             w.Textures({"stone.tga"});
             Textured_Pass(w);
         }},
        {"per-element passes, colours, a second stage and the secondary set", 0,
         [&](ModelWriter& w) {
             w.Data(0x05, Pairs(UV_A));
             w.Data(0x0D, Colors({0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10}));
             w.Material_Info(2, 2, 2, 2);
             w.Shaders({Textured(), ShaderDesc{}});
             w.Materials({MaterialDesc{}, second});
             w.Textures({"a.tga", "b.tga"});
             w.Data(0x77, Bytes(5, 1)); // unknown
             w.Pass([&] {
                 w.Data(0x39, U32s({0, 1, 1, 0}));
                 w.Data(0x3A, U32s({1, 0}));
                 w.Data(0x3B, Colors({1, 2, 3, 4}));
                 w.Data(0x39, U32s({1})); // into the secondary set
                 w.Stage([&] {
                     w.Data(0x49, U32s({1, 0}));
                     w.Data(0x4A, Pairs(UV_A));
                     w.Data(0x4B, Bytes(24, 0));
                 });
                 w.Stage([&] {
                     w.Data(0x77, Bytes(3, 0));
                     w.Data(0x49, U32s({0}));
                     w.Data(0x05, Pairs({{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
                 });
             });
             w.Pass([&] {
                 w.Data(0x3C, Colors({5, 6, 7, 8}));
                 w.Data(0x3A, U32s({0}));
             });
         }},
        {"the selected prelit variant among others", 0x04000000 | 0x02000000,
         [&](ModelWriter& w) {
             w.Chunk(0x24, [&] {
                 w.Material_Info(1, 1, 0, 0);
                 w.Materials({MaterialDesc{}});
             });
             w.Chunk(0x25, [&] {
                 w.Material_Info(1, 2, 1, 1);
                 w.Shaders({Textured()});
                 w.Materials({second, MaterialDesc{}});
                 w.Textures({"lit.tga"});
                 Textured_Pass(w);
             });
         }},
        {"sub-chunks cut by their parent's end", 0,
         [&](ModelWriter& w) {
             w.Material_Info(2, 1, 1, 1);
             w.Shaders({Textured()});
             w.Materials({MaterialDesc{}});
             w.Textures({"stone.tga"});
             w.Pass([&] {
                 w.Stage([&] {
                     w.Data(0x49, U32s({0}));
                     // Each `Cut_Header` here is the last thing in its parent: inside a stage,
                     // inside a pass, and inside the mesh chunk itself.
                     w.Raw(Cut_Header(0x4A));
                 });
                 w.Data(0x3A, U32s({0}));
                 w.Raw(Cut_Header(0x39));
             });
             w.Pass([&] { w.Data(0x3A, U32s({0})); });
             w.Raw(Cut_Header(0x38));
         }},
        {"a stage's error ends the reading", 0,
         [&](ModelWriter& w) {
             w.Material_Info(1, 0, 1, 0);
             w.Shaders({ShaderDesc{}});
             w.Pass([&] {
                 w.Data(0x3A, U32s({0}));
                 w.Stage([&] {
                     w.Data(0x4A, Pairs(UV_A));
                     w.Data(0x4B, Bytes(12, 0));
                     w.Data(0x49, U32s({0}));
                 });
                 w.Data(0x3B, Colors({1, 2, 3, 4}));
             });
             // Written after the error so a reading that went on would take it up; the description
             // then shows whether both readers stopped at the same place.
             w.Material_Info(3, 0, 0, 0);
         }},
        {"normals, one not finite, and vertex records cut by the chunk's end", 0,
         [&](ModelWriter& w) {
             w.Data(0x03, meshtest::Triples({{0, 0, 1}, {NAN_F, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
             // 29 bytes: two full 12-byte records and a 5-byte remainder cut by the chunk's end.
             w.Data(0x02, Bytes(2 * 12 + 5, 0x3F));
             w.Material_Info(3, 0, 0, 0);
         }},
        {"a position not finite ends the reading", 0,
         [&](ModelWriter& w) {
             w.Data(0x02, meshtest::Triples({{5, 6, 7}, {8, NAN_F, 9}, {1, 1, 1}, {2, 2, 2}}));
             w.Material_Info(3, 0, 0, 0);
         }},
        {"a triangle naming a vertex past the array ends the reading", 0,
         [&](ModelWriter& w) {
             // Vertex 4 in the second triangle is the one past the array.
             w.Raw(meshtest::Triangles_Chunk({Tri{{3, 2, 1}, 7}, Tri{{0, 4, 1}, 9}}));
             w.Material_Info(3, 0, 0, 0);
         }},
        {"triangle records cut by the chunk's end", 0,
         [&](ModelWriter& w) {
             Bytes cut = meshtest::Triangles_Chunk({Tri{{1, 2, 3}, 5}, Tri{{3, 1, 0}, 6}});
             // The first 8 bytes, dropped on the next line, are the chunk's header. Of the payload
             // only 32 + 20 bytes remain, so it ends partway into the records.
             cut.resize(8 + 32 + 20);
             w.Data(0x20, Bytes(cut.begin() + 8, cut.end()));
             w.Material_Info(3, 0, 0, 0);
         }},
        {"lighting materials with mappers, and sub-chunks cut by their parent's end", 0,
         [&](ModelWriter& w) {
             w.Material_Info(1, 3, 0, 0);
             w.Chunk(0x2A, [&] {
                 w.Chunk(0x2B, [&] {
                     w.Text(0x2C, "mapped");
                     Bytes info(32, 0);
                     ByteOrder::Put_U32(info.data(), (6u << 16) | (6u << 8) | 1u);
                     info[8] = 200;
                     ByteOrder::Put_Float(info.data() + 20, 4.0f);
                     ByteOrder::Put_Float(info.data() + 24, 0.5f);
                     w.Data(0x2D, info);
                     // The chunk runs on past its NUL with one more byte.
                     w.Data(0x2E, Bytes{'U', 'S', 'c', 'a', 'l', 'e', '=', '3', 0, 'x'});
                     // This chunk has no NUL at all.
                     w.Data(0x2F, Bytes{'U', 'S', 'c', 'a', 'l', 'e', '=', '2'});
                     w.Data(0x77, Bytes(3, 0));
                 });
                 w.Chunk(0x2B, [&] {
                     w.Text(0x2C, "cut");
                     w.Raw(Cut_Header(0x2D));
                 });
                 // A 300-byte name with no NUL in the chunk.
                 w.Chunk(0x2B, [&] { w.Data(0x2C, Bytes(300, 'n')); });
                 w.Raw(Cut_Header(0x2B));
             });
             w.Materials({second});
         }},
        {"a lighting material's short info ends the reading", 0,
         [&](ModelWriter& w) {
             w.Material_Info(1, 2, 0, 0);
             w.Chunk(0x2A, [&] {
                 w.Chunk(0x2B, [&] { w.Text(0x2C, "kept"); });
                 w.Chunk(0x2B, [&] {
                     w.Text(0x2C, "short");
                     // 20 bytes, short of the 32 the mapped material's info carries above.
                     w.Data(0x2D, Bytes(20, 0));
                 });
             });
             w.Material_Info(3, 0, 0, 0);
         }},
        {"shader records short of the count", 0,
         [&](ModelWriter& w) {
             // Two shader records are promised but only one is written.
             w.Material_Info(1, 0, 2, 0);
             w.Shaders({Textured()});
             w.Material_Info(2, 0, 0, 0);
         }},
        {"a material info too short", 0,
         [&](ModelWriter& w) {
             // Only three words, written by hand rather than through `Material_Info`.
             w.Data(0x28, U32s({2, 0, 0}));
             w.Material_Info(3, 0, 0, 0);
         }},
    };
    const vn::test::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        // Each row starts from a fresh quad; only Attributes comes from the row.
        MeshDesc quad = Quad();
        quad.Attributes = row.Attributes;
        ModelWriter writer;
        // The mesh sits in a chunk with id 0, with the sentinel chunk right after it. Both are
        // part of `mesh`, so the in-place sweep also covers the sentinel.
        writer.Chunk(0, [&] {
            writer.Geometry(quad);
            row.Body(writer);
        });
        writer.Data(SENTINEL, Bytes(4, 0));
        const Bytes mesh = writer.Bytes_Written();

        MemoryFileClass memory(mesh);
        ChunkReaderClass by_chunk(&memory);
        // The reference: the same bytes read chunk by chunk from memory, with no read-ahead block
        // involved.
        const Loaded expected = Load(by_chunk);
        // The reference itself must end exactly at the mesh's end, otherwise the comparisons below
        // would prove nothing.
        ASSERT_TRUE(expected.Sentinel_Follows);

        // The mesh after a lead of LEAD bytes, read on from its start with the block ending
        // ends bytes into it.
        constexpr int32_t LEAD = READ_AHEAD_DEFAULT_SIZE;
        // LEAD zero bytes come first, so the mesh starts at offset LEAD in the file.
        Bytes file_bytes(LEAD, 0);
        file_bytes.insert(file_bytes.end(), mesh.begin(), mesh.end());
        const std::string path =
            dir.Write("mesh.bin", std::string(file_bytes.begin(), file_bytes.end()));
        // ends runs from 0, where the block ends just before the mesh, to mesh.size(), where the
        // block holds the whole mesh and the sentinel.
        for (int32_t ends = 0; ends <= static_cast<int32_t>(mesh.size()); ++ends) {
            SCOPED_TRACE(ends);
            ReadAheadFileClass file(path.c_str());
            ASSERT_EQ(file.Open(FileClass::READ), 1);
            // Seek to `ends`, then read LEAD - ends bytes, leaving the file at the mesh's start.
            // With ends = 10, the seek goes to 10, 10 bytes short of LEAD are read, and the
            // assertion requires the mesh's first 10 bytes still buffered.
            file.Seek(ends, FileClass::SEEK_FROM_START);
            Bytes lead(static_cast<size_t>(LEAD - ends));
            ASSERT_EQ(file.Read(lead.data(), static_cast<int32_t>(lead.size())),
                      static_cast<int32_t>(lead.size()));
            ASSERT_EQ(file.Get_Buffered_Bytes(), ends);
            ChunkReaderClass in_place(&file);
            const Loaded loaded = Load(in_place);
            EXPECT_EQ(loaded.Result, expected.Result);
            EXPECT_EQ(loaded.Model, expected.Model);
            EXPECT_EQ(loaded.Offset, expected.Offset);
            EXPECT_TRUE(loaded.Sentinel_Follows);
            // Stops this row at the first differing description so one fault is reported once, not
            // for every later ending.
            if (loaded.Model != expected.Model) {
                break;
            }
        }
    }
}

// Near the reader's depth limit a mesh loads as it does chunk by chunk: no chunk past the limit
// is read, in place or not (a stage's coordinates lie three levels below the mesh).
TEST_F(MeshLoaderInPlaceTest, AMeshNearTheDepthLimitLoadsAlike) {
    const vn::test::TempDir dir;
    // Depths around the reader's depth limit, so the stage coordinates three levels below the mesh
    // fall on either side of it.
    for (const uint32_t depth : {250u, 251u, 252u, 253u, 254u, 255u}) {
        SCOPED_TRACE(depth);
        ModelWriter writer;
        writer.Chunk(0, [&] {
            writer.Geometry(Quad());
            writer.Material_Info(1, 0, 1, 0);
            writer.Shaders({Textured()});
            writer.Pass([&] {
                writer.Data(0x3A, U32s({0}));
                writer.Stage([&] { writer.Data(0x4A, Pairs(UV_A)); });
            });
        });
        writer.Data(SENTINEL, Bytes(4, 0));
        Bytes bytes = writer.Bytes_Written();
        // Each pass wraps everything written so far in one more 0x99 chunk, so the mesh chunk lies
        // `depth` levels down.
        for (uint32_t level = 0; level < depth; ++level) {
            bytes = meshtest::Chunk(0x99, bytes, true);
        }
        const std::string path = dir.Write("deep.bin", std::string(bytes.begin(), bytes.end()));
        MemoryFileClass memory(bytes);
        ReadAheadFileClass read_ahead(path.c_str());
        ASSERT_EQ(read_ahead.Open(FileClass::READ), 1);
        Loaded loaded[2];
        // The same bytes are read through memory, index 0 as the reference, and through the
        // read-ahead file, index 1 as the one compared.
        FileClass* files[2] = {&memory, &read_ahead};
        for (int i = 0; i < 2; ++i) {
            ChunkReaderClass reader(files[i]);
            // The wrappers are entered first so that `Load` starts at the mesh chunk with the
            // reader already `depth` levels deep.
            for (uint32_t level = 0; level < depth; ++level) {
                ASSERT_TRUE(reader.Enter_Chunk());
            }
            loaded[i] = Load(reader);
        }
        EXPECT_EQ(loaded[1].Result, loaded[0].Result);
        EXPECT_EQ(loaded[1].Model, loaded[0].Model);
        EXPECT_EQ(loaded[1].Offset, loaded[0].Offset);
        EXPECT_TRUE(loaded[1].Sentinel_Follows);
    }
}

} // namespace
