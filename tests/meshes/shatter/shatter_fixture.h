#pragma once
// Shatter tests' fixture: plane trees loaded into an asset manager and the shatter system started
// on them, and the checks every shatter answer goes through: fragment triangles in world space
// and their cover of the source.

#include "shatter_planes.h"

#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "foundation/files/memory_file.h"
#include "meshes/mesh_hooks.h"
#include "meshes/runtime/runtime_mesh.h"
#include "meshes/runtime/runtime_mesh_model.h"
#include "meshes/shatter/mesh_shatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace shattertest {

class ShatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Install_Mesh_Hooks();
        Manager = std::make_unique<OV3DAssetManager>();
        Manager->Set_Load_On_Demand(false);
    }

    void TearDown() override {
        MeshShatterClass::Shutdown();
        MeshShatterClass::Reset_Clip_Pools();
        Manager.reset();
    }

    void Add_Tree(const std::string& name, const std::vector<PlaneDesc>& planes) {
        MemoryFileClass file(Tree_Bytes(name, planes));
        ASSERT_TRUE(Manager->Load_3D_Assets(file));
        ASSERT_NE(Manager->Get_HTree(name.c_str()), nullptr);
    }

    // The tree's world transforms from an identity root.
    HTree& Posed_Tree(const std::string& name) {
        HTree* tree = Manager->Get_HTree(name.c_str());
        tree->Base_Update(Mat34Class::IDENTITY);
        return *tree;
    }

    std::unique_ptr<OV3DAssetManager> Manager;
};

inline std::vector<Triangle> In_World(const std::vector<Triangle>& local, const Mat34Class& m) {
    std::vector<Triangle> out;
    for (const Triangle& t : local) {
        out.push_back(
            {{m.Transform_Point(t.P[0]), m.Transform_Point(t.P[1]), m.Transform_Point(t.P[2])}});
    }
    return out;
}

// Every fragment's built triangles placed by the fragment's transform.
inline std::vector<Triangle> Fragment_Triangles(RuntimeMeshClass& fragment) {
    const RuntimeMeshModelClass& model = *fragment.Peek_Model();
    const Mat34Class& m = fragment.Get_Transform();
    std::vector<Triangle> out;
    for (int i = 0; i < model.Get_Current_Polygon_Count(); ++i) {
        const TriIndexStruct& t = model.Get_Polygons()[i];
        const Float3Class* v = model.Get_Vertices();
        out.push_back({{m.Transform_Point(v[t.I[0]]), m.Transform_Point(v[t.I[1]]),
                        m.Transform_Point(v[t.I[2]])}});
    }
    return out;
}

// Distance from p to the triangle when p projects inside it (with slack), else a large value.
inline float Distance_Inside(const Float3Class& p, const Triangle& t, float slack) {
    const Float3Class e0 = t.P[1] - t.P[0];
    const Float3Class e1 = t.P[2] - t.P[0];
    const Float3Class n = Float3Class::Cross_Product(e0, e1);
    const float n2 = n.Length2();
    if (n2 == 0.0f) {
        return 1e30f;
    }
    const Float3Class d = p - t.P[0];
    const float b1 = Float3Class::Dot_Product(Float3Class::Cross_Product(d, e1), n) / n2;
    const float b2 = Float3Class::Dot_Product(Float3Class::Cross_Product(e0, d), n) / n2;
    if (b1 < -slack || b2 < -slack || b1 + b2 > 1.0f + slack) {
        return 1e30f;
    }
    return std::fabs(Float3Class::Dot_Product(d, n)) / std::sqrt(n2);
}

// The index of the first triangle that p lies on, or -1.
inline int Containing(const Float3Class& p, const std::vector<Triangle>& triangles,
                      float tolerance) {
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (Distance_Inside(p, triangles[i], 1e-4f) < tolerance) {
            return int(i);
        }
    }
    return -1;
}

// The fragments cover exactly the source: every fragment vertex lies on the source surface and,
// per source triangle, the fragment triangles inside it add up to its area.
inline void Expect_Exact_Cover(const std::vector<Triangle>& source,
                               const std::vector<Triangle>& pieces, float tolerance) {
    std::vector<float> covered(source.size(), 0.0f);
    for (const Triangle& piece : pieces) {
        for (const Float3Class& p : piece.P) {
            ASSERT_GE(Containing(p, source, tolerance), 0) << p.x << " " << p.y << " " << p.z;
        }
        const Float3Class centre = (piece.P[0] + piece.P[1] + piece.P[2]) * (1.0f / 3.0f);
        const int home = Containing(centre, source, tolerance);
        ASSERT_GE(home, 0);
        covered[size_t(home)] += Area(piece);
    }
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_NEAR(covered[i], Area(source[i]), 1e-3f * Area(source[i])) << "triangle " << i;
    }
}

} // namespace shattertest
