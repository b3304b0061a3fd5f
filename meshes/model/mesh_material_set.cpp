/*
 * Keeps a mesh's material description by reference count: per pass and stage, a texture,
 * render-state word and lighting material, each as one value or as a per-polygon or per-vertex
 * array, plus the shared UV and colour arrays. Pass 0 lives in place, and passes 1 to 3 are
 * allocated together the first time Make_Pass is asked for one of them. Reads go through Peek_Pass
 * and answer defaults for a pass not made. Reset, copy construction and assignment follow the same
 * order: store the counts, drop every reference with Release_All, then restore the first pass's
 * words with Clear_Words.
 */
#include "meshes/model/mesh_material_set.h"

#include "meshes/mappers/uv_mapper.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// The memset length comes from the array's own Get_Count, so it covers exactly the elements the
// array reports. Shader-word and colour arrays made here read 0 until they are written.
template <typename T> SharedArrayClass<T>* Zeroed(int32_t count) {
    auto* array = new SharedArrayClass<T>(count);
    std::memset(static_cast<void*>(array->Get_Array()), 0,
                sizeof(T) * static_cast<size_t>(array->Get_Count()));
    return array;
}

// Replaces slot by a private duplicate made by copy when it is shared.
template <typename T, typename Copy> void Make_Unique(T*& slot, Copy copy) {
    // Only a slot with another holder is duplicated; a sole owner and a null slot are left as they
    // are. The copy is made before this set's reference is dropped, so the source is still alive
    // while it is read.
    if (slot != nullptr && slot->Num_Refs() > 1) {
        T* duplicate = copy(*slot);
        slot->Release_Ref();
        slot = duplicate;
    }
}

// Whether any of the pointer slots from FIRST to END (one past the last byte) of set is set: the
// slots lie together in the set (see its members), and their bytes are ORed a word at a time.
template <size_t FIRST, size_t END> bool Any_Slot_Set(const MeshMaterialSetClass* set) {
    // Each pointer-sized word is read with memcpy and ORed in, so any non-null slot makes the
    // result nonzero. On a 64-bit build the 18 slots span 144 bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(set);
    uintptr_t any = 0;
#pragma GCC unroll 64
    for (size_t at = FIRST; at < END; at += sizeof(uintptr_t)) {
        uintptr_t slot;
        std::memcpy(&slot, bytes + at, sizeof slot);
        any |= slot;
    }
    return any != 0;
}

} // namespace

// No polygons, no vertices, one pass.
MeshMaterialSetClass::MeshMaterialSetClass() : MeshMaterialSetClass(0, 0, 1) {}

MeshMaterialSetClass::MeshMaterialSetClass(int32_t polygon_count, int32_t vertex_count,
                                           int32_t pass_count) {
    // In a constructor the slots are still null from their initialisers, so nothing is released
    // before the words are cleared.
    Store_Counts(polygon_count, vertex_count, pass_count);
    Clear_Words();
}

MeshMaterialSetClass::MeshMaterialSetClass(const MeshMaterialSetClass& other)
    : MeshMaterialSetClass() {
    Copy_From(other);
}

MeshMaterialSetClass& MeshMaterialSetClass::operator=(const MeshMaterialSetClass& other) {
    // Without this check Copy_From would reset this set, releasing other's references before
    // sharing them back.
    if (&other != this) {
        Copy_From(other);
    }
    return *this;
}

MeshMaterialSetClass::~MeshMaterialSetClass() {
    Release_All();
}

void MeshMaterialSetClass::Reset(int32_t polygon_count, int32_t vertex_count, int32_t pass_count) {
    Store_Counts(polygon_count, vertex_count, pass_count);
    // Release_All deletes the later passes, so they return to defaults by no longer existing.
    // Clear_Words then only needs to restore the first pass.
    Release_All();
    Clear_Words();
}

