// The per-frame list of dazzles to draw, the current list and the installed occlusion handler.
#include "meshes/dazzle/dazzle_visible_list.h"

#include "device/wrapper/dx8_wrapper.h"
#include "engine/objects/camera.h"
#include "engine/scene/scene.h"
#include "meshes/dazzle/dazzle.h"

#include <new>

namespace {

// The list handed to Set_Current_Visible_List. Its destructor clears this pointer if it was
// current, so the pointer never outlives that list.
DazzleVisibleListClass* Current_Visible_List = nullptr;

} // namespace

// ---- Visible list ----

DazzleVisibleListClass::DazzleVisibleListClass() {
    // The chain count is fixed from the type count at construction. A type added later has no
    // chain here and is refused by Add_To_Visible_List. The () value-initialises the array, so
    // every head starts null.
    const int count = Dazzle::Get_Type_Count();
    if (count > 0) {
        Heads = new (std::nothrow) Dazzle*[static_cast<size_t>(count)]();
        // A failed allocation leaves zero chains, so every add and lookup on this list is refused
        // or returns 0.
        HeadCount = Heads != nullptr ? count : 0;
    }
}

DazzleVisibleListClass::~DazzleVisibleListClass() {
    for (int i = 0; i < HeadCount; ++i) {
        Release_Chain(static_cast<uint32_t>(i));
    }
    delete[] Heads;
    if (Current_Visible_List == this) {
        Current_Visible_List = nullptr;
    }
}

int DazzleVisibleListClass::Get_Chain_Count(uint32_t type_index) const {
    if (type_index >= static_cast<uint32_t>(HeadCount)) {
        return 0;
    }
    int count = 0;
    for (const Dazzle* dazzle = Heads[type_index]; dazzle != nullptr;
         dazzle = dazzle->Next_Visible) {
        ++count;
    }
    return count;
}

void DazzleVisibleListClass::Release_Chain(uint32_t type_index) {
    if (type_index >= static_cast<uint32_t>(HeadCount)) {
        return;
    }
    // The head is cleared before the walk, so the chain already reads as empty while its dazzles
    // are being released.
    Dazzle* dazzle = Heads[type_index];
    Heads[type_index] = nullptr;
    while (dazzle != nullptr) {
        // next is read and the link cleared before Release_Ref, since that call may drop the
        // dazzle's last reference.
        Dazzle* next = dazzle->Next_Visible;
        dazzle->Next_Visible = nullptr;
        dazzle->InVisibleList = false;
        dazzle->Release_Ref();
        dazzle = next;
    }
}

void DazzleVisibleListClass::Render(CameraObjClass* camera) {
    if (camera == nullptr) {
        return;
    }
    // The camera and an empty material are set once for all the quads that follow.
    camera->Apply();
    DX8Wrapper::Set_Material(nullptr);
    for (int i = 0; i < HeadCount; ++i) {
        const uint32_t type_index = static_cast<uint32_t>(i);
        if (Dazzle::Get_Type(type_index) != nullptr) {
            for (Dazzle* dazzle = Heads[i]; dazzle != nullptr; dazzle = dazzle->Next_Visible) {
                dazzle->Draw_Quads(*camera);
            }
        }
        // Also the chains of types dropped since they were filled, so nobody stays listed.
        Release_Chain(type_index);
    }
}

// ---- The statics of Dazzle that belong here ----

void Dazzle::Set_Current_Visible_List(DazzleVisibleListClass* list) {
    Current_Visible_List = list;
}

DazzleVisibleListClass* Dazzle::Get_Current_Visible_List() {
    return Current_Visible_List;
}

bool Dazzle::Add_To_Visible_List(DazzleVisibleListClass& list) {
    if (InVisibleList || TypeIndex >= static_cast<uint32_t>(list.HeadCount)) {
        return false;
    }
    // Dazzles are pushed at the head, so each chain runs in reverse order of adding. InVisibleList
    // keeps a dazzle in at most one list, and the list holds a reference to it until the chain is
    // released.
    Next_Visible = list.Heads[TypeIndex];
    list.Heads[TypeIndex] = this;
    InVisibleList = true;
    Add_Ref();
    return true;
}
