/*
 * Clips and splits convex polygons whose vertices carry position, normal, colours and texture
 * coordinates. Lerp and Intersect_Edge create the vertex where an edge crosses a plane. Split
 * walks every edge once and sends vertices and crossing points to a front output and a back
 * output. After that, it recomputes each output's plane and tidies degenerate ones with
 * Remove_Duplicate_Vertices. Compute_Plane uses Newell's sum. Which_Side classifies points with a
 * tolerance band and combines per-vertex codes with a bitwise OR.
 */
#include "meshes/shatter/clip_polygon.h"

#include "math/mathlib/math_lib.h"

#include <algorithm>
#include <cmath>

// ---- Vertices ----

void ClipVertexClass::Lerp(const ClipVertexClass& a, const ClipVertexClass& b, float t,
                           ClipVertexClass& out) {
    out.Position = a.Position + (b.Position - a.Position) * t;
    Float3Class normal = a.Normal + (b.Normal - a.Normal) * t;
    // Opposite normals meeting at t = 0.5 sum to zero; that zero vector is kept rather than
    // divided by zero.
    const float length2 = normal.Length2();
    if (length2 != 0.0f) {
        normal *= MathLibClass::Fast_Reciprocal_Sqrt(length2);
    }
    out.Normal = normal;
    out.Pass_Count = a.Pass_Count;
    // The clamp keeps a bad pass count from indexing past the UV arrays; for example, 6
    // interpolates 4 passes and a negative count interpolates none.
    const int passes = std::clamp(a.Pass_Count, 0, MAX_PASSES);
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        out.Diffuse[pass] = WHITE;
        out.Emissive[pass] = WHITE;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int stage = 0; stage < MAX_STAGES; ++stage) {
            const Float2Class& p = a.UV[pass][stage];
            const Float2Class& q = b.UV[pass][stage];
            out.UV[pass][stage] = Float2Class(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        }
    }
}

void ClipVertexClass::Intersect_Edge(const ClipVertexClass& a, const ClipVertexClass& b,
                                     const PlaneEqClass& plane, ClipVertexClass& out) {
    // The divisor is how much the signed distance changes from a to b, and t solves d(a) + t *
    // divisor = 0; for example, d(a) = 2 and d(b) = -2 give a divisor of -4 and t = 0.5.
    const float divisor = Float3Class::Dot_Product(plane.N, b.Position - a.Position);
    const float t = divisor != 0.0f ? -plane.Distance(a.Position) / divisor : 0.0f;
    Lerp(a, b, t, out);
}

// ---- Polygons ----

ClipPolygonClass::ClipPolygonClass(const ClipVertexClass* vertices, int count) {
    // The loop stops at a null array, at count, or when the polygon refuses more vertices.
    for (int i = 0; vertices != nullptr && i < count && Add_Vertex(vertices[i]); ++i) {
    }
}

bool ClipPolygonClass::Add_Vertex(const ClipVertexClass& vertex) {
    // Count never exceeds MAX_VERTICES; a vertex offered past that is dropped.
    if (Count >= MAX_VERTICES) {
        return false;
    }
    Vertices[Count++] = vertex;
    return true;
}

bool ClipPolygonClass::Compute_Plane() {
    if (Count == 0) {
        return false;
    }
    // Newell's sum works even on slightly non-planar input; the length of the unnormalised normal
    // is twice the polygon's area.
    Float3Class normal(0, 0, 0);
    Float3Class sum(0, 0, 0);
    for (int i = 0; i < Count; ++i) {
        const Float3Class& p = Vertices[i].Position;
        const Float3Class& q = Vertices[(i + 1) % Count].Position;
        normal.x += (p.z + q.z) * (p.y - q.y);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
        sum += p;
    }
    const float length = normal.Length();
    // This rejects zero, NaN (the comparison fails) and infinite lengths.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    normal *= 1.0f / length;
    // The plane passes through the mean of the vertices; for example, a polygon lying at z = 3
    // with normal (0, 0, 1) gets distance 3.
    Plane = PlaneEqClass(normal, Float3Class::Dot_Product(normal, sum * (1.0f / float(Count))));
    return true;
}

// Points within ON_TOLERANCE count as on the plane; for example, a distance of 0.00005 gives
// SIDE_ON.
int ClipPolygonClass::Which_Side(const PlaneEqClass& plane, const Float3Class& point) {
    const float s = plane.Distance(point);
    if (s > ON_TOLERANCE) {
        return SIDE_FRONT;
    }
    if (s < -ON_TOLERANCE) {
        return SIDE_BACK;
    }
    return SIDE_ON;
}

int ClipPolygonClass::Which_Side(const PlaneEqClass& plane) const {
    if (Count == 0) {
        return SIDE_FRONT;
    }
    // The side codes are combined as bits, so a polygon whose vertices are all on the plane stays
    // SIDE_ON.
    int sides = 0;
    for (int i = 0; i < Count; ++i) {
        sides |= Which_Side(plane, Vertices[i].Position);
    }
    // Any vertex in front together with any vertex behind means the polygon spans the plane.
    if ((sides & SIDE_FRONT) != 0 && (sides & SIDE_BACK) != 0) {
        return SIDE_SPAN;
    }
    if ((sides & SIDE_FRONT) != 0) {
        return SIDE_FRONT;
    }
    return (sides & SIDE_BACK) != 0 ? SIDE_BACK : SIDE_ON;
}

