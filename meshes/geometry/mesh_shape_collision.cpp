// The geometry's collision queries: through the box tree when there is one, else loops over the
// polygons with the planes in Plane_Scratch.

#include "math/collision/aabox_triangle_sweep.h"
#include "math/collision/box_triangle_overlap.h"
#include "math/collision/obbox_triangle_sweep.h"
#include "math/collision/segment_tests.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/geometry/mesh_shape.h"
#include "meshes/geometry/polygon_tests.h"

namespace {

// Polygon i as a triangle of the shape tests, its normal taken from the plane record.
struct PlaneTriangle {
    Float3Class Normal;
    TriRefClass Tri;

    // The normal is kept inside the struct because Tri holds its address, so the struct must
    // outlive every use of Tri.
    PlaneTriangle(const Float4Class& plane, const Float3Class* v, const TriIndexStruct& t)
        : Normal(plane.x, plane.y, plane.z), Tri(&Normal, &v[t.I[0]], &v[t.I[1]], &v[t.I[2]]) {}
};

// The polygon loop of the box casts: the last polygon that made the hit nearer names the surface.
template <typename PolygonSweep>
bool Sweep_Polygons(MeshShapeClass& mesh, SweepHitStruct& hit, PolygonSweep sweep) {
    const int32_t count = mesh.Get_Query_Polygon_Count();
    // No planes means either no polygons or a scratch that could not grow; in both cases the cast
    // reports no hit.
    const Float4Class* planes = count > 0 ? mesh.Fill_Plane_Scratch() : nullptr;
    if (planes == nullptr) {
        return false;
    }
    int32_t nearest = -1;
    for (int32_t i = 0; i < count; ++i) {
        const PlaneTriangle p(planes[i], mesh.Get_Vertices(), mesh.Get_Polygons()[i]);
        if (sweep(p.Tri)) {
            nearest = i;
        }
        // A start inside ends the loop at once with a hit, and Surface_Type is not set on that
        // path.
        if (hit.Start_Inside) {
            return true;
        }
    }
    if (nearest < 0) {
        return false;
    }
    hit.Surface_Type = mesh.Get_Surface_Types()[nearest];
    return true;
}

} // namespace

bool MeshShapeClass::Cast_Ray(SegmentSweepTestClass& test) {
    // The box tree, when there is one, answers the cast alone.
    if (Box_Tree != nullptr) {
        return Box_Tree->Cast_Ray(test);
    }
    const int32_t count = Get_Query_Polygon_Count();
    const Float4Class* planes = count > 0 ? Fill_Plane_Scratch() : nullptr;
    if (planes == nullptr) {
        return false;
    }
    SweepHitStruct& hit = *test.Result;
    bool result = false;
    for (int32_t i = 0; i < count; ++i) {
        const PlaneTriangle p(planes[i], Get_Vertices(), Get_Polygons()[i]);
        // Sweep keeps the nearest hit in hit and returns true only when this polygon made it
        // nearer, so Surface_Type ends as the nearest polygon's.
        if (ShapeTestClass::Sweep(test.Segment, p.Tri, hit)) {
            result = true;
            hit.Surface_Type = Get_Surface_Types()[i];
        }
        if (hit.Start_Inside) {
            return true;
        }
    }
    return result;
}

bool MeshShapeClass::Cast_Local_Axis_Box(CenterBoxSweepTestClass& test) {
    if (Box_Tree != nullptr) {
        return Box_Tree->Cast_Axis_Box(test);
    }
    return Sweep_Polygons(*this, *test.Result, [&test](const TriRefClass& tri) {
        return ShapeTestClass::Sweep(test.Box, test.Move, tri, *test.Result);
    });
}

bool MeshShapeClass::Cast_Oriented_Box(OrientedBoxSweepTestClass& test) {
    if (Box_Tree != nullptr) {
        return Box_Tree->Cast_Oriented_Box(test);
    }
    // The triangle does not move, so the box's move is the whole relative motion.
    const Float3Class still(0, 0, 0);
    return Sweep_Polygons(*this, *test.Result, [&test, &still](const TriRefClass& tri) {
        return ShapeTestClass::Sweep(test.Box, test.Move, tri, still, *test.Result);
    });
}

