#pragma once
// Mesh model files written with the chunk writer for the model-data and loader tests and the
// loading benchmark: the mesh header and geometry, material info, shader records, lighting
// materials, textures, material passes with their stages, legacy materials and prelit variants.

#include "device/textures/texture.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "mesh_test_support.h"
#include "meshes/model/material_list.h"
#include "meshes/model/mesh_data.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace meshmodel {

using meshtest::Bytes;
using meshtest::MeshDesc;
using meshtest::Tri;
using meshtest::Triples;

// A 16-byte shader record (the fields the loader reads).
struct ShaderDesc {
    uint8_t Depth_Compare = 3;
    uint8_t Depth_Write = 1;
    uint8_t Dst_Blend = 0;
    uint8_t Pri_Gradient = 1;
    uint8_t Sec_Gradient = 0;
    uint8_t Src_Blend = 1;
    uint8_t Texturing = 0;
    uint8_t Detail_Color = 0;
    uint8_t Detail_Alpha = 0;
    uint8_t Alpha_Test = 0;
};

struct MaterialDesc {
    std::string Name = "material";
    uint8_t Ambient[3] = {0, 0, 0};
    uint8_t Diffuse[3] = {255, 255, 255};
    uint8_t Emissive[3] = {0, 0, 0};
    float Opacity = 1.0f;
};

inline Bytes U32s(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) {
        test_bytes::Put32(out, v);
    }
    return out;
}

inline Bytes U32s(const std::vector<uint32_t>& values) {
    Bytes out;
    for (uint32_t v : values) {
        test_bytes::Put32(out, v);
    }
    return out;
}

inline Bytes Pairs(const std::vector<Float2Class>& uv) {
    Bytes out;
    for (const Float2Class& p : uv) {
        test_bytes::Put_Float(out, p.x);
        test_bytes::Put_Float(out, p.y);
    }
    return out;
}

