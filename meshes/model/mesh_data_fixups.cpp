// The adjustments that end every load: skinned models drop their box tree, two-sided models
// stop culling, and the engine's fog, sort-level and modulate-twice switches.

#include "engine/assets/asset_manager.h"
#include "engine/ov3d.h"
#include "meshes/boxtree/aabtree.h"
#include "meshes/model/mesh_data.h"

namespace {

constexpr int CULLING_BIT = 19;

// Calls change(word) on every single and per-polygon word of the set's passes.
template <typename Change> void For_Each_Word(MeshMaterialSetClass& set, Change change) {
    // All MAX_PASSES slots are walked, not just the set's pass count. The single word is written
    // back even when a per-polygon array exists, and that array is edited in place.
    for (int pass = 0; pass < MeshMaterialSetClass::MAX_PASSES; ++pass) {
        ShaderBitsClass single = set.Get_Single_Shader(pass);
        change(single);
        set.Set_Single_Shader(single, pass);
        if (SharedShaderArrayClass* words = set.Get_Shader_Array(pass)) {
            for (int32_t p = 0; p < words->Get_Count(); ++p) {
                ShaderBitsClass word((*words)[p]);
                change(word);
                (*words)[p] = word.Get_Bits();
            }
        }
    }
}

// Each blend class becomes one bit, so OR-ing over words gives the set of classes present; class 0
// gives 1, class 2 gives 4.
uint32_t Class_Bit(ShaderBitsClass word) {
    return 1u << static_cast<int>(word.Classify_Blend());
}

} // namespace

// The fog match runs before the sort level, and its first pattern changes pass 1's destination
// blend. The sort level is therefore worked out from the blend after the fog match.
void MeshDataClass::Finish_Load() {
    if ((Flags & SKINNED) != 0) {
        // Skinned models release their box tree slot here.
        Release_Ref_Slot(Box_Tree);
    }
    if ((Flags & TWO_SIDED) != 0) {
        // Clears CULLING_BIT in every word of the default set, and of the alternate set when one
        // exists.
        const auto no_culling = [](ShaderBitsClass& word) {
            word = ShaderBitsClass(word.Get_Bits() & ~(1u << CULLING_BIT));
        };
        For_Each_Word(*Default_Set, no_culling);
        if (Alternate_Set != nullptr) {
            For_Each_Word(*Alternate_Set, no_culling);
        }
    }
    // The fog match runs only when an asset manager instance exists and its fog switch is on.
    const OV3DAssetManager* manager = OV3DAssetManager::Get_Instance();
    if (manager != nullptr && manager->Get_Material_Fog_Fixup()) {
        Match_Material_Fog();
    }
    // A loaded nonzero sort level is kept; only sorted models at level 0 get one computed, and
    // only when levels are automatic.
    if ((Flags & SORTED) != 0 && Sort_Level == 0 && OV3D::Are_Sort_Levels_Automatic()) {
        Update_Sort_Level();
    }
    // The gradient change applies to Current_Set only.
    if (OV3D::Is_Lighting_Modulated_2X()) {
        Apply_Modulate2X();
    }
}

// Unions the class bits of the pass's per-polygon words when it has an array, else takes its
// single word. An invalid pass gives 0.
uint32_t MeshDataClass::Get_Pass_Blend_Classes(int pass) const {
    const MeshMaterialSetClass& set = *Current_Set;
    if (!MeshMaterialSetClass::Is_Valid(pass)) {
        return 0;
    }
    if (const SharedShaderArrayClass* words = set.Peek_Shader_Array(pass)) {
        uint32_t mask = 0;
        for (int32_t p = 0; p < words->Get_Count(); ++p) {
            mask |= Class_Bit(ShaderBitsClass((*words)[p]));
        }
        return mask;
    }
    return Class_Bit(set.Get_Single_Shader(pass));
}

uint32_t MeshDataClass::Get_Blend_Classes() const {
    uint32_t mask = 0;
    // ORs the masks of the current set's passes.
    for (int pass = 0; pass < Current_Set->Get_Pass_Count(); ++pass) {
        mask |= Get_Pass_Blend_Classes(pass);
    }
    return mask;
}

