// Trees derived from others: the same pivots with new base translations.
#include "engine/hierarchy/htree.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// Forearm and hand pivots take the depth factor across their width as well.
constexpr const char* DEPTH_SCALED_PIVOTS[] = {
    " RIGHTFOREARM", " RIGHTHAND", " LEFTFOREARM", " LEFTHAND",   "RIGHTINDEX",
    "RIGHTFINGERS",  "RIGHTTHUMB", "LEFTINDEX",    "LEFTFINGERS", "LEFTTHUMB",
};

// This is an exact, case-sensitive comparison, so a name matches only with the same case and
// spacing as the list entry.
bool Is_Depth_Scaled(const char* name) {
    for (const char* scaled : DEPTH_SCALED_PIVOTS) {
        if (std::strcmp(name, scaled) == 0) {
            return true;
        }
    }
    return false;
}

Float3Class Base_Translation(const HTree* tree, int pivot) {
    return tree->Peek_Pivot(pivot).BaseTransform.Get_Translation();
}

// A copy of the tree whose base translations come from the function; null when the copy fails
// or a source tree has another pivot count.
template <typename Function>
HTree* Derive(const HTree* tree, std::initializer_list<const HTree*> sources,
              Function translation) {
    // A source tree with a different pivot count, or a copy that came out without pivots because
    // allocation failed, yields null. Where the function returns false, the copied base
    // translation is kept.
    if (tree == nullptr) {
        return nullptr;
    }
    for (const HTree* source : sources) {
        if (source == nullptr || source->Get_Pivot_Count() != tree->Get_Pivot_Count()) {
            return nullptr;
        }
    }
    HTree* result = new (std::nothrow) HTree(*tree);
    if (result == nullptr || result->Get_Pivot_Count() != tree->Get_Pivot_Count()) {
        delete result;
        return nullptr;
    }
    for (int i = 0; i < tree->Get_Pivot_Count(); ++i) {
        Float3Class value;
        if (translation(i, value)) {
            result->Set_Base_Translation(i, value);
        }
    }
    return result;
}

} // namespace

HTree* HTree::Create_Resized(const HTree* tree, const Float3Class& scale) {
    // The root has no parent and keeps its translation. For every other pivot, the offset from its
    // parent in world space is scaled per axis and then turned back into the parent's frame. This
    // is why the source tree needs updated world transforms.
    return Derive(tree, {}, [&](int i, Float3Class& out) {
        const PivotClass& pivot = tree->Peek_Pivot(i);
        if (pivot.Parent == nullptr) {
            return false;
        }
        const Float3Class factors =
            Is_Depth_Scaled(pivot.Name) ? Float3Class(scale.x, scale.z, scale.z) : scale;
        const Float3Class own = pivot.Transform.Get_Translation();
        const Float3Class parent = pivot.Parent->Transform.Get_Translation();
        const Float3Class d(factors.x * own.x - factors.x * parent.x,
                            factors.y * own.y - factors.y * parent.y,
                            factors.z * own.z - factors.z * parent.z);
        Mat34Class inverse;
        pivot.Parent->Transform.Compute_Inverse(inverse);
        out = inverse.Rotate_Direction(d);
        return true;
    });
}

// The weights are used as given, not normalized: weights 0.5 and 0.5 average two trees, while 1
// and 1 add them. Pivots, names and rotations come from the first tree.
HTree* HTree::Create_Weighted(int count, const float* weights, const HTree* const* trees) {
    if (count <= 0 || weights == nullptr || trees == nullptr) {
        return nullptr;
    }
    for (int k = 0; k < count; ++k) {
        if (trees[k] == nullptr || trees[k]->Get_Pivot_Count() != trees[0]->Get_Pivot_Count()) {
            return nullptr;
        }
    }
    return Derive(trees[0], {}, [&](int i, Float3Class& out) {
        out = Float3Class(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k) {
            out += Base_Translation(trees[k], i) * weights[k];
        }
        return true;
    });
}

HTree* HTree::Create_Bilinear(const HTree* tree, const HTree* a, const HTree* b, const HTree* c,
                              float fa, float fb) {
    // The first step blends tree toward a and b toward c by fb, and the second blends between
    // those two results by fa. With fa 0 and fb 0 the result is the tree's own translation; with
    // fa 1 and fb 1 it is c's.
    return Derive(tree, {a, b, c}, [&](int i, Float3Class& out) {
        const Float3Class t = Base_Translation(tree, i);
        const Float3Class u = t + (Base_Translation(a, i) - t) * fb;
        const Float3Class bt = Base_Translation(b, i);
        const Float3Class v = bt + (Base_Translation(c, i) - bt) * fb;
        out = u + (v - u) * fa;
        return true;
    });
}

HTree* HTree::Create_Blended(const HTree* tree, const HTree* a, const HTree* b, float fa,
                             float fb) {
    // Each of a and b is blended from the tree by its own factor, and the two are averaged with
    // weights |fa| and |fb|. So fa 1 and fb 0 gives a's translation. When both factors are 0 (or
    // either is NaN), every pivot keeps the copied translation.
    const float total = std::fabs(fa) + std::fabs(fb);
    return Derive(tree, {a, b}, [&](int i, Float3Class& out) {
        if (!(total > 0.0f)) {
            return false;
        }
        const Float3Class t = Base_Translation(tree, i);
        const Float3Class ta = t + (Base_Translation(a, i) - t) * fa;
        const Float3Class tb = t + (Base_Translation(b, i) - t) * fb;
        const Float3Class sum = ta * std::fabs(fa) + tb * std::fabs(fb);
        out = Float3Class(sum.x / total, sum.y / total, sum.z / total);
        return true;
    });
}
