#pragma once
// The pseudo-DES hash: four mixing rounds over the pair (lword, irword); the value is the final
// irword.

#include <cstdint>

uint32_t Psdes_Hash(uint32_t lword, uint32_t irword);
