#pragma once
// The material description of a mesh model: up to four passes of up to two texture stages. Per
// pass (and stage) the textures, the render-state word and the lighting material are either one
// value for the whole pass or one value per polygon (textures, words) or per vertex (materials);
// where a per-element array exists it decides. Up to eight texture-coordinate arrays are shared
// by checksum and length; two per-vertex colour arrays (32-bit ARGB). Every accessor refuses a
// pass, stage or element index outside the set: setters do nothing and getters answer null or 0.

#include "device/state/shader_bits.h"
#include "math/vector/float2.h"
#include "meshes/geometry/shared_arrays.h"
#include "meshes/lighting_material.h"
#include "meshes/model/texture_refs.h"

#include <cstdint>

using SharedColorArrayClass = SharedArrayClass<uint32_t>;
using SharedShaderArrayClass = SharedArrayClass<uint32_t>;
using SharedMaterialArrayClass = SharedObjectArrayClass<LightingMaterialClass>;

class MeshMaterialSetClass {
public:
    static constexpr int MAX_PASSES = 4;
    static constexpr int MAX_STAGES = 2;
    static constexpr int MAX_UV_ARRAYS = 8;
    static constexpr int COLOR_ARRAYS = 2;

    MeshMaterialSetClass();
    // An empty set of these counts, as Reset leaves it.
    MeshMaterialSetClass(int32_t polygon_count, int32_t vertex_count, int32_t pass_count);
    MeshMaterialSetClass(const MeshMaterialSetClass& other);
    MeshMaterialSetClass& operator=(const MeshMaterialSetClass& other);
    ~MeshMaterialSetClass();

    // Releases everything and stores the counts (the pass count is bounded to 0..4).
    void Reset(int32_t polygon_count, int32_t vertex_count, int32_t pass_count);

    int32_t Get_Pass_Count() const { return Pass_Count; }
    void Set_Pass_Count(int32_t count) {
        Pass_Count = count < 0 ? 0 : (count > MAX_PASSES ? MAX_PASSES : count);
    }
    int32_t Get_Vertex_Count() const { return Vertex_Count; }
    int32_t Get_Polygon_Count() const { return Polygon_Count; }

    static bool Is_Valid(int pass) { return pass >= 0 && pass < MAX_PASSES; }
    static bool Is_Valid(int pass, int stage) {
        return Is_Valid(pass) && stage >= 0 && stage < MAX_STAGES;
    }

    // ---- Single values ----
    void Set_Single_Texture(TextureClass* texture, int pass, int stage);
    void Set_Single_Shader(ShaderBitsClass word, int pass);
    void Set_Single_Material(LightingMaterialClass* material, int pass);
    // With a reference added.
    TextureClass* Get_Single_Texture(int pass, int stage) const;
    TextureClass* Peek_Single_Texture(int pass, int stage) const {
        const PassSlotsStruct* slots = Peek_Stage_Pass(pass, stage);
        return slots != nullptr ? slots->Single_Texture[stage] : nullptr;
    }
    ShaderBitsClass Get_Single_Shader(int pass) const {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        return ShaderBitsClass(slots != nullptr ? slots->Single_Shader : 0);
    }
    LightingMaterialClass* Peek_Single_Material(int pass) const {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        return slots != nullptr ? slots->Single_Material : nullptr;
    }

    // ---- Per element (the single value where the pass has no array) ----
    void Set_Texture(int32_t polygon, TextureClass* texture, int pass, int stage);
    void Set_Shader(int32_t polygon, ShaderBitsClass word, int pass);
    void Set_Material(int32_t vertex, LightingMaterialClass* material, int pass);
    TextureClass* Get_Texture(int32_t polygon, int pass, int stage) const;
    TextureClass* Peek_Texture(int32_t polygon, int pass, int stage) const;
    LightingMaterialClass* Get_Material(int32_t vertex, int pass) const;
    LightingMaterialClass* Peek_Material(int32_t vertex, int pass) const;
    ShaderBitsClass Get_Shader(int32_t polygon, int pass) const;

