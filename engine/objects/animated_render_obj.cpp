/*
 * Keeps a private copy of a hierarchy tree and one animation state, and turns them into world
 * transforms for the pivots. The Set_* animation calls choose a mode, take references on the
 * animations and mark the pose stale. Render and Render_Visibility advance a playing animation
 * from the engine's sync time. Update_Sub_Object_Transforms poses the tree for the current mode
 * and fires the sounds of the frames passed since the last pose. Bone queries evaluate a stale
 * pose on demand, and fall back to the object's own transform for a missing tree or an invalid
 * bone.
 */
#include "engine/objects/animated_render_obj.h"

#include "engine/animation/anim_blend_set.h"
#include "engine/animation/anim_sound_table.h"
#include "engine/animation/hanim.h"
#include "engine/base/asset_lookup.h"
#include "engine/base/engine_settings.h"
#include "engine/hierarchy/htree.h"

#include <new>

AnimatedRenderObjClass::AnimatedRenderObjClass(const char* tree_name) {
    // The state is reset even when no tree is built, so SyncTime always starts at the current
    // engine time.
    Reset_Animation_State();
    // A null name leaves Tree null. An empty name skips the lookup and gets a default tree, as
    // does a name the asset manager doesn't know or a missing asset manager.
    if (tree_name == nullptr) {
        return;
    }
    AssetLookupClass* assets = AssetLookupClass::Get();
    const HTree* source =
        tree_name[0] != '\0' && assets != nullptr ? assets->Get_HTree(tree_name) : nullptr;
    if (source != nullptr) {
        Copy_Tree(source);
    } else {
        // With std::nothrow a failed allocation leaves Tree null instead of throwing, and every
        // tree access below checks for null.
        Tree = new (std::nothrow) HTree;
        if (Tree != nullptr) {
            Tree->Init_Default();
        }
    }
}

AnimatedRenderObjClass::AnimatedRenderObjClass(const AnimatedRenderObjClass& other)
    : CompositeRenderObjClass(other) {
    // The animation state is not copied, so the copy starts in base pose and takes no animation
    // references.
    Reset_Animation_State();
    // Tree is still null from its member initializer, so the delete inside Copy_Tree is harmless
    // here.
    Copy_Tree(other.Tree);
}

AnimatedRenderObjClass& AnimatedRenderObjClass::operator=(const AnimatedRenderObjClass& other) {
    if (this != &other) {
        CompositeRenderObjClass::operator=(other);
        // Animations must be released while Mode and State still describe them, because
        // Release_Animations reads both.
        Release_Animations();
        Mode = MODE_BASE_POSE;
        TransformsValid = false;
        Reset_Animation_State();
        Copy_Tree(other.Tree);
    }
    return *this;
}

AnimatedRenderObjClass::~AnimatedRenderObjClass() {
    Release_Animations();
    delete Tree;
}

void AnimatedRenderObjClass::Reset_Animation_State() {
    // This resets every frame, pointer and the play mode (PLAY_MANUAL) without releasing anything,
    // so callers release first when the state holds references.
    State = AnimationState();
    State.SyncTime = EngineSettings::Get().SyncTime;
}

void AnimatedRenderObjClass::Copy_Tree(const HTree* tree) {
    // The old tree is owned and freed before the copy. A null source leaves no tree, and a failed
    // allocation also leaves Tree null.
    delete Tree;
    Tree = tree != nullptr ? new (std::nothrow) HTree(*tree) : nullptr;
}

HTree* AnimatedRenderObjClass::Set_HTree(const HTree* tree) {
    Copy_Tree(tree);
    TransformsValid = false;
    return Tree;
}

bool AnimatedRenderObjClass::Is_Bone(int bone) const {
    // Valid indices run from 0 to the pivot count minus one, and none are valid without a tree.
    return Tree != nullptr && bone >= 0 && bone < Tree->Get_Pivot_Count();
}

// ---- Animation state ----

void AnimatedRenderObjClass::Release_Animations() {
    // Only modes 2 and 3 hold references. A combo set is stored without one and is left alone.
    if (Mode == MODE_ANIMATION || Mode == MODE_BLEND) {
        if (State.Anim != nullptr) {
            State.Anim->Release_Ref();
            State.Anim = nullptr;
        }
        if (State.Anim2 != nullptr) {
            State.Anim2->Release_Ref();
            State.Anim2 = nullptr;
        }
    }
}

void AnimatedRenderObjClass::Set_Sound_Bone(HAnimClass* anim) const {
    const char* bone = AnimSoundTableClass::Get_Bone_Name(anim);
    if (bone != nullptr) {
        // An unknown bone name resolves through Get_Bone_Index, which yields 0 when there is no
        // tree.
        anim->Set_Sound_Bone(Get_Bone_Index(bone));
    }
}

