#pragma once
// What the rows of the state tables (d3d8_render_state_table.h, d3d8_stage_state_table.h) share:
// the kind of value a state holds, one per row (readers that print a value dispatch on its kind,
// never on the state), and the look-up of a row by its state.

#include "win32/types.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

enum class D3D8StateValue : uint8_t {
    FLOAT,            // a float's bit pattern
    LINE_PATTERN,     // a repeat factor and a 16-bit line pattern
    PATCH_ORDER,      // a patch's degree: 1 linear, 3 cubic, 5 quintic
    SWITCH,           // TRUE or FALSE
    COLOUR,           // D3DCOLOR
    MASK,             // a bit mask
    NUMBER,           // a count, reference or index
    Z_BUFFER,         // D3DZBUFFERTYPE
    FILL,             // D3DFILLMODE
    SHADE,            // D3DSHADEMODE
    BLEND,            // D3DBLEND
    CULL,             // D3DCULL
    COMPARE,          // D3DCMPFUNC
    FOG,              // D3DFOGMODE
    STENCIL_OP,       // D3DSTENCILOP
    MATERIAL_SOURCE,  // D3DMATERIALCOLORSOURCE
    VERTEX_BLEND,     // D3DVERTEXBLENDFLAGS
    PATCH_EDGE,       // D3DPATCHEDGESTYLE
    MONITOR_TOKEN,    // D3DDEBUGMONITORTOKENS
    BLEND_OP,         // D3DBLENDOP
    WRAP,             // D3DWRAP_* flags
    COLOUR_WRITE,     // D3DCOLORWRITEENABLE_* flags
    TEXTURE_OP,       // D3DTEXTUREOP
    TEXTURE_ARGUMENT, // D3DTA_* selector with its modifier flags
    FILTER,           // D3DTEXTUREFILTERTYPE
    ADDRESS,          // D3DTEXTUREADDRESS
    TRANSFORM_FLAGS,  // D3DTEXTURETRANSFORMFLAGS
    COUNT             // the number of kinds
};

namespace d3d8_state_rows {

// A float state value as the DWORD that carries it.
constexpr DWORD F(float value) {
    return std::bit_cast<DWORD>(value);
}

// Whether the rows are in strictly rising enumerator order.
template <typename Row, std::size_t COUNT> constexpr bool In_State_Order(const Row (&rows)[COUNT]) {
    for (std::size_t row = 1; row < COUNT; ++row) {
        if (rows[row].state <= rows[row - 1].state) {
            return false;
        }
    }
    return true;
}

// Row number + 1 of each state value below LIMIT, 0 for none.
template <std::size_t LIMIT, typename Row, std::size_t COUNT>
constexpr std::array<uint8_t, LIMIT> Index(const Row (&rows)[COUNT]) {
    static_assert(COUNT < 256, "row numbers fit a byte");
    std::array<uint8_t, LIMIT> index{};
    for (std::size_t row = 0; row < COUNT; ++row) {
        index.at(rows[row].state) = static_cast<uint8_t>(row + 1);
    }
    return index;
}

// The row of a state value; null for a value that is not one.
template <typename Row, std::size_t COUNT, std::size_t LIMIT>
constexpr const Row* Find(const Row (&rows)[COUNT], const std::array<uint8_t, LIMIT>& index,
                          DWORD state) {
    if (state >= LIMIT) {
        return nullptr;
    }
    const uint8_t row = index[state];
    return row != 0 ? &rows[row - 1] : nullptr;
}

} // namespace d3d8_state_rows
