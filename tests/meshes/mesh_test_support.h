/*
 * Turns a MeshDesc into the byte layout the mesh loader reads, or writes it straight into a shape,
 * and gives the reference answers the tests compare against. A desc, written by hand or made by
 * Random_Soup or Closed_Cube, goes through Mesh_File into Load_Mesh, or through Fill_Shape with no
 * file at all. Saved_Tree then builds the box-tree chunk from a shape that is already filled.
 * Oracle_Triangles turns the same desc into one triangle per polygon, and Brute_Force_Sweep runs a
 * sweep over all of them.
 */
#pragma once
// Shared pieces of the mesh geometry tests and the box-tree benchmark: mesh chunk files built
// field by field, random and closed meshes, and brute-force answers over every polygon that the
// geometry's and the box tree's queries are checked against.

#include "../support/test_bytes.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "foundation/files/memory_file.h"
#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/box_triangle_overlap.h"
#include "math/collision/obbox_triangle_sweep.h"
#include "math/collision/segment_tests.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/boxtree/aabtree_generator.h"
#include "meshes/geometry/mesh_shape.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace meshtest {

using Bytes = std::vector<uint8_t>;
using test_bytes::Put32;
using test_bytes::Put_Float;

// The header is eight bytes: the id, then the content size, which does not count the header. The
// top bit marks a chunk that holds sub-chunks, so 48 bytes of content with sub_chunks set give a
// size word of 0x80000030.
inline Bytes Chunk(uint32_t id, const Bytes& content, bool sub_chunks = false) {
    Bytes out;
    Put32(out, id);
    Put32(out, static_cast<uint32_t>(content.size()) | (sub_chunks ? 0x80000000u : 0u));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct Tri {
    uint32_t I[3];
    uint8_t Surface;
};

constexpr int32_t COUNTED = INT32_MIN;

struct MeshDesc {
    uint32_t Version = 0x40001;
    uint32_t Attributes = 0;
    std::string Name = "mesh";
    std::string Container;
    int8_t Sort_Level = 0;
    std::vector<Float3Class> Vertices;
    std::vector<Tri> Triangles;
    int32_t Header_Polygons = COUNTED; // COUNTED: the number of triangles
    // Only COUNTED means "use the count". Any other negative number is written as given, while
    // Header_Polygons treats every negative value as COUNTED.
    int32_t Header_Vertices = COUNTED;
};

inline Bytes Header_Chunk(const MeshDesc& desc) {
    // The buffer starts zero-filled, so fields left unset read as zero. The ten floats end at byte
    // 116, so HEADER_SIZE must be at least 116. A name or container of 16 or more characters fills
    // its field with no terminating zero.
    Bytes h(MeshShapeClass::HEADER_SIZE, 0);
    ByteOrder::Put_U32(h.data(), desc.Version);
    ByteOrder::Put_U32(h.data() + 4, desc.Attributes);
    std::memcpy(h.data() + 8, desc.Name.data(), std::min<size_t>(desc.Name.size(), 16));
    std::memcpy(h.data() + 24, desc.Container.data(), std::min<size_t>(desc.Container.size(), 16));
    const int32_t polygons = desc.Header_Polygons >= 0
                                 ? desc.Header_Polygons
                                 : static_cast<int32_t>(desc.Triangles.size());
    const int32_t vertices = desc.Header_Vertices != COUNTED
                                 ? desc.Header_Vertices
                                 : static_cast<int32_t>(desc.Vertices.size());
    ByteOrder::Put_U32(h.data() + 40, static_cast<uint32_t>(polygons));
    ByteOrder::Put_U32(h.data() + 44, static_cast<uint32_t>(vertices));
    h[56] = static_cast<uint8_t>(desc.Sort_Level);
    // These are fixed values and do not come from desc.Vertices.
    const float bounds[10] = {-1, -2, -3, 4, 5, 6, 0.5f, 1.5f, 2.5f, 7};
    for (int i = 0; i < 10; ++i) {
        ByteOrder::Put_Float(h.data() + 76 + 4 * i, bounds[i]);
    }
    return Chunk(0x1F, h);
}

// Float triples (positions, normals) as a chunk stores them.
inline Bytes Triples(const std::vector<Float3Class>& values) {
    Bytes out;
    for (const Float3Class& v : values) {
        Put_Float(out, v.x);
        Put_Float(out, v.y);
        Put_Float(out, v.z);
    }
    return out;
}

inline Bytes Vertices_Chunk(const std::vector<Float3Class>& v, uint32_t id = 0x02) {
    return Chunk(id, Triples(v));
}

inline Bytes Triangles_Chunk(const std::vector<Tri>& tris) {
    Bytes out;
    for (const Tri& t : tris) {
        Put32(out, t.I[0]);
        Put32(out, t.I[1]);
        Put32(out, t.I[2]);
        // The surface type sits in the low byte under fixed upper bits, so surface 5 is written as
        // 0xABCD05. The four zero floats that follow make each record 28 bytes.
        Put32(out, 0xABCD00u | t.Surface);
        for (int k = 0; k < 4; ++k) {
            Put_Float(out, 0.0f);
        }
    }
    return Chunk(0x20, out);
}

// The mesh container: header, vertices, triangles, then extra.
inline Bytes Mesh_File(const MeshDesc& desc, const Bytes& extra = {}) {
    // Chunk id 0 with the sub-chunk flag set. The bytes in extra follow the triangle chunk inside
    // the container.
    return Chunk(0,
                 Cat({Header_Chunk(desc), Vertices_Chunk(desc.Vertices),
                      Triangles_Chunk(desc.Triangles), extra}),
                 true);
}

// Loads the first chunk of bytes (the mesh container) into shape.
inline int32_t Load_Mesh(MeshShapeClass& shape, const Bytes& bytes) {
    MemoryFileClass file(bytes);
    ChunkReaderClass reader(&file);
    // Returns -1 when no chunk can be entered, before shape.Load is called.
    if (!reader.Enter_Chunk()) {
        return -1;
    }
    return shape.Load(reader);
}

// Chunk 0x90 as the generator writes it.
inline Bytes Saved_Tree(const MeshShapeClass& shape) {
    AABoxTreeGeneratorClass generator;
    // The tree is built from the shape's current arrays, so the shape must be loaded or filled
    // first.
    generator.Build(shape.Get_Polygon_Count(), shape.Get_Polygons(), shape.Get_Vertex_Count(),
                    shape.Get_Vertices());
    MemoryFileClass file;
    ChunkWriterClass writer(&file);
    generator.Save(writer);
    return file.Get_Bytes();
}

inline float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

inline Float3Class Random_Point(std::mt19937& rng, float range) {
    return Float3Class(Uniform(rng, -range, range), Uniform(rng, -range, range),
                       Uniform(rng, -range, range));
}

// count small triangles scattered in a cube of side 2 x range; surface type = polygon & 0xFF.
inline MeshDesc Random_Soup(std::mt19937& rng, int count, float range, float size) {
    MeshDesc desc;
    // Each triangle gets three vertices of its own, none shared, within range + size of the origin
    // on each axis.
    for (int i = 0; i < count; ++i) {
        const Float3Class c = Random_Point(rng, range);
        for (int k = 0; k < 3; ++k) {
            desc.Vertices.push_back(c + Random_Point(rng, size));
        }
        const uint32_t b = static_cast<uint32_t>(3 * i);
        // The surface type wraps every 256 triangles, so triangle 257 gets 1.
        desc.Triangles.push_back({{b, b + 1, b + 2}, static_cast<uint8_t>(i & 0xFF)});
    }
    return desc;
}

// A closed cube of side 2 x half centred at the origin, n x n quads per face, outward facing.
inline MeshDesc Closed_Cube(int n, float half) {
    MeshDesc desc;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            // Axis 0 gives u = 1 and w = 2, and axis 2 gives u = 0 and w = 1. Each face has its
            // own (n + 1)^2 grid, so edge vertices are repeated across faces. For n = 1 that makes
            // 24 vertices and 12 triangles.
            const int u = (axis + 1) % 3;
            const int w = (axis + 2) % 3;
            const uint32_t base = static_cast<uint32_t>(desc.Vertices.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    Float3Class p(0, 0, 0);
                    p[axis] = side * half;
                    p[u] = -half + 2 * half * static_cast<float>(i) / static_cast<float>(n);
                    p[w] = -half + 2 * half * static_cast<float>(j) / static_cast<float>(n);
                    desc.Vertices.push_back(p);
                }
            }
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // a is grid point (i, j), b is (i + 1, j) and a + 1 is (i, j + 1). With n = 2,
                    // i = 1 and j = 0, a = base + 3 and b = base + 6.
                    const uint32_t a = base + static_cast<uint32_t>(i * (n + 1) + j);
                    const uint32_t b = a + static_cast<uint32_t>(n + 1);
                    // s is read before the quad's first push, so both halves of a quad share one
                    // surface type.
                    const uint8_t s = static_cast<uint8_t>(desc.Triangles.size() & 0xFF);
                    // (u, w) x order gives +axis; flip for the negative side.
                    if (side > 0) {
                        desc.Triangles.push_back({{a, b, b + 1}, s});
                        desc.Triangles.push_back({{a, b + 1, a + 1}, s});
                    } else {
                        desc.Triangles.push_back({{a, b + 1, b}, s});
                        desc.Triangles.push_back({{a, a + 1, b + 1}, s});
                    }
                }
            }
        }
    }
    return desc;
}

