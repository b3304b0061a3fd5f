// The tree's pose updates: every update rewrites each pivot's world transform and visible flag
// in one pass in array order.
#include "engine/animation/anim_blend_set.h"
#include "engine/animation/anim_math.h"
#include "engine/animation/hanim.h"
#include "engine/animation/pivot_weights.h"
#include "engine/hierarchy/htree.h"
#include "math/quaternion/quat.h"

#include <algorithm>

namespace {

// T += R t, then the transform takes the rotation on its right.
void Apply_Motion(Mat34Class& transform, const Float3Class& translation,
                  const QuatClass& rotation) {
    // The offset is rotated by the transform's rotation before that rotation changes, so it moves
    // along the pivot's rest axes. Swapping the two steps would also rotate it by the animated
    // rotation.
    transform.Set_Translation(transform.Get_Translation() +
                              transform.Rotate_Direction(translation));
    transform = Mat34Class::Product(transform, QuatClass::To_Mat34(rotation));
}

} // namespace

void HTree::Update_Root(const Mat34Class& root) {
    // With no pivots nothing is written; otherwise pivot 0 takes the root transform unchanged and
    // is always visible, since the loops below start at 1.
    if (NumPivots > 0) {
        Pivot[0].Transform = root;
        Pivot[0].IsVisible = true;
    }
}

void HTree::Base_Update(const Mat34Class& root) {
    Update_Root(root);
    // Reading Parent->Transform in array order relies on each parent coming before its children,
    // so the parent already holds this update's world transform.
    for (int i = 1; i < NumPivots; ++i) {
        PivotClass& pivot = Pivot[i];
        // World transform = parent's world transform × the pivot's rest transform relative to that
        // parent.
        Mat34Class::Multiply(pivot.Parent->Transform, pivot.BaseTransform, pivot.Transform);
        pivot.IsVisible = true;
        if (pivot.IsCaptured) {
            // Runs after the pose is built, so the capture works on this update's transform.
            pivot.Capture_Update();
        }
    }
}

void HTree::Anim_Update(const Mat34Class& root, const HAnimClass* anim, float frame) {
    Update_Root(root);
    // Pivots at or past the animation's pivot count keep their rest pose and the IsVisible value
    // of the previous update; a null animation covers none.
    const int animated = anim != nullptr ? anim->Get_Pivot_Count() : 0;
    for (int i = 1; i < NumPivots; ++i) {
        PivotClass& pivot = Pivot[i];
        Mat34Class::Multiply(pivot.Parent->Transform, pivot.BaseTransform, pivot.Transform);
        if (i < animated) {
            Float3Class translation;
            QuatClass rotation;
            anim->Get_Translation(translation, i, frame);
            anim->Get_Rotation(rotation, i, frame);
            Apply_Motion(pivot.Transform, translation * ScaleFactor, rotation);
            pivot.IsVisible = anim->Get_Visibility(i, frame);
        }
        if (pivot.IsCaptured) {
            pivot.Capture_Update();
            // Captured pivots are shown whatever the animation's visibility key says.
            pivot.IsVisible = true;
        }
    }
}

void HTree::Blend_Update(const Mat34Class& root, const HAnimClass* anim0, float frame0,
                         const HAnimClass* anim1, float frame1, float percentage) {
    Update_Root(root);
    // Only pivots covered by both animations blend: counts 20 and 12 blend pivots 1 to 11, and if
    // either animation is null none blend.
    const int animated = anim0 != nullptr && anim1 != nullptr
                             ? std::min(anim0->Get_Pivot_Count(), anim1->Get_Pivot_Count())
                             : 0;
    for (int i = 1; i < NumPivots; ++i) {
        PivotClass& pivot = Pivot[i];
        Mat34Class::Multiply(pivot.Parent->Transform, pivot.BaseTransform, pivot.Transform);
        if (i < animated) {
            Float3Class t0;
            Float3Class t1;
            QuatClass q0;
            QuatClass q1;
            anim0->Get_Translation(t0, i, frame0);
            anim1->Get_Translation(t1, i, frame1);
            anim0->Get_Rotation(q0, i, frame0);
            anim1->Get_Rotation(q1, i, frame1);
            const QuatClass rotation = Blend_Rotations(q0, q1, percentage);
            const Float3Class translation =
                (t0 * (1.0f - percentage) + t1 * percentage) * ScaleFactor;
            Apply_Motion(pivot.Transform, translation, rotation);
            // The pivot shows when either animation shows it.
            pivot.IsVisible = anim0->Get_Visibility(i, frame0) || anim1->Get_Visibility(i, frame1);
        }
        if (pivot.IsCaptured) {
            pivot.Capture_Update();
            pivot.IsVisible = true;
        }
    }
}

