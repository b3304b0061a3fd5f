/*
 * Holds the shared shatter state and its lifecycle. The state is created lazily on first use. Init
 * builds one plane tree for each numbered hierarchy the asset manager returns, and Shutdown
 * releases the fragments and then the trees. The remaining functions are bounds-checked readers of
 * the fragment list, the trees and the per-leaf clip lists in that state. Ready follows Init and
 * Shutdown.
 */
#include "meshes/shatter/mesh_shatter.h"

#include "device/resource_hook_log.h"
#include "engine/assets/asset_manager.h"
#include "engine/hierarchy/htree.h"
#include "meshes/geometry/shared_arrays.h"
#include "meshes/shatter/shatter_state.h"

#include <cstdio>

namespace {

// These are starting capacities only; the vectors grow past them.
constexpr size_t INITIAL_FRAGMENT_CAPACITY = 32;
constexpr size_t INITIAL_POSITION_CAPACITY = 256;

} // namespace

bool MeshShatterClass::Ready = false;

// Created on first call, with capacity reserved; every function here and in the shatter code
// shares this one instance.
ShatterStateStruct& Shatter_State() {
    static ShatterStateStruct state = [] {
        ShatterStateStruct fresh;
        fresh.Fragments.reserve(INITIAL_FRAGMENT_CAPACITY);
        fresh.Positions.reserve(INITIAL_POSITION_CAPACITY);
        return fresh;
    }();
    return state;
}

void MeshShatterClass::Init() {
    ResourceHookLog::Note("MeshShatterClass::Init");
    ShatterStateStruct& state = Shatter_State();
    state.Fragments.reserve(INITIAL_FRAGMENT_CAPACITY);
    // A second Init without a Shutdown builds the trees again instead of adding copies.
    state.Trees.clear();
    OV3DAssetManager* assets = OV3DAssetManager::Get_Instance();
    // The scan stops at the first name the assets lack, so after a gap (for example 0, 1 and 3
    // present) only 0 and 1 are read. Hierarchies outside the pivot range are skipped, but the
    // scan continues past them.
    for (int k = 0; assets != nullptr; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "ShatterPlanes%d", k);
        HTree* tree = assets->Get_HTree(name);
        if (tree == nullptr) {
            break;
        }
        const int pivots = tree->Get_Pivot_Count();
        if (pivots < MIN_PIVOTS || pivots > MAX_PIVOTS) {
            continue;
        }
        // The pivots are updated with an identity root before the node tree is made from the
        // hierarchy.
        tree->Base_Update(Mat34Class::IDENTITY);
        int leaves = 0;
        state.Trees.push_back(std::make_unique<ShatterNodeClass>(*tree, 1, leaves));
    }
    Ready = true;
}

void MeshShatterClass::Shutdown() {
    ResourceHookLog::Note("MeshShatterClass::Shutdown");
    // Fragments are released before the trees are cleared.
    Release_Fragments();
    ShatterStateStruct& state = Shatter_State();
    state.Trees.clear();
    // This frees the capacity as well as the entries.
    state.Trees.shrink_to_fit();
    Ready = false;
}

int MeshShatterClass::Get_Fragment_Count() {
    return static_cast<int>(Shatter_State().Fragments.size());
}

RuntimeMeshClass* MeshShatterClass::Peek_Fragment(int index) {
    const std::vector<RuntimeMeshClass*>& fragments = Shatter_State().Fragments;
    // An out-of-range index gives null with no reference added.
    return index >= 0 && index < static_cast<int>(fragments.size()) ? fragments[size_t(index)]
                                                                    : nullptr;
}

RuntimeMeshClass* MeshShatterClass::Get_Fragment(int index) {
    RuntimeMeshClass* fragment = Peek_Fragment(index);
    if (fragment != nullptr) {
        // The caller owns the added reference.
        fragment->Add_Ref();
    }
    return fragment;
}

void MeshShatterClass::Release_Fragments() {
    for (RuntimeMeshClass*& fragment : Shatter_State().Fragments) {
        Release_Ref_Slot(fragment);
    }
    // The list is emptied after every slot has been released.
    Shatter_State().Fragments.clear();
}

void MeshShatterClass::Reset_Clip_Pools() {
    // Each leaf list is emptied, but its capacity is kept for the next shatter.
    for (std::vector<ClipPolygonClass>& leaf : Shatter_State().Leaves) {
        leaf.clear();
    }
}

int MeshShatterClass::Get_Tree_Count() {
    return static_cast<int>(Shatter_State().Trees.size());
}

const ShatterNodeClass* MeshShatterClass::Peek_Tree(int index) {
    const auto& trees = Shatter_State().Trees;
    return index >= 0 && index < static_cast<int>(trees.size()) ? trees[size_t(index)].get()
                                                                : nullptr;
}

const std::vector<ClipPolygonClass>& MeshShatterClass::Peek_Leaf_List(int leaf) {
    static const std::vector<ClipPolygonClass> EMPTY;
    // An out-of-range leaf gets a static empty list, so callers always receive a valid reference.
    return leaf >= 0 && leaf < MAX_LEAVES ? Shatter_State().Leaves[leaf] : EMPTY;
}