    // The per-element arrays, created empty when create is set and they are absent.
    SharedTextureArrayClass* Get_Texture_Array(int pass, int stage, bool create = false);
    SharedMaterialArrayClass* Get_Material_Array(int pass, bool create = false);
    SharedShaderArrayClass* Get_Shader_Array(int pass, bool create = false);
    // The absent array created with its entries unset, for a reader that sets every one of them
    // before the set is used.
    SharedTextureArrayClass* Create_Unset_Texture_Array(int pass, int stage);
    SharedMaterialArrayClass* Create_Unset_Material_Array(int pass);
    SharedShaderArrayClass* Create_Unset_Shader_Array(int pass);
    const SharedTextureArrayClass* Peek_Texture_Array(int pass, int stage) const {
        const PassSlotsStruct* slots = Peek_Stage_Pass(pass, stage);
        return slots != nullptr ? slots->Textures[stage] : nullptr;
    }
    const SharedMaterialArrayClass* Peek_Material_Array(int pass) const {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        return slots != nullptr ? slots->Materials : nullptr;
    }
    const SharedShaderArrayClass* Peek_Shader_Array(int pass) const {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        return slots != nullptr ? slots->Shaders : nullptr;
    }
    bool Has_Texture_Array(int pass, int stage) const;
    bool Has_Material_Array(int pass) const;
    bool Has_Shader_Array(int pass) const;

    // ---- Texture coordinates and colours ----
    // Shares an equal array already held (same checksum and count), else stores a copy in the
    // first empty slot; with all eight slots taken the stage keeps its index.
    void Add_UV_Array(int pass, int stage, const Float2Class* pairs, int32_t count);
    // The same for an array whose checksum is up to date: shared itself when stored.
    void Add_UV_Array(int pass, int stage, SharedUVArrayClass& array);
    // The same, with the caller's reference handed over: kept when the array is stored, else
    // released.
    void Take_UV_Array(int pass, int stage, SharedUVArrayClass* array);
    int32_t Get_UV_Array_Index(int pass, int stage) const {
        const PassSlotsStruct* slots = Peek_Stage_Pass(pass, stage);
        return slots != nullptr ? slots->UV_Index[stage] : -1;
    }
    void Set_UV_Array_Index(int pass, int stage, int32_t index);
    SharedUVArrayClass* Peek_UV_Array(int32_t index) const;
    // The array in slot index; created (zero pairs) when absent and create is set.
    SharedUVArrayClass* Get_UV_Array(int32_t index, bool create = false);
    // The array the stage uses, or null.
    SharedUVArrayClass* Peek_Stage_UV_Array(int pass, int stage) const;
    int32_t Get_UV_Array_Count() const;
    SharedColorArrayClass* Peek_Color_Array(int index) const;
    // Creates the array (vertex count entries, zero) when absent.
    SharedColorArrayClass* Get_Color_Array(int index, bool create = false);
    void Make_UV_Array_Unique(int pass, int stage);
    void Make_UV_Slot_Unique(int32_t index);
    void Make_Color_Array_Unique(int index);

    ColorSourceType Get_Diffuse_Source(int pass) const;
    void Set_Diffuse_Source(int pass, ColorSourceType source);
    ColorSourceType Get_Emissive_Source(int pass) const;
    void Set_Emissive_Source(int pass, ColorSourceType source);

    // ---- Whole-set operations ----
    // No colour or UV array, texture or lighting material anywhere (words are not examined).
    bool Is_Empty() const;
    // This set becomes base with over's data laid on it (the alternate set of a load).
    void Merge(const MeshMaterialSetClass& base, const MeshMaterialSetClass& over);
    // Writes the pass's colour sources, the lighting switch and the stages' UV sources into the
    // material and marks its key stale.
    void Configure_Material(LightingMaterialClass* material, int pass, bool lighting) const;
    // Gives every pass a material, configures them and folds material colours into colour
    // array 0 where the set has vertex colours.
    void Bake_Vertex_Colors(bool lighting);
    // Whether any material of any pass has a mapper that reads normals.
    bool Uses_Normal_Mappers() const;

