#pragma once
// Lens-flare and dazzle types from an INI text, installed once for a fuzz target's life.

#include "foundation/files/memory_file.h"
#include "foundation/ini/ini.h"
#include "meshes/dazzle/dazzle.h"

#include <cstdlib>
#include <string>
#include <vector>

inline void Fuzz_Dazzle_Types(const std::string& text) {
    MemoryFileClass file(std::vector<uint8_t>(text.begin(), text.end()));
    INIClass ini(&file);
    Dazzle::Init_From_INI(&ini);
    // The type tables hold plain pointers: free them before the leak check at exit.
    std::atexit(Dazzle::Deinit);
}
