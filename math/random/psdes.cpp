/*
 * Pseudo-DES hash as four Feistel-like rounds over two words, each round using one entry of both
 * constant tables.
 */
#include "math/random/psdes.h"

namespace {

constexpr uint32_t C1[4] = {0xBAA96887u, 0x1E17D32Cu, 0x03BCDC3Cu, 0x0F33D1B2u};
constexpr uint32_t C2[4] = {0x4B0F3B58u, 0xE874F0C3u, 0x6955C5A6u, 0x55A7CA46u};

} // namespace

uint32_t Psdes_Hash(uint32_t lword, uint32_t irword) {
    for (int r = 0; r < 4; ++r) {
        const uint32_t ia = irword ^ C1[r];
        const uint32_t lo = ia & 0xFFFFu;
        const uint32_t hi = ia >> 16;
        const uint32_t ib = lo * lo + ~(hi * hi);
        const uint32_t next = lword ^ ((((ib >> 16) | (ib << 16)) ^ C2[r]) + lo * hi);
        // The old right word becomes the new left word, as in a Feistel swap.
        lword = irword;
        irword = next;
    }
    return irword;
}
