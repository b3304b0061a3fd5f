#pragma once
// Replacing a held reference (and, for buffers, the engine use count that a binding holds):
// the new object is taken before the old one is let go, so replacing an object by itself is safe.

template <typename T> void Swap_Reference(T*& slot, T* object) {
    if (object != nullptr) {
        object->Add_Ref();
    }
    if (slot != nullptr) {
        slot->Release_Ref();
    }
    slot = object;
}

template <typename T> void Swap_Bound_Buffer(T*& slot, T* buffer) {
    if (buffer != nullptr) {
        buffer->Add_Ref();
        buffer->Add_Engine_Ref();
    }
    if (slot != nullptr) {
        slot->Release_Engine_Ref();
        slot->Release_Ref();
    }
    slot = buffer;
}
