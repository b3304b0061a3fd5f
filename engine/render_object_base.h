#pragma once
// The start of the engine's render object: what a sound attached to an object reads of it (the
// reference count, the transform, bones and the camera class id). The full class builds on this.

#include "foundation/refcount/ref_counted.h"
#include "math/matrix/mat34.h"

#include <cstdint>

class RenderObjectClass : public RefCountedClass {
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
    const Mat34Class& Get_Transform() const {
        Validate_Transform();
        return Transform;
    }
    virtual int Get_Bone_Index(const char* /*bone_name*/) const { return 0; }
    virtual Mat34Class Get_Bone_Transform(int /*bone_index*/) const {
        Validate_Transform();
        return Transform;
    }

protected:
    Mat34Class Transform;
};