inline Bytes Colors(const std::vector<uint32_t>& rgba) {
    Bytes out;
    for (uint32_t c : rgba) {
        // 0xRRGGBBAA written red first.
        out.push_back(static_cast<uint8_t>(c >> 24));
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

inline Bytes Shader_Bytes(const ShaderDesc& s) {
    Bytes r(16, 0);
    r[0] = s.Depth_Compare;
    r[1] = s.Depth_Write;
    r[3] = s.Dst_Blend;
    r[5] = s.Pri_Gradient;
    r[6] = s.Sec_Gradient;
    r[7] = s.Src_Blend;
    r[8] = s.Texturing;
    r[9] = s.Detail_Color;
    r[10] = s.Detail_Alpha;
    r[12] = s.Alpha_Test;
    return r;
}

// Writes nested chunks through the project's chunk writer into memory.
class ModelWriter {
public:
    ModelWriter() : Writer(&File) {}

    void Chunk(uint32_t id, const std::function<void()>& body) {
        Writer.Start_Chunk(id);
        body();
        Writer.Finish_Chunk();
    }
    void Data(uint32_t id, const Bytes& bytes) {
        Writer.Start_Chunk(id);
        if (!bytes.empty()) {
            Writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        Writer.Finish_Chunk();
    }
    void Text(uint32_t id, const std::string& text) {
        Bytes bytes(text.begin(), text.end());
        bytes.push_back(0);
        Data(id, bytes);
    }
    void Raw(const Bytes& bytes) {
        Writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // Header, vertices and triangles of desc.
    void Geometry(const MeshDesc& desc) {
        // The hand-built header chunk of the geometry tests, written as its content.
        const Bytes header = meshtest::Header_Chunk(desc);
        Data(0x1F, Bytes(header.begin() + 8, header.end()));
        const Bytes vertices = meshtest::Vertices_Chunk(desc.Vertices);
        Data(0x02, Bytes(vertices.begin() + 8, vertices.end()));
        const Bytes triangles = meshtest::Triangles_Chunk(desc.Triangles);
        Data(0x20, Bytes(triangles.begin() + 8, triangles.end()));
    }
    void Material_Info(uint32_t passes, uint32_t materials, uint32_t shaders, uint32_t textures) {
        Data(0x28, U32s({passes, materials, shaders, textures}));
    }
    void Shaders(const std::vector<ShaderDesc>& shaders) {
        Bytes all;
        for (const ShaderDesc& s : shaders) {
            const Bytes r = Shader_Bytes(s);
            all.insert(all.end(), r.begin(), r.end());
        }
        Data(0x29, all);
    }
    void Materials(const std::vector<MaterialDesc>& materials) {
        Chunk(0x2A, [&] {
            for (const MaterialDesc& m : materials) {
                Chunk(0x2B, [&] {
                    Text(0x2C, m.Name);
                    Bytes info(32, 0);
                    for (int i = 0; i < 3; ++i) {
                        info[4 + i] = m.Ambient[i];
                        info[8 + i] = m.Diffuse[i];
                        info[16 + i] = m.Emissive[i];
                    }
                    ByteOrder::Put_Float(info.data() + 24, m.Opacity);
                    Data(0x2D, info);
                });
            }
        });
    }
    void Textures(const std::vector<std::string>& names) {
        Chunk(0x30, [&] {
            for (const std::string& name : names) {
                Texture(name);
            }
        });
    }
    // One texture chunk: the name and, when given, an information chunk with these attributes.
    void Texture(const std::string& name, std::optional<uint16_t> attributes = std::nullopt) {
        Chunk(0x31, [&] {
            Text(0x32, name);
            if (attributes.has_value()) {
                Bytes info(12, 0);
                info[0] = uint8_t(*attributes);
                info[1] = uint8_t(*attributes >> 8);
                Data(0x33, info);
            }
        });
    }
    void Pass(const std::function<void()>& body) { Chunk(0x38, body); }
    void Stage(const std::function<void()>& body) { Chunk(0x48, body); }

    // The whole file so far.
    const Bytes& Bytes_Written() const { return File.Get_Bytes(); }

private:
    MemoryFileClass File;
    ChunkWriterClass Writer;
};

// A file of one mesh chunk whose content body writes.
inline Bytes Mesh_File(const std::function<void(ModelWriter&)>& body) {
    ModelWriter w;
    w.Chunk(0, [&] { body(w); });
    return w.Bytes_Written();
}

// A unit quad of two triangles over four vertices.
inline MeshDesc Quad(const std::string& name = "quad") {
    MeshDesc desc;
    desc.Name = name;
    desc.Vertices = {Float3Class(0, 0, 0), Float3Class(1, 0, 0), Float3Class(1, 1, 0),
                     Float3Class(0, 1, 0)};
    desc.Triangles = {Tri{{0, 1, 2}, 0}, Tri{{0, 2, 3}, 0}};
    return desc;
}

inline ShaderDesc Textured() {
    ShaderDesc s;
    s.Texturing = 1;
    return s;
}

inline const std::vector<Float2Class> UV_A = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A pass of material 0 and shader word 0 with texture 0 over UV_A on its one stage.
inline void Textured_Pass(ModelWriter& w) {
    w.Pass([&] {
        w.Data(0x39, U32s({0}));
        w.Data(0x3A, U32s({0}));
        w.Stage([&] {
            w.Data(0x49, U32s({0}));
            w.Data(0x4A, Pairs(UV_A));
        });
    });
}

// The textured quad: one pass, one material, one word, one texture, one coordinate array.
inline Bytes Textured_Quad(const std::string& name = "quad", const std::string& container = "") {
    MeshDesc desc = Quad(name);
    desc.Container = container;
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 1, 1, 1);
        w.Shaders({Textured()});
        w.Materials({MaterialDesc{}});
        w.Textures({"stone.tga"});
        Textured_Pass(w);
    });
}

// side x side vertices one unit apart in the plane z = 0 and 2 (side - 1)^2 triangles facing +Z.
inline MeshDesc Grid(int side, const std::string& name = "grid") {
    MeshDesc desc;
    desc.Name = name;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            desc.Vertices.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
        }
    }
    const uint32_t n = static_cast<uint32_t>(side);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint32_t a = i * n + j;
            desc.Triangles.push_back(Tri{{a, a + n, a + n + 1}, 0});
            desc.Triangles.push_back(Tri{{a, a + n + 1, a + 1}, 0});
        }
    }
    return desc;
}

// Loads the mesh chunk at the start of bytes into a new model (one reference for the caller);
// result receives what Load answered.
inline MeshDataClass* Load_Model(const Bytes& bytes, int32_t* result = nullptr) {
    auto* model = new MeshDataClass();
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    int32_t answer = -1;
    if (reader.Enter_Chunk()) {
        answer = model->Load(reader);
    }
    if (result != nullptr) {
        *result = answer;
    }
    return model;
}

inline std::string Name_Of(const TextureClass* texture) {
    return texture != nullptr ? texture->Get_Texture_Name() : "";
}

} // namespace meshmodel
