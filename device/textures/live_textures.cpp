#include "device/textures/live_textures.h"

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: textures held by statics leave it during exit.
std::vector<TextureClass*>& List() {
    static auto* list = new std::vector<TextureClass*>;
    return *list;
}

} // namespace

namespace LiveTextures {

void Add(TextureClass* texture) {
    List().push_back(texture);
}

void Remove(TextureClass* texture) {
    std::vector<TextureClass*>& list = List();
    // The newest textures tend to go first.
    const auto found = std::find(list.rbegin(), list.rend(), texture);
    if (found != list.rend()) {
        *found = list.back();
        list.pop_back();
    }
}

int Count() {
    return static_cast<int>(List().size());
}

TextureClass* Get(int index) {
    return List()[static_cast<size_t>(index)];
}

} // namespace LiveTextures
