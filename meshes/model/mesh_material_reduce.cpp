// Material reduction: every pass gets a configured lighting material, and where the set has
// vertex colours the material colour is folded into colour array 0.

#include "meshes/model/mesh_material_set.h"
#include "meshes/model/vertex_color.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

struct ColorPresence {
    bool Diffuse = false;
    bool Ambient = false;
    bool Emissive = false;

    bool Emissive_Only() const { return !Diffuse && !Ambient && Emissive; }
};

bool Non_Zero(const Float3Class& c) {
    return c.x != 0.0f || c.y != 0.0f || c.z != 0.0f;
}

void Note(ColorPresence& presence, const LightingMaterialClass* m) {
    if (m == nullptr) {
        return;
    }
    presence.Diffuse = presence.Diffuse || Non_Zero(m->Get_Diffuse_Color());
    presence.Ambient = presence.Ambient || Non_Zero(m->Get_Ambient_Color());
    presence.Emissive = presence.Emissive || Non_Zero(m->Get_Emissive_Color());
}

// The colour that multiplies the vertex colour and the material's (ambient, diffuse, emissive)
// sources; false for the rows that leave both alone.
bool Fold_Row(const ColorPresence& p, const LightingMaterialClass& m, Float3Class& factor,
              ColorSourceType sources[3]) {
    if (p.Diffuse && !p.Emissive) {
        factor = m.Get_Diffuse_Color();
        sources[0] = p.Ambient ? COLOR_SOURCE_COLOR1 : COLOR_SOURCE_MATERIAL;
        sources[1] = COLOR_SOURCE_COLOR1;
        sources[2] = COLOR_SOURCE_MATERIAL;
        return true;
    }
    if (!p.Diffuse && p.Ambient && !p.Emissive) {
        factor = m.Get_Ambient_Color();
        sources[0] = COLOR_SOURCE_COLOR1;
        sources[1] = COLOR_SOURCE_MATERIAL;
        sources[2] = COLOR_SOURCE_MATERIAL;
        return true;
    }
    if (p.Emissive_Only()) {
        factor = m.Get_Emissive_Color();
        sources[0] = COLOR_SOURCE_MATERIAL;
        sources[1] = COLOR_SOURCE_COLOR1;
        sources[2] = COLOR_SOURCE_MATERIAL;
        return true;
    }
    return false;
}

constexpr size_t REMEMBERED = 4;
// The slot of a vertex without a material.
constexpr uint32_t NO_MATERIAL = REMEMBERED;
// Folds through tables, and through slots noted in the walk over the materials, pay off from this
// many vertices on. A table is made for the first materials of an array only, so that a file whose
// materials change all the time cannot make one per vertex.
constexpr int32_t TABLE_MIN = 1024;

// Vertices whose places in the memory of For_Each_Distinct_Material are noted at once.
constexpr int32_t BLOCK = 16;

