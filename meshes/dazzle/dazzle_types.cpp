// The dazzle and lens-flare type records and the tables that hold them.
#include "meshes/dazzle/dazzle.h"

#include "device/textures/texture.h"
#include "engine/ov3d.h"
#include "foundation/containers/array.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The dazzle type table lives in a function-local static, so it exists on first use. Slots that
// Put_Record skipped over hold null, and Deinit deletes every record the table owns.
GrowArrayClass<DazzleSettingsClass*>& Type_Table() {
    static GrowArrayClass<DazzleSettingsClass*> table;
    return table;
}

// The lens-flare records are held the same way as the dazzle types, in their own table.
GrowArrayClass<LensFlareSettingsClass*>& Lens_Flare_Table() {
    static GrowArrayClass<LensFlareSettingsClass*> table;
    return table;
}

// Drops the holder's reference and nulls the pointer, so a second call on the same pointer does
// nothing.
void Release_Texture(TextureClass*& texture) {
    if (texture != nullptr) {
        texture->Release_Ref();
        texture = nullptr;
    }
}

// Puts the record at the index: the table grows to index + 1 (new slots null); a record already
// there is deleted.
template <typename T> bool Put_Record(GrowArrayClass<T*>& table, uint32_t index, T* record) {
    // Indices of 0x10000000 or more are refused before the cast to int. On every failure the
    // record is deleted, so the caller hands over ownership whether or not the call succeeds.
    if (record == nullptr || index >= 0x10000000u) {
        delete record;
        return false;
    }
    const int slot = static_cast<int>(index);
    if (slot >= table.Get_Count()) {
        // The table reallocates only when its capacity is short. A failed Resize leaves the table
        // as it was.
        if (slot >= table.Get_Capacity() && !table.Resize(slot + 1)) {
            delete record;
            return false;
        }
        // Every new slot up to the index is nulled. For example, with a count of 2 and an index of
        // 5, slots 2 through 5 become null and the count becomes 6.
        for (int i = table.Get_Count(); i <= slot; ++i) {
            table[i] = nullptr;
        }
        table.Set_Count(slot + 1);
    }
    // A record already at this index is deleted and replaced, so each index holds at most one
    // owned record.
    delete table[slot];
    table[slot] = record;
    return true;
}

// Deletes every owned record, then empties the table. Indices handed out earlier then point at
// nothing.
template <typename T> void Delete_All(GrowArrayClass<T*>& table) {
    for (int i = 0; i < table.Get_Count(); ++i) {
        delete table[i];
        table[i] = nullptr;
    }
    table.Clear();
}

// Returns the first slot whose name matches exactly, skipping null slots. It returns -1 for a null
// name or when nothing matches.
template <typename T> int Find_By_Name(const GrowArrayClass<T*>& table, const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < table.Get_Count(); ++i) {
        if (table[i] != nullptr && std::strcmp(table[i]->Name, name) == 0) {
            return i;
        }
    }
    return -1;
}

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

// ---- Records ----

LensFlareSettingsClass::~LensFlareSettingsClass() {
    Release_Texture(Texture);
    delete[] Locations;
    delete[] Sizes;
    delete[] Colors;
    delete[] UVs;
}

// The four arrays are freed before anything is allocated, so old contents are never kept across a
// resize. A count of 0 or less leaves all four arrays null and reports success.
bool LensFlareSettingsClass::Set_Flare_Count(int count) {
    delete[] Locations;
    delete[] Sizes;
    delete[] Colors;
    delete[] UVs;
    Locations = nullptr;
    Sizes = nullptr;
    Colors = nullptr;
    UVs = nullptr;
    Flare_Count = 0;
    if (count <= 0) {
        return true;
    }
    // With nothrow, a failed allocation shows as null instead of an exception. The float arrays
    // are not initialised here.
    Locations = new (std::nothrow) float[static_cast<size_t>(count)];
    Sizes = new (std::nothrow) float[static_cast<size_t>(count)];
    Colors = new (std::nothrow) Float3Class[static_cast<size_t>(count)];
    UVs = new (std::nothrow) UVRect[static_cast<size_t>(count)];
    if (Locations == nullptr || Sizes == nullptr || Colors == nullptr || UVs == nullptr) {
        // If any allocation failed, the call with 0 frees the arrays that did succeed and resets
        // the count, so the record never holds a partial set.
        Set_Flare_Count(0);
        return false;
    }
    Flare_Count = count;
    return true;
}