void MeshMaterialSetClass::Store_Counts(int32_t polygon_count, int32_t vertex_count,
                                        int32_t pass_count) {
    // A negative count becomes 0. Set_Pass_Count bounds the pass count, so 7 becomes 4 and -2
    // becomes 0.
    Polygon_Count = polygon_count > 0 ? polygon_count : 0;
    Vertex_Count = vertex_count > 0 ? vertex_count : 0;
    Set_Pass_Count(pass_count);
}

bool MeshMaterialSetClass::Holds_References() const {
    // offsetof is only defined for standard-layout types. The assert below fails the build if a
    // field is inserted among the reference slots or they are reordered, because the raw scan
    // would then miss a slot or read a non-pointer. The count is 8 + 2 + 1 + 7 = 18.
    static_assert(std::is_standard_layout_v<MeshMaterialSetClass> &&
                  std::is_standard_layout_v<PassSlotsStruct>);
    constexpr size_t FIRST = offsetof(MeshMaterialSetClass, UV_Arrays);
    constexpr size_t END =
        offsetof(MeshMaterialSetClass, First_Pass) + offsetof(PassSlotsStruct, Single_Shader);
    // The coordinate and colour arrays, the later passes, and the first pass's arrays, textures
    // and material.
    constexpr size_t SLOTS = MAX_UV_ARRAYS + COLOR_ARRAYS + 1 + (3 + 2 * MAX_STAGES);
    static_assert(END - FIRST == sizeof(void*) * SLOTS, "the reference slots lie together");
    return Any_Slot_Set<FIRST, END>(this);
}

// Pass 2 maps to Later_Passes[1]. The block's entries take their member defaults, which match a
// cleared pass. Pass_Count is not consulted, so pass 3 can be made in a one-pass set.
MeshMaterialSetClass::PassSlotsStruct* MeshMaterialSetClass::Make_Pass(int pass) {
    if (pass == 0) {
        return &First_Pass;
    }
    if (!Is_Valid(pass)) {
        return nullptr;
    }
    if (Later_Passes == nullptr) {
        Later_Passes = new PassSlotsStruct[MAX_PASSES - 1];
    }
    return &Later_Passes[pass - 1];
}

namespace {

// Releases each reference slot of one pass but leaves its words. Release_All uses this for the
// first pass, and for each later pass before their block is deleted.
template <typename Slots> void Release_Pass(Slots& slots) {
    for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
        Release_Ref_Slot(slots.Single_Texture[stage]);
        Release_Ref_Slot(slots.Textures[stage]);
    }
    Release_Ref_Slot(slots.Single_Material);
    Release_Ref_Slot(slots.Materials);
    Release_Ref_Slot(slots.Shaders);
}

// to takes from's words and references (per-element arrays copied, shared ones shared).
template <typename Slots> void Copy_Pass(Slots& to, const Slots& from) {
    for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
        to.UV_Index[stage] = from.UV_Index[stage];
        Share_Ref(to.Single_Texture[stage], from.Single_Texture[stage]);
        if (from.Textures[stage] != nullptr) {
            to.Textures[stage] = new SharedTextureArrayClass(*from.Textures[stage]);
        }
    }
    to.Diffuse_Source = from.Diffuse_Source;
    to.Emissive_Source = from.Emissive_Source;
    to.Single_Shader = from.Single_Shader;
    Share_Ref(to.Single_Material, from.Single_Material);
    if (from.Materials != nullptr) {
        to.Materials = new SharedMaterialArrayClass(*from.Materials);
    }
    if (from.Shaders != nullptr) {
        const SharedShaderArrayClass& source = *from.Shaders;
        to.Shaders = new SharedShaderArrayClass(source.Get_Count());
        std::memcpy(to.Shaders->Get_Array(), source.Get_Array(),
                    sizeof(uint32_t) * static_cast<size_t>(source.Get_Count()));
    }
}

// Whether the pass holds no texture or lighting material.
template <typename Slots> bool Pass_Is_Empty(const Slots& slots) {
    // The shader array and words are not examined, matching Is_Empty.
    for (int stage = 0; stage < MeshMaterialSetClass::MAX_STAGES; ++stage) {
        if (slots.Single_Texture[stage] != nullptr || slots.Textures[stage] != nullptr) {
            return false;
        }
    }
    return slots.Single_Material == nullptr && slots.Materials == nullptr;
}

} // namespace

