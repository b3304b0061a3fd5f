#pragma once
// Plane hierarchies described in world space (a plane through a point facing a direction, hung on
// a parent) written as model-file trees, and mesh models built by hand, for the shatter tests and
// benchmark.

#include "../../engine/model_file_builder.h"

#include "math/matrix/mat34.h"
#include "math/quaternion/quat.h"
#include "meshes/model/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace shattertest {

// A plane through Position whose front faces Normal; Parent 0 is the root, planes count from 1.
struct PlaneDesc {
    int Parent;
    Float3Class Position;
    Float3Class Normal;
};

struct Triangle {
    Float3Class P[3];
};

inline float Area(const Triangle& t) {
    return 0.5f * Float3Class::Cross_Product(t.P[1] - t.P[0], t.P[2] - t.P[0]).Length();
}

// The turn that takes +Z onto the unit vector n.
inline QuatClass Turn_Z_To(const Float3Class& n) {
    const Float3Class z(0, 0, 1);
    const float c = std::clamp(Float3Class::Dot_Product(z, n), -1.0f, 1.0f);
    Float3Class axis = Float3Class::Cross_Product(z, n);
    if (axis.Length2() < 1e-12f) {
        return c > 0 ? QuatClass(0, 0, 0, 1) : QuatClass(1, 0, 0, 0);
    }
    axis *= 1.0f / axis.Length();
    const float half = 0.5f * std::acos(c);
    const float s = std::sin(half);
    return QuatClass(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

inline QuatClass Conjugate(const QuatClass& q) {
    return QuatClass(-q.x, -q.y, -q.z, q.w);
}

// Model-file bytes of a tree: the root, then one pivot per plane with its rest transform
// relative to its parent.
inline std::vector<uint8_t> Tree_Bytes(const std::string& name,
                                       const std::vector<PlaneDesc>& planes) {
    std::vector<model_file::PivotSpec> pivots = {{"ROOT", -1, {0, 0, 0}, {0, 0, 0, 1}}};
    std::vector<QuatClass> world_turns = {QuatClass(0, 0, 0, 1)};
    std::vector<Float3Class> world_positions = {Float3Class(0, 0, 0)};
    for (size_t i = 0; i < planes.size(); ++i) {
        const PlaneDesc& p = planes[i];
        const QuatClass turn = Turn_Z_To(p.Normal * (1.0f / p.Normal.Length()));
        const QuatClass& parent_turn = world_turns[size_t(p.Parent)];
        const QuatClass local = Conjugate(parent_turn) * turn;
        const Mat34Class parent_rotation = QuatClass::To_Mat34(parent_turn);
        const Float3Class t = parent_rotation.Inverse_Rotate_Direction(
            p.Position - world_positions[size_t(p.Parent)]);
        pivots.push_back({"P" + std::to_string(i + 1),
                          p.Parent,
                          {t.x, t.y, t.z},
                          {local.x, local.y, local.z, local.w}});
        world_turns.push_back(turn);
        world_positions.push_back(p.Position);
    }
    return model_file::Builder().Tree(name, 0x40000, pivots).Bytes();
}

// The planes of a convex 30-gon around the origin in z = 0, each facing inwards, each the front
// child of the one before: a chain that keeps cutting the same middle piece.
inline std::vector<PlaneDesc> Ring_Planes(int count, float radius) {
    std::vector<PlaneDesc> planes;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * float(i) / float(count);
        const Float3Class out(std::cos(a), std::sin(a), 0);
        planes.push_back({i, out * radius, -out});
    }
    return planes;
}

// A model of the triangles given, one pass, bounds computed.
inline MeshDataClass* Make_Model(const std::vector<Triangle>& triangles) {
    auto* model = new MeshDataClass();
    const int32_t count = int32_t(triangles.size());
    model->Reset(count, 3 * count, 1);
    Float3Class* positions = model->Get_Vertices();
    TriIndexStruct* tris = model->Get_Polygons();
    for (int32_t t = 0; t < count; ++t) {
        for (int c = 0; c < 3; ++c) {
            positions[3 * t + c] = triangles[size_t(t)].P[c];
            tris[t].I[c] = uint16_t(3 * t + c);
        }
    }
    model->Set_Flags(MeshShapeClass::NORMALS_STALE, true);
    model->Compute_Bounds(nullptr);
    return model;
}

// The twelve triangles of the cube of half size h about the origin, facing out.
inline std::vector<Triangle> Cube(float h) {
    const Float3Class c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                              {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<Triangle> out;
    for (const auto& f : faces) {
        out.push_back({{c[f[0]], c[f[1]], c[f[2]]}});
        out.push_back({{c[f[0]], c[f[2]], c[f[3]]}});
    }
    return out;
}

// Planes through points near the middle of tree space, random facing.
inline std::vector<PlaneDesc> Random_Planes(unsigned seed, int count = 15) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<PlaneDesc> planes;
    // x, y, z drawn in turn: compilers evaluate arguments in different orders.
    const auto draw = [&] {
        const float x = unit(random);
        const float y = unit(random);
        return Float3Class(x, y, unit(random));
    };
    for (int i = 0; i < count; ++i) {
        Float3Class normal = draw();
        if (normal.Length2() < 0.01f) {
            normal = Float3Class(0, 1, 0);
        }
        const int parent = i == 0 ? 0 : 1 + int(random() % unsigned(i));
        planes.push_back({parent, draw() * 3.0f, normal});
    }
    return planes;
}

// A sphere of the radius given: rings from pole to pole, two triangles per cell (one at the
// poles).
inline std::vector<Triangle> Sphere(float radius, int segments, int rings) {
    const auto point = [&](int ring, int segment) {
        const float polar = 3.14159265f * float(ring) / float(rings);
        const float around = 6.2831853f * float(segment) / float(segments);
        return Float3Class(std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around),
                           std::cos(polar)) *
               radius;
    };
    std::vector<Triangle> out;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // At the poles one of the two collapses.
            for (const Triangle& t :
                 {Triangle{{point(r, s), point(r + 1, s), point(r + 1, s + 1)}},
                  Triangle{{point(r, s), point(r + 1, s + 1), point(r, s + 1)}}}) {
                if (Area(t) > 1e-4f * radius * radius) {
                    out.push_back(t);
                }
            }
        }
    }
    return out;
}

} // namespace shattertest