    // Calls visit(material) for the pass's single material or, with per-vertex materials, once
    // per run of equal non-null materials in vertex order.
    template <typename Visit> void For_Each_Pass_Material(int pass, Visit visit) const {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        if (slots == nullptr) {
            return;
        }
        if (slots->Materials == nullptr) {
            if (slots->Single_Material != nullptr) {
                visit(slots->Single_Material);
            }
            return;
        }
        LightingMaterialClass* previous = nullptr;
        for (int32_t v = 0; v < slots->Materials->Get_Count(); ++v) {
            LightingMaterialClass* m = slots->Materials->Peek(v);
            if (m != nullptr && m != previous) {
                visit(m);
            }
            previous = m;
        }
    }

private:
    // One pass's textures, words and materials, as a cleared set holds them.
    struct PassSlotsStruct {
        // The reference slots first, together (see Holds_References).
        SharedShaderArrayClass* Shaders = nullptr;
        TextureClass* Single_Texture[MAX_STAGES] = {};
        SharedTextureArrayClass* Textures[MAX_STAGES] = {};
        LightingMaterialClass* Single_Material = nullptr;
        SharedMaterialArrayClass* Materials = nullptr;
        uint32_t Single_Shader = 0;
        int32_t UV_Index[MAX_STAGES] = {-1, -1};
        ColorSourceType Diffuse_Source = COLOR_SOURCE_MATERIAL;
        ColorSourceType Emissive_Source = COLOR_SOURCE_MATERIAL;
    };

    // The pass's slots; null for a pass outside the set or a later pass not yet made (which
    // holds what a cleared pass does).
    const PassSlotsStruct* Peek_Pass(int pass) const {
        if (pass == 0) {
            return &First_Pass;
        }
        return Is_Valid(pass) && Later_Passes != nullptr ? &Later_Passes[pass - 1] : nullptr;
    }
    const PassSlotsStruct* Peek_Stage_Pass(int pass, int stage) const {
        return stage >= 0 && stage < MAX_STAGES ? Peek_Pass(pass) : nullptr;
    }
    // The pass's slots, the later passes made when missing; null for a pass outside the set.
    PassSlotsStruct* Make_Pass(int pass);
    PassSlotsStruct* Make_Stage_Pass(int pass, int stage) {
        return stage >= 0 && stage < MAX_STAGES ? Make_Pass(pass) : nullptr;
    }
    void Copy_From(const MeshMaterialSetClass& other);
    // Whether any slot holds an array, texture or material, or the later passes are made.
    bool Holds_References() const;
    // Releases every array, texture and material and the later passes, clearing the slots.
    void Release_All();
    // The counts as Reset stores them.
    void Store_Counts(int32_t polygon_count, int32_t vertex_count, int32_t pass_count);
    // No UV array for any stage, no word, colours from the material.
    void Clear_Words();
    // The slot of an equal array held, else of array stored in the first empty slot, with a
    // reference of its own or, when adopt is set, the caller's; -1 with all slots taken.
    int32_t Find_Or_Store_UV(SharedUVArrayClass& array, bool adopt);

    int32_t Pass_Count = 1;
    int32_t Vertex_Count = 0;
    int32_t Polygon_Count = 0;
    // Every slot that holds a reference or memory, together from UV_Arrays to the first pass's
    // reference slots, so that one scan tells whether the set holds any.
    SharedUVArrayClass* UV_Arrays[MAX_UV_ARRAYS] = {};
    SharedColorArrayClass* Colors[COLOR_ARRAYS] = {};
    // Passes 1 to 3, made when one of them is first set: most models have one pass, and a set
    // of four in place would be most of a small model's memory.
    PassSlotsStruct* Later_Passes = nullptr;
    PassSlotsStruct First_Pass;
};