void AnimatedRenderObjClass::Set_Animation(HAnimClass* anim, float frame, int play_mode) {
    if (anim == nullptr) {
        Clear_Animation();
        return;
    }
    // The reference is taken before the old one is released, so passing the animation already
    // playing cannot drop its last reference in between.
    anim->Add_Ref();
    // The old frame when the state held one.
    const float previous = Mode == MODE_ANIMATION ? State.Frame : 0.0f;
    Release_Animations();
    Mode = MODE_ANIMATION;
    State.Anim = anim;
    State.PreviousFrame = previous;
    State.Frame = frame;
    // Restarting the clock makes the animation advance from the given frame rather than from the
    // old start time.
    State.SyncTime = EngineSettings::Get().SyncTime;
    State.PlayMode = play_mode;
    Set_Sound_Bone(anim);
    TransformsValid = false;
}

void AnimatedRenderObjClass::Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1,
                                                 float frame1, float percentage) {
    // The sound ranges continue from the old state. Coming from mode 2 the first animation keeps
    // its unplayed start frame, coming from a blend it starts at the old frame, and otherwise it
    // starts at 0.
    const float previous0 = Mode == MODE_ANIMATION ? State.PreviousFrame
                            : Mode == MODE_BLEND   ? State.Frame
                                                   : 0.0f;
    const float previous1 = Mode == MODE_BLEND ? State.Frame2 : 0.0f;
    // The new pointers are stored only after the old ones are released. Their references are taken
    // in the loop below, once the new state is in place.
    Release_Animations();
    Mode = MODE_BLEND;
    State.PreviousFrame = previous0;
    State.PreviousFrame2 = previous1;
    State.Anim = anim0;
    State.Anim2 = anim1;
    State.Frame = frame0;
    State.Frame2 = frame1;
    State.Percentage = percentage;
    TransformsValid = false;
    // Either animation may be null. Only the ones present get a reference and a sound bone.
    for (HAnimClass* anim : {anim0, anim1}) {
        if (anim != nullptr) {
            anim->Add_Ref();
            Set_Sound_Bone(anim);
        }
    }
}

void AnimatedRenderObjClass::Set_Combo_Animation(AnimBlendSetClass* set) {
    Release_Animations();
    Mode = MODE_COMBO;
    // The set is stored without a reference, so it must outlive its use in mode 4.
    State.Combo = set;
    TransformsValid = false;
    if (set != nullptr) {
        for (int i = 0; i < set->Get_Count(); ++i) {
            if (set->Peek_Animation(i) != nullptr) {
                Set_Sound_Bone(set->Peek_Animation(i));
            }
        }
    }
}

int AnimatedRenderObjClass::Get_Combo_Entry_Count() const {
    return Mode == MODE_COMBO && State.Combo != nullptr ? State.Combo->Get_Count() : 0;
}

void AnimatedRenderObjClass::Clear_Animation() {
    Release_Animations();
    Mode = MODE_BASE_POSE;
    TransformsValid = false;
}

HAnimClass* AnimatedRenderObjClass::Peek_Animation() const {
    return Mode == MODE_ANIMATION ? State.Anim : nullptr;
}

bool AnimatedRenderObjClass::Is_Animation_Complete() const {
    // This is exact float equality, which works because Compute_Current_Frame clamps PLAY_ONCE to
    // exactly the last frame. With 20 frames the animation is complete once Frame is 19.0.
    return Mode == MODE_ANIMATION && State.PlayMode == PLAY_ONCE && State.Anim != nullptr &&
           State.Frame == float(State.Anim->Get_Frame_Count() - 1);
}

// ---- Frame advance ----

float AnimatedRenderObjClass::Compute_Current_Frame() const {
    // Blend and combo modes report 0, because their frames are set by the caller and never
    // advanced here.
    if (Mode != MODE_ANIMATION || State.Anim == nullptr) {
        return 0.0f;
    }
    if (State.PlayMode == PLAY_MANUAL) {
        return State.Frame;
    }
    // The subtraction is unsigned, so the elapsed count stays correct when the engine's sync
    // counter wraps.
    const uint32_t elapsed = EngineSettings::Get().SyncTime - State.SyncTime;
    // For example, a rate of 30, 100 elapsed ticks and a stored frame of 10 give 10 + 30 × 100 ×
    // 0.001 = 13.
    float frame = State.Frame + State.Anim->Get_Frame_Rate() * float(elapsed) * 0.001f;
    const float last = float(State.Anim->Get_Frame_Count() - 1);
    // Looping subtracts one span at most. With 20 frames (last = 19), a frame of 21 wraps to 2,
    // while 40 becomes 21 and is still past the end, so it snaps to 0.
    if (State.PlayMode == PLAY_LOOP) {
        if (last <= frame) {
            frame -= last;
            if (last <= frame) {
                frame = 0.0f;
            }
        }
    } else if (State.PlayMode == PLAY_ONCE && last <= frame) {
        frame = last;
    }
    return frame;
}