void MeshMaterialSetClass::Release_All() {
    // Most resets meet an empty set: a load resets the sets it fills.
    if (!Holds_References()) {
        return;
    }
    for (SharedColorArrayClass*& colors : Colors) {
        Release_Ref_Slot(colors);
    }
    for (SharedUVArrayClass*& uv : UV_Arrays) {
        Release_Ref_Slot(uv);
    }
    Release_Pass(First_Pass);
    // The later passes are released before the block is freed, so their references are not lost.
    // Nulling the pointer makes Peek_Pass report them unmade and keeps the next Holds_References
    // scan accurate.
    if (Later_Passes != nullptr) {
        for (int pass = 1; pass < MAX_PASSES; ++pass) {
            Release_Pass(Later_Passes[pass - 1]);
        }
        delete[] Later_Passes;
        Later_Passes = nullptr;
    }
}

void MeshMaterialSetClass::Clear_Words() {
    // The later passes, when made, are cleared with their references (Release_All).
    for (int32_t& index : First_Pass.UV_Index) {
        // -1 means no UV array; Configure_Material turns it into source 0.
        index = -1;
    }
    First_Pass.Single_Shader = 0;
    First_Pass.Diffuse_Source = COLOR_SOURCE_MATERIAL;
    First_Pass.Emissive_Source = COLOR_SOURCE_MATERIAL;
}

void MeshMaterialSetClass::Copy_From(const MeshMaterialSetClass& other) {
    // The reset empties every slot here first, as Copy_Pass needs. Colour and UV arrays end up
    // shared with other, not copied; the Make_*_Unique methods detach them before a write.
    Reset(other.Polygon_Count, other.Vertex_Count, other.Pass_Count);
    for (int i = 0; i < COLOR_ARRAYS; ++i) {
        Share_Ref(Colors[i], other.Colors[i]);
    }
    for (int i = 0; i < MAX_UV_ARRAYS; ++i) {
        Share_Ref(UV_Arrays[i], other.UV_Arrays[i]);
    }
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        // Only passes other has made are copied, and Make_Pass then allocates the later-pass block
        // here too.
        if (const PassSlotsStruct* from = other.Peek_Pass(pass)) {
            Copy_Pass(*Make_Pass(pass), *from);
        }
    }
}

// ---- Single values ----

void MeshMaterialSetClass::Set_Single_Texture(TextureClass* texture, int pass, int stage) {
    // A bad stage is refused before any pass is allocated. A per-polygon texture array, if
    // present, still decides reads over this single value.
    if (PassSlotsStruct* slots = Make_Stage_Pass(pass, stage)) {
        Share_Ref(slots->Single_Texture[stage], texture);
    }
}

void MeshMaterialSetClass::Set_Single_Shader(ShaderBitsClass word, int pass) {
    if (PassSlotsStruct* slots = Make_Pass(pass)) {
        slots->Single_Shader = word.Get_Bits();
    }
}

void MeshMaterialSetClass::Set_Single_Material(LightingMaterialClass* material, int pass) {
    if (PassSlotsStruct* slots = Make_Pass(pass)) {
        Share_Ref(slots->Single_Material, material);
    }
}

TextureClass* MeshMaterialSetClass::Get_Single_Texture(int pass, int stage) const {
    // The caller receives a reference of its own and must release it.
    TextureClass* texture = Peek_Single_Texture(pass, stage);
    Add_Ref_To(texture);
    return texture;
}

// ---- Per element ----

void MeshMaterialSetClass::Set_Texture(int32_t polygon, TextureClass* texture, int pass,
                                       int stage) {
    // The first write creates the array with Polygon_Count empty entries. From then on the single
    // texture no longer answers for this stage.
    if (Is_Valid(pass, stage) && polygon >= 0 && polygon < Polygon_Count) {
        Get_Texture_Array(pass, stage, true)->Set(polygon, texture);
    }
}