void ClipPolygonClass::Split(const PlaneEqClass& plane, ClipPolygonClass& front,
                             ClipPolygonClass& back) const {
    front.Clear();
    back.Clear();
    // The walk starts at a vertex off the plane, so the first edge always has a real side; if
    // every vertex is on the plane, both outputs stay empty.
    int start = 0;
    while (start < Count && Which_Side(plane, Vertices[start].Position) == SIDE_ON) {
        ++start;
    }
    if (start == Count) {
        return;
    }
    // The output of a side, and the other side.
    const auto part = [&front, &back](int side) -> ClipPolygonClass& {
        return side == SIDE_FRONT ? front : back;
    };
    const auto opposite = [](int side) { return side == SIDE_FRONT ? SIDE_BACK : SIDE_FRONT; };
    // The walk covers Count edges and ends back at the start vertex, so each vertex is handled
    // once as current.
    const ClipVertexClass* previous = &Vertices[start];
    int previous_side = Which_Side(plane, previous->Position);
    // This holds the side from which the walk last reached the plane; it decides where on-plane
    // vertices go.
    int entered_from = 0;
    ClipVertexClass crossing;
    for (int edge = 0; edge < Count; ++edge) {
        const ClipVertexClass* current = &Vertices[(start + edge + 1) % Count];
        const int side = Which_Side(plane, current->Position);
        if (previous_side != SIDE_ON) {
            // When a strict crossing happens, both parts get the crossing point, then the current
            // vertex joins its own side.
            if (side == opposite(previous_side)) {
                ClipVertexClass::Intersect_Edge(*previous, *current, plane, crossing);
                part(previous_side).Add_Vertex(crossing);
                part(side).Add_Vertex(crossing);
                part(side).Add_Vertex(*current);
            } else {
                // A vertex on the same side, or one landing on the plane, joins the part of the
                // side it came from.
                part(previous_side).Add_Vertex(*current);
                if (side == SIDE_ON) {
                    entered_from = previous_side;
                }
            }
        } else if (side != SIDE_ON) {
            // Leaving the plane for the side it was not reached from: that side gets the point on
            // the plane too.
            if (entered_from == opposite(side)) {
                part(side).Add_Vertex(*previous);
            }
            part(side).Add_Vertex(*current);
        } else {
            // A run of on-plane vertices stays with the side the run was entered from.
            part(entered_from == SIDE_FRONT ? SIDE_FRONT : SIDE_BACK).Add_Vertex(*current);
        }
        previous = current;
        previous_side = side;
    }
    // Each output gets its own plane, and degenerate outputs have near-coincident vertices
    // removed.
    for (ClipPolygonClass* part : {&front, &back}) {
        part->Compute_Plane();
        if (part->Is_Degenerate()) {
            part->Remove_Duplicate_Vertices();
        }
    }
}

void ClipPolygonClass::Split_In_Half(ClipPolygonClass& first, ClipPolygonClass& second) const {
    first.Clear();
    second.Clear();
    // For example, with 6 vertices, first takes 0, 1, 2 and 3 and second takes 3, 4, 5 and 0; the
    // two halves share the edge from 0 to 3.
    const int middle = Count / 2;
    for (int i = 0; i <= middle && i < Count; ++i) {
        first.Add_Vertex(Vertices[i]);
    }
    for (int i = middle; i < Count; ++i) {
        second.Add_Vertex(Vertices[i]);
    }
    if (Count > 0) {
        second.Add_Vertex(Vertices[0]);
    }
    // Both halves lie in the parent's plane, so the plane is copied instead of recomputed.
    first.Plane = Plane;
    second.Plane = Plane;
}

bool ClipPolygonClass::Is_Degenerate() const {
    if (Count < 3) {
        return true;
    }
    constexpr float DUPLICATE2 = DUPLICATE_DISTANCE * DUPLICATE_DISTANCE;
    // All pairs are checked, not only neighbours.
    for (int i = 0; i < Count; ++i) {
        for (int j = i + 1; j < Count; ++j) {
            if ((Vertices[i].Position - Vertices[j].Position).Length2() < DUPLICATE2) {
                return true;
            }
        }
    }
    // The plane is computed on a copy, so this const method leaves the stored plane alone.
    ClipPolygonClass copy(*this);
    if (!copy.Compute_Plane()) {
        return true;
    }
    // A vertex farther than ON_TOLERANCE from the polygon's own plane makes the polygon count as
    // degenerate.
    for (int i = 0; i < Count; ++i) {
        if (std::fabs(copy.Plane.Distance(Vertices[i].Position)) > ON_TOLERANCE) {
            return true;
        }
    }
    return false;
}

bool ClipPolygonClass::Remove_Duplicate_Vertices() {
    constexpr float DUPLICATE2 = DUPLICATE_DISTANCE * DUPLICATE_DISTANCE;
    const auto remove = [this](int index) {
        for (int k = index; k + 1 < Count; ++k) {
            Vertices[k] = Vertices[k + 1];
        }
        --Count;
    };
    // Each vertex is compared with the one now before it, so a run of near-equal points collapses
    // to its first; for example, A, A', A'' and B become A and B.
    for (int i = 1; i < Count;) {
        if ((Vertices[i].Position - Vertices[i - 1].Position).Length2() < DUPLICATE2) {
            remove(i);
        } else {
            ++i;
        }
    }
    // Trailing vertices that close back onto vertex 0 are dropped.
    while (Count > 1 &&
           (Vertices[Count - 1].Position - Vertices[0].Position).Length2() < DUPLICATE2) {
        --Count;
    }
    return !Is_Degenerate();
}

float ClipPolygonClass::Area() const {
    Float3Class sum(0, 0, 0);
    // The fan's cross products are summed; for example, a unit square gives (0, 0, 1) twice, so
    // the sum's length is 2 and the area is 1.
    for (int i = 1; i + 1 < Count; ++i) {
        sum += Float3Class::Cross_Product(Vertices[i].Position - Vertices[0].Position,
                                          Vertices[i + 1].Position - Vertices[0].Position);
    }
    return 0.5f * sum.Length();
}
