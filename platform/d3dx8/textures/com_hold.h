#pragma once
// Holds one reference to an interface and releases it when it goes.

#include "win32/types.h"

#include <memory>

namespace d3dxtex {

struct ReleaseReference {
    void operator()(IUnknown* object) const { object->Release(); }
};

template <class Interface> using ComHold = std::unique_ptr<Interface, ReleaseReference>;

} // namespace d3dxtex