// Notes the places of the materials of vertices [first, first + BLOCK) where each of them is in
// recent (at its first place there, as one at a time would) or none; false with nothing noted
// where one is not. Pointers are compared as halves of 32 bits, in a loop the compiler vectorises.
bool Note_Block(const SharedMaterialArrayClass& array, int32_t first,
                LightingMaterialClass* const recent[REMEMBERED], uint32_t* slots) {
    static_assert(sizeof(LightingMaterialClass*) == 2 * sizeof(uint32_t) && REMEMBERED == 4);
    uint32_t halves[2 * BLOCK];
    for (int32_t k = 0; k < BLOCK; ++k) {
        const LightingMaterialClass* m = array.Peek(first + k);
        std::memcpy(halves + 2 * k, &m, sizeof m);
    }
    // Places not filled yet (null in recent) hold addresses here that no material has, those of
    // this function's own array, so that a material matches one place at most.
    uintptr_t places[REMEMBERED];
    for (size_t k = 0; k < REMEMBERED; ++k) {
        places[k] = reinterpret_cast<uintptr_t>(recent[k] != nullptr ? static_cast<void*>(recent[k])
                                                                     : halves + k);
    }
    uint32_t known[2 * REMEMBERED];
    static_assert(sizeof known == sizeof places);
    std::memcpy(known, places, sizeof known);
    uint32_t noted[BLOCK];
    uint32_t missed = 0;
    for (int32_t k = 0; k < BLOCK; ++k) {
        const uint32_t low = halves[2 * k];
        const uint32_t high = halves[2 * k + 1];
        const bool at0 = (low == known[0]) & (high == known[1]);
        const bool at1 = (low == known[2]) & (high == known[3]);
        const bool at2 = (low == known[4]) & (high == known[5]);
        const bool at3 = (low == known[6]) & (high == known[7]);
        const bool none = (low == 0) & (high == 0);
        noted[k] = uint32_t(at1) + 2 * uint32_t(at2) + 3 * uint32_t(at3) + NO_MATERIAL * none;
        missed |= static_cast<uint32_t>(!(none | at0 | at1 | at2 | at3));
    }
    if (missed != 0) {
        return false;
    }
    std::memcpy(slots + first, noted, sizeof noted);
    return true;
}

// Calls visit once per material of the pass as far as a memory of the last few tells (for visits
// whose repeat changes nothing); without a test that mispredicts on every change of material.
// With slots (one per element of the pass's material array), each vertex's place in the memory
// is noted too; the answer tells whether the slots hold: no more materials came than the memory
// keeps. A vertex without a material has the slot NO_MATERIAL.
template <typename Visit>
bool For_Each_Distinct_Material(const MeshMaterialSetClass& set, int pass, Visit visit,
                                uint32_t* slots = nullptr) {
    const SharedMaterialArrayClass* array = set.Peek_Material_Array(pass);
    if (array == nullptr) {
        if (LightingMaterialClass* single = set.Peek_Single_Material(pass)) {
            visit(single);
        }
        return false;
    }
    LightingMaterialClass* recent[REMEMBERED] = {};
    size_t next = 0;
    const int32_t count = array->Get_Count();
    // Where a block's materials are all remembered, its slots are noted at once; else its
    // vertices go one by one.
    int32_t block_end = 0;
    for (int32_t v = 0; v < count; ++v) {
        if (v >= block_end && slots != nullptr && next <= REMEMBERED && count - v >= BLOCK) {
            if (Note_Block(*array, v, recent, slots)) {
                v += BLOCK - 1;
                continue;
            }
            block_end = v + BLOCK;
        }
        LightingMaterialClass* m = array->Peek(v);
        if (m == nullptr) {
            if (slots != nullptr) {
                slots[v] = NO_MATERIAL;
            }
            continue;
        }
        static_assert(REMEMBERED == 4);
        const unsigned hits = unsigned(m == recent[0]) | unsigned(m == recent[1]) << 1 |
                              unsigned(m == recent[2]) << 2 | unsigned(m == recent[3]) << 3;
        unsigned at = std::countr_zero(hits);
        if (hits == 0) {
            at = static_cast<unsigned>(next++ % REMEMBERED);
            recent[at] = m;
            visit(m);
        }
        if (slots != nullptr) {
            slots[v] = at;
        }
    }
    return slots != nullptr && next <= REMEMBERED;
}

// Folds the colours of the materials of a pass into its vertex colours. A material's fold is
// worked out when it first comes and kept for the last few materials; the colour sources of a
// material that folds are set then.
class ColorFolder {
public:
    // For count vertices.
    ColorFolder(const ColorPresence& presence, int32_t count) : Presence(presence), Count(count) {}

    // Folds colours[0, count) with material m each.
    void Fold_All(LightingMaterialClass* m, uint32_t* colors) {
        if (m == nullptr || Count <= 0) {
            return;
        }
        const Entry& e = Entry_Of(m, 0);
        for (int32_t v = 0; e.Folds && v < Count; ++v) {
            colors[v] = Folded(e, colors[v]);
        }
    }