void MeshMaterialSetClass::Set_Shader(int32_t polygon, ShaderBitsClass word, int pass) {
    // The array is created zeroed, so polygons never set read word 0, not the single word.
    if (Is_Valid(pass) && polygon >= 0 && polygon < Polygon_Count) {
        (*Get_Shader_Array(pass, true))[polygon] = word.Get_Bits();
    }
}

void MeshMaterialSetClass::Set_Material(int32_t vertex, LightingMaterialClass* material, int pass) {
    if (Is_Valid(pass) && vertex >= 0 && vertex < Vertex_Count) {
        Get_Material_Array(pass, true)->Set(vertex, material);
    }
}

TextureClass* MeshMaterialSetClass::Get_Texture(int32_t polygon, int pass, int stage) const {
    TextureClass* texture = Peek_Texture(polygon, pass, stage);
    Add_Ref_To(texture);
    return texture;
}

TextureClass* MeshMaterialSetClass::Peek_Texture(int32_t polygon, int pass, int stage) const {
    // With no array, the single texture answers for any polygon index, even -1. With an array, an
    // index outside its count gives null instead of falling back.
    const PassSlotsStruct* slots = Peek_Stage_Pass(pass, stage);
    if (slots == nullptr) {
        return nullptr;
    }
    const SharedTextureArrayClass* array = slots->Textures[stage];
    if (array == nullptr) {
        return slots->Single_Texture[stage];
    }
    return polygon >= 0 && polygon < array->Get_Count() ? array->Peek(polygon) : nullptr;
}

LightingMaterialClass* MeshMaterialSetClass::Get_Material(int32_t vertex, int pass) const {
    LightingMaterialClass* material = Peek_Material(vertex, pass);
    // A reference is added only for a non-null material.
    if (material != nullptr) {
        material->Add_Ref();
    }
    return material;
}

LightingMaterialClass* MeshMaterialSetClass::Peek_Material(int32_t vertex, int pass) const {
    const PassSlotsStruct* slots = Peek_Pass(pass);
    if (slots == nullptr) {
        return nullptr;
    }
    const SharedMaterialArrayClass* array = slots->Materials;
    if (array == nullptr) {
        return slots->Single_Material;
    }
    return vertex >= 0 && vertex < array->Get_Count() ? array->Peek(vertex) : nullptr;
}

ShaderBitsClass MeshMaterialSetClass::Get_Shader(int32_t polygon, int pass) const {
    const PassSlotsStruct* slots = Peek_Pass(pass);
    if (slots == nullptr) {
        // An invalid or unmade pass reads as word 0.
        return ShaderBitsClass(0);
    }
    const SharedShaderArrayClass* array = slots->Shaders;
    if (array == nullptr) {
        return ShaderBitsClass(slots->Single_Shader);
    }
    return ShaderBitsClass(polygon >= 0 && polygon < array->Get_Count() ? (*array)[polygon] : 0);
}

SharedTextureArrayClass* MeshMaterialSetClass::Get_Texture_Array(int pass, int stage, bool create) {
    if (!create) {
        // Without create this only peeks; the const_cast drops the const from Peek_* on a
        // non-const set. With create, the later passes may be allocated.
        return const_cast<SharedTextureArrayClass*>(Peek_Texture_Array(pass, stage));
    }
    PassSlotsStruct* slots = Make_Stage_Pass(pass, stage);
    if (slots == nullptr) {
        return nullptr;
    }
    if (slots->Textures[stage] == nullptr) {
        slots->Textures[stage] = new SharedTextureArrayClass(Polygon_Count);
    }
    return slots->Textures[stage];
}

SharedMaterialArrayClass* MeshMaterialSetClass::Get_Material_Array(int pass, bool create) {
    if (!create) {
        return const_cast<SharedMaterialArrayClass*>(Peek_Material_Array(pass));
    }
    PassSlotsStruct* slots = Make_Pass(pass);
    if (slots == nullptr) {
        return nullptr;
    }
    if (slots->Materials == nullptr) {
        slots->Materials = new SharedMaterialArrayClass(Vertex_Count);
    }
    return slots->Materials;
}