void MeshDataClass::Update_Sort_Level() {
    // If pass 0 uses only class 0 (mask 1), the level is 0 whatever later passes use.
    if (Get_Pass_Blend_Classes(0) == 1u) {
        Sort_Level = 0;
        return;
    }
    // The whole mask must match one case exactly. For example, classes 0 and 1 give 3, so level 0;
    // a mask of 5 falls to the default, 20.
    switch (Get_Blend_Classes()) {
    case 3u:
        Sort_Level = 0;
        break;
    case 4u:
        Sort_Level = 10;
        break;
    case 8u:
        Sort_Level = 15;
        break;
    default:
        Sort_Level = 20;
        break;
    }
}

void MeshDataClass::Apply_Modulate2X() {
    // Only words whose primary gradient is modulate are raised to modulate 2X; all others stay as
    // they are.
    For_Each_Word(*Current_Set, [](ShaderBitsClass& word) {
        if (word.Get_Primary_Gradient() == ShaderBitsClass::GRADIENT_MODULATE) {
            word.Set_Primary_Gradient(ShaderBitsClass::GRADIENT_MODULATE2X);
        }
    });
}

void MeshDataClass::Match_Material_Fog() {
    MeshMaterialSetClass& set = *Default_Set;
    // The two rewrites below apply only to two-pass sets with one word per pass.
    if (set.Get_Pass_Count() == 2 && !set.Has_Shader_Array(0) && !set.Has_Shader_Array(1)) {
        ShaderBitsClass w0 = set.Get_Single_Shader(0);
        ShaderBitsClass w1 = set.Get_Single_Shader(1);
        // First pattern: pass 0 takes pass 1's stage-0 texture, and both passes get new fog
        // functions.
        if (w0.Get_Texturing() == 0 && w0.Get_Src_Blend_Func() == 1 &&
            w0.Get_Dst_Blend_Func() == 0 && w0.Get_Primary_Gradient() == 1 &&
            w0.Get_Secondary_Gradient() == 0 && w1.Get_Texturing() == 1 &&
            w1.Get_Src_Blend_Func() == 2 && w1.Get_Dst_Blend_Func() == 2) {
            w0.Set_Texturing(1);
            w0.Set_Fog_Func(1);
            w1.Set_Dst_Blend_Func(1);
            w1.Set_Fog_Func(2);
            set.Set_Single_Shader(w0, 0);
            set.Set_Single_Shader(w1, 1);
            set.Set_Single_Texture(set.Peek_Single_Texture(1, 0), 0, 0);
            // Per-polygon textures are copied only when pass 1 has an array and pass 0 does not.
            if (set.Has_Texture_Array(1, 0) && !set.Has_Texture_Array(0, 0)) {
                for (int32_t p = 0; p < set.Get_Polygon_Count(); ++p) {
                    set.Set_Texture(p, set.Peek_Texture(p, 1, 0), 0, 0);
                }
            }
            LightingMaterialClass* source = nullptr;
            // Keeps the first non-null material of pass 1; its stage-0 UV source is then given to
            // every pass-0 material.
            set.For_Each_Pass_Material(1, [&source](LightingMaterialClass* m) {
                source = source != nullptr ? source : m;
            });
            if (source != nullptr) {
                const int32_t uv_source = source->Get_UV_Source(0);
                set.For_Each_Pass_Material(
                    0, [uv_source](LightingMaterialClass* m) { m->Set_UV_Source(0, uv_source); });
            }
            return;
        }
        // Second pattern: only the fog functions of the two words change.
        if (w0.Get_Src_Blend_Func() == 1 && w0.Get_Dst_Blend_Func() == 0 &&
            w1.Get_Src_Blend_Func() == 1 &&
            (w1.Get_Dst_Blend_Func() == 4 || w1.Get_Dst_Blend_Func() == 5)) {
            w0.Set_Fog_Func(2);
            w1.Set_Fog_Func(1);
            set.Set_Single_Shader(w0, 0);
            set.Set_Single_Shader(w1, 1);
            return;
        }
    }
    // Any other set, or a two-pass set matching neither pattern, has each word's fog matched to
    // its blend, with the model name passed along.
    const char* label = Get_Name();
    For_Each_Word(set, [label](ShaderBitsClass& word) { word.Match_Fog_To_Blend(label); });
}
