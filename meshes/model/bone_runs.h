#pragma once
// Walking a skinned model's vertices in runs of equal bone index, each run with the world
// transform of its bone.

#include "engine/hierarchy/htree.h"
#include "math/matrix/mat34.h"

#include <cstdint>

namespace BoneRuns {

// The transform of the bone, or identity for a bone the tree lacks.
inline const Mat34Class& Bone_Transform(const HTree& tree, uint16_t bone) {
    return bone < tree.Get_Pivot_Count() ? tree.Get_Transform(bone) : Mat34Class::IDENTITY;
}

// Calls run(first, count, transform) for each run of vertices with the same bone; without bone
// indices all vertices form one run with the identity.
template <typename Run>
void For_Each(const uint16_t* bones, int32_t count, const HTree& tree, Run run) {
    int32_t first = 0;
    while (first < count) {
        const uint16_t bone = bones != nullptr ? bones[first] : 0;
        int32_t end = first + 1;
        while (end < count && bones != nullptr && bones[end] == bone) {
            ++end;
        }
        run(first, end - first,
            bones != nullptr ? Bone_Transform(tree, bone) : Mat34Class::IDENTITY);
        first = end;
    }
}

} // namespace BoneRuns
