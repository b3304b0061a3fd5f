#pragma once
// The hierarchical animation interface: a named, reference-counted animation that the animation
// table finds through its name-hash entry. The animation kinds fill in the frame data.

#include "engine/name_hash_table.h"
#include "foundation/refcount/ref_counted.h"

class HAnimClass : public RefCountedClass, public NameHashEntryClass {
public:
    HAnimClass() = default;
    ~HAnimClass() override = default;

    // The full name, "tree.motion".
    virtual const char* Get_Name() const = 0;
    // The name of the tree the animation drives.
    virtual const char* Get_HName() const { return ""; }
    virtual int Get_Num_Frames() const { return 0; }
    virtual float Get_Frame_Rate() const { return 0.0f; }

    // The pivot at which the animation's sounds play (-1: none recorded).
    void Set_Sound_Bone(int bone) { SoundBone = bone; }
    int Get_Sound_Bone() const { return SoundBone; }

    const char* Get_Key() const override { return Get_Name(); }

private:
    int SoundBone = -1;
};
