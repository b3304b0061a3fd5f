#pragma once
// The start of the engine's render object: the reference count, the transform, bones and the
// class id, which is what a sound attached to the object reads of it (the audio library's
// SoundParentClass). The full class builds on this.

#include "audio/sounds/sound_parent.h"
#include "math/matrix/mat34.h"

#include <cstdint>

class RenderObjectClass : public SoundParentClass {
public:
    // Class ids read by the attachment code.
    static constexpr int CLASSID_UNKNOWN = -1;
    static constexpr int CLASSID_CAMERA = 8;

    RenderObjectClass() : Transform(Mat34Class::IDENTITY) {}
    ~RenderObjectClass() override = default;

    virtual int Get_Class_Id() const { return CLASSID_UNKNOWN; }
    virtual void Set_Transform(const Mat34Class& transform) { Transform = transform; }
    // Brings the transform up to date (nothing in the base).
    virtual void Validate_Transform() const {}
    const Mat34Class& Get_Transform() const override {
        Validate_Transform();
        return Transform;
    }
    int Get_Bone_Index(const char* /*bone_name*/) const override { return 0; }
    Mat34Class Get_Bone_Transform(int /*bone_index*/) const override {
        Validate_Transform();
        return Transform;
    }
    bool Is_Camera() const override { return Get_Class_Id() == CLASSID_CAMERA; }

protected:
    Mat34Class Transform;
};
