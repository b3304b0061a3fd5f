#pragma once
// Meshes made from mesh chunks written by the model writer: loaded through Mesh::Load_Model, or
// through the asset manager and its prototype.

#include "../mesh_model_fixture.h"
#include "meshes/mesh/mesh.h"
#include "meshes/model/mesh_data.h"

#include <gtest/gtest.h>

#include <string>

namespace meshobject {

using meshmodel::Bytes;

// A new mesh (one reference) read from the mesh chunk at the start of bytes.
inline Mesh* Load_Mesh_Object(const Bytes& bytes, int32_t* result = nullptr) {
    auto* mesh = new Mesh();
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    int32_t answer = -1;
    if (reader.Enter_Chunk()) {
        answer = mesh->Load_Model(reader);
    }
    if (result != nullptr) {
        *result = answer;
    }
    return mesh;
}

// Geometry and one pass with the given render-state words (one for the whole pass, or one per
// polygon when there are several).
inline Bytes Shaded_Mesh(const meshtest::MeshDesc& desc,
                         const std::vector<meshmodel::ShaderDesc>& shaders) {
    using namespace meshmodel;
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        w.Material_Info(1, 1, static_cast<uint32_t>(shaders.size()), 0);
        w.Shaders(shaders);
        w.Materials({MaterialDesc{}});
        w.Pass([&] {
            w.Data(0x39, U32s({0}));
            if (shaders.size() == 1) {
                w.Data(0x3A, U32s({0}));
            } else {
                std::vector<uint32_t> ids;
                for (size_t i = 0; i < shaders.size(); ++i) {
                    ids.push_back(static_cast<uint32_t>(i));
                }
                w.Data(0x3A, U32s(ids));
            }
        });
    });
}

// A quad whose vertices all hang on bone 0.
inline Bytes Skinned_Quad(const std::string& name) {
    using namespace meshmodel;
    MeshDesc desc = Quad(name);
    desc.Attributes = 0x20000; // skinned
    return Mesh_File([&](ModelWriter& w) {
        w.Geometry(desc);
        Bytes bones;
        for (size_t i = 0; i < desc.Vertices.size(); ++i) {
            test_bytes::Put32(bones, 0);
            test_bytes::Put32(bones, 0);
        }
        w.Data(0x0E, bones);
    });
}

// Drops the caller's reference when the test ends.
struct MeshRef {
    explicit MeshRef(Mesh* m) : Object(m) {}
    ~MeshRef() {
        if (Object != nullptr) {
            Object->Release_Ref();
        }
    }
    MeshRef(const MeshRef&) = delete;
    MeshRef& operator=(const MeshRef&) = delete;
    Mesh* operator->() const { return Object; }
    Mesh& operator*() const { return *Object; }
    Mesh* Get() const { return Object; }
    Mesh* Object;
};

} // namespace meshobject
