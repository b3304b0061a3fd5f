/*
 * Packs a mesh's per-vertex arrays into the three vertex layouts. Each writer builds one vertex at
 * a time with Fill_Common plus its own fields, then copies it into the destination. A null source
 * array becomes a default for every vertex, so a mesh without colours comes out opaque white.
 */
#include "shaderlib/kinds/shd_vertex_writers.h"

#include "shaderlib/runtime/shd_vertex_source.h"

#include <cstring>

namespace {

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// Only null is checked; a non-null array must hold at least vertex_count entries.
template <class T> T At(const T* array, int i, const T& missing) {
    return array != nullptr ? array[i] : missing;
}

const Float3Class ZERO3(0.0f, 0.0f, 0.0f);
const Float2Class ZERO2(0.0f, 0.0f);

// Position, normal and colour, the leading fields of every layout.
template <class Vertex>
void Fill_Common(Vertex& vertex, const ShdVertexSourceStruct& source, int i) {
    vertex.Position = At(source.Positions, i, ZERO3);
    vertex.Normal = At(source.Normals, i, ZERO3);
    vertex.Diffuse = At(source.Colors, i, OPAQUE_WHITE);
}

// Writes each vertex through a packed copy, so that the destination needs no alignment.
template <class Vertex, class Fill>
void Write_Each(void* destination, int vertex_count, Fill fill) {
    auto* out = static_cast<unsigned char*>(destination);
    // A count of zero or less writes nothing. Otherwise the destination must hold vertex_count
    // times sizeof(Vertex) bytes, the size the textured and reflect shaders' Get_Vertex_Size
    // reports.
    for (int i = 0; i < vertex_count; ++i) {
        Vertex vertex;
        fill(vertex, i);
        std::memcpy(out, &vertex, sizeof(vertex));
        out += sizeof(vertex);
    }
}

} // namespace

void ShdVertexWriters::Write_Reflect(void* destination, const ShdVertexSourceStruct& source,
                                     int vertex_count) {
    // No UV is written, because stage 0 generates its coordinates from the reflection vector.
    Write_Each<ShdReflectVertexStruct>(
        destination, vertex_count,
        [&](ShdReflectVertexStruct& vertex, int i) { Fill_Common(vertex, source, i); });
}

void ShdVertexWriters::Write_Textured(void* destination, const ShdVertexSourceStruct& source,
                                      int vertex_count) {
    Write_Each<ShdTexturedVertexStruct>(destination, vertex_count,
                                        [&](ShdTexturedVertexStruct& vertex, int i) {
                                            Fill_Common(vertex, source, i);
                                            // Only UV set 0 is used.
                                            vertex.UV = At(source.UV_Sets[0], i, ZERO2);
                                        });
}

void ShdVertexWriters::Write_Bump(void* destination, const ShdVertexSourceStruct& source,
                                  int vertex_count) {
    Write_Each<ShdBumpVertexStruct>(destination, vertex_count,
                                    [&](ShdBumpVertexStruct& vertex, int i) {
                                        Fill_Common(vertex, source, i);
                                        vertex.UV = At(source.UV_Sets[0], i, ZERO2);
                                        // These come from Tangents, Binormals and Normal_Axes,
                                        // each zero when its array is absent.
                                        vertex.T = At(source.Tangents, i, ZERO3);
                                        vertex.B = At(source.Binormals, i, ZERO3);
                                        vertex.M = At(source.Normal_Axes, i, ZERO3);
                                    });
}
