#pragma once
// The base of models posed by a hierarchy tree: a private copy of the tree and the animation
// state (base pose, one animation at a frame, a blend of two, or a combination set). It keeps
// the pivots' world transforms current for the sub-objects and bones, advances a playing
// animation with the engine's sync time and plays the animation sounds of the frames passed.

#include "engine/objects/composite_render_obj.h"

#include <cstdint>

class AnimatedRenderObjClass : public CompositeRenderObjClass {
public:
    static constexpr int MODE_BASE_POSE = 1;
    static constexpr int MODE_ANIMATION = 2;
    static constexpr int MODE_BLEND = 3;
    static constexpr int MODE_COMBO = 4;
    static constexpr int PLAY_MANUAL = 0;
    static constexpr int PLAY_LOOP = 1;
    static constexpr int PLAY_ONCE = 2;

    // Null: no tree; empty: a default one-pivot tree; else a copy of the asset manager's tree of
    // that name (a default tree when it has none).
    explicit AnimatedRenderObjClass(const char* tree_name = nullptr);
    // The composite part and a copy of the source's tree; the animation state is not taken.
    AnimatedRenderObjClass(const AnimatedRenderObjClass& other);
    AnimatedRenderObjClass& operator=(const AnimatedRenderObjClass& other);
    ~AnimatedRenderObjClass() override;

    // Advances a playing animation and poses the tree when needed; drawing is the derived
    // kinds', who call this first.
    void Render(RenderContextClass& context) override;
    void Render_Visibility(RenderContextClass& context) override;
    void Set_Transform(const Mat34Class& transform) override;
    void Set_Position(const Float3Class& position) override;
    void Update_Sub_Object_Transforms() override;

    void Set_Combo_Animation(AnimBlendSetClass* set) override;
    void Set_Blend_Animation(HAnimClass* anim0, float frame0, HAnimClass* anim1, float frame1,
                             float percentage) override;
    void Set_Animation(HAnimClass* anim, float frame, int play_mode) override;
    void Clear_Animation() override;
    HAnimClass* Peek_Animation() const override;
    // The entry count of the set (0 for none).
    int Get_Combo_Entry_Count() const;

    int Get_Bone_Count() const override;
    const char* Get_Bone_Name(int bone) const override;
    int Get_Bone_Index(const char* bone_name) const override;
    Mat34Class Get_Bone_Transform(int bone) const override;
    Mat34Class Get_Named_Bone_Transform(const char* bone_name) const override;
    void Capture_Bone(int bone) override;
    void Release_Bone(int bone) override;
    bool Is_Bone_Captured(int bone) const override;
    void Control_Bone(int bone, const Mat34Class& transform, bool world_space) override;
    const HTree* Peek_HTree() const override { return Tree; }

    virtual bool Is_Animation_Complete() const;
    virtual bool Simple_Evaluate_Bone(int bone, float frame, Mat34Class& out) const;
    virtual bool Simple_Evaluate_Bone(int bone, Mat34Class& out) const;
    // Replaces the own tree with a copy of the given one (none for null).
    virtual HTree* Set_HTree(const HTree* tree);

    // The frame a playing animation has reached at the current sync time (0 outside mode 2).
    float Compute_Current_Frame() const;
    void Update_Frame();
    // Releases the animations held; the mode stays.
    void Release_Animations();

    int Get_Animation_Mode() const { return Mode; }
    float Get_Frame() const { return State.Frame; }
    float Get_Previous_Frame() const { return State.PreviousFrame; }
    bool Are_Transforms_Valid() const { return TransformsValid; }
    HTree* Peek_Own_HTree() { return Tree; }

protected:
    // The pose of the tree is out of date.
    void Invalidate_Transforms() { TransformsValid = false; }

private:
    // The animation state, read by mode. Mode 2 uses Anim, Frame, PreviousFrame, PlayMode and
    // SyncTime; mode 3 Anim, Anim2, Frame, Frame2, PreviousFrame, PreviousFrame2 and Percentage;
    // mode 4 Combo (not referenced).
    struct AnimationState {
        HAnimClass* Anim = nullptr;
        HAnimClass* Anim2 = nullptr;
        AnimBlendSetClass* Combo = nullptr;
        float Frame = 0.0f;
        float Frame2 = 0.0f;
        float PreviousFrame = 0.0f;
        float PreviousFrame2 = 0.0f;
        float Percentage = 0.0f;
        int PlayMode = PLAY_MANUAL;
        uint32_t SyncTime = 0;
    };

    void Reset_Animation_State();
    void Set_Sound_Bone(HAnimClass* anim) const;
    // Plays the sounds between the two frames at the animation's sound bone; the frame to keep.
    float Play_Sounds(const HAnimClass* anim, float previous, float current) const;
    void Copy_Tree(const HTree* tree);
    bool Is_Bone(int bone) const;

    bool TransformsValid = false;
    HTree* Tree = nullptr;
    int Mode = MODE_BASE_POSE;
    AnimationState State;
};