DazzleSettingsClass::~DazzleSettingsClass() {
    Release_Texture(Dazzle_Texture);
    Release_Texture(Halo_Texture);
}

void DazzleSettingsClass::Compute_Intensity(float& intensity, float& size, float& halo_intensity,
                                            const Float3Class& camera_forward,
                                            const Float3Class& dazzle_direction,
                                            const Float3Class& to_camera,
                                            float distance_squared) const {
    // facing is 1 when the camera looks straight at the dazzle, because to_camera then points
    // against camera_forward.
    const float facing = -Float3Class::Dot_Product(to_camera, camera_forward);
    intensity = facing;
    // Past the fade-out end both have faded to nothing.
    if (Use_Camera_Translation && distance_squared > Fadeout_End_Sqr) {
        // size is not written on this path, nor anywhere else while the result is zero, so the
        // caller's value is kept.
        intensity = 0.0f;
        halo_intensity = 0.0f;
        return;
    }
    // An area of 0 would divide by zero: such a type shows only straight ahead.
    intensity = Dazzle_Area > 0.0f ? Clamp01((facing - (1.0f - Dazzle_Area)) / Dazzle_Area)
                                   : (facing >= 1.0f ? 1.0f : 0.0f);
    // The area maps facing linearly onto 0..1. With the default area of 0.05 and a facing of 0.99,
    // the result is (0.99 - 0.95) / 0.05 = 0.8. The direction factor applies the same mapping to
    // the dazzle's own direction and is skipped when its area is 0 or less.
    if (Dazzle_Direction_Area > 0.0f) {
        const float f = Clamp01((-Float3Class::Dot_Product(dazzle_direction, camera_forward) -
                                 (1.0f - Dazzle_Direction_Area)) /
                                Dazzle_Direction_Area);
        intensity *= f;
    }
    if (intensity > 0.0f) {
        // Powers below 1 lift values that are under 1. With the default 0.9, an intensity of 0.8
        // becomes about 0.818.
        size = std::pow(intensity, Dazzle_Size_Pow);
        intensity = std::pow(intensity, Dazzle_Intensity_Pow);
    } else {
        intensity = 0.0f;
    }
    // halo_intensity is an in/out value. It is scaled by facing raised to the power only when that
    // power exceeds 0.0001; otherwise the caller's value goes straight on to the Halo_Intensity
    // scale.
    if (Halo_Intensity_Pow > 0.0001f) {
        halo_intensity =
            facing > 0.0f ? halo_intensity * std::pow(facing, Halo_Intensity_Pow) : 0.0f;
    }
    intensity *= Dazzle_Intensity;
    halo_intensity *= Halo_Intensity;
    // The fade is linear between the start and end distances. The tests use the squared fields and
    // the ramp uses the plain ones; the defaults 625 and 2500 are 25 and 50 squared. At a distance
    // of 40, k = 1 - (40 - 25) / 25 = 0.4. Equal start and end distances give k = 0.
    if (Use_Camera_Translation && distance_squared > Fadeout_Start_Sqr) {
        const float range = Fadeout_End - Fadeout_Start;
        const float k =
            range > 0.0f ? 1.0f - (std::sqrt(distance_squared) - Fadeout_Start) / range : 0.0f;
        intensity *= k;
        halo_intensity *= k;
    }
}

// ---- Tables ----

int Dazzle::Get_Type_Count() {
    return Type_Table().Get_Count();
}

int Dazzle::Get_Type_Index(const char* name) {
    return Find_By_Name(Type_Table(), name);
}