bool MeshShapeClass::Intersect_Oriented_Box(const OBBoxIntersectStruct& test) {
    if (Box_Tree != nullptr) {
        return Box_Tree->Intersect_Oriented_Box(test);
    }
    const int32_t count = Get_Query_Polygon_Count();
    const Float3Class* v = Get_Vertices();
    for (int32_t i = 0; i < count; ++i) {
        const TriIndexStruct& t = Get_Polygons()[i];
        // Normals are computed from the vertices here instead of being read from the scratch
        // planes, so this test leaves Plane_Scratch as it was.
        const Float3Class n = PolygonTests::Triangle_Normal(v[t.I[0]], v[t.I[1]], v[t.I[2]]);
        if (ShapeTestClass::Intersects(test.Box,
                                       TriRefClass(&n, &v[t.I[0]], &v[t.I[1]], &v[t.I[2]]))) {
            return true;
        }
    }
    return false;
}

bool MeshShapeClass::Cast_Quarter_Turned(const CenterBoxSweepTestClass& test,
                                         const Float3Class& translation, int32_t turns) {
    // Works on a copy: the box and its swept bounds are shifted by translation and turned into the
    // mesh's frame, while Result still points at the caller's hit.
    CenterBoxSweepTestClass local = test;
    local.Box.Center += translation;
    local.Swept_Min += translation;
    local.Swept_Max += translation;
    local.Rotate_Quarter_Turns(turns);
    if (!Cast_Local_Axis_Box(local)) {
        return false;
    }
    // The hit normal comes back in the turned frame and is turned back: with turns 1 a normal (1,
    // 0) becomes (0, -1); with turns 3 it becomes (0, 1).
    Float3Class& n = test.Result->Normal;
    const float nx = n.x;
    const float ny = n.y;
    switch (turns) {
    case 3:
        n.x = -ny;
        n.y = nx;
        break;
    case 2:
        n.x = -nx;
        n.y = -ny;
        break;
    case 1:
        n.x = ny;
        n.y = -nx;
        break;
    default:
        break;
    }
    return true;
}

bool MeshShapeClass::Cast_AABox_Identity(const CenterBoxSweepTestClass& test,
                                         const Float3Class& translation) {
    return Cast_Quarter_Turned(test, translation, 0);
}

bool MeshShapeClass::Cast_AABox_Z90(const CenterBoxSweepTestClass& test,
                                    const Float3Class& translation) {
    return Cast_Quarter_Turned(test, translation, 3);
}

bool MeshShapeClass::Cast_AABox_Z180(const CenterBoxSweepTestClass& test,
                                     const Float3Class& translation) {
    return Cast_Quarter_Turned(test, translation, 2);
}

bool MeshShapeClass::Cast_AABox_Z270(const CenterBoxSweepTestClass& test,
                                     const Float3Class& translation) {
    return Cast_Quarter_Turned(test, translation, 1);
}

bool MeshShapeClass::Cast_Axis_Box(const CenterBoxSweepTestClass& test,
                                   const Mat34Class& transform) {
    const Mat34Class& m = transform;
    // The negated translation, passed to the quarter-turn casts as the shift into the mesh's
    // frame.
    const Float3Class back = -m.Get_Translation();
    // Only two rotation entries are compared to pick a case, and they must be exactly 1 or -1; any
    // rotation that is off by rounding takes the general path.
    if (m[0].x == 1.0f && m[1].y == 1.0f) {
        return Cast_AABox_Identity(test, back);
    }
    // m[0].y == -1 with m[1].x == 1 is the 90-degree case, cast with 3 quarter turns; the
    // 270-degree case below uses 1.
    if (m[0].y == -1.0f && m[1].x == 1.0f) {
        return Cast_AABox_Z90(test, back);
    }
    if (m[0].x == -1.0f && m[1].y == -1.0f) {
        return Cast_AABox_Z180(test, back);
    }
    if (m[0].y == 1.0f && m[1].x == -1.0f) {
        return Cast_AABox_Z270(test, back);
    }
    // For any other rotation, the box test is carried into the mesh's frame by the rigid inverse
    // and cast as an oriented box. The normal and, when requested, the contact point are then
    // carried back by m.
    Mat34Class inverse;
    m.Compute_Rigid_Inverse(inverse);
    OrientedBoxSweepTestClass local;
    local.From_Box_Test(test, inverse);
    if (!Cast_Oriented_Box(local)) {
        return false;
    }
    SweepHitStruct& hit = *test.Result;
    hit.Normal = m.Rotate_Direction(hit.Normal);
    if (hit.Compute_Contact) {
        hit.Contact_Point = m.Transform_Point(hit.Contact_Point);
    }
    return true;
}