    // Folds colours[0, count) with the material of each vertex in the array; those past its end
    // or without one are left alone.
    void Fold_Each(const SharedMaterialArrayClass& materials, uint32_t* colors) {
        const int32_t with_material = std::min(Count, materials.Get_Count());
        for (int32_t v = 0; v < with_material; ++v) {
            LightingMaterialClass* m = materials.Peek(v);
            if (m == nullptr) {
                continue;
            }
            const Entry& e = Entry_Of(m, v);
            if (e.Folds) {
                colors[v] = Folded(e, colors[v]);
            }
        }
    }

    // Folds colours[0, n) with the materials of the slots For_Each_Distinct_Material noted for
    // them (materials[slot]; the slots hold, and n is within the folder's count).
    void Fold_Slots(LightingMaterialClass* const* materials, size_t count, const uint32_t* slots,
                    int32_t n, uint32_t* colors) {
        // The table of each slot's material, one that leaves colours alone where it does not fold
        // or for no material.
        VertexColor::ScaleTable identity;
        identity.Set_Identity();
        const VertexColor::ScaleTable* tables[REMEMBERED + 1] = {&identity, &identity, &identity,
                                                                 &identity, &identity};
        for (size_t k = 0; k < count; ++k) {
            const Entry& e = Make(materials[k], 0);
            tables[k] = e.Folds ? &e.Table : &identity;
        }
        for (int32_t v = 0; v < n; ++v) {
            colors[v] = (*tables[slots[v]])(colors[v]);
        }
    }

    // Whether any vertex had a material.
    bool Any_Material() const { return Made > 0; }

private:
    static constexpr size_t KEPT = REMEMBERED;

    struct Entry {
        LightingMaterialClass* Material = nullptr;
        bool Folds = false;
        bool Tabled = false;
        Float4Class Factor{0, 0, 0, 0};
        VertexColor::ScaleTable Table; // set where Tabled
    };

    static uint32_t Folded(const Entry& e, uint32_t color) {
        return e.Tabled ? e.Table(color) : VertexColor::Scale(color, e.Factor);
    }

    // m is not null.
    const Entry& Entry_Of(LightingMaterialClass* m, int32_t at_vertex) {
        // A bit per kept entry (they differ, so one at most) rather than tests that mispredict
        // where materials take turns.
        static_assert(KEPT == 4);
        const unsigned hits =
            unsigned(Entries[0].Material == m) | unsigned(Entries[1].Material == m) << 1 |
            unsigned(Entries[2].Material == m) << 2 | unsigned(Entries[3].Material == m) << 3;
        return hits != 0 ? Entries[std::countr_zero(hits)] : Make(m, at_vertex);
    }

    // Out of the loops that look entries up.
    [[gnu::noinline]] const Entry& Make(LightingMaterialClass* m, int32_t at_vertex) {
        Entry& e = Entries[Made++ % KEPT];
        e.Material = m;
        Float3Class factor(0, 0, 0);
        ColorSourceType sources[3] = {};
        e.Folds = Fold_Row(Presence, *m, factor, sources);
        e.Factor = Float4Class(factor.x, factor.y, factor.z, m->Get_Diffuse_Alpha());
        e.Tabled = e.Folds && Made <= KEPT && Count - at_vertex >= TABLE_MIN;
        if (e.Folds) {
            m->Set_Ambient_Color_Source(sources[0]);
            m->Set_Diffuse_Color_Source(sources[1]);
            m->Set_Emissive_Color_Source(sources[2]);
        }
        if (e.Tabled) {
            e.Table.Set(e.Factor);
        }
        return e;
    }

    const ColorPresence& Presence;
    const int32_t Count;
    Entry Entries[KEPT];
    size_t Made = 0;
};

} // namespace