void HTree::Combo_Update(const Mat34Class& root, const AnimBlendSetClass* set) {
    Update_Root(root);
    const int entries = set != nullptr ? set->Get_Count() : 0;
    int animated = 0;
    bool any = false;
    // animated ends as the smallest pivot count among non-null entries, or 0 when there are none.
    for (int e = 0; e < entries; ++e) {
        const HAnimClass* anim = set->Peek_Animation(e);
        if (anim != nullptr) {
            animated = any ? std::min(animated, anim->Get_Pivot_Count()) : anim->Get_Pivot_Count();
            any = true;
        }
    }
    for (int i = 1; i < NumPivots; ++i) {
        PivotClass& pivot = Pivot[i];
        Mat34Class::Multiply(pivot.Parent->Transform, pivot.BaseTransform, pivot.Transform);
        if (i < animated) {
            float weight_sum = 0.0f;
            bool first = true;
            Float3Class translation(0.0f, 0.0f, 0.0f);
            QuatClass rotation(0.0f, 0.0f, 0.0f, 1.0f);
            bool visible = false;
            for (int e = 0; e < entries; ++e) {
                const HAnimClass* anim = set->Peek_Animation(e);
                if (anim == nullptr) {
                    continue;
                }
                const float frame = set->Get_Frame(e);
                float weight = set->Get_Weight(e);
                const PivotWeightsClass* weights = set->Peek_Pivot_Weights(e);
                if (weights != nullptr) {
                    // A weight table made for a smaller tree leaves the rest of the pivots out.
                    weight *= i < weights->Get_Count() ? (*weights)[i] : 0.0f;
                }
                // Visibility is ORed over every non-null entry, zero-weight ones included, because
                // this test comes before the zero-weight skip.
                if (!visible) {
                    visible = anim->Get_Visibility(i, frame);
                }
                if (weight == 0.0f) {
                    continue;
                }
                weight_sum += weight;
                Float3Class t;
                QuatClass q;
                anim->Get_Translation(t, i, frame);
                anim->Get_Rotation(q, i, frame);
                // Translations add up weighted and are not divided by weight_sum: weights 0.5 and
                // 0.5 give the average, while weights 1 and 1 give the sum.
                translation += t * (weight * ScaleFactor);
                if (first) {
                    rotation = q;
                    first = false;
                } else {
                    // Blending the running rotation toward q by weight / weight_sum gives each
                    // entry its share: weights 1 then 3 blend 3/4 of the way toward the second.
                    rotation = Blend_Rotations(rotation, q, weight / weight_sum);
                }
            }
            // When every weight is zero the rest pose stays, but visibility is still written.
            if (weight_sum != 0.0f) {
                Apply_Motion(pivot.Transform, translation, rotation);
            }
            pivot.IsVisible = visible;
        }
        if (pivot.IsCaptured) {
            pivot.Capture_Update();
            pivot.IsVisible = true;
        }
    }
}

bool HTree::Simple_Evaluate_Pivot(const HAnimClass* anim, int pivot, float frame,
                                  const Mat34Class& object, Mat34Class& out) const {
    // out is identity on the false returns, which happen for a null animation or an out-of-range
    // pivot.
    out = Mat34Class::IDENTITY;
    if (anim == nullptr || pivot < 0 || pivot >= NumPivots) {
        return false;
    }
    const int animated = anim->Get_Pivot_Count();
    // Climbs toward the root without including it, putting each level's rest-times-motion on the
    // left, so out runs from the root's child down to this pivot. object then stands in for the
    // root's transform.
    for (const PivotClass* p = &Pivot[pivot]; p->Parent != nullptr; p = p->Parent) {
        // Pivots the animation does not cover keep their rest pose.
        Mat34Class motion = Mat34Class::IDENTITY;
        // The animation is indexed by the pivot's Index field, not by its place in this walk.
        if (p->Index < animated) {
            anim->Get_Transform(motion, p->Index, frame);
            motion.Set_Translation(motion.Get_Translation() * ScaleFactor);
        }
        out = Mat34Class::Product(Mat34Class::Product(p->BaseTransform, motion), out);
    }
    out = Mat34Class::Product(object, out);
    return true;
}

bool HTree::Simple_Evaluate_Pivot(int pivot, const Mat34Class& object, Mat34Class& out) const {
    out = Mat34Class::IDENTITY;
    if (pivot < 0 || pivot >= NumPivots) {
        return false;
    }
    // The same walk with rest transforms only, giving the pivot's rest pose under object.
    for (const PivotClass* p = &Pivot[pivot]; p->Parent != nullptr; p = p->Parent) {
        out = Mat34Class::Product(p->BaseTransform, out);
    }
    out = Mat34Class::Product(object, out);
    return true;
}