bool MeshShapeClass::Contains_Point(const Float3Class& point) {
    const int32_t count = Get_Query_Polygon_Count();
    if (count == 0) {
        return false;
    }
    float inside = 0.0f;
    float outside = 0.0f;
    // Casts along each of six axis directions (d 0 and 1 are +X and -X, 2 and 3 are +Y and -Y, 4
    // and 5 are +Z and -Z) and counts an odd number of crossings as a vote for inside.
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t axis = d / 2;
        const float sign = (d % 2 == 0) ? 1.0f : -1.0f;
        int32_t b = 0;
        int32_t c = 0;
        PolygonTests::Other_Axes(axis, b, c);
        uint8_t flags = 0;
        int32_t crossings = 0;
        if (Box_Tree != nullptr) {
            crossings = Box_Tree->Count_Axis_Crossings(point, axis, b, c, sign, flags);
        } else {
            // The scratch is refilled on every direction pass; a failed grow answers outside.
            const Float4Class* planes = Fill_Plane_Scratch();
            if (planes == nullptr) {
                return false;
            }
            for (int32_t i = 0; i < count; ++i) {
                const PlaneTriangle p(planes[i], Get_Vertices(), Get_Polygons()[i]);
                crossings +=
                    PolygonTests::Count_Crossing(p.Tri, planes[i], point, axis, b, c, sign, flags);
            }
        }
        // A point lying on a polygon counts as inside at once.
        if ((flags & PolygonTests::ON_POLYGON) != 0) {
            return true;
        }
        // A pass that crossed an edge gets a vote of 0.1 instead of 1: four clean inside votes
        // against two edge-crossing outside votes give 4 to 0.2.
        const float weight = (flags & PolygonTests::CROSSED_EDGE) != 0 ? 0.1f : 1.0f;
        ((crossings % 2) != 0 ? inside : outside) += weight;
    }
    // A tie counts as outside.
    return inside > outside;
}

void MeshShapeClass::Collect_Front_Facing_Polygons(const Float3Class& direction,
                                                   PodGrowArrayClass<uint32_t>& indices) {
    const int32_t count = Get_Query_Polygon_Count();
    const Float4Class* planes = count > 0 ? Fill_Plane_Scratch() : nullptr;
    // Front-facing means the plane normal points against direction; the loop is skipped when the
    // scratch cannot grow.
    for (int32_t i = 0; planes != nullptr && i < count; ++i) {
        const Float3Class n(planes[i].x, planes[i].y, planes[i].z);
        if (Float3Class::Dot_Product(n, direction) < 0.0f) {
            indices.Add(static_cast<uint32_t>(i));
        }
    }
}

void MeshShapeClass::Collect_Polygons_In_Box(const OrientedBoxClass& box,
                                             PodGrowArrayClass<uint32_t>& indices) {
    if (Box_Tree != nullptr) {
        Box_Tree->Collect_Polygons_In_Box(box, indices);
        return;
    }
    // Without a tree, the stored positions go through the per-polygon box test.
    Collect_Deformed_Polygons_In_Box(box, indices, Get_Vertices());
}

void MeshShapeClass::Collect_Front_Facing_Polygons_In_Box(const OrientedBoxClass& box,
                                                          const Float3Class& direction,
                                                          PodGrowArrayClass<uint32_t>& indices) {
    if (Box_Tree != nullptr) {
        Box_Tree->Collect_Front_Facing_Polygons_In_Box(box, direction, indices);
        return;
    }
    const int32_t count = Get_Query_Polygon_Count();
    const Float3Class* v = Get_Vertices();
    for (int32_t i = 0; i < count; ++i) {
        const TriIndexStruct& t = Get_Polygons()[i];
        const Float3Class n = PolygonTests::Triangle_Normal(v[t.I[0]], v[t.I[1]], v[t.I[2]]);
        if (Float3Class::Dot_Product(n, direction) < 0.0f &&
            ShapeTestClass::Intersects(box, TriRefClass(&n, &v[t.I[0]], &v[t.I[1]], &v[t.I[2]]))) {
            indices.Add(static_cast<uint32_t>(i));
        }
    }
}

void MeshShapeClass::Collect_Deformed_Polygons_In_Box(const OrientedBoxClass& box,
                                                      PodGrowArrayClass<uint32_t>& indices,
                                                      const Float3Class* positions) {
    // Null positions give no polygons; otherwise positions must hold every vertex that the
    // triangles index.
    const int32_t count = positions != nullptr ? Get_Query_Polygon_Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const TriIndexStruct& t = Get_Polygons()[i];
        const Float3Class n =
            PolygonTests::Triangle_Normal(positions[t.I[0]], positions[t.I[1]], positions[t.I[2]]);
        const TriRefClass tri(&n, &positions[t.I[0]], &positions[t.I[1]], &positions[t.I[2]]);
        if (ShapeTestClass::Intersects(box, tri)) {
            indices.Add(static_cast<uint32_t>(i));
        }
    }
}
