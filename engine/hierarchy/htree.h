#pragma once
// The hierarchy of pivots that animations drive. Pivot 0 is the root and every parent comes
// before its children, so one pass in array order poses the whole tree.

#include "engine/hierarchy/pivot.h"

#include <cstdint>

class AnimBlendSetClass;
class ChunkReaderClass;
class HAnimClass;

class HTree {
public:
    static constexpr int NAME_SIZE = 16;
    static constexpr uint32_t TREE_CHUNK = 0x100;
    static constexpr uint32_t HEADER_CHUNK = 0x101;
    static constexpr uint32_t PIVOTS_CHUNK = 0x102;
    static constexpr uint32_t HEADER_SIZE = 36;
    static constexpr uint32_t PIVOT_RECORD_SIZE = 60;
    // Files of a lower version do not store the root.
    static constexpr uint32_t ROOT_STORED_VERSION = 0x30000;

    HTree();
    // A tree of the given name (cut to 15 characters) with one pivot, the root.
    explicit HTree(const char* name);
    HTree(const HTree& other);
    HTree& operator=(const HTree&) = delete;
    virtual ~HTree();

    // One root pivot "RootTransform", an empty name and scale 1.
    void Init_Default();
    // Reads the tree chunk (0x100); 0 on success, 1 on a format error (the tree is left empty).
    int Load(ChunkReaderClass& reader);

    void Base_Update(const Mat34Class& root);
    void Anim_Update(const Mat34Class& root, const HAnimClass* anim, float frame);
    void Blend_Update(const Mat34Class& root, const HAnimClass* anim0, float frame0,
                      const HAnimClass* anim1, float frame1, float percentage);
    void Combo_Update(const Mat34Class& root, const AnimBlendSetClass* set);

    // The world transform of one pivot without updating the tree; false (identity out) for a
    // null animation or an index out of range.
    bool Simple_Evaluate_Pivot(const HAnimClass* anim, int pivot, float frame,
                               const Mat34Class& object, Mat34Class& out) const;
    bool Simple_Evaluate_Pivot(int pivot, const Mat34Class& object, Mat34Class& out) const;

    const char* Get_Name() const { return Name; }
    int Get_Pivot_Count() const { return NumPivots; }
    int Num_Pivots() const { return NumPivots; }
    // The first pivot of that name without regard to case; 0 (the root) when none has it.
    int Get_Bone_Index(const char* name) const;
    const char* Get_Bone_Name(int index) const { return Pivot[index].Name; }
    int Get_Parent_Index(int index) const;
    const Mat34Class& Get_Transform(int index) const { return Pivot[index].Transform; }
    bool Get_Visibility(int index) const { return Pivot[index].IsVisible; }
    const PivotClass& Peek_Pivot(int index) const { return Pivot[index]; }
    float Get_Scale() const { return ScaleFactor; }
    void Set_Base_Translation(int index, const Float3Class& translation) {
        Pivot[index].BaseTransform.Set_Translation(translation);
    }

    // Scales base translations and later animated translations.
    void Scale(float factor);

    void Capture_Bone(int index);
    void Release_Bone(int index);
    bool Is_Bone_Captured(int index) const;
    // Stores the control transform (the captured flag is left as it is).
    void Control_Bone(int index, const Mat34Class& transform, bool world_space_translation);
    void Get_Bone_Control(int index, Mat34Class& out) const;

    // New trees copying the first tree given and changing only base translations. The resized
    // tree needs the world transforms of an update.
    static HTree* Create_Resized(const HTree* tree, const Float3Class& scale);
    static HTree* Create_Weighted(int count, const float* weights, const HTree* const* trees);
    static HTree* Create_Bilinear(const HTree* tree, const HTree* a, const HTree* b, const HTree* c,
                                  float fa, float fb);
    static HTree* Create_Blended(const HTree* tree, const HTree* a, const HTree* b, float fa,
                                 float fb);

private:
    void Free_Pivots();
    bool Allocate_Pivots(int count);
    bool Read_Pivots(ChunkReaderClass& reader, bool old_format);
    // Pivot 0 at the root transform, visible.
    void Update_Root(const Mat34Class& root);

    char Name[NAME_SIZE] = {};
    int NumPivots = 0;
    PivotClass* Pivot = nullptr;
    float ScaleFactor = 1.0f;
};
