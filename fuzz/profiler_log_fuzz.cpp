// Frame logs from arbitrary bytes: the parser stays inside the buffer, and every frame it
// returns is a well-formed tree of bounded depth.
#include "foundation/profiler/profile_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check_Tree(const ProfileReaderNodeClass* root, size_t size) {
    struct Item {
        const ProfileReaderNodeClass* node;
        int depth;
    };
    std::vector<Item> pending{{root, 0}};
    while (!pending.empty()) {
        Item item = pending.back();
        pending.pop_back();
        if (item.depth > PROFILE_LOG_MAX_DEPTH + 1 || item.node->Get_Label() == nullptr) {
            std::abort();
        }
        if (std::strlen(item.node->Get_Label()) > size + 8) {
            std::abort();
        }
        for (const ProfileReaderNodeClass* child = item.node->Get_First_Child(); child != nullptr;
             child = child->Get_Next_Sibling()) {
            if (child->Get_Parent() != item.node) {
                std::abort();
            }
            pending.push_back({child, item.depth + 1});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the end is caught by the sanitizers.
    std::vector<char> bytes(data, data + size);
    ProfileReaderNodeClass** frames = nullptr;
    int32_t count = -1;
    const bool parsed = Parse_Profile_Log(bytes.data(), bytes.size(), frames, count);
    if (count < 0 || (count == 0) != (frames == nullptr) || (!parsed && count != 0)) {
        std::abort();
    }
    for (int32_t i = 0; i < count; ++i) {
        if (frames[i] == nullptr || frames[i]->Get_Parent() != nullptr) {
            std::abort();
        }
        Check_Tree(frames[i], size);
        delete frames[i];
    }
    delete[] frames;
    return 0;
}
