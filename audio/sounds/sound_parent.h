#pragma once
// What a sound or listener reads of the object it is attached to: the reference it holds, the
// object's transform, its bones, and whether it is a camera (whose frame is turned into the
// sound's). The engine's render objects implement it.

#include "foundation/refcount/ref_counted.h"
#include "math/matrix/mat34.h"

class SoundParentClass : public RefCountedClass {
public:
    // The object's transform, brought up to date.
    virtual const Mat34Class& Get_Transform() const = 0;
    virtual int Get_Bone_Index(const char* bone_name) const = 0;
    virtual Mat34Class Get_Bone_Transform(int bone_index) const = 0;
    virtual bool Is_Camera() const = 0;
};