DazzleSettingsClass* Dazzle::Get_Type(uint32_t index) {
    // The unsigned comparison turns any out-of-range index, including -1 cast to unsigned, into
    // null. An in-range slot that was never filled is also null.
    return index < static_cast<uint32_t>(Type_Table().Get_Count()) ? Type_Table()[index] : nullptr;
}

const char* Dazzle::Get_Type_Name(uint32_t index) {
    const DazzleSettingsClass* type = Get_Type(index);
    // "DEFAULT" is returned for an index that is out of range or unfilled.
    return type != nullptr ? type->Name.Peek_Buffer() : "DEFAULT";
}

int Dazzle::Get_Lens_Flare_Count() {
    return Lens_Flare_Table().Get_Count();
}

int Dazzle::Get_Lens_Flare_Index(const char* name) {
    return Find_By_Name(Lens_Flare_Table(), name);
}

LensFlareSettingsClass* Dazzle::Get_Lens_Flare(uint32_t index) {
    return index < static_cast<uint32_t>(Lens_Flare_Table().Get_Count()) ? Lens_Flare_Table()[index]
                                                                         : nullptr;
}

bool Dazzle::Add_Type(uint32_t index, DazzleSettingsClass* type) {
    return Put_Record(Type_Table(), index, type);
}

bool Dazzle::Add_Lens_Flare(uint32_t index, LensFlareSettingsClass* flare) {
    return Put_Record(Lens_Flare_Table(), index, flare);
}

// After this call, record pointers and type indices held elsewhere refer to nothing. Render checks
// Get_Type, so the chains of vanished types are only released there, not drawn.
void Dazzle::Deinit() {
    Delete_All(Type_Table());
    Delete_All(Lens_Flare_Table());
}

// ---- Objects ----

Dazzle::Dazzle(uint32_t type_index) : TypeIndex(type_index), CreationTime(OV3D::Get_Sync_Time()) {
    // The radius is copied once at construction. It is 0 when the type does not exist yet, and
    // later edits to the type are not followed.
    const DazzleSettingsClass* type = Get_Type(type_index);
    Radius = type != nullptr ? type->Radius : 0.0f;
}

// An unknown name gives -1, which becomes 0xFFFFFFFF. Get_Type answers that with null, so the
// radius is 0, and Add_To_Visible_List refuses the dazzle because the index exceeds any chain
// count.
Dazzle::Dazzle(const char* type_name) : Dazzle(static_cast<uint32_t>(Get_Type_Index(type_name))) {}

// The copy gets a fresh creation time instead of the source's. The visible-list link and flag are
// not copied.
Dazzle::Dazzle(const Dazzle& other)
    : RenderObjectClass(other), TypeIndex(other.TypeIndex), Intensity(other.Intensity),
      Size(other.Size), World_Direction(other.World_Direction),
      Dazzle_Color_Factor(other.Dazzle_Color_Factor), Halo_Color_Factor(other.Halo_Color_Factor),
      Lensflare_Factor(other.Lensflare_Factor), ScaleFactor(other.ScaleFactor),
      Visible_Fraction(other.Visible_Fraction), Radius(other.Radius),
      CreationTime(OV3D::Get_Sync_Time()) {}

// Assignment also restarts CreationTime, and it leaves this dazzle's own list link and flag
// unchanged.
Dazzle& Dazzle::operator=(const Dazzle& other) {
    if (this != &other) {
        TypeIndex = other.TypeIndex;
        World_Direction = other.World_Direction;
        Intensity = other.Intensity;
        Size = other.Size;
        Dazzle_Color_Factor = other.Dazzle_Color_Factor;
        Halo_Color_Factor = other.Halo_Color_Factor;
        Lensflare_Factor = other.Lensflare_Factor;
        Visible_Fraction = other.Visible_Fraction;
        Radius = other.Radius;
        ScaleFactor = other.ScaleFactor;
        CreationTime = OV3D::Get_Sync_Time();
    }
    return *this;
}
