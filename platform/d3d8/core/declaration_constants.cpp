/*
 * Walks a vertex shader declaration until its end token, copying the float data of each
 * constant-memory token into rows of the register array and skipping the extra DWORDs that
 * constant and extension tokens carry.
 */
#include "d3d8/core/declaration_constants.h"

#include "bytes/byte_order.h"

namespace d3d8core {

void Load_Declaration_Constants(const std::vector<DWORD>& declaration, float (*constants)[4],
                                size_t count) {
    for (size_t i = 0; i < declaration.size(); ++i) {
        DWORD token = declaration[i];
        if (token == D3DVSD_END()) {
            return;
        }
        DWORD type = token >> D3DVSD_TOKENTYPESHIFT;
        size_t extra = 0;
        if (type == D3DVSD_TOKEN_CONSTMEM) {
            size_t first = token & 0x7F;
            size_t registers = (token >> 25) & 0xF;
            for (size_t r = 0; r < registers; ++r) {
                for (size_t c = 0; c < 4; ++c) {
                    size_t at = i + 1 + 4 * r + c;
                    // Rows at or past count, and data past the vector's end, are skipped, but the
                    // payload is still stepped over.
                    if (first + r < count && at < declaration.size()) {
                        constants[first + r][c] = ByteOrder::Float_From_Bits(declaration[at]);
                    }
                }
            }
            extra = registers * 4;
        } else if (type == D3DVSD_TOKEN_EXT) {
            extra = (token >> 24) & 0x1F;
        }
        // A constant token naming 3 as its first register and 2 registers copies the next 8 DWORDs
        // into rows 3 and 4 and skips them here; the loop's ++i then lands on the following token.
        i += extra;
    }
}

} // namespace d3d8core
