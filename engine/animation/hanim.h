#pragma once
// The hierarchical animation interface: for every pivot of one tree, a translation, a rotation
// and a visibility at any frame. A named, reference-counted object that the animation table
// finds through its name-hash entry; the kinds fill in the frame data.

#include "engine/base/name_hash_table.h"
#include "foundation/refcount/ref_counted.h"

class Float3Class;
class Mat34Class;
class QuatClass;

class HAnimClass : public RefCountedClass, public NameHashEntryClass {
public:
    HAnimClass() = default;
    ~HAnimClass() override = default;

    // The full name, "tree.motion".
    virtual const char* Get_Name() const = 0;
    // The name of the tree the animation drives.
    virtual const char* Get_Tree_Name() const { return ""; }
    virtual int Get_Frame_Count() const { return 0; }
    virtual float Get_Frame_Rate() const { return 0.0f; }
    virtual float Get_Duration() const { return 0.0f; }

    // Pivot values at a frame; a pivot index must lie below Get_Pivot_Count.
    virtual void Get_Translation(Float3Class& /*out*/, int /*pivot*/, float /*frame*/) const {}
    virtual void Get_Rotation(QuatClass& /*out*/, int /*pivot*/, float /*frame*/) const {}
    virtual void Get_Transform(Mat34Class& /*out*/, int /*pivot*/, float /*frame*/) const {}
    virtual bool Get_Visibility(int /*pivot*/, float /*frame*/) const { return false; }

    virtual int Get_Pivot_Count() const { return 0; }
    virtual bool Has_Pivot_Motion(int /*pivot*/) const { return false; }
    virtual bool Has_X_Channel(int /*pivot*/) const { return true; }
    virtual bool Has_Y_Channel(int /*pivot*/) const { return true; }
    virtual bool Has_Z_Channel(int /*pivot*/) const { return true; }
    virtual bool Has_Rotation_Channel(int /*pivot*/) const { return true; }
    virtual bool Has_Visibility_Channel(int /*pivot*/) const { return true; }

    // The pivot at which the animation's sounds play (-1: none recorded). Shared by every user
    // of the animation: the object that set it last decides.
    bool Has_Sound_Bone() const { return SoundBone >= 0; }
    void Set_Sound_Bone(int bone) { SoundBone = bone; }
    int Get_Sound_Bone() const { return SoundBone; }

    const char* Get_Key() const override { return Get_Name(); }

private:
    int SoundBone = -1;
};
