// Material reduction: every pass gets a configured lighting material, and where the set has
// vertex colours the material colour is folded into colour array 0.

#include "meshes/model/mesh_material_set.h"
#include "meshes/model/vertex_color.h"

#include <algorithm>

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

// Calls visit once per material of the pass as far as a memory of the last few tells (for visits
// whose repeat changes nothing); without a test that mispredicts on every change of material.
template <typename Visit>
void For_Each_Distinct_Material(const MeshMaterialSetClass& set, int pass, Visit visit) {
    const SharedMaterialArrayClass* array = set.Peek_Material_Array(pass);
    if (array == nullptr) {
        if (LightingMaterialClass* single = set.Peek_Single_Material(pass)) {
            visit(single);
        }
        return;
    }
    constexpr size_t REMEMBERED = 4;
    LightingMaterialClass* recent[REMEMBERED] = {}; // null is never visited
    size_t next = 0;
    for (int32_t v = 0; v < array->Get_Count(); ++v) {
        LightingMaterialClass* m = array->Peek(v);
        bool seen = false;
        for (LightingMaterialClass* r : recent) {
            seen |= r == m;
        }
        if (!seen) {
            recent[next++ % REMEMBERED] = m;
            visit(m);
        }
    }
}

} // namespace

void MeshMaterialSetClass::Bake_Vertex_Colors(bool lighting) {
    bool lighting_may_drop = true;
    const auto presence_of = [this](int pass) {
        ColorPresence presence;
        For_Each_Distinct_Material(*this, pass,
                                   [&presence](LightingMaterialClass* m) { Note(presence, m); });
        return presence;
    };
    for (int pass = 0; pass < Pass_Count; ++pass) {
        if (Single_Material[pass] == nullptr && Materials[pass] == nullptr) {
            Single_Material[pass] = new LightingMaterialClass();
        }
        For_Each_Distinct_Material(*this, pass, [this, pass, lighting](LightingMaterialClass* m) {
            Configure_Material(m, pass, lighting);
        });
        if (Colors[0] == nullptr && Colors[1] == nullptr) {
            continue;
        }
        const ColorPresence presence = presence_of(pass);
        if (Diffuse_Source[pass] != COLOR_SOURCE_MATERIAL &&
            Emissive_Source[pass] != COLOR_SOURCE_MATERIAL && Colors[0] != nullptr &&
            Colors[1] != nullptr) {
            Make_Color_Array_Unique(0);
            uint32_t* c0 = Colors[0]->Get_Array();
            const uint32_t* c1 = Colors[1]->Get_Array();
            const int32_t count = std::min(Colors[0]->Get_Count(), Colors[1]->Get_Count());
            for (int32_t v = 0; v < count; ++v) {
                c0[v] = VertexColor::Modulate_RGB(c0[v], c1[v]);
            }
        }
        Emissive_Source[pass] = COLOR_SOURCE_MATERIAL;
        if (Diffuse_Source[pass] == COLOR_SOURCE_MATERIAL || Colors[0] == nullptr) {
            continue;
        }
        Make_Color_Array_Unique(0);
        uint32_t* colors = Colors[0]->Get_Array();
        // The fold depends on the material alone: kept for the last few materials.
        struct Fold {
            LightingMaterialClass* Material = nullptr;
            bool Folds = false;
            Float3Class Factor{0, 0, 0};
            float Alpha = 1.0f;
        };
        constexpr size_t KEPT = 4;
        Fold folds[KEPT];
        size_t next = 0;
        const SharedMaterialArrayClass* materials = Materials[pass];
        for (int32_t v = 0; v < Colors[0]->Get_Count(); ++v) {
            LightingMaterialClass* m = materials == nullptr         ? Single_Material[pass]
                                       : v < materials->Get_Count() ? materials->Peek(v)
                                                                    : nullptr;
            if (m == nullptr) {
                continue;
            }
            size_t at = KEPT;
            for (size_t k = 0; k < KEPT; ++k) {
                at = folds[k].Material == m ? k : at;
            }
            if (at == KEPT) {
                at = next++ % KEPT;
                Fold& fold = folds[at];
                fold.Material = m;
                fold.Factor = Float3Class(0, 0, 0);
                ColorSourceType sources[3] = {};
                fold.Folds = Fold_Row(presence, *m, fold.Factor, sources);
                fold.Alpha = m->Get_Diffuse_Alpha();
                if (fold.Folds) {
                    m->Set_Ambient_Color_Source(sources[0]);
                    m->Set_Diffuse_Color_Source(sources[1]);
                    m->Set_Emissive_Color_Source(sources[2]);
                }
            }
            const Fold& fold = folds[at];
            if (fold.Folds) {
                const Float4Class c = VertexColor::Unpack(colors[v]);
                colors[v] = VertexColor::Pack(Float4Class(c.x * fold.Factor.x, c.y * fold.Factor.y,
                                                          c.z * fold.Factor.z, c.w * fold.Alpha));
            }
            if (!presence.Emissive_Only() && Pass_Count != 1) {
                lighting_may_drop = false;
            }
        }
    }
    if (!lighting_may_drop) {
        return;
    }
    for (int pass = 0; pass < Pass_Count; ++pass) {
        if (Diffuse_Source[pass] == COLOR_SOURCE_MATERIAL || Colors[0] == nullptr ||
            !presence_of(pass).Emissive_Only()) {
            continue;
        }
        For_Each_Pass_Material(pass, [](LightingMaterialClass* m) { m->Set_Lighting(false); });
    }
}
