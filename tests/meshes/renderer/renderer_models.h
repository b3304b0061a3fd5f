#pragma once
// Model files for the mesh renderer's tests and benchmark, built from a small description:
// triangles or squares with per-triangle texture ids on one or two stages, lighting materials
// per vertex, shader records per triangle, passes, and bone indices for a skin.

#include "tests/meshes/mesh_model_writer.h"

#include <string>
#include <vector>

namespace renderertest {

using meshmodel::Bytes;
using meshmodel::MaterialDesc;
using meshmodel::ModelWriter;
using meshmodel::Pairs;
using meshmodel::ShaderDesc;
using meshmodel::U32s;
using meshtest::MeshDesc;
using meshtest::Tri;

// Opaque, textured, depth-tested and written.
inline ShaderDesc Textured_Shader() {
    ShaderDesc s;
    s.Texturing = 1;
    return s;
}

// Blended by the source alpha over what is drawn, depth not written.
inline ShaderDesc Blended_Shader() {
    ShaderDesc s;
    s.Texturing = 1;
    s.Src_Blend = 2;
    s.Dst_Blend = 5;
    s.Depth_Write = 0;
    return s;
}

// A material that shows its texture unlit: emissive white, nothing else.
inline MaterialDesc Glowing(const std::string& name = "glow", float opacity = 1.0f) {
    MaterialDesc m;
    m.Name = name;
    m.Diffuse[0] = m.Diffuse[1] = m.Diffuse[2] = 0;
    m.Emissive[0] = m.Emissive[1] = m.Emissive[2] = 255;
    m.Opacity = opacity;
    return m;
}

struct ModelDesc {
    std::string Name = "mesh";
    std::string Container;
    uint32_t Attributes = 0;
    std::vector<Float3Class> Vertices;
    std::vector<Tri> Triangles;
    // Vertex normals, written after the triangles when not empty.
    std::vector<Float3Class> Normals;
    std::vector<Float2Class> UVs;
    std::vector<std::string> Textures = {"a.tga"};
    // Per stage: one id for every triangle, or one per triangle; stage 1 only when not empty.
    std::vector<uint32_t> Stage0 = {0};
    std::vector<uint32_t> Stage1;
    std::vector<MaterialDesc> Materials = {MaterialDesc{}};
    // One id, or one per vertex.
    std::vector<uint32_t> Vertex_Materials = {0};
    std::vector<ShaderDesc> Shaders = {Textured_Shader()};
    // One id, or one per triangle.
    std::vector<uint32_t> Triangle_Shaders = {0};
    int Passes = 1;
    // One bone per vertex makes a skin.
    std::vector<uint16_t> Bones;
};

// n triangles side by side along X, each on three vertices of its own, and extra unused vertices.
inline void Separate_Triangles(ModelDesc& model_desc, int n, int extra_vertices = 0) {
    for (int t = 0; t < n; ++t) {
        const float x = float(t % 100) * 0.01f;
        const float y = float(t / 100) * 0.01f;
        model_desc.Vertices.push_back(Float3Class(x, y, 0));
        model_desc.Vertices.push_back(Float3Class(x + 0.01f, y, 0));
        model_desc.Vertices.push_back(Float3Class(x, y + 0.01f, 0));
        model_desc.Triangles.push_back(
            Tri{{uint32_t(3 * t), uint32_t(3 * t + 1), uint32_t(3 * t + 2)}, 0});
    }
    for (int i = 0; i < extra_vertices; ++i) {
        model_desc.Vertices.push_back(Float3Class(0, 0, 0));
    }
    model_desc.UVs.assign(model_desc.Vertices.size(), Float2Class(0, 0));
}

// A square of side 2 x half around center in the XY plane, facing +Z; texture (0, 0) at its
// top left.
inline void Square(ModelDesc& model_desc, const Float3Class& center, float half) {
    const uint32_t first = uint32_t(model_desc.Vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        model_desc.Vertices.push_back(center + Float3Class(c[0] * half, c[1] * half, 0));
    }
    // The loader keeps (u, 1 - v): written bottom-up so that v = 0 is the top row.
    model_desc.UVs.insert(model_desc.UVs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    model_desc.Triangles.push_back(Tri{{first, first + 1, first + 2}, 0});
    model_desc.Triangles.push_back(Tri{{first, first + 2, first + 3}, 0});
}

// The mesh chunk of model_desc.
inline void Write_Mesh(ModelWriter& w, const ModelDesc& model_desc) {
    w.Chunk(0, [&] {
        MeshDesc desc;
        desc.Name = model_desc.Name;
        desc.Container = model_desc.Container;
        desc.Attributes = model_desc.Attributes | (model_desc.Bones.empty() ? 0u : 0x20000u);
        desc.Vertices = model_desc.Vertices;
        desc.Triangles = model_desc.Triangles;
        w.Geometry(desc);
        if (!model_desc.Normals.empty()) {
            w.Data(0x03, meshmodel::Triples(model_desc.Normals));
        }
        if (!model_desc.Bones.empty()) {
            Bytes bones;
            for (uint16_t b : model_desc.Bones) {
                test_bytes::Put16(bones, b);
                test_bytes::Put16(bones, 0);
                test_bytes::Put32(bones, 0);
            }
            w.Data(0x0E, bones);
        }
        w.Material_Info(uint32_t(model_desc.Passes), uint32_t(model_desc.Materials.size()),
                        uint32_t(model_desc.Shaders.size()), uint32_t(model_desc.Textures.size()));
        w.Shaders(model_desc.Shaders);
        w.Materials(model_desc.Materials);
        w.Textures(model_desc.Textures);
        for (int p = 0; p < model_desc.Passes; ++p) {
            w.Pass([&] {
                w.Data(0x39, U32s(model_desc.Vertex_Materials));
                w.Data(0x3A, U32s(model_desc.Triangle_Shaders));
                w.Stage([&] {
                    w.Data(0x49, U32s(model_desc.Stage0));
                    w.Data(0x4A, Pairs(model_desc.UVs));
                });
                if (!model_desc.Stage1.empty()) {
                    w.Stage([&] {
                        w.Data(0x49, U32s(model_desc.Stage1));
                        w.Data(0x4A, Pairs(model_desc.UVs));
                    });
                }
            });
        }
    });
}

} // namespace renderertest
