#pragma once
// What the shatter system keeps between calls: the plane trees, the pieces filed under each
// leaf, the fragments and the transformed positions of the mesh being cut. Everything grows only.

#include "meshes/runtime/runtime_mesh.h"
#include "meshes/shatter/mesh_shatter.h"
#include "meshes/shatter/shatter_tree.h"

#include <memory>
#include <vector>

struct ShatterStateStruct {
    std::vector<std::unique_ptr<ShatterNodeClass>> Trees;
    std::vector<ClipPolygonClass> Leaves[MeshShatterClass::MAX_LEAVES];
    // Each holds one reference.
    std::vector<RuntimeMeshClass*> Fragments;
    std::vector<Float3Class> Positions;
};

ShatterStateStruct& Shatter_State();