// Fills shape from desc without a file (no tree).
inline void Fill_Shape(MeshShapeClass& shape, const MeshDesc& desc) {
    shape.Reset(static_cast<int32_t>(desc.Triangles.size()),
                static_cast<int32_t>(desc.Vertices.size()));
    std::copy(desc.Vertices.begin(), desc.Vertices.end(), shape.Get_Vertices());
    for (size_t i = 0; i < desc.Triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // Indices are cut to 16 bits, so only vertex indices below 65536 keep their value.
            shape.Get_Polygons()[i].I[k] = static_cast<uint16_t>(desc.Triangles[i].I[k]);
        }
        shape.Get_Surface_Types()[i] = desc.Triangles[i].Surface;
    }
    // Runs after the vertices are copied, so the bounds cover them.
    shape.Compute_Bounds(nullptr);
}

// The triangle of polygon i with its own normal.
struct OracleTri {
    Float3Class N;
    Float3Class V[3];
    // The reference points into this object's members and must not outlive it or survive a move.
    TriRefClass Ref() const { return TriRefClass(&N, &V[0], &V[1], &V[2]); }
};

inline std::vector<OracleTri> Oracle_Triangles(const MeshDesc& desc) {
    std::vector<OracleTri> out;
    for (const Tri& t : desc.Triangles) {
        OracleTri o;
        for (int k = 0; k < 3; ++k) {
            o.V[k] = desc.Vertices[t.I[k]];
        }
        // The normal comes from the triangle's winding, edge 0→1 crossed with edge 0→2.
        o.N = Float3Class::Cross_Product(o.V[1] - o.V[0], o.V[2] - o.V[0]);
        o.N.Normalize();
        out.push_back(o);
    }
    return out;
}

// Nearest hit over all polygons, each swept with a fresh hit record.
struct OracleHit {
    bool Hit = false;
    bool Start_Inside = false;
    float Fraction = 1.0f;
};

template <typename Sweep>
OracleHit Brute_Force_Sweep(const std::vector<OracleTri>& tris, Sweep sweep) {
    OracleHit best;
    for (const OracleTri& t : tris) {
        // A new record for each polygon keeps one polygon's result from carrying into the next.
        SweepHitStruct hit;
        if (sweep(t.Ref(), hit)) {
            best.Hit = true;
            // Only the smallest fraction is kept, and it stays 1.0 when nothing is hit.
            best.Fraction = std::min(best.Fraction, hit.Fraction);
        }
        // Start_Inside is collected even when the sweep returns false.
        best.Start_Inside = best.Start_Inside || hit.Start_Inside;
    }
    return best;
}

} // namespace meshtest