void AnimatedRenderObjClass::Update_Frame() {
    // The old previous frame is saved so it can be restored when the frame doesn't move.
    const float kept = State.PreviousFrame;
    State.PreviousFrame = State.Frame;
    State.Frame = Compute_Current_Frame();
    State.SyncTime = EngineSettings::Get().SyncTime;
    // A second call at the same sync time leaves the frame unchanged and restores PreviousFrame.
    // Render and Update_Sub_Object_Transforms can therefore both advance without erasing the span
    // still waiting for its sounds.
    if (State.Frame == State.PreviousFrame) {
        State.PreviousFrame = kept;
    }
    TransformsValid = false;
}

// ---- Posing ----

float AnimatedRenderObjClass::Play_Sounds(const HAnimClass* anim, float previous,
                                          float current) const {
    const int bone = anim->Get_Sound_Bone();
    // Sounds are placed at the sound bone's current pivot transform, or at the object's own
    // transform when the bone index is not valid.
    const Mat34Class at = Is_Bone(bone) ? Tree->Get_Transform(bone) : Transform;
    // The returned frame becomes the next pass's previous frame, so each span of frames is
    // triggered once.
    return AnimSoundTableClass::Trigger_Sounds(anim, previous, current, at);
}

void AnimatedRenderObjClass::Update_Sub_Object_Transforms() {
    // Every mode poses the tree from the object's world transform, so moving the object requires a
    // re-pose.
    const Mat34Class root = Get_Transform();
    switch (Mode) {
    case MODE_BASE_POSE:
        if (Tree != nullptr) {
            Tree->Base_Update(root);
        }
        TransformsValid = true;
        break;
    case MODE_ANIMATION:
        // Manual play mode keeps the frame the caller set.
        if (State.PlayMode != PLAY_MANUAL) {
            Update_Frame();
        }
        if (State.Anim != nullptr && Tree != nullptr) {
            Tree->Anim_Update(root, State.Anim, State.Frame);
        }
        TransformsValid = true;
        // Sounds are fired after the pose is marked valid, so Play_Sounds reads posed pivot
        // transforms.
        if (State.Anim != nullptr && State.Anim->Has_Sound_Bone()) {
            State.PreviousFrame = Play_Sounds(State.Anim, State.PreviousFrame, State.Frame);
        }
        break;
    case MODE_BLEND:
        if (Tree != nullptr) {
            // The tree receives both animations and the percentage, whichever of them are null.
            Tree->Blend_Update(root, State.Anim, State.Frame, State.Anim2, State.Frame2,
                               State.Percentage);
        }
        TransformsValid = true;
        if (State.Anim != nullptr && State.Anim->Has_Sound_Bone()) {
            State.PreviousFrame = Play_Sounds(State.Anim, State.PreviousFrame, State.Frame);
        }
        if (State.Anim2 != nullptr && State.Anim2->Has_Sound_Bone()) {
            State.PreviousFrame2 = Play_Sounds(State.Anim2, State.PreviousFrame2, State.Frame2);
        }
        break;
    case MODE_COMBO:
        if (Tree != nullptr && State.Combo != nullptr) {
            Tree->Combo_Update(root, State.Combo);
        }
        TransformsValid = true;
        if (State.Combo != nullptr) {
            AnimBlendSetClass& set = *State.Combo;
            // Each set entry keeps its own previous frame, and the sound pass writes it back.
            for (int i = 0; i < set.Get_Count(); ++i) {
                const HAnimClass* anim = set.Peek_Animation(i);
                if (anim != nullptr && anim->Has_Sound_Bone()) {
                    set.Set_Previous_Frame(
                        i, Play_Sounds(anim, set.Get_Previous_Frame(i), set.Get_Frame(i)));
                }
            }
        }
        break;
    default:
        // An unknown mode poses nothing but is still marked valid, so it isn't re-evaluated on
        // every render.
        TransformsValid = true;
        break;
    }
}

void AnimatedRenderObjClass::Render(RenderContextClass& /*context*/) {
    // A hidden object neither advances nor poses. Render_Visibility below skips the shown check.
    if (Tree == nullptr || !Is_Shown()) {
        return;
    }
    if (Mode == MODE_ANIMATION && State.PlayMode != PLAY_MANUAL) {
        Update_Frame();
    }
    // The dirty sub-object flag forces a re-pose even when the stored pose is still marked valid.
    if (!TransformsValid || (Flags & SUB_OBJECT_TRANSFORMS_DIRTY) != 0) {
        Update_Sub_Object_Transforms();
    }
}