SharedTextureArrayClass* MeshMaterialSetClass::Create_Unset_Texture_Array(int pass, int stage) {
    PassSlotsStruct* slots = Make_Stage_Pass(pass, stage);
    // An existing array is never replaced; the caller gets null and the array stays.
    if (slots == nullptr || slots->Textures[stage] != nullptr) {
        return nullptr;
    }
    slots->Textures[stage] =
        new SharedTextureArrayClass(Polygon_Count, SharedTextureArrayClass::UnsetTag{});
    return slots->Textures[stage];
}

SharedMaterialArrayClass* MeshMaterialSetClass::Create_Unset_Material_Array(int pass) {
    PassSlotsStruct* slots = Make_Pass(pass);
    if (slots == nullptr || slots->Materials != nullptr) {
        return nullptr;
    }
    slots->Materials =
        new SharedMaterialArrayClass(Vertex_Count, SharedMaterialArrayClass::UnsetTag{});
    return slots->Materials;
}

SharedShaderArrayClass* MeshMaterialSetClass::Create_Unset_Shader_Array(int pass) {
    PassSlotsStruct* slots = Make_Pass(pass);
    if (slots == nullptr || slots->Shaders != nullptr) {
        return nullptr;
    }
    // Unlike Get_Shader_Array, the words are not zeroed here.
    slots->Shaders = new SharedShaderArrayClass(Polygon_Count);
    return slots->Shaders;
}

SharedShaderArrayClass* MeshMaterialSetClass::Get_Shader_Array(int pass, bool create) {
    if (!create) {
        return const_cast<SharedShaderArrayClass*>(Peek_Shader_Array(pass));
    }
    PassSlotsStruct* slots = Make_Pass(pass);
    if (slots == nullptr) {
        return nullptr;
    }
    if (slots->Shaders == nullptr) {
        slots->Shaders = Zeroed<uint32_t>(Polygon_Count);
    }
    return slots->Shaders;
}

bool MeshMaterialSetClass::Has_Texture_Array(int pass, int stage) const {
    return Peek_Texture_Array(pass, stage) != nullptr;
}

bool MeshMaterialSetClass::Has_Material_Array(int pass) const {
    return Peek_Material_Array(pass) != nullptr;
}

bool MeshMaterialSetClass::Has_Shader_Array(int pass) const {
    return Peek_Shader_Array(pass) != nullptr;
}

// ---- Texture coordinates and colours ----

int32_t MeshMaterialSetClass::Find_Or_Store_UV(SharedUVArrayClass& array, bool adopt) {
    // The search stops at the first empty slot, so an array held past a gap is never matched.
    // Equality is checksum plus count only.
    for (int i = 0; i < MAX_UV_ARRAYS && UV_Arrays[i] != nullptr; ++i) {
        if (UV_Arrays[i]->Get_CRC() == array.Get_CRC() &&
            UV_Arrays[i]->Get_Count() == array.Get_Count()) {
            return i;
        }
    }
    for (int i = 0; i < MAX_UV_ARRAYS; ++i) {
        if (UV_Arrays[i] == nullptr) {
            // Adopting keeps the caller's reference; otherwise the set adds its own.
            UV_Arrays[i] = adopt ? &array : Add_Ref_To(&array);
            return i;
        }
    }
    return -1;
}

void MeshMaterialSetClass::Add_UV_Array(int pass, int stage, const Float2Class* pairs,
                                        int32_t count) {
    if (!Is_Valid(pass, stage) || pairs == nullptr || count < 0) {
        return;
    }
    // A count of 0 gives an empty array. The checksum is set before the lookup so it can match.
    // Releasing the creation reference afterwards frees the array when an equal one was shared
    // instead, and otherwise leaves the set's reference as the only one.
    auto* array = new SharedUVArrayClass(count);
    if (count > 0) {
        std::memcpy(static_cast<void*>(array->Get_Array()), pairs,
                    sizeof(Float2Class) * static_cast<size_t>(count));
    }
    array->Update_CRC();
    Add_UV_Array(pass, stage, *array);
    array->Release_Ref();
}

