#pragma once
// Convex polygons of at most 24 vertices that carry what a mesh vertex has (position, normal and,
// per pass, two colours and two stages' texture coordinates) and are cut by planes. Points
// within 0.0001 of a plane count as on it.

#include "math/shapes/planes.h"
#include "math/shapes/side_codes.h"
#include "math/vector/float2.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <type_traits>

class ClipVertexClass {
public:
    static constexpr int MAX_PASSES = 4;
    static constexpr int MAX_STAGES = 2;
    static constexpr uint32_t WHITE = 0xFFFFFFFFu;

    // Copies are plain block copies; passes past the pass count are never read.

    // The point at t along a to b: position, normal (renormalised) and coordinates interpolated;
    // the colours stay white.
    static void Lerp(const ClipVertexClass& a, const ClipVertexClass& b, float t,
                     ClipVertexClass& out);
    // Where the edge a to b meets the plane (a itself when the edge is parallel to it).
    static void Intersect_Edge(const ClipVertexClass& a, const ClipVertexClass& b,
                               const PlaneEqClass& plane, ClipVertexClass& out);

    Float3Class Position = Float3Class(0, 0, 0);
    Float3Class Normal = Float3Class(0, 0, 1);
    int32_t Pass_Count = 0;
    uint32_t Diffuse[MAX_PASSES] = {WHITE, WHITE, WHITE, WHITE};
    uint32_t Emissive[MAX_PASSES] = {WHITE, WHITE, WHITE, WHITE};
    Float2Class UV[MAX_PASSES][MAX_STAGES] = {};
};

class ClipPolygonClass {
public:
    static constexpr int MAX_VERTICES = 24;
    static constexpr float ON_TOLERANCE = 0.0001f;
    static constexpr float DUPLICATE_DISTANCE = 1e-6f;

    ClipPolygonClass() = default;
    // The first min(count, 24) vertices.
    ClipPolygonClass(const ClipVertexClass* vertices, int count);

    int Get_Vertex_Count() const { return Count; }
    const ClipVertexClass& Vertex(int i) const { return Vertices[i]; }
    ClipVertexClass& Vertex(int i) { return Vertices[i]; }
    const PlaneEqClass& Get_Plane() const { return Plane; }
    void Clear() { Count = 0; }
    // False when the polygon is full.
    bool Add_Vertex(const ClipVertexClass& vertex);

    // Newell's normal, through the mean of the vertices; false (plane left as it was) when the
    // normal has no length.
    bool Compute_Plane();
    static int Which_Side(const PlaneEqClass& plane, const Float3Class& point);
    // The OR of the vertices' sides folded into one code; an empty polygon is in front.
    int Which_Side(const PlaneEqClass& plane) const;
    // The parts in front of and behind the plane. An output that would pass 24 vertices keeps
    // its first 24; callers split larger polygons first (Split_In_Half).
    void Split(const PlaneEqClass& plane, ClipPolygonClass& front, ClipPolygonClass& back) const;
    // Two polygons sharing the diagonal from vertex 0 to vertex count / 2.
    void Split_In_Half(ClipPolygonClass& first, ClipPolygonClass& second) const;
    bool Is_Degenerate() const;
    // Drops each vertex within 1e-6 of the one before it (the last also against the first);
    // true when the polygon is no longer degenerate.
    bool Remove_Duplicate_Vertices();
    // Area of the polygon as a fan from vertex 0.
    float Area() const;

private:
    int32_t Count = 0;
    ClipVertexClass Vertices[MAX_VERTICES];
    PlaneEqClass Plane;
};

// Pieces are filed and moved by block copy.
static_assert(std::is_trivially_copyable_v<ClipPolygonClass>);
