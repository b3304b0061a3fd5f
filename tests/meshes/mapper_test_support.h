#pragma once
// Shared pieces of the mapper tests: argument text as the lighting material hands it over, and
// a mapper's matrix at a chosen sync time.

#include "engine/ov3d.h"
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "meshes/mappers/uv_mapper.h"

#include <memory>
#include <string>

namespace mappertest {

// "[Args]" and the chunk's text.
inline std::unique_ptr<INIClass> Args(const std::string& text) {
    const std::string full = "[Args]\n" + text;
    auto ini = std::make_unique<INIClass>();
    MemoryPullStreamClass stream(full.data(), static_cast<int32_t>(full.size()));
    ini->Load(stream);
    return ini;
}

inline Mat44Class Matrix_At(UVMapperClass& mapper, uint32_t now) {
    OV3D::Set_Sync_Time(now);
    Mat44Class m;
    mapper.Compute_UV_Matrix(m);
    return m;
}

} // namespace mappertest