void MeshMaterialSetClass::Bake_Vertex_Colors(bool lighting) {
    bool lighting_may_drop = true;
    ColorPresence presences[MAX_PASSES];
    // The material colours matter only with vertex colours.
    const bool colored = Colors[0] != nullptr || Colors[1] != nullptr;
    for (int pass = 0; pass < Pass_Count; ++pass) {
        PassSlotsStruct& slots = *Make_Pass(pass);
        if (slots.Single_Material == nullptr && slots.Materials == nullptr) {
            slots.Single_Material = new LightingMaterialClass();
        }
        if (!colored) {
            For_Each_Distinct_Material(*this, pass, [&](LightingMaterialClass* m) {
                Configure_Material(m, pass, lighting);
            });
            continue;
        }
        // A large per-vertex array whose materials fold into colour array 0 (over all its
        // vertices) notes each vertex's material as a slot in the same walk.
        const bool slotted = slots.Diffuse_Source != COLOR_SOURCE_MATERIAL &&
                             Colors[0] != nullptr && slots.Materials != nullptr &&
                             slots.Materials->Get_Count() >= TABLE_MIN &&
                             slots.Materials->Get_Count() <= Colors[0]->Get_Count();
        std::vector<uint32_t> material_slots(
            slotted ? static_cast<size_t>(slots.Materials->Get_Count()) : 0);
        LightingMaterialClass* visited[REMEMBERED] = {};
        size_t visits = 0;
        ColorPresence& presence = presences[pass];
        const bool slots_hold = For_Each_Distinct_Material(
            *this, pass,
            [&](LightingMaterialClass* m) {
                Configure_Material(m, pass, lighting);
                Note(presence, m);
                if (visits < REMEMBERED) {
                    visited[visits] = m;
                }
                ++visits;
            },
            slotted ? material_slots.data() : nullptr);
        if (slots.Diffuse_Source != COLOR_SOURCE_MATERIAL &&
            slots.Emissive_Source != COLOR_SOURCE_MATERIAL && Colors[0] != nullptr &&
            Colors[1] != nullptr) {
            Make_Color_Array_Unique(0);
            uint32_t* c0 = Colors[0]->Get_Array();
            const uint32_t* c1 = Colors[1]->Get_Array();
            const int32_t count = std::min(Colors[0]->Get_Count(), Colors[1]->Get_Count());
            for (int32_t v = 0; v < count; ++v) {
                c0[v] = VertexColor::Modulate_RGB(c0[v], c1[v]);
            }
        }
        slots.Emissive_Source = COLOR_SOURCE_MATERIAL;
        if (slots.Diffuse_Source == COLOR_SOURCE_MATERIAL || Colors[0] == nullptr) {
            continue;
        }
        Make_Color_Array_Unique(0);
        uint32_t* colors = Colors[0]->Get_Array();
        const int32_t count = Colors[0]->Get_Count();
        ColorFolder folder(presence, count);
        if (slots.Materials == nullptr) {
            folder.Fold_All(slots.Single_Material, colors);
        } else if (slots_hold) {
            folder.Fold_Slots(visited, visits, material_slots.data(), slots.Materials->Get_Count(),
                              colors);
        } else {
            folder.Fold_Each(*slots.Materials, colors);
        }
        if (folder.Any_Material() && !presence.Emissive_Only() && Pass_Count != 1) {
            lighting_may_drop = false;
        }
    }
    if (!lighting_may_drop || !colored) {
        return;
    }
    for (int pass = 0; pass < Pass_Count; ++pass) {
        if (Get_Diffuse_Source(pass) == COLOR_SOURCE_MATERIAL || Colors[0] == nullptr ||
            !presences[pass].Emissive_Only()) {
            continue;
        }
        For_Each_Pass_Material(pass, [](LightingMaterialClass* m) { m->Set_Lighting(false); });
    }
}