void MeshMaterialSetClass::Add_UV_Array(int pass, int stage, SharedUVArrayClass& array) {
    if (!Is_Valid(pass, stage)) {
        return;
    }
    const int32_t index = Find_Or_Store_UV(array, false);
    if (index >= 0) {
        // With all slots taken the index is -1 and the stage keeps its old index.
        Make_Pass(pass)->UV_Index[stage] = index;
    }
}

void MeshMaterialSetClass::Take_UV_Array(int pass, int stage, SharedUVArrayClass* array) {
    // array is dereferenced, so it must not be null.
    const int32_t index = Is_Valid(pass, stage) ? Find_Or_Store_UV(*array, true) : -1;
    if (index >= 0) {
        Make_Pass(pass)->UV_Index[stage] = index;
    }
    // The caller's reference is kept only when this array itself was stored. If an equal array
    // already sits in slot 2, index is 2 but UV_Arrays[2] differs, so array is released. It is
    // also released for an invalid pass or stage, or when every slot is taken.
    if (index < 0 || UV_Arrays[index] != array) {
        array->Release_Ref();
    }
}

void MeshMaterialSetClass::Set_UV_Array_Index(int pass, int stage, int32_t index) {
    // -1 detaches the stage. The index is not checked to hold an array.
    if (Is_Valid(pass, stage) && index >= -1 && index < MAX_UV_ARRAYS) {
        Make_Pass(pass)->UV_Index[stage] = index;
    }
}

SharedUVArrayClass* MeshMaterialSetClass::Peek_UV_Array(int32_t index) const {
    return index >= 0 && index < MAX_UV_ARRAYS ? UV_Arrays[index] : nullptr;
}

SharedUVArrayClass* MeshMaterialSetClass::Peek_Stage_UV_Array(int pass, int stage) const {
    return Peek_UV_Array(Get_UV_Array_Index(pass, stage));
}

int32_t MeshMaterialSetClass::Get_UV_Array_Count() const {
    int32_t count = 0;
    // Counts the leading filled slots, stopping at the first gap.
    while (count < MAX_UV_ARRAYS && UV_Arrays[count] != nullptr) {
        ++count;
    }
    return count;
}

SharedColorArrayClass* MeshMaterialSetClass::Peek_Color_Array(int index) const {
    return index >= 0 && index < COLOR_ARRAYS ? Colors[index] : nullptr;
}

SharedColorArrayClass* MeshMaterialSetClass::Get_Color_Array(int index, bool create) {
    if (index < 0 || index >= COLOR_ARRAYS) {
        return nullptr;
    }
    if (Colors[index] == nullptr && create) {
        // Vertex_Count entries, all zero.
        Colors[index] = Zeroed<uint32_t>(Vertex_Count);
    }
    return Colors[index];
}

void MeshMaterialSetClass::Make_UV_Array_Unique(int pass, int stage) {
    Make_UV_Slot_Unique(Get_UV_Array_Index(pass, stage));
}

void MeshMaterialSetClass::Make_UV_Slot_Unique(int32_t index) {
    if (index >= 0 && index < MAX_UV_ARRAYS) {
        Make_Unique(UV_Arrays[index],
                    [](const SharedUVArrayClass& a) { return new SharedUVArrayClass(a); });
    }
}

SharedUVArrayClass* MeshMaterialSetClass::Get_UV_Array(int32_t index, bool create) {
    if (index < 0 || index >= MAX_UV_ARRAYS) {
        return nullptr;
    }
    if (UV_Arrays[index] == nullptr && create) {
        // The new array is zeroed and checksummed so Find_Or_Store_UV can match it. Creating a
        // slot past an empty one leaves a gap, which that search and Get_UV_Array_Count stop at.
        UV_Arrays[index] = new SharedUVArrayClass(Vertex_Count);
        std::memset(static_cast<void*>(UV_Arrays[index]->Get_Array()), 0,
                    sizeof(Float2Class) * static_cast<size_t>(Vertex_Count));
        UV_Arrays[index]->Update_CRC();
    }
    return UV_Arrays[index];
}

