// Loads outside bytes as "DAZZLE.INI" text, reads the lens-flare and dazzle types from it twice
// (the second reading replaces the first) and looks every type up by name.
#include "foundation/ini/ini.h"
#include "foundation/streams/pull_stream.h"
#include "fuzz_quiet.h"
#include "meshes/dazzle/dazzle.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    INIClass ini;
    MemoryPullStreamClass stream(data, static_cast<int32_t>(size));
    ini.Load(stream);
    for (int round = 0; round < 2; ++round) {
        Dazzle::Init_From_INI(&ini);
    }
    for (int i = 0; i < Dazzle::Get_Type_Count(); ++i) {
        const char* name = Dazzle::Get_Type_Name(static_cast<uint32_t>(i));
        if (Dazzle::Get_Type_Index(name) < 0) {
            __builtin_trap();
        }
        const DazzleSettingsClass* type = Dazzle::Get_Type(static_cast<uint32_t>(i));
        if (type != nullptr && type->Lensflare_Index >= Dazzle::Get_Lens_Flare_Count()) {
            __builtin_trap();
        }
    }
    for (int i = 0; i < Dazzle::Get_Lens_Flare_Count(); ++i) {
        const LensFlareSettingsClass* flare = Dazzle::Get_Lens_Flare(static_cast<uint32_t>(i));
        if (flare != nullptr &&
            (flare->Flare_Count < 0 || flare->Flare_Count > Dazzle::MAX_FLARE_COUNT)) {
            __builtin_trap();
        }
    }
    Dazzle::Deinit();
    return 0;
}