void AnimatedRenderObjClass::Render_Visibility(RenderContextClass& /*context*/) {
    if (Tree == nullptr) {
        return;
    }
    if (Mode == MODE_ANIMATION && State.PlayMode != PLAY_MANUAL) {
        Update_Frame();
    }
    if (!TransformsValid) {
        Update_Sub_Object_Transforms();
    }
}

void AnimatedRenderObjClass::Set_Transform(const Mat34Class& transform) {
    RenderObjectClass::Set_Transform(transform);
    // Pivot transforms are derived from this transform, so the pose goes stale.
    TransformsValid = false;
}

void AnimatedRenderObjClass::Set_Position(const Float3Class& position) {
    RenderObjectClass::Set_Position(position);
    TransformsValid = false;
}

// ---- Bones ----

int AnimatedRenderObjClass::Get_Bone_Count() const {
    // Without a tree the object itself counts as one bone, the root named just below.
    return Tree != nullptr ? Tree->Get_Pivot_Count() : 1;
}

const char* AnimatedRenderObjClass::Get_Bone_Name(int bone) const {
    if (Tree == nullptr) {
        return "RootTransform";
    }
    return Is_Bone(bone) ? Tree->Get_Bone_Name(bone) : nullptr;
}

int AnimatedRenderObjClass::Get_Bone_Index(const char* bone_name) const {
    return Tree != nullptr && bone_name != nullptr ? Tree->Get_Bone_Index(bone_name) : 0;
}

Mat34Class AnimatedRenderObjClass::Get_Bone_Transform(int bone) const {
    // The object's own transform is brought up to date first, because it is both the root of the
    // pose and the fallback result.
    Validate_Transform();
    if (Tree == nullptr) {
        return Transform;
    }
    if (!TransformsValid) {
        // The pose is evaluated lazily, also for const callers.
        const_cast<AnimatedRenderObjClass*>(this)->Update_Sub_Object_Transforms();
    }
    // An invalid index returns the object's transform rather than failing.
    return Is_Bone(bone) ? Tree->Get_Transform(bone) : Transform;
}

Mat34Class AnimatedRenderObjClass::Get_Named_Bone_Transform(const char* bone_name) const {
    if (Tree != nullptr) {
        return Get_Bone_Transform(Get_Bone_Index(bone_name));
    }
    Validate_Transform();
    return Transform;
}

void AnimatedRenderObjClass::Capture_Bone(int bone) {
    if (Is_Bone(bone)) {
        Tree->Capture_Bone(bone);
    }
}

void AnimatedRenderObjClass::Release_Bone(int bone) {
    if (Is_Bone(bone)) {
        Tree->Release_Bone(bone);
    }
}

bool AnimatedRenderObjClass::Is_Bone_Captured(int bone) const {
    return Is_Bone(bone) && Tree->Is_Bone_Captured(bone);
}

void AnimatedRenderObjClass::Control_Bone(int bone, const Mat34Class& transform, bool world_space) {
    if (Is_Bone(bone)) {
        Tree->Control_Bone(bone, transform, world_space);
        TransformsValid = false;
    }
}

bool AnimatedRenderObjClass::Simple_Evaluate_Bone(int bone, float frame, Mat34Class& out) const {
    // Blend and combo poses can't be evaluated for a single pivot at a chosen frame, so the result
    // is the object's transform and false.
    if (Tree == nullptr || Mode == MODE_BLEND || Mode == MODE_COMBO) {
        Validate_Transform();
        out = Transform;
        return false;
    }
    Validate_Transform();
    if (Mode == MODE_ANIMATION) {
        // The pivot is evaluated for the given frame without touching the stored pose or
        // TransformsValid.
        return Tree->Simple_Evaluate_Pivot(State.Anim, bone, frame, Transform, out);
    }
    return Tree->Simple_Evaluate_Pivot(bone, Transform, out);
}

bool AnimatedRenderObjClass::Simple_Evaluate_Bone(int bone, Mat34Class& out) const {
    if (Mode == MODE_BLEND || Mode == MODE_COMBO) {
        // Here the whole pose is brought up to date and the pivot read from it. It still reports
        // false, so callers can tell a full pose was used.
        const_cast<AnimatedRenderObjClass*>(this)->Update_Sub_Object_Transforms();
        out = Is_Bone(bone) ? Tree->Get_Transform(bone) : Get_Transform();
        return false;
    }
    // Modes 1 and 2 evaluate at the frame the animation has reached now, without advancing the
    // stored state.
    return Simple_Evaluate_Bone(bone, Compute_Current_Frame(), out);
}
