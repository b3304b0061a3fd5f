// Loads outside bytes as INI text from memory, reads typed values back and saves the result.
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "foundation/streams/push_stream.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>

namespace {

class CountingPush : public PushStreamClass {
public:
    int32_t Write(const void*, int32_t size) override { return size; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    if (size == 0 || size > (1u << 24)) {
        return 0; // a memory link of size 0 would read without bound
    }
    INIClass ini;
    MemoryPullStreamClass stream(data, static_cast<int32_t>(size));
    ini.Load(stream);
    for (INISectionClass* section = ini.First_Section(); section != nullptr;
         section = section->Next_Section()) {
        const char* name = section->Get_Name();
        for (INIEntryClass* entry = section->First_Entry(); entry != nullptr;
             entry = entry->Next_Entry()) {
            ini.Get_Int(name, entry->Get_Name(), 0);
            ini.Get_Float(name, entry->Get_Name(), 0.0f);
            ini.Get_Rect(name, entry->Get_Name(), INIClass::RectType{1, 2, 3, 4});
            unsigned char bytes[16];
            ini.Get_Encoded_Value(name, entry->Get_Name(), bytes, sizeof bytes);
        }
        unsigned char block[64];
        ini.Get_Encoded_Block(name, block, sizeof block);
        char text[128];
        ini.Get_Text_Lines(name, text, sizeof text);
    }
    CountingPush out;
    ini.Save(out);
    // Loading again merges into the sections already held.
    MemoryPullStreamClass again(data, static_cast<int32_t>(size));
    ini.Load(again);
    return 0;
}