void MeshMaterialSetClass::Make_Color_Array_Unique(int index) {
    if (index < 0 || index >= COLOR_ARRAYS) {
        return;
    }
    // Colour copies are built by count and memcpy.
    Make_Unique(Colors[index], [](const SharedColorArrayClass& a) {
        auto* copy = new SharedColorArrayClass(a.Get_Count());
        std::memcpy(copy->Get_Array(), a.Get_Array(),
                    sizeof(uint32_t) * static_cast<size_t>(a.Get_Count()));
        return copy;
    });
}

ColorSourceType MeshMaterialSetClass::Get_Diffuse_Source(int pass) const {
    const PassSlotsStruct* slots = Peek_Pass(pass);
    // An unmade pass reads as the cleared default.
    return slots != nullptr ? slots->Diffuse_Source : COLOR_SOURCE_MATERIAL;
}

void MeshMaterialSetClass::Set_Diffuse_Source(int pass, ColorSourceType source) {
    if (PassSlotsStruct* slots = Make_Pass(pass)) {
        slots->Diffuse_Source = source;
    }
}

ColorSourceType MeshMaterialSetClass::Get_Emissive_Source(int pass) const {
    const PassSlotsStruct* slots = Peek_Pass(pass);
    return slots != nullptr ? slots->Emissive_Source : COLOR_SOURCE_MATERIAL;
}

void MeshMaterialSetClass::Set_Emissive_Source(int pass, ColorSourceType source) {
    if (PassSlotsStruct* slots = Make_Pass(pass)) {
        slots->Emissive_Source = source;
    }
}

// ---- Whole-set operations ----

bool MeshMaterialSetClass::Is_Empty() const {
    // Words are not examined, and the coordinate arrays fill from slot 0.
    if (UV_Arrays[0] != nullptr || Colors[0] != nullptr || Colors[1] != nullptr) {
        return false;
    }
    // Later passes not yet made give null here and count as empty.
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        const PassSlotsStruct* slots = Peek_Pass(pass);
        if (slots != nullptr && !Pass_Is_Empty(*slots)) {
            return false;
        }
    }
    return true;
}

void MeshMaterialSetClass::Configure_Material(LightingMaterialClass* material, int pass,
                                              bool lighting) const {
    if (material == nullptr || !Is_Valid(pass)) {
        return;
    }
    // The sources are read through the getters, so an unmade pass gives the defaults.
    material->Set_Diffuse_Color_Source(Get_Diffuse_Source(pass));
    material->Set_Emissive_Color_Source(Get_Emissive_Source(pass));
    material->Set_Lighting(lighting);
    for (int stage = 0; stage < MAX_STAGES; ++stage) {
        const int32_t index = Get_UV_Array_Index(pass, stage);
        // A stage with no UV array (-1) uses source 0.
        material->Set_UV_Source(stage, index >= 0 ? index : 0);
    }
}

bool MeshMaterialSetClass::Uses_Normal_Mappers() const {
    bool uses = false;
    // Only the first Pass_Count passes are checked. Once a pass finds a normal-reading mapper the
    // outer loop stops, though the visit still runs through the rest of that pass's materials.
    for (int pass = 0; pass < Pass_Count && !uses; ++pass) {
        For_Each_Pass_Material(pass, [&uses](LightingMaterialClass* m) {
            for (int stage = 0; stage < LightingMaterialClass::STAGE_COUNT; ++stage) {
                if (m->Peek_Mapper(stage) != nullptr && m->Peek_Mapper(stage)->Uses_Normals()) {
                    uses = true;
                }
            }
        });
    }
    return uses;
}
