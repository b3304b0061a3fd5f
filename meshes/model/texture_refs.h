#pragma once
// Textures as mesh materials hold them: every stored pointer holds a reference.

#include "device/textures/texture.h"
#include "meshes/geometry/shared_arrays.h"

// One texture per polygon.
using SharedTextureArrayClass = SharedObjectArrayClass<TextureClass>;

// Adds a reference to a possibly null object and returns it.
template <typename T> T* Add_Ref_To(T* object) {
    if (object != nullptr) {
        object->Add_Ref();
    }
    return object;
}
