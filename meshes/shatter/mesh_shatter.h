#pragma once
// Breaking meshes into fragments along authored plane sets. The sets are the hierarchies
// "ShatterPlanes0", "ShatterPlanes1", ... of the asset manager, made into plane trees when the
// render device is created and dropped with it. A shatter picks one tree at random, sees the
// mesh from the point of impact along the impact direction at a fixed size, cuts every triangle
// through the tree and makes one run-time mesh of the pieces that end in each leaf. The
// fragments stay in a list from which the caller takes them; a leaf with more pieces than one
// run-time mesh holds makes several.
//
// Meshes with per-polygon textures or render-state words or per-vertex lighting materials are
// not shattered (no fragments), nor are meshes of no size or impacts without a direction.

#include "math/matrix/mat34.h"
#include "math/vector/float3.h"
#include "meshes/shatter/clip_polygon.h"

#include <cstdint>
#include <vector>

class Mesh;
class MeshDataClass;
class RuntimeMeshClass;
class ShatterNodeClass;

class MeshShatterClass {
public:
    static constexpr int MAX_LEAVES = 32;
    // Hierarchies with fewer or more pivots (root included) make no tree.
    static constexpr int MIN_PIVOTS = 2;
    static constexpr int MAX_PIVOTS = 31;
    // The bounding radius of a mesh in the trees' space.
    static constexpr float TREE_SPACE_RADIUS = 5.0f;

    static void Init();
    static void Shutdown();
    static bool Is_Ready() { return Ready; }

    static void Shatter_Mesh(Mesh* mesh, const Float3Class& point, const Float3Class& direction);
    // The same for a model placed by transform.
    static void Shatter_Model(MeshDataClass* model, const Mat34Class& transform,
                              const Float3Class& point, const Float3Class& direction);

    static int Get_Fragment_Count();
    // With a reference added; null outside the list.
    static RuntimeMeshClass* Get_Fragment(int index);
    static RuntimeMeshClass* Peek_Fragment(int index);
    static void Release_Fragments();
    static void Reset_Clip_Pools();

    static int Get_Tree_Count();
    static const ShatterNodeClass* Peek_Tree(int index);
    static const std::vector<ClipPolygonClass>& Peek_Leaf_List(int leaf);

private:
    static bool Ready;
};
